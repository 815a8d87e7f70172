#pragma once
// Twips (1/1440 inch), the unit of designed sizes and places, to pixels and
// back at the screen's logical dots per inch (15 twips to a pixel at 96 dpi).

#include <QPoint>
#include <QRect>
#include <QSize>

namespace zq::ui {

constexpr int TwipsPerInch = 1440;

// Logical dpi of the primary screen (96 when there is none).
double screenDpi();

// With an explicit dpi, for callers that know their device (printers).
int twipsToPixels(double twips, double dpi);
double pixelsToTwips(int pixels, double dpi);

// At the screen's dpi.
int twipsToPixels(double twips);
double pixelsToTwips(int pixels);

// Left, top, width and height in twips as a pixel rectangle.
QRect twipsRect(double left, double top, double width, double height);
QSize twipsSize(double width, double height);
QPoint twipsPoint(double x, double y);

}  // namespace zq::ui
