/*
 * Builds, per bill kind, the captions and SQL expressions offered for filtering a list. Each case
 * assembles pairs, partly from helpers shared by similar kinds, and toLists splits them into two
 * lists. The order of the pairs is the order of the fields in the result. Aliases differ between
 * kinds: t5.FName is a store for kind 112 but a sales employee for kind 99, so an expression
 * cannot be copied from one kind to another unchecked.
 */
#include "bills/filterfields.h"

#include <utility>
#include <vector>

namespace zq::bills {

namespace {

using Fields = std::vector<std::pair<const char *, const char *>>;

// Entry i of captions belongs to entry i of expressions, so both lists must grow together.
FilterFields toLists(const Fields &fields)
{
    FilterFields f;
    for (const auto &[caption, expression] : fields) {
        f.captions << QString::fromUtf8(caption);
        f.expressions << QString::fromUtf8(expression);
    }
    return f;
}

// Year and month of the bill date where the header keeps no period of its own.
constexpr const char *MonthOfDate = "extract(month from t1.FDate)";
constexpr const char *YearOfDate = "extract(year from t1.FDate)";
// Turns the stored id into the words the user picks. They must match the choices after the @ in
// the settlement captions of kinds 112 and 114, or a condition would find nothing. A null id falls
// into the else branch and counts as 欠款.
constexpr const char *Settlement = "(case t1.FSettleID when 0 then '现金' else '欠款' end)";

// Kinds 112 and 114 differ in just the store and settlement captions; the expressions behind them
// are the same.
Fields purchaseFields(const char *storeCaption, const char *settleCaption)
{
    return {{"单据日期", "t1.FDate"},       {"单据号码", "t1.FBillNo"},      {"月份(", "t1.FPeriod"},
            {"年度(", "t1.FYear"},          {"供应商代码020)", "t4.FNumber"}, {"供应商名称021)", "t4.FName"},
            {"商品代码", "a4.FNumber"},     {"商品名称", "a4.FName"},        {"货号", "a4.FProductNo"},
            {"颜色", "a3.FColor"},          {"尺码", "a5.FName"},            {"单据备注", "t1.FRemark"},
            {storeCaption, "t5.FName"},     {settleCaption, Settlement},     {"制单人", "t9.FUserName"},
            {"审核人", "t10.FUserName"}};
}

// Puts the fields of the partner between the common opening and the biller and checker. For these
// kinds the users are under t5 and t6, not t9 and t10 as in the stock bills.
Fields partnerFields(const Fields &party)
{
    Fields f = {{"单据日期", "t1.FDate"}, {"单据号码", "t1.FBillNo"}, {"月份(", MonthOfDate}, {"年度(", YearOfDate}};
    f.insert(f.end(), party.begin(), party.end());
    f.insert(f.end(), {{"制单人", "t5.FUserName"}, {"审核人", "t6.FUserName"}});
    return f;
}

// The year and month expressions are passed in because kinds 17 and 27 have FYear and FPeriod in
// the header, while kind 21 derives them from the date. Kind 21 also passes store as false, which
// drops the t4 field. The pairs hold bare pointers, so the arguments must outlive them, as string
// literals do.
Fields lendingFields(bool store, const char *year, const char *month)
{
    Fields f = {{"单据日期", "t1.FDate"}, {"单据号码", "t1.FBillNo"}, {"年度(", year}, {"月份(", month}};
    if (store) f.push_back({"专卖店051)", "t4.FName"});
    f.insert(f.end(), {{"商品代码", "t3.FNumber"}, {"商品名称", "t3.FName"}, {"货号", "t3.FProductNo"},
                       {"颜色", "t12.FColor"}, {"尺码", "t13.FName"}, {"制单人", "t9.FUserName"},
                       {"审核人", "t10.FUserName"}});
    return f;
}

// Fits the kinds whose item, colour and size are under a4, a3 and a5. The lend and order kinds use
// t3, t12 and t13 and so have their own entries in lendingFields.
const Fields ItemFields = {{"商品代码", "a4.FNumber"}, {"商品名称", "a4.FName"}, {"货号", "a4.FProductNo"},
                           {"颜色", "a3.FColor"},      {"尺码", "a5.FName"}};

}  // namespace

FilterFields filterFields(int kind)
{
    switch (kind) {
    case 11:
        // Has no month or year field, but does offer the line memo, a2.FMemo.
        return toLists({{"单据日期", "t1.FDate"}, {"单据号码", "t1.FBillNo"}, {"供应商代码020)", "t4.FNumber"},
                        {"供应商名称021)", "t4.FName"}, {"商品代码", "a4.FNumber"}, {"货号", "a4.FProductNo"},
                        {"颜色", "a3.FColor"}, {"尺码", "a5.FName"}, {"表格备注", "a2.FMemo"},
                        {"单据备注", "t1.FRemark"}, {"制单人", "t9.FUserName"}, {"审核人", "t10.FUserName"}});
    case 13:
        return toLists(partnerFields({{"供应商名称021)", "t3.FName"}, {"备注", "t1.FMemo"}, {"付款帐户111)", "t4.FName"}}));
    case 23:
        return toLists(partnerFields({{"会员卡号", "t3.FVipNo"}, {"持卡人", "t3.FOwner"},
                                      {"收款帐户111)", "t4.FName"}, {"备注", "t1.FMemo"}}));
    case 17:
    case 27:
        return toLists(lendingFields(true, "t1.FYear", "t1.FPeriod"));
    case 21:
        return toLists(lendingFields(false, YearOfDate, MonthOfDate));
    // A transfer has two stores: t5 receives and t6 issues.
    case 31: {
        Fields f = {{"单据日期", "t1.FDate"}, {"单据号码", "t1.FBillNo"}, {"月份(", "t1.FPeriod"},
                    {"年度(", "t1.FYear"}, {"调入仓库051)", "t5.FName"}, {"调出仓库051)", "t6.FName"}};
        f.insert(f.end(), ItemFields.begin(), ItemFields.end());
        f.insert(f.end(), {{"制单人", "t9.FUserName"}, {"审核人", "t10.FUserName"}});
        return toLists(f);
    }
    case 22:
    case 24: {
        // Both kinds keep the shop under t5 and the warehouse under t6. Goods flow the other way
        // for 24, so the captions change: t6 is 发货仓库 for 22 and 收货仓库 for 24.
        const bool dispatch = kind == 22;
        Fields f = {{"单据日期", "t1.FDate"}, {"单据号码", "t1.FBillNo"}, {"月份(", "t1.FPeriod"},
                    {"年度(", "t1.FYear"}, {"客户", "t7.FName"},
                    {dispatch ? "收货门店051)" : "退货门店051)", "t5.FName"},
                    {dispatch ? "发货仓库051)" : "收货仓库051)", "t6.FName"}};
        f.insert(f.end(), ItemFields.begin(), ItemFields.end());
        f.insert(f.end(), {{"单据备注", "t1.FRemark"}, {"制单人", "t9.FUserName"}, {"审核人", "t10.FUserName"}});
        return toLists(f);
    }
    case 99: {
        // Here the store is t4, which leaves t5 for the sales employee, and the user under t9 is
        // shown as the cashier.
        Fields f = {{"单据日期", "t1.FDate"}, {"单据号码", "t1.FBillNo"}, {"年度(", "t1.FYear"},
                    {"月份(", "t1.FPeriod"}, {"专卖店051)", "t4.FName"}};
        f.insert(f.end(), ItemFields.begin(), ItemFields.end());
        f.insert(f.end(), {{"收银员", "t9.FUserName"}, {"班次", "t1.FClassName"}, {"收银机号", "t1.FMachine"},
                           {"会员卡号", "t11.FVipNo"}, {"导购员101)", "t5.FName"}});
        return toLists(f);
    }
    case 112:
        return toLists(purchaseFields("入库仓库051)", "付款方式@现金|欠款"));
    case 114:
        return toLists(purchaseFields("退货仓库051)", "退款方式@现金|欠款"));
    // A receipt filters on the receiving store, t5; its counterpart 125 filters on the issuing
    // store, t6.
    case 115: {
        Fields f = {{"单据日期", "t1.FDate"}, {"单据号码", "t1.FBillNo"}};
        f.insert(f.end(), ItemFields.begin(), ItemFields.end());
        f.insert(f.end(), {{"月份(", "t1.FPeriod"}, {"年度(", "t1.FYear"}, {"入库仓库051)", "t5.FName"},
                           {"业务类型", "t1.FCause"}, {"制单人", "t9.FUserName"}, {"审核人", "t10.FUserName"}});
        return toLists(f);
    }
    case 125: {
        Fields f = {{"单据日期", "t1.FDate"}, {"单据号码", "t1.FBillNo"}, {"月份(", "t1.FPeriod"},
                    {"年度(", "t1.FYear"}, {"出库仓库051)", "t6.FName"}};
        f.insert(f.end(), ItemFields.begin(), ItemFields.end());
        f.insert(f.end(), {{"业务类型", "t1.FCause"}, {"制单人", "t9.FUserName"}, {"审核人", "t10.FUserName"}});
        return toLists(f);
    }
    default:
        // Two empty lists, so a caller can loop over the result without a special case.
        return {};
    }
}

}  // namespace zq::bills
