/*
 * Sums one kind of bill in a date range into rows by product, colour and size. The option
 * functions describe what a report library offers, and billTotal reads from them how a kind is
 * stored and whose side it shows. It then builds the condition, fills BillHzb, has the size groups
 * filled from the products found and returns the sorted rows. The work tables are temporary and
 * belong to the database session, so a caller that wants the size groups afterwards passes its own
 * connection.
 */
#include "reportframe/billsummary.h"
#include "reportframe/criteriadialog.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "reportframe/module.h"

#include <optional>

namespace zq::reportframe {

namespace {

// The result points into the options' vector and lives as long as they do; it is null for a kind
// the options don't list.
const BillSummaryKind *kindOf(const BillSummaryOptions &o, int kind)
{
    for (const BillSummaryKind &k : o.kinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

}  // namespace

QString billSummaryDialogName() { return QStringLiteral("frmRp_BillHzb_1"); }
QString billSummaryAllStores() { return QStringLiteral("(全部)"); }

// Kinds 310 and 311 read the same bills, FTranType 31, and differ in the side: a bound user gets
// 310 through FInStockID and 311 through FOutStockID.
const BillSummaryOptions &stockBillSummary()
{
    // The values are matched to the struct's members by position, so a member inserted among them
    // in BillSummaryOptions shifts these lists too. Captions and fields pair up by position as
    // well and must stay equally long.
    static const BillSummaryOptions options{
        {{"调拨单调入", 310, 31, true, true, false, "调拨入库汇总表"},
         {"调拨单调出", 311, 31, true, true, true, "调拨出库汇总表"},
         {"其他入库单", 115, 115, true, false, false, "其他入库单汇总表"},
         {"其他出库单", 125, 125, false, true, true, "其他出库单汇总表"}},
        true,
        texts({"商品代码", "商品名称", "商品分类1", "商品分类2", "货号", "单据备注", "表格备注", "供应商021)",
               "采购年度", "采购季度"}),
        texts({"t4.FNumber", "t4.FName", "ic.FGroup1", "ic.FGroup2", "t4.FProductNo", "t1.FRemark", "t2.FMemo",
               "t7.FName", "t4.FPurYear", "t4.FQuarter"}),
        QStringLiteral("报表日期："),
        true,
        QStringLiteral("StockReport"),
        billSummaryDialogName() + QStringLiteral(".TranType")};
    return options;
}

// The warehouse condition tests the receiving store's name and falls back to the issuing store's
// where the bill has none. The amounts here are sales figures, so amountIsCost is false and
// billTotal delivers them without asking for the purchase-price right.
const BillSummaryOptions &saleBillSummary()
{
    static const BillSummaryOptions options{
        {{"POS销售单", 99, 99, false, true, true, "POS销售单汇总表"},
         {"外借出库单", 27, 27, false, true, true, "外借出库单汇总表"},
         {"外借入库单", 17, 17, true, false, false, "外借入库单汇总表"}},
        false,
        texts({"商品代码", "商品名称", "商品分类1", "商品分类2", "货号", "单据备注", "表格备注", "仓库名称051)",
               "供应商021)", "采购年度", "采购季度", "品牌"}),
        texts({"t4.FNumber", "t4.FName", "ic.FGroup1", "ic.FGroup2", "t4.FProductNo", "t1.FRemark", "t2.FMemo",
               "coalesce(t5.FName, t6.FName)", "t7.FName", "t4.FPurYear", "t4.FQuarter", "t4.Fpp"}),
        QStringLiteral("日期："),
        false,
        QStringLiteral("SaleReport"),
        billSummaryDialogName() + QStringLiteral(".TranType")};
    return options;
}

const BillSummaryOptions &purBillSummary()
{
    // No condition field here uses t5 or t6: kind 11 reads the order tables without joining the
    // stores, and such a field would make its query fail.
    static const BillSummaryOptions options = [] {
        BillSummaryOptions o{
            {{"采购入库单", 112, 112, true, false, false, "采购入库单汇总表"},
             {"采购退货单", 114, 114, true, false, false, "采购退货单汇总表"},
             {"采购订货单", 11, 11, false, false, false, "采购订货单汇总表"}},
            false,
            texts({"商品代码040)", "商品名称041)", "商品分类1", "商品分类2", "货号", "单据备注", "表格备注", "采购年度",
                   "采购季度"}),
            texts({"t4.FNumber", "t4.FName", "ic.FGroup1", "ic.FGroup2", "t4.FProductNo", "t1.FRemark", "t2.FMemo",
                   "t4.FPurYear", "t4.FQuarter"}),
            QStringLiteral("查询日期："),
            true,
            QStringLiteral("PurReport"),
            billSummaryDialogName() + QStringLiteral(".TranType")};
        o.supplierBox = true;
        o.storeCaption = QStringLiteral("仓库名称：");
        o.storeLabel = QStringLiteral("仓库：");
        o.sizeWidth = 500;
        return o;
    }();
    return options;
}

std::shared_ptr<db::Recordset> billTotal(const ReportModule &module, const BillSummaryOptions &options,
                                         const QDate &fromDate, const QDate &toDate, const db::Condition &querySql,
                                         int tranType, const QString &inStock, const QString &outStock,
                                         db::Connection *cn, const QString &supplier)
{
    // Holds the fallback connection until the function returns; it stays empty when the caller
    // brings one.
    std::optional<db::Connection> own;
    if (!cn) cn = &own.emplace(module.GetConnString());
    const BillSummaryKind *k = kindOf(options, tranType);
    // Kind 311 becomes 31 here. A kind missing from the options is not refused: its number is used
    // as FTranType itself, and it counts as a receiving kind below.
    const int stored = k ? k->storedKind : tranType;
    // Purchase orders live in the order tables and name no store.
    const bool orders = stored == 11;
    // Both dates are included. The values must stay in the order of the question marks, so each
    // further test is added together with its own value.
    db::Condition where{QStringLiteral("coalesce(t1.FDeleted, 0) = 0 and t1.FTranType = ? and t1.FDate between ? and ?"),
                        {stored, fromDate, toDate}};
    where &= querySql;
    // A user bound to a store reads the bills of his side: what came into
    // it, or what left it for the issuing kinds, whatever store he names
    // for that side.
    const QVariant bound = orders ? QVariant() : module.storeFilter(QString(), QString());
    // For a bound user and kind 311, a receiving store he names still narrows the result, while
    // the issuing name is dropped and his own store id takes its place. For kind 310 it is the
    // other way round.
    const bool issuing = k && k->issuing;
    if (!orders && !inStock.isEmpty() && (bound.isNull() || issuing))
        where &= db::Condition{QStringLiteral("t5.FName = ?"), {inStock}};
    if (!orders && !outStock.isEmpty() && (bound.isNull() || !issuing))
        where &= db::Condition{QStringLiteral("t6.FName = ?"), {outStock}};
    // This is the bill's own supplier, joined through t1.FOrgaID, not the product's supplier t7
    // that the advanced condition tests.
    if (!supplier.isEmpty()) where &= db::Condition{QStringLiteral("ts.FName = ?"), {supplier}};
    if (!bound.isNull()) {
        where &= db::Condition{issuing ? QStringLiteral("t1.FOutStockID = ?") : QStringLiteral("t1.FInStockID = ?"),
                               {bound}};
    }
    // The work table is the connection's own, so users running the summary
    // at once never see each other's rows.
    cn->Execute(QStringLiteral(
        "create temp table if not exists BillHzb (FColor varchar, FQty numeric, FAmount numeric, "
        "FRetailAmount numeric, FItemID integer, FRetailPrice numeric, FName varchar, FNumber varchar, "
        "FProductNo varchar, FSize varchar, FSizeID integer)"));
    // On a connection used before, the table still exists with the last summary's rows, which
    // would otherwise be added to this one.
    cn->Execute(QStringLiteral("truncate BillHzb"));
    // These three fill the case expression in the select list, which stands before the condition
    // in the statement, so they have to come before its values. For the sales library the first is
    // true and the amounts pass whatever the user's right.
    QVariantList values{!options.amountIsCost, module.GetUserID(), module.options().purPriceRight};
    // A counter sale line of 4 pieces with a sales figure of 100 gives a size row of 1 piece 25. A
    // line with quantity 0 can't be divided and falls back to quantity times price. A gift counts
    // 0 in both the quantity and the retail amount, which is built on the same expression, but
    // keeps its share of the sales figure.
    values += where.values;
    // Bill prices are purchase prices for receipts: null without the right.
    // A counter sale's row takes its share of the line's sales figure.
    cn->Execute(
        QStringLiteral(
            "insert into BillHzb select tt1.FColor, tt1.FQty, "
            "case when ?::boolean or zq_HasRight(?, ?) then tt1.FAmount end, tt1.FRetailAmount, tt2.FItemID, "
            "tt2.FRetailPrice_1 as FRetailPrice, tt2.FName, tt2.FNumber, tt2.FProductNo, tt3.FName as FSize, tt2.FSizeID "
            "from (select t3.FItemID, t3.FColor, t3.FSizeID, sum(%5) as FQty, sum(%4) as FAmount, "
            "      sum(%5 * t2.FRetailPrice) as FRetailAmount "
            "      from %2 t1 join %2Entry t2 on t1.FInterID = t2.FInterID "
            "      join %2Entry_1 t3 on t2.FInterID = t3.FInterID and t2.FRowKey = t3.FRowKey "
            "       and t2.FItemID = t3.FItemID "
            "      left join t_ICItem t4 on t3.FItemID = t4.FItemID "
            "      left join zq_ItemCategory ic on ic.FItemID = t3.FItemID %3"
            "      left join t_Supplier t7 on t4.FSupplierID = t7.FItemID "
            "      left join t_Supplier ts on t1.FOrgaID = ts.FItemID "
            "      where %1 group by t3.FItemID, t3.FColor, t3.FSizeID) tt1 "
            "join t_ICItem tt2 on tt1.FItemID = tt2.FItemID left join t_Size tt3 on tt1.FSizeID = tt3.FItemID")
            .arg(where.sql, orders ? QStringLiteral("ICOrder") : QStringLiteral("ICStockBill"),
                 orders ? QString()
                        : QStringLiteral("left join t_Stock t5 on t1.FInStockID = t5.FItemID "
                                         "left join t_Stock t6 on t1.FOutStockID = t6.FItemID "),
                 orders ? QStringLiteral("t3.FQty * t2.FPrice")
                        : QStringLiteral("case when t1.FTranType = 99 and coalesce(t2.FQty, 0) <> 0 "
                                         "then zq_SaleAmount(t2.FAmount, t2.FOddMentEntry) * t3.FQty / t2.FQty "
                                         "else t3.FQty * t2.FPrice end"),
                 // A sale's gifts and goods for points are given, not sold.
                 orders ? QStringLiteral("t3.FQty")
                        : QStringLiteral("case when t1.FTranType = 99 and coalesce(t2.FPreSend, 0) <> 0 then 0 "
                                         "else t3.FQty end")),
        values);
    // Has to follow the insert, since the products are taken from BillHzb. Without rows the array
    // is empty, not null.
    cn->Execute(QStringLiteral("select zq_FillSizeGroup(array(select FItemID from BillHzb))"));
    // FSize sorts as text here, L before M before S; the order within a size group has to come
    // from the group itself.
    return cn->OpenRecordset(QStringLiteral("select * from BillHzb order by FNumber, FColor, FSize"));
}

}  // namespace zq::reportframe
