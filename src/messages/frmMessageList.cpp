#include "messages/frmMessageList.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "messages/frmInMsg.h"
#include "messages/frmOutMsg.h"
#include "messages/mdlMsg.h"
#include "ui/flexgrid.h"
#include "ui/gridfit.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"

#include <QVBoxLayout>

namespace zq::messages {

namespace {

const QString kInboxFolder = QStringLiteral("收件箱");
const QString kOutboxFolder = QStringLiteral("发件箱");
constexpr int kIdCol = 5;

QPointer<frmMessageList> &board()
{
    static QPointer<frmMessageList> p;
    return p;
}

struct Column {
    const char *key;
    const char *header;
    int width;   // twips
};
const Column kInboxColumns[] = {
    {"FReceiveDate", "收件时间", 1900}, {"FTitle", "消息标题", 2400}, {"FContext", "消息内容", 3600},
    {"FBiller", "发布人", 1200},       {"FSendDate", "发布时间", 1900}, {"FMsgID", "", 0},
};
const Column kOutboxColumns[] = {
    {"FDate", "发布时间", 1900}, {"FTitle", "消息标题", 2400}, {"FContext", "消息内容", 3600},
    {"FBiller", "发布人", 1200}, {"FReceiver", "收件人", 1900}, {"FMsgID", "", 0},
};

QString cellText(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

}  // namespace

frmMessageList::frmMessageList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMessageList"));
    setWindowTitle(QStringLiteral("消息管理"));
    resize(ui::twipsSize(11500, 6500));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbMsg = new ui::ToolBands(this);
    tbMsg->setObjectName(QStringLiteral("tbMsg"));
    tbMsg->addBand(QStringLiteral("tbMsg"), ui::BandKind::ToolBar);
    tbMsg->addTool(QStringLiteral("tbMsg"), QStringLiteral("lblFolder"), QStringLiteral("文件夹："), {},
                   ui::ToolStyle::Label);
    tbMsg->addTool(QStringLiteral("tbMsg"), QStringLiteral("msgbox"), QStringLiteral("文件夹："), {},
                   ui::ToolStyle::Combo);
    tbMsg->addTool(QStringLiteral("tbMsg"), QStringLiteral("new"), QStringLiteral("发布消息"));
    tbMsg->addTool(QStringLiteral("tbMsg"), QStringLiteral("delete"), QStringLiteral("删除消息"));
    tbMsg->addTool(QStringLiteral("tbMsg"), QStringLiteral("exit"), QStringLiteral("关闭"));
    // The grid fills the window below the tool bar.
    vsMsg = new ui::FlexGrid(this);
    vsMsg->setObjectName(QStringLiteral("vsMsg"));
    layout->addWidget(vsMsg, 1);

