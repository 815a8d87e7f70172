/*
 * Prints a saved bill through a page template. Print_Bill asks printRoute for the data procedure
 * and title of the template kind, opens the rows, hands them to one of two printer objects chosen
 * by ProductNo_TotalPrint, and raises the print count of a stock bill once the printer reports
 * success.
 */
#include "bills/TDPrint.h"

#include "bills/module.h"
#include "com/registry.h"
#include "common/capitals.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/tdprinter.h"

namespace zq::bills {

QString printTitle(int kind)
{
    static const struct {
        int kind;
        const char *title;
    } titles[] = {{12, "进货单"},     {14, "进货退货单"},   {11, "采购订货单"}, {31, "调拨单"},     {115, "其他入库单"},
                  {125, "其他出库单"}, {27, "外借出库单"}, {17, "外借入库单"}, {21, "会员订货单"}};
    // A kind that is not in the table gives an empty title, not an error.
    for (const auto &t : titles)
        if (t.kind == kind) return QString::fromUtf8(t.title);
    return {};
}

PrintRoute printRoute(int templateKind)
{
    const QString text = QString::number(templateKind);
    for (int window : {12, 14, 11, 31, 115, 125}) {
        const QString k = QString::number(window);
        // A window owns its own number and that number followed by 1 or 2: 12, 121 and 122 go to
        // 12. Comparing the whole text keeps 115 out of family 11, which a first-digits test would
        // not.
        if (text != k && text != k + QLatin1Char('1') && text != k + QLatin1Char('2')) continue;
        const QString name = printTitle(window);
        if (window == 12 || window == 14) return {window, QStringLiteral("sp_GenPurBillPrintData"), true, name};
        if (window == 11) return {window, QStringLiteral("sp_GenOrderBillPrintData"), false, name};
        return {window, QStringLiteral("sp_GenOtherBillPrintData"), true, name};
    }
    return {};
}

bool TDPrint::Print_Bill(int TDTranType, bool DoPrint, bool blnTd, const QString &BillInterID,
                         const QString &TDBillName, bool ProductNo_TotalPrint, const zq::Currency &BillAmount)
{
    try {
        const PrintRoute route = printRoute(TDTranType);
        if (route.procedure.isEmpty()) raise(QStringLiteral("套打格式类别%1不属于任何单据！").arg(TDTranType));
        bool ok = false;
        // The whole text must be a number; an empty or mixed one leaves ok false.
        const int interId = BillInterID.toInt(&ok);
        if (!ok) raise(QStringLiteral("单据内码“%1”有误！").arg(BillInterID));
        // Held by shared_ptr because the second printer receives the rows inside a QVariant, which
        // carries a share of them.
        auto rows = std::make_shared<db::Recordset>();
        // The procedure name and the sort order are fixed texts from this code, while the id, the
        // flag and the amount in capitals are bound as parameters.
        rows->Open(QStringLiteral("select * from %1(?, ?, ?) order by %2")
                       .arg(route.procedure,
                            ProductNo_TotalPrint ? QStringLiteral("FProductNo") : QStringLiteral("FProductNo, FColor, FSize")),
                   GetConnString(), {interId, ProductNo_TotalPrint, common::capitalAmount(BillAmount)});

        bool printed = false;
        if (ProductNo_TotalPrint) {
            auto object = com::createObject(QStringLiteral("ZqTdPrinter.Printer"));
            auto *printer = qobject_cast<outside::TdPrinter *>(object.get());
            if (!printer) raise(QStringLiteral("部件“ZqTdPrinter.Printer”不可用"));
            // The page says what bill it is, not which template drew it.
            printer->setTitle(route.title);
            printer->DoPrint(DoPrint, GetConnString(), TDTranType, blnTd, true, *rows, TDBillName);
            printed = printer->PrintOk();
        } else {
            auto printer = com::createObject(QStringLiteral("Zq_TDPrint_Ikpnu.DoPrint"));
            com::call(printer.get(), QStringLiteral("PrintBill"),
                      {TDTranType, GetConnString(), DoPrint, QVariant::fromValue(rows), interId, TDBillName, false});
            // A printer without this property yields an invalid QVariant, which reads as false, so
            // nothing is counted.
            printed = printer->property("PrintOk").toBool();
        }
        if (printed && route.stockBill) {
            db::Connection cn(GetConnString());
            cn.Execute(QStringLiteral("update ICStockBill set FPrintTimes = coalesce(FPrintTimes, 0) + 1 "
                                      "where FInterID = ?"),
                       {interId});
        }
    } catch (const Error &e) {
        // Data layer errors pass with their own number; others are raised again with the
        // description alone.
        if (e.number() == err::DataLayer) throw;
        raise(e.description());
    }
    return false;
}

QString TDPrint::GetDxAmount(const zq::Currency &Amount) const { return common::capitalAmount(Amount); }

}  // namespace zq::bills
