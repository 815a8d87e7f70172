#pragma once
// Colour numbers as stored designs and settings hold them: 24-bit BGR (red
// in the low byte, blue in the high byte), or a system colour when the top
// bit is set (0x80000000 + index, e.g. 0x8000000D the highlight colour).

#include <QColor>

namespace zq::ui {

QColor colorFromBgr(qint64 bgr);
// The BGR number of a colour (alpha dropped).
int bgrFromColor(const QColor &color);
// BGR number from red, green and blue, as RGB(r, g, b) wrote it.
constexpr int rgb(int r, int g, int b) { return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16; }

namespace syscolor {
constexpr qint64 WindowBackground = 0x80000005;
constexpr qint64 MenuText = 0x80000007;
constexpr qint64 WindowText = 0x80000008;
constexpr qint64 Highlight = 0x8000000D;
constexpr qint64 HighlightText = 0x8000000E;
constexpr qint64 ButtonFace = 0x8000000F;
constexpr qint64 GrayText = 0x80000011;
constexpr qint64 ButtonText = 0x80000012;
}  // namespace syscolor

}  // namespace zq::ui
