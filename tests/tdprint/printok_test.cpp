// PrintOk and the road from the bill library: only a direct print that the
// printer (or the PDF redirect) took says True; the bill's print count
// follows it; every seeded kind prints its bill through its seeded template.

#include "bills/TDPrint.h"
#include "bills/components.h"
#include "bills/frmTDFmtSelect.h"
#include "bills/module.h"
#include "com/registry.h"
#include "database/groups.h"
#include "outside/registry.h"
#include "tdprint/DoPrint.h"
#include "tdprint/frmPrintBill.h"
#include "tdprint_fixture.h"
#include "modal.h"
#include "pdftext.h"
#include "ui/toolband.h"

#include <QDateTime>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

namespace {

using namespace zq::tdprint;

// Tests of the component the bill library creates by name. They read PrintOk after a direct print,
// after a preview and after prints that fail, so a change in how that property is set shows up
// here first.
class PrintOkFlag : public tdprinttest::TdPrintSuite {
protected:
    // googletest calls only the most derived SetUpTestSuite, so the base one is called by hand. It
    // runs first, and the components are registered before a test asks createObject for one by its
    // name.
    static void SetUpTestSuite()
    {
        TdPrintSuite::SetUpTestSuite();
        registerTdPrintComponents();
    }
    // PrintBill on a new component, as the bill library calls it.
    static bool printBill(bool direct, const QString &name = QStringLiteral("测试"))
    {
        // Each call creates a component of its own, so the PrintOk read below comes from this
        // print and cannot be left over from an earlier one.
        auto printer = zq::com::createObject(QStringLiteral("Zq_TDPrint_Ikpnu.DoPrint"));
        zq::com::call(printer.get(), QStringLiteral("PrintBill"),
                      {9121, cs, direct, QVariant::fromValue(rowsOfA100(3)), 71, name, false});
        return printer->property("PrintOk").toBool();
    }
    // Closes the next preview once its document is built, after `act`.
    static void whenPreviewShows(std::function<void(frmPrintBill *)> act = {})
    {
        zqtest::whenModal<frmPrintBill>(
            [act](frmPrintBill *w) {
                if (act) act(w);
                // Runs after `act` in each case, even when `act` is empty. Without it the modal
                // preview would stay open and the test would hang.
                w->actBar_ToolClick(QStringLiteral("exit"));
            },
            [](frmPrintBill *w) { return w->document().pageCount() > 0; });
    }
};

TEST_F(PrintOkFlag, OnlyADirectPrintThatWentOutSaysTrue)
{
    // The count is taken before the print and compared as a difference, so PDFs already in the
    // folder do not matter.
    const int pdfs = pdfCount();
    EXPECT_TRUE(printBill(true));
    EXPECT_EQ(pdfCount(), pdfs + 1);

    // A preview after it, printed from through the dialog or not: False.
    const QString chosen = QDir(pdfDir).filePath(QStringLiteral("chosen.out"));
    // Stands in for the printer dialog: returning true means the user accepted. The format is set
    // by hand because QPrinter picks PDF by itself only for names ending in .pdf, and this one
    // ends in .out. That ending also keeps the file out of the PDF count checked at the end.
    zq::print::setPrintDialogHook([&](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(chosen);
        return true;
    });
    whenPreviewShows([](frmPrintBill *w) { w->actBar_ToolClick(QStringLiteral("print")); });
    EXPECT_FALSE(printBill(false));
    // The hook holds a reference to the local `chosen`, so it must be gone before the test
    // returns.
    zq::print::setPrintDialogHook({});
    EXPECT_TRUE(QFile::exists(chosen));
    whenPreviewShows();
    EXPECT_FALSE(printBill(false));

    // No such template: the message, nothing printed.
    EXPECT_FALSE(printBill(true, QStringLiteral("无此格式")));
    // The whole list is compared, so a second message would fail the test as well as a missing
    // one.
    EXPECT_EQ(messages(), QStringList{"未指定套打格式，打印被取消！"});
    EXPECT_EQ(pdfCount(), pdfs + 1);
}

TEST_F(PrintOkFlag, NoPrinterAndNoRedirectIsReportedAndSaysFalse)
{
    // With a default printer the job would go to that printer, and neither the message nor the PDF
    // offer could be observed.
    if (!zq::print::defaultPrinterName().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    // An empty folder turns the redirect off. With no printer either, the direct print has nowhere
    // to go.
    zq::print::setPdfRedirectDir({});
    EXPECT_FALSE(printBill(true));
    EXPECT_EQ(messages(), QStringList{"没有安装打印机，不能打印！"});
}

// Without a printer the user names a PDF instead; a cancel prints nothing
// and says nothing.
TEST_F(PrintOkFlag, NoPrinterOffersAPdfWhereTheUserChooses)
{
    if (!zq::print::defaultPrinterName().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    zq::print::setPdfRedirectDir({});
    const QString chosen = QDir(pdfDir).filePath(QStringLiteral("by the user.pdf"));
    QString suggested;
    // Stands in for the save dialog: it receives the suggested file name and returns the path to
    // write. An empty return value is the cancel, which the second hook below uses.
    zq::print::setPdfSaveHook([&](const QString &s) {
        suggested = s;
        return chosen;
    });
    EXPECT_TRUE(printBill(true));
    EXPECT_TRUE(QFile::exists(chosen));
    EXPECT_TRUE(suggested.endsWith(QStringLiteral(".pdf"))) << suggested.toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    zq::print::setPdfSaveHook([](const QString &) { return QString(); });
    EXPECT_FALSE(printBill(true));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    // The first hook captured locals by reference. Clearing the hook also keeps later tests from
    // getting a silent cancel.
    zq::print::setPdfSaveHook({});
}

TEST_F(PrintOkFlag, TemplateSetupOnItsOwnOpensOnTheKind)
{
    // Queued before TDSet because that call opens the window modally. The object name proves which
    // dialog came up, and reject closes it so that TDSet can return.
    zqtest::whenModal<QDialog>([](QDialog *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("frmPrintSet"));
        d->reject();
    });
    DoPrint().TDSet(9121, cs);
    // The window was rejected, yet the kind must have exactly one template row: opening the setup
    // leaves neither none nor a duplicate.
    EXPECT_EQ(scalar("select count(*) from TDBill where FTranType = 9121").toInt(), 1);
}

// Bills 81–86 of the six seeded families, one sized line each.
class SeededTemplates : public tdprinttest::TdPrintSuite {
protected:
    static void SetUpTestSuite()
    {
        TdPrintSuite::SetUpTestSuite();
        registerTdPrintComponents();
        zq::outside::registerComponents();
        zq::bills::registerBillComponents();
        exec("insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '总仓'), (2, '02', '门店')");
        // Number 83 is left out because that bill is an order and goes into ICOrder below. The in
        // and out stocks differ by type: the transfer-like type 31 has both, 125 has only the out
        // stock and the others only the in stock.
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, FBillerID) "
             "values (81, 112, '2011-09-05', 'ZP-081', 1, null, 1), (82, 114, '2011-09-05', 'ZT-082', 1, null, 1), "
             "(84, 31, '2011-09-05', 'DB-084', 2, 1, 1), (85, 115, '2011-09-05', 'QR-085', 1, null, 1), "
             "(86, 125, '2011-09-05', 'QC-086', null, 1, 1)");
        // Selecting from ICStockBill gives one line to each stock bill present and skips 83. The
        // amount is the rounded product: 3 × 9.996 = 29.988, stored as 29.99.
        exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
             "select FInterID, 0, 100, 'k', 3, 9.996, 29.99 from ICStockBill where FInterID between 81 and 86");
        // Crosses each bill with two sizes, 2 of size 501 and 1 of size 502, which add up to the 3
        // on the line. The row key 'k' ties the size rows to their line, so both inserts must use
        // the same key.
        exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
             "select FInterID, 100, 'k', '红', s, q from ICStockBill, (values (501, 2), (502, 1)) v(s, q) "
             "where FInterID between 81 and 86");
        exec("insert into ICOrder (FInterID, FTranType, FDate, FBillNo) values (83, 11, '2011-09-05', 'CD-083')");
        exec("insert into ICOrderEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
             "values (83, 0, 100, 'k', 3, 9.996, 29.99)");
        exec("insert into ICOrderEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
             "values (83, 100, 'k', '红', 501, 2), (83, 100, 'k', '红', 502, 1)");
    }
    void SetUp() override
    {
        TdPrintSuite::SetUp();
        // Print_Bill takes no connection string, so the bill library has to be given one before a
        // test prints through it.
        zq::bills::SetConnString(cs);
    }
    // Relies on the order of seededTemplateKinds: the first kind prints bill 81, the third (111,
    // the order) bill 83, the sixth bill 86. Adding or moving a kind means changing the inserted
    // bills too. An unknown kind has index -1 and gives 80, a bill this suite does not insert.
    static int billOf(int kind)
    {
        const QList<int> kinds = zq::database::seededTemplateKinds();
        return 81 + int(kinds.indexOf(kind));
    }
};

