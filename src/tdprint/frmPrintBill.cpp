#include "tdprint/frmPrintBill.h"

#include "com/registry.h"
#include "core/error.h"
#include "db/recordset.h"
#include "tdprint/frmPrintSet.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "ui/windowplace.h"
#include "vb/vb.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zq::tdprint {

namespace {

constexpr double CaptionGap = 250;    // caption rows below the lowest header object
constexpr double BandGap = 120;       // band objects below the blank rows
constexpr double DefaultColumnWidth = 1000;

const QString BusyText = QStringLiteral("请稍候，正在读入打印数据...");

print::TextAlign alignOf(const std::optional<int> &code)
{
    if (code && *code == 0) return print::TextAlign::Left;
    if (code && *code == 2) return print::TextAlign::Right;
    return print::TextAlign::Center;
}

// A value of the print data as text: numbers exactly as stored, dates as dates.
QString plainText(const QVariant &v) { return v.isNull() ? QString() : vb::Format(v, QString()); }

// Tools a run takes away and gives back; restored on every way out.
class BusyTools {
public:
    explicit BusyTools(std::function<void(bool)> set) : m_set(std::move(set)) { m_set(true); }
    ~BusyTools() { m_set(false); }
    BusyTools(const BusyTools &) = delete;
    BusyTools &operator=(const BusyTools &) = delete;

private:
    std::function<void(bool)> m_set;
};

}  // namespace

frmPrintBill::frmPrintBill(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintBill"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(2, 0, 2, 0);
    actBar = new ui::ToolBands(this);
    actBar->setObjectName(QStringLiteral("actBar"));
    actBar->addBand(QStringLiteral("tools"), ui::BandKind::ToolBar);
    const struct { const char *key, *caption; } tools[] = {
        {"prevpage", "上页"},       {"nextpage", "下页"},     {"zoom", "缩放"},   {"pageset", "纸张大小"},
        {"footer", "设计页眉页脚"}, {"tdset", "套打设置"},    {"print", "打印"},  {"exit", "关闭"},
    };
    for (const auto &t : tools)
        actBar->addTool(QStringLiteral("tools"), QString::fromLatin1(t.key), QString::fromUtf8(t.caption));
    actBar->addTool(QStringLiteral("tools"), QStringLiteral("pageno"), {}, {}, ui::ToolStyle::Label)
        .setText(QStringLiteral("第       页 共        页"));
    if (QWidget *band = actBar->bandWidget(QStringLiteral("tools")); band && !band->parent()) box->addWidget(band);
    VP = new print::PagePreview(this);
    VP->setObjectName(QStringLiteral("VP"));
    VP->setDocument(&m_doc);
    box->addWidget(VP, 1);
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmPrintBill::actBar_ToolClick);
    m_doc.onNewPage = [this](print::PageDocument &) { PageStart(); };
    m_doc.onEndDoc = [this](print::PageDocument &) { DocumentEnd(); };
}

frmPrintBill::~frmPrintBill() = default;

void frmPrintBill::Init(int tranType, const QString &cnstr, bool directPrint, std::shared_ptr<db::Recordset> headerRs,
                        int billId, const QString &tdBillName)
{
    m_tranType = tranType;
    m_cnstr = cnstr;
    m_directPrint = directPrint;
    m_headerRs = std::move(headerRs);
    m_billId = billId;
    m_tdBillName = tdBillName;
}

void frmPrintBill::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_firstActivation) return;
    m_firstActivation = false;
    if (!m_directPrint) QMetaObject::invokeMethod(this, &frmPrintBill::DoPrinting, Qt::QueuedConnection);
}

QString frmPrintBill::pageText() const { return actBar->tool(QStringLiteral("pageno")).text(); }

void frmPrintBill::SetToolsBusy(bool busy)
{
    for (const char *key : {"print", "zoom", "exit"}) actBar->tool(QString::fromLatin1(key)).setEnabled(!busy);
}

void frmPrintBill::ShowPage(int n)
{
    VP->setPreviewPage(n);
    actBar->tool(QStringLiteral("pageno"))
        .setText(QStringLiteral("第%1页   共%2页").arg(VP->previewPage()).arg(m_doc.pageCount()));
}

