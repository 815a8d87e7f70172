/*
 * Answers by bill kind from one static table, searched row by row, that holds the list title and
 * entry window together. The rights code comes from the data layer instead, and the kinds listed
 * without detail are a separate fixed test. A new kind therefore touches the table and perhaps
 * that test too.
 */
#include "bills/billkinds.h"

#include "billdata/module.h"

namespace zq::bills {

namespace {
struct KindRow {
    int kind;
    const char *title;
    BillWindow window;
};

// The reference points into static storage and stays valid after the call. An unlisted kind gets
// the row `none`, so callers need no null check.
const KindRow &rowOf(int kind)
{
    static const QString Credit = QStringLiteral("frmCredit"), Other = QStringLiteral("frmOtherBill"),
                         Purchase = QStringLiteral("frmPurRkd");
    static const KindRow rows[] = {
        {99, "POS清单", {}},
        {27, "外借出库单", {Credit, true}},
        {17, "外借入库单", {Credit, true}},
        {23, "会员还款单", {QStringLiteral("frmSkd"), false, false}},
        {21, "会员订货清单", {QStringLiteral("frmVipOrder"), false, false}},
        {11, "采购订货单", {QStringLiteral("frmOrderBill")}},
        {112, "采购入库单", {Purchase, true}},
        {114, "采购退货单", {Purchase, true}},
        {13, "采购付款单", {QStringLiteral("frmFkd"), false, false}},
        {31, "仓库调拨单", {Other, true}},
        {115, "其他入库单", {Other, true}},
        {125, "其他出库单", {Other, true}},
        {22, "配货发货单", {Other, true}},
        {24, "配货退货单", {Other, true}},
        {50, nullptr, {}},
    };
    static const KindRow none{0, nullptr, {}};
    for (const KindRow &r : rows)
        if (r.kind == kind) return r;
    return none;
}
}  // namespace

QString GetBillRight(int kind, int actionDigit) { return billdata::billRightCode(kind, actionDigit); }

// fromUtf8 turns a null title into a null QString, so kind 50 and an unlisted kind both give an
// empty title.
QString listTitle(int kind) { return QString::fromUtf8(rowOf(kind).title); }

BillWindow billWindow(int kind) { return rowOf(kind).window; }

bool mainContentOnly(int kind) { return kind == 13 || kind == 17 || kind == 21 || kind == 23 || kind == 27; }

}  // namespace zq::bills
