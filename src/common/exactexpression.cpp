/*
 * Evaluates an arithmetic text by recursive descent, with one method for each level of precedence.
 * evaluateExact builds an evaluator for a single call; control goes from sum to product to factor
 * to number, and a parenthesis leads from factor back to sum. The methods share m_pos, which only
 * moves forward, and a nullopt from a lower level ends the levels above it at once.
 */
#include "common/exactexpression.h"

namespace zq::common {

namespace {

// Recursive descent over + - * / and parentheses, every step on exact
// decimals, so that 19.99*1.1 is 21.989 and not 21.988999...
class ExactExpression {
public:
    explicit ExactExpression(const QString &text) : m_text(text) {}

    std::optional<Decimal6> evaluate()
    {
        auto v = sum();
        skipBlanks();
        // Text left over after a full expression is a syntax error: "1 2" stops at the 2 and gives
        // nullopt.
        if (!v || m_pos != m_text.size()) return std::nullopt;
        return v;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace()) ++m_pos;
    }
    bool take(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) { ++m_pos; return true; }
        return false;
    }
    std::optional<Decimal6> sum()
    {
        auto v = product();
        while (v) {
            if (take(QLatin1Char('+'))) { auto r = product(); if (!r) return r; v = *v + *r; }
            else if (take(QLatin1Char('-'))) { auto r = product(); if (!r) return r; v = *v - *r; }
            else break;
        }
        return v;
    }
    std::optional<Decimal6> product()
    {
        auto v = factor();
        // Folds from the left, as sum does: 1/3*3 rounds the quotient to 0.333333 first and ends
        // at 0.999999.
        while (v) {
            if (take(QLatin1Char('*'))) { auto r = factor(); if (!r) return r; v = *v * *r; }
            else if (take(QLatin1Char('/'))) { auto r = factor(); if (!r) return r; v = *v / *r; }
            else break;
        }
        return v;
    }
    std::optional<Decimal6> factor()
    {
        // A sign takes the next factor alone and may repeat, so 2*-3 is -6 and --3 is 3.
        if (take(QLatin1Char('-'))) { auto v = factor(); if (v) v = -*v; return v; }
        if (take(QLatin1Char('+'))) return factor();
        if (take(QLatin1Char('('))) {
            auto v = sum();
            if (!v || !take(QLatin1Char(')'))) return std::nullopt;
            return v;
        }
        return number();
    }
    std::optional<Decimal6> number()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        auto digitOrPoint = [&](qsizetype i) {
            return i < m_text.size() && (m_text[i].isDigit() || m_text[i] == QLatin1Char('.'));
        };
        while (digitOrPoint(m_pos)) ++m_pos;
        if (m_pos == start) return std::nullopt;
        // An exponent counts only with a digit behind it; in "2e" the position stays on the e, and
        // evaluate then refuses the text.
        if (m_pos < m_text.size() && (m_text[m_pos] == QLatin1Char('e') || m_text[m_pos] == QLatin1Char('E'))) {
            qsizetype i = m_pos + 1;
            if (i < m_text.size() && (m_text[i] == QLatin1Char('+') || m_text[i] == QLatin1Char('-'))) ++i;
            if (i < m_text.size() && m_text[i].isDigit()) {
                while (i < m_text.size() && m_text[i].isDigit()) ++i;
                m_pos = i;
            }
        }
        return Decimal6::parse(m_text.mid(start, m_pos - start));
    }

    // A reference, so the text must outlive the evaluator, as it does within evaluateExact's one
    // statement.
    const QString &m_text;
    qsizetype m_pos = 0;
};

}  // namespace

std::optional<Decimal6> evaluateExact(const QString &expression) { return ExactExpression(expression).evaluate(); }

}  // namespace zq::common
