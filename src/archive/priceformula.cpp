/*
 * Calculates prices from formulas that name other prices as [caption]. recomputePriceStyles finds
 * the styles that an edited price reaches, then substitutes the current values and evaluates them
 * in order of dependence. Its caller must already have put the new price into valueByCaption under
 * the edited caption, since it is read from there.
 */
#include "archive/priceformula.h"

#include "common/exactexpression.h"
#include "core/error.h"

#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace zq::archive {

Decimal6 evaluatePriceExpression(const QString &expression)
{
    // A price nobody substituted and any name the formula does not know
    // count as 0; what is left is plain arithmetic.
    static const QRegularExpression unknownPrice(QStringLiteral("\\[[^\\]]*\\]"));
    // A letter right after a digit or point does not start a name, so "2E5" reaches the evaluator
    // as written.
    static const QRegularExpression unknownName(QStringLiteral("(?<![0-9.])[\\p{L}_][\\p{L}\\p{N}_]*"));
    QString text = expression;
    // Brackets go first; otherwise the name inside would be replaced and "[0]" left behind.
    text.replace(unknownPrice, QStringLiteral("0"));
    text.replace(unknownName, QStringLiteral("0"));
    text.replace(QChar(0x00D7), QLatin1Char('*'));
    text.replace(QChar(0x00F7), QLatin1Char('/'));
    const auto bad = [&] {
        // The message quotes the formula as passed in, not the rewritten text.
        return Error(err::DataLayer, QStringLiteral("公式不对：%1").arg(expression), DbErrorKind::Other);
    };
    std::optional<Decimal6> v;
    try {
        v = common::evaluateExact(text);
    } catch (const Error &) {   // division by zero, a result out of range
        throw bad();
    }
    if (!v) throw bad();
    return *v;
}

bool formulaRefersTo(const QString &formula, const QString &caption)
{
    // An empty caption would otherwise match a literal "[]".
    return !caption.isEmpty() && formula.contains(QLatin1Char('[') + caption + QLatin1Char(']'));
}

QString plainNumber(double value)
{
    if (value == 0) return QStringLiteral("0");
    // Ten decimals mean there is always a point to stop the stripping: 100 ends as "100." and then
    // "100". A tiny negative such as -1e-12 ends as "-0", which is turned into "0".
    QString text = QString::number(value, 'f', 10);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString substitutePrices(QString formula, const QMap<QString, Decimal6> &valueByCaption)
{
    for (auto it = valueByCaption.cbegin(); it != valueByCaption.cend(); ++it) {
        if (it.key().isEmpty()) continue;
        // The parentheses keep a negative value one operand: "5-[A]" with -2 becomes "5-(-2)".
        formula.replace(QLatin1Char('[') + it.key() + QLatin1Char(']'),
                        QLatin1Char('(') + it.value().toString() + QLatin1Char(')'));
    }
    return formula;
}

QMap<int, Decimal6> recomputePriceStyles(const std::vector<PriceStyleFormula> &styles,
                                         QMap<QString, Decimal6> valueByCaption, const QString &editedCaption,
                                         int decimals)
{
    // The styles that depend on the edited price, directly or through others.
    QSet<QString> changed{editedCaption};
    QSet<int> affected;
    // Repeats until a pass adds nothing, because a style may depend on one listed after it.
    for (bool grew = true; grew;) {
        grew = false;
        for (const PriceStyleFormula &s : styles) {
            if (affected.contains(s.id) || s.formula.trimmed().isEmpty()) continue;
            if (!s.caption.isEmpty() && s.caption == editedCaption) continue;   // the typed price stays
            for (const QString &c : std::as_const(changed)) {
                if (formulaRefersTo(s.formula, c)) {
                    affected.insert(s.id);
                    if (!s.caption.isEmpty()) changed.insert(s.caption);
                    grew = true;
                    // The insert above may reorganise the set being iterated, so the loop must end
                    // here.
                    break;
                }
            }
        }
    }
    // Evaluate a style once none of the styles it names is still waiting.
    QMap<int, Decimal6> out;
    QSet<int> pending = affected;
    for (bool progress = true; progress && !pending.isEmpty();) {
        progress = false;
        for (const PriceStyleFormula &s : styles) {
            if (!pending.contains(s.id)) continue;
            bool ready = true;
            for (const PriceStyleFormula &other : styles) {
                // A style that names itself is not held back and uses its present value. Styles
                // that wait for one another never become ready; a pass without progress ends the
                // loop and they are missing from the result.
                if (other.id != s.id && pending.contains(other.id) && formulaRefersTo(s.formula, other.caption)) {
                    ready = false;
                    break;
                }
            }
            if (!ready) continue;
            const Decimal6 v =
                evaluatePriceExpression(substitutePrices(s.formula, valueByCaption)).roundHalfAwayFromZero(decimals);
            out.insert(s.id, v);
            // Dependents calculate with the rounded value: at one decimal 3.33 is stored as 3.3,
            // and a style that doubles it gives 6.6, not 6.7.
            if (!s.caption.isEmpty()) valueByCaption.insert(s.caption, v);
            pending.remove(s.id);
            progress = true;
        }
    }
    return out;
}

}  // namespace zq::archive
