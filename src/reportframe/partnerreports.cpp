/*
 * Shows what partners owe or are owed in three windows: a balance list, one partner's statement
 * and a detail over a range, each for suppliers or members. layoutOf supplies the captions,
 * columns and keys for a kind; the constructors build the windows from them and the fills write
 * cells by column key. Derived classes run the queries. Both lists carry the partner's id in a
 * column without a caption, which currentPartner reads back so that m_open can open the statement.
 * A statement given its partner before its first activation fills at once; otherwise it asks for
 * criteria first.
 */
#include "reportframe/partnerreports.h"
#include "common/money.h"

#include "core/currency.h"
#include "core/error.h"
#include "db/recordset.h"
#include "reportframe/criteriawindow.h"
#include "reportframe/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <vector>

namespace zq::reportframe {

namespace {

// What the partner kind decides in each window of the family.
struct BalanceLayout {
    const char *name, *caption;
    KeyedColumns columns;
    // Each key names both a grid column and a field of the balance query, because FillData copies
    // the text across under the same key.
    std::vector<const char *> own;        // the partner's own text columns
    std::vector<std::pair<const char *, int>> alignments;
    const char *totalKey;                 // where "合计" stands; null: the second column
    int totalColour;
};

struct StatementLayout {
    const char *name, *caption, *pageTitle;
    const char *orgaLabel, *dateLabel;    // the labels before any criteria
    const char *orgaPrefix;               // before the partner's name
    // Init writes these over the labels setCriteria has just set, so they matter only for a
    // statement opened through Init.
    const char *initDatePrefix, *initDateSep, *initOrgaPrefix;   // Init's labels; null prefix: as the criteria's
    KeyedColumns columns;
    bool needsKind;                       // a row without its bill's kind opens nothing
};

struct SettleLayout {
    const char *name, *caption;
    // The tool's key differs between the kinds ("export" or "excel"), so onTool compares with this
    // field and not with a fixed word.
    const char *exportTool, *statementCaption;
    KeyedColumns columns;
    std::vector<const char *> own;
    // Names the id column in the grid and the id field in the query alike.
    const char *idKey;
};

// The partner named on a row of a list: the columns joined.
struct PartnerNaming {
    std::vector<const char *> nameKeys;
};

struct RangeLayout {
    const char *name, *caption, *fromLabel;
};

struct PartnerLayout {
    BalanceLayout balance;
    StatementLayout statement;
    SettleLayout settle;
    PartnerNaming naming;
    RangeLayout range;
};

// The tables are filled by position, so a field added to or moved within a layout struct has to be
// matched in both of them. They are built once and live until the program ends, which is why
// callers may hold references into them.
const PartnerLayout &layoutOf(PartnerKind kind)
{
    static const PartnerLayout supplier{
        {"frmRp_QkBal",
         "应付帐款余额表",
         {{"FOrder", "序号"}, {"FNumber", "供应商代码"}, {"FName", "供应商名称"}, {"FAmount", "应付金额"},
          {"FEndTradeDate", "最后进货"}, {"FEndSettleDate", "最后付款"}, {"FItemID", ""}},
         {"FNumber", "FName"},
         {{"FOrder", ui::FlexGrid::AlignCenterCenter}, {"FNumber", ui::FlexGrid::AlignLeftCenter},
          {"FName", ui::FlexGrid::AlignLeftCenter}, {"FAmount", ui::FlexGrid::AlignRightCenter}},
         "FNumber",
         0xC0C0FF},
        {"frmRp_Dzd", "采购对帐单", "采购对帐单", "供应商：", "日期范围：", "供应商：", "对帐日期：", " ～ ", "供应商:",
         {{"FDate", "日期"}, {"FExp", "摘要"}, {"FBillNo", "单据号"}, {"FCredit", "进货金额"}, {"FDebit", "付款金额"},
          {"FEndBal", "欠款余额"}, {"FRemark", "备注"}, {"FInterID", ""}},
         true},
        {"frmRp_SettleMxb",
         "应付帐款明细表",
         "export",
         "对帐单",
         {{"FNumber", "供应商代码"}, {"FName", "供应商名称"}, {"FBegBal", "期初结欠"}, {"FDebit", "本期结算"},
          {"FCredit", "本期进货"}, {"FEndBal", "期末结欠"}, {"FOrgaID", ""}},
         {"FNumber", "FName"},
         "FOrgaID"},
        {{"FName"}},
        {"frmRp_SettleMxb_1", "条件", "起始日期："}};
    // With no totalKey the word "合计" goes into column 1, and with no alignments the columns stay
    // as layKeyedGrid laid them.
    static const PartnerLayout member{
        {"frmRp_VipQkBal",
         "会员欠款余额表",
         {{"FOrder", "序号"}, {"FVipNo", "会员卡号"}, {"FOwner", "持卡人"}, {"FPhone", "联系电话"},
          {"FAmount", "应收余额"}, {"FEndTradeDate", "最后购买日期"}, {"FEndSettleDate", "最后还款日期"},
          {"FItemID", ""}},
         {"FVipNo", "FOwner", "FPhone"},
         {},
         nullptr,
         0xF4FFFF},
        {"frmRp_VipDzd", "会员销售对帐单", "销售对帐单", "会员卡号：", "查询日期：", "会员卡号：", "查询日期：", "～", nullptr,
         {{"FDate", "日期"}, {"FTranType", "单据类型"}, {"FBillNo", "单号"}, {"FProductNo", "货号"},
          {"FName", "品名"}, {"FColorSize", "颜色尺码"}, {"FPrice", "单价"}, {"FAmount", "本单金额"},
          {"FCredit", "本单欠款"}, {"FDebit", "收款金额"}, {"FEndBal", "欠款余额"}, {"FRemark", "备注"},
          {"FInterID", ""}},
         false},
        {"frmRp_VipSettleMxb",
         "会员结欠明细表",
         "excel",
         "对账单",
         {{"FVipNo", "会员卡号"}, {"FOwner", "持卡人"}, {"FBegBal", "期初结欠"}, {"FDebit", "本期结算"},
          {"FCredit", "本期销售"}, {"FEndBal", "期末结欠"}, {"FVipID", ""}},
         {"FVipNo", "FOwner"},
         "FVipID"},
        {{"FVipNo", "FOwner"}},
        {"frmRp_VipSettleMxb_1", "会员结欠明细表", "起始日期："}};
    return kind == PartnerKind::Supplier ? supplier : member;
}

QString u8(const char *text) { return QString::fromUtf8(text); }

// A null stays blank in the grid, so a missing figure can be told from a zero amount.
QString moneyOf(const db::Field &f) { return f.isNull() ? QString() : common::moneyText(f.toCurrency()); }
QString dateOf(const db::Field &f) { return f.isNull() ? QString() : shortDate(f.toDate()); }

// The partner of the current body row of a list: its id (0: none, as on the
// total row) and its name.
struct RowPartner {
    int row = -1, id = 0;
    QString name;
};

// Row 0 is the heading, so it and a row outside the grid come back as row -1 with id 0. A body row
// whose id cell is blank keeps its row number but also has id 0, since empty text converts to 0;
// callers choose which of the two to test.
RowPartner currentPartner(const ui::FlexGrid &g, const char *idKey, const PartnerNaming &naming)
{
    RowPartner p;
    const int row = g.Row();
    if (row < 1 || row >= g.Rows()) return p;
    p.row = row;
    p.id = g.TextMatrix(row, g.ColIndex(QString::fromLatin1(idKey))).toInt();
    // The parts are joined without a separator: card number "0001" and owner "A" give "0001A".
    for (const char *k : naming.nameKeys) p.name += g.TextMatrix(row, g.ColIndex(QString::fromLatin1(k)));
    return p;
}

}  // namespace

// ---- balances ----

PartnerBalanceList::PartnerBalanceList(ReportModule &module, PartnerKind kind, StatementOpener open, QWidget *parent)
    : ReportWindow(module, u8(layoutOf(kind).balance.name), u8(layoutOf(kind).balance.caption), u8(layoutOf(kind).balance.name),
                   u8(layoutOf(kind).balance.caption), parent),
      m_kind(kind), m_open(std::move(open))
{
    const BalanceLayout &s = layoutOf(kind).balance;
    addTools({{"preview", "预览"}, {"print", "打印"}, {"pageset", "页面"}, {"dzd", "查看对帐单"}, {"refresh", "刷新"},
              {"export", "导出"}, {"exit", "关闭"}});
    nuvTip->setCaption(u8(s.caption));
    FrameOptions frame;
    // A double click runs the same tool as the button, so both take the path through onTool.
    frame.doubleClickTool = QStringLiteral("dzd");
    setFrameOptions(frame);
    // The grid needs its keys before ColIndex can find a column to align. this->module() is
    // spelled out because the constructor's parameter hides the method's name.
    layKeyedGrid(this->module(), *Flex, s.columns, formatKey(), "FItemID");
    for (const auto &[key, alignment] : s.alignments)
        Flex->setColAlignment(Flex->ColIndex(QString::fromLatin1(key)), alignment);
}

void PartnerBalanceList::FillData()
{
    const BalanceLayout &s = layoutOf(m_kind).balance;
    ui::WaitCursor wait;
    db::Recordset rs;
    // Runs before the grid is cleared, so if the query raises, the earlier rows stay on screen.
    openBalances(rs);
    ui::FlexGrid &g = *Flex;
    // Drops the old body rows and keeps the heading.
    g.setRows(1);
    // std::ref makes the bound call write to this grid; without it bind_front would try to copy
    // the widget.
    const auto put = std::bind_front(&putCell, std::ref(g));
    Currency total;
    int shown = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        // A null amount means there is no balance to list; the partner gets neither a row nor a
        // number.
        if (rs["FAmount"].isNull()) continue;
        const Currency amount = rs["FAmount"].toCurrency();
        // A balance within a tenth of a cent is settled.
        if (amount.abs() <= Currency::fromString(QStringLiteral("0.001"))) continue;
        // The row count before growing is the index of the new row: with just the heading it is 1,
        // and the first partner lands in row 1.
        const int row = g.Rows();
        g.setRows(row + 1);
        // Counts listed partners and not records read, so skipped ones leave no gap: of three
        // records with the second settled, the rows are numbered 1 and 2.
        put(row, "FOrder", QString::number(++shown));
        for (const char *k : s.own) put(row, k, rs[QString::fromLatin1(k)].toString());
        put(row, "FAmount", common::moneyText(amount));
        put(row, "FItemID", rs["FItemID"].toString());
        put(row, "FEndTradeDate", dateOf(rs["FEndTradeDate"]));
        put(row, "FEndSettleDate", dateOf(rs["FEndSettleDate"]));
        // Adds up listed amounts alone, so the total agrees with the rows above it.
        total += amount;
    }
    // An empty list gets no total row. Where there is one, its FItemID cell stays blank, and so
    // "dzd" on it asks for a partner's row instead of opening a statement.
    if (shown > 0) {
        const int row = g.Rows();
        g.setRows(row + 1);
        if (s.totalKey)
            put(row, s.totalKey, QStringLiteral("合计"));
        else
            g.setTextMatrix(row, 1, QStringLiteral("合计"));
        put(row, "FAmount", common::moneyText(total));
        g.setCellBackColor(row, 0, row, g.Cols() - 1, s.totalColour);
    }
}

