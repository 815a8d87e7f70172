/*
 * Holds the settings names, row colours and limits of the picker, with small helpers that compare
 * column keys and turn result values into cell text. cellText sends money and floating-point
 * values through plainNumber, so both print in the same trimmed form.
 */
#pragma once
// What the item picker window's source files share.

#include "core/currency.h"
#include "db/datatypes.h"
#include "ui/colors.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zq::archive::picker {

inline const QString App = QStringLiteral("ZqSyJxc");
inline const QString Section = QStringLiteral("DefaultValue");

constexpr int White = ui::rgb(255, 255, 255);
constexpr int LightYellow = ui::rgb(255, 255, 192);
constexpr int PickedBlue = ui::rgb(0, 0, 255);
constexpr int PickedGreen = ui::rgb(221, 248, 207);
constexpr int MaxColumns = 180;
constexpr int DesignWidth = 11400, DesignHeight = 7200;   // twips

// Case is ignored, so "fbillqty" and "FBillQty" name the same column.
inline bool keyIs(const QString &key, const char *name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }
inline bool isPriceStyleKey(const QString &key) { return key.startsWith(QLatin1String("FPrice_"), Qt::CaseInsensitive); }

// A number as plain text: no separators, no trailing zeros, no point for
// a whole number.
inline QString plainNumber(double v)
{
    // Rounds to four places, then trims: 12.5000 becomes 12.5, while 3.0000 loses its zeros and
    // then its point.
    QString s = QString::number(v, 'f', 4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // A tiny negative such as -0.00001 prints as -0.0000 and trims down to -0, so the sign is
    // dropped here.
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// A result value as a grid cell shows it.
inline QString cellText(const QVariant &v)
{
    if (db::isNull(v)) return {};
    // The two number classes get their type ids at run time and cannot be case labels, hence the
    // tests ahead of the switch.
    if (v.metaType() == QMetaType::fromType<Currency>()) return plainNumber(v.value<Currency>().toDouble());
    if (v.metaType() == QMetaType::fromType<Decimal6>()) return v.value<Decimal6>().toString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return plainNumber(v.toDouble());
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight exactly counts as a date without a time.
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default: return v.toString();
    }
}

}  // namespace zq::archive::picker
