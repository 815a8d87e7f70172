/*
 * Builds the boxes, stamps and look of the cash bill windows and runs their common life: open,
 * load, check, save. A window gets its bill id before it is shown; load() then runs once, calls
 * the window's own loadBill(), which can use readHeader() to fill the boxes, and decides whether
 * the bill may be edited. Saving goes through store(), which turns away a window whose load failed
 * or which is read-only. Errors raised while loading or saving end in a message, not in the
 * caller.
 */
#include "cash/cashwindow.h"

#include "common/exactnumber.h"
#include "core/error.h"
#include "core/typednumber.h"
#include "db/connection.h"
#include "ui/button.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/waitcursor.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zq::cash {

namespace mb = ui::mb;

// Class 0 means a plain box. Any other class makes it a look-up box, which setCashRecord can then
// fill with a record.
ui::SuperTextbox *cashBox(QWidget *parent, const char *name, const char *caption, int type, int itemClass)
{
    auto *b = new ui::SuperTextbox(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setDataType(type);
    if (itemClass) {
        b->setItemClassID(itemClass);
        b->setIkpoSoft(QStringLiteral("ikpo"));
    }
    return b;
}

// The stamp starts hidden; readHeader shows or hides it once the bill's state is known.
QLabel *cashStamp(QWidget *parent, const char *name, const char *text)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("color: red; border: 2px solid red; background: white; padding: 2px"));
    l->setVisible(false);
    return l;
}

// The arguments are column names in the row, not values. The name decides: a left join that found
// no record gives null there, and the box is emptied although the bill still holds the id.
void setCashRecord(ui::SuperTextbox *box, const db::RecordsetPtr &rs, const char *id, const char *number,
                   const char *name)
{
    if (rs->Fields(QString::fromLatin1(name)).isNull()) {
        box->setText(QString());
        return;
    }
    box->setItem({rs->Fields(QString::fromLatin1(id)).toInt(), rs->Fields(QString::fromLatin1(number)).toString(),
                  rs->Fields(QString::fromLatin1(name)).toString()});
}

namespace {

void setDialogLook(QDialog *d)
{
    d->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d->setModal(true);
    d->setAutoFillBackground(true);
    QPalette pal = d->palette();
    pal.setColor(QPalette::Window, QColor(237, 254, 237));
    d->setPalette(pal);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    d->setFont(f);
}

}  // namespace

// ---------------------------------------------------------------- every cash bill

CashBillWindow::CashBillWindow(const CashContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    lblBiller = new QLabel(QStringLiteral("制单："), this);
    lblBiller->setObjectName(QStringLiteral("lblBiller"));
    imgDelete = cashStamp(this, "imgDelete", "已作废");
    imgCheck = cashStamp(this, "imgCheck", "已审核①");
}

// An empty recordset gives a Shown with found false and the other members at their defaults.
// `frozen` is not read here, so a window that needs it sets it itself.
CashBillWindow::Shown CashBillWindow::shownOf(db::Recordset &rs)
{
    Shown s;
    if (rs.Eof()) return s;
    s.found = true;
    s.date = rs.Fields(QStringLiteral("FDate")).toDate();
    s.checkerId = rs.Fields(QStringLiteral("FCheckerID")).toInt();
    s.deleted = rs.Fields(QStringLiteral("FDeleted")).toInt() != 0;
    return s;
}

