#pragma once
// What the record card's source files share.

#include "core/currency.h"
#include "core/decimal6.h"
#include "core/error.h"
#include "db/datatypes.h"
#include "db/recordset.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <algorithm>

namespace zq::archive::card {

inline const QString Default = QStringLiteral("DefaultValue");
inline const QString Value = QStringLiteral("Value");
constexpr int PriceAttributes = db::FieldAttribute::MayBeNull | db::FieldAttribute::IsNullable;

inline QString textOf(db::Recordset &rs, const char *name)
{
    if (!rs.Fields().contains(QLatin1String(name))) return {};
    const QVariant v = rs.value(QLatin1String(name));
    return vb::isNull(v) ? QString() : v.toString();
}

inline QString dateText(const QVariant &v)
{
    const QDateTime dt = v.toDateTime();
    if (!dt.isValid()) return v.toString();
    QString text = dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (dt.time() != QTime(0, 0)) text += dt.time().toString(QStringLiteral(" HH:mm:ss"));
    return text;
}

// The tree label of a new group: the first two characters of the code's
// last segment, a space and the name.
inline QString groupLabel(const QString &code, const QString &name)
{
    const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
    return (dot >= 0 ? code.mid(dot + 1, 2) : code) + QLatin1Char(' ') + name;
}

// Decimals a computed price keeps: the store's price setting, 2 when unset.
inline int priceDecimals(const QString &connString)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FValue from t_systemprofile where lower(FKey) = 'pricedecimalbit'"), connString);
    if (rs.Eof()) return 2;
    const auto digits = Currency::parse(textOf(rs, "FValue"));
    return digits ? std::clamp(int(digits->toInt64Truncated()), 0, Decimal6::Decimals) : 2;
}

inline void appendBarCode(db::Recordset &rs, const QString &code, const QVariant &exchange, int style, const QVariant &price)
{
    rs.AddNew();
    rs.setValue(QStringLiteral("FBarCode"), code);
    rs.setValue(QStringLiteral("FExchange"), exchange);
    rs.setValue(QStringLiteral("FPriceStyleID"), style);
    rs.setValue(QStringLiteral("FPrice"), price);
    rs.Update();
}

// The part of a stored path after its last separator (either kind of slash).
inline QString pictureFileName(const QString &storedPath)
{
    const qsizetype cut = std::max(storedPath.lastIndexOf(QLatin1Char('\\')), storedPath.lastIndexOf(QLatin1Char('/')));
    return storedPath.mid(cut + 1).left(100);
}

inline void showInfo(const Error &e) { ui::MsgBox(e.description(), ui::mb::Information); }

}  // namespace zq::archive::card
