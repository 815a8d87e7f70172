#pragma once
// Data types, field attributes and the small enums of the data access layer,
// with the value conversions every part of it shares.
//
// The numbers of DataType, FieldAttribute and the other enums are the ones
// the windows pass around as plain integers (a field appended as type 3 is
// an Integer), so they survive a trip through a QVariant unchanged.

#include "core/currency.h"
#include "core/decimal6.h"

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace zq::db {

enum class DataType {
    Empty = 0,
    SmallInt = 2,          // int2, held as int
    Integer = 3,           // int4, held as int
    Single = 4,            // float4, held as double
    Double = 5,            // float8
    Currency = 6,          // held as zq::Currency
    Date = 7,              // a date with a time of day, held as QDateTime
    Boolean = 11,
    Variant = 12,          // any value, kept as given
    Decimal = 14,          // as Numeric
    TinyInt = 16,
    UnsignedTinyInt = 17,
    BigInt = 20,           // int8, held as qint64
    Guid = 72,             // uuid, held as text
    Binary = 128,          // bytea, held as QByteArray
    Char = 129,            // char(n)
    WChar = 130,
    Numeric = 131,         // numeric(p,s): zq::Currency up to four decimals, zq::Decimal6 beyond
    DBDate = 133,          // date, held as QDate
    DBTime = 134,          // time, held as QTime
    DBTimeStamp = 135,     // timestamp, held as QDateTime
    VarChar = 200,         // varchar(n)
    LongVarChar = 201,     // text
    VarWChar = 202,
    LongVarWChar = 203,
    VarBinary = 204,
    LongVarBinary = 205,
};

// Bits of a field's Attributes.
namespace FieldAttribute {
constexpr int None = 0;
constexpr int Updatable = 0x4;
constexpr int Fixed = 0x10;
constexpr int IsNullable = 0x20;
constexpr int MayBeNull = 0x40;
constexpr int Long = 0x80;
constexpr int KeyColumn = 0x8000;
}  // namespace FieldAttribute

// How a recordset writes its changes: at once on Update, or all together
// on UpdateBatch. A read-only recordset refuses every change.
enum class LockType { ReadOnly = 1, Optimistic = 3, BatchOptimistic = 4 };

enum class RecordStatus { Unmodified, New, Modified, Deleted };

enum class ObjectState { Closed = 0, Open = 1 };

enum class SearchDirection { Forward = 1, Backward = -1 };

// AbsolutePosition when the cursor is on no row.
namespace Position {
constexpr int Unknown = -1;
constexpr int BOF = -2;
constexpr int EOF_ = -3;   // EOF itself is a C macro
}  // namespace Position

// A row's stable identity inside a recordset and its clones.
using Bookmark = int;

// The kind of value a field holds in memory, derived once from its type.
enum class ValueKind : quint8 { Any, Int, Int64, Double, Currency, Decimal6, Bool, Text, Bytes, Date, DateTime, Time };

ValueKind valueKindOf(DataType type, int numericScale = 0);
// The Qt type of a field's values; used for typed Nulls.
QMetaType metaTypeOf(DataType type, int numericScale = 0);
// The type of a column of the server's type id (pg_type oid) and scale.
DataType dataTypeOfServerType(int typeId, int numericScale);
QString dataTypeName(DataType type);
bool isNumericType(DataType type);
bool isTextType(DataType type);

// Converts a value to the kind a field holds. Null stays Null (an invalid
// QVariant); an empty text is kept as text. Throws zq::Error 13 when the
// value cannot be read as that kind (text that is not a number for a
// numeric field).
QVariant coerceValue(const QVariant &v, ValueKind kind);

// Exact numeric text as the server sends it ("-12.3400") to Currency or
// Decimal6; digits past the type's decimals round half away from zero.
// Falls back to the general parser for anything unusual; nullopt when not a
// number.
std::optional<Currency> numericFromText(QStringView text);
std::optional<Decimal6> decimal6FromText(QStringView text);

// True for a Currency or Decimal6 value: the exact decimals of the layer.
bool isExactDecimal(const QVariant &v);

// The value to hand to the driver for a bound parameter: Currency and
// Decimal6 as exact numeric text, an empty (but not Null) text or byte array kept empty
// rather than Null, Null as a Null of the given type.
QVariant bindValue(const QVariant &v, QMetaType nullType = {});

// True for Null: an invalid QVariant or a typed Null.
inline bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Texts of values for messages and criteria, exact decimals included.
QString valueText(const QVariant &v);

}  // namespace zq::db
