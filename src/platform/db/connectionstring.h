#pragma once
// "Provider=…;Server=…;User ID=…;PassWord=…;DataBase=…" texts: keys compared
// without case, a value in double or single quotes may hold ';' and a
// doubled quote inside it stands for one quote.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zq::db {

class ConnectionString {
public:
    ConnectionString() = default;
    // Parses; throws zq::Error 3001 on an unterminated quote or text after
    // a closing quote.
    explicit ConnectionString(const QString &text);
    static ConnectionString parse(const QString &text) { return ConnectionString(text); }

    bool contains(const QString &key) const;
    // The value of a key, empty when missing.
    QString value(const QString &key) const;
    // The value of the first of several spellings of a key that is present.
    QString value(std::initializer_list<const char *> keys) const;
    // Replaces the value (keeping the key where it stands) or appends it.
    void setValue(const QString &key, const QString &value);
    void remove(const QString &key);
    QStringList keys() const;
    bool isEmpty() const { return m_items.isEmpty(); }

    // The usual keys with the spellings each may take.
    QString provider() const { return value({"Provider"}); }
    QString server() const { return value({"Server", "Data Source", "Address", "Addr", "Network Address", "Host"}); }
    QString database() const { return value({"DataBase", "Initial Catalog"}); }
    QString userId() const { return value({"User ID", "UID", "User"}); }
    QString password() const { return value({"PassWord", "PWD"}); }
    // Seconds; `fallback` when missing or not a number.
    int connectionTimeout(int fallback = 15) const;

    // Key=value pairs joined by ';', a value quoted where it needs it.
    QString toString() const;
    // The text with the password left out, for messages and logs.
    QString toDisplayString() const;

    friend bool operator==(const ConnectionString &a, const ConnectionString &b) { return a.m_items == b.m_items; }

private:
    qsizetype indexOf(const QString &key) const;
    QList<QPair<QString, QString>> m_items;
};

}  // namespace zq::db
