#include "archive/priceformula.h"

#include "core/error.h"

#include <QSet>
#include <cmath>

namespace zq::archive {

namespace {

class Parser {
public:
    explicit Parser(const QString &text) : m_s(text) {}

    double parse()
    {
        const double v = sum();
        skipSpace();
        if (m_i < m_s.size()) fail();
        return v;
    }

private:
    const QString m_s;
    qsizetype m_i = 0;

    [[noreturn]] void fail() const
    {
        throw Error(err::DataLayer, QStringLiteral("公式不对：%1").arg(m_s), DbErrorKind::Other);
    }
    void skipSpace()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace()) ++m_i;
    }
    bool eat(QChar c)
    {
        skipSpace();
        if (m_i < m_s.size() && m_s.at(m_i) == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    double sum()
    {
        double v = product();
        for (;;) {
            if (eat(QLatin1Char('+'))) v += product();
            else if (eat(QLatin1Char('-'))) v -= product();
            else return v;
        }
    }
    double product()
    {
        double v = unary();
        for (;;) {
            if (eat(QLatin1Char('*')) || eat(QChar(0x00D7))) {
                v *= unary();
            } else if (eat(QLatin1Char('/')) || eat(QChar(0x00F7))) {
                const double d = unary();
                if (d == 0) throw Error(11, QStringLiteral("除数为零"), DbErrorKind::Other);
                v /= d;
            } else {
                return v;
            }
        }
    }
    double unary()
    {
        if (eat(QLatin1Char('-'))) return -unary();
        if (eat(QLatin1Char('+'))) return unary();
        return primary();
    }
    double primary()
    {
        skipSpace();
        if (m_i >= m_s.size()) fail();
        const QChar c = m_s.at(m_i);
        if (c == QLatin1Char('(')) {
            ++m_i;
            const double v = sum();
            if (!eat(QLatin1Char(')'))) fail();
            return v;
        }
        if (c == QLatin1Char('[')) {   // a price nobody substituted
            const qsizetype end = m_s.indexOf(QLatin1Char(']'), m_i);
            if (end < 0) fail();
            m_i = end + 1;
            return 0;
        }
        if (c.isDigit() || c == QLatin1Char('.')) {
            const qsizetype start = m_i;
            while (m_i < m_s.size() && (m_s.at(m_i).isDigit() || m_s.at(m_i) == QLatin1Char('.'))) ++m_i;
            if (m_i < m_s.size() && (m_s.at(m_i) == QLatin1Char('e') || m_s.at(m_i) == QLatin1Char('E'))) {
                qsizetype j = m_i + 1;
                if (j < m_s.size() && (m_s.at(j) == QLatin1Char('+') || m_s.at(j) == QLatin1Char('-'))) ++j;
                if (j < m_s.size() && m_s.at(j).isDigit()) {
                    m_i = j;
                    while (m_i < m_s.size() && m_s.at(m_i).isDigit()) ++m_i;
                }
            }
            bool ok = false;
            const double v = m_s.mid(start, m_i - start).toDouble(&ok);
            if (!ok) fail();
            return v;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {   // an unknown name
            while (m_i < m_s.size() && (m_s.at(m_i).isLetterOrNumber() || m_s.at(m_i) == QLatin1Char('_'))) ++m_i;
            return 0;
        }
        fail();
    }
};

}  // namespace

double evaluatePriceExpression(const QString &expression)
{
    return Parser(expression).parse();
}

bool formulaRefersTo(const QString &formula, const QString &caption)
{
    return !caption.isEmpty() && formula.contains(QLatin1Char('[') + caption + QLatin1Char(']'));
}

QString plainNumber(double value)
{
    if (value == 0) return QStringLiteral("0");
    QString text = QString::number(value, 'f', 10);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString substitutePrices(QString formula, const QMap<QString, double> &valueByCaption)
{
    for (auto it = valueByCaption.cbegin(); it != valueByCaption.cend(); ++it) {
        if (it.key().isEmpty()) continue;
        formula.replace(QLatin1Char('[') + it.key() + QLatin1Char(']'),
                        QLatin1Char('(') + plainNumber(it.value()) + QLatin1Char(')'));
    }
    return formula;
}

QMap<int, double> recomputePriceStyles(const std::vector<PriceStyleFormula> &styles,
                                       QMap<QString, double> valueByCaption, const QString &editedCaption)
{
    // The styles that depend on the edited price, directly or through others.
    QSet<QString> changed{editedCaption};
    QSet<int> affected;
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
                    break;
                }
            }
        }
    }
    // Evaluate a style once none of the styles it names is still waiting.
    QMap<int, double> out;
    QSet<int> pending = affected;
    for (bool progress = true; progress && !pending.isEmpty();) {
        progress = false;
        for (const PriceStyleFormula &s : styles) {
            if (!pending.contains(s.id)) continue;
            bool ready = true;
            for (const PriceStyleFormula &other : styles) {
                if (other.id != s.id && pending.contains(other.id) && formulaRefersTo(s.formula, other.caption)) {
                    ready = false;
                    break;
                }
            }
            if (!ready) continue;
            const double v = evaluatePriceExpression(substitutePrices(s.formula, valueByCaption));
            out.insert(s.id, v);
            if (!s.caption.isEmpty()) valueByCaption.insert(s.caption, v);
            pending.remove(s.id);
            progress = true;
        }
    }
    return out;
}

}  // namespace zq::archive