TEST_F(SeededTemplates, EachSeededVariableNamesAPageVariableOrAPrintRowColumn)
{
    // These names are worked out while the pages are laid out, so they are not columns of the
    // print rows. A seeded variable outside this list must be a column of the kind's procedure.
    const QStringList pageVariables = {"fpageno", "ftotalpageno", "ftotalpage", "ftotalpage_qty",
                                        "ftotalpage_retailamount"};
    for (int kind : zq::database::seededTemplateKinds()) {
        zq::db::Recordset columns;
        // With limit 0 no row comes back, but the recordset still has its column names, so bill 0
        // need not exist.
        columns.Open(QStringLiteral("select * from %1(0, false, '') limit 0").arg(zq::bills::printRoute(kind).procedure),
                     cs);
        const QStringList names = zqtest::column(zqtest::testConnection(cs),
                                                 QStringLiteral("select FVarName from TDVariant where FTranType = ?"),
                                                 {kind});
        // Compares what was stored with what was meant to be seeded. Without it a kind with no
        // variables at all would pass the loop below untested.
        EXPECT_EQ(names.size(), zq::database::seededTemplateVariables(kind).size()) << kind;
        for (const QString &name : names)
            EXPECT_TRUE(pageVariables.contains(name) || columns.Fields().contains(name)) << kind << " " << name.toStdString();
        // Exactly one template per kind is marked as selected, so the default choice is neither
        // missing nor ambiguous.
        EXPECT_EQ(scalar("select count(*) from TDBill where FTranType = ? and FSelected = 1", {kind}).toInt(), 1);
    }
}

