/*
 * Checks the component registry, the retry helper and the GBK text functions. Objects are created
 * from a textual identifier through a registered factory, and their members are then called by
 * name with a list of variants, which also carries reference results back to the caller. The
 * registry is one shared instance and no test here removes an entry, so each test registers
 * identifiers of its own. The retry tests count how often their lambda runs, and that count shows
 * which errors are tried again.
 */
#include "com/registry.h"
#include "core/error.h"
#include "core/textcodec.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

// Q_INVOKABLE puts the methods into the meta-object, where a call by name can find them. As the
// class is declared in a .cpp file with Q_OBJECT, the moc output has to be included at the end.
class Probe : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE int Add(int a, int b) { return a + b; }
    // The non-const references act as outputs: what is left in a and b must reach the caller's
    // argument list.
    Q_INVOKABLE void Swap(QString &a, int &b)
    {
        a = a.toUpper();
        b = b * 2;
    }
    Q_INVOKABLE QVariant Echo(const QVariant &v) { return v; }
    // With a directly connected handler the emit returns only after the handler has run, so answer
    // is already set when Ask returns.
    Q_INVOKABLE void Ask(const QString &msg, int &answer) { emit AskDuplicate(msg, answer); }
signals:
    void AskDuplicate(const QString &msg, int &answer);
};

}  // namespace

TEST(Registry, CreatesByIdentifierWithoutCaseAndThroughAliases)
{
    auto &r = zq::com::Registry::instance();
    r.add(QStringLiteral("ZqTest_Probe.Probe"), [] { return new Probe; });
    // The alias is spelled in another case than the lookup below uses, so both sides have to
    // ignore case.
    r.alias(QStringLiteral("zqtest_probe2.PROBE"), QStringLiteral("ZqTest_Probe.Probe"));
    for (const char *id : {"ZqTest_Probe.Probe", "zqtest_probe.probe", " ZQTEST_PROBE.PROBE ", "ZqTest_Probe2.Probe"})
        EXPECT_NE(qobject_cast<Probe *>(zq::com::createObject(QString::fromLatin1(id)).get()), nullptr) << id;

    try {
        zq::com::createObject(QStringLiteral("Nothing.Here"));
        FAIL() << "a missing component must raise";
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.number(), zq::err::ComponentMissing);
        EXPECT_TRUE(e.description().contains(QStringLiteral("Nothing.Here")));
        EXPECT_TRUE(e.description().contains(QStringLiteral("component not available")));
    }
}

TEST(Registry, AClassOfItsOwnReplacesAnAlias)
{
    auto &r = zq::com::Registry::instance();
    r.add(QStringLiteral("ZqTest_Common.View"), [] { return new Probe; });
    r.alias(QStringLiteral("ZqTest_Garment.View"), QStringLiteral("ZqTest_Common.View"));
    // The identifier is already an alias here, and the later add must win over it. The object name
    // tells which of the two factories ran.
    r.add(QStringLiteral("ZqTest_Garment.View"), [] {
        auto *o = new Probe;
        o->setObjectName(QStringLiteral("garment"));
        return o;
    });
    EXPECT_EQ(zq::com::createObject(QStringLiteral("zqtest_garment.view"))->objectName(), QStringLiteral("garment"));
}

TEST(Registry, CallsMembersByNameAndWritesReferencesBack)
{
    Probe p;
    // The text "40" is converted to the int parameter, giving 2 + 40.
    EXPECT_EQ(zq::com::call(&p, QStringLiteral("add"), {2, QStringLiteral("40")}).toInt(), 42);

    // A named list is needed here, because the results are written back into its elements: "abc"
    // becomes "ABC" and 21 becomes 42.
    QVariantList args{QStringLiteral("abc"), 21};
    zq::com::call(&p, QStringLiteral("SWAP"), args);
    EXPECT_EQ(args[0].toString(), QStringLiteral("ABC"));
    EXPECT_EQ(args[1].toInt(), 42);

    // An invalid variant is a legal argument and comes back invalid, not as an error.
    EXPECT_FALSE(zq::com::call(&p, QStringLiteral("Echo"), {QVariant()}).isValid());
    EXPECT_THROW(zq::com::call(&p, QStringLiteral("NoSuchMember")), zq::Error);
    EXPECT_THROW(zq::com::call(&p, QStringLiteral("Add"), {1}), zq::Error);          // wrong count
    EXPECT_THROW(zq::com::call(&p, QStringLiteral("Add"), {QStringLiteral("x"), 1}), zq::Error);
}

TEST(Registry, EventsAnswerThroughReferences)
{
    Probe p;
    QObject::connect(&p, &Probe::AskDuplicate, [](const QString &msg, int &answer) {
        answer = msg == QLatin1String("dup") ? 7 : 6;
    });
    // The 0 is only a placeholder of the right type for the handler to overwrite.
    QVariantList args{QStringLiteral("dup"), 0};
    zq::com::call(&p, QStringLiteral("Ask"), args);
    EXPECT_EQ(args[1].toInt(), 7);
}

TEST(Errors, RetryOnLockIsBoundedAndOnlyForLocks)
{
    int tries = 0;
    // The limit of 3 counts the first call too, and the last error is passed on to the caller.
    EXPECT_THROW(zq::retryOnLock([&] {
        ++tries;
        throw zq::Error(zq::err::Database, QStringLiteral("数据被锁定"), zq::DbErrorKind::Lock);
    }, 3, 1), zq::Error);
    EXPECT_EQ(tries, 3);

    tries = 0;
    // This error carries no explicit kind, only a text that speaks of a deadlock, and is retried
    // all the same. The second call succeeds, so the loop ends well before its limit of 5.
    zq::retryOnLock([&] {
        if (++tries < 2) throw zq::Error(zq::err::Database, QStringLiteral("死锁，锁等待"));
    }, 5, 1);
    EXPECT_EQ(tries, 2);

    tries = 0;
    EXPECT_THROW(zq::retryOnLock([&] {
        ++tries;
        throw zq::Error(zq::err::Database, QStringLiteral("重复键"), zq::DbErrorKind::UniqueViolation);
    }, 5, 1), zq::Error);
    EXPECT_EQ(tries, 1);
}

TEST(TextCodec, GbkBytesAndWidths)
{
    EXPECT_EQ(zq::text::toGbk(QStringLiteral("A中")), QByteArray("A\xD6\xD0"));
    // The literal is split because "\xC3A" would be read as one longer hex escape.
    EXPECT_EQ(zq::text::fromGbk(QByteArray("\xBA\xC3" "A")), QStringLiteral("好A"));
    // The two Chinese characters take 2 bytes each, the four ASCII ones 1 each: 4 + 4 = 8.
    EXPECT_EQ(zq::text::gbkLength(QStringLiteral("合计: 12")), 8);
}

#include "registry_test.moc"