// Puts one select together from what `read` lists, so the whole header comes in one round trip.
// Each look-up box gets its own join, named by its place in the list: the first record yields r0,
// FNumber0 and FName0, the second r1, FNumber1 and FName1. The number keeps two boxes on t_Item
// apart.
db::RecordsetPtr CashBillWindow::readHeader(const HeaderRead &read, Shown &shown)
{
    QStringList cols{QStringLiteral("t1.FDate"), QStringLiteral("coalesce(t1.FDeleted, 0) as FDeleted"),
                     QStringLiteral("coalesce(t1.FCheckerID, 0) as FCheckerID"),
                     QStringLiteral("u1.FUserName as FBiller"), QStringLiteral("u2.FUserName as FChecker")};
    QStringList joins;
    for (const auto &t : read.texts) cols << QStringLiteral("t1.") + t.second;
    for (const auto &a : read.amounts) cols << QStringLiteral("t1.") + a.second;
    for (int i = 0; i < read.records.size(); ++i) {
        const HeaderRecord &r = read.records[i];
        // The bill's class wins when it is set; null or 0 falls back to the box's class. With
        // itemClass 1, a bill holding 0 joins on class 1, and one holding 5 joins on class 5.
        const QString cls = r.classOnBill
                                ? QStringLiteral("coalesce(nullif(t1.FItemClassID, 0), %1)").arg(r.itemClass)
                                : QString::number(r.itemClass);
        cols << QStringLiteral("t1.%1, r%2.FNumber as FNumber%2, r%2.FName as FName%2").arg(r.column).arg(i);
        joins << QStringLiteral("left join t_Item r%2 on r%2.FItemID = t1.%1 and r%2.FItemClassID = %3")
                     .arg(r.column)
                     .arg(i)
                     .arg(cls);
    }
    // The extra expressions fill no box here; the caller takes them from the returned row.
    cols << read.more;
    db::Connection cn(m_ctx.connString);
    auto rs = cn.OpenRecordset(QStringLiteral("select %1 from %2 t1 %3 "
                                              "left join t_User u1 on u1.FUserID = t1.FBillerID "
                                              "left join t_User u2 on u2.FUserID = t1.FCheckerID "
                                              "where t1.FInterID = ? and t1.FTranType = ?")
                                   .arg(cols.join(QStringLiteral(", ")), read.table, joins.join(QLatin1Char(' '))),
                               {m_modifyId, read.kind});
    // Set before anything is filled, so a missing bill leaves the boxes as they were.
    shown = shownOf(*rs);
    if (!shown.found) return rs;
    if (read.date) read.date->setDate(shown.date);
    for (const auto &t : read.texts) t.first->setText(rs->Fields(t.second).toString());
    for (const auto &a : read.amounts) a.first->setValue(rs->Fields(a.second).toCurrency());
    for (int i = 0; i < read.records.size(); ++i) {
        // Must spell the aliases exactly as the select above made them.
        const QByteArray number = "FNumber" + QByteArray::number(i);
        const QByteArray name = "FName" + QByteArray::number(i);
        setCashRecord(read.records[i].box, rs, read.records[i].column.toLatin1().constData(), number.constData(),
                      name.constData());
    }
    lblBiller->setText(QStringLiteral("制单：") + rs->Fields(QStringLiteral("FBiller")).toString());
    if (read.checker) read.checker->setText(read.checkerCaption + rs->Fields(QStringLiteral("FChecker")).toString());
    imgDelete->setVisible(shown.deleted);
    imgCheck->setVisible(shown.checkerId > 0);
    return rs;
}

// ---------------------------------------------------------------- one-row bills

