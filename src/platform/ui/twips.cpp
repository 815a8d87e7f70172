/*
 * Scales by dpi over 1440; the forms without a dpi ask screenDpi on each call, so nothing is
 * cached when the primary screen's value changes.
 */
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace zq::ui {

double screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

int twipsToPixels(double twips, double dpi)
{
    // Rounds to nearest, halves away from zero: at 96 dpi 22 twips (1.47) give 1 pixel.
    return int(std::lround(twips * dpi / TwipsPerInch));
}

double pixelsToTwips(int pixels, double dpi)
{
    return pixels * TwipsPerInch / dpi;
}

int twipsToPixels(double twips)
{
    return twipsToPixels(twips, screenDpi());
}

double pixelsToTwips(int pixels)
{
    return pixelsToTwips(pixels, screenDpi());
}

QRect twipsRect(double left, double top, double width, double height)
{
    const double dpi = screenDpi();
    // Edges are converted, not the size alone, so that adjoining controls
    // designed edge to edge stay edge to edge.
    const int x = twipsToPixels(left, dpi);
    const int y = twipsToPixels(top, dpi);
    // At 96 dpi, left 22 and width 22 give x 1 and right edge 3, so width 2; a neighbour at 44
    // starts at 3.
    return QRect(x, y, twipsToPixels(left + width, dpi) - x, twipsToPixels(top + height, dpi) - y);
}

QSize twipsSize(double width, double height)
{
    return QSize(twipsToPixels(width), twipsToPixels(height));
}

QPoint twipsPoint(double x, double y)
{
    return QPoint(twipsToPixels(x), twipsToPixels(y));
}

}  // namespace zq::ui
