/*
 * Builds the database group behind the bill lists and bill printing: two tables, three print
 * functions and the rows that describe list columns. The layouts start as data in kindLayouts;
 * billFormatSeed joins them with the shared columns into two lists a kind, formatRows turns each
 * list into SQL value rows, and groupBills hands the inserts over beside the table they fill. The
 * print functions come from one SQL template that takes table names and party columns. Nothing
 * here runs SQL; it only assembles text and descriptions. A column's place in its list becomes its
 * stored FColIndex, so the order of the insert steps matters.
 */
#include "database/groups.h"

namespace zq::database {

namespace {

// One column of a seeded bill list layout.
struct ListColumn {
    // Becomes FColKey and is read as Latin-1, so it must stay ASCII. It must be unique within one
    // layout: the insert skips a second row with the same kind, category and key without an error.
    const char *key;
    // Read as UTF-8. A percent sign followed by a digit would be taken for a place marker by the
    // later arg calls in formatRows; the one in "折率(%)" stands because a bracket follows it.
    const char *caption;
    int width;    // twips
    int align;    // 1 left, 4 centred, 7 right
};

constexpr int L = 1, M = 4, R = 7;

// Every layout opens with the inner id (always hidden), the two marks and
// the bill's number and date, and closes with its maker and checker.
const ListColumn HeadColumns[] = {
    {"FInterID", "内码", 0, L},      {"FChecked", "审核", 450, M}, {"FDeleted", "作废", 450, M},
    {"FBillNo", "单据号码", 1700, L}, {"FDate", "单据日期", 1100, M},
};
const ListColumn TailColumns[] = {{"FBiller", "制单人", 900, L}, {"FChecker", "审核人", 900, L}};

// The lines of a bill in the detail layouts.
const ListColumn LineColumns[] = {
    {"FNumber", "商品代码", 1200, L},     {"FProductNo", "货号", 1200, L},   {"FName", "商品名称", 1600, L},
    {"FUnit", "单位", 500, M},            {"FColor", "颜色", 800, L},        {"FSize", "尺码", 600, L},
    {"FQty", "数量", 800, R},             {"FPrice", "单价", 900, R},        {"FAmount", "金额", 1100, R},
    {"FZkRate", "折率(%)", 800, R},       {"FRetailPrice", "零售价", 900, R}, {"FRetailAmount", "零售金额", 1100, R},
    {"FMemo", "表格备注", 1200, L},
};
// The sums of a bill in the main layouts.
const ListColumn SumColumns[] = {
    {"FSumQty", "数量", 900, R}, {"FSumAmount", "金额", 1200, R}, {"FSumRetailAmount", "零售金额", 1200, R}};

// What sets one bill kind apart from the shared head, line, sum and tail columns. The two flags
// default to true, so a plain kind gives only its number, parties and extra.
struct KindLayout {
    int kind;
    std::vector<ListColumn> parties;   // after the date, in both layouts
    // Also goes into the detail layout when lines is false, and the last three entries do so for
    // kind 99.
    std::vector<ListColumn> extra;     // main layout only, after the sums
    bool lines = true;                 // detail layout lists lines
    // When this is false but lines is true, the main layout gets plain FQty and FAmount columns
    // instead of the three FSum ones.
    bool sums = true;                  // main layout carries the bill sums
};

std::vector<KindLayout> kindLayouts()
{
    const std::vector<ListColumn> purchase = {{"FSupplier", "供应商", 1600, L},
                                              {"FStockName", "仓库", 1100, L},
                                              {"FAcctName", "帐户", 1100, L},
                                              {"FSettle", "付款方式", 800, M}};
    const std::vector<ListColumn> remark = {{"FRemark", "备注", 1600, L}};
    // The keys are fixed and only the captions vary, so each kind can name the two stores in its
    // own words. The first argument labels FInStockName, the second FOutStockName.
    auto stores = [](const char *in, const char *out) {
        return std::vector<ListColumn>{{"FInStockName", in, 1100, L}, {"FOutStockName", out, 1100, L}};
    };
    std::vector<ListColumn> other = stores("入库仓库", "出库仓库");
    other.push_back({"FCause", "业务类型", 1000, L});
    std::vector<ListColumn> transfer = stores("调入仓库", "调出仓库");
    // A dispatch names its customer beside the store it goes to (as its window does).
    auto dispatch = [&stores](const char *in, const char *out) {
        std::vector<ListColumn> c = {{"FCustomer", "客户", 1400, L}};
        for (const ListColumn &s : stores(in, out)) c.push_back(s);
        return c;
    };
    const std::vector<ListColumn> pos = {{"FStockName", "专卖店", 1100, L}, {"FVipCard", "会员卡号", 1100, L}};
    // Order matters here: billFormatSeed copies the last three entries, cost, profit and profit
    // rate, into the detail layout of kind 99. A column added at the end would push the cost out
    // of that layout.
    const std::vector<ListColumn> posMoney = {{"FGetCash", "现金", 1000, R},  {"FGetBlank", "银行卡", 1000, R},
                                              {"FGetDyq", "抵用券", 1000, R}, {"FQkAmount", "欠款", 1000, R},
                                              {"FCost", "成本", 1000, R},     {"FProfit", "毛利", 1000, R},
                                              {"FProfitRate", "毛利率", 800, R}};
    const std::vector<ListColumn> partner = {{"FSumAmount", "金额", 1200, R},
                                             {"FSettleAmount", "结算金额", 1200, R},
                                             {"FOddMent", "抹零", 1000, R},
                                             {"FMemo", "备注", 1600, L}};
    std::vector<ListColumn> order = {{"FSupplier", "供应商", 1600, L}, {"FAcctName", "帐户", 1100, L}};
    // The kinds must stay apart from those groupCash seeds (101 to 105, 111, 120, 121). Both write
    // to ICBillFormat, and cashLayout writes nothing for a kind that already has category 1 rows.
    return {
        {11, order, {{"FEarnest", "定金", 1000, R}, {"FRemark", "备注", 1600, L}}},
        {13, {}, partner, false, false},
        {17, {}, {}, true, false},
        {21, {}, {}, true, false},
        {23, {}, partner, false, false},
        {27, {}, {}, true, false},
        {22, dispatch("收货门店", "发货仓库"), remark},
        {24, dispatch("退货门店", "收货仓库"), remark},
        {31, transfer, remark},
        {99, pos, posMoney},
        {112, purchase, remark},
        {114, purchase, remark},
        {115, other, remark},
        {125, other, remark},
    };
}

// Gives one parenthesised row per column, in the column order of the insert in billFormatSeed. The
// list must not be empty, or the insert would have no values; the shared head columns see to that.
QString formatRows(int kind, int category, const std::vector<ListColumn> &columns)
{
    QStringList rows;
    int index = 0;
    for (const ListColumn &c : columns) {
        // The marker %4 stands twice, so the caption fills both FColName and FSystemCaption. The
        // arg calls fill the lowest markers left, so their order has to follow the numbering. Only
        // FInterID is hidden, by its key; cashLayout instead hides by a width of 0.
        rows << QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, %8, %4)")
                    .arg(kind)
                    .arg(category)
                    .arg(index++)
                    .arg(lit(QString::fromUtf8(c.caption)), lit(QString::fromLatin1(c.key)))
                    .arg(c.align)
                    .arg(c.width)
                    .arg(QString::fromLatin1(c.key) == QLatin1String("FInterID") ? 1 : 0);
    }
    return rows.join(QStringLiteral(", "));
}

// The seeded layouts: category 0 one row a line, 1 one row a bill. The
// detail layout of a kind whose list has lines also shows the kind's sums
// where FillList writes its totals.
QStringList billFormatSeed()
{
    QStringList seed;
    for (const KindLayout &k : kindLayouts()) {
        std::vector<ListColumn> head(std::begin(HeadColumns), std::end(HeadColumns));
        head.insert(head.end(), k.parties.begin(), k.parties.end());
        // Both lists start as copies of the same head and parties and then grow apart. Kind 22
        // ends with 5 + 3 + 13 + 2 = 23 detail columns, indexed 0 to 22, and 5 + 3 + 3 + 1 + 2 =
        // 14 main columns.
        std::vector<ListColumn> detail = head, main = head;
        // Kinds 13 and 23 have no lines to list, so their amount columns stand here instead and
        // both categories show the same columns.
        if (k.lines) detail.insert(detail.end(), std::begin(LineColumns), std::end(LineColumns));
        else detail.insert(detail.end(), k.extra.begin(), k.extra.end());
        // Needs at least three entries in extra; the iterator arithmetic does not check.
        if (k.kind == 99) detail.insert(detail.end(), k.extra.end() - 3, k.extra.end());
        if (k.sums) main.insert(main.end(), std::begin(SumColumns), std::end(SumColumns));
        else if (k.lines) main.insert(main.end(), {{"FQty", "数量", 800, R}, {"FAmount", "金额", 1100, R}});
        main.insert(main.end(), k.extra.begin(), k.extra.end());
        if (!k.lines && !k.sums) main = detail;
        // The tail goes on after the other steps so that maker and checker close both layouts.
        detail.insert(detail.end(), std::begin(TailColumns), std::end(TailColumns));
        main.insert(main.end(), std::begin(TailColumns), std::end(TailColumns));
        // A row already in the table keeps its values, so changing a caption or width above does
        // not reach a database that has the row. Both row lists go in through one arg call, which
        // does not search the first list for markers.
        seed << QStringLiteral("insert into ICBillFormat (FTranType, FCateGory, FColIndex, FColName, FColKey, "
                               "FColAlign, FColWidth, FColHidden, FSystemCaption) values %1, %2 "
                               "on conflict (FTranType, FCateGory, FColKey) do nothing")
                    .arg(formatRows(k.kind, 0, detail), formatRows(k.kind, 1, main));
    }
    return seed;
}


// The print rows of one bill: one row per line, colour and size (a line
// without colour rows prints its own quantity), each carrying the header;
// with p_ProductNoTotal the rows are summed per style, colour and size. A
// purchase bill's price-adjustment lines (negative FEntryID) revalue stock
// and are no line of the bill: they never print. The rows go back to the
// caller, so two users printing never meet.
QString printDataFunction(const char *name, const char *header, const char *lines, const char *cells,
                          const char *parties)
{
    // All five pieces are filled in by one arg call, and %5 must yield FSupplier, FInStock and
    // FOutStock. A line of 5 split into red 2 and blue 3 prints two rows, each amount worked out
    // as quantity times price. When totalled, 2 at 10 and 3 at 12 give quantity 5 and amount 56. A
    // null p_ProductNoTotal passes neither branch and returns no rows. The final sort counts
    // output columns (style, colour, size, line), so a column inserted before them shifts it.
    // PostgreSQL refuses to replace a function whose returned columns have changed; it must be
    // dropped first.
    return QStringLiteral(R"SQL(
create or replace function %1(p_InterID integer, p_ProductNoTotal boolean, p_DxAmount varchar(255))
returns table (FInterID integer, FBillNo varchar, FDate date, FSupplier varchar, FInStock varchar,
               FOutStock varchar, FBiller varchar, FChecker varchar, FRemark varchar, FSumQty numeric,
               FSumAmount numeric, FSumRetailAmount numeric, FDxAmount varchar, FEntryID integer,
               FProductNo varchar, FProductName varchar, FColor varchar, FSize varchar, FSizeID integer,
               FQty numeric, FPrice numeric, FAmount numeric, FRetailPrice numeric, FRetailAmount numeric,
               FUnit varchar, FZkRate numeric, FMemo varchar)
language sql stable as $$
  with r as (
    select h.FInterID, h.FBillNo::varchar as FBillNo, h.FDate, %5, bu.FUserName::varchar as FBiller,
           cu.FUserName::varchar as FChecker, h.FRemark::varchar as FRemark, h.FSumQty, h.FSumAmount,
           h.FSumRetailAmount, p_DxAmount as FDxAmount, e.FEntryID, i.FProductNo::varchar as FProductNo,
           i.FName::varchar as FProductName, coalesce(c.FColor, '')::varchar as FColor,
           sz.FName::varchar as FSize, coalesce(i.FSizeID, 0) as FSizeID,
           coalesce(c.FQty, e.FQty) as FQty, e.FPrice, e.FRetailPrice, i.FUnit::varchar as FUnit, e.FZkRate,
           e.FMemo::varchar as FMemo
    from %2 h
    join %3 e on e.FInterID = h.FInterID
    join t_ICItem i on i.FItemID = e.FItemID
    left join %4 c on c.FInterID = e.FInterID and c.FRowKey = e.FRowKey and c.FItemID = e.FItemID
    left join t_Size sz on sz.FItemID = c.FSizeID and c.FSizeID > 0
    left join t_User bu on bu.FUserID = h.FBillerID
    left join t_User cu on cu.FUserID = h.FCheckerID and h.FCheckerID > 0
    where h.FInterID = p_InterID and coalesce(e.FEntryID, 0) >= 0
  )
  select FInterID, FBillNo, FDate, FSupplier, FInStock, FOutStock, FBiller, FChecker, FRemark, FSumQty,
         FSumAmount, FSumRetailAmount, FDxAmount, FEntryID, FProductNo, FProductName, FColor, FSize, FSizeID,
         FQty, FPrice, FQty * FPrice, FRetailPrice, FQty * FRetailPrice, FUnit, FZkRate, FMemo
  from r where not p_ProductNoTotal
  union all
  select min(FInterID), min(FBillNo), min(FDate), min(FSupplier), min(FInStock), min(FOutStock), min(FBiller),
         min(FChecker), min(FRemark), min(FSumQty), min(FSumAmount), min(FSumRetailAmount), min(FDxAmount),
         min(FEntryID), FProductNo, min(FProductName), FColor, FSize, min(FSizeID), sum(FQty), min(FPrice),
         sum(FQty * FPrice), min(FRetailPrice), sum(FQty * FRetailPrice), min(FUnit), min(FZkRate), min(FMemo)
  from r where p_ProductNoTotal
  group by FProductNo, FColor, FSize
  order by 15, 17, 18, 14
$$)SQL")
        .arg(QLatin1String(name), QLatin1String(header), QLatin1String(lines), QLatin1String(cells),
             QLatin1String(parties));
}

QStringList printDataFunctions()
{
    // Scalar subqueries rather than joins, so a bill without a supplier or store still prints,
    // with null there. They refer to the header by the template's alias h.
    const char *stockParties =
        "(select s.FName from t_Supplier s where s.FItemID = h.FOrgaID)::varchar as FSupplier, "
        "(select t.FName from t_Stock t where t.FItemID = h.FInStockID)::varchar as FInStock, "
        "(select t.FName from t_Stock t where t.FItemID = h.FOutStockID)::varchar as FOutStock";
    // The first two read the same tables and do not test the bill kind: the inner id alone picks
    // the bill. Orders have their own tables, and their stores are nulls cast to varchar to fit
    // the declared result.
    return {
        printDataFunction("sp_GenPurBillPrintData", "ICStockBill", "ICStockBillEntry", "ICStockBillEntry_1",
                          stockParties),
        printDataFunction("sp_GenOtherBillPrintData", "ICStockBill", "ICStockBillEntry", "ICStockBillEntry_1",
                          stockParties),
        printDataFunction("sp_GenOrderBillPrintData", "ICOrder", "ICOrderEntry", "ICOrderEntry_1",
                          "(select s.FName from t_Supplier s where s.FItemID = h.FOrgaID)::varchar as FSupplier, "
                          "null::varchar as FInStock, null::varchar as FOutStock"),
    };
}

}  // namespace

