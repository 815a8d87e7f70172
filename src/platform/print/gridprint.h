#pragma once
// Printing a grid as the user sees it: its visible columns at their widths,
// its visible rows in order, the fixed (header) rows repeated on every page,
// under a title and heading lines, with page numbers. Prints to a printer,
// to a PDF file, or into a preview window.

#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPaintDevice;
class QWidget;

namespace zq::ui {
class FlexGrid;
}

namespace zq::print {

struct GridPrintOptions {
    QString title;
    // Lines printed under the title; the cells of a line are spread across
    // the page width, the first at the left.
    QList<QStringList> headerLines;
    // Unset: title "黑体" 18 bold; body the grid's own font.
    std::optional<QFont> titleFont;
    std::optional<QFont> bodyFont;
    int minRowHeightTwips = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{15, 15, 15, 15};
    bool color = false;        // false prints in grey scale: no cell colours
    bool fitToWidth = true;    // shrink a grid wider than the page to fit
    bool preview = false;      // show a preview window (when there is a display)
    QString pdfPath;           // when set: write this PDF and nothing else
    QString printerName;       // empty: the default printer
    QWidget *parent = nullptr; // owner of the preview window
};

struct GridPrintResult {
    int pages = 0;
    QString pdfPath;           // the PDF written, when one was
};

// Where every cell lands, worked out before painting so that page numbers
// can say "of N". Lengths are in units of the device the layout is for.
struct GridPageLayout {
    QVector<int> columns;            // grid columns printed, left to right
    QVector<double> columnWidths;    // per entry of `columns`
    QVector<int> fixedRows;          // printed at the top of every page
    QVector<QVector<int>> pages;     // the other rows, page by page
    QVector<double> rowHeights;      // indexed by grid row
    double scale = 1.0;              // applied to the grid to fit the page width
    double headerHeight = 0;         // title and heading lines
    double footerHeight = 0;         // page number line
};

GridPageLayout layoutGridPages(const ui::FlexGrid &grid, const GridPrintOptions &options,
                               QPagedPaintDevice &device);

// Prints, previews or writes the PDF as the options say. Throws zq::Error
// when there is no printer or the printer or file cannot be started.
GridPrintResult printGrid(const ui::FlexGrid &grid, const GridPrintOptions &options);

// Paints every page onto a device that is already set up (page size,
// orientation, margins); returns the page count.
int renderGrid(const ui::FlexGrid &grid, const GridPrintOptions &options, QPagedPaintDevice &device);

// Installed printers, and the default one (empty when none).
QStringList printerNames();
QString defaultPrinterName();

// True when windows can be shown to a person (not the offscreen platform).
bool hasDisplay();

// Sends every print and preview to PDF files in `dir` instead (empty turns
// it off). The environment variable ZQ_PRINT_PDF_DIR does the same for a
// whole run, for machines without a printer and for checking printouts.
void setPdfRedirectDir(const QString &dir);
QString pdfRedirectDir();
// A new file name in the redirect folder (made when missing), or empty when
// nothing is redirected.
QString nextPdfRedirectFile();

// Where a print goes on a PC without a printer: a PDF file the user names
// in a save dialog (suggested in the documents folder after `docName`).
// Empty when the user cancels. Without a display nobody can be asked:
// throws "没有安装打印机，不能打印！".
QString askPdfInsteadOfPrinter(const QString &docName, QWidget *parent = nullptr);
// Stands in for the save dialog (tests): takes the suggested path and gives
// the chosen one, empty for a cancel. An empty function removes it.
void setPdfSaveHook(std::function<QString(const QString &suggested)> hook);

}  // namespace zq::print