TEST_F(SeededTemplates, EachKindPrintsItsBillThroughTheRoadWithoutAMessage)
{
    zq::bills::TDPrint road;
    for (int kind : zq::database::seededTemplateKinds()) {
        const int bill = billOf(kind);
        const int pdfs = pdfCount();
        // The second argument asks for a direct print and the sixth chooses totals by style. With
        // true and false here the job skips the preview and goes through the kind's template into
        // the redirect folder.
        road.Print_Bill(kind, true, false, QString::number(bill), QString(), false, zq::Currency::fromString(QStringLiteral("29.99")));
        EXPECT_EQ(pdfCount(), pdfs + 1) << kind;
        // The PDF's text holds every character drawn: bill and style
        // numbers whole, digits included.
        const QFileInfoList printed = QDir(pdfDir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        // first() must not be called on an empty list. If nothing was printed, the count above has
        // already failed and the loop can go on to the next kind.
        if (!printed.isEmpty()) {
            const QString text = zqtest::pdfText(printed.first().filePath());
            const QString number = scalar(kind == 111 ? "select FBillNo from ICOrder where FInterID = ?"
                                                      : "select FBillNo from ICStockBill where FInterID = ?",
                                          {bill})
                                       .toString();
            EXPECT_TRUE(text.contains(number)) << kind << " " << number.toStdString() << " in " << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("A100"))) << kind << " in " << text.toStdString();
        }
        EXPECT_TRUE(messages().isEmpty()) << kind << messages().join(QLatin1Char('\n')).toStdString();
        // Orders keep no print count; stock bills count the print.
        if (kind != 111)
            EXPECT_EQ(scalar("select FPrintTimes from ICStockBill where FInterID = ?", {bill}).toInt(), 1) << kind;
    }
}