// Bill list layouts, transfer schemes, print templates and the print data
// of the bill entry library.
Group groupBills()
{
    Group g;
    g.name = QStringLiteral("bills");
    // The unique index on ICBillFormat is what the seed's conflict clause relies on; its three
    // columns must match that clause or PostgreSQL rejects the insert. groupCash seeds the same
    // table, so it has to exist before those rows are written.
    g.tables = {
        {QStringLiteral("ICBillFormat"),
         {col("FTranType", "smallint not null"),
          col("FCateGory", "integer not null default 0"),
          col("FColIndex", "integer not null default 0"),
          col("FColName", "varchar(100) not null default ''"),
          col("FColKey", "varchar(100) not null"),
          col("FColAlign", "integer not null default 1"),
          col("FColWidth", "integer not null default 0"),
          col("FColHidden", "smallint not null default 0"),
          col("FSystemCaption", "varchar(100)")},
         {},
         {QStringLiteral("create unique index ix_ICBillFormat_key on ICBillFormat (FTranType, FCateGory, FColKey)")}},
        {QStringLiteral("t_DbStyle"),
         {col("FName", "varchar(100) not null"),
          col("FCaption", "varchar(100)"),
          col("FInStock", "varchar(100)"),
          col("FOutStock", "varchar(100)")},
         QStringLiteral("FName"),
         {}},
    };
    g.functions = printDataFunctions();
    g.seed = billFormatSeed();
    return g;
}

}  // namespace zq::database
