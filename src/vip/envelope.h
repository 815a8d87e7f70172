#pragma once
// Member envelopes through the template printer (kind 52): one record per
// member with holder, address, post code (a blank after each character, one
// box each) and card number.

#include <QList>
#include <memory>

namespace zq::db { class Recordset; }
#include <QString>

namespace zq::vip {

struct EnvelopeRow {
    QString vipNo, address, owner, phone, postCode;
};

// The records the envelope template reads: FInterID 0, FVipNo, FAddress,
// Fowner, FPhone and the boxed FPostCode.
std::shared_ptr<db::Recordset> envelopeRecords(const QList<EnvelopeRow> &rows);
// Previews the envelopes (printOnce false) or prints them at once.
void printEnvelopes(const QString &connString, const QList<EnvelopeRow> &rows, bool printOnce = false);

// "123456" as the envelope's boxes take it: "1 2 3 4 5 6 ".
QString boxedPostCode(const QString &postCode);

}  // namespace zq::vip
