/*
 * Lets a store enter, save, browse and print its replenishment requests. The colour and size rows
 * of the open request lie in tmp_BillDetail under m_workKey, on the window's own connection m_cn,
 * and m_keptRows mirrors them so that they can be written back after a lost link. Toolbar clicks
 * run through actBar_ToolClick(), while browsing and closing first pass SaveOrder(true), which may
 * hold them back. m_changed tells whether there is something to save, and m_loading keeps the
 * window's own filling of the text boxes from counting as a change.
 */
#include "replenish/frmPurOrderBill.h"

#include "com/registry.h"
#include "common/gridformat.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "replenish/POrderBill.h"
#include "replenish/PurOrderBill.h"
#include "replenish/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/typededits.h"
#include "ui/waitcursor.h"
#include "ui/windowplace.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace zq::replenish {

namespace {

// SaveOrder() raises this as an Error, so it is shown by the same handler as any other failed
// save. Its promise that the rows are still there rests on m_keptRows.
const QString &lostLinkText()
{
    static const QString text = QStringLiteral(
        "与总部的连接已中断，本单没有保存。已输入的颜色尺码明细仍保留在本窗口，连接恢复后请再保存一次。");
    return text;
}

}  // namespace

frmPurOrderBill::frmPurOrderBill(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmPurOrderBill"));
    setWindowTitle(QStringLiteral("专卖店补货申请单"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    m_actBar = new QToolBar(this);
    m_actBar->setObjectName(QStringLiteral("actBar"));
    const std::pair<const char *, const char *> tools[] = {
        {"new", "新建"},   {"save", "保存"},  {"delete", "删除"},  {"insert", "插入"},
        {"pageset", "设置表格格式..."}, {"prev", "前单"}, {"next", "后单"}, {"print", "打印"},
        {"preview", "预览"}, {"exit", "关闭"}};
    for (const auto &t : tools) {
        // The key serves as the action's object name, for tool(), and as the command for
        // actBar_ToolClick(). It is captured by value because it ends with each turn of the loop.
        const QString key = QLatin1String(t.first);
        QAction *a = m_actBar->addAction(QString::fromUtf8(t.second), this, [this, key] { actBar_ToolClick(key); });
        a->setObjectName(key);
    }
    outer->addWidget(m_actBar);

    auto *title = new QLabel(QStringLiteral("专卖店补货申请单"), this);
    title->setObjectName(QStringLiteral("lblBillType"));
    QFont titleFont(QStringLiteral("楷体_GB2312"));
    titleFont.setPointSizeF(21.75);
    titleFont.setBold(true);
    title->setFont(titleFont);
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, QColor(0, 0, 0xC0));
    title->setPalette(tp);
    title->setAlignment(Qt::AlignHCenter);
    outer->addWidget(title);

    auto *head = new QHBoxLayout;
    m_txtDate = new ui::SuperTextbox(QStringLiteral("补货日期："), this);
    m_txtDate->setObjectName(QStringLiteral("txtDate"));
    m_txtDate->setDataType(ui::SuperTextbox::DateType);
    m_txtDate->setToolTipText(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    m_txtOrga = new ui::SuperTextbox(QStringLiteral("专卖店："), this);
    m_txtOrga->setObjectName(QStringLiteral("txtOrga"));
    // Shown for information only: the text comes from GetOrgaName(), and requests are browsed by
    // GetOrgaID().
    m_txtOrga->setEnabled(false);
    m_txtBillNo = new ui::SuperTextbox(QStringLiteral("订单号码："), this);
    m_txtBillNo->setObjectName(QStringLiteral("txtBillNo"));
    m_imgClose = new QLabel(QStringLiteral("已发货"), this);
    m_imgClose->setObjectName(QStringLiteral("imgClose"));
    m_imgClose->setStyleSheet(QStringLiteral("color: red; border: 2px solid red; font-weight: bold; padding: 2px;"));
    m_imgClose->hide();
    head->addWidget(m_txtDate);
    head->addStretch(1);
    head->addWidget(m_txtOrga);
    head->addStretch(1);
    head->addWidget(m_txtBillNo);
    head->addWidget(m_imgClose);
    outer->addLayout(head);

    m_orderBill = new PurOrderBill(this);
    outer->addWidget(m_orderBill, 1);
    m_txtRemark = new ui::SuperTextbox(QStringLiteral("备注："), this);
    m_txtRemark->setObjectName(QStringLiteral("txtRemark"));
    outer->addWidget(m_txtRemark);

    // Loading: the work key, today, the grid on the window's own link.
    ui::WaitCursor wait;
    // One key serves the window for its whole life, whichever request is open; it marks this
    // window's rows in tmp_BillDetail.
    m_workKey = newWorkKey();
    m_txtDate->setDate(QDate::currentDate());
    try {
        // When this fails, m_cn stays null and the window opens all the same; linkLost() tries for
        // a connection again at the next save.
        zq::retryOnLock([&] { m_cn = openWorkConnection(); });
    } catch (const Error &e) {
        ui::showError(e);
    }
    m_orderBill->init(GetConnString(), m_workKey, m_cn.get());
    m_txtOrga->setText(GetOrgaName());
    // Connected after the date has been set, so that today's date alone does not make a new
    // request count as changed.
    for (ui::SuperTextbox *box : {m_txtDate, m_txtBillNo, m_txtRemark})
        connect(box, &ui::SuperTextbox::Change, this, [this] {
            if (!m_loading) m_changed = true;
        });
    // Unlike the text boxes, the grid does not look at m_loading: each change it reports marks the
    // request as changed and refreshes the copy. Code that fills or clears the grid must therefore
    // reset m_changed afterwards.
    connect(m_orderBill, &PurOrderBill::Changed, this, [this] {
        m_changed = true;
        keepWorkRows();
    });
    // Nothing is stored yet; LoadOrder() or a successful SaveOrder() enables both.
    for (const char *key : {"print", "preview"}) tool(QLatin1String(key))->setEnabled(false);
}

frmPurOrderBill::~frmPurOrderBill() = default;

QString frmPurOrderBill::RemoteCnstr() const { return GetConnString(); }

// Finds the action by its object name and gives null for an unknown key. The callers use the
// result unchecked, so their keys must stand in the constructor's table.
QAction *frmPurOrderBill::tool(const QString &key) const { return m_actBar->findChild<QAction *>(key); }

// Only notes the id; the request is read at the first activation, so call this before the window
// is shown. With 0 the window starts on a new request.
void frmPurOrderBill::init(int interId) { m_interId = interId; }

void frmPurOrderBill::showWindow() { ui::showMaximized(this); }

bool frmPurOrderBill::event(QEvent *e)
{
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::WindowActivate || (e->type() == QEvent::Show && m_firstActivation)) {
        if (m_firstActivation) {
            // Cleared before LoadOrder(), whose message box can take the focus and give it back:
            // that second activation would otherwise load the request again.
            m_firstActivation = false;
            if (m_interId > 0) LoadOrder();
            m_changed = false;
        }
    }
    return handled;
}

// Both conditions must hold, so an id outside storeRequests() finds nothing. The head fields then
// keep their contents, while the grid is still filled from the empty result.
void frmPurOrderBill::LoadOrder()
{
    ui::WaitCursor wait;
    m_loading = true;
    try {
        POrderBill store;
        db::Condition which{QStringLiteral("t1.FInterID = ?"), {m_interId}};
        which &= storeRequests();
        db::RecordsetPtr rs = store.GetBill(which);
        m_imgClose->hide();
        if (!rs->Eof()) {
            m_txtDate->setDate(rs->value("FDate").toDate());
            m_txtBillNo->setText(rs->value("FBillNo").isNull() ? QString() : rs->value("FBillNo").toString());
            m_txtRemark->setText(rs->value("FRemark").toString());
            m_closed = !rs->value("FClosed").toString().isEmpty();
            m_imgClose->setVisible(m_closed);
            setEditState();
            // A stored request prints, shipped or not: read-only means no changes.
            for (const char *key : {"print", "preview"}) tool(QLatin1String(key))->setEnabled(true);
        }
        m_orderBill->FillData(rs);
        keepWorkRows();
    } catch (const Error &e) {
        ui::MsgBox(QString::number(e.number()) + QLatin1Char(' ') + e.description());
    }
    // Reset after the catch, so that a failed load does not leave later typing ignored. m_changed
    // follows the grid's filling, which may have set it.
    m_loading = false;
    m_changed = false;
}

// Follows m_closed, which must be set first. A shipped request loses insert, delete and save; new,
// browsing and closing stay available.
void frmPurOrderBill::setEditState()
{
    const bool editable = !m_closed;
    for (ui::SuperTextbox *box : {m_txtDate, m_txtBillNo, m_txtRemark}) box->setEnabled(editable);
    for (const char *key : {"insert", "delete", "save"}) tool(QLatin1String(key))->setEnabled(editable);
    m_orderBill->setDisableEdit(!editable);
}

// True means that the save in hand must be called off, even if the link has been opened again and
// the rows written back. The user then saves a second time on the new connection.
bool frmPurOrderBill::linkLost()
{
    try {
        if (m_cn) {
            // A small query on the work table is the test; an error from it counts as a lost link,
            // and so does a null m_cn.
            m_cn->OpenRecordset(QStringLiteral("select count(*) from tmp_BillDetail"));
            return false;
        }
    } catch (const Error &) {
    }
    // The work rows went with the link: a new one, the lines and their
    // sizes written back from the window's copy.
    try {
        auto fresh = openWorkConnection();
        // The old connection is given up here, so the grid must be handed the new pointer at once,
        // before anything else uses it.
        m_cn = std::move(fresh);
        m_orderBill->init(GetConnString(), m_workKey, m_cn.get());
        restoreWorkRows();
    } catch (const Error &) {
        // Still down: the next save tries again, the copy kept.
    }
    return true;
}

// Reads into a local list and replaces the copy only after the last row, so a link that breaks
// halfway leaves the earlier copy whole.
void frmPurOrderBill::keepWorkRows()
{
    if (!m_cn) return;
    std::vector<QVariantList> rows;
    try {
        // The column order is a contract with restoreWorkRows(), which puts the key in front of
        // these six values and binds them by position.
        auto rs = m_cn->OpenRecordset(QStringLiteral("select FItemID, FItemIDKey, FColor, FEntryID, FSizeID, FQty "
                                                     "from tmp_BillDetail where FID = ?"),
                                      {m_workKey});
        for (; !rs->Eof(); rs->MoveNext()) {
            QVariantList row;
            for (int i = 0; i < 6; ++i) row << rs->value(i);
            rows.push_back(row);
        }
    } catch (const Error &) {
        return;   // the link is down: the copy from before stays
    }
    m_keptRows = std::move(rows);
}

void frmPurOrderBill::restoreWorkRows()
{
    // Clearing this key's rows first keeps the written-back rows from doubling any that are still
    // there.
    m_cn->Execute(QStringLiteral("delete from tmp_BillDetail where FID = ?"), {m_workKey});
    for (const QVariantList &row : m_keptRows)
        m_cn->Execute(QStringLiteral("insert into tmp_BillDetail (FID, FItemID, FItemIDKey, FColor, FEntryID, FSizeID, "
                                     "FQty) values (?, ?, ?, ?, ?, ?, ?)"),
                      QVariantList{m_workKey} + row);
}

// True means that the caller may go on: saved, nothing to save, or the changes dropped by
// answering No. False means stay, after Cancel, a refused entry or a failed save. With ask false
// the question is left out, as for the save button.
bool frmPurOrderBill::SaveOrder(bool ask)
{
    // Comes before the test of m_changed, so that a value still being typed counts as a change
    // once it is taken over.
    if (!ui::takeTypedEdits(this)) return false;
    if (!m_changed) return true;
    if (ask) {
        const int answer = ui::MsgBox(QStringLiteral("数据已经改变，是否保存改变？"),
                                      ui::mb::YesNoCancel | ui::mb::Question);
        if (answer == ui::mb::No) {
            m_changed = false;
            return true;
        }
        if (answer == ui::mb::Cancel) return false;
    }
    try {
        const QDate date = m_txtDate->date();
        if (!date.isValid()) {
            ui::refuseDate(m_txtDate->Caption(), m_txtDate->text());
            return false;
        }
        db::RecordsetPtr lines = m_orderBill->BillData();
        // m_changed stays true when this raises, so the next save does not stop at the early
        // return.
        if (linkLost()) zq::raise(lostLinkText());
        POrderBill store;
        QString billNo = m_txtBillNo->text();
        // SaveData() works on local copies of the id and number. They reach the window only after
        // it returns without an error, so a failed save leaves m_interId as it was.
        int interId = m_interId;
        {
            // A server out of reach is told as the request not saved.
            const db::SaveScope saving;
            store.SaveData(*m_cn, date, billNo, m_txtRemark->text(), 0, interId, lines, m_workKey);
        }
        m_interId = interId;
        // Writing the number back would otherwise count as an edit by the user.
        m_loading = true;
        m_txtBillNo->setText(billNo);
        m_loading = false;
        m_isOk = true;
        m_changed = false;
        ui::MsgBox(QStringLiteral("保存数据成功!"), ui::mb::Information);
        for (const char *key : {"print", "preview"}) tool(QLatin1String(key))->setEnabled(true);
        setEditState();
        return true;
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
        return false;
    }
}

// Removes this window's rows alone, by the key. It can throw, so the callers must handle the
// error.
void frmPurOrderBill::deleteWorkRows()
{
    if (!m_cn) return;
    zq::retryOnLock([&] { m_cn->Execute(QStringLiteral("delete from tmp_BillDetail where FID = ?"), {m_workKey}); });
}

void frmPurOrderBill::StartNewOrder()
{
    deleteWorkRows();
    // Without this, a reconnect would write the previous request's rows into the new one.
    m_keptRows.clear();
    m_loading = true;
    m_txtRemark->setText(QString());
    m_loading = false;
    m_orderBill->ClearTableData();
    // After ClearTableData(), because a change reported by the grid sets the flag whatever
    // m_loading says.
    m_changed = false;
    m_closed = false;
    m_imgClose->hide();
    m_interId = 0;
    setEditState();
}

// Looks up the neighbour by id among this store's own requests. With 5, 9 and 12 stored and 9
// open, next takes the smallest id above 9, which is 12, and prev the largest below it, which is
// 5. On a new request the id is 0, so next leads to the first one.
void frmPurOrderBill::moveTo(bool next)
{
    if (!SaveOrder(true)) return;
    int found = 0;
    zq::retryOnLock([&] {
        db::Connection cn(GetConnString());
        auto rs = cn.OpenRecordset(
            QStringLiteral("select %1(o.FInterID) from ICOrder o where coalesce(o.FOrgaInput, 0) = 1 "
                           "and o.FTranType = 21 and o.FOrgaID = ? and o.FInterID %2 ? "
                           "and exists (select 1 from t_Item i where i.FItemID = o.FOrgaID)")
                .arg(next ? QStringLiteral("min") : QStringLiteral("max"), next ? QStringLiteral(">")
                                                                                 : QStringLiteral("<")),
            {GetOrgaID(), m_interId});
        // An aggregate without grouping returns one row even when nothing matches; its null
        // becomes 0, which stands for no neighbour.
        found = rs->value(0).toInt();
    });
    if (found == 0) {
        ui::MsgBox(next ? QStringLiteral("已经到达最后一张!") : QStringLiteral("已经到达第一张!"), ui::mb::Information);
        return;
    }
    m_interId = found;
    // Cleared first so that a shipped request does not leave its state behind if the load fails;
    // setEditState() below then opens the fields again.
    m_closed = false;
    LoadOrder();
    if (!m_closed) setEditState();
}

void frmPurOrderBill::printGrid(bool printNow)
{
    // The paper names the request (number, date, store) and ends with its
    // totals row.
    QVariantList header{QVariantList{QStringLiteral("订单号码：") + m_txtBillNo->text(),
                                     QStringLiteral("补货日期：") + m_txtDate->date().toString(QStringLiteral("yyyy-MM-dd")),
                                     QStringLiteral("专卖店：") + m_txtOrga->text()}};
    // The list is wrapped in a QVariant to become one header line of its own; << with a bare
    // QVariantList would append its elements to the outer list.
    if (!m_txtRemark->text().trimmed().isEmpty())
        header << QVariant(QVariantList{QStringLiteral("备注：") + m_txtRemark->text().trimmed()});
    // The head office ships from the paper: each line by colour and size,
    // the empty lines kept ready for typing left off.
    ui::FlexGrid paper(this);
    // A hidden grid used only for printing. It lives on the stack, so the pointer handed to
    // DoPrint is valid for that call and no longer.
    paper.hide();
    m_orderBill->fillPaper(paper);
    auto printer = com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
    com::call(printer.get(), QStringLiteral("DoPrint"),
              {printNow, GetConnString(), QStringLiteral("frmPurOrderBill"), GetOrgaName() + QStringLiteral("补货单"),
               QVariant(header), QVariant::fromValue(static_cast<QObject *>(&paper))});
}

// Catches the errors of the commands it calls, such as StartNewOrder(), moveTo() and printGrid(),
// which have no handler around their own database work.
void frmPurOrderBill::actBar_ToolClick(const QString &key)
{
    try {
        if (key == QLatin1String("new")) {
            StartNewOrder();
        } else if (key == QLatin1String("save")) {
            SaveOrder(false);
        } else if (key == QLatin1String("delete")) {
            m_orderBill->DeleteTableRow();
        } else if (key == QLatin1String("insert")) {
            m_orderBill->InsertTableRow();
        } else if (key == QLatin1String("pageset")) {
            common::ShowPageSet(m_orderBill->Bill(), GetConnString(), m_orderBill->Bill()->Cols() - 4,
                                m_orderBill->formatKey());
        } else if (key == QLatin1String("prev") || key == QLatin1String("next")) {
            moveTo(key == QLatin1String("next"));
        } else if (key == QLatin1String("print") || key == QLatin1String("preview")) {
            printGrid(key == QLatin1String("print"));
        } else if (key == QLatin1String("exit")) {
            close();
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

// The work rows are deleted only after SaveOrder(), because saving is given their key. If the
// deletion fails, the user is told and the window closes anyway.
void frmPurOrderBill::closeEvent(QCloseEvent *e)
{
    if (!SaveOrder(true)) {
        e->ignore();
        return;
    }
    try {
        deleteWorkRows();
    } catch (const Error &err) {
        ui::MsgBox(err.description(), ui::mb::Information);
    }
    e->accept();
}

void frmPurOrderBill::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_S && e->modifiers() == Qt::ControlModifier) {
        // The shortcut obeys the button's state, so a shipped request cannot be saved from the
        // keyboard either.
        if (tool(QStringLiteral("save"))->isEnabled() && ui::takeTypedEdits(this)) SaveOrder(false);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // close() leads to closeEvent(), so Escape also asks about unsaved changes.
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace zq::replenish
