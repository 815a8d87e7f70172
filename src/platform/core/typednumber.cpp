#include "core/typednumber.h"

#include <QRegularExpression>

#include <cmath>

namespace zq {

namespace {

bool plainNumber(const QString &t, Grouping grouping)
{
    static const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    static const QRegularExpression grouped(QStringLiteral("^[+-]?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]*)?$"));
    return plain.match(t).hasMatch() || (grouping == Grouping::Thousands && grouped.match(t).hasMatch());
}

QString boxName(const QString &caption)
{
    QString name = caption.trimmed();
    while (name.endsWith(QChar(0xFF1A)) || name.endsWith(QLatin1Char(':'))) name.chop(1);
    return name;
}

}  // namespace

std::optional<Currency> readTypedNumber(const QString &text, Grouping grouping)
{
    const QString t = text.trimmed();
    if (!plainNumber(t, grouping) || Currency::decimalsOf(t) > 4) return std::nullopt;
    return Currency::parse(t);   // nullopt past the range of an amount
}

QString typedNumberRefusal(const QString &caption, const QString &text, Grouping grouping)
{
    const QString t = text.trimmed();
    if (readTypedNumber(t, grouping)) return {};
    const QString name = boxName(caption);
    // Written with an exponent a number is no figure a box takes; past
    // every amount it is too large all the same, not "no number".
    static const QRegularExpression exponent(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)[eE][+-]?\d+$)"));
    const bool pastEveryAmount = exponent.match(t).hasMatch() && std::abs(t.toDouble()) >= 922337203685477.0;
    if (!plainNumber(t, grouping) && !pastEveryAmount) return QStringLiteral("%1“%2”不是数字！").arg(name, t);
    if (Currency::decimalsOf(t) > 4) return QStringLiteral("%1“%2”的小数太多：最多4位小数！").arg(name, t);
    return QStringLiteral("%1“%2”超出范围！").arg(name, t);
}

}  // namespace zq
