/*
 * Shows member purchases in two report windows, each with its own criteria dialog. In both,
 * runCriteria opens the dialog, setCriteria keeps the accepted values and relabels the window, and
 * FillData runs a query with them and rewrites the grid. Both windows use one shared report
 * module, which gets the connection and user from shareAccountSet. The summary window can also
 * pass its selected rows to the envelope printer. showPurchaseSummary and showPurchaseDetail keep
 * one window of each kind.
 */
#include "vip/frmRp_VipCard.h"

#include "common/money.h"
#include "core/error.h"
#include "db/recordset.h"
#include "reportframe/criteriadialog.h"
#include "reportframe/groupfill.h"
#include "reportframe/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"
#include "vip/envelope.h"
#include "vip/listgrid.h"
#include "vip/module.h"
#include "vip/reportdata.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace zq::vip {

namespace {

namespace sr = reportframe;

const QString kHzbKey = QStringLiteral("frmRp_VipCardHzb");
// afterColumnResize saves the widths under this key and the constructor formats the grid with it,
// so the two calls must go on using the same one.
const QString kMxbKey = QStringLiteral("frmRp_VipCardMxb");


// The member reports' instance of the report module: the frame prints, sets
// pages and exports through it, on this library's account set and user.
reportframe::ReportModule &reportModule()
{
    // Built at the first call and kept until the program ends, so it outlives the windows that use
    // it.
    static reportframe::ReportModule module{reportframe::ModuleOptions{}};
    return module;
}

void shareAccountSet()
{
    // The module keeps these values between windows, so they are set again by each constructor and
    // by showOnce; otherwise a change of account set would not reach it.
    reportModule().SetConnString(GetConnString());
    reportModule().SetUserID(GetUserID());
    reportModule().SetUserName(GetUserName());
}

// The summed figures of a purchase, a card or the whole list.
struct CardFigures {
    // FillData builds this struct by position from quantity, amount and discount. All three have
    // one type, so a changed order would still compile and put the sums under the wrong columns.
    Currency qty, amount, discount;
    CardFigures &operator+=(const CardFigures &o)
    {
        qty += o.qty;
        amount += o.amount;
        discount += o.discount;
        return *this;
    }
};

// An invalid date gives an empty text, so a heading made before any criteria shows its caption and
// separator alone.
QString reportDate(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Gives back two layouts: the form for the criteria rows as the result, and the surrounding box
// layout through content. That outer layout has no parent yet; the caller passes it on to
// setUpCriteriaDialog.
QFormLayout *criteriaFrame(QDialog *dlg, QVBoxLayout *&content)
{
    auto *frame = new QGroupBox(dlg);
    auto *form = new QFormLayout(frame);
    content = new QVBoxLayout;
    content->addWidget(frame);
    return form;
}

// onTool looks up the number, address, holder, phone and post code by these keys, so those five
// columns have to stay for the envelopes.
const ListColumn kHzbColumns[] = {
    {"FOrder", "序号"},      {"FOwner", "持卡人"},     {"FVipNo", "卡号"},     {"FPhone", "电话"},
    {"FAddress", "地址"},    {"FBirthDate", "出生日期"}, {"FUseDate", "办卡日期"}, {"FZkRate", "折率"},
    {"FSumAmount", "累计金额"}, {"FSumJf", "累计积分"}, {"FSumJf_Un", "可用积分"}, {"FPostCode", "邮政编码"}};

// Each key is both the grid column's key and the field name FillData reads from the record. The
// key also decides the number format there, so renaming one needs care on both sides.
const ListColumn kMxbColumns[] = {
    {"FVipNo", "会员卡"},  {"FOwner", "持卡人"}, {"FDate", "日期"},      {"FName", "品名"},
    {"FProductNo", "货号"}, {"FColor", "颜色"},  {"FSize", "尺码"},      {"FUnit", "单位"},
    {"FQty", "数量"},      {"FPrice", "单价"},   {"FZkRate", "折率(%)"}, {"FAmount", "金额"},
    {"FZkAmount", "折扣金额"}, {"FRetailPrice", "零售价"}};

}  // namespace

// ---- summary ------------------------------------------------------------------

frmRp_VipCardHzb_1::frmRp_VipCardHzb_1(QWidget *parent) : QDialog(parent)
{
    QVBoxLayout *content = nullptr;
    QFormLayout *form = criteriaFrame(this, content);
    txtFromDate = sr::criteriaDateBox(this, "txtFromDate");
    txtToDate = sr::criteriaDateBox(this, "txtToDate");
    for (QDateEdit *d : {txtFromDate, txtToDate}) d->setDate(QDate::currentDate());
    txtFromVip = new QLineEdit(this);
    txtFromVip->setObjectName(QStringLiteral("txtFromVip"));
    txtToVip = new QLineEdit(this);
    txtToVip->setObjectName(QStringLiteral("txtToVip"));
    form->addRow(QStringLiteral("起始日期："), txtFromDate);
    form->addRow(QStringLiteral("截止日期："), txtToDate);
    form->addRow(QStringLiteral("起始卡号："), txtFromVip);
    form->addRow(QStringLiteral("截止卡号："), txtToVip);
    const sr::CriteriaButtons b = sr::setUpCriteriaDialog(this, QStringLiteral("frmRp_VipCardHzb_1"),
                                                          QStringLiteral("会员消费汇总表"), content, true);
    connect(b.ok, &QPushButton::clicked, this, &frmRp_VipCardHzb_1::cmdOK_Click);
    // A new start date is copied to the end date, so a range is chosen start first: picking 3 May
    // sets both to 3 May, and the end can then be moved on. Connected after the initial dates are
    // set.
    connect(txtFromDate, &QDateEdit::dateChanged, txtToDate, &QDateEdit::setDate);
}

QDate frmRp_VipCardHzb_1::FromDate() const { return txtFromDate->date(); }
QDate frmRp_VipCardHzb_1::ToDate() const { return txtToDate->date(); }
QString frmRp_VipCardHzb_1::FromVip() const { return txtFromVip->text(); }
QString frmRp_VipCardHzb_1::ToVip() const { return txtToVip->text(); }

// m_ok is set only when the dates pass. runCriteria reads that flag, not the result of exec, so
// closing the dialog in another way counts as cancelled.
void frmRp_VipCardHzb_1::cmdOK_Click()
{
    if (!reportframe::dialogDatesInOrder(this)) return;
    m_ok = true;
    accept();
}

frmRp_VipCardHzb::frmRp_VipCardHzb(QWidget *parent)
    : ReportWindow(reportModule(), kHzbKey, QStringLiteral("会员消费汇总表"), kHzbKey, QStringLiteral("会员消费汇总表"), parent)
{
    shareAccountSet();
    // Of these keys onTool acts on "tdprint" alone and returns at once for the others.
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "条件"},
              {"refresh", "刷新"}, {"exit", "关闭"}, {"tdprint", "套打打印"}});
    lblDate = new QLabel(QStringLiteral("报表日期："), panel());
    lblDate->setObjectName(QStringLiteral("lblDate"));
    QFont bold = lblDate->font();
    bold.setBold(true);
    lblDate->setFont(bold);
    auto *row = new QVBoxLayout(panel());
    row->addWidget(lblDate);
    // An error while laying out the columns is shown here and does not leave the constructor, so
    // the window still comes into being.
    try {
        layListColumns(Flex, kHzbColumns, int(std::size(kHzbColumns)), true);
        SetGridFormat(Flex, kHzbKey);
        Flex->setRowHeight(0, 420);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Returning false leaves the criteria of the last run as they were, and with them the label.
bool frmRp_VipCardHzb::runCriteria()
{
    frmRp_VipCardHzb_1 dlg(this);
    dlg.exec();
    if (!dlg.isok()) return false;
    setCriteria(dlg.FromDate(), dlg.ToDate(), dlg.FromVip(), dlg.ToVip());
    return true;
}

// Stores and labels only. The grid keeps its old rows until FillData runs, so that has to follow
// for label and rows to agree.
void frmRp_VipCardHzb::setCriteria(const QDate &from, const QDate &to, const QString &fromVip, const QString &toVip)
{
    m_from = from;
    m_to = to;
    m_fromVip = fromVip;
    m_toVip = toVip;
    lblDate->setText(QStringLiteral("报表日期：") + reportDate(from) + QStringLiteral(" 至 ") + reportDate(to));
}

void frmRp_VipCardHzb::FillData()
{
    ui::WaitCursor wait;
    try {
        // Before any criteria nobody is listed.
        if (!m_from.isValid() || !m_to.isValid()) {
            // Row 0 is the header, so one row means an empty list.
            Flex->setRows(1);
            return;
        }
        const ListQuery q = purchaseSummaryQuery(m_from, m_to, m_fromVip, m_toVip);
        db::Recordset rs;
        rs.Open(q.sql, GetConnString(), q.params);
        // The old rows are cut only after the query has opened. If Open throws, the catch shows
        // the error and the earlier list stays on screen.
        Flex->setRows(1);
        fillNumberedRows(Flex, rs);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

QStringList frmRp_VipCardHzb::headerCells() const { return {lblDate->text(), QString()}; }

void frmRp_VipCardHzb::onTool(const QString &key)
{
    if (key != QLatin1String("tdprint")) return;
    QList<EnvelopeRow> rows;
    // Cells are found by column key, so this does not depend on the order in which the columns
    // stand.
    auto cell = [this](int r, const char *k) { return Flex->TextMatrix(r, Flex->ColIndex(QString::fromLatin1(k))); };
    // Starts below the header row. The values must follow the field order of EnvelopeRow (number,
    // address, owner, phone, post code): all are strings, so a swap would compile and print in the
    // wrong place.
    for (int r = 1; r < Flex->Rows(); ++r)
        if (Flex->IsSelected(r))
            rows.append({cell(r, "FVipNo"), cell(r, "FAddress"), cell(r, "FOwner"), cell(r, "FPhone"), cell(r, "FPostCode")});
    if (rows.isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择要打印的行！"), ui::mb::Information);
        return;
    }
    // printOnce is left at its default of false, which asks for the preview.
    printEnvelopes(GetConnString(), rows);
}

// ---- detail ---------------------------------------------------------------------

frmRp_VipCardMxb_1::frmRp_VipCardMxb_1(QWidget *parent) : QDialog(parent)
{
    QVBoxLayout *content = nullptr;
    QFormLayout *form = criteriaFrame(this, content);
    txtFromDate = sr::criteriaDateBox(this, "txtFromDate");
    txtToDate = sr::criteriaDateBox(this, "txtToDate");
    for (QDateEdit *d : {txtFromDate, txtToDate}) d->setDate(QDate::currentDate());
    txtVipCard = new QLineEdit(this);
    txtVipCard->setObjectName(QStringLiteral("txtVipCard"));
    form->addRow(QStringLiteral("起始日期："), txtFromDate);
    form->addRow(QStringLiteral("截止日期："), txtToDate);
    form->addRow(QStringLiteral("会员卡号："), txtVipCard);
    const sr::CriteriaButtons b =
        sr::setUpCriteriaDialog(this, QStringLiteral("frmRp_VipCardMxb_1"), QStringLiteral("过滤"), content, true);
    connect(b.ok, &QPushButton::clicked, this, &frmRp_VipCardMxb_1::cmdOK_Click);
}

QDate frmRp_VipCardMxb_1::FromDate() const { return txtFromDate->date(); }
QDate frmRp_VipCardMxb_1::ToDate() const { return txtToDate->date(); }
QString frmRp_VipCardMxb_1::VipCard() const { return txtVipCard->text(); }

void frmRp_VipCardMxb_1::cmdOK_Click()
{
    // This report is about a single card, so an empty number is refused and the dialog stays open
    // with the cursor in the box.
    if (txtVipCard->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入卡号！"), ui::mb::Information);
        txtVipCard->setFocus();
        return;
    }
    if (!reportframe::dialogDatesInOrder(this)) return;
    m_ok = true;
    accept();
}

frmRp_VipCardMxb::frmRp_VipCardMxb(QWidget *parent)
    : ReportWindow(reportModule(), kMxbKey, QStringLiteral("会员消费明细表"), kMxbKey, QStringLiteral("会员消费明细表"), parent)
{
    shareAccountSet();
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"excel", "导出"}, {"filter", "条件"},
              {"refresh", "刷新"}, {"exit", "关闭"}});
    lblTitle = addTitleLabel(QStringLiteral("会员消费明细表"));
    lblDate = new QLabel(QStringLiteral("查询日期："), panel());
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblVip = new QLabel(QStringLiteral("会员卡："), panel());
    lblVip->setObjectName(QStringLiteral("lblVip"));
    auto *row = new QHBoxLayout(panel());
    row->addWidget(lblTitle);
    row->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(lblDate);
    right->addWidget(lblVip);
    row->addLayout(right);
    try {
        layListColumns(Flex, kMxbColumns, int(std::size(kMxbColumns)), true);
        Flex->setSelectionMode(ui::FlexGrid::SelectionByRow);
        SetGridFormat(Flex, kMxbKey);
        Flex->setRowHeight(0, 340);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

bool frmRp_VipCardMxb::runCriteria()
{
    frmRp_VipCardMxb_1 dlg(this);
    dlg.exec();
    if (!dlg.isok()) return false;
    setCriteria(dlg.FromDate(), dlg.ToDate(), dlg.VipCard());
    return true;
}

void frmRp_VipCardMxb::setCriteria(const QDate &from, const QDate &to, const QString &vipCard)
{
    m_from = from;
    m_to = to;
    m_vipCard = vipCard;
    lblDate->setText(QStringLiteral("查询日期：") + reportDate(from) + QStringLiteral("～") + reportDate(to));
    lblVip->setText(QStringLiteral("会员卡：") + vipCard);
}

void frmRp_VipCardMxb::FillData()
{
    ui::WaitCursor wait;
    try {
        // Unlike the summary, the query runs even without criteria; a missing date at either end
        // becomes 1 January 1900, so the query gets valid dates.
        const ListQuery q = purchaseDetailQuery(m_from.isValid() ? m_from : QDate(1900, 1, 1),
                                                m_to.isValid() ? m_to : QDate(1900, 1, 1), m_vipCard);
        db::Recordset rs;
        rs.Open(q.sql, GetConnString(), q.params);
        Flex->setRows(1);
        // The three sum columns are looked up once here, as writeSums needs them for each subtotal
        // and total.
        const int qtyCol = Flex->ColIndex(QStringLiteral("FQty"));
        const int amountCol = Flex->ColIndex(QStringLiteral("FAmount"));
        const int discountCol = Flex->ColIndex(QStringLiteral("FZkAmount"));
        reportframe::GroupFillOptions options;
        // A subtotal after every card, named by it.
        options.twoLevels = true;
        options.minSubtotalRows = 1;
        options.subtotalNamesGroup = options.lastSubtotalNamed = true;
        // The card number decides where a group ends, and its column also carries the names of the
        // subtotal and total rows.
        options.groupKey = options.subtotalKey = options.totalKey = QStringLiteral("FVipNo");
        options.totalMark = QStringLiteral("合计");
        options.nullJoinsGroup = false;
        options.subtotalColor = 0xFFF4F0;
        // The same number as (164 << 16) | (255 << 8) | 247, the total row's colour in the member
        // window's points journal.
        options.totalColor = 0xA4FFF7;
        reportframe::GroupFill<CardFigures> fill;
        // Writes one record into row r and returns its figures for the sums. The sums are thus
        // made from the record's values, not from the formatted cell texts.
        fill.writeItem = [&](int r, db::Recordset &record) {
            for (int c = 0; c < Flex->Cols(); ++c) {
                const QString key = Flex->ColKey(c);
                const QVariant v = record.value(key);
                QString text = cellText(v);
                // The format is chosen by a part of the key: FAmount and FZkAmount become money
                // text, FPrice and FRetailPrice get two decimals, and the rest, like null values,
                // keep what cellText made of them.
                if (!v.isNull() && key.contains(QLatin1String("Amount"))) text = common::moneyText(record[key].toCurrency());
                else if (!v.isNull() && key.contains(QLatin1String("Price"))) text = record[key].toCurrency().toString(2);
                Flex->setTextMatrix(r, c, text);
            }
            return CardFigures{record["FQty"].toCurrency(), record["FAmount"].toCurrency(),
                               record["FZkAmount"].toCurrency()};
        };
        fill.writeSums = [&](int r, const CardFigures &s) {
            Flex->setTextMatrix(r, qtyCol, s.qty.toString());
            Flex->setTextMatrix(r, amountCol, common::moneyText(s.amount));
            Flex->setTextMatrix(r, discountCol, common::moneyText(s.discount));
        };
        // The last card's subtotal only where it bought or paid anything.
        fill.wantsSubtotal = [](const CardFigures &s, bool last) { return !last || !(s.qty + s.amount).isZero(); };
        // The lambdas in fill hold references to locals of this function, so fill must be used up
        // here and not be kept for later.
        reportframe::fillGroups(*Flex, rs, options, fill);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Built from the stored criteria and not from the labels, since the card caption differs here from
// the one on screen.
QStringList frmRp_VipCardMxb::headerCells() const
{
    return {QStringLiteral("查询日期：") + reportDate(m_from) + QStringLiteral("～") + reportDate(m_to),
            QStringLiteral("会员卡号：") + m_vipCard};
}

// A width of 90 becomes 0, while 100 stays as it is. A negative column number changes no width but
// still leads to the save.
void frmRp_VipCardMxb::afterColumnResize(int col)
{
    // A column dragged almost shut stays hidden.
    if (col >= 0 && Flex->ColWidth(col) < 100) Flex->setColWidth(col, 0);
    // Saved after the narrow column has been set to 0, so the hidden state is what gets stored.
    SaveGridWidths(Flex, kMxbKey, true);
}

namespace {

// One window of a report while it is open; shown again, it reports on the
// account set the library now has.
template <class Window>
void showOnce(QPointer<Window> &window)
{
    // QPointer turns null by itself when the window is deleted, so a deleted window is made anew,
    // while one that still exists is used again.
    if (!window) {
        window = new Window;
        window->showReport();
        return;
    }
    // A new window does this in its constructor; an existing one needs it here. This branch itself
    // neither asks for criteria nor calls FillData.
    shareAccountSet();
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

void showPurchaseSummary()
{
    // The static belongs to this function, so the summary's window is tracked apart from the
    // detail's.
    static QPointer<frmRp_VipCardHzb> window;
    showOnce(window);
}

void showPurchaseDetail()
{
    static QPointer<frmRp_VipCardMxb> window;
    showOnce(window);
}

}  // namespace zq::vip
