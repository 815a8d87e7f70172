/*
 * Turns member rows into an in-memory recordset and passes it to a template printer created by its
 * registered name.
 */
#include "vip/envelope.h"

#include "com/registry.h"
#include "core/error.h"
#include "db/recordset.h"
#include "outside/tdprinter.h"

namespace zq::vip {

QString boxedPostCode(const QString &postCode)
{
    // An empty post code stays empty; "20" becomes "2 0 ", with the trailing blank kept.
    QString out;
    for (const QChar c : postCode) {
        out += c;
        out += QLatin1Char(' ');
    }
    return out;
}

std::shared_ptr<db::Recordset> envelopeRecords(const QList<EnvelopeRow> &rows)
{
    auto records = std::make_shared<db::Recordset>();
    db::Recordset &rs = *records;
    rs.Fields().Append(QStringLiteral("FInterID"), db::DataType::Integer);
    for (const char *name : {"FVipNo", "FAddress", "Fowner", "FPhone", "FPostCode"})
        rs.Fields().Append(QString::fromLatin1(name), db::DataType::VarChar, 255);
    // The fields must be appended before Open, as this recordset has no query to take them from.
    rs.Open();
    for (const EnvelopeRow &r : rows) {
        rs.AddNew();
        rs["FInterID"] = 0;
        rs["FVipNo"] = r.vipNo;
        rs["FAddress"] = r.address;
        rs["Fowner"] = r.owner;
        rs["FPhone"] = r.phone;
        rs["FPostCode"] = boxedPostCode(r.postCode);
        rs.Update();
    }
    // With no rows there is no first record to move to.
    if (!rows.isEmpty()) rs.MoveFirst();
    return records;
}

void printEnvelopes(const QString &connString, const QList<EnvelopeRow> &rows, bool printOnce)
{
    auto records = envelopeRecords(rows);
    auto object = com::createObject(QStringLiteral("ZqTdPrinter.Printer"));
    auto *printer = qobject_cast<outside::TdPrinter *>(object.get());
    // qobject_cast yields null for a missing object as well as for one of another class, so one
    // test covers both.
    if (!printer) raise(QStringLiteral("部件“ZqTdPrinter.Printer”不可用"));
    printer->DoPrint(printOnce, connString, 52, false, true, *records, QStringLiteral("标准格式"));
}

}  // namespace zq::vip
