/*
 * Turns typed text into exact amounts and words the reasons for refusing one. readTypedNumber does
 * the reading, and figureRefusal adds the tests for range and whole pieces. refuseFigure brings a
 * value of another type to text and sends it through the same tests. The refusal functions return
 * their words; throwing is left to requireExactNumber and refuseFigure.
 */
#include "common/exactnumber.h"

#include "core/error.h"
#include "db/datatypes.h"

#include <QLocale>

namespace zq::common {

std::optional<Currency> parseExactNumber(const QString &text) { return readTypedNumber(text); }

Currency requireExactNumber(const QString &text, const QString &caption)
{
    if (text.trimmed().isEmpty()) return {};
    if (const auto value = readTypedNumber(text)) return *value;
    throw Error(13, typedNumberRefusal(caption, text));
}

namespace {

// The whole figure's text, as exact as the value holds it: a double keeps
// every digit it has ("1.1234567"), never rounded to 4 or 6 places.
QString figureText(const QVariant &v)
{
    if (db::isExactDecimal(v)) return db::valueText(v);
    switch (v.typeId()) {
    // Plain notation, because the reader takes no exponent; a double of 1.1234567 keeps its seven
    // decimals here and is then refused.
    case QMetaType::Double: case QMetaType::Float:
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    default:
        return v.toString().trimmed();
    }
}

}  // namespace

namespace {

const Currency &limitOf(Figure figure)
{
    static const Currency piece(100000);
    // Ten thousand million does not fit 32 bits, hence the 64-bit literal.
    static const Currency amount(int64_t(10000000000LL));
    return figure == Figure::Amount ? amount : piece;
}

}  // namespace

// The limit itself lies outside, on either side of zero: 99999.9999 passes as a price, 100000 and
// -100000 do not.
bool inFigureRange(const Currency &value, Figure figure) { return value.abs() < limitOf(figure); }

QString figureRangeRefusal(const QString &caption, const QString &text, Figure figure)
{
    // This form of arg fills all places in one pass, so a "%1" typed by the user stays as typed.
    return QStringLiteral("%1“%2”超出允许的范围（小于%3）！").arg(caption, text.trimmed(), limitOf(figure).toString(0));
}

bool isWholeQuantity(const Currency &value) { return value == value.roundHalfAwayFromZero(0); }

QString wholeQuantityRefusal(const QString &caption, const QString &text)
{
    return QStringLiteral("%1“%2”不是整数：数量以件计！").arg(caption, text.trimmed());
}

QString figureRefusal(const QString &caption, const QString &text, Figure figure)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    const auto value = readTypedNumber(t);
    if (!value) return typedNumberRefusal(caption, t);
    // The range comes before the whole pieces, so a quantity of 100000.5 is refused for its size.
    if (!inFigureRange(*value, figure)) return figureRangeRefusal(caption, t, figure);
    if (figure == Figure::Quantity && !isWholeQuantity(*value)) return wholeQuantityRefusal(caption, t);
    return {};
}

void refuseFigure(const QVariant &value, Figure figure, const QString &caption, const QString &where)
{
    if (db::isNull(value)) return;
    const QString why = figureRefusal(caption, figureText(value), figure);
    if (!why.isEmpty()) throw Error(13, where + why);
}

}  // namespace zq::common
