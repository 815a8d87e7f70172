#include "ui/supertextbox.h"

#include "com/registry.h"
#include "core/error.h"
#include "ui/msgbox.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zq::ui;

namespace {

const QString PickerId = QStringLiteral("XqdItemGy.ViewItem");

// The window that holds the boxes offers its connection string.
class HostWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString RemoteCnstr READ RemoteCnstr)
public:
    QString RemoteCnstr() const { return QStringLiteral("Provider=PostgreSQL;DataBase=acct1"); }
};

// Stands in for the archive picker: remembers how it was called and picks
// what the test says.
class FakePicker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Isok MEMBER m_ok)
    Q_PROPERTY(int ItemID MEMBER m_id)
    Q_PROPERTY(QString ItemNumber MEMBER m_number)
    Q_PROPERTY(QString ItemName MEMBER m_name)
public:
    static inline QVariantList lastCall;
    static inline std::optional<ItemRecord> answer;

    Q_INVOKABLE void ShowItem(int classId, const QString &conn, const QVariant &localConn,
                              const QVariant &dupSelect, const QVariant &viewOnly, QObject *events,
                              int userId, bool askQty, const QString &search, bool ikpo)
    {
        Q_UNUSED(localConn);
        Q_UNUSED(events);
        lastCall = {classId, conn, dupSelect, viewOnly, userId, askQty, search, ikpo};
        m_ok = answer.has_value();
        if (answer) {
            m_id = answer->id;
            m_number = answer->number;
            m_name = answer->name;
        }
    }

private:
    bool m_ok = false;
    int m_id = 0;
    QString m_number, m_name;
};

// Stores of item class 5, as t_Item would give them.
const QList<ItemRecord> Stores = {{5, QStringLiteral("01"), QStringLiteral("总店")},
                                  {9, QStringLiteral("02"), QStringLiteral("东门店")}};

struct FinderCall {
    QString conn;
    int classId;
    ItemKey by;
};

class SuperTextboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MsgBoxHook::install();
        MsgBoxHook::clear();
        zq::com::Registry::instance().remove(PickerId);
        box = new SuperTextbox(QStringLiteral("仓库："), &host);
        host.show();
    }
    void TearDown() override
    {
        zq::com::Registry::instance().remove(PickerId);
        FakePicker::answer.reset();
        MsgBoxHook::clear();
    }

    QLineEdit *edit() const { return box->editor(); }
    void type(const QString &text)
    {
        edit()->clear();
        // QTest types only ASCII keys; Chinese arrives as an input method
        // would put it in.
        bool ascii = true;
        for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(edit(), text);
        else
            edit()->insert(text);
    }
    void leave()
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit(), &out);
    }
    void useStoreFinder()
    {
        box->setItemFinder([this](const QString &conn, int classId, ItemKey by, const QVariant &key)
                               -> std::optional<ItemRecord> {
            finderCalls.append({conn, classId, by});
            if (key.toString() == QStringLiteral("坏")) throw zq::Error(zq::err::DataLayer, QStringLiteral("连接失败"));
            for (const ItemRecord &r : Stores)
                if ((by == ItemKey::Name && r.name == key.toString()) ||
                    (by == ItemKey::Number && r.number == key.toString()) || (by == ItemKey::Id && r.id == key.toInt()))
                    return r;
            return std::nullopt;
        });
    }

    HostWindow host;
    SuperTextbox *box = nullptr;
    QList<FinderCall> finderCalls;
};

TEST_F(SuperTextboxTest, DateBoxShowsIsoDatesAndF7ResetsToToday)
{
    box->setDataType(SuperTextbox::DateType);
    EXPECT_EQ(box->Text().toDate(), QDate::currentDate());   // a date box starts at today
    EXPECT_FALSE(box->ToolTipText().isEmpty());

    box->setText(QDateTime(QDate(2012, 3, 5), QTime(10, 30)));   // as the database gives it
    EXPECT_EQ(box->text(), QStringLiteral("2012-03-05"));
    EXPECT_EQ(box->Text(), QVariant(QDate(2012, 3, 5)));

    QTest::keyClick(edit(), Qt::Key_F7);
    EXPECT_EQ(box->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

    box->setText(QVariant());
    EXPECT_FALSE(box->Text().isValid());   // empty reads as null
}

TEST_F(SuperTextboxTest, DateBoxTakesTypedDatesAndRefusesOthers)
{
    box->setDataType(SuperTextbox::DateType);
    const struct {
        const char *typed;
        const char *shown;   // after leaving the box
        bool refused;        // said so, naming the box
    } cases[] = {
        {"20120306", "2012-03-06", false},
        {"2012/3/7", "2012-03-07", false},
        {"2012-13-45", "2012-13-45", true},   // no date: kept as typed, to be mended
        {"2012-12-32", "2012-12-32", true},
        {"2012ab", "2012", true},             // letters never get in; "2012" is no date
        {"", "", false},
    };
    for (const auto &c : cases) {
        MsgBoxHook::clear();
        type(QString::fromUtf8(c.typed));
        leave();
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown)) << c.typed;
        if (c.refused) {
            ASSERT_EQ(MsgBoxHook::messages().size(), 1) << c.typed;
            EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("仓库“%1”不是有效的日期！").arg(QString::fromUtf8(c.shown)));
        } else {
            EXPECT_TRUE(MsgBoxHook::messages().isEmpty()) << c.typed;
        }
    }
}

