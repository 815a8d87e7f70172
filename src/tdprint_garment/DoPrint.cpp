/*
 * Wires the garment options into the shared print window and offers printing and template setup
 * through an object the component registry creates. The result of the last print sits in one flag
 * for the whole process, so every DoPrint object reports the same PrintOk.
 */
#include "tdprint_garment/DoPrint.h"

#include "com/registry.h"
#include "core/error.h"
#include "db/recordset.h"
#include "tdprint/frmPrintSet.h"
#include "tdprint_garment/garmentbody.h"

#include <memory>

namespace zq::tdprint::garment {

namespace {

// The library's: hosts read it from the object they printed with.
bool g_printOk = false;

constexpr double LongCaptionFontSize = 8;

}  // namespace

PrintOptions garmentPrintOptions(bool totalProductNo)
{
    PrintOptions o;
    // The lambda can outlive this call, so it holds its own copy of totalProductNo; the stored
    // titles switch is read anew at each build.
    o.buildBody = [totalProductNo](db::Recordset &rows, const QList<BillSize> &sizes, const TemplateRow &t) {
        return buildGarmentBody(rows, sizes, t, {totalProductNo, storedSettlementTitles()});
    };
    o.orderKind = isGarmentOrderKind;
    o.lastPageBandAtEnd = true;
    o.templateFont = true;
    o.longCaptionFontSize = LongCaptionFontSize;
    o.garmentSetup = true;
    return o;
}

void DoPrint::PrintBill(int TranType, const QString &NewPromptString, bool NewDoPrint, const QVariant &HeaderRs,
                        const QString &BillID, const QString &TDFmtName, bool PrintAmount, bool TotalProductNo)
{
    Q_UNUSED(PrintAmount);
    // Cleared before the checks, so a refused bill leaves false and not the previous print's
    // result.
    g_printOk = false;
    bool ok = false;
    // Blanks around the id are allowed: " 12 " gives 12, while "12a" and an empty text are
    // refused.
    const int billId = BillID.trimmed().toInt(&ok);
    if (!ok) raise(QStringLiteral("单据内码“%1”有误！").arg(BillID));
    auto rows = HeaderRs.value<db::RecordsetPtr>();
    if (!rows) raise(QStringLiteral("没有打印数据"));

    auto window = std::make_unique<frmPrintBill>();
    window->setOptions(garmentPrintOptions(TotalProductNo));
    window->Init(TranType, NewPromptString, NewDoPrint, rows, billId, TDFmtName);
    g_printOk = window->printOrShow(NewDoPrint);
}

void DoPrint::TDSet(int TranType, const QString &PromptString)
{
    frmPrintSet setup(true);
    setup.Init(TranType, PromptString, QString());
    setup.exec();
}

bool DoPrint::PrintOk() const { return g_printOk; }

void registerTdPrintGarmentComponents()
{
    com::Registry::instance().add(QStringLiteral("Zq_TDPrint_Ikpo.DoPrint"), [] { return new DoPrint; });
}

}  // namespace zq::tdprint::garment
