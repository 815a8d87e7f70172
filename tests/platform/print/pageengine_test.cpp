// The page engine: paper by driver code and orientation, tables that break
// to a new page and run the page-start callback, drawing on a finished page,
// and the ways out (no dialog to PDF, the printer dialog, the preview).

#include "print/gridprint.h"
#include "print/pageengine.h"

#include "core/error.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace zq::print;

namespace {

// The same byte search as in the grid tests: page objects are counted, the /Pages node is left
// out, and -1 means the file couldn't be opened.
int enginePdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

// Keeps the order in which items were put on the page, so a table reads row by row, left to right.
// Items of other kinds are skipped, which lets a test look at cells without the header box.
QStringList textsOf(const Page &page, PageItem::Kind kind)
{
    QStringList out;
    for (const PageItem &i : page.items)
        if (i.kind == kind) out << i.text;
    return out;
}

// Sizes are in twips: 11906 by 16838 is A4, 210 by 297 mm. expectedCode differs from code where
// the engine refuses the code and keeps the paper it had.
struct PaperCase {
    int code;
    double width, height;   // expected paper afterwards (portrait)
    int expectedCode;
};

class EnginePaper : public ::testing::TestWithParam<PaperCase> {};

TEST_P(EnginePaper, DriverCodeSetsThePaperAndAnUnknownOneLeavesIt)
{
    PageDocument doc;
    doc.setPaperSize(1);   // Letter first, so "left as it was" shows
    doc.setPaperSize(GetParam().code);
    EXPECT_EQ(doc.paperSize(), GetParam().expectedCode);
    EXPECT_DOUBLE_EQ(doc.paperWidth(), GetParam().width);
    EXPECT_DOUBLE_EQ(doc.paperHeight(), GetParam().height);
    // Orientation 1 is landscape. It swaps the page's width and height, so A4 becomes 16838 wide
    // and 11906 high.
    doc.setOrientation(1);
    EXPECT_DOUBLE_EQ(doc.pageWidth(), GetParam().height);
    EXPECT_DOUBLE_EQ(doc.pageHeight(), GetParam().width);
}

// Codes 0 and 77 are the refused ones: both must leave Letter, code 1 with 12240 by 15840, as set
// at the start of the test.
INSTANTIATE_TEST_SUITE_P(Codes, EnginePaper,
                         ::testing::Values(PaperCase{9, 11906, 16838, 9}, PaperCase{8, 16838, 23811, 8},
                                           PaperCase{1, 12240, 15840, 1}, PaperCase{0, 12240, 15840, 1},
                                           PaperCase{77, 12240, 15840, 1}));

TEST(PageEngine, UserPaperAndPageSetupRoundTrip)
{
    PageDocument doc;
    // Height and width are set one after the other, so the second call must not undo the first.
    // Either way the paper code becomes 256, the one for a size given by hand.
    doc.setPaperHeight(8000);
    doc.setPaperWidth(12000);
    EXPECT_EQ(doc.paperSize(), 256);
    doc.marginTop = 300;
    // The second document starts from its defaults and gets its values through the page setup
    // alone, so a value the setup fails to carry shows up as a default.
    PageDocument copy;
    copy.applyPageSetup(doc.pageSetup());
    EXPECT_EQ(copy.paperSize(), 256);
    EXPECT_DOUBLE_EQ(copy.paperWidth(), 12000);
    EXPECT_DOUBLE_EQ(copy.paperHeight(), 8000);
    EXPECT_DOUBLE_EQ(copy.marginTop, 300);
}

// A small page: 3000 high with margins of 500, a header of one text on
// every page, rows of 400.
struct SmallDoc {
    // The callback below captures this, so a SmallDoc has to stay where it was built: a copy would
    // carry a callback that still counts in the first object.
    PageDocument doc;
    int pageStarts = 0;
    SmallDoc()
    {
        doc.setPaperHeight(3000);
        doc.setPaperWidth(4000);
        doc.marginTop = doc.marginBottom = doc.marginLeft = doc.marginRight = 500;
        // Runs for the first page too, not just after a break; a document of two pages therefore
        // counts two starts.
        doc.onNewPage = [this](PageDocument &d) {
            ++pageStarts;
            d.textBox(QStringLiteral("表头"), 500, 500, 2000, 300, false);
            // The header box ends at 800. Moving the print position to 900 keeps the table below
            // it, and a callback that left the position alone would not reserve that room.
            d.currentY = 900;
        };
    }
    static TableRow row(const QString &a, const QString &b, double height = 400)
    {
        return {{{a}, {b}}, height};
    }
};

TEST(PageEngine, TableRowThatDoesNotFitStartsANewPageWithItsHeader)
{
    SmallDoc s;
    const QVector<TableColumn> cols = {{TextAlign::Left, 1000}, {TextAlign::Right, 800}};
    s.doc.startDoc();
    for (int i = 1; i <= 6; ++i) {
        // The limit 2500 is the height of 3000 less the bottom margin of 500. A row that ends
        // exactly there still fits: the fourth goes from 2100 to 2500, and the fifth would need
        // 2900. fits only answers the question; the break itself happens inside printTable.
        EXPECT_EQ(s.doc.fits(400), s.doc.currentY + 400 <= 2500);
        s.doc.printTable(cols, {SmallDoc::row(QStringLiteral("r%1").arg(i), QStringLiteral("%1").arg(i))});
    }
    s.doc.endDoc();
    // 900 + 4 × 400 = 2500: four rows on page 1, two on page 2.
    ASSERT_EQ(s.doc.pageCount(), 2);
    EXPECT_EQ(s.pageStarts, 2);
    EXPECT_EQ(textsOf(s.doc.page(1), PageItem::Box), QStringList{"表头"});
    EXPECT_EQ(textsOf(s.doc.page(2), PageItem::Cell), (QStringList{"r5", "5", "r6", "6"}));
    // Item 0 is the header box from the callback, so the cells of r5 are items 1 and 2. The first
    // cell starts at the left margin and at the position the callback left.
    const PageItem &first = s.doc.page(2).items[1];
    EXPECT_EQ(first.rect, QRectF(500, 900, 1000, 400));
    EXPECT_EQ(s.doc.page(2).items[2].align, TextAlign::Right);
}

TEST(PageEngine, CellsSpanRowsAndTheRowsBelowFillTheFreeColumns)
{
    PageDocument doc;
    doc.startDoc();
    doc.currentY = 1000;
    const QVector<TableColumn> cols = {{TextAlign::Center, 1000}, {TextAlign::Center, 500}, {TextAlign::Center, 700}};
    // The number after a text is how many rows it spans. Columns 1 and 3 are still taken in the
    // second row, so its single cell lands in the middle column: x is the left margin 1440 plus
    // 1000, y is 1000 plus 300.
    doc.printTable(cols, {{{{QStringLiteral("货号"), 2}, {QStringLiteral("S")}, {QStringLiteral("数量"), 2}}, 300},
                          {{{QStringLiteral("XL")}}, 300}});
    QStringList placed;
    for (const PageItem &i : doc.page(1).items)
        placed << QStringLiteral("%1@%2,%3,%4").arg(i.text).arg(i.rect.x()).arg(i.rect.y()).arg(i.rect.height());
    EXPECT_EQ(placed, (QStringList{"货号@1440,1000,600", "S@2440,1000,300", "数量@2940,1000,600", "XL@2440,1300,300"}));
    // The position moves by the two row heights of 300, not by the 600 of the spanning cells on
    // top of them.
    EXPECT_DOUBLE_EQ(doc.currentY, 1600);
}

TEST(PageEngine, EndOfDocumentDrawsOnEveryFinishedPageAgain)
{
    PageDocument doc;
    // Called from endDoc, when the number of pages is known; "1 / 3" couldn't be written while
    // page 1 was being filled. Each editPage is paired with an endEditPage before the next page is
    // opened.
    doc.onEndDoc = [](PageDocument &d) {
        for (int n = 1; n <= d.pageCount(); ++n) {
            d.editPage(n);
            d.textAlign = TextAlign::Right;
            d.textBox(QStringLiteral("%1 / %2").arg(n).arg(d.pageCount()), 8000, 500, 2000, 300, false);
            d.endEditPage();
        }
    };
    doc.startDoc();
    doc.newPage();
    doc.newPage();
    // Gives page 3 an item of its own. The count of two below then shows that editing a finished
    // page adds to it and doesn't replace what it holds.
    doc.drawLine(0, 0, 100, 0);
    doc.endDoc();
    EXPECT_EQ(textsOf(doc.page(1), PageItem::Box), QStringList{"1 / 3"});
    EXPECT_EQ(textsOf(doc.page(3), PageItem::Box), QStringList{"3 / 3"});
    EXPECT_EQ(doc.page(3).items.size(), 2);
    EXPECT_EQ(doc.currentPage(), 3);
    // Pages are numbered from 1, so 4 is the first number past the end, and it raises an error
    // rather than adding a page.
    EXPECT_THROW(doc.editPage(4), zq::Error);
}

TEST(PageEngine, TextStartsAtThePrintPositionAndPicturesKeepTheirSize)
{
    PageDocument doc;
    doc.startDoc();
    doc.currentX = 600;
    doc.currentY = 700;
    // With no box to align in, the text must still begin at currentX: right alignment may not pull
    // it to the left of 600.
    doc.textAlign = TextAlign::Right;
    doc.font = {QStringLiteral("楷体_GB2312"), 12, true, false};
    doc.printText(QStringLiteral("合计"));
    // Looked at before the picture is drawn, because the last item on the page is the picture from
    // then on.
    const PageItem &text = doc.page(1).items.last();
    EXPECT_EQ(text.rect.topLeft(), QPointF(600, 700));
    EXPECT_GT(doc.currentY, 700);
    // The font asked for may not be installed under that name. installedFontFamily has to answer
    // with a family that the font database really lists.
    EXPECT_TRUE(QFontDatabase::families().contains(installedFontFamily(QStringLiteral("楷体_GB2312"))));

    QImage picture(96, 48, QImage::Format_RGB32);
    // At 96 dpi, 96 by 48 pixels make 1 by 0.5 inch, or 1440 by 720 twips. Whole dots per metre
    // can't express 96 dpi exactly (3780 is about 96.01), hence the tolerance of 2 in the checks
    // below.
    picture.setDotsPerMeterX(3780);   // 96 dpi
    picture.setDotsPerMeterY(3780);
    const QString path = QDir(zqtest::tempDir()).filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(path));
    doc.drawPicture(PageDocument::loadPicture(path), 100, 200);
    EXPECT_NEAR(doc.page(1).items.last().rect.width(), 1440, 2);
    EXPECT_NEAR(doc.page(1).items.last().rect.height(), 720, 2);
    EXPECT_THROW(PageDocument::loadPicture(path + QStringLiteral(".missing")), zq::Error);
}

