/*
 * Moves one product to another size group by pairing each size of its old group with a size of the
 * new one. init reads the product's group and offers the groups there are; picking one runs
 * chooseGroup, which lists the old sizes as rows and the new ones as a drop-down. choose turns a
 * picked name into the id kept in a hidden column. cmdSave_Click demands a pair for every row and
 * hands the pairs to changeProductSizeGroup. The caller must run init before showing the dialog
 * and can read Isok afterwards.
 */
#include "products/frmModifySizeGroup.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "products/catalog.h"
#include "products/module.h"
#include "products/sizes.h"
#include "ui/button.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::products {

namespace {

// Exactly 50 sizes are accepted; chooseGroup refuses a group from 51 on.
constexpr int MaxNewSizes = 50;
// Grid columns in order. The last two are hidden and hold, as text, the ids behind the names shown
// in the first two.
enum MapColumn { OldName = 0, NewName = 1, OldId = 2, NewId = 3 };

}  // namespace

frmModifySizeGroup::frmModifySizeGroup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModifySizeGroup"));
    setWindowTitle(QStringLiteral("修改尺码组"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto *warn = new QLabel(QStringLiteral("强烈建议不要随便更改尺码组！"), this);
    warn->setStyleSheet(QStringLiteral("color: red"));
    auto *hint = new QLabel(QStringLiteral("指定旧尺码与新尺码的一一对应关系！"), this);
    hint->setStyleSheet(QStringLiteral("font-weight: bold"));
    cmbnewSizegroup = new QComboBox(this);
    cmbnewSizegroup->setObjectName(QStringLiteral("cmbnewSizegroup"));
    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    cmdSave = ui::namedButton(this, "cmdSave", "确定(&O)");
    cmdExit = ui::namedButton(this, "cmdExit", "取消(&C)");

    auto *box = new QVBoxLayout(this);
    box->addWidget(warn);
    box->addWidget(hint);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("新尺码组名称："), this));
    row->addWidget(cmbnewSizegroup, 1);
    box->addLayout(row);
    box->addWidget(Flex, 1);
    auto *buttons = ui::buttonRow({cmdSave, cmdExit});
    box->addLayout(buttons);
    resize(ui::twipsToPixels(6945), ui::twipsToPixels(5745));

    Flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
    Flex->setCols(4);
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    const char *keys[] = {"FSize_Old", "FSize_new", "FSizeID_Old", "FSizeID_new"};
    for (int c = 0; c < 4; ++c) Flex->setColKey(c, QLatin1String(keys[c]));
    Flex->setColHidden(OldId, true);
    Flex->setColHidden(NewId, true);
    Flex->setColWidth(OldName, 1890);
    Flex->setColWidth(NewName, 2010);
    // Only the new size can be edited; the old names are fixed by the product's present group.
    connect(Flex, &ui::FlexGrid::BeforeEdit, this, [](int, int col, bool &cancel) {
        if (col != NewName) cancel = true;
    });
    // The grid delivers a name, while saving needs an id, so each finished edit goes through
    // choose.
    connect(Flex, &ui::FlexGrid::AfterEdit, this, [this](int row, int col) {
        if (col == NewName) choose(row, Flex->TextMatrix(row, NewName));
    });
    Flex->installEventFilter(this);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so filling
    // and resetting the box in init does not start chooseGroup.
    connect(cmbnewSizegroup, &QComboBox::activated, this, &frmModifySizeGroup::chooseGroup);
    connect(cmdSave, &QPushButton::clicked, this, &frmModifySizeGroup::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });
}