void frmPrintBill::ReportOnce(const QString &description)
{
    if (m_reported.contains(description)) return;
    m_reported.insert(description);
    ui::MsgBox(description, ui::mb::Information);
}

bool frmPrintBill::printOrShow(bool directPrint)
{
    if (directPrint) {
        DoPrinting();
        return Printed();
    }
    ui::setMaximized(this);
    exec();
    return false;
}

void frmPrintBill::DoPrinting()
{
    m_reported.clear();
    m_printed = false;
    m_bodyLost = false;
    m_pdf.clear();
    {
        ui::WaitCursor wait;
        BusyTools busy([this](bool on) { SetToolsBusy(on); });
        actBar->tool(QStringLiteral("pageno")).setText(BusyText);
        m_hasTotalPageObject = false;
        try {
            const std::optional<TemplateRow> t = readTemplate(m_cnstr, m_tranType, m_tdBillName);
            if (!t) {
                wait.restore();
                ui::MsgBox(QStringLiteral("未指定套打格式，打印被取消！"), ui::mb::Information);
                close();
                return;
            }
            m_template = *t;
            // Page set-up: only what the template sets changes.
            if (t->marginLeft) m_marginLeft = t->marginLeft;
            if (t->marginRight) m_marginRight = *t->marginRight;
            if (t->marginTop) m_marginTop = *t->marginTop;
            if (t->marginBottom) m_marginBottom = *t->marginBottom;
            if (t->orientation) m_doc.setOrientation(*t->orientation != 0 ? 1 : 0);
            if (t->paperWidth) {
                if (t->paperSize.value_or(0) == 256) {
                    m_doc.setPaperHeight(t->paperHeight.value_or(0));
                    m_doc.setPaperWidth(*t->paperWidth);
                } else if (t->paperSize.value_or(0) != 0) {
                    m_doc.setPaperSize(*t->paperSize);
                }
            }
            if (t->rowsPerPage) m_rowsPerPage = *t->rowsPerPage;
            if (t->rowHeight) m_rowHeight = *t->rowHeight;
            if (m_tdBillName.isEmpty()) m_tdBillName = t->name;
            if (t->adjustTop) m_adjustTop = *t->adjustTop;
            if (t->adjustHeader) m_adjustHeader = *t->adjustHeader;
            if (t->adjustLeft) m_adjustLeft = *t->adjustLeft;
            if (t->footerBlankRows) m_footerBlankRows = *t->footerBlankRows;
            m_minCols = t->minCols.value_or(0);

            BuildBodyTable();
            try {
                m_objects = templateObjects(m_cnstr, m_tranType, m_tdBillName);
            } catch (const Error &e) {
                m_objects.clear();
                ReportOnce(e.description());
            }

            // The document: every page starts with the header objects and
            // the caption rows (PageStart); a body row that would leave no
            // room for the band closes the page first, so each page's band
            // sums exactly the rows printed on it.
            m_doc.marginTop = m_marginTop;
            m_doc.marginRight = m_marginRight;
            m_doc.marginBottom = m_marginBottom;
            if (m_marginLeft) m_doc.marginLeft = *m_marginLeft;
            m_pageHasRows = false;
            m_doc.startDoc();
            const QVector<print::TableColumn> columns = Columns(false);
            const QList<int> pageSites = m_options.lastPageBandAtEnd ? QList<int>{4} : QList<int>{4, 5};
            const double band = BandHeight(pageSites);
            for (int r = m_body.fixedRows; r < m_body.rows(); ++r) {
                if (m_pageHasRows && !m_doc.fits(m_rowHeight + band)) {
                    PrintPageBands(pageSites);
                    m_pageHasRows = false;
                    m_doc.newPage();
                }
                print::TableRow row;
                for (int c = 0; c < m_body.cols(); ++c)
                    if (m_body.printed(c)) row.cells.append({m_body.text(r, c), 1});
                row.height = m_rowHeight;
                ApplyBodyFont();
                m_doc.printTable(columns, {row});
                m_pageHasRows = true;
                // Subtotal and total rows repeat what the page's rows hold;
                // the page sums the rows' exact figures, rounded once when shown.
                if (const RowFigures f = m_body.figuresOf(r); !f.total) {
                    m_pageAmount += f.amount;
                    m_pageQty += f.qty;
                    m_pageRetail += f.retail;
                }
                ++m_rowsOnPage;
                if (m_rowsOnPage == m_rowsPerPage) {
                    PrintPageBands(pageSites);
                    m_pageHasRows = false;
                    if (r + 1 < m_body.rows()) m_doc.newPage();
                }
            }
            if (m_pageHasRows) PrintPageBands(pageSites);
            if (m_options.lastPageBandAtEnd && m_body.rows() > m_body.fixedRows) {
                // The last-page band follows the last page's band, also when
                // that page is full: then on a page of its own, which keeps
                // the last page's totals.
                if (!m_doc.fits(BandHeight({5}))) {
                    const Currency amount = m_pageAmount, qty = m_pageQty, retail = m_pageRetail;
                    m_doc.newPage();
                    m_pageAmount = amount;
                    m_pageQty = qty;
                    m_pageRetail = retail;
                }
                PrintPageBands({5});
            }
            m_doc.endDoc();
            VP->setDocument(&m_doc);
            ShowPage(1);
        } catch (const Error &e) {
            wait.restore();
            ui::showError(e);
            return;
        }
    }
    if (!m_directPrint) return;
    try {
        bool printed = true;
        m_pdf = print::printDocument(m_doc, windowTitle(), &printed);
        // What went out lacks lines (or their sizes) when the body failed to
        // build: the caller must not take the bill as printed.
        m_printed = printed && !m_bodyLost;
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmPrintBill::BuildBodyTable()
{
    ui::WaitCursor wait;
    QList<BillSize> sizes;
    try {
        sizes = billSizesOf(m_cnstr, m_options.orderKind ? m_options.orderKind(m_tranType) : isOrderKind(m_tranType),
                            m_billId);
    } catch (const Error &e) {
        wait.restore();
        ui::showError(e);
        m_bodyLost = true;
    }
    try {
        m_body = m_options.buildBody ? m_options.buildBody(*m_headerRs, sizes, m_template)
                                     : buildBodyTable(*m_headerRs, sizes, storedBodyOptions(m_minCols, m_tranType));
    } catch (const Error &e) {
        wait.restore();
        ui::showError(e);
        m_bodyLost = true;
    }
}

void frmPrintBill::ApplyBodyFont()
{
    if (!m_options.templateFont) return;
    if (m_template.fontName && !m_template.fontName->isEmpty()) m_doc.font.name = *m_template.fontName;
    if (m_template.fontSize && *m_template.fontSize > 0) m_doc.font.size = *m_template.fontSize;
}

QVector<print::TableColumn> frmPrintBill::Columns(bool header) const
{
    using print::TextAlign;
    if (!m_body.widths.isEmpty()) {
        // The body's own columns: captions centred but the left-aligned ones.
        QVector<print::TableColumn> cols;
        for (int c = 0; c < m_body.cols(); ++c) {
            if (!m_body.printed(c)) continue;
            const QChar mark = c < m_body.marks.size() ? m_body.marks[c] : QLatin1Char('^');
            TextAlign align = mark == QLatin1Char('<')   ? TextAlign::Left
                              : mark == QLatin1Char('>') ? TextAlign::Right
                                                         : TextAlign::Center;
            if (header && align == TextAlign::Right) align = TextAlign::Center;
            cols.append({align, m_body.widths[c]});
        }
        return cols;
    }
    const TemplateRow &t = m_template;
    auto w = [](const std::optional<double> &width) { return width.value_or(DefaultColumnWidth); };
    const TextAlign centre = TextAlign::Center;
    QVector<print::TableColumn> cols = {
        {header ? centre : TextAlign::Left, w(t.productNoWidth)},
        {header ? centre : TextAlign::Left, w(t.productNameWidth)},
        {centre, w(t.colorWidth)},
    };
    for (int i = 0; i < m_body.sizeColumns(); ++i) cols.append({centre, w(t.sizeWidth)});
    cols.append({header ? centre : TextAlign::Right, w(t.sumQtyWidth)});
    cols.append({header ? centre : TextAlign::Right, w(t.priceWidth)});
    cols.append({header ? centre : TextAlign::Right, w(t.amountWidth)});
    if (m_body.col(QStringLiteral("FRetailPrice")) >= 0) cols.append({TextAlign::Right, 800});
    return cols;
}

double frmPrintBill::BandHeight(const QList<int> &sites) const
{
    double height = std::max(0, m_footerBlankRows) * m_rowHeight;
    std::optional<double> top, bottom;
    for (const PlacedObject &o : m_objects) {
        if (!sites.contains(o.site)) continue;
        const double t = o.top.value_or(0);
        top = std::min(top.value_or(t), t);
        bottom = std::max(bottom.value_or(t), t + o.height.value_or(0));
    }
    if (top) height += BandGap + m_adjustTop + (*bottom - *top);
    return height;
}

void frmPrintBill::PageStart()
{
    PrintTemplateObjects();
    m_pageAmount = {};
    m_pageQty = {};
    m_pageRetail = {};
    m_rowsOnPage = m_body.fixedRows;
    m_doc.marginLeft = m_bodyLeft;
}

QString frmPrintBill::VariableText(const PlacedObject &o, bool band)
{
    const QString name = o.fieldName.toLower();
    if (name == QLatin1String("fpageno")) return QString::number(m_doc.pageCount());
    const bool patterned = o.format && !o.format->isEmpty();
    if (band && (name == QLatin1String("ftotalpage") || name == QLatin1String("ftotalpage_qty") ||
                 name == QLatin1String("ftotalpage_retailamount"))) {
        // Money sums exact figures: it shows to the cent.
        const Currency total = name == QLatin1String("ftotalpage")       ? m_pageAmount.roundHalfAwayFromZero(2)
                               : name == QLatin1String("ftotalpage_qty") ? m_pageQty
                                                                          : m_pageRetail.roundHalfAwayFromZero(2);
        return patterned ? vb::Format(QVariant::fromValue(total), *o.format) : total.toString();
    }
    if (m_headerRs->RecordCount() > 0) m_headerRs->MoveFirst();
    const QVariant v = m_headerRs->value(o.fieldName);
    if (v.isNull()) return {};
    if (band && patterned && !o.autoSize) return vb::Format(v, *o.format);
    return plainText(v);
}

void frmPrintBill::ApplyObjectFont(const PlacedObject &o)
{
    if (o.fontName) m_doc.font.name = *o.fontName;
    if (o.fontSize) m_doc.font.size = *o.fontSize;
    if (o.bold) m_doc.font.bold = *o.bold;
    if (o.italic) m_doc.font.italic = *o.italic;
    m_doc.textAlign = alignOf(o.align);
}

bool frmPrintBill::IsTotalPageNo(const PlacedObject &o, bool band)
{
    return !band && o.isVariant && o.fieldName.compare(QLatin1String("ftotalpageno"), Qt::CaseInsensitive) == 0;
}

std::optional<QString> frmPrintBill::ObjectText(const PlacedObject &o, bool band)
{
    if (!o.isVariant) return o.caption;
    if (o.fieldName.isEmpty()) return std::nullopt;
    const QString text = VariableText(o, band);
    if (text.isEmpty()) return std::nullopt;
    return text;
}

void frmPrintBill::DrawObject(const PlacedObject &o, double x, double y, bool band)
{
    switch (o.type.value_or(-1)) {
    case 0: {
        m_doc.currentX = x;
        m_doc.currentY = y;
        ApplyObjectFont(o);
        if (IsTotalPageNo(o, band)) {
            m_hasTotalPageObject = true;
            m_totalPageLeft = x;
            m_totalPageTop = y;
            m_totalPageWidth = o.width.value_or(0);
            m_totalPageHeight = o.height.value_or(0);
            if (o.fontName) m_totalPageFontName = *o.fontName;
            if (o.fontSize) m_totalPageFontSize = int(std::nearbyint(*o.fontSize));
            if (o.bold) m_totalPageFontBold = *o.bold;
            return;
        }
        const std::optional<QString> text = ObjectText(o, band);
        if (!text) return;
        if (o.autoSize) m_doc.printText(*text);
        else m_doc.textBox(*text, x, y, o.width.value_or(0), o.height.value_or(0), o.wordWrap);
        break;
    }
    case 1: {
        m_doc.penWidth = o.borderWidth.value_or(1);
        const double w = o.width.value_or(0), h = o.height.value_or(0);
        if (w > h) m_doc.drawLine(x, y, x + w, y);
        else m_doc.drawLine(x, y, x, y + h);
        break;
    }
    case 2:
        m_doc.drawPicture(print::PageDocument::loadPicture(o.picturePath), x, y);
        break;
    default:
        break;
    }
}

QVector<double> frmPrintBill::HeaderGrowth(const QList<PlacedObject> &objects)
{
    // Measured as drawn: the fonts carry over from object to object.
    const print::PageFont font = m_doc.font;
    const print::TextAlign align = m_doc.textAlign;
    QVector<double> growth(objects.size(), 0);
    for (int i = 0; i < objects.size(); ++i) {
        const PlacedObject &o = objects[i];
        if (o.type.value_or(-1) != 0) continue;
        ApplyObjectFont(o);
        if (!o.wordWrap || o.autoSize || IsTotalPageNo(o, false)) continue;
        try {
            const std::optional<QString> text = ObjectText(o, false);
            if (!text) continue;
            const double top = o.top.value_or(0), height = o.height.value_or(0);
            const QRectF r = m_doc.boxRect(*text, 0, top, o.width.value_or(0), height, true);
            growth[i] = std::max(0.0, r.bottom() - (top + height));
        } catch (const Error &) {
            // Reported when the object is drawn.
        }
    }
    m_doc.font = font;
    m_doc.textAlign = align;
    return growth;
}

void frmPrintBill::PrintTemplateObjects()
{
    // A wrapped box longer than its place (a long remark) grows downward:
    // whatever stands below it moves down as far, the table included, so
    // nothing is printed over it.
    QList<PlacedObject> header;
    for (const PlacedObject &o : m_objects)
        if (o.site == 1 || o.site == 2) header << o;
    const QVector<double> growth = HeaderGrowth(header);
    QVector<double> shift(header.size(), 0);
    QList<int> byTop;
    for (int i = 0; i < header.size(); ++i) byTop << i;
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&](int a, int b) { return header[a].top.value_or(0) < header[b].top.value_or(0); });
    for (int k = 0; k < byTop.size(); ++k) {
        const int i = byTop[k];
        for (int m = 0; m < k; ++m) {
            const int j = byTop[m];
            const double bottom = header[j].top.value_or(0) + header[j].height.value_or(0);
            if (growth[j] > 0 && bottom <= header[i].top.value_or(0) + 0.5)
                shift[i] = std::max(shift[i], shift[j] + growth[j]);
        }
    }

    // The body table starts right of nothing: its left edge is the
    // leftmost header object, and it starts below the lowest one.
    std::optional<double> left, lowest;
    for (int i = 0; i < header.size(); ++i) {
        const PlacedObject &o = header[i];
        const double x = o.left.value_or(0) + m_adjustLeft, y = o.top.value_or(0) + m_adjustHeader + shift[i];
        try {
            DrawObject(o, x, y, false);
        } catch (const Error &e) {
            ReportOnce(e.description());
        }
        lowest = std::max(lowest.value_or(y + growth[i]), y + growth[i]);
        left = std::min(left.value_or(x), x);
    }
    m_bodyLeft = left.value_or(m_marginLeft.value_or(m_doc.marginLeft));
    m_doc.currentY = lowest ? *lowest + CaptionGap : m_doc.marginTop;
    m_doc.currentX = m_bodyLeft;
    m_doc.marginLeft = m_bodyLeft;

    // Caption rows: the captions that are not sizes stand once over all
    // caption rows; the size names of each group on a row of their own.
    // Keyed columns (all but the sizes) stand once over the caption rows.
    const int captions = m_body.fixedRows;
    if (captions <= 0) return;
    const double longSize = m_options.longCaptionFontSize;
    QVector<print::TableRow> rows;
    for (int r = 0; r < captions; ++r) {
        print::TableRow row;
        row.height = m_rowHeight;
        for (int c = 0; c < m_body.cols(); ++c) {
            if (!m_body.printed(c)) continue;
            const QString text = m_body.text(r, c);
            const double size = longSize > 0 && text.size() > 3 ? longSize : 0;
            if (m_body.keys.value(c).isEmpty()) row.cells.append({text, 1, size});
            else if (r == 0) row.cells.append({text, captions, size});
        }
        rows.append(row);
    }
    ApplyBodyFont();
    m_doc.printTable(Columns(true), rows);
}