TEST(PageEngine, NoDialogGoesToTheRedirectFolderAndTheDialogHookDecides)
{
    SmallDoc s;
    s.doc.startDoc();
    // startDoc has already opened page 1, so one newPage makes the two pages counted in both PDFs.
    s.doc.newPage();
    s.doc.endDoc();
    const QString dir = QDir(zqtest::tempDir()).filePath(QStringLiteral("engine-pdf"));
    setPdfRedirectDir(dir);
    const QString pdf = printDocument(s.doc, QStringLiteral("单据"));
    setPdfRedirectDir({});
    EXPECT_TRUE(pdf.startsWith(dir));
    EXPECT_EQ(enginePdfPages(pdf), 2);

    const QString chosen = QDir(zqtest::tempDir()).filePath(QStringLiteral("chosen.pdf"));
    // The hook answers in place of the printer dialog. False means cancelled, and the caller gets
    // that back as false, not as an error.
    setPrintDialogHook([](QPrinter &) { return false; });
    EXPECT_FALSE(printDocumentWithDialog(s.doc, QStringLiteral("单据")));
    // Does what a user would do in the dialog: sets up the printer, then accepts. It holds chosen
    // by reference, so it must be removed before this test returns.
    setPrintDialogHook([&](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(chosen);
        return true;
    });
    EXPECT_TRUE(printDocumentWithDialog(s.doc, QStringLiteral("单据")));
    setPrintDialogHook({});
    EXPECT_EQ(enginePdfPages(chosen), 2);

    PageSetup setup;
    // The page setup hook works the same way, but changes the setup passed in; its return value
    // becomes the result of pageSetupDialog.
    setPageSetupHook([](PageSetup &p) {
        p.orientation = 1;
        return true;
    });
    EXPECT_TRUE(pageSetupDialog(setup));
    setPageSetupHook({});
    EXPECT_EQ(setup.orientation, 1);
}