// A new user's 打印 in the template choice window, as the purchase return
// window opens it, prints the kind's standard template.
TEST_F(SeededTemplates, TheChoiceWindowsDefaultsPrintTheStandardTemplate)
{
    // A saved choice for this kind would override the window's defaults, which are what this test
    // is about. The key ends in the kind, 14, the same number that is passed to Init.
    zq::settings::DeleteSetting(QStringLiteral("ZqSyJxc_Ikpo"), QStringLiteral("DefaultValue"),
                                QStringLiteral("SaleCkdTDSel_14"));
    zq::bills::frmTDFmtSelect w;
    w.Init(14, false, 82, zq::Currency::fromString(QStringLiteral("29.99")));
    const int pdfs = pdfCount();
    // show() returns at once, unlike exec(), so the test can click the button itself. The click
    // runs its handler before returning, and the result and the PDF can be checked straight after.
    w.show();
    w.cmdPrint->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(pdfCount(), pdfs + 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

// A store's other receipt: a dated bill number, a style number of letter
// and digits, and a remark longer than its box. Every way a template print
// reaches a PDF (a PDF writer for the folder, the printer's own PDF output
// for the dialog) keeps each character drawn as text a reader finds.
struct PdfRoad {
    const char *name;
    bool byStyle;      // totals by style (the fixed layout) or the template
    bool viaDialog;    // printed from the preview through the printer dialog
};
// googletest finds this by argument lookup and shows the name in its messages instead of the bytes
// of the struct.
void PrintTo(const PdfRoad &r, std::ostream *os) { *os << r.name; }

// Adds bill 90 to the seeded ones, outside the range 81 to 86 that billOf maps to kinds. The
// insert statements spell out 90, so they must change together with Bill.
class StoreBill : public SeededTemplates {
protected:
    static constexpr int Bill = 90;
    static inline const QString Remark = QStringLiteral("顾客要求周五前送到二店，尺码换大一号，余款到货时付清");
    static void SetUpTestSuite()
    {
        SeededTemplates::SetUpTestSuite();
        exec("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FSizeID) "
             "values (101, '01.101', '衬衫', 'A00101', 500)");
        // The remark is bound as a parameter from the same constant the tests search for, so the
        // stored and the expected text cannot drift apart.
        zqtest::exec(cs, QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, "
                                        "FBillerID, FRemark) values (90, 115, '2026-12-18', 'QR261218-001', 2, 1, ?)"),
                     {Remark});
        // Two pieces at 40.6667 make 81.3334, stored as 81.33. The two size rows of one piece each
        // add up to this quantity.
        exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
             "values (90, 0, 101, 'k', 2, 40.6667, 81.33)");
        exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
             "values (90, 101, 'k', '红', 501, 1), (90, 101, 'k', '红', 502, 1)");
    }
};

