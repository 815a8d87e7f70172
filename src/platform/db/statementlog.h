#pragma once
// What a path sends to the server, statement by statement: the benchmarks
// record a real path once and time the same statements bare.

#include <QString>
#include <QVariantList>
#include <functional>

namespace zq::db {

using StatementSink = std::function<void(const QString &sql, const QVariantList &params)>;
// Every statement run from now on by this thread, with its values, until
// set again (an empty sink stops it).
void setStatementSink(StatementSink sink);

}  // namespace zq::db