TEST(PageEngine, PreviewKeepsItsPageWithinTheDocumentAndZooms)
{
    SmallDoc s;
    s.doc.startDoc();
    s.doc.newPage();
    s.doc.endDoc();
    PagePreview preview;
    preview.setDocument(&s.doc);
    // Page numbers outside the document are pulled to the nearest real page: 5 becomes 2, and 0
    // becomes 1.
    preview.setPreviewPage(5);
    EXPECT_EQ(preview.previewPage(), 2);
    preview.setPreviewPage(0);
    EXPECT_EQ(preview.previewPage(), 1);
    // The sheet is reached as the widget inside the preview's scroll area, so this lookup depends
    // on how the preview is built.
    auto *sheet = preview.findChild<QScrollArea *>()->widget();
    // Measured before any zoom is set, so it stands for 100 percent; a zoom of 50 must halve it,
    // give or take a pixel of rounding.
    const int full = sheet->width();
    preview.setZoom(50);
    EXPECT_NEAR(sheet->width(), full / 2, 1);
}

}  // namespace

// Template boxes are sized for the fonts they were designed with; the font
// that prints may be taller, and a remark may wrap to more lines than its
// box holds. The box grows to its text instead of cutting it at top and
// bottom: one line about its middle, wrapped lines downward from its top.
struct FitCase {
    const char *name;
    double fontSize;
    double height;   // the box as designed, 2200 wide at (600, 2000)
    bool wrap;
    const char *text;
    bool grows;
    bool keepsTop;   // grown downward rather than about the middle
};

