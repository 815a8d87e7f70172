/*
 * Drives a number box through its setter, its editor's keystrokes and its arrow keys, then reads
 * back the value and text that result. The limits given to the constructor bound what a finished
 * entry can hold, while an empty box stands outside them and reads 0. The last test goes through
 * the component registry instead, making controls from an identifier string and reaching their
 * members by name.
 */
#include "ui/superadjust.h"

#include "com/registry.h"
#include "ui/components.h"
#include "ui/supertextbox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace zq::ui;

namespace {

TEST(SuperAdjust, ValueStaysInItsRangeAndEmptyReadsZero)
{
    SuperAdjust box(QStringLiteral("结果保留小数位："), 1, 5);
    EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(box.Value(), 0);

    // The setter clamps rather than refuses: 9 comes down to the top, 5, and -2 goes up to the
    // bottom, 1.
    const struct {
        int set, read;
    } cases[] = {{3, 3}, {9, 5}, {-2, 1}, {1, 1}};
    for (const auto &c : cases) {
        box.setValue(c.set);
        EXPECT_EQ(box.Value(), c.read) << c.set;
    }
    box.setText(QString());
    EXPECT_EQ(box.Value(), 0);
}

TEST(SuperAdjust, TypingTakesOnlyWholeNumbersAndClampsWhenDone)
{
    SuperAdjust box(QStringLiteral("移动位数："), -1000, 1000);
    QSignalSpy changes(&box, &SuperAdjust::Change);
    // Rejected keys are dropped one by one and the rest join up, so losing the "a" and the point
    // leaves -125.
    QTest::keyClicks(box.editor(), QStringLiteral("-1a2.5"));
    EXPECT_EQ(box.Text(), QStringLiteral("-125"));
    EXPECT_EQ(box.Value(), -125);
    EXPECT_FALSE(changes.isEmpty());

    SuperAdjust small(QString(), 1, 5);
    QTest::keyClicks(small.editor(), QStringLiteral("-4"));   // no minus below a positive range
    EXPECT_EQ(small.Value(), 4);
    small.editor()->setText(QStringLiteral("0"));
    // Setting the editor's text does not finish an edit, so the signal is raised by hand; 0 then
    // becomes the bottom, 1.
    emit small.editor()->editingFinished();
    EXPECT_EQ(small.Text(), QStringLiteral("1"));
}

TEST(SuperAdjust, ArrowKeysStepWithinTheRange)
{
    SuperAdjust box(QString(), 1, 3);
    QTest::keyClick(box.editor(), Qt::Key_Up);   // from empty to the bottom
    EXPECT_EQ(box.Value(), 1);
    // Five more steps from 1 would reach 6; the top holds the value at 3.
    for (int i = 0; i < 5; ++i) QTest::keyClick(box.editor(), Qt::Key_Up);
    EXPECT_EQ(box.Value(), 3);
    QTest::keyClick(box.editor(), Qt::Key_Down);
    EXPECT_EQ(box.Value(), 2);
}

TEST(UiComponents, ControlsAreMadeByProgramIdentifier)
{
    registerUiComponents();
    for (const char *id : {"XqdSuperControl.SuperTextbox", "xqdsupercontrol.superadjust",
                           "NuvTip.NuvctlLable"}) {
        const std::unique_ptr<QObject> obj = zq::com::createObject(QString::fromLatin1(id));
        ASSERT_TRUE(obj) << id;
        EXPECT_TRUE(obj->isWidgetType()) << id;
    }
    // Windows that only know the identifier reach the members by name.
    const std::unique_ptr<QObject> box = zq::com::createObject(QStringLiteral("XqdSuperControl.SuperTextbox"));
    zq::com::setProperty(box.get(), QStringLiteral("caption"), QStringLiteral("供应商："));
    zq::com::call(box.get(), QStringLiteral("AddItem"), {QStringLiteral("现款")});
    zq::com::setProperty(box.get(), QStringLiteral("listindex"), 0);
    EXPECT_EQ(zq::com::property(box.get(), QStringLiteral("Text")).toString(), QStringLiteral("现款"));
    EXPECT_EQ(static_cast<SuperTextbox *>(box.get())->Caption(), QStringLiteral("供应商："));
}

}  // namespace
