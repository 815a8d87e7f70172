#pragma once
// Components by program identifier ("Library.Class"), created and called by
// member name, the way the windows and libraries reach one another.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QHash>
#include <functional>
#include <memory>

namespace zq::com {

using Creator = std::function<QObject *()>;

class Registry {
public:
    static Registry &instance();

    // Registers a class; identifiers compare without case. A second add of
    // the same identifier replaces the first (tests use that for fakes).
    void add(const QString &progId, Creator creator);
    // Makes `alias` name the same class as `progId`.
    void alias(const QString &alias, const QString &progId);
    void remove(const QString &progId);
    bool has(const QString &progId) const;
    // Throws zq::Error 429 "component not available" when nothing is registered.
    std::unique_ptr<QObject> create(const QString &progId) const;

private:
    QString resolve(const QString &progId) const;
    QHash<QString, Creator> m_creators;   // lower-case id -> creator
    QHash<QString, QString> m_aliases;    // lower-case alias -> lower-case id
};

// CreateObject("ZqIkp_Login.Login").
std::unique_ptr<QObject> createObject(const QString &progId);

// Calls a Q_INVOKABLE member (or slot) by name, without regard to case,
// choosing the overload with as many parameters as `args`. Arguments are
// converted to the parameter types; a member that takes a reference writes
// its value back into `args` (the by-reference arguments of a call).
// Throws zq::Error 438 when the object has no such member.
QVariant call(QObject *obj, const QString &member, QVariantList &args);
QVariant call(QObject *obj, const QString &member, const QVariantList &args = {});

// Reads and writes a Q_PROPERTY by name without regard to case.
QVariant property(const QObject *obj, const QString &name);
void setProperty(QObject *obj, const QString &name, const QVariant &value);

}  // namespace zq::com
