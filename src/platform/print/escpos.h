#pragma once
// The escape sequences our receipt printers, cash drawers and pole displays
// understand (the common ESC/POS set), as named byte strings so that receipt
// code reads as what it does rather than as hexadecimal.

#include <QByteArray>
#include <initializer_list>

namespace zq::print::esc {

namespace detail {
inline QByteArray seq(std::initializer_list<unsigned char> b)
{
    QByteArray out;
    out.reserve(int(b.size()));
    for (unsigned char c : b) out.append(char(c));
    return out;
}
}  // namespace detail

// ---- receipt printer ----
inline const QByteArray Init = detail::seq({0x1B, 0x40});             // ESC @: reset the printer
inline const QByteArray LineFeed = detail::seq({0x0A});
inline const QByteArray CrLf = detail::seq({0x0D, 0x0A});              // ends every receipt line
inline const QByteArray Cut = detail::seq({0x1D, 0x56, 0x00});         // GS V 0: full cut
inline const QByteArray PartialCut = detail::seq({0x1B, 0x69});        // ESC i: cut, leaving a tab
inline const QByteArray BoldOn = detail::seq({0x1B, 0x45, 0x01});      // ESC E 1
inline const QByteArray BoldOff = detail::seq({0x1B, 0x45, 0x00});
inline const QByteArray DoubleSizeOn = detail::seq({0x1D, 0x21, 0x11}); // GS !: double width and height
inline const QByteArray DoubleSizeOff = detail::seq({0x1D, 0x21, 0x00});
inline const QByteArray CancelDoubleWidth = detail::seq({0x1B, 0x14}); // ESC DC4: back to normal width
// ESC p 0 25 250: a pulse on drawer pin 2, what the drawer kick-out wants.
inline const QByteArray OpenDrawer = detail::seq({0x1B, 0x70, 0x00, 0x19, 0xFA});

// The print modes the receipt header switches between (ESC ! n).
constexpr unsigned char ModeNormal = 0x00;
constexpr unsigned char ModeHeader = 0x29;   // font B, emphasised, double width

inline QByteArray printMode(unsigned char mode) { return detail::seq({0x1B, 0x21, mode}); }
// ESC 3 n: line spacing in motion units.
inline QByteArray lineSpacing(unsigned char n) { return detail::seq({0x1B, 0x33, n}); }
// ESC d n: print and feed n lines.
inline QByteArray feedLines(unsigned char n) { return detail::seq({0x1B, 0x64, n}); }
// ESC J n: print and feed n motion units.
inline QByteArray feedDots(unsigned char n) { return detail::seq({0x1B, 0x4A, n}); }
// ESC j n: feed n motion units backwards (dot-matrix printers, before the header).
inline QByteArray reverseFeedDots(unsigned char n) { return detail::seq({0x1B, 0x6A, n}); }

// ---- customer pole display ----
// Tells the display which lamp to light for the amount that follows.
enum class DisplayMode : char { Price = '1', Total = '2', Change = '4' };

// ESC s m.
inline QByteArray displayMode(DisplayMode m) { return detail::seq({0x1B, 0x73, static_cast<unsigned char>(m)}); }
// ESC Q A <amount text> CR; the amount text is ASCII ("12.50", "-3.00").
inline QByteArray displayAmount(const QByteArray &amountText)
{
    return detail::seq({0x1B, 0x51, 0x41}) + amountText + detail::seq({0x0D});
}

}  // namespace zq::print::esc
