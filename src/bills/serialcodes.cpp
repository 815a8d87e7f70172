/*
 * Turns counter values into in-store barcodes. ReadUseEan8 picks the length, TakeBarCodeSerials
 * draws serials through a database function on the caller's connection, and MakeSerialBarCode pads
 * a serial and adds the check digit.
 */
#include "bills/serialcodes.h"

#include "archive/shortcode.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "vb/vb.h"

namespace zq::bills {

bool ReadUseEan8(const QString &connString)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FValue from t_systemprofile where FKey = 'BarCodeType'"), connString);
    if (rs.Eof()) return false;
    const QString value = rs["FValue"].toString().trimmed();
    // Surrounding blanks are trimmed first; text that is still not numeric raises instead of
    // quietly selecting EAN-13.
    if (!vb::IsNumeric(value)) throw Error(err::TypeMismatch, QStringLiteral("类型不匹配"));
    return vb::Val(value) != 0;
}

QString MakeSerialBarCode(int serial, bool useEan8)
{
    const QString digits = QString::number(serial);
    const int body = useEan8 ? 7 : 12;
    // One body digit is the leading "2", which leaves 6 for an EAN-8 serial: 999999 fits, and 123
    // becomes "2000123" before the check digit.
    if (digits.size() > body - 1) {
        raise(useEan8 ? QStringLiteral("条码流水号%1已超出EAN-8条码的范围，请在系统参数中改用EAN-13条码！").arg(serial)
                      : QStringLiteral("条码流水号%1已超出EAN-13条码的范围！").arg(serial));
    }
    return archive::eanWithCheckDigit(QLatin1Char('2') + digits.rightJustified(body - 1, QLatin1Char('0')), body);
}

int TakeBarCodeSerials(db::Connection &cn, int count)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select zq_TakeBarCodeSerials(?) as FFirst"), {count});
    return rs->value("FFirst").toInt();
}

QString TakeSerialBarCode(db::Connection &cn, bool useEan8)
{
    return MakeSerialBarCode(TakeBarCodeSerials(cn, 1), useEan8);
}

}  // namespace zq::bills