void frmPrintBill::PrintPageBands(const QList<int> &sites)
{
    if (m_footerBlankRows > 0) {
        print::TableRow blank;
        blank.height = m_rowHeight;
        for (int c = 0; c < m_body.cols(); ++c)
            if (m_body.printed(c)) blank.cells.append({QString(), 1});
        m_doc.printTable(Columns(true), QVector<print::TableRow>(m_footerBlankRows, blank));
    }
    const double bandTop = m_doc.currentY + BandGap;
    std::optional<double> minTop;
    for (const PlacedObject &o : m_objects)
        if (sites.contains(o.site)) minTop = std::min(minTop.value_or(o.top.value_or(0)), o.top.value_or(0));
    const double shift = minTop ? *minTop - m_adjustTop : 0;
    for (const PlacedObject &o : m_objects) {
        if (!sites.contains(o.site)) continue;
        try {
            DrawObject(o, o.left.value_or(0) + m_adjustLeft, o.top.value_or(0) - shift + bandTop, true);
        } catch (const Error &e) {
            ReportOnce(e.description());
        }
    }
}

void frmPrintBill::DocumentEnd()
{
    if (!m_hasTotalPageObject) return;
    const int count = m_doc.pageCount();
    for (int n = 1; n <= count; ++n) {
        m_doc.textAlign = print::TextAlign::Right;
        m_doc.editPage(n);
        if (!m_totalPageFontName.isEmpty())
            m_doc.font = {m_totalPageFontName, double(m_totalPageFontSize), m_totalPageFontBold, m_doc.font.italic};
        m_doc.textBox(QStringLiteral("%1 / %2").arg(n).arg(count), m_totalPageLeft, m_totalPageTop, m_totalPageWidth,
                      m_totalPageHeight, false);
        m_doc.endEditPage();
    }
}

