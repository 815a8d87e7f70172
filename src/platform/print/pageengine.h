#pragma once
// A page engine for laid-out documents: a document is built page by page by
// placing texts, text boxes, lines, pictures and tables at positions in
// twips (1/1440 inch) measured from the paper's top-left corner. Every page
// is kept as a display list that can be read back (tests do), drawn again
// (on a printer, into a PDF, in the preview widget) and drawn on again
// after the document is finished (page numbers "n / N").
//
//   PageDocument doc;
//   doc.setPaperSize(9);                       // A4, by the driver's code
//   doc.onNewPage = [&](PageDocument &d) { ...header on every page... };
//   doc.startDoc();
//   for (row : rows) { if (!doc.fits(h)) doc.newPage(); doc.printTable(cols, {row}); }
//   doc.endDoc();
//   printDocument(doc, "bill");                // no dialog

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class QPainter;
class QPagedPaintDevice;
class QPrinter;
class QScrollArea;

namespace zq::print {

// Horizontal alignment; text is always centred vertically in its box.
enum class TextAlign { Left, Center, Right };

struct PageFont {
    QString name = QStringLiteral("宋体");   // as templates name it; mapped to an installed font when drawn
    double size = 9;                          // points
    bool bold = false;
    bool italic = false;
    bool operator==(const PageFont &) const = default;
};

// The installed family that stands for a font name of the templates
// (宋体, 楷体_GB2312, 黑体 … go to installed CJK fonts).
QString installedFontFamily(const QString &name);

// One thing drawn on a page, in twips.
struct PageItem {
    enum Kind { Text, Box, Line, Picture, Cell };
    Kind kind = Text;
    QRectF rect;          // Text: the text's natural box at its point; Box: the box grown to its text; Cell: the box; Picture: its place
    QLineF line;          // Line
    QString text;
    PageFont font;
    TextAlign align = TextAlign::Left;
    bool wrap = false;    // Box: words wrap inside the box
    double pen = 1;       // Line: width in pen units (1 = 1/96 inch); Cell: its border
    QImage picture;
};

struct Page {
    QVector<PageItem> items;
};

// Tables: columns with alignment and width, rows of cells; a cell may span
// rows below it (those rows then leave that column out of their own text).
struct TableColumn {
    TextAlign align = TextAlign::Left;
    double width = 0;
};
struct TableCell {
    QString text;
    int rowSpan = 1;
    double fontSize = 0;   // points; 0: the document's font size
};
struct TableRow {
    QVector<TableCell> cells;
    double height = 0;    // 0: the font's own line height
};

// Paper, orientation and margins as a page setup dialog shows them.
struct PageSetup {
    int paperSize = 9;          // driver code; 256 user-defined
    double paperWidth = 11906;  // twips, portrait
    double paperHeight = 16838;
    int orientation = 0;        // 0 portrait, 1 landscape
    double marginLeft = 1440, marginTop = 1440, marginRight = 1440, marginBottom = 1440;
};

class PageDocument {
public:
    PageDocument();

    // Paper by the printer driver's code (1 Letter, 5 Legal, 8 A3, 9 A4,
    // 11 A5, 13 B5 …); 0 or an unknown code leaves the paper as it is
    // (the printer's). A width or height of its own makes the paper
    // user-defined (code 256).
    static QSizeF paperOfCode(int code);   // twips, portrait; empty when unknown
    void setPaperSize(int code);
    int paperSize() const { return m_paperSize; }
    void setPaperWidth(double twips);
    void setPaperHeight(double twips);
    double paperWidth() const { return m_paper.width(); }
    double paperHeight() const { return m_paper.height(); }
    void setOrientation(int orientation);   // 0 portrait, anything else landscape
    int orientation() const { return m_landscape ? 1 : 0; }
    // The page as printed: the paper turned by the orientation.
    double pageWidth() const;
    double pageHeight() const;

    double marginLeft = 1440, marginTop = 1440, marginRight = 1440, marginBottom = 1440;
    PageSetup pageSetup() const;
    void applyPageSetup(const PageSetup &setup);

    // The print position and the drawing state that later calls use.
    double currentX = 0, currentY = 0;
    PageFont font;
    TextAlign textAlign = TextAlign::Left;
    double penWidth = 1;

    // Called synchronously when a page begins (the first one included) and
    // when the document is finished; drawing from them goes on the document.
    std::function<void(PageDocument &)> onNewPage;
    std::function<void(PageDocument &)> onEndDoc;

