/*
 * Converts field values between the database's column types, the program's value kinds and the
 * forms handed to the driver. A column's DataType and scale select a ValueKind, and coerceValue
 * brings any value to that kind or throws. bindValue prepares a value for sending, with metaTypeOf
 * supplying the type a Null should carry. Money and other decimal values stay in Currency or
 * Decimal6 and travel as text, so they pass through binary floating point only where a Double is
 * asked for. valueText gives the one readable form shared by error messages and by the comparison
 * of mixed types.
 */
#include "db/datatypes.h"

#include "core/error.h"
#include "core/fixedpoint.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace zq::db {

namespace {

// Takes the value's text and the wanted kind in a single arg call, so a percent sign followed by a
// digit in the value is not read as a placeholder.
[[noreturn]] void mismatch(const QVariant &v, const char *what)
{
    throw Error(err::TypeMismatch,
                QStringLiteral("类型不匹配：“%1”不能作为%2").arg(valueText(v), QString::fromUtf8(what)));
}

// Returns an invalid date when nothing fits and leaves the error to the caller. The last attempt
// accepts an ISO date with a time and drops the time: "2024-03-05T10:20:30" gives 5 March 2024.
QDate dateFromText(const QString &t)
{
    static const char *const formats[] = {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyyMMdd", "M/d/yyyy"};
    const QString s = t.trimmed();
    for (const char *f : formats) {
        const QDate d = QDate::fromString(s, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    return dt.isValid() ? dt.date() : QDate();
}

// Tries ISO forms, then the listed patterns, and finally a bare date, which becomes the start of
// that day. As in dateFromText, failure is an invalid result and not an exception.
QDateTime dateTimeFromText(const QString &t)
{
    const QString s = t.trimmed();
    for (auto f : {Qt::ISODateWithMs, Qt::ISODate}) {
        QDateTime dt = QDateTime::fromString(s, f);
        if (dt.isValid()) return dt;
    }
    static const char *const formats[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-M-d H:m:s",
                                          "yyyy/M/d H:m:s", "yyyy-MM-dd HH:mm", "M/d/yyyy H:m:s"};
    for (const char *f : formats) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
        if (dt.isValid()) return dt;
    }
    const QDate d = dateFromText(s);
    return d.isValid() ? d.startOfDay() : QDateTime();
}

// A value as the exact decimal type T (Currency or Decimal6): text must be a
// number; the other decimal type, numbers and Null convert.
template <class T>
QVariant exactDecimal(const QVariant &v)
{
    // A value already of type T goes back untouched, so coercing twice changes nothing.
    if (v.metaType() == QMetaType::fromType<T>()) return v;
    const int id = v.typeId();
    if (id == QMetaType::QString) {
        const auto d = T::parse(v.toString());
        if (!d) mismatch(v, "数值");
        return QVariant::fromValue(*d);
    }
    // Dates and bytes are turned away here, so that fromVariant is not asked to make a number of
    // them.
    if (id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QByteArray) mismatch(v, "数值");
    return QVariant::fromValue(T::fromVariant(v));
}

}  // namespace

// The scale matters only for Decimal and Numeric: scale 2 gives Currency, scale 6 gives Decimal6.
// The switch has no default, so the compiler can warn when a new DataType is not handled; until
// then such a type is treated as Any.
ValueKind valueKindOf(DataType type, int numericScale)
{
    switch (type) {
    case DataType::SmallInt: case DataType::Integer: case DataType::TinyInt: case DataType::UnsignedTinyInt:
        return ValueKind::Int;
    case DataType::BigInt: return ValueKind::Int64;
    case DataType::Single: case DataType::Double: return ValueKind::Double;
    case DataType::Currency: return ValueKind::Currency;
    case DataType::Decimal: case DataType::Numeric:
        // Never binary floating point: prices and costs carry six decimals.
        return numericScale > 4 ? ValueKind::Decimal6 : ValueKind::Currency;
    case DataType::Boolean: return ValueKind::Bool;
    case DataType::Guid: case DataType::Char: case DataType::WChar: case DataType::VarChar:
    case DataType::LongVarChar: case DataType::VarWChar: case DataType::LongVarWChar:
        return ValueKind::Text;
    case DataType::Binary: case DataType::VarBinary: case DataType::LongVarBinary: return ValueKind::Bytes;
    case DataType::DBDate: return ValueKind::Date;
    case DataType::Date: case DataType::DBTimeStamp: return ValueKind::DateTime;
    case DataType::DBTime: return ValueKind::Time;
    case DataType::Empty: case DataType::Variant: break;
    }
    return ValueKind::Any;
}

// Names the type a Null is bound with; the result is meant for bindValue's nullType. Any gives an
// invalid type, which bindValue replaces with text.
QMetaType metaTypeOf(DataType type, int numericScale)
{
    switch (valueKindOf(type, numericScale)) {
    case ValueKind::Int: return QMetaType::fromType<int>();
    case ValueKind::Int64: return QMetaType::fromType<qlonglong>();
    case ValueKind::Double: return QMetaType::fromType<double>();
    // A Null numeric travels as a Null text: the server gives it the column's type.
    case ValueKind::Currency: case ValueKind::Decimal6: return QMetaType::fromType<QString>();
    case ValueKind::Bool: return QMetaType::fromType<bool>();
    case ValueKind::Text: return QMetaType::fromType<QString>();
    case ValueKind::Bytes: return QMetaType::fromType<QByteArray>();
    case ValueKind::Date: return QMetaType::fromType<QDate>();
    case ValueKind::DateTime: return QMetaType::fromType<QDateTime>();
    case ValueKind::Time: return QMetaType::fromType<QTime>();
    case ValueKind::Any: break;
    }
    return {};
}

// Maps the server's number for a column type. The scale plays no part at this point: every numeric
// column becomes Numeric, and valueKindOf later uses the scale to choose between Currency and
// Decimal6. An unknown number becomes VarChar, so its value is kept as text.
DataType dataTypeOfServerType(int typeId, int numericScale)
{
    Q_UNUSED(numericScale);
    switch (typeId) {
    case 16: return DataType::Boolean;
    case 17: return DataType::LongVarBinary;
    case 18: case 1042: return DataType::Char;
    case 19: case 1043: return DataType::VarChar;
    case 20: return DataType::BigInt;
    case 21: return DataType::SmallInt;
    case 23: case 26: return DataType::Integer;
    case 25: return DataType::LongVarChar;
    case 700: return DataType::Single;
    case 701: return DataType::Double;
    case 790: return DataType::Currency;
    case 1082: return DataType::DBDate;
    case 1083: case 1266: return DataType::DBTime;
    case 1114: case 1184: return DataType::DBTimeStamp;
    case 1700: return DataType::Numeric;
    case 2950: return DataType::Guid;
    default: return DataType::VarChar;   // json, interval, refcursor…: their text
    }
}

QString dataTypeName(DataType type)
{
    switch (type) {
    case DataType::Empty: return QStringLiteral("Empty");
    case DataType::SmallInt: return QStringLiteral("SmallInt");
    case DataType::Integer: return QStringLiteral("Integer");
    case DataType::Single: return QStringLiteral("Single");
    case DataType::Double: return QStringLiteral("Double");
    case DataType::Currency: return QStringLiteral("Currency");
    case DataType::Date: return QStringLiteral("Date");
    case DataType::Boolean: return QStringLiteral("Boolean");
    case DataType::Variant: return QStringLiteral("Variant");
    case DataType::Decimal: return QStringLiteral("Decimal");
    case DataType::TinyInt: return QStringLiteral("TinyInt");
    case DataType::UnsignedTinyInt: return QStringLiteral("UnsignedTinyInt");
    case DataType::BigInt: return QStringLiteral("BigInt");
    case DataType::Guid: return QStringLiteral("Guid");
    case DataType::Binary: return QStringLiteral("Binary");
    case DataType::Char: return QStringLiteral("Char");
    case DataType::WChar: return QStringLiteral("WChar");
    case DataType::Numeric: return QStringLiteral("Numeric");
    case DataType::DBDate: return QStringLiteral("DBDate");
    case DataType::DBTime: return QStringLiteral("DBTime");
    case DataType::DBTimeStamp: return QStringLiteral("DBTimeStamp");
    case DataType::VarChar: return QStringLiteral("VarChar");
    case DataType::LongVarChar: return QStringLiteral("LongVarChar");
    case DataType::VarWChar: return QStringLiteral("VarWChar");
    case DataType::LongVarWChar: return QStringLiteral("LongVarWChar");
    case DataType::VarBinary: return QStringLiteral("VarBinary");
    case DataType::LongVarBinary: return QStringLiteral("LongVarBinary");
    }
    // A value outside the enumeration is shown as its number, so a message still tells which type
    // it was.
    return QString::number(int(type));
}

// Needs no scale, because Decimal and Numeric count as numbers whichever exact type they lead to.
bool isNumericType(DataType type)
{
    switch (valueKindOf(type)) {
    case ValueKind::Int: case ValueKind::Int64: case ValueKind::Double: case ValueKind::Currency:
    case ValueKind::Decimal6:
        return true;
    default: return false;
    }
}

// Guid counts as text too, since valueKindOf places it there.
bool isTextType(DataType type)
{
    return valueKindOf(type) == ValueKind::Text;
}

namespace {

// The server's numeric text: an optional minus, digits, an optional point
// and digits. Anything else takes the general parser.
std::optional<int64_t> rawFromNumericText(QStringView t, int decimals)
{
    // Builds the scaled integer directly from the digits. "12.34567" with four decimals gives
    // whole 12, frac 3456 and roundDigit 7; 12 * 10000 + 3456 is 123456, and rounding makes it
    // 123457, that is 12.3457.
    const qsizetype n = t.size();
    qsizetype i = 0;
    bool neg = false;
    if (n && t[0] == u'-') { neg = true; i = 1; }
    int64_t whole = 0, frac = 0;
    int fracDigits = 0, wholeDigits = 0;
    int roundDigit = -1;
    // With four decimals this allows 14 whole digits, with six it allows 12. The scaled value then
    // stays at or below 10^18 even after rounding up, and a signed 64-bit integer holds about 9.2
    // * 10^18. Longer numbers go to the general parser.
    const int maxWhole = 18 - decimals;   // leaves the scaled value inside 64 bits
    for (; i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.') break;
        if (c < u'0' || c > u'9' || ++wholeDigits > maxWhole) return fixed::parse(t.toString(), decimals);
        whole = whole * 10 + (c - u'0');
    }
    if (i < n) {
        for (++i; i < n; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9') return fixed::parse(t.toString(), decimals);
            // Only the first digit beyond the kept decimals decides the rounding; later ones are
            // checked to be digits and otherwise ignored.
            if (fracDigits < decimals) { frac = frac * 10 + (c - u'0'); ++fracDigits; }
            else if (roundDigit < 0) roundDigit = c - u'0';
        }
    }
    // Text without a single digit, such as "-" or ".", must not pass as zero, so the general
    // parser decides.
    if (wholeDigits == 0 && fracDigits == 0) return fixed::parse(t.toString(), decimals);
    // Pads short fractions: "1.5" has frac 5, which becomes 5000 at four decimals, for a raw value
    // of 15000.
    while (fracDigits < decimals) { frac *= 10; ++fracDigits; }
    int64_t raw = whole * fixed::pow10(decimals) + frac;
    // Rounding happens before the sign is applied, so halves move away from zero: "-0.00005" at
    // four decimals becomes raw -1.
    if (roundDigit >= 5) ++raw;
    return neg ? -raw : raw;
}

}  // namespace

// Gives no value when the text is not a number. The 4 must stay equal to the number of decimals in
// Currency's raw value, or every result is off by a power of ten.
std::optional<Currency> numericFromText(QStringView t)
{
    const auto raw = rawFromNumericText(t, 4);
    if (!raw) return std::nullopt;
    return Currency::fromRaw(*raw);
}

std::optional<Decimal6> decimal6FromText(QStringView t)
{
    const auto raw = rawFromNumericText(t, Decimal6::Decimals);
    if (!raw) return std::nullopt;
    return Decimal6::fromRaw(*raw);
}

// Compares meta types and not built-in type ids, because both decimal types are the program's own.
bool isExactDecimal(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Currency>() || v.metaType() == QMetaType::fromType<Decimal6>();
}

// Null becomes an empty QVariant for every kind, so no branch below meets one. A value that cannot
// be converted throws and is never replaced by a default. Where a value already has the wanted
// type, most kinds hand it back as it is.
QVariant coerceValue(const QVariant &v, ValueKind kind)
{
    if (isNull(v)) return {};
    const int id = v.typeId();
    const bool isCurrency = v.metaType() == QMetaType::fromType<Currency>();
    const bool isDecimal6 = v.metaType() == QMetaType::fromType<Decimal6>();
    switch (kind) {
    case ValueKind::Any:
        return v;
    case ValueKind::Int:
    case ValueKind::Int64: {
        qlonglong n = 0;
        if (isCurrency) {
            // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. After rounding no
            // fraction is left for the truncation to lose.
            n = v.value<Currency>().roundHalfEven(0).toInt64Truncated();
        } else if (isDecimal6) {
            // The rounded raw value is a multiple of Scale, so the division is exact: 2.5 is raw
            // 2500000, rounds to 2000000 and gives 2.
            n = v.value<Decimal6>().roundHalfEven(0).raw() / Decimal6::Scale;
        } else if (id == QMetaType::Bool) {
            // True is -1 here just as in compareValues; the two must agree.
            n = v.toBool() ? -1 : 0;
        } else if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = v.toDouble();
            // NaN and the infinities have no whole number, and casting them to an integer is
            // undefined in C++.
            if (!std::isfinite(d)) mismatch(v, "整数");
            // In the default rounding mode nearbyint also sends halves to the even neighbour, in
            // line with the decimal branches above.
            n = qlonglong(std::nearbyint(d));
        } else {
            bool ok = false;
            n = v.toLongLong(&ok);
            if (!ok) {
                // Text with a fraction fails toLongLong and is read as Currency, so "12.7" becomes
                // 13 and "2.5" becomes 2.
                const auto c = Currency::parse(v.toString());
                if (!c) mismatch(v, "整数");
                n = c->roundHalfEven(0).toInt64Truncated();
            }
        }
        if (kind == ValueKind::Int) {
            // Checked before narrowing, as the cast would otherwise quietly keep only the low
            // bits.
            if (n > INT_MAX || n < INT_MIN) throw Error(6, QStringLiteral("溢出"));
            return QVariant(int(n));
        }
        return QVariant(n);
    }
    case ValueKind::Double: {
        if (isCurrency) return QVariant(v.value<Currency>().toDouble());
        if (isDecimal6) return QVariant(v.value<Decimal6>().toDouble());
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) mismatch(v, "数值");
        return QVariant(d);
    }
    case ValueKind::Currency: return exactDecimal<Currency>(v);
    case ValueKind::Decimal6: return exactDecimal<Decimal6>(v);
    case ValueKind::Bool: {
        // Text needs its own rules because QVariant::toBool takes nearly every word as true, "no"
        // and "f" included. Apart from the listed words it must be a number, and anything but zero
        // is true, so "-1" is true.
        if (id == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            if (s == u"true" || s == u"t" || s == u"yes") return QVariant(true);
            if (s == u"false" || s == u"f" || s == u"no") return QVariant(false);
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok) mismatch(v, "布尔值");
            return QVariant(d != 0);
        }
        if (isCurrency) return QVariant(!v.value<Currency>().isZero());
        if (isDecimal6) return QVariant(!v.value<Decimal6>().isZero());
        return QVariant(v.toBool());
    }
    case ValueKind::Text:
        if (id == QMetaType::QString) return v;
        if (isCurrency) return QVariant(v.value<Currency>().toString());
        if (isDecimal6) return QVariant(v.value<Decimal6>().toString());
        // QVariant's own text for a QDateTime has a T in the middle and milliseconds; this form
        // uses a space and stops at whole seconds, like valueText.
        if (id == QMetaType::QDateTime)
            return QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return QVariant(v.toString());
    case ValueKind::Bytes:
        if (id == QMetaType::QByteArray) return v;
        if (id == QMetaType::QString) return QVariant(v.toString().toUtf8());
        // mismatch does not return, so control cannot run on into the Date case.
        mismatch(v, "二进制数据");
    case ValueKind::Date: {
        QDate d;
        if (id == QMetaType::QDate) return v;
        if (id == QMetaType::QDateTime) d = v.toDateTime().date();
        else if (id == QMetaType::QString) d = dateFromText(v.toString());
        // A source type with no branch above, such as a number, leaves the date invalid and is
        // refused here. DateTime and Time work the same way.
        if (!d.isValid()) mismatch(v, "日期");
        return QVariant(d);
    }
    case ValueKind::DateTime: {
        QDateTime dt;
        if (id == QMetaType::QDateTime) return v;
        if (id == QMetaType::QDate) dt = v.toDate().startOfDay();
        else if (id == QMetaType::QString) dt = dateTimeFromText(v.toString());
        if (!dt.isValid()) mismatch(v, "日期");
        return QVariant(dt);
    }
    case ValueKind::Time: {
        QTime t;
        if (id == QMetaType::QTime) return v;
        if (id == QMetaType::QDateTime) t = v.toDateTime().time();
        else if (id == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            t = QTime::fromString(s, Qt::ISODateWithMs);
            // The second pattern accepts parts without leading zeros, such as "9:5:3".
            if (!t.isValid()) t = QTime::fromString(s, QStringLiteral("H:m:s"));
        }
        if (!t.isValid()) mismatch(v, "时间");
        return QVariant(t);
    }
    }
    return v;
}

