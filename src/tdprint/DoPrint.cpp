#include "tdprint/DoPrint.h"

#include "com/registry.h"
#include "core/error.h"
#include "db/recordset.h"
#include "tdprint/frmPrintBill.h"
#include "tdprint/frmPrintSet.h"

#include <memory>

namespace zq::tdprint {

namespace {

// Shared by every DoPrint of the program, as callers read PrintOk from the
// object they printed with.
bool g_printOk = false;

}  // namespace

void DoPrint::PrintBill(int TranType, const QString &NewPromptString, bool NewDoPrint, const QVariant &HeaderRs,
                        int BillID, const QString &TDFmtName, bool PrintAmount)
{
    // Whether prices and amounts print is the user's stored switch, not the caller's flag.
    Q_UNUSED(PrintAmount);
    g_printOk = false;
    auto rows = HeaderRs.value<db::RecordsetPtr>();
    if (!rows) raise(QStringLiteral("没有打印数据"));

    auto window = std::make_unique<frmPrintBill>();
    window->Init(TranType, NewPromptString, NewDoPrint, rows, BillID, TDFmtName);
    g_printOk = window->printOrShow(NewDoPrint);
}

void DoPrint::TDSet(int TranType, const QString &PromptString)
{
    frmPrintSet setup;
    setup.Init(TranType, PromptString, QString());
    setup.exec();
}

bool DoPrint::PrintOk() const { return g_printOk; }

void registerTdPrintComponents()
{
    com::Registry::instance().add(QStringLiteral("Zq_TDPrint_Ikpnu.DoPrint"), [] { return new DoPrint; });
}

}  // namespace zq::tdprint
