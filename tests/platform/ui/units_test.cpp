#include "ui/colors.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"

#include "core/error.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

using namespace zq::ui;

namespace {

TEST(Twips, FifteenToAPixelAtNinetySixDpiAndScaledByDpi)
{
    const struct {
        double twips, dpi;
        int pixels;
    } cases[] = {
        {15, 96, 1}, {1440, 96, 96}, {315, 96, 21}, {14025, 96, 935},
        {1440, 120, 120}, {315, 144, 32}, {-15, 96, -1}, {7, 96, 0}, {8, 96, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(twipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " @ " << c.dpi;
}

TEST(Twips, PixelsSurviveARoundTrip)
{
    for (double dpi : {96.0, 120.0, 144.0, 72.0})
        for (int px = -50; px <= 2000; ++px)
            ASSERT_EQ(twipsToPixels(pixelsToTwips(px, dpi), dpi), px) << px << " @ " << dpi;
    // At the screen's dpi too.
    EXPECT_EQ(twipsToPixels(pixelsToTwips(123)), 123);
    EXPECT_GT(screenDpi(), 0);
}

TEST(Twips, AdjoiningRectanglesStayAdjoining)
{
    // Two boxes designed edge to edge at odd twips: rounding each size on
    // its own would open a gap or an overlap between them.
    if (screenDpi() != 96) GTEST_SKIP() << "case chosen for 96 dpi";
    const QRect a = twipsRect(7, 0, 7, 15);
    const QRect b = twipsRect(14, 0, 7, 15);
    EXPECT_EQ(a.right() + 1, b.left());
}

TEST(Colors, BgrNumbersHoldRedInTheLowByte)
{
    const struct {
        qint64 bgr;
        QColor color;
    } cases[] = {
        {0x0000FF, QColor(255, 0, 0)},
        {0xFF0000, QColor(0, 0, 255)},
        {15597293, QColor(237, 254, 237)},   // the cash windows' pale green
        {16249854, QColor(254, 243, 247)},
        {0, QColor(0, 0, 0)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(colorFromBgr(c.bgr), c.color) << c.bgr;
        EXPECT_EQ(bgrFromColor(c.color), c.bgr) << c.bgr;
    }
    EXPECT_EQ(rgb(237, 254, 237), 15597293);
}

TEST(Colors, SystemColoursFollowThePalette)
{
    const QPalette pal = QApplication::palette();
    EXPECT_EQ(colorFromBgr(syscolor::Highlight), pal.color(QPalette::Highlight));
    EXPECT_EQ(colorFromBgr(syscolor::ButtonFace), pal.color(QPalette::Button));
    // The dark panels of the counter: menu text is the text colour, not a face.
    EXPECT_EQ(colorFromBgr(syscolor::MenuText), pal.color(QPalette::WindowText));
    // Stored as a signed 32-bit number, as old settings hold it.
    EXPECT_EQ(colorFromBgr(qint32(0x8000000D)), pal.color(QPalette::Highlight));
}

TEST(WaitCursor, RestoresThePointerOnEveryWayOut)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        WaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    try {
        WaitCursor wait;
        zq::raise(QStringLiteral("失败"));
    } catch (const zq::Error &) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    {
        WaitCursor wait;
        wait.restore();   // early, before a message
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);   // not restored twice
}

}  // namespace
