/*
 * Records a document as lists of page items in twips and replays them later, so one recording
 * serves the printer, a PDF file and the preview. While building, PageDocument adds texts, lines,
 * pictures and table cells to a target page and moves a cursor down it; render then draws a
 * finished page on a painter scaled to twips. The print functions choose the device and hand it to
 * renderDocument, while PagePreview draws one page at a time on its sheet. Two process-wide hooks
 * can take the place of the print and page setup dialogs.
 */
#include "print/pageengine.h"

#include "core/error.h"
#include "print/gridprint.h"
#include "ui/msgbox.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QImageReader>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zq::print {

namespace {

constexpr double PageTwipsPerInch = 1440.0;
constexpr double TwipsPerPoint = 20.0;
constexpr double TwipsPerPen = 15.0;   // a pen unit is a screen pixel at 96 dpi
// In twips, so the text of a table cell keeps 3 points from its left and right border.
constexpr double CellPadding = 60.0;
// Marks a paper whose width and height were given freely. paperOfCode has no entry for it, so the
// two measures must travel along with the code.
constexpr int UserPaper = 256;

std::function<bool(QPrinter &)> g_printDialogHook;
std::function<bool(PageSetup &)> g_pageSetupHook;

// The font in twips: one unit of the painter is one twip.
QFont twipsFont(const PageFont &f)
{
    // Twenty twips to the point: 10.5 points become 210 pixels of a painter that counts in twips.
    // The lower bound of 1 is there because Qt does not accept a pixel size of zero.
    QFont q(installedFontFamily(f.name));
    q.setPixelSize(std::max(1, qRound(f.size * TwipsPerPoint)));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    return q;
}

Qt::Alignment qtAlign(TextAlign a)
{
    switch (a) {
    case TextAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case TextAlign::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QPageLayout::Orientation qtOrientation(const PageDocument &doc)
{
    return doc.orientation() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The margins are zero because the items already hold positions counted from the paper's edge; a
// device margin would shift them a second time. The orientation is passed separately from the
// paper's measures.
void setUpPagedDevice(const PageDocument &doc, QPagedPaintDevice &device)
{
    const QPageSize size(QSizeF(doc.paperWidth() / TwipsPerPoint, doc.paperHeight() / TwipsPerPoint),
                         QPageSize::Point, {}, QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(size, qtOrientation(doc), QMarginsF(0, 0, 0, 0)));
}

}  // namespace

// Tries the listed substitutes first, then the name itself, then some general Chinese fonts, and
// returns the name unchanged if none is installed. Measuring and drawing both come here through
// twipsFont, so a text is measured in the family it is drawn in.
QString installedFontFamily(const QString &name)
{
    static const struct { const char *name; QStringList candidates; } map[] = {
        {"宋体", {"Noto Serif CJK SC", "AR PL UMing CN", "WenQuanYi Micro Hei"}},
        {"新宋体", {"Noto Serif CJK SC", "AR PL UMing CN", "WenQuanYi Micro Hei"}},
        {"楷体_GB2312", {"AR PL UKai CN", "Noto Serif CJK SC", "WenQuanYi Micro Hei"}},
        {"楷体", {"AR PL UKai CN", "Noto Serif CJK SC", "WenQuanYi Micro Hei"}},
        {"仿宋_GB2312", {"Noto Serif CJK SC", "AR PL UMing CN", "WenQuanYi Micro Hei"}},
        {"黑体", {"Noto Sans CJK SC", "WenQuanYi Micro Hei", "WenQuanYi Zen Hei"}},
    };
    const QStringList installed = QFontDatabase::families();
    for (const auto &m : map) {
        if (name != QString::fromUtf8(m.name)) continue;
        for (const QString &c : m.candidates)
            if (installed.contains(c)) return c;
    }
    if (installed.contains(name)) return name;
    for (const char *fallback : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Droid Sans Fallback"})
        if (installed.contains(QLatin1String(fallback))) return QString::fromLatin1(fallback);
    return name;
}

PageDocument::PageDocument() : m_paper(paperOfCode(9)) {}

// Gives the upright measures in twips: A4 is 210 mm, and 210 / 25.4 * 1440 is about 11906. An
// unknown code gives an empty size, which setPaperSize takes as a sign to keep the present paper.
QSizeF PageDocument::paperOfCode(int code)
{
    switch (code) {
    case 1: return {12240, 15840};    // Letter
    case 5: return {12240, 20160};    // Legal
    case 8: return {16838, 23811};    // A3
    case 9: return {11906, 16838};    // A4
    case 11: return {8391, 11906};    // A5
    case 13: return {10319, 14571};   // B5 (JIS)
    case 12: return {14173, 20636};   // B4 (JIS)
    default: return {};
    }
}

void PageDocument::setPaperSize(int code)
{
    const QSizeF paper = paperOfCode(code);
    if (paper.isEmpty()) return;
    m_paper = paper;
    m_paperSize = code;
}

void PageDocument::setPaperWidth(double twips)
{
    if (twips <= 0) return;
    // Any measure set by hand turns the paper into a user paper, even if the result equals a known
    // size.
    m_paper.setWidth(twips);
    m_paperSize = UserPaper;
}

void PageDocument::setPaperHeight(double twips)
{
    if (twips <= 0) return;
    m_paper.setHeight(twips);
    m_paperSize = UserPaper;
}

void PageDocument::setOrientation(int orientation) { m_landscape = orientation != 0; }

// The stored paper stays upright, and only these two swap its sides: A4 in landscape is 16838 wide
// and 11906 high. Layout code must use them and not the paper's own measures.
double PageDocument::pageWidth() const { return m_landscape ? m_paper.height() : m_paper.width(); }
double PageDocument::pageHeight() const { return m_landscape ? m_paper.width() : m_paper.height(); }

PageSetup PageDocument::pageSetup() const
{
    return {m_paperSize, m_paper.width(), m_paper.height(), orientation(), marginLeft, marginTop, marginRight,
            marginBottom};
}

void PageDocument::applyPageSetup(const PageSetup &s)
{
    // Width and height count only for a user paper; with a known code the table's measures are
    // taken and those in the setup are ignored.
    if (s.paperSize == UserPaper) {
        setPaperHeight(s.paperHeight);
        setPaperWidth(s.paperWidth);
    } else {
        setPaperSize(s.paperSize);
    }
    setOrientation(s.orientation);
    marginLeft = s.marginLeft;
    marginTop = s.marginTop;
    marginRight = s.marginRight;
    marginBottom = s.marginBottom;
}

void PageDocument::startDoc()
{
    m_pages.clear();
    m_target = 0;
    // Must be set before newPage(), which would otherwise call startDoc() again without end.
    m_building = true;
    newPage();
}

void PageDocument::newPage()
{
    if (!m_building) startDoc();
    m_pages.append(Page{});
    m_target = int(m_pages.size());
    // The cursor is put back before onNewPage runs, so the handler starts at the top margin, and
    // whatever it prints moves the start of the body down.
    currentX = marginLeft;
    currentY = marginTop;
    // The flag keeps a newPage() made inside the handler from calling the handler again, and keeps
    // printTable from breaking the page there. It is cleared on an exception too, or later pages
    // would go without their heading.
    if (onNewPage && !m_inPageStart) {
        m_inPageStart = true;
        try {
            onNewPage(*this);
        } catch (...) {
            m_inPageStart = false;
            throw;
        }
        m_inPageStart = false;
    }
}

void PageDocument::endDoc()
{
    if (!m_building) return;
    // Cleared before the handler runs, so an endDoc() inside it returns at once. The pages are all
    // there by then, and the handler can reach back with editPage(), for example to add a page
    // total. A newPage() from there would start a new document and drop them.
    m_building = false;
    if (onEndDoc) onEndDoc(*this);
}

// Sends new items to an earlier page, counted from 1; the cursor is left where it is. Only the
// first call notes where to return: from page 5, editPage(3) and then editPage(1) still lead back
// to 5 in endEditPage().
void PageDocument::editPage(int n)
{
    if (n < 1 || n > pageCount()) raise(QStringLiteral("没有第%1页").arg(n));
    if (m_editReturn == 0) m_editReturn = m_target;
    m_target = n;
}

void PageDocument::endEditPage()
{
    if (m_editReturn) m_target = m_editReturn;
    m_editReturn = 0;
}

// The half twip absorbs rounding, so a row that ends exactly on the bottom margin still fits.
bool PageDocument::fits(double height) const { return currentY + height <= pageHeight() - marginBottom + 0.5; }

void PageDocument::add(PageItem item)
{
    if (m_pages.isEmpty()) startDoc();
    m_pages[m_target - 1].items.append(std::move(item));
}

// Takes the font and alignment as they are now, so a later change of either affects new items
// only.
PageItem PageDocument::textItem(PageItem::Kind kind, const QRectF &rect, const QString &text) const
{
    PageItem item;
    item.kind = kind;
    item.rect = rect;
    item.text = text;
    item.font = font;
    item.align = textAlign;
    return item;
}

// Prints one unwrapped line at the cursor and moves down by the line's height. It starts no new
// page by itself; callers ask fits() first.
void PageDocument::printText(const QString &text)
{
    const QFontMetricsF m(twipsFont(font));
    const double width = m.horizontalAdvance(text);
    const double height = m.height();
    add(textItem(PageItem::Text, QRectF(currentX, currentY, width, height), text));
    currentY += height;
}

// Places text freely without moving the cursor. The returned rectangle may be larger than the one
// asked for, so whatever follows below should go by it.
QRectF PageDocument::textBox(const QString &text, double left, double top, double width, double height, bool wrap)
{
    const QRectF rect = boxRect(text, left, top, width, height, wrap);
    PageItem item = textItem(PageItem::Box, rect, text);
    item.wrap = wrap;
    add(item);
    return rect;
}

QRectF PageDocument::boxRect(const QString &text, double left, double top, double width, double height,
                             bool wrap) const
{
    // Templates size their boxes for the fonts they were drawn with; a box
    // lower than its text would cut the text at top and bottom. It grows to
    // the text's height: about its middle for one line, downward for lines
    // that wrap (they start where the box starts).
    const QFontMetricsF m(twipsFont(font));
    const double line = m.height();
    // Starts from one line, so an empty text or a box without width is measured as a single line
    // as well.
    double needed = line;
    if (wrap && width > 0 && !text.isEmpty())
        needed = std::max(line, m.boundingRect(QRectF(0, 0, width, 1e9), int(qtAlign(textAlign)) | Qt::TextWordWrap, text)
                                    .height());
    QRectF rect(left, top, width, height);
    if (needed > height) {
        // With a line height of 200, a box 100 high at 1000 becomes 200 high at 950 for one line.
        // Text that wraps to 400 keeps its top and grows to 400. The half twip keeps rounding from
        // passing one line off as two.
        if (needed > line + 0.5) rect.setHeight(needed);
        else rect = QRectF(left, top - (needed - height) / 2, width, needed);
    }
    return rect;
}

void PageDocument::drawLine(double x1, double y1, double x2, double y2)
{
    PageItem item;
    item.kind = PageItem::Line;
    item.line = QLineF(x1, y1, x2, y2);
    item.pen = penWidth;
    add(item);
}

QImage PageDocument::loadPicture(const QString &path)
{
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull()) raise(QStringLiteral("不能读入图片“%1”：%2").arg(path, reader.errorString()));
    return picture;
}

void PageDocument::drawPicture(const QImage &picture, double left, double top)
{
    // The printed size follows from the picture's own resolution, with 96 dpi where it names none:
    // 192 pixels then are 2 inches, or 2880 twips.
    const double dpmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 96 / 0.0254;
    PageItem item;
    item.kind = PageItem::Picture;
    item.rect = QRectF(left, top, picture.width() / dpmX / 0.0254 * PageTwipsPerInch,
                       picture.height() / dpmY / 0.0254 * PageTwipsPerInch);
    item.picture = picture;
    add(item);
}

// A height given in the row wins. Otherwise it is one line of the document's current font plus two
// pen units, 30 twips.
double PageDocument::rowHeight(const TableRow &row) const
{
    if (row.height > 0) return row.height;
    return QFontMetricsF(twipsFont(font)).height() + 2 * TwipsPerPen;
}

void PageDocument::printTable(const QVector<TableColumn> &columns, const QVector<TableRow> &rows)
{
    // The document is started here because the cursor is read below before the first add().
    if (m_pages.isEmpty()) startDoc();
    // Cells spanning down cover their column in the rows below: a row's own
    // cells fill the columns left free, from the left.
    QVector<int> coveredUntil(columns.size(), -1);
    QVector<double> heights;
    for (const TableRow &r : rows) heights << rowHeight(r);
    int r = 0;
    while (r < rows.size()) {
        // A group of rows tied by spans breaks to a new page as one.
        int last = r;
        // The bound moves while the loop runs, so spans that overlap chain together: a span of 2
        // in row 0 and one of 3 in row 1 make a group of rows 0 to 3. A span reaching past the
        // table is cut at its last row.
        for (int k = r; k <= last && k < rows.size(); ++k)
            for (const TableCell &c : rows[k].cells) last = std::max(last, std::min(int(rows.size()) - 1, k + c.rowSpan - 1));
        double groupHeight = 0;
        for (int k = r; k <= last; ++k) groupHeight += heights[k];
        // A group already at the top margin is not moved, since a fresh page would give it no more
        // room. The break is tried once per group, so one taller than a page is printed all the
        // same and cannot loop.
        if (!fits(groupHeight) && currentY > marginTop + 0.5 && !m_inPageStart) newPage();

        QVector<double> tops;
        double y = currentY;
        for (int k = r; k <= last; ++k) {
            tops << y;
            y += heights[k];
        }
        for (int k = r; k <= last; ++k) {
            double x = currentX;
            int cell = 0;
            for (int c = 0; c < columns.size(); ++c) {
                const double w = columns[c].width;
                // A covered column uses up no cell. If row 0 holds X with span 2 and Y, and row 1
                // holds only Z, column 0 is covered in row 1 and Z lands in column 1.
                if (coveredUntil[c] >= k) {
                    x += w;
                    continue;
                }
                // A row with fewer cells than free columns is filled up with empty cells, so its
                // grid lines are complete.
                const TableCell tc = cell < rows[k].cells.size() ? rows[k].cells[cell] : TableCell{};
                ++cell;
                // Keeps the span within the group, so the heights and tops used below exist; a
                // span of zero or less counts as 1.
                const int span = std::clamp(tc.rowSpan, 1, last - k + 1);
                if (span > 1) coveredUntil[c] = k + span - 1;
                double h = 0;
                for (int s = 0; s < span; ++s) h += heights[k + s];
                PageItem item = textItem(PageItem::Cell, QRectF(x, tops[k - r], w, h), tc.text);
                item.align = columns[c].align;
                if (tc.fontSize > 0) item.font.size = tc.fontSize;
                add(item);
                x += w;
            }
        }
        currentY = y;
        r = last + 1;
    }
}

// Expects a painter already scaled so that one unit is one twip, with its origin at the paper's
// corner. It only reads the document, so the same page can be drawn again at any scale.
void PageDocument::render(QPainter &p, int n) const
{
    const Page &pg = page(n);
    for (const PageItem &item : pg.items) {
        switch (item.kind) {
        case PageItem::Text:
        case PageItem::Box:
        case PageItem::Cell: {
            if (item.kind == PageItem::Cell) {
                p.setPen(QPen(Qt::black, item.pen * TwipsPerPen));
                p.setBrush(Qt::NoBrush);
                p.drawRect(item.rect);
            }
            p.setFont(twipsFont(item.font));
            // The pen is set again for the text, because a cell has just used it for its border.
            p.setPen(Qt::black);
            int flags = int(qtAlign(item.align));
            if (item.kind == PageItem::Box && item.wrap) flags |= Qt::TextWordWrap;
            else flags |= Qt::TextSingleLine;
            const QRectF box = item.kind == PageItem::Cell ? item.rect.adjusted(CellPadding, 0, -CellPadding, 0)
                                                           : item.rect;
            p.drawText(box, flags, item.text);
            break;
        }
        case PageItem::Line:
            // A line is at least one pen unit wide, so a width of 0 does not become Qt's hairline.
            p.setPen(QPen(Qt::black, std::max(1.0, item.pen) * TwipsPerPen));
            p.drawLine(item.line);
            break;
        case PageItem::Picture:
            p.drawImage(item.rect, item.picture);
            break;
        }
    }
}

// The painter must already be active on the device, which has its first page open by then. At 600
// dpi the scale is about 0.417, which makes an A4 page 11906 twips wide some 4961 units.
void renderDocument(const PageDocument &doc, QPagedPaintDevice &device, QPainter &p)
{
    const double scale = device.logicalDpiX() / PageTwipsPerInch;
    for (int n = 1; n <= doc.pageCount(); ++n) {
        if (n > 1) device.newPage();
        // Restored after each page, as the scales would otherwise multiply from page to page.
        p.save();
        p.scale(scale, device.logicalDpiY() / PageTwipsPerInch);
        doc.render(p, n);
        p.restore();
    }
}

namespace {

void paintOn(const PageDocument &doc, QPagedPaintDevice &device)
{
    QPainter p;
    if (!p.begin(&device)) raise(QStringLiteral("打印机不能开始打印"));
    renderDocument(doc, device, p);
    // Ends the painting while the device still exists, which is what completes the job or file.
    p.end();
}

}  // namespace

void writeDocumentPdf(const PageDocument &doc, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    setUpPagedDevice(doc, writer);
    paintOn(doc, writer);
}

// The returned path is empty both for a real printer and for a cancel; only the printed flag tells
// them apart. It is set to true at the start and turned false just for the cancel.
QString printDocument(const PageDocument &doc, const QString &docName, bool *printed)
{
    if (printed) *printed = true;
    const QString pdf = nextPdfRedirectFile();
    if (!pdf.isEmpty()) {
        writeDocumentPdf(doc, pdf);
        return pdf;
    }
    const QString name = defaultPrinterName();
    if (name.isEmpty()) {
        // No printer on this PC: the pages go to a PDF the user names.
        const QString chosen = askPdfInsteadOfPrinter(docName);
        if (chosen.isEmpty()) {
            if (printed) *printed = false;
            return {};
        }
        writeDocumentPdf(doc, chosen);
        return chosen;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    if (!printer.isValid()) raise(QStringLiteral("打印机“%1”不可用！").arg(name));
    // Puts the origin at the paper's corner instead of the printable area, as the items' positions
    // expect.
    printer.setFullPage(true);
    printer.setDocName(docName);
    setUpPagedDevice(doc, printer);
    paintOn(doc, printer);
    return {};
}

bool printDocumentWithDialog(const PageDocument &doc, const QString &docName, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(docName);
    setUpPagedDevice(doc, printer);
    printer.setFromTo(1, doc.pageCount());
    bool accepted = false;
    // The hook comes before the test for a printer, so it is also used on a PC that has none.
    if (g_printDialogHook) {
        accepted = g_printDialogHook(printer);
    } else if (defaultPrinterName().isEmpty()) {
        // No printer on this PC: a PDF the user names, as every print then.
        const QString chosen = askPdfInsteadOfPrinter(docName, parent);
        if (chosen.isEmpty()) return false;
        writeDocumentPdf(doc, chosen);
        return true;
    } else {
        QPrintDialog dialog(&printer, parent);
        // The upper bound is held at 1 so that the range stays valid for a document without pages.
        dialog.setMinMax(1, std::max(1, doc.pageCount()));
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted) return false;
    paintOn(doc, printer);
    return true;
}

// Does nothing where no window can be shown. The window runs modally, which is why the preview and
// the lambdas may refer to the caller's document without a copy.
void previewDocument(const PageDocument &doc, const QString &title, QWidget *parent)
{
    if (!hasDisplay()) return;
    QDialog window(parent);
    window.setWindowTitle(title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - ") + title);
    auto *preview = new PagePreview(&window);
    preview->setDocument(&doc);
    auto *buttons = new QDialogButtonBox(&window);
    auto *prev = buttons->addButton(QStringLiteral("上页"), QDialogButtonBox::ActionRole);
    auto *next = buttons->addButton(QStringLiteral("下页"), QDialogButtonBox::ActionRole);
    auto *zoom = buttons->addButton(QStringLiteral("缩放"), QDialogButtonBox::ActionRole);
    auto *print = buttons->addButton(QStringLiteral("打印"), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    // No bounds check is needed here or in the next button, because setPreviewPage clamps the
    // number.
    QObject::connect(prev, &QPushButton::clicked, preview, [preview] { preview->setPreviewPage(preview->previewPage() - 1); });
    QObject::connect(next, &QPushButton::clicked, preview, [preview] { preview->setPreviewPage(preview->previewPage() + 1); });
    QObject::connect(zoom, &QPushButton::clicked, preview, [preview] { preview->setZoom(preview->zoom() == 50 ? 100 : 50); });
    QObject::connect(print, &QPushButton::clicked, &window, [&] {
        // Errors are shown here because an exception must not travel through Qt's event loop. The
        // preview stays open afterwards.
        try {
            printDocumentWithDialog(doc, title, &window);
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    auto *box = new QVBoxLayout(&window);
    box->addWidget(preview, 1);
    box->addWidget(buttons);
    window.resize(900, 700);
    window.exec();
}

// The setup is written only after the user accepts, so a cancel leaves the caller's values as they
// were. With a hook installed, its answer and its changes are passed on directly.
bool pageSetupDialog(PageSetup &setup, QWidget *parent)
{
    if (g_pageSetupHook) return g_pageSetupHook(setup);
    QPrinter printer(QPrinter::HighResolution);
    // A throwaway document that turns the setup into a page layout through the same code the
    // printing uses.
    PageDocument shape;
    shape.applyPageSetup(setup);
    setUpPagedDevice(shape, printer);
    // Must follow setUpPagedDevice, which sets the margins to zero.
    printer.setPageMargins(QMarginsF(setup.marginLeft, setup.marginTop, setup.marginRight, setup.marginBottom) /
                               TwipsPerPoint,
                           QPageLayout::Point);
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QPageLayout layout = printer.pageLayout();
    const QSizeF paper = layout.pageSize().size(QPageSize::Point) * TwipsPerPoint;
    const QMarginsF margins = layout.margins(QPageLayout::Point) * TwipsPerPoint;
    setup.paperSize = UserPaper;
    for (int code : {9, 8, 1, 5, 11, 13, 12}) {
        const QSizeF known = PageDocument::paperOfCode(code);
        // Sizes in whole points do not match the table exactly: A4 as 595 by 842 points is 11900
        // by 16840 twips, off by 6 and 2. The known papers lie further apart than the tolerance,
        // so at most one code matches; with none it stays a user paper.
        if (std::abs(known.width() - paper.width()) < 30 && std::abs(known.height() - paper.height()) < 30)
            setup.paperSize = code;
    }
    setup.paperWidth = paper.width();
    setup.paperHeight = paper.height();
    setup.orientation = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
    setup.marginLeft = margins.left();
    setup.marginTop = margins.top();
    setup.marginRight = margins.right();
    setup.marginBottom = margins.bottom();
    return true;
}

void setPrintDialogHook(std::function<bool(QPrinter &)> hook) { g_printDialogHook = std::move(hook); }
void setPageSetupHook(std::function<bool(PageSetup &)> hook) { g_pageSetupHook = std::move(hook); }

// The white page inside the scroll area. It keeps no page or zoom of its own but asks its owner at
// each paint, so the owner's refresh() is enough to bring it up to date.
class PagePreview::Sheet : public QWidget {
public:
    explicit Sheet(PagePreview *owner) : QWidget(owner), m_owner(owner) {}
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const PageDocument *doc = m_owner->document();
        if (!doc || doc->pageCount() == 0) return;
        // Must be the same formula as in PagePreview::refresh(), which sizes the sheet; otherwise
        // the page would be cut off or leave a blank edge.
        const double scale = logicalDpiX() / PageTwipsPerInch * m_owner->zoom() / 100.0;
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        doc->render(p, m_owner->previewPage());
    }

private:
    PagePreview *m_owner;
};

PagePreview::PagePreview(QWidget *parent) : QWidget(parent)
{
    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("PagePreviewArea"));
    m_area->setAlignment(Qt::AlignHCenter);
    m_area->setBackgroundRole(QPalette::Dark);
    m_sheet = new Sheet(this);
    m_area->setWidget(m_sheet);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_area);
    // Has to come last, since refresh() uses the sheet made above.
    refresh();
}

// Only the pointer is kept, so the document must outlive the preview or be replaced with nullptr
// first. The view goes back to page 1 because the old number may not exist in the new document.
void PagePreview::setDocument(const PageDocument *doc)
{
    m_doc = doc;
    m_page = 1;
    refresh();
}

void PagePreview::setPreviewPage(int n)
{
    const int count = m_doc ? m_doc->pageCount() : 0;
    // Stays at 1 for a missing or empty document; the inner max keeps the upper bound from falling
    // below the lower one.
    m_page = std::clamp(n, 1, std::max(1, count));
    refresh();
}

void PagePreview::setZoom(int percent)
{
    m_zoom = std::clamp(percent, 10, 400);
    refresh();
}

void PagePreview::refresh()
{
    // Without a document the sheet takes the size of an upright A4 page.
    const double w = m_doc ? m_doc->pageWidth() : 11906, h = m_doc ? m_doc->pageHeight() : 16838;
    const double scale = logicalDpiX() / PageTwipsPerInch * m_zoom / 100.0;
    // The fixed size is what makes the scroll area show its bars. At 96 dpi and 100 percent an
    // upright A4 sheet is 793 by 1122 pixels.
    m_sheet->setFixedSize(int(w * scale), int(h * scale));
    // Needed when only the page number changes: the size then stays the same and would cause no
    // repaint.
    m_sheet->update();
}

}  // namespace zq::print