// GoogleTest finds this by its name and argument type and shows the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const FitCase &c, std::ostream *os) { *os << c.name; }

class BoxFit : public ::testing::TestWithParam<FitCase> {};

// The rows of a page picture that hold any ink.
std::pair<int, int> inkRows(const QImage &image)
{
    // Both stay -1 when the picture is blank, which the caller checks before it works out a
    // height.
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only pixels darker than mid grey count, so the faint edges of smoothed letters don't
            // widen the range.
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

TEST_P(BoxFit, ABoxHoldsItsWholeText)
{
    const FitCase &c = GetParam();
    PageDocument doc;
    doc.startDoc();
    doc.font = {QStringLiteral("宋体"), c.fontSize, false, false};
    doc.textBox(QString::fromUtf8(c.text), 600, 2000, 2200, c.height, c.wrap);
    const QRectF box = doc.page(1).items.at(0).rect;
    EXPECT_EQ(box.left(), 600);
    EXPECT_EQ(box.width(), 2200);
    // A text that fits must leave the box exactly as designed, so there is no growth to check and
    // nothing to draw.
    if (!c.grows) {
        EXPECT_EQ(box, QRectF(600, 2000, 2200, c.height));
        return;
    }
    EXPECT_GT(box.height(), c.height);
    // A box growing about its middle keeps its centre: designed at 2000 with a height of 200, it
    // stays centred on 2100 whatever its new height.
    if (c.keepsTop) EXPECT_EQ(box.top(), 2000);
    else EXPECT_DOUBLE_EQ(box.center().y(), 2000 + c.height / 2);

    // Drawn at one pixel per 10 twips: every line is there whole, so the ink
    // reaches beyond the box as designed, and stays in the grown one.
    QImage page(600, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    // The scale comes before the shift, so the shift is counted in twips. Twip 2000 is drawn at
    // (2000 - 1500) / 10 = pixel row 50, which leaves room above for a box that grows upward.
    p.scale(0.1, 0.1);
    p.translate(0, -1500);
    doc.render(p, 1);
    p.end();
    const auto [first, last] = inkRows(page);
    ASSERT_GE(first, 0) << "nothing drawn";
    // Both end rows count, hence the plus 1; times 10 turns pixels back into twips.
    const double inkHeight = (last - first + 1) * 10.0;
    EXPECT_GT(inkHeight, c.height) << "the text is cut to its box";
    // Undoes the scale and the shift to compare ink with the box in twips. The 10 twips of slack
    // are one pixel.
    EXPECT_GE(first * 10.0 + 1500, box.top() - 10);
    EXPECT_LE(last * 10.0 + 1500, box.bottom() + 10);
}

// The last two cases both allow wrapping but grow differently: the number of lines the text really
// takes decides, not the wrap flag. The names become part of the test names, so they must be
// unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    TemplateBoxes, BoxFit,
    ::testing::Values(
        FitCase{"OneLineFitsAsDesigned", 10, 300, false, "QR261218-001", false, false},
        FitCase{"OneLineTallerThanItsBox", 16, 200, false, "备注：QR-001", true, false},
        FitCase{"RemarkWrappingToThreeLines", 10, 300, true,
                "备注：顾客要求周五前送到二店，尺码换大一号，余款到货时付清", true, true},
        FitCase{"WrappedBoxWithOneLineStaysAboutItsMiddle", 16, 200, true, "备注", true, false}),
    [](const auto &info) { return std::string(info.param.name); });