void frmModifySizeGroup::init(int lngItemID)
{
    m_itemId = lngItemID;
    try {
        db::Connection cn(GetConnString());
        auto item = cn.OpenRecordset(QStringLiteral("select FSizeID from t_ICItem where FItemID = ?"), {m_itemId});
        // Raised inside the try, so the message is shown below and the groups are not listed. With
        // no group to pick, m_newGroupId stays 0 and cmdSave_Click refuses.
        if (item->Eof() || item->Fields(QStringLiteral("FSizeID")).isNull()) zq::raise(QStringLiteral("商品没有尺码组！"));
        m_oldGroupId = item->Fields(QStringLiteral("FSizeID")).toInt();
        // A row of t_Size with parent 0 is a group; the sizes of a group carry its id as
        // FParentID.
        for (auto rs = cn.OpenRecordset(QStringLiteral("select FItemID, FName from t_Size where FParentID = 0 "
                                                       "order by FName"));
             !rs->Eof(); rs->MoveNext()) {
            const int id = rs->Fields(QStringLiteral("FItemID")).toInt();
            cmbnewSizegroup->addItem(rs->Fields(QStringLiteral("FName")).toString(), id);
            if (id == m_oldGroupId) m_oldGroupName = rs->Fields(QStringLiteral("FName")).toString();
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
    // A combo box selects the first item added to it. Clearing that makes the user pick a group,
    // which is what fills the grid.
    cmbnewSizegroup->setCurrentIndex(-1);
}

// Starts over for each group: pairs made for an earlier choice are dropped with their rows. A
// negative index leaves just the header and a group id of 0, which blocks saving.
void frmModifySizeGroup::chooseGroup(int index)
{
    Flex->setRows(1);
    m_newSizes.clear();
    m_newGroupId = index < 0 ? 0 : cmbnewSizegroup->itemData(index).toInt();
    m_newGroupName = index < 0 ? QString() : cmbnewSizegroup->itemText(index);
    Flex->setTextMatrix(0, OldName, QStringLiteral("旧尺码组(") + m_oldGroupName + QLatin1Char(')'));
    Flex->setTextMatrix(0, NewName, QStringLiteral("新尺码组(") + m_newGroupName + QLatin1Char(')'));
    Flex->setColComboList(NewName, QString());
    if (m_newGroupId == 0) return;
    try {
        db::Connection cn(GetConnString());
        // One query brings the sizes of both groups, and FParentID sorts them apart: a size of the
        // old group becomes a row, any other a choice for the new column. FNumber in byte order
        // sets the order within a group.
        auto rs = cn.OpenRecordset(QStringLiteral("select FParentID, FItemID, FName from t_Size where FParentID in (?, ?) "
                                                  "order by FParentID, FNumber collate \"C\""),
                                   {m_oldGroupId, m_newGroupId});
        QList<QPair<QString, int>> sizes;
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString name = rs->Fields(QStringLiteral("FName")).toString();
            const int id = rs->Fields(QStringLiteral("FItemID")).toInt();
            if (rs->Fields(QStringLiteral("FParentID")).toInt() == m_oldGroupId) {
                const int r = Flex->Rows();
                Flex->setRows(r + 1);
                Flex->setTextMatrix(r, OldName, name);
                Flex->setTextMatrix(r, OldId, QString::number(id));
            } else {
                sizes.append({name, id});
            }
        }
        // Raised before m_newSizes is set, so the old sizes stay listed with nothing to choose
        // from, and saving stops at the first of them.
        if (sizes.size() > MaxNewSizes) zq::raise(QStringLiteral("新尺码组的尺码超过%1个，不能使用！").arg(MaxNewSizes));
        m_newSizes = sizes;
        QStringList names;
        for (const auto &s : std::as_const(m_newSizes)) names << s.first;
        Flex->setColComboList(NewName, names.join(QLatin1Char('|')));
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

// Writes the name as well as the id, so it also serves a caller that did not edit the cell. If two
// new sizes share a name, the first in the list supplies the id.
void frmModifySizeGroup::choose(int row, const QString &newSizeName)
{
    Flex->setTextMatrix(row, NewName, newSizeName);
    for (const auto &s : std::as_const(m_newSizes)) {
        if (s.first == newSizeName) {
            Flex->setTextMatrix(row, NewId, QString::number(s.second));
            return;
        }
    }
}

// Nothing is written until every old size has its pair: the first row without a name or an id is
// selected and shown, and the dialog stays open. For three old sizes, moves holds three pairs of
// old id and new id.
void frmModifySizeGroup::cmdSave_Click()
{
    if (m_newGroupId == 0) {
        ui::MsgBox(QStringLiteral("请选择新的尺码组！"), ui::mb::Exclamation);
        return;
    }
    QList<QPair<int, int>> moves;
    for (int r = 1; r < Flex->Rows(); ++r) {
        if (Flex->TextMatrix(r, NewName).isEmpty() || Flex->TextMatrix(r, NewId).isEmpty()) {
            ui::MsgBox(QStringLiteral("请指定旧尺码“") + Flex->TextMatrix(r, OldName) + QStringLiteral("”对应的新尺码！"),
                       ui::mb::Information);
            Flex->setRow(r);
            Flex->setCol(NewName);
            Flex->ShowCell(r, NewName);
            return;
        }
        moves.append({int(vb::Val(Flex->TextMatrix(r, OldId))), int(vb::Val(Flex->TextMatrix(r, NewId)))});
    }
    // A failure here leaves the dialog open with the pairs intact, so the user can try again.
    try {
        db::Connection cn(GetConnString());
        changeProductSizeGroup(cn, m_itemId, m_newGroupId, moves);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    // The log has a try of its own because the sizes have been changed by now; an Error here
    // concerns the log entry alone.
    try {
        SaveLog(QStringLiteral("修改尺码组：") + m_oldGroupName + QStringLiteral("-->") + m_newGroupName);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    ui::MsgBox(QStringLiteral("修改成功！"), ui::mb::Information);
    m_ok = true;
    accept();
}

// Reminds the user when the grid gets the focus before a group is chosen, as it has no rows to
// fill yet. The event is still passed on, so the focus change itself goes ahead.
bool frmModifySizeGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Flex && event->type() == QEvent::FocusIn && m_newGroupId == 0)
        ui::MsgBox(QStringLiteral("请选择新的尺码组！"), ui::mb::Exclamation);
    return QDialog::eventFilter(watched, event);
}

}  // namespace zq::products