TEST_F(SuperTextboxTest, NumberBoxAcceptsOnlyANumber)
{
    box->setDataType(SuperTextbox::NumberType);
    const struct {
        const char *typed;
        const char *shown;
        int64_t raw;   // ten-thousandths
    } cases[] = {
        {"12a.5b", "12.5", 125000},
        {"-3.25", "-3.25", -32500},
        {"1.23456", "1.23456", 0},   // kept as typed for the window to refuse; no value
        {"x", "", 0},   // empty reads 0
    };
    for (const auto &c : cases) {
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(box->Text().value<zq::Currency>().raw(), c.raw) << c.typed;
    }
    // More places than an amount keeps are no value: refused naming the box.
    box->setCaption(QStringLiteral("付款金额："));
    type(QStringLiteral("1.23456"));
    EXPECT_EQ(box->numberRefusal(), QStringLiteral("付款金额“1.23456”的小数太多：最多4位小数！"));
    EXPECT_THROW(box->value(), zq::Error);
    box->setText(QStringLiteral("88.10"));
    EXPECT_EQ(box->value(), zq::Currency::fromRaw(881000));
    EXPECT_TRUE(box->numberRefusal().isEmpty());
}

// Every way into the look-up, with no picker component installed, shows the
// reason in an information box and leaves the box as it was.
TEST_F(SuperTextboxTest, MissingPickerIsReportedNotFatal)
{
    box->setItemClassID(5);
    const std::function<void()> triggers[] = {
        [&] { QTest::keyClick(edit(), Qt::Key_F7); },
        [&] { box->findChild<QToolButton *>(QStringLiteral("lookupButton"))->click(); },
        [&] { QTest::mouseDClick(edit(), Qt::LeftButton); },
        [&] { QTest::keyClick(edit(), Qt::Key_Return); },   // on a text that names nothing
    };
    type(QStringLiteral("东"));
    for (const auto &trigger : triggers) {
        MsgBoxHook::clear();
        trigger();
        ASSERT_EQ(MsgBoxHook::messages().size(), 1);
        const MsgBoxHook::Message m = MsgBoxHook::last();
        EXPECT_TRUE(m.prompt.contains(PickerId)) << m.prompt.toStdString();
        EXPECT_EQ(mb::iconOf(m.buttons), mb::Information);
        EXPECT_EQ(box->text(), QStringLiteral("东"));
        EXPECT_EQ(box->ItemID(), 0);
    }
}