    // Starting drops any earlier pages and begins page 1.
    void startDoc();
    void newPage();
    void endDoc();
    bool building() const { return m_building; }

    int pageCount() const { return int(m_pages.size()); }
    // 1-based.
    const Page &page(int n) const { return m_pages.at(n - 1); }
    // The page that drawing goes to now (the last one, or the one reopened).
    int currentPage() const { return m_target; }

    // Drawing goes to the finished page n until endEditPage.
    void editPage(int n);
    void endEditPage();

    // True when `height` more twips fit above the bottom margin.
    bool fits(double height) const;

    // The text in its natural size starting at the print position (where a
    // box of the same text would start); the position moves below it.
    void printText(const QString &text);
    // The text in a box, aligned and vertically centred in it; a box lower
    // than its text grows to hold it (the item keeps the grown box, which
    // is returned).
    QRectF textBox(const QString &text, double left, double top, double width, double height, bool wrap);
    // The box textBox would take for the text in the current font.
    QRectF boxRect(const QString &text, double left, double top, double width, double height, bool wrap) const;
    void drawLine(double x1, double y1, double x2, double y2);
    // Raises zq::Error when the file cannot be read as a picture.
    static QImage loadPicture(const QString &path);
    void drawPicture(const QImage &picture, double left, double top);

    // Prints the rows at the print position, from the left margin; a row
    // that does not fit starts a new page first (unless the page is still
    // empty below its top). The position moves below the last row.
    void printTable(const QVector<TableColumn> &columns, const QVector<TableRow> &rows);
    // Height a row takes: its own, or the font's line height.
    double rowHeight(const TableRow &row) const;

    // Draws page n (1-based) with the painter's unit being one twip.
    void render(QPainter &painter, int n) const;

private:
    void add(PageItem item);
    // A text item in the current font and alignment.
    PageItem textItem(PageItem::Kind kind, const QRectF &rect, const QString &text) const;
    QSizeF m_paper;
    int m_paperSize = 9;
    bool m_landscape = false;
    QVector<Page> m_pages;
    int m_target = 0;
    int m_editReturn = 0;
    bool m_building = false;
    bool m_inPageStart = false;
};

// Sends the document to the default printer without a dialog, or to a PDF
// file when a redirect folder is set (ZQ_PRINT_PDF_DIR), or, on a PC with no
// printer, to the PDF file the user names (askPdfInsteadOfPrinter). Returns
// the PDF written, if one was. `printed`, when given, says false when the
// user cancelled the PDF and nothing went anywhere.
QString printDocument(const PageDocument &doc, const QString &docName, bool *printed = nullptr);
// Writes the document as a PDF file.
void writeDocumentPdf(const PageDocument &doc, const QString &path);
// Paints every page on a device set up for the first page's paper.
void renderDocument(const PageDocument &doc, QPagedPaintDevice &device, QPainter &painter);
// Shows the printer dialog (the user picks the printer and pages, or
// cancels) and prints. False when cancelled.
bool printDocumentWithDialog(const PageDocument &doc, const QString &docName, QWidget *parent = nullptr);
// Shows the document in a modal preview window (pages, zoom, print through
// the printer dialog); returns at once where nobody can see it.
void previewDocument(const PageDocument &doc, const QString &title, QWidget *parent = nullptr);
// Shows a page setup dialog on `setup`; false when cancelled.
bool pageSetupDialog(PageSetup &setup, QWidget *parent = nullptr);

// Test hooks: while set, the dialogs above are not shown; the hook answers
// instead (true = accepted) and may change the printer or the setup.
void setPrintDialogHook(std::function<bool(QPrinter &)> hook);
void setPageSetupHook(std::function<bool(PageSetup &)> hook);

// Shows one page of a document at a zoom, in a scrolling area.
class PagePreview : public QWidget {
    Q_OBJECT
public:
    explicit PagePreview(QWidget *parent = nullptr);

    void setDocument(const PageDocument *doc);
    const PageDocument *document() const { return m_doc; }
    // 1-based; kept within the document's pages.
    int previewPage() const { return m_page; }
    void setPreviewPage(int n);
    int zoom() const { return m_zoom; }   // percent
    void setZoom(int percent);
    // Draws again (after the document changed).
    void refresh();

private:
    class Sheet;
    const PageDocument *m_doc = nullptr;
    int m_page = 1;
    int m_zoom = 100;
    QScrollArea *m_area = nullptr;
    Sheet *m_sheet = nullptr;
};

}  // namespace zq::print