    connect(tbMsg, &ui::ToolBands::ToolClick, this, &frmMessageList::tbMsg_ToolClick);
    connect(tbMsg, &ui::ToolBands::ComboChange, this, &frmMessageList::tbMsg_ComboChange);
    connect(vsMsg, &ui::FlexGrid::DblClick, this, &frmMessageList::vsMsg_DblClick);
    connect(vsMsg, &ui::FlexGrid::AfterUserResize, this, &frmMessageList::vsMsg_AfterUserResize);
}

frmMessageList::~frmMessageList() = default;

frmMessageList *frmMessageList::instance() { return board().data(); }

frmMessageList *frmMessageList::openBoard()
{
    const bool made = board().isNull();
    if (made) board() = new frmMessageList;
    try {
        board()->Form_Load();
    } catch (const Error &) {
        if (made) delete board().data();
        throw;
    }
    return board().data();
}

void frmMessageList::Form_Load()
{
    ui::Tool folder = tbMsg->tool(QStringLiteral("msgbox"));
    folder.clear();
    folder.addItem(kInboxFolder);
    folder.addItem(kOutboxFolder);
    folder.setText(kInboxFolder);
    m_view = QStringLiteral("inbox");
    tbMsg->tool(QStringLiteral("new")).setEnabled(true);
    LayoutMessageGrid();
    loadMessageList();
}

void frmMessageList::LayoutMessageGrid()
{
    const Column *columns = m_view == QLatin1String("inbox") ? kInboxColumns : kOutboxColumns;
    vsMsg->setRedraw(false);
    vsMsg->setRows(1);
    vsMsg->setFixedRows(1);
    vsMsg->setFixedCols(0);
    vsMsg->setCols(6);
    vsMsg->setSelectionMode(ui::FlexGrid::SelectionByRow);
    vsMsg->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    vsMsg->setEditable(ui::FlexGrid::EditNone);
    for (int c = 0; c < 6; ++c) {
        vsMsg->setColKey(c, QString::fromLatin1(columns[c].key));
        vsMsg->setTextMatrix(0, c, QString::fromUtf8(columns[c].header));
        vsMsg->setColWidth(c, columns[c].width);
        vsMsg->setColHidden(c, false);
        vsMsg->setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
        vsMsg->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
    vsMsg->setRedraw(true);
    SetGridFormat(vsMsg, formatKey());
    // A saved layout never shows the id.
    vsMsg->setColHidden(kIdCol, true);
}

void frmMessageList::loadMessageList()
{
    ui::WaitCursor wait;
    db::Connection cn(GetConnString());
    db::RecordsetPtr rs;
    const bool inbox = m_view == QLatin1String("inbox");
    if (inbox) {
        deliverMessages(cn, GetUserID());
        rs = readInbox(cn, GetUserID());
    } else {
        rs = readOutbox(cn, GetUserID());
    }
    std::vector<int> fieldOf;
    for (int c = 0; c < vsMsg->Cols(); ++c) fieldOf.push_back(rs->fieldIndex(vsMsg->ColKey(c)));
    const int readField = rs->fieldIndex("FRead");

    vsMsg->setRedraw(false);
    vsMsg->setRows(1);
    for (; !rs->Eof(); rs->MoveNext()) {
        const int r = vsMsg->Rows();
        vsMsg->setRows(r + 1);
        for (int c = 0; c < vsMsg->Cols(); ++c)
            if (fieldOf[c] >= 0) vsMsg->setTextMatrix(r, c, cellText(rs->value(fieldOf[c])));
        if (inbox && rs->value(readField).toInt() == 0) vsMsg->setCellFontBold(r, 0, r, vsMsg->Cols() - 1, true);
    }
    // A date and time is read whole or not at all.
    for (int c = 0; c < vsMsg->Cols(); ++c)
        if (vsMsg->ColKey(c).endsWith(QLatin1String("Date"), Qt::CaseInsensitive)) ui::widenToFit(vsMsg, c);
    vsMsg->setRedraw(true);
}

void frmMessageList::LoadMessageList()
{
    try {
        loadMessageList();
    } catch (const Error &e) {
        vsMsg->setRedraw(true);
        ui::showError(e);
    }
}

void frmMessageList::tbMsg_ToolClick(const QString &key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("new")) newMessage();
    else if (k == QLatin1String("delete")) deleteMessage();
    else if (k == QLatin1String("exit")) close();
}

void frmMessageList::tbMsg_ComboChange(const QString &key)
{
    if (key.compare(QLatin1String("msgbox"), Qt::CaseInsensitive) != 0) return;
    const bool inbox = tbMsg->tool(QStringLiteral("msgbox")).text() == kInboxFolder;
    m_view = inbox ? QStringLiteral("inbox") : QStringLiteral("outbox");
    tbMsg->tool(QStringLiteral("new")).setEnabled(!inbox);
    try {
        LayoutMessageGrid();
    } catch (const Error &e) {
        ui::showError(e);
        return;
    }
    LoadMessageList();
}

bool frmMessageList::onDataRow() const
{
    return vsMsg->Row() >= vsMsg->FixedRows() && vsMsg->Row() < vsMsg->Rows();
}

void frmMessageList::newMessage()
{
    frmOutMsg out(this);
    out.exec();
    if (out.Isok()) LoadMessageList();
    raise();
    activateWindow();
}

void frmMessageList::deleteMessage()
{
    if (!onDataRow()) return;
    if (ui::MsgBox(QStringLiteral("您是否真的要删除当前选定的消息?"), ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
        return;
    try {
        const int row = vsMsg->Row();
        const int msgId = vsMsg->TextMatrix(row, kIdCol).toInt();
        // A server out of reach is told as the message not deleted.
        const db::SaveScope deleting(db::SaveAction::Delete, QStringLiteral("消息"));
        if (tbMsg->tool(QStringLiteral("msgbox")).text() == kInboxFolder)
            deleteInboxMessage(GetConnString(), GetUserID(), msgId);
        else
            deleteOutboxMessage(GetConnString(), GetUserID(), msgId);
        vsMsg->RemoveItem(row);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmMessageList::vsMsg_DblClick()
{
    if (!onDataRow()) return;
    try {
        const int row = vsMsg->Row();
        const int msgId = vsMsg->TextMatrix(row, kIdCol).toInt();
        if (m_view == QLatin1String("outbox")) {
            frmOutMsg out(this);
            out.Init(msgId);
            out.exec();
            if (out.Isok()) LoadMessageList();
        } else {
            vsMsg->setCellFontBold(row, 0, row, vsMsg->Cols() - 1, false);
            markInboxRead(GetConnString(), GetUserID(), msgId);
            const QString sender = vsMsg->TextMatrix(row, vsMsg->ColIndex(QStringLiteral("FBiller"))) + QStringLiteral("  ")
                                   + vsMsg->TextMatrix(row, vsMsg->ColIndex(QStringLiteral("FSendDate")));
            frmInMsg in(this);
            in.Init(msgId, sender);
            in.exec();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
    raise();
    activateWindow();
}

void frmMessageList::vsMsg_AfterUserResize(int, int)
{
    try {
        SaveGridWidths(vsMsg, formatKey(), false);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::messages
