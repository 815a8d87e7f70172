/*
 * Maintains size groups and their sizes, which share the table t_Size: a group is a row with
 * FParentID 0, a size is a row whose FParentID is its group's id. frmSizeGroup lists the groups in
 * a combo box and the sizes of the chosen one in a grid, and opens frmSize to add or edit either
 * kind. frmSize has to be given its mode by init before exec, since prepare sets labels and values
 * from it. New entries come back through the SaveSuccess signal while the editor is still open;
 * edits are read from the editor after it has closed.
 */
#include "products/frmSizeGroup.h"

#include "archive/numbering.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "db/recordset.h"
#include "products/catalog.h"
#include "products/module.h"
#include "products/sizes.h"
#include "ui/button.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zq::products {

namespace {

void tellError(const Error &e) { ui::MsgBox(e.description(), ui::mb::Information); }

}  // namespace

// ---------------------------------------------------------------- frmSize

frmSize::frmSize(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSize"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The two labels stay empty here, because whether a group or a size is edited is known only
    // after init. prepare fills them in.
    lblNumber = new QLabel(this);
    lblName = new QLabel(this);
    lblSplit = new QLabel(QStringLiteral("条码代码："), this);
    lblHint = new QLabel(QStringLiteral("多个拆分代码前后都用逗号不足(,34,35,)"), this);
    lblHint->setStyleSheet(QStringLiteral("color: red"));
    // This code remains when prepare finds nothing better: for a new group, and for the first size
    // of a group.
    txtNumber = new QLineEdit(QStringLiteral("01"), this);
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtSplitBarCode = new QLineEdit(this);
    txtSplitBarCode->setObjectName(QStringLiteral("txtSplitBarCode"));
    for (QLineEdit *box : {txtNumber, txtName, txtSplitBarCode}) box->installEventFilter(this);
    cmdSave = ui::namedButton(this, "cmdSave", "保存(&S)");
    cmdExit = ui::namedButton(this, "cmdExit", "关闭(&C)");

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblNumber, 0, 0);
    grid->addWidget(txtNumber, 0, 1);
    grid->addWidget(lblName, 1, 0);
    grid->addWidget(txtName, 1, 1);
    grid->addWidget(lblSplit, 2, 0);
    grid->addWidget(txtSplitBarCode, 2, 1);
    grid->addWidget(lblHint, 3, 0, 1, 2);
    auto *buttons = ui::buttonRow({cmdSave, cmdExit});
    grid->addLayout(buttons, 4, 0, 1, 2);
    resize(ui::twipsToPixels(4770), ui::twipsToPixels(3060));

    connect(cmdSave, &QPushButton::clicked, this, &frmSize::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

// The arguments choose one of four modes. (0, empty, true) adds a group; (0, name, true) edits the
// group of that name, whose id is looked up here; (0, name, false) adds a size to that group; (7,
// name, false) edits the size with id 7.
void frmSize::init(int lngItemID, const QString &strGroupName, bool blnGroup)
{
    m_group = blnGroup;
    m_itemId = lngItemID;
    m_groupId = 0;
    if (strGroupName.isEmpty() && blnGroup) return;
    try {
        db::Connection cn(GetConnString());
        auto rs = cn.OpenRecordset(QStringLiteral("select FItemID from t_Size where FName = ? and FParentID = 0"),
                                   {strGroupName});
        const int id = rs->Eof() ? 0 : rs->Fields(QStringLiteral("FItemID")).toInt();
        // The id found becomes the row to edit when a group is meant, and the parent of the new
        // row when a size is meant.
        if (blnGroup)
            m_itemId = id;
        else
            m_groupId = id;
    } catch (const Error &e) {
        tellError(e);
    }
}

int frmSize::exec()
{
    prepare();
    return QDialog::exec();
}

void frmSize::prepare()
{
    // The values are loaded once. Another run would overwrite what has been typed since.
    if (m_prepared) return;
    m_prepared = true;
    setWindowTitle(m_group ? QStringLiteral("尺码组") : QStringLiteral("尺码"));
    lblNumber->setText(m_group ? QStringLiteral("尺码组代码：") : QStringLiteral("尺码代码："));
    lblName->setText(m_group ? QStringLiteral("尺码组名称：") : QStringLiteral("尺码名称："));
    // Split codes belong to sizes only, so a group shows neither the box nor its label and hint.
    // cmdSave_Click passes an empty split code for a group to match.
    for (QWidget *w : {static_cast<QWidget *>(lblSplit), static_cast<QWidget *>(txtSplitBarCode),
                       static_cast<QWidget *>(lblHint)})
        w->setVisible(!m_group);
    try {
        db::Connection cn(GetConnString());
        if (m_itemId > 0) {
            auto rs = cn.OpenRecordset(QStringLiteral("select FNumber, FName, FSplitBarCode from t_Size where FItemID = ?"),
                                       {m_itemId});
            if (!rs->Eof()) {
                txtNumber->setText(rs->Fields(QStringLiteral("FNumber")).toString());
                txtName->setText(rs->Fields(QStringLiteral("FName")).toString());
                txtSplitBarCode->setText(rs->Fields(QStringLiteral("FSplitBarCode")).toString());
                // Kept for the log line, which names the old and the new name of an edited entry.
                m_nameAtLoad = txtName->text();
            }
        } else if (m_groupId > 0) {
            // The highest code is found by byte order, whatever the database's own collation:
            // among 01, 02 and 10 it is 10. An aggregate without group by yields one row even for
            // an empty group, so Eof needs no check; the null maximum then leaves the default code
            // in place.
            auto rs = cn.OpenRecordset(QStringLiteral("select max(FNumber collate \"C\") as FMax from t_Size "
                                                      "where FParentID = ?"),
                                       {m_groupId});
            const QVariant top = rs->Fields(QStringLiteral("FMax"));
            if (!top.isNull()) txtNumber->setText(archive::NextNumber(top.toString()));
        }
    } catch (const Error &e) {
        tellError(e);
    }
}

void frmSize::cmdSave_Click()
{
    const QString code = txtNumber->text().trimmed();
    const QString name = txtName->text().trimmed();
    if (code.isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入") + lblNumber->text() + QStringLiteral("！"), ui::mb::Exclamation);
        txtNumber->setFocus();
        return;
    }
    if (name.isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入") + lblName->text(), ui::mb::Exclamation);
        txtName->setFocus();
        return;
    }
    // An id of 0 marks a new entry, here as in the save action and the branch below. Code and name
    // go in trimmed, the split code as typed.
    const SizeEntry entry{m_itemId, m_groupId, m_group, code, name, m_group ? QString() : txtSplitBarCode->text()};
    int id = 0;
    try {
        // A server out of reach is told as the size (group) not added or not saved.
        const db::SaveScope saving(m_itemId == 0 ? db::SaveAction::Add : db::SaveAction::Save,
                                   m_group ? QStringLiteral("尺码组") : QStringLiteral("尺码"));
        db::Connection cn(GetConnString());
        id = saveSize(cn, entry);
    } catch (const Error &e) {
        // Duplicates are told by the ending of the message, so saveSize and this line have to keep
        // the same wording. They get the warning icon and put the focus back on the name; after
        // other errors the focus is left alone.
        const bool duplicate = e.description().endsWith(QStringLiteral("重复！"));
        ui::MsgBox(e.description(), duplicate ? ui::mb::Exclamation : ui::mb::Information);
        if (duplicate) txtName->setFocus();
        return;
    }
    // The entry is already stored at this point. An error from here on concerns the log or the
    // follow-up and is shown without undoing the save, hence the separate try block.
    try {
        if (m_itemId != 0) {
            SaveLog(QStringLiteral("修改尺码：") + m_nameAtLoad + QStringLiteral("-->") + name);
            // The caller reads these through SizeName(), sizeNumber() and OK() once the dialog has
            // closed, to update its own display.
            m_sizeName = name;
            m_sizeNumber = code;
            m_ok = true;
            accept();
            return;
        }
        SaveLog(QStringLiteral("新增尺码：") + name);
        // Sent before the boxes are reset, with the new row's id, so the owner can show the entry
        // at once. The dialog then stays open with the following code filled in, and the signal
        // may come several times during one exec.
        emit SaveSuccess(id, code, name, entry.splitBarCode);
        txtNumber->setText(nextSizeEntryCode(code));
        txtName->clear();
        txtSplitBarCode->clear();
        txtName->setFocus();
    } catch (const Error &e) {
        tellError(e);
    }
}

bool frmSize::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == txtNumber) {
        // The filter runs before the line edit handles the focus event, and a mouse click would
        // place the cursor afterwards. Selecting from the event loop comes after both, so the
        // selection lasts.
        QTimer::singleShot(0, txtNumber, [this] { txtNumber->selectAll(); });
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtNumber) txtName->setFocus();
            // For a group the split code box is hidden, so Enter goes from the name directly to
            // the save button.
            if (watched == txtName) (m_group ? static_cast<QWidget *>(cmdSave) : txtSplitBarCode)->setFocus();
            if (watched == txtSplitBarCode) cmdSave->setFocus();
            // Enter is used for moving between the boxes and must not reach the dialog, where it
            // could press the default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- frmSizeGroup

