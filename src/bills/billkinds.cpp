#include "bills/billkinds.h"

namespace zq::bills {

namespace {
struct KindRow {
    int kind;
    int rightsGroup;
    const char *title;
    BillWindow window;
};

const KindRow &rowOf(int kind)
{
    static const QString Credit = QStringLiteral("frmCredit"), Other = QStringLiteral("frmOtherBill"),
                         Purchase = QStringLiteral("frmPurRkd");
    static const KindRow rows[] = {
        {99, 10, "POS清单", {}},
        {27, 11, "外借出库单", {Credit, true}},
        {17, 12, "外借入库单", {Credit, true}},
        {23, 13, "会员还款单", {QStringLiteral("frmSkd"), false, false}},
        {21, 14, "会员订货清单", {QStringLiteral("frmVipOrder"), false, false}},
        {11, 20, "采购订货单", {QStringLiteral("frmOrderBill")}},
        {112, 21, "采购入库单", {Purchase, true}},
        {114, 22, "采购退货单", {Purchase, true}},
        {13, 23, "采购付款单", {QStringLiteral("frmFkd"), false, false}},
        {31, 30, "仓库调拨单", {Other, true}},
        {115, 31, "其他入库单", {Other, true}},
        {125, 32, "其他出库单", {Other, true}},
        {50, 33, nullptr, {}},
    };
    static const KindRow none{0, 0, nullptr, {}};
    for (const KindRow &r : rows)
        if (r.kind == kind) return r;
    return none;
}
}  // namespace

QString GetBillRight(int kind, int actionDigit)
{
    const KindRow &r = rowOf(kind);
    return r.rightsGroup ? QString::number(r.rightsGroup) + QString::number(actionDigit) : QString();
}

QString listTitle(int kind) { return QString::fromUtf8(rowOf(kind).title); }

BillWindow billWindow(int kind) { return rowOf(kind).window; }

bool mainContentOnly(int kind) { return kind == 13 || kind == 17 || kind == 21 || kind == 23 || kind == 27; }

}  // namespace zq::bills
