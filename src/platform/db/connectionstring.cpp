/*
 * Turns "key=value;…" text into an ordered list of pairs and back again. The constructor scans the
 * text once, left to right, and hands each pair to setValue, which replaces an entry or appends
 * one, so a key is held once whatever its case. Lookups go through indexOf, a linear search that
 * ignores case. toString writes the list in its stored order, quoting values where needed, and
 * toDisplayString does the same on a copy with the password masked.
 */
#include "db/connectionstring.h"

#include "db/dberror.h"

namespace zq::db {

namespace {

// Each parse error ends here; as it throws out of the constructor, no half-filled object is left.
[[noreturn]] void malformed(const QString &why)
{
    throw Error(errc::InvalidArgument, QStringLiteral("连接字符串格式不正确：") + why);
}

bool needsQuotes(const QString &v)
{
    // Must come first: front() and back() need a non-empty string. An empty value is written bare,
    // as "key=".
    if (v.isEmpty()) return false;
    // Unquoted, a ';' would end the value early and the parser would trim the outer spaces.
    if (v.contains(QLatin1Char(';')) || v.front().isSpace() || v.back().isSpace()) return true;
    // The parser takes a quote as opening only at the start of a value, so a"b can stay bare.
    return v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'');
}

QString quoted(const QString &v)
{
    // Prefer the quote the value does not hold; double it when it holds both.
    const QChar q = (v.contains(QLatin1Char('"')) && !v.contains(QLatin1Char('\''))) ? QLatin1Char('\'')
                                                                                    : QLatin1Char('"');
    QString body = v;
    body.replace(q, QString(q) + q);
    return q + body + q;
}

}  // namespace

ConnectionString::ConnectionString(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Key: up to '='; "==" inside a key stands for '='.
        QString key;
        while (i < n && text[i] != QLatin1Char(';')) {
            if (text[i] == QLatin1Char('=')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('=')) { key += QLatin1Char('='); i += 2; continue; }
                break;
            }
            key += text[i++];
        }
        key = key.trimmed();
        if (i >= n || text[i] == QLatin1Char(';')) {
            // Empty segments such as ";;" or a trailing ';' pass, while "Server;" raises.
            if (!key.isEmpty()) malformed(QStringLiteral("“%1”缺少“=”").arg(key));
            ++i;   // an empty segment
            continue;
        }
        ++i;   // '='
        while (i < n && text[i].isSpace() && text[i] != QLatin1Char(';')) ++i;
        QString value;
        if (i < n && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
            const QChar q = text[i++];
            bool closed = false;
            while (i < n) {
                if (text[i] == q) {
                    if (i + 1 < n && text[i + 1] == q) { value += q; i += 2; continue; }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            if (!closed) malformed(QStringLiteral("“%1”的引号不成对").arg(key));
            while (i < n && text[i].isSpace()) ++i;
            if (i < n && text[i] != QLatin1Char(';')) malformed(QStringLiteral("“%1”的引号后有多余内容").arg(key));
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != QLatin1Char(';')) ++i;
            // An unquoted value runs to the next ';', so "k=a=b" gives "a=b".
            value = text.mid(start, i - start).trimmed();
        }
        ++i;   // ';'
        if (key.isEmpty()) malformed(QStringLiteral("缺少键名"));
        setValue(key, value);   // a repeated key: the last one counts
    }
}

qsizetype ConnectionString::indexOf(const QString &key) const
{
    const QString k = key.trimmed();
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].first.compare(k, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool ConnectionString::contains(const QString &key) const
{
    return indexOf(key) >= 0;
}

QString ConnectionString::value(const QString &key) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? QString() : m_items[i].second;
}

QString ConnectionString::value(std::initializer_list<const char *> keys) const
{
    // The order of `keys` decides, not that of the text. A spelling present with an empty value
    // ends the search too.
    for (const char *k : keys) {
        const qsizetype i = indexOf(QString::fromLatin1(k));
        if (i >= 0) return m_items[i].second;
    }
    return {};
}

void ConnectionString::setValue(const QString &key, const QString &value)
{
    const qsizetype i = indexOf(key);
    // The entry keeps its place and first spelling: "Server=a;SERVER=b" leaves one pair, Server=b.
    if (i >= 0) m_items[i].second = value;
    else m_items.append({key.trimmed(), value});
}

void ConnectionString::remove(const QString &key)
{
    const qsizetype i = indexOf(key);
    if (i >= 0) m_items.removeAt(i);
}

QStringList ConnectionString::keys() const
{
    QStringList r;
    for (const auto &it : m_items) r << it.first;
    return r;
}

int ConnectionString::connectionTimeout(int fallback) const
{
    const QString v = value({"ConnectionTimeout", "Connection Timeout", "Connect Timeout", "Timeout"});
    bool ok = false;
    const int s = v.toInt(&ok);
    // "0" is returned as 0; "-5", "abc" and a missing key give `fallback`.
    return ok && s >= 0 ? s : fallback;
}

QString ConnectionString::toString() const
{
    QStringList parts;
    for (const auto &[k, v] : m_items) {
        QString key = k;
        // Undoes the parser's "==" rule: the key "a=b" with value 1 is written "a==b=1".
        key.replace(QLatin1Char('='), QStringLiteral("=="));
        parts << key + QLatin1Char('=') + (needsQuotes(v) ? quoted(v) : v);
    }
    return parts.join(QLatin1Char(';'));
}

QString ConnectionString::toDisplayString() const
{
    ConnectionString c = *this;
    // Checked first because setValue would append a missing key, showing a password the text never
    // had.
    for (const char *k : {"PassWord", "PWD"})
        if (c.contains(QString::fromLatin1(k))) c.setValue(QString::fromLatin1(k), QStringLiteral("***"));
    return c.toString();
}

}  // namespace zq::db