void frmPrintBill::actBar_ToolClick(const QString &key)
{
    try {
        if (key == QLatin1String("nextpage")) {
            ShowPage(std::min(VP->previewPage() + 1, std::max(1, m_doc.pageCount())));
        } else if (key == QLatin1String("prevpage")) {
            ShowPage(std::max(1, VP->previewPage() - 1));
        } else if (key == QLatin1String("zoom")) {
            VP->setZoom(VP->zoom() == 50 ? 100 : 50);
        } else if (key == QLatin1String("print")) {
            print::printDocumentWithDialog(m_doc, windowTitle(), this);
        } else if (key == QLatin1String("pageset")) {
            SavePageSetup();
        } else if (key == QLatin1String("footer")) {
            RunDesigner();
        } else if (key == QLatin1String("tdset")) {
            RunTemplateSetup();
        } else if (key == QLatin1String("exit")) {
            close();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmPrintBill::SavePageSetup()
{
    // The dialog shows the template's own margins, not the body's left edge.
    print::PageSetup setup = m_doc.pageSetup();
    setup.marginLeft = m_marginLeft.value_or(m_doc.marginLeft);
    setup.marginTop = m_marginTop;
    setup.marginRight = m_marginRight;
    setup.marginBottom = m_marginBottom;
    if (!print::pageSetupDialog(setup, this)) return;
    savePageSetup(m_cnstr, m_tranType, m_tdBillName, setup);
    DoPrinting();
}

void frmPrintBill::RunDesigner()
{
    auto designer = com::createObject(QStringLiteral("ZqDesiger_Dll.Desiger"));
    if (com::call(designer.get(), QStringLiteral("RunDesiger"), {m_cnstr, m_tranType}).toBool()) DoPrinting();
}

void frmPrintBill::RunTemplateSetup()
{
    frmPrintSet setup(m_options.garmentSetup, this);
    setup.Init(m_tranType, m_cnstr, m_tdBillName);
    setup.exec();
    if (!setup.IsOk()) return;
    m_tdBillName = setup.TDBillName();
    DoPrinting();
}

}  // namespace zq::tdprint
