#pragma once
// The build's RunReport by program id, Init called as a host calls it: the
// settings rows of an open month March 2024 (started February 2024).

#include "com/registry.h"
#include "db/recordset.h"

#include <QVariant>

#include <memory>

namespace stockmantest {

inline std::unique_ptr<QObject> initRunReport(const QString &connString, int user, bool manager)
{
    auto profile = std::make_shared<zq::db::Recordset>();
    profile->Open(QStringLiteral("select * from (values ('CurrentYear', '2024'), ('CurrentPeriod', '3'), "
                                 "('StartYear', '2024'), ('StartPeriod', '2')) v(FKey, FValue)"),
                  connString);
    auto run = zq::com::createObject(QStringLiteral("ZqRp_StockMan_Ikpnu.RunReport"));
    zq::com::call(run.get(), QStringLiteral("Init"),
                  {connString, connString, QVariant::fromValue(profile), user, QString(), manager});
    return run;
}

}  // namespace stockmantest