frmSizeGroup::frmSizeGroup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSizeGroup"));
    setWindowTitle(QStringLiteral("尺码组设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto *box = new QVBoxLayout(this);
    actBar = new ui::ToolBands(this);
    actBar->addBand(QStringLiteral("tools"), ui::BandKind::ToolBar);
    // The first string of each pair is the key that onTool compares, so the two places have to
    // change together.
    const char *tools[][2] = {{"addgroup", "增加组"}, {"modifygroup", "修改组"},  {"delgroup", "删除组"},
                              {"new", "增加尺码"},   {"modify", "修改尺码"},     {"delete", "删除尺码"},
                              {"exit", "关闭"}};
    for (const auto &t : tools)
        actBar->addTool(QStringLiteral("tools"), QLatin1String(t[0]), QString::fromUtf8(t[1]));
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmSizeGroup::onTool);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("尺码组："), this));
    cmbGroup = new QComboBox(this);
    cmbGroup->setObjectName(QStringLiteral("cmbGroup"));
    row->addWidget(cmbGroup, 1);
    box->addLayout(row);
    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setEditable(ui::FlexGrid::EditNone);
    box->addWidget(Flex, 1);
    // Wide enough for every tool, 关闭 included, in any font.
    const int toolsWidth = actBar->bandWidget(QStringLiteral("tools"))->sizeHint().width() +
                           box->contentsMargins().left() + box->contentsMargins().right();
    resize(std::max(ui::twipsToPixels(6330), toolsWidth), ui::twipsToPixels(5805));
    setMinimumWidth(toolsWidth);

    Flex->setCols(4);
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    // The keys double as field names in RefreshSizes. Other methods address the columns by number:
    // 0 code, 1 name, 2 split code, 3 the hidden id that onTool reads to find the chosen size.
    const char *cols[][2] = {{"FNumber", "尺码代码"}, {"FName", "尺码名称"}, {"FSplitBarCode", "条码拆分代码"}, {"FItemID", ""}};
    for (int c = 0; c < 4; ++c) {
        Flex->setColKey(c, QLatin1String(cols[c][0]));
        Flex->setTextMatrix(0, c, QString::fromUtf8(cols[c][1]));
    }
    Flex->setColWidth(2, 1800);
    Flex->setColHidden(3, true);
    connect(cmbGroup, &QComboBox::currentIndexChanged, this, [this](int) { RefreshSizes(); });
    connect(Flex, &ui::FlexGrid::DblClick, this, [this] { onTool(QStringLiteral("modify")); });
    // Comes after the grid has its columns and the group signal is connected; FillGroups blocks
    // that signal while it works.
    FillGroups();
}