// The remark's box on the standard template is one line high; the remark
// wraps and its box holds every line, from where the box starts.
TEST_F(StoreBill, TheRemarkBoxHoldsItsWrappedLines)
{
    auto data = std::make_shared<zq::db::Recordset>();
    // The third argument is the bill's total written out in capitals, here for 81.33, which the
    // procedure takes from its caller.
    data->Open(QStringLiteral("select * from %1(?, false, '捌拾壹元叁角叁分整')").arg(zq::bills::printRoute(1151).procedure),
               cs, {Bill});
    frmPrintBill w;
    w.Init(1151, cs, false, data, Bill, {});
    // Lays out the pages without showing the window, so the test can measure the page items
    // directly instead of reading a PDF.
    w.DoPrinting();
    ASSERT_GE(w.document().pageCount(), 1);
    // Points into the document owned by `w`, so it is valid only as long as the form lives and
    // does not lay out its pages again.
    const zq::print::PageItem *remark = nullptr;
    // Pages are counted from 1. Comparing the whole text means the remark must sit in a single box
    // and not be split over several.
    for (const zq::print::PageItem &item : w.document().page(1).items)
        if (item.kind == zq::print::PageItem::Box && item.text == Remark) remark = &item;
    ASSERT_NE(remark, nullptr);
    // The height the template gives the remark field, before any growing for wrapped text.
    const double designed = scalar("select d.FHeight from TDBillDetail d join TDBill b on b.FTDBillID = d.FTDBillID "
                                   "where b.FTranType = 1151 and d.FObjectFieldName = '备注'")
                                .toDouble();
    // More than twice the height of one line means room for at least three lines.
    EXPECT_GT(remark->rect.height(), 2 * designed) << "three lines of remark in a box of one";
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

class StoreBillPdf : public StoreBill, public ::testing::WithParamInterface<PdfRoad> {};

TEST_P(StoreBillPdf, HoldsTheBillAndStyleNumbersWholeAsText)
{
    const PdfRoad &road = GetParam();
    // Named after the road, so the file of one case cannot satisfy another.
    const QString chosen = QDir(pdfDir).filePath(QStringLiteral("dialog %1.pdf").arg(QLatin1String(road.name)));
    // Marks the start of the print, one second early because file times may be coarser than the
    // clock. It tells a fresh PDF from one an earlier test left in the folder.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    zq::bills::TDPrint bills;
    if (road.viaDialog) {
        zq::print::setPrintDialogHook([&](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(chosen);
            return true;
        });
        // The preview's print tool, then its close.
        zqtest::whenModal<QDialog>(
            [](QDialog *w) {
                if (auto *preview = qobject_cast<frmPrintBill *>(w)) {
                    preview->actBar_ToolClick(QStringLiteral("print"));
                    preview->actBar_ToolClick(QStringLiteral("exit"));
                    return;
                }
                for (QPushButton *b : w->findChildren<QPushButton *>())
                    if (b->text() == QStringLiteral("打印")) b->click();
                w->reject();
            },
            [](QDialog *w) {
                auto *preview = qobject_cast<frmPrintBill *>(w);
                return !preview || preview->document().pageCount() > 0;
            });
    }
    bills.Print_Bill(1151, !road.viaDialog, false, QString::number(Bill), QString(), road.byStyle,
                     zq::Currency::fromString(QStringLiteral("81.33")));
    // The hook refers to the local `chosen` and must not outlive this test.
    zq::print::setPrintDialogHook({});
    QString pdf = chosen;
    // On the redirect road the test does not choose the file name, so it takes the newest PDF and
    // checks that it is from this run. On the dialog road the path is already known.
    if (!road.viaDialog) {
        const QFileInfoList printed = QDir(pdfDir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        ASSERT_FALSE(printed.isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_GE(printed.first().lastModified(), before) << messages().join(QLatin1Char('\n')).toStdString();
        pdf = printed.first().filePath();
    }
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    // Line breaks of a wrapped remark aside, the text is as drawn.
    const QString text = zqtest::pdfText(pdf).remove(QLatin1Char('\n'));
    QStringList wholes = {QStringLiteral("QR261218-001"), QStringLiteral("A00101")};
    if (!road.byStyle) wholes << Remark;   // the fixed layout has no remark
    for (const QString &whole : wholes)
        EXPECT_TRUE(text.contains(whole)) << whole.toStdString() << " in " << text.toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

// The names become parts of the test names, where googletest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Roads, StoreBillPdf,
                         ::testing::Values(PdfRoad{"TemplateToTheRedirectFolder", false, false},
                                           PdfRoad{"TemplateFromThePreviewThroughTheDialog", false, true},
                                           PdfRoad{"TotalsByStyleToTheRedirectFolder", true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// An other receipt and a purchase receipt of two lines at 40.6667 (81.33
// the bill) with a remark of several lines, printed through the road with
// the dispatch bills' price switch off.
struct LongRemarkCase {
    const char *name;
    int kind;   // the template kind
    int bill;
};
void PrintTo(const LongRemarkCase &c, std::ostream *os) { *os << c.name; }

// Bills 91 and 92 have the same two lines and the same remark but different types, so one set of
// checks can run on two templates. The amounts are chosen to show a rounding error: 2 × 40.6667 =
// 81.3334 gives 81.33, while adding two lines already rounded to 40.67 gives 81.34.
class TwoLineBills : public SeededTemplates {
protected:
    static inline const QString Remark =
        QStringLiteral("月底前请把这批货的尺码补齐，红色S码和蓝色M码各要两件，如果总仓没有货请调二店的库存，"
                       "到货后打电话通知店长，余款随下一批货一起结清");
    static void SetUpTestSuite()
    {
        SeededTemplates::SetUpTestSuite();
        exec("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FSizeID) "
             "values (102, '01.102', '衬衫', 'A00102', 500)");
        // The bill heads carry their own sums, 2 pieces and 81.33, next to the unrounded amounts
        // on the lines.
        zqtest::exec(cs,
                     QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FBillerID, "
                                    "FRemark, FSumQty, FSumAmount) values (91, 115, '2026-12-18', 'QR261218-002', 2, 1, "
                                    "?, 2, 81.33), (92, 112, '2026-12-18', 'ZP261218-001', 1, 1, ?, 2, 81.33)"),
                     {Remark, Remark});
        // Crosses two bills with two lines into four rows. The keys k0 and k1 recur in the size
        // rows below and tie each line to its colour and size.
        exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
             "select b, e, 102, k, 1, 40.6667, 40.6667 from (values (91), (92)) v(b), (values (0, 'k0'), (1, 'k1')) w(e, k)");
        exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
             "select b, 102, k, c, s, 1 from (values (91), (92)) v(b), (values ('k0', '红', 501), ('k1', '蓝', 502)) w(k, c, s)");
    }
    void SetUp() override
    {
        SeededTemplates::SetUp();
        // Saved before each test, so these prints run with the switch at 0. The tests still expect
        // prices and amounts on the paper, which shows that the switch does not reach these kinds.
        zq::settings::SaveSetting(QStringLiteral("ZqSyJxc_Ikpo"), QStringLiteral("DefaultValue"),
                                  QStringLiteral("frmTDFmtSelect.PrintAmount"), QStringLiteral("0"));
    }
};

class LongRemark : public TwoLineBills, public ::testing::WithParamInterface<LongRemarkCase> {};

// The fixed layouts (sizes down, totals by style) end with the bill's totals.
TEST_F(TwoLineBills, TheFixedLayoutsEndWithTheBillsTotals)
{
    // Both passes ask for the fixed layout and differ in the kind: 115 lists the sizes down, 1152
    // totals by style.
    for (bool byStyle : {false, true}) {
        // Both passes print bill 91. Without the reset the second would find a print count of 2
        // and fail the check for 1.
        exec("update ICStockBill set FPrintTimes = 0 where FInterID = 91");
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        zq::bills::TDPrint().Print_Bill(byStyle ? 1152 : 115, true, false, QStringLiteral("91"), QString(), true,
                                        zq::Currency::fromString(QStringLiteral("81.33")));
        const QFileInfoList printed = QDir(pdfDir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        ASSERT_FALSE(printed.isEmpty());
        ASSERT_GE(printed.first().lastModified(), before) << messages().join(QLatin1Char('\n')).toStdString();
        const QStringList lines = zqtest::pdfText(printed.first().filePath()).split(QLatin1Char('\n'));
        // Looks for a line that is exactly 合计. The searches below start there, so a figure in a
        // row above cannot pass for the total.
        const qsizetype total = lines.indexOf(QStringLiteral("合计"));
        // A missing caption gives -1, and mid(-1) would not limit the search to the totals.
        ASSERT_GE(total, 0) << byStyle << " " << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(lines.mid(total).contains(QStringLiteral("81.33"))) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(lines.mid(total).contains(QStringLiteral("2.00"))) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(scalar("select FPrintTimes from ICStockBill where FInterID = 91").toInt(), 1) << byStyle;
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_P(LongRemark, PrintsPricesTheBillsTotalAndTheWholeRemarkClearOfTheTable)
{
    const LongRemarkCase &c = GetParam();
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    zq::bills::TDPrint().Print_Bill(c.kind, true, false, QString::number(c.bill), QString(), false,
                                    zq::Currency::fromString(QStringLiteral("81.33")));
    const QFileInfoList printed = QDir(pdfDir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    ASSERT_FALSE(printed.isEmpty());
    ASSERT_GE(printed.first().lastModified(), before) << messages().join(QLatin1Char('\n')).toStdString();
    // Spaces go as well as line breaks, since the extraction may put either inside the wrapped
    // remark or between a caption and its value.
    const QString text = zqtest::pdfText(printed.first().filePath()).remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
    // The price as stored (quantity × price is the amount printed) and the
    // total in capitals.
    for (const QString &part : {Remark, QStringLiteral("40.6667"), QStringLiteral("40.67"), QStringLiteral("81.33"),
                                QStringLiteral("金额大写：捌拾壹元叁角叁分整")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
    // 81.34 is what adding the rounded line amounts would give, 40.67 + 40.67. The total must come
    // from the unrounded amounts or from the bill itself.
    EXPECT_FALSE(text.contains(QStringLiteral("81.34"))) << text.toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();

    // On the page: the remark's box holds it, and no caption, line or rule
    // stands within it.
    auto data = std::make_shared<zq::db::Recordset>();
    // The PDF gives only text, so the same bill is laid out once more to get at the positions of
    // its items.
    data->Open(QStringLiteral("select * from %1(?, false, '') order by FProductNo, FColor, FSize")
                   .arg(zq::bills::printRoute(c.kind).procedure),
               cs, {c.bill});
    frmPrintBill w;
    w.Init(c.kind, cs, false, data, c.bill, {});
    w.DoPrinting();
    ASSERT_GE(w.document().pageCount(), 1);
    const auto &items = w.document().page(1).items;
    QRectF remark;
    for (const zq::print::PageItem &item : items)
        if (item.kind == zq::print::PageItem::Box && item.text == Remark) remark = item.rect;
    // A QRectF that was never assigned is empty, so this fails when no box holds the whole remark.
    ASSERT_FALSE(remark.isEmpty());
    const double designed = scalar("select d.FHeight from TDBillDetail d join TDBill b on b.FTDBillID = d.FTDBillID "
                                   "where b.FTranType = ? and d.FObjectFieldName = '备注'",
                                   {c.kind})
                                .toDouble();
    EXPECT_GT(remark.height(), 2 * designed);
    // The remark's box grows downward, so what the template places below it has to move down too.
    // Table cells must start at or under its bottom edge.
    for (const zq::print::PageItem &item : items) {
        if (item.kind == zq::print::PageItem::Cell)
            EXPECT_GE(item.rect.top(), remark.bottom()) << item.text.toStdString();
        // Both comparisons are strict, so a rule lying exactly on the top or bottom edge of the
        // box is allowed.
        if (item.kind == zq::print::PageItem::Line)
            EXPECT_FALSE(item.line.y1() > remark.top() && item.line.y1() < remark.bottom()) << item.line.y1();
        // Only boxes that start lower than the remark are checked. Those above it or level with it
        // on the same row may stay where they are.
        if (item.kind == zq::print::PageItem::Box && item.text != Remark && item.rect.top() > remark.top())
            EXPECT_GE(item.rect.top(), remark.bottom()) << item.text.toStdString();
    }
}

// Kind 1151 prints bill 91 of type 115, and kind 121 prints bill 92 of type 112.
INSTANTIATE_TEST_SUITE_P(Bills, LongRemark,
                         ::testing::Values(LongRemarkCase{"OtherReceipt", 1151, 91},
                                           LongRemarkCase{"PurchaseReceipt", 121, 92}),
                         [](const auto &info) { return std::string(info.param.name); });

// A bill of 45 lines at 40.6667 on the standard template: three pages,
// numbered of three, each with its own rows' totals and the bill's.
TEST_F(TwoLineBills, ABillOfSeveralPagesShowsEachPagesTotalsAndItsOwn)
{
    // The stored sum is exact: 45 × 40.6667 = 1830.0015. The page shows it as 1,830.00.
    exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FBillerID, FSumQty, FSumAmount) "
         "values (93, 115, '2026-12-18', 'QR261218-045', 2, 1, 45, 1830.0015)");
    // generate_series includes both ends, so 0 to 44 makes 45 lines. Each has its own key, and the
    // size rows below repeat the keys and give each line a colour of its own.
    exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
         "select 93, g, 102, 'k' || g, 1, 40.6667, 40.6667 from generate_series(0, 44) g");
    exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
         "select 93, 102, 'k' || g, 'c' || g, 501, 1 from generate_series(0, 44) g");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    zq::bills::TDPrint().Print_Bill(1151, true, false, QStringLiteral("93"), QString(), false,
                                    zq::Currency::fromString(QStringLiteral("1830.0015")));
    const QFileInfoList printed = QDir(pdfDir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    ASSERT_FALSE(printed.isEmpty());
    ASSERT_GE(printed.first().lastModified(), before) << messages().join(QLatin1Char('\n')).toStdString();
    // pdftotext parts pages with a form feed.
    const QStringList pages = zqtest::pdfText(printed.first().filePath()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    // The pages hold 19, 19 and 7 lines: 19 × 40.6667 = 772.6673 and 7 × 40.6667 = 284.6669.
    // Another row height or page size would move the breaks and change these figures.
    const char *pageTotals[] = {"772.67", "772.67", "284.67"};
    for (int n = 0; n < 3; ++n) {
        // Spacing aside, as a reader copies it.
        const QString text = QString(pages[n]).remove(QRegularExpression(QStringLiteral("\\s")));
        for (const QString &part : {QStringLiteral("QR261218-045"), QStringLiteral("%1/3").arg(n + 1),
                                    QStringLiteral("本页金额：%1").arg(QLatin1String(pageTotals[n])),
                                    QStringLiteral("合计金额：1,830.00"), QStringLiteral("合计数量：45")})
            EXPECT_TRUE(text.contains(part)) << n + 1 << " " << part.toStdString() << " in " << text.toStdString();
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

// Checks the page items of bill 81 directly, without a PDF, so a failure here points to the
// template or its data and not to the output road.
TEST_F(SeededTemplates, TheStandardTemplateCarriesTheBillOnItsPage)
{
    auto data = std::make_shared<zq::db::Recordset>();
    data->Open(QStringLiteral("select * from sp_GenPurBillPrintData(81, false, '叁拾元整') "
                              "order by FProductNo, FColor, FSize"),
               cs);
    frmPrintBill w;
    w.Init(121, cs, false, data, 81, {});
    w.DoPrinting();
    ASSERT_EQ(w.document().pageCount(), 1);
    const QStringList boxes = texts(w.document().page(1), zq::print::PageItem::Box);
    // contains() compares whole texts, so "3" needs a box holding just the quantity and is not
    // satisfied by a longer number.
    for (const char *text : {"进货单", "ZP-081", "总仓", "1 / 1", "3", "29.99"})
        EXPECT_TRUE(boxes.contains(QString::fromUtf8(text))) << text << " in " << boxes.join(' ').toStdString();
    // Init got an empty last argument, and the form must still settle on the seeded standard
    // template.
    EXPECT_EQ(w.TDBillName(), QStringLiteral("标准格式"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
