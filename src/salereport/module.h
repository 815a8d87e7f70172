#pragma once
// The sales report library's module: the shared report module with the
// sales library's options (page setup for anyone, purchase prices under
// 702), and the library's window ids.

#include "reportframe/module.h"

namespace zq::salereport::Internal {

reportframe::ReportModule &saleModule();

// Settings of the criteria dialogs: application ZqSyJxc, section "SaleReport".
inline const QString &saleSection()
{
    static const QString s = QStringLiteral("SaleReport");
    return s;
}

}  // namespace zq::salereport::Internal