int frmSizeGroup::exec()
{
    // The right is checked before the window appears. A user without it sees the message and the
    // caller gets Rejected, as after a cancel.
    try {
        CheckRight(QStringLiteral("721"));
    } catch (const Error &e) {
        tellError(e);
        return Rejected;
    }
    return QDialog::exec();
}

void frmSizeGroup::FillGroups()
{
    // A combo box selects its first item by itself when it is filled, which would set off a query
    // for that group. With signals blocked and the index put back to -1, no group is chosen until
    // the user picks one.
    const QSignalBlocker quiet(cmbGroup);
    cmbGroup->clear();
    try {
        db::Connection cn(GetConnString());
        for (auto rs = cn.OpenRecordset(QStringLiteral("select FItemID, FName from t_Size where FParentID = 0 "
                                                       "order by FNumber collate \"C\""));
             !rs->Eof(); rs->MoveNext())
            cmbGroup->addItem(rs->Fields(QStringLiteral("FName")).toString(), rs->Fields(QStringLiteral("FItemID")));
    } catch (const Error &e) {
        tellError(e);
    }
    cmbGroup->setCurrentIndex(-1);
}

int frmSizeGroup::groupId() const { return cmbGroup->currentIndex() < 0 ? 0 : cmbGroup->currentData().toInt(); }

void frmSizeGroup::RefreshSizes()
{
    // The rows are cleared first, so with no group chosen or after a failed query the grid is
    // empty and does not show another group's sizes.
    Flex->setRows(1);
    if (cmbGroup->currentIndex() < 0) return;
    try {
        db::Connection cn(GetConnString());
        // The group is found by the text shown in the combo box, not by its id. That text must
        // therefore follow a rename, which the modifygroup branch of onTool takes care of.
        auto rs = cn.OpenRecordset(
            QStringLiteral("select s.FNumber, s.FName, s.FSplitBarCode, s.FItemID from t_Size s "
                           "where s.FParentID = (select g.FItemID from t_Size g where g.FName = ? and g.FParentID = 0 "
                           "limit 1) order by s.FNumber collate \"C\""),
            {cmbGroup->currentText()});
        for (; !rs->Eof(); rs->MoveNext()) {
            const int r = Flex->Rows();
            Flex->setRows(r + 1);
            for (int c = 0; c < 4; ++c) Flex->setTextMatrix(r, c, rs->Fields(Flex->ColKey(c)).toString());
        }
        if (Flex->Rows() > 1) {
            Flex->setRow(1);
            Flex->setCol(1);
        }
    } catch (const Error &e) {
        tellError(e);
    }
}

