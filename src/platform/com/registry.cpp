#include "com/registry.h"

#include "core/error.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QRegularExpression>

#include <vector>

namespace zq::com {

Registry &Registry::instance()
{
    static Registry r;
    return r;
}

void Registry::add(const QString &progId, Creator creator)
{
    // A class of its own replaces an alias of the same name.
    m_aliases.remove(progId.trimmed().toLower());
    m_creators.insert(progId.trimmed().toLower(), std::move(creator));
}

void Registry::alias(const QString &alias, const QString &progId)
{
    m_aliases.insert(alias.toLower(), progId.toLower());
}

void Registry::remove(const QString &progId)
{
    m_creators.remove(progId.toLower());
}

QString Registry::resolve(const QString &progId) const
{
    const QString key = progId.trimmed().toLower();
    return m_aliases.value(key, key);
}

bool Registry::has(const QString &progId) const
{
    return m_creators.contains(resolve(progId));
}

std::unique_ptr<QObject> Registry::create(const QString &progId) const
{
    const auto it = m_creators.constFind(resolve(progId));
    if (it == m_creators.constEnd() || !*it)
        throw Error(err::ComponentMissing,
                    QStringLiteral("部件“%1”不可用（component not available）").arg(progId));
    QObject *obj = (*it)();
    if (!obj)
        throw Error(err::ComponentMissing,
                    QStringLiteral("部件“%1”不可用（component not available）").arg(progId));
    return std::unique_ptr<QObject>(obj);
}

std::unique_ptr<QObject> createObject(const QString &progId)
{
    return Registry::instance().create(progId);
}

namespace {

QMetaMethod findMethod(const QMetaObject *mo, const QString &member, int argc)
{
    QMetaMethod fallback;
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Signal || m.access() != QMetaMethod::Public) continue;
        if (QString::fromLatin1(m.name()).compare(member, Qt::CaseInsensitive) != 0) continue;
        if (m.parameterCount() == argc) return m;
        // An overload with trailing optional parameters has a twin with fewer
        // (moc clones them), so only an exact count is a match.
        if (!fallback.isValid()) fallback = m;
    }
    Q_UNUSED(fallback);
    return {};
}

}  // namespace

// The type of a parameter; a reference parameter ("QString&") has no meta
// type of its own, so it is found by the name without the "&".
QMetaType parameterType(const QMetaMethod &m, int i)
{
    QMetaType t = m.parameterMetaType(i);
    if (t.isValid()) return t;
    QByteArray name = m.parameterTypeName(i);
    if (name.endsWith('&')) name.chop(1);
    if (name.startsWith("const ")) name = name.mid(6);
    return QMetaType::fromName(name);
}

namespace {

// A value a parameter's type cannot take. The object names the parameter
// in words as its window does (Q_CLASSINFO("SaveData.GetCash", "客付现金")):
// the refusal says which box, and whether the text is no number or one
// past the range; otherwise the parameter by its place.
[[noreturn]] void refuseArgument(const QObject *obj, const QMetaMethod &m, const QString &member, int i,
                                 const QMetaType &t, const QVariant &v)
{
    const QByteArray key = m.name() + '.' + m.parameterNames().value(i);
    const int at = obj->metaObject()->indexOfClassInfo(key.constData());
    if (at < 0)
        throw Error(err::TypeMismatch, QStringLiteral("类型不匹配：%1 的第 %2 个参数").arg(member).arg(i + 1));
    const QString caption = QString::fromUtf8(obj->metaObject()->classInfo(at).value());
    const QString text = v.toString().trimmed();
    const int id = t.id();
    const bool numeric = id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Double
                         || QByteArray(t.name()).contains("Currency") || QByteArray(t.name()).contains("Decimal");
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
    if (numeric && number.match(text).hasMatch())
        throw Error(err::TypeMismatch, QStringLiteral("%1“%2”超出%3的范围（溢出）！")
                           .arg(caption, text, id == QMetaType::Int || id == QMetaType::LongLong ? QStringLiteral("整数")
                                                                                                 : QStringLiteral("金额")));
    if (numeric) throw Error(err::TypeMismatch, QStringLiteral("%1“%2”不是数字！").arg(caption, text));
    throw Error(err::TypeMismatch, QStringLiteral("%1“%2”类型不匹配！").arg(caption, text));
}

}  // namespace