TEST_F(SuperTextboxTest, PickerIsCalledWithClassConnectionAndUserAndItsPickIsTaken)
{
    zq::com::Registry::instance().add(PickerId, [] { return new FakePicker; });
    box->setItemClassID(5);
    box->setUserID(7);
    box->setIkpoSoft(QStringLiteral("ikpo"));
    QSignalSpy changed(box, &SuperTextbox::ItemChanged);
    QSignalSpy edited(box, &SuperTextbox::Change);

    FakePicker::answer = Stores[1];
    ASSERT_TRUE(box->Lookup());
    ASSERT_EQ(FakePicker::lastCall.size(), 8);
    EXPECT_EQ(FakePicker::lastCall[0].toInt(), 5);
    EXPECT_EQ(FakePicker::lastCall[1].toString(), host.RemoteCnstr());
    EXPECT_FALSE(FakePicker::lastCall[3].toBool());   // a modal pick, not browsing
    EXPECT_EQ(FakePicker::lastCall[4].toInt(), 7);
    EXPECT_TRUE(FakePicker::lastCall[7].toBool());
    EXPECT_TRUE(MsgBoxHook::messages().isEmpty());

    EXPECT_EQ(box->text(), QStringLiteral("东门店"));
    EXPECT_EQ(box->ItemID(), 9);
    EXPECT_EQ(box->ItemNumber(), QStringLiteral("02"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_GE(edited.size(), 1);

    // The picker closed without a pick: the box keeps its record.
    FakePicker::answer.reset();
    EXPECT_FALSE(box->Lookup());
    EXPECT_EQ(box->ItemID(), 9);

    // A box that shows codes shows the code of the pick.
    box->setShowType(1);
    EXPECT_EQ(box->text(), QStringLiteral("02"));
}

TEST_F(SuperTextboxTest, WrittenOrTypedNameOrCodePicksTheRecord)
{
    box->setItemClassID(5);
    useStoreFinder();
    QSignalSpy changed(box, &SuperTextbox::ItemChanged);
    QSignalSpy edited(box, &SuperTextbox::Change);

    const struct {
        const char *text;
        int id;
    } written[] = {{"总店", 5}, {"02", 9}, {"无此店", 0}, {"", 0}, {"东门店", 9}};
    for (const auto &c : written) {
        box->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(box->ItemID(), c.id) << c.text;
    }
    EXPECT_EQ(edited.size(), 5);     // setting from code raises Change too
    EXPECT_EQ(changed.size(), 4);    // to 5, 9, 0, (still 0), 9
    ASSERT_FALSE(finderCalls.isEmpty());
    EXPECT_EQ(finderCalls[0].conn, host.RemoteCnstr());
    EXPECT_EQ(finderCalls[0].classId, 5);
    EXPECT_EQ(finderCalls[0].by, ItemKey::Name);

    // Typed: matched when the user leaves the box, before LostFocus.
    int idAtLostFocus = -1;
    QObject::connect(box, &SuperTextbox::LostFocus, [&] { idAtLostFocus = box->ItemID(); });
    type(QStringLiteral("总店"));
    leave();
    EXPECT_EQ(idAtLostFocus, 5);
    // Typed by its code, the record then shows by its name, as the picker shows it.
    type(QStringLiteral("02"));
    leave();
    EXPECT_EQ(idAtLostFocus, 9);
    EXPECT_EQ(edit()->text(), QStringLiteral("东门店"));
    EXPECT_EQ(box->ItemID(), 9);
    // A text naming no record stays as typed.
    type(QStringLiteral("03"));
    leave();
    EXPECT_EQ(idAtLostFocus, 0);
    EXPECT_EQ(edit()->text(), QStringLiteral("03"));

    // A failing look-up is shown, never thrown out of an event.
    type(QStringLiteral("坏"));
    leave();
    ASSERT_EQ(MsgBoxHook::messages().size(), 1);
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("连接失败"));
    EXPECT_EQ(idAtLostFocus, 0);
}

TEST_F(SuperTextboxTest, ARecordSetByIdIsThatRecordOrNone)
{
    box->setItemClassID(5);
    useStoreFinder();
    QSignalSpy edited(box, &SuperTextbox::Change);
    const struct {
        int id;
        const char *shown;
    } cases[] = {{9, "东门店"}, {5, "总店"}, {77, ""}, {0, ""}};
    for (const auto &c : cases) {
        box->setItemID(c.id);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown)) << c.id;
        EXPECT_EQ(box->ItemID(), QString::fromUtf8(c.shown).isEmpty() ? 0 : c.id) << c.id;
    }
    EXPECT_EQ(finderCalls.first().by, ItemKey::Id);
    EXPECT_EQ(edited.size(), 3);   // 东门店, 总店, emptied
}

TEST_F(SuperTextboxTest, DropDownListOffersEntriesForTheText)
{
    for (const char *s : {"现款", "欠款", "月结"}) box->AddItem(QString::fromUtf8(s));
    EXPECT_EQ(box->ListIndex(), -1);
    box->setListIndex(1);
    EXPECT_EQ(box->text(), QStringLiteral("欠款"));
    type(QStringLiteral("月结"));
    EXPECT_EQ(box->ListIndex(), 2);
    box->Clear();
    EXPECT_EQ(box->ListCount(), 0);
    EXPECT_EQ(box->text(), QStringLiteral("月结"));   // the list goes, the text stays
}

TEST_F(SuperTextboxTest, LockedBoxIgnoresKeysAndLookups)
{
    zq::com::Registry::instance().add(PickerId, [] { return new FakePicker; });
    FakePicker::answer = Stores[0];
    box->setItemClassID(5);
    box->setLocked(true);
    QTest::keyClick(edit(), Qt::Key_F7);
    type(QStringLiteral("abc"));
    EXPECT_EQ(box->text(), QString());
    EXPECT_FALSE(box->Lookup());
}

}  // namespace

#include "supertextbox_test.moc"