void frmSizeGroup::openSize(int itemId, const QString &groupName, bool group)
{
    // The previous editor is deleted only when the next one opens. After exec the object still
    // exists, so onTool can ask it for OK() and the new name.
    delete m_frm;
    m_frm = new frmSize(this);
    connect(m_frm, &frmSize::SaveSuccess, this,
            [this](int id, const QString &code, const QString &name, const QString &split) {
                // The signal does not say whether a group or a size was saved, so the caller sets
                // m_addingGroups before opening the editor for a new entry.
                if (m_addingGroups) {
                    cmbGroup->addItem(name, id);
                    // Selecting the new group changes the current index, which runs RefreshSizes
                    // and shows that group's sizes.
                    cmbGroup->setCurrentIndex(cmbGroup->count() - 1);
                    return;
                }
                // A new size is appended at the end for the time being, so the user sees it behind
                // the open editor. The reload after closing puts it in code order.
                const int r = Flex->Rows();
                Flex->setRows(r + 1);
                const QString cells[] = {code, name, split, QString::number(id)};
                for (int c = 0; c < 4; ++c) Flex->setTextMatrix(r, c, cells[c]);
            });
    m_frm->init(itemId, groupName, group);
    m_frm->exec();
}

void frmSizeGroup::onTool(const QString &key)
{
    const QString group = cmbGroup->currentIndex() < 0 ? QString() : cmbGroup->currentText();
    const auto needGroup = [&] {
        if (!group.isEmpty()) return true;
        ui::MsgBox(QStringLiteral("请选择尺码组！"), ui::mb::Information);
        cmbGroup->setFocus();
        return false;
    };
    // 0 stands for no usable row: the header, no current row or a cell without an id. The branches
    // for changing and deleting a size do nothing then.
    const int rowId = Flex->Row() >= 1 ? int(vb::Val(Flex->TextMatrix(Flex->Row(), 3))) : 0;
    try {
        if (key == QLatin1String("addgroup")) {
            m_addingGroups = true;
            openSize(0, QString(), true);
        } else if (key == QLatin1String("modifygroup")) {
            if (group.isEmpty()) return;
            // The id is left at 0 because init looks the group up by its name.
            openSize(0, group, true);
            // Changing the text leaves the index as it is, so the grid is not reloaded; the sizes
            // of a renamed group are the same.
            if (m_frm->OK()) cmbGroup->setItemText(cmbGroup->currentIndex(), m_frm->SizeName());
        } else if (key == QLatin1String("delgroup")) {
            if (group.isEmpty()) return;
            // The inner handler shows failed deletions with the warning icon and returns, so the
            // group stays in the list when the database kept it.
            try {
                const db::SaveScope deleting(db::SaveAction::Delete, QStringLiteral("尺码组"));
                db::Connection cn(GetConnString());
                deleteSizeGroup(cn, groupId());
            } catch (const Error &e) {
                ui::MsgBox(e.description(), ui::mb::Exclamation);
                return;
            }
            cmbGroup->removeItem(cmbGroup->currentIndex());
            // Removing the current item makes the combo box move to a neighbour. Going back to -1
            // leaves no group chosen and empties the grid through RefreshSizes.
            cmbGroup->setCurrentIndex(-1);
        } else if (key == QLatin1String("new")) {
            if (!needGroup()) return;
            m_addingGroups = false;
            openSize(0, group, false);
            RefreshSizes();
        } else if (key == QLatin1String("modify")) {
            if (!needGroup() || rowId == 0) return;
            // The row is noted before the editor opens, so the new code and name go to the row
            // that was edited.
            const int row = Flex->Row();
            openSize(rowId, group, false);
            if (m_frm->OK()) {
                Flex->setTextMatrix(row, 0, m_frm->sizeNumber());
                Flex->setTextMatrix(row, 1, m_frm->SizeName());
            }
            // The reload also brings in a changed split code and sorts the row to its new place.
            // It runs after a cancel too.
            RefreshSizes();
        } else if (key == QLatin1String("delete")) {
            if (rowId == 0) return;
            try {
                const db::SaveScope deleting(db::SaveAction::Delete, QStringLiteral("尺码"));
                db::Connection cn(GetConnString());
                deleteSize(cn, rowId);
            } catch (const Error &e) {
                ui::MsgBox(e.description(), ui::mb::Exclamation);
                return;
            }
            // Reached only after the deletion went through, so the grid row goes last and no
            // reload is needed.
            Flex->RemoveItem(Flex->Row());
        } else if (key == QLatin1String("exit")) {
            close();
        }
    } catch (const Error &e) {
        tellError(e);
    }
}

}  // namespace zq::products