QVariant call(QObject *obj, const QString &member, QVariantList &args)
{
    if (!obj) throw Error(91, QStringLiteral("对象变量未设置"));   // object variable not set
    const QMetaMethod m = findMethod(obj->metaObject(), member, int(args.size()));
    if (!m.isValid())
        throw Error(err::MemberMissing,
                    QStringLiteral("对象不支持该属性或方法：%1.%2")
                        .arg(QString::fromLatin1(obj->metaObject()->className()), member));

    // Each argument converted into a value of the parameter's type; the
    // member receives a pointer to that storage, so a reference parameter
    // writes straight into it.
    QList<QMetaType> types;
    QVariantList storage;
    storage.reserve(args.size());
    for (int i = 0; i < args.size(); ++i) {
        const QMetaType t = parameterType(m, i);
        if (!t.isValid())
            throw Error(err::TypeMismatch, QStringLiteral("类型不匹配：%1 的第 %2 个参数").arg(member).arg(i + 1));
        types << t;
        if (t.id() == QMetaType::QVariant) {
            storage.append(QVariant::fromValue(args[i]));
            continue;
        }
        QVariant v = args[i];
        if (v.metaType() != t) {
            if (!v.isValid() || v.isNull()) {
                v = QVariant(t);   // default value of the parameter type
            } else {
                // A conversion may refuse in its own words, which name no
                // parameter: told as the parameter's refusal.
                bool converted = false;
                try {
                    converted = v.convert(t);
                } catch (const Error &) {
                }
                if (!converted) refuseArgument(obj, m, member, i, t, args[i]);
            }
        }
        storage.append(v);
    }

    // The member is called through the meta-object directly: no limit on
    // the number of arguments, and references bind to our storage.
    std::vector<void *> argv(size_t(args.size()) + 1, nullptr);
    QVariant result;
    const QMetaType rt = m.returnMetaType();
    if (rt.isValid() && rt.id() != QMetaType::Void) {
        result = rt.id() == QMetaType::QVariant ? QVariant() : QVariant(rt);
        argv[0] = rt.id() == QMetaType::QVariant ? static_cast<void *>(&result) : result.data();
    }
    for (int i = 0; i < storage.size(); ++i)
        argv[size_t(i) + 1] = types[i].id() == QMetaType::QVariant ? static_cast<void *>(&storage[i])
                                                                   : storage[i].data();
    QMetaObject::metacall(obj, QMetaObject::InvokeMetaMethod, m.methodIndex(), argv.data());

    for (int i = 0; i < args.size(); ++i)
        args[i] = types[i].id() == QMetaType::QVariant ? storage[i].value<QVariant>() : storage[i];
    return result;
}

QVariant call(QObject *obj, const QString &member, const QVariantList &args)
{
    QVariantList copy = args;
    return call(obj, member, copy);
}

namespace {
QMetaProperty findProperty(const QMetaObject *mo, const QString &name)
{
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (QString::fromLatin1(p.name()).compare(name, Qt::CaseInsensitive) == 0) return p;
    }
    return {};
}
}  // namespace

QVariant property(const QObject *obj, const QString &name)
{
    if (!obj) throw Error(91, QStringLiteral("对象变量未设置"));
    const QMetaProperty p = findProperty(obj->metaObject(), name);
    if (!p.isValid())
        throw Error(err::MemberMissing, QStringLiteral("对象不支持该属性或方法：%1").arg(name));
    return p.read(obj);
}

void setProperty(QObject *obj, const QString &name, const QVariant &value)
{
    if (!obj) throw Error(91, QStringLiteral("对象变量未设置"));
    const QMetaProperty p = findProperty(obj->metaObject(), name);
    if (!p.isValid() || !p.write(obj, value))
        throw Error(err::MemberMissing, QStringLiteral("对象不支持该属性或方法：%1").arg(name));
}

}  // namespace zq::com