CashHeaderWindow::CashHeaderWindow(const CashContext &ctx, QWidget *parent) : CashBillWindow(ctx, parent)
{
    setDialogLook(this);
    cmdExit = ui::namedButton(this, "cmdExit", "关闭(&C)");
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

// The load comes before the base class shows the dialog, so the boxes are filled and locked by
// then.
void CashHeaderWindow::showEvent(QShowEvent *event)
{
    load();
    QDialog::showEvent(event);
}

void CashHeaderWindow::load()
{
    if (m_loaded) return;
    // Set before the read, so a load that failed is not tried again at the next show.
    m_loaded = true;
    ui::WaitCursor wait;
    // An id of 0 or less is a new bill: nothing is read, and the current user stands as its
    // biller.
    if (m_modifyId <= 0) {
        lblBiller->setText(QStringLiteral("制单：") + m_ctx.userName);
        return;
    }
    try {
        const Shown s = loadBill();
        if (!s.found) {
            // Nothing to show; nothing may be saved over it either.
            m_loadFailed = true;
            m_readOnly = true;
            setEditable(false);
            ui::MsgBox(QStringLiteral("单据不存在!"), mb::Information);
            return;
        }
        // A frozen bill is read-only whatever the rest says. Otherwise the bill's kind, taken from
        // the window's cashKind property, its date, checker and deleted mark decide.
        m_readOnly = s.frozen || cashBillReadOnly(m_ctx, property("cashKind").toInt(), s.date, s.checkerId, s.deleted);
        if (m_readOnly) setEditable(false);
    } catch (const zq::Error &e) {
        // An error may come when some boxes are already filled; both flags keep store() from
        // writing such a half-read bill back.
        m_loadFailed = true;
        m_readOnly = true;
        setEditable(false);
        ui::showError(e);
    }
}

// Five boxes take rows 0 to 4, the biller row 5, and the side column spans all 6 rows.
void CashHeaderWindow::layOut(std::initializer_list<QWidget *> boxes, QPushButton *save)
{
    auto *grid = new QGridLayout(this);
    int row = 0;
    for (QWidget *w : boxes) grid->addWidget(w, row++, 0);
    grid->addWidget(lblBiller, row, 0);
    auto *side = new QVBoxLayout;
    side->addWidget(save);
    side->addWidget(cmdExit);
    side->addStretch();
    side->addWidget(imgDelete);
    side->addWidget(imgCheck);
    grid->addLayout(side, 0, 1, row + 1, 1);
}

// The result is false every time, so that a check can end with "return refuse(...)".
bool CashHeaderWindow::refuse(ui::SuperTextbox *box, const QString &message, int icon)
{
    ui::MsgBox(message, icon);
    box->SetFocus();
    return false;
}

// An empty box counts as zero and passes; a caller that needs an amount must test for zero itself.
// On a refusal `amount` is left untouched.
bool CashHeaderWindow::amountOf(ui::SuperTextbox *box, const QString &caption, Currency &amount)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty()) {
        amount = Currency();
        return true;
    }
    const auto parsed = readTypedNumber(text);
    const QString refusal = common::figureRefusal(caption, text, common::Figure::Amount);
    if (!parsed || !refusal.isEmpty()) {
        // No amount, more places than one keeps (never rounded away unsaid)
        // or a barcode scanned into the box.
        ui::MsgBox(refusal, ui::mb::Information);
        box->SetFocus();
        return false;
    }
    amount = *parsed;
    return true;
}

// Despite its name it returns true when the date is good. Without an open month (year 0) only a
// valid date is asked for; the month's first day itself passes.
bool CashHeaderWindow::refuseEarlyDate(ui::SuperTextbox *box)
{
    const OpenMonth shown{m_ctx.curYear, m_ctx.curPeriod};
    if (!box->date().isValid()) return refuse(box, QStringLiteral("请输入日期！"), mb::Information);
    if (shown.year > 0 && box->date() < shown.first()) return refuse(box, earlierDateRefusal(shown), mb::Information);
    return true;
}

bool CashHeaderWindow::store(int kind, const QDate &date, const QList<HeaderColumn> &columns, QString *billNo)
{
    // No message here: such a window was locked by load(), which has already reported a missing
    // bill or an error.
    if (m_loadFailed || m_readOnly) return false;
    try {
        ui::WaitCursor wait;
        saveCashHeader(m_ctx, kind, m_modifyId, date, columns, billNo);
    } catch (const zq::Error &e) {
        // What was typed stays for another try.
        ui::showError(e);
        return false;
    }
    // Stays true from then on, so isok() tells that at least one save went through, even if the
    // window is closed later with an empty new bill.
    m_saved = true;
    // A changed bill closes the window. A new one keeps it open with m_modifyId still not above 0,
    // so the next save makes another bill.
    if (m_modifyId > 0) {
        accept();
    } else {
        ui::MsgBox(m_savedMessage, mb::Information);
        clearForNextBill();
    }
    return true;
}

}  // namespace zq::cash
