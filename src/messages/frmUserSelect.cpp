#include "messages/frmUserSelect.h"

#include "ui/button.h"
#include "core/error.h"
#include "messages/mdlMsg.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace zq::messages {

namespace {
constexpr int kSelectedCol = 0;
constexpr int kNameCol = 1;
constexpr int kIdCol = 2;

}  // namespace

frmUserSelect::frmUserSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserSelect"));
    setWindowTitle(QStringLiteral("选择收件人"));
    // No close box: the window ends through its buttons (or Esc).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(ui::twipsSize(4500, 5000));

    vsUser = new ui::FlexGrid(this);
    vsUser->setObjectName(QStringLiteral("vsUser"));
    vsUser->setRows(1);
    vsUser->setFixedRows(1);
    vsUser->setFixedCols(0);
    vsUser->setCols(3);
    const struct { const char *key; const char *header; int width; } columns[] = {
        {"FSelected", "选择", 600}, {"FUserName", "用户名", 2000}, {"FUserID", "用户ID", 900}};
    for (int c = 0; c < 3; ++c) {
        vsUser->setColKey(c, QString::fromLatin1(columns[c].key));
        vsUser->setTextMatrix(0, c, QString::fromUtf8(columns[c].header));
        vsUser->setColWidth(c, columns[c].width);
        vsUser->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
    vsUser->setColDataType(kSelectedCol, ui::FlexGrid::TypeBoolean);
    vsUser->setSelectionMode(ui::FlexGrid::SelectionByRow);
    vsUser->setEditable(ui::FlexGrid::EditKeyboardMouse);
    // Only the tick can be changed.
    connect(vsUser, &ui::FlexGrid::BeforeEdit, this, [](int, int col, bool &cancel) {
        if (col != kSelectedCol) cancel = true;
    }, Qt::DirectConnection);
    connect(vsUser, &ui::FlexGrid::DblClick, this, &frmUserSelect::vsUser_DblClick);

    QPushButton *cmdSelectAll = ui::namedButton(this, "cmdSelectAll", "全选");
    QPushButton *cmdClearAll = ui::namedButton(this, "cmdClearAll", "全清");
    QPushButton *cmdOK = ui::namedButton(this, "cmdOK", "确定(&O)");
    QPushButton *cmdCancel = ui::namedButton(this, "cmdCancel", "取消(&C)");
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmUserSelect::cmdSelectAll_Click);
    connect(cmdClearAll, &QPushButton::clicked, this, &frmUserSelect::cmdClearAll_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmUserSelect::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUserSelect::cmdCancel_Click);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSelectAll);
    buttons->addWidget(cmdClearAll);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vsUser, 1);
    layout->addLayout(buttons);
}

void frmUserSelect::showEvent(QShowEvent *event)
{
    if (!m_loaded) Form_Load();
    QDialog::showEvent(event);
}

void frmUserSelect::Form_Load()
{
    m_loaded = true;
    try {
        QSet<int> preselected;
        for (const QString &part : m_selectUserId.split(QLatin1Char(','), Qt::SkipEmptyParts))
            preselected.insert(part.trimmed().toInt());
        db::RecordsetPtr rs = readReceivers(GetConnString(), GetUserID());
        vsUser->setRows(1);
        for (; !rs->Eof(); rs->MoveNext()) {
            const int r = vsUser->Rows();
            const int id = (*rs)["FUserID"].toInt();
            vsUser->setRows(r + 1);
            vsUser->setTextMatrix(r, kNameCol, (*rs)["FUserName"].toString());
            vsUser->setTextMatrix(r, kIdCol, QString::number(id));
            vsUser->setCellChecked(r, kSelectedCol, preselected.contains(id));
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmUserSelect::tickAll(bool on)
{
    for (int r = vsUser->FixedRows(); r < vsUser->Rows(); ++r) vsUser->setCellChecked(r, kSelectedCol, on);
}

void frmUserSelect::vsUser_DblClick()
{
    const int r = vsUser->Row();
    if (r < vsUser->FixedRows() || r >= vsUser->Rows()) return;
    vsUser->setCellChecked(r, kSelectedCol, !vsUser->CellChecked(r, kSelectedCol));
}

void frmUserSelect::cmdOK_Click()
{
    QStringList ids, names;
    for (int r = vsUser->FixedRows(); r < vsUser->Rows(); ++r) {
        if (!vsUser->CellChecked(r, kSelectedCol)) continue;
        ids << vsUser->TextMatrix(r, kIdCol);
        names << vsUser->TextMatrix(r, kNameCol);
    }
    if (ids.isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择收件人！"), ui::mb::Exclamation);
        return;
    }
    m_selectUserId = ids.join(QLatin1Char(','));
    m_selectUserName = names.join(QLatin1Char(','));
    m_ok = true;
    accept();
}

void frmUserSelect::cmdCancel_Click()
{
    m_ok = false;
    QDialog::reject();
}

}  // namespace zq::messages