void PartnerBalanceList::onTool(const QString &key)
{
    if (key == QLatin1String("export")) {
        module().ExportGrid(Flex, nuvTip->Caption());
    } else if (key == QLatin1String("dzd")) {
        const RowPartner p = currentPartner(*Flex, "FItemID", layoutOf(m_kind).naming);
        if (p.id == 0) {
            ui::MsgBox(m_kind == PartnerKind::Member ? QStringLiteral("请先在表中选择一个会员的行，再查看对帐单！")
                                                      : QStringLiteral("请先在表中选择一个供应商的行，再查看对帐单！"),
                       ui::mb::Information);
            return;
        }
        // Keeps the opener's answer, null included, for lastStatement().
        m_statement = m_open(p.id, p.name);
    }
}

QString PartnerBalanceList::printTitle() const { return nuvTip->Caption(); }
QString PartnerBalanceList::exportTitle() const { return nuvTip->Caption(); }
// Leaves out one column for the id column, which is laid last and has no caption.
int PartnerBalanceList::pageSetColumns() const { return Flex->Cols() - 1; }

// ---- statement ----

PartnerStatement::PartnerStatement(ReportModule &module, PartnerKind kind, QWidget *parent)
    : ReportWindow(module, u8(layoutOf(kind).statement.name), u8(layoutOf(kind).statement.caption),
                   u8(layoutOf(kind).statement.name), u8(layoutOf(kind).statement.pageTitle), parent),
      m_kind(kind)
{
    const StatementLayout &s = layoutOf(kind).statement;
    addTools({{"print", "打印"}, {"preview", "预览"}, {"pageset", "页面"}, {"filter", "条件"}, {"refresh", "刷新"},
              {"export", "导出"}, {"exit", "关闭"}});
    FrameOptions frame;
    frame.gridLeft = 30;
    setFrameOptions(frame);
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(u8(s.caption));
    lblOrga = namedLabel(panel(), "lblOrga", s.orgaLabel);
    lblDate = namedLabel(panel(), "lblDate", s.dateLabel);
    labels->addWidget(lblTitle, 0, 0, 1, 2, Qt::AlignCenter);
    labels->addWidget(lblOrga, 1, 0);
    labels->addWidget(lblDate, 1, 1);
    layKeyedGrid(this->module(), *Flex, s.columns, formatKey(), "FInterID");
    // Columns move but never sort: the running balance rests on the order.
    Flex->setExplorerBar(2);
    // Qt does not support exceptions leaving a slot, so an Error from opening the bill is shown
    // here. Code calling Flex_DblClick directly receives it instead.
    connect(Flex, &ui::FlexGrid::DblClick, this, [this] {
        try {
            Flex_DblClick();
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
}

void PartnerStatement::Init(int id, const QString &name)
{
    const StatementLayout &s = layoutOf(m_kind).statement;
    // Checked here because openMonthRange would quietly use the current month instead: a missing
    // period reads as 0, makes no date and is refused.
    const QDate first(module().GetCurYear(), module().GetCurPeriod(), 1);
    if (!first.isValid()) zq::raise(QStringLiteral("当前会计期间设置有误！"));
    const DateRange range = openMonthRange(module().GetCurYear(), module().GetCurPeriod());
    // Has to come before the label texts below, since it sets both labels in their criteria form
    // and would overwrite them.
    setCriteria(range.from, range.to, id, name);
    lblDate->setText(rangeText(u8(s.initDatePrefix), m_from, m_to, u8(s.initDateSep)));
    // A null prefix keeps the partner label as setCriteria wrote it, as for members.
    if (s.initOrgaPrefix) lblOrga->setText(u8(s.initOrgaPrefix) + name);
}

// Stores the partner and range and shows them in the labels, but reads no rows; filling the grid
// is a separate step.
void PartnerStatement::setCriteria(const QDate &from, const QDate &to, int id, const QString &name)
{
    m_from = from;
    m_to = to;
    m_id = id;
    lblOrga->setText(u8(layoutOf(m_kind).statement.orgaPrefix) + name);
    lblDate->setText(rangeText(QStringLiteral("查询日期："), from, to));
}

// A partner set through Init or setCriteria beforehand skips the question. Otherwise the criteria
// are asked for, and if they are not confirmed the grid is left unfilled.
void PartnerStatement::firstActivation()
{
    if (m_id > 0)
        FillData();
    else if (runCriteria())
        FillData();
}

void PartnerStatement::Flex_DblClick()
{
    const int row = Flex->Row();
    if (row < 1 || row >= Flex->Rows()) return;
    const int id = Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FInterID"))).toInt();
    // The opening row and the total row hold no bill id, so a double click on them does nothing.
    if (id == 0) return;
    // The kind the statement names: a refund (a negative receipt) is a
    // receipt all the same, whatever stock bill shares its inner id.
    const int kind = Flex->RowData(row).toInt();
    // A row without a kind reads as 0. Suppliers stop here, while for members the 0 is passed on
    // to viewBill.
    if (kind == 0 && layoutOf(m_kind).statement.needsKind) return;
    viewBill(module(), kind, id);
}

void PartnerStatement::onTool(const QString &key)
{
    if (key == QLatin1String("export")) module().ExportGrid(Flex, lblTitle->text());
}

// Traced with an opening balance of 100, then a credit of 50 and a debit of 30 on two rows: the
// balance column shows 100, 150, 120, and the total row shows credit 50, debit 30 and balance 120.
// The query has to deliver the rows in statement order, because the balance is carried from one to
// the next.
void PartnerStatement::fillStatement(db::Recordset &rs, const StatementRows &how)
{
    ui::FlexGrid &g = *Flex;
    g.setRows(1);
    const auto put = std::bind_front(&putCell, std::ref(g));
    // A null counts as zero, so a row with one side filled moves the balance by that side alone.
    const auto side = [&](const char *name) {
        const db::Field f = rs[QLatin1String(name)];
        return f.isNull() ? Currency() : f.toCurrency();
    };
    Currency balance, creditSum, debitSum, summedSum;
    // `first` is cleared in the loop's step, so the `continue` below clears it too.
    for (bool first = true; !rs.Eof(); rs.MoveNext(), first = false) {
        const int row = g.Rows();
        g.setRows(row + 1);
        const QString kind = rs[QLatin1String(how.kindColumn)].toString();
        // Only the first record can open the statement; the same word further down is treated as a
        // movement. Without an opening row the balance starts from zero.
        if (first && kind == QStringLiteral("期初欠款")) {
            balance = side("FEndBal");
            put(row, how.kindColumn, kind);
            put(row, "FEndBal", common::moneyText(balance));
            // Skips the sums, so the total row's credit and debit cover the movements of the range
            // and not the amount brought forward.
            continue;
        }
        const Currency credit = side("FCredit"), debit = side("FDebit");
        balance += credit - debit;
        // Called before the balance is written, so a report that fills FEndBal itself is overruled
        // by the running figure.
        how.movementCells(row, rs);
        put(row, "FEndBal", common::moneyText(balance));
        // Kept as row data, out of sight, for Flex_DblClick to pick the bill's window.
        g.setRowData(row, rs[QLatin1String(how.billKindField)].toInt());
        creditSum += credit;
        debitSum += debit;
        if (how.summed) summedSum += how.summed(rs);
    }
    // Nothing was read, so there is no total row. A statement holding just its opening row does
    // get one, with zero sums.
    if (g.Rows() == 1) return;
    const int row = g.Rows();
    g.setRows(row + 1);
    put(row, how.kindColumn, QStringLiteral("合计"));
    put(row, "FCredit", common::moneyText(creditSum));
    put(row, "FDebit", common::moneyText(debitSum));
    // summedColumn and summed belong together: a column without its function would show a zero
    // sum.
    if (how.summedColumn) put(row, how.summedColumn, common::moneyText(summedSum));
    // The closing balance, not a sum of the column.
    put(row, "FEndBal", common::moneyText(balance));
    g.setCellBackColor(row, 0, row, g.Cols() - 1, how.totalColour);
    // Puts the current cell on the first body row, so the cursor does not rest on the total.
    g.setRow(1);
    g.setCol(1);
}

QStringList PartnerStatement::headerCells() const { return {lblOrga->text(), lblDate->text()}; }
int PartnerStatement::pageSetColumns() const { return Flex->Cols() - 1; }

// ---- detail ----

PartnerSettleList::PartnerSettleList(ReportModule &module, PartnerKind kind, StatementOpener open, QWidget *parent)
    : ReportWindow(module, u8(layoutOf(kind).settle.name), u8(layoutOf(kind).settle.caption), u8(layoutOf(kind).settle.name),
                   u8(layoutOf(kind).settle.caption), parent),
      m_kind(kind), m_open(std::move(open))
{
    const SettleLayout &s = layoutOf(kind).settle;
    addTools({{"preview", "预览"}, {"print", "打印"}, {s.exportTool, "导出"}, {"pageset", "页面"}, {"refresh", "刷新"},
              {"filter", "过滤"}, {"dzd", s.statementCaption}, {"exit", "关闭"}});
    FrameOptions frame;
    frame.gridLeft = 30;
    frame.doubleClickTool = QStringLiteral("dzd");
    setFrameOptions(frame);
    auto *labels = new QGridLayout(panel());
    lblTitle = addTitleLabel(u8(s.caption));
    lblDate = namedLabel(panel(), "lblDate", "查询日期：");
    labels->addWidget(lblTitle, 0, 0, Qt::AlignCenter);
    labels->addWidget(lblDate, 1, 0);
    layKeyedGrid(this->module(), *Flex, s.columns, formatKey(), s.idKey);
}

// FillData has to run after this for the rows to match the label, since setting the range reads
// nothing.
void PartnerSettleList::setRange(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
    lblDate->setText(rangeText(QStringLiteral("查询日期："), from, to, QStringLiteral("～")));
}

void PartnerSettleList::FillData()
{
    const SettleLayout &s = layoutOf(m_kind).settle;
    ui::WaitCursor wait;
    ui::FlexGrid &g = *Flex;
    // Clears the grid before the query runs, so if openDetail raises, no figures of an earlier
    // range remain under the new label.
    g.setRows(1);
    db::Recordset rs;
    openDetail(rs);
    const auto put = std::bind_front(&putCell, std::ref(g));
    for (; !rs.Eof(); rs.MoveNext()) {
        const int row = g.Rows();
        g.setRows(row + 1);
        for (const char *k : s.own) put(row, k, rs[QString::fromLatin1(k)].toString());
        // The id cell stays blank where the query gives null, and currentPartner then reads it as
        // 0.
        put(row, s.idKey, rs[QString::fromLatin1(s.idKey)].isNull() ? QString() : rs[QString::fromLatin1(s.idKey)].toString());
        for (const char *k : {"FBegBal", "FCredit", "FDebit", "FEndBal"}) put(row, k, moneyOf(rs[QString::fromLatin1(k)]));
    }
    // The query's last row is its total.
    if (g.Rows() > 1) g.setCellBackColor(g.Rows() - 1, 0, g.Rows() - 1, g.Cols() - 1, 0xC0C0FF);
}

void PartnerSettleList::onTool(const QString &key)
{
    const SettleLayout &s = layoutOf(m_kind).settle;
    if (key == QLatin1String(s.exportTool)) {
        module().ExportGrid(Flex, lblTitle->text());
    } else if (key == QLatin1String("dzd")) {
        const RowPartner p = currentPartner(*Flex, s.idKey, layoutOf(m_kind).naming);
        // Tests the row and not the id, unlike the balance list: a row with a blank id passes 0 to
        // the opener, which then gives a statement that asks for its partner.
        if (p.row < 1) return;
        m_statement = m_open(p.id, p.name);
    }
}

QStringList PartnerSettleList::headerCells() const
{
    // The member detail prints an empty second cell as it always has.
    if (m_kind == PartnerKind::Member) return {lblDate->text(), QString()};
    return {lblDate->text()};
}
int PartnerSettleList::pageSetColumns() const { return Flex->Cols() - 1; }

// ---- the detail's criteria ----

PartnerRangeDialog::PartnerRangeDialog(PartnerKind kind, QWidget *parent) : QDialog(parent)
{
    const RangeLayout &s = layoutOf(kind).range;
    // Kept in m_form so that a derived dialog can add its rows through criteriaForm() once this
    // constructor has run.
    auto *form = m_form = new QFormLayout;
    txtFromDate = criteriaDateBox(this, "txtFromDate");
    txtToDate = criteriaDateBox(this, "txtToDate");
    txtFromDate->setDate(QDate::currentDate());
    txtToDate->setDate(QDate::currentDate());
    form->addRow(u8(s.fromLabel), txtFromDate);
    form->addRow(QStringLiteral("截止日期："), txtToDate);
    const CriteriaButtons b = setUpCriteriaDialog(this, u8(s.name), u8(s.caption), form, true);
    cmdOk = b.ok;
    cmdExit = b.exit;
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        // With the dates out of order the dialog stays open and Isok() stays false, so the user
        // can correct them.
        if (!dialogDatesInOrder(this)) return;
        // Set before accept(), because accept() signals listeners and ends exec(), after which
        // Isok() may be asked.
        m_ok = true;
        accept();
    });
}

QDate PartnerRangeDialog::FromDate() const { return txtFromDate->date(); }
QDate PartnerRangeDialog::ToDate() const { return txtToDate->date(); }

}  // namespace zq::reportframe
