/*
 * Supplies two constants for bill numbering, the table of bill kinds with their prefixes and the
 * key for numbers without letters, without touching a database.
 */
#include "database/billnumbers.h"

namespace zq::database {

const QList<QPair<int, QString>> &numberedBillKinds()
{
    // Built on the first call and shared by every caller, so the returned reference stays valid
    // afterwards. The pairs are not sorted by kind.
    static const QList<QPair<int, QString>> kinds{
        {11, QStringLiteral("CD")},  {21, QStringLiteral("XD")},  {13, QStringLiteral("Fkd")},
        {14, QStringLiteral("JT")},  {115, QStringLiteral("QR")}, {17, QStringLiteral("JR")},
        {23, QStringLiteral("SK")},  {27, QStringLiteral("JC")},  {31, QStringLiteral("DB")},
        {125, QStringLiteral("QC")}, {99, QStringLiteral("pos")}, {112, QStringLiteral("ZP")},
        {114, QStringLiteral("ZT")}, {50, QStringLiteral("Tj")},  {101, QStringLiteral("SR")},
        {102, QStringLiteral("FY")}, {103, QStringLiteral("JK")}, {104, QStringLiteral("HK")},
        {105, QStringLiteral("ZD")}, {120, QStringLiteral("FX")}};
    return kinds;
}

QString unletteredBillSeqKey() { return QStringLiteral("noprefix"); }

}  // namespace zq::database