// Prepares a value for the driver without checking it against the column; coerceValue does that
// job. A Null carries the column's type where it is known and goes as text otherwise.
QVariant bindValue(const QVariant &v, QMetaType nullType)
{
    if (isNull(v)) return nullType.isValid() ? QVariant(nullType) : QVariant(QMetaType::fromType<QString>());
    // Both decimal types go out as their exact text, so no digit is lost in a conversion to
    // double.
    if (v.metaType() == QMetaType::fromType<Currency>()) return QVariant(v.value<Currency>().toString());
    if (v.metaType() == QMetaType::fromType<Decimal6>()) return QVariant(v.value<Decimal6>().toString());
    switch (v.typeId()) {
    case QMetaType::QString:
        // The driver takes a null QString for Null; an empty text is a value.
        if (v.toString().isNull()) return QVariant(QString::fromLatin1("", 0));
        return v;
    case QMetaType::QByteArray:
        // The same rule as for text: a null byte array becomes an empty one that is not null, so
        // it is sent as a value.
        if (v.toByteArray().isNull()) return QVariant(QByteArray(""));
        return v;
    default:
        return v;
    }
}

// Besides error messages, compareValues and LIKE use this text. Changing a format here also
// changes which rows a filter finds and how mixed types are ordered. Year first and padded parts
// make date texts sort in time order.
QString valueText(const QVariant &v)
{
    if (isNull(v)) return QStringLiteral("Null");
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString();
    if (v.metaType() == QMetaType::fromType<Decimal6>()) return v.value<Decimal6>().toString();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

}  // namespace zq::db
