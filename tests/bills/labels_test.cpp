// The barcode label list: its fill from a bill, the codes it makes and
// reuses, the item picker's confirm, typed cells, and printing to PDF and as
// TSC commands.

#include "bills/RunBill.h"
#include "bills/frmNewBarCode.h"
#include "bills/frmPrintBarCode.h"
#include "bills/frmPrintBarCode_AddItem.h"
#include "bills_fixture.h"
#include "core/textcodec.h"
#include "gridcheck.h"
#include "keyboard.h"
#include "modal.h"
#include "outside/labelprinter.h"
#include "pdftext.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "ui/flexgrid.h"
#include "ui/supertextbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

using namespace zq::bills;
using billstest::BillsSuite;

// Product 500 (style A500, supplier code 01.09, sizes L then M by code,
// colours 红 and 蓝), 600 (no sizes, own barcode), 700 (no sizes, none),
// 800 and 810 (no sizes, colours 黑 and 白; 800 with its own barcode).
class LabelSuite : public BillsSuite {
protected:
    // Seeds the master data once for the whole suite; tests only read most of it, while bills,
    // stored codes and the counter are put back before each test by SetUp. The base suite runs
    // first because the inserts below need its database.
    static void SetUpTestSuite()
    {
        BillsSuite::SetUpTestSuite();
        zq::outside::registerComponents();
        zq::pageset::registerFormatGrid();
        pdfDir = QDir(zqtest::tempDir()).filePath(QStringLiteral("labels"));
        // The folder is only named here, and SetUp removes it before each test, so a print has to
        // create it itself. A missing folder is therefore the normal state of a test that has
        // printed nothing.
        qputenv("ZQ_PRINT_PDF_DIR", pdfDir.toUtf8());
        // The size codes run against the ids on purpose: L is id 502 with code 1, M is id 501 with
        // code 2. A list sorted by id would show M first, one sorted by code shows L first.
        exec("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (19, 2, '01.09', '供应商十九'), "
             "(500, 4, '02.001', '连衣裙'), (600, 4, '02.002', '围巾'), (700, 4, '02.003', '手套'), "
             "(800, 4, '02.008', '袜子'), (810, 4, '02.009', '丝巾'), "
             "(50, 15, '50', '女装'), (501, 15, '2', 'M'), (502, 15, '1', 'L')");
        exec("insert into t_Supplier (FItemID, FNumber, FName) values (19, '01.09', '供应商十九')");
        exec("insert into t_Size (FItemID, FNumber, FName, FParentID) values (50, '50', '女装', 0), "
             "(501, '2', 'M', 50), (502, '1', 'L', 50)");
        // FSizeID 50 names the size group, whose children 501 and 502 are the sizes themselves.
        // Both 0 and null mean a product without sizes, and both null and '' mean one without its
        // own barcode, so each form occurs here at least once.
        exec("insert into t_ICItem (FItemID, FNumber, FName, FShortName, FProductNo, FUnit, FSizeID, FSupplierID, "
             "FRetailPrice_1, FBarCode_Ikpo) values "
             "(500, '02.001', '连衣裙', '裙', 'A500', '件', 50, 19, 199.5, null), "
             "(600, '02.002', '围巾', null, 'B600', '条', 0, null, 59, '6901234567892'), "
             "(700, '02.003', '手套', null, 'C700', '双', null, null, null, ''), "
             "(800, '02.008', '袜子', null, 'D800', '双', 0, null, 15, '6900000000081'), "
             "(810, '02.009', '丝巾', null, 'D810', '条', 0, null, 35, null)");
        exec("insert into t_Color (FItemID, FColor) values (500, '红'), (500, '蓝'), (800, '黑'), (800, '白'), "
             "(810, '黑'), (810, '白')");
    }

    // Puts back what the tests change, so each starts without bills or stored codes whatever ran
    // before it.
    void SetUp() override
    {
        BillsSuite::SetUp();
        // Products 700 and 810 start without their own barcode, and making a label code can write
        // one into the product row. Left in place, it would be reused by the next test and the
        // counter would not move as expected.
        for (const char *sql : {"delete from ICStockBillEntry_1", "delete from ICStockBill", "delete from t_ICItem_BarCode",
                                "update t_ICItem set FBarCode_Ikpo = '' where FItemID = 700",
                                "update t_ICItem set FBarCode_Ikpo = null where FItemID = 810",
                                "delete from t_systemprofile where FKey = 'BarCodeType'"})
            exec(sql);
        // The counter holds the next serial to give out, not the last one given. Serial 41 becomes
        // 2, then 41 padded to eleven digits, then the EAN-13 check digit: 200000000041 weighs 2 +
        // 4 + 3*1 = 9, so the digit is 1 and the code 2000000000411. Serial 42 gives
        // 2000000000428.
        exec("insert into ICMaxNum (FTranType, FMaxNum) values (200, 41) "
             "on conflict (FTranType) do update set FMaxNum = 41");
        QDir(pdfDir).removeRecursively();
    }

    // Stock bill `id` with rows "item colour size qty" (colour "-" for null,
    // "~" for the empty text).
    static void bill(int id, const QStringList &rows)
    {
        // The header row is what makes the bill exist for the label list; its total is left at 0,
        // as the counts expected by the tests come from the entry rows.
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FSumQty) values (?, 112, '2011-09-05', ?, 0)",
             {id, QStringLiteral("ZP%1").arg(id)});
        for (const QString &row : rows) {
            // The split is on single blanks, so no part of a row may hold a blank or be left
            // empty; that is why null and the empty text need signs of their own.
            const QStringList p = row.split(QLatin1Char(' '));
            // The quantity is bound as text and cast by the database, so zero, negative and
            // fractional counts can be written as they stand in the row.
            exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                 "values (?, ?, 'k', ?, ?, ?::numeric)",
                 {id, p[0].toInt(),
                  p[1] == QLatin1String("-") ? QVariant() : QVariant(p[1] == QLatin1String("~") ? QStringLiteral("") : p[1]),
                  p[2].toInt(), p[3]});
        }
    }

    static int counter() { return scalar("select FMaxNum from ICMaxNum where FTranType = 200").toInt(); }
    static QString storedFor(int item, const char *colour, int size)
    {
        // Joins all codes of the cell, so a second code stored by mistake would show as "a,b" and
        // fail the comparison. With nothing stored the aggregate is null and the result an empty
        // string. A row whose colour is null is not matched; products without colours need ''.
        return scalar("select string_agg(FBarCode, ',' order by FBarCode) from t_ICItem_BarCode "
                      "where FItemID = ? and FColor = ? and FSizeID = ?",
                      {item, QString::fromUtf8(colour), size})
            .toString();
    }

    // A list filled from a bill, as a stock bill window opens it.
    static std::unique_ptr<frmPrintBarCode> listOf(int interId)
    {
        // The bill id is set before the window is shown, and pending events are run before the
        // caller reads the grid. Id 0 means no bill: the list then opens with its heading row
        // alone and without a message, which the picker tests use as their empty start.
        auto list = std::make_unique<frmPrintBarCode>();
        list->setProperty("InterID", interId);
        list->show();
        QApplication::processEvents();
        return list;
    }

    // "barcode/colour/size/count" per label line.
    static QStringList lines(frmPrintBarCode &list)
    {
        QStringList out;
        // Columns are found by key, so the expectations do not depend on column order. Row 0 holds
        // the headings and is left out.
        auto *g = list.Flex;
        auto cell = [g](int r, const char *key) { return g->TextMatrix(r, g->ColIndex(QString::fromLatin1(key))); };
        for (int r = 1; r < g->Rows(); ++r)
            out << QStringList{cell(r, "FBarCode"), cell(r, "FColor"), cell(r, "FSize"), cell(r, "FQty")}.join(QLatin1Char('/'));
        return out;
    }

    // Counts the pages of the newest PDF, one page being one label. Without any file it gives -1,
    // so "nothing was printed" differs from a file without pages.
    static int pdfPages()
    {
        const QStringList files = QDir(pdfDir).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        if (files.isEmpty()) return -1;
        QFile f(QDir(pdfDir).filePath(files.first()));
        f.open(QIODevice::ReadOnly);
        // The line break after Page belongs to the pattern: without it the page tree's "/Type
        // /Pages" would be counted too and each result would be too high.
        return int(f.readAll().count(QByteArrayLiteral("/Type /Page\n")));
    }

    static inline QString pdfDir;
};

// Rows of the same colour and size are added up, rows of zero or less are left out first. M gets 2
// + 3 = 5. L stays at 1: if the -2 were netted it would come to -1 and the line would vanish.
TEST_F(LabelSuite, BillFillsOneLinePerColourAndSizeMakingMissingCodes)
{
    bill(900, {"500 红 501 2", "500 红 501 3", "500 红 502 1", "500 红 501 0", "500 红 502 -2"});
    auto list = listOf(900);
    // L comes before M by size code although the bill names M first, and serials follow the list's
    // order, so L takes 41 and M takes 42.
    EXPECT_EQ(lines(*list), (QStringList{"2000000000411/红/L/1", "2000000000428/红/M/5"}));
    EXPECT_EQ(list->Label1->text(), QStringLiteral("行数：2   标签数量：6"));
    const int r = 1;
    // The supplier code 01.09 is shown without its dot, and the price 199.5 with two decimals.
    EXPECT_EQ(list->Flex->TextMatrix(r, list->Flex->ColIndex(QStringLiteral("FSupNum"))), QStringLiteral("0109"));
    EXPECT_EQ(list->Flex->TextMatrix(r, list->Flex->ColIndex(QStringLiteral("FPrice_1"))), QStringLiteral("199.50"));
    EXPECT_EQ(storedFor(500, "红", 502), QStringLiteral("2000000000411"));
    // Two missing codes take two serials, 41 and 42, which leaves 43 as the next.
    EXPECT_EQ(counter(), 43);
    // Barcodes show whole.
    const int barcode = list->Flex->ColIndex(QStringLiteral("FBarCode"));
    EXPECT_EQ(zqtest::cutCells(*list->Flex, barcode, barcode), QStringList());

    // A second list of the same bill finds the stored codes: nothing taken.
    auto again = listOf(900);
    // Equal lines and an unmoved counter together show that the codes were read back from the
    // store and not made anew.
    EXPECT_EQ(lines(*again), lines(*list));
    EXPECT_EQ(counter(), 43);
}

// Serial 41 would give 2000000000411, which product 500 already holds, so product 700 gets the
// code of serial 42. The skipped serial is used up all the same, and the counter ends at 43.
TEST_F(LabelSuite, OwnBarcodeIsStoredAndACodeHeldElsewhereIsSkipped)
{
    exec("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values (500, '2000000000411', '蓝', 501)");
    bill(901, {"600 - 0 2", "700 - 0 1", "700 '' 0 1"});
    // The bill row carries two apostrophes as its colour, since that column of the row text cannot
    // be empty. The SQL literal of six quotes is exactly those two characters, and the update
    // turns them into the empty text.
    exec("update ICStockBillEntry_1 set FColor = '' where FColor = ''''''");
    auto list = listOf(901);
    // No colour and an empty one are the one cell of a product without colours.
    EXPECT_EQ(lines(*list), (QStringList{"6901234567892///2", "2000000000428///2"}));
    // No retail price: an empty cell, the others filled.
    EXPECT_EQ(list->Flex->TextMatrix(2, list->Flex->ColIndex(QStringLiteral("FPrice_1"))), QString());
    EXPECT_EQ(list->Flex->TextMatrix(2, list->Flex->ColIndex(QStringLiteral("FName"))), QStringLiteral("手套"));
    // Product 600 is labelled with the barcode from its own row, so no second copy goes into the
    // code table. For product 700, which has neither colours nor sizes, the new code is written
    // into the product row.
    EXPECT_EQ(scalar("select count(*) from t_ICItem_BarCode where FItemID = 600").toInt(), 0);
    EXPECT_EQ(scalar("select FBarCode_Ikpo from t_ICItem where FItemID = 700").toString(), QStringLiteral("2000000000428"));
    EXPECT_EQ(counter(), 43);
}

TEST_F(LabelSuite, MissingBillIsReportedAndStoresNothing)
{
    // No bill 999 was inserted, as SetUp has just emptied the table. Opening the list reports it,
    // leaves the heading row alone and takes no serial.
    auto list = listOf(999);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("单据不存在!")});
    EXPECT_EQ(list->Flex->Rows(), 1);
    EXPECT_EQ(counter(), 41);
}

// Both calls must lead to the same window. No bill id is given on this road, so the counters stand
// at zero and no missing bill is reported.
TEST_F(LabelSuite, EntryClassShowsOneSharedEmptyList)
{
    RunBill run;
    run.PrintBarCode();
    QApplication::processEvents();
    frmPrintBarCode *shown = frmPrintBarCode::shared();
    run.PrintBarCode();
    EXPECT_EQ(frmPrintBarCode::shared(), shown);
    EXPECT_EQ(shown->Label1->text(), QStringLiteral("行数：0   标签数量：0"));
    // The key is written Fqty here and FQty in the other tests; the lookup has to find the column
    // under either spelling.
    EXPECT_EQ(shown->Flex->ColIndex(QStringLiteral("Fqty")), 9);
    shown->close();
}

TEST_F(LabelSuite, TypedCellsFollowTheirColumn)
{
    // Twelve digits are completed with the check digit: 690123456789 weighs 26 + 3*34 = 128, so 2
    // is added. Thirteen digits stay, and so do eleven, while twelve letters empty the cell.
    // Counts that are no number are emptied, prices get two decimals, and a name that looks like a
    // number is not touched.
    const struct {
        const char *key;
        const char *typed;
        const char *kept;
    } cases[] = {
        {"FBarCode", "690123456789", "6901234567892"}, {"FBarCode", "6901234567892", "6901234567892"},
        {"FBarCode", "69012345678", "69012345678"},    {"FBarCode", "abcdefghijkl", ""},
        {"FQty", "abc", ""},                           {"FQty", "3", "3"},
        {"FPrice_1", "8.5", "8.50"},                   {"FName", "8.5", "8.5"},
    };
    auto list = listOf(0);
    list->Flex->setRows(2);
    for (const auto &c : cases) {
        const int col = list->Flex->ColIndex(QString::fromLatin1(c.key));
        list->Flex->setTextMatrix(1, col, QString::fromLatin1(c.typed));
        // Setting the text from code bypasses the cell editor, so the signal that normally ends an
        // edit is sent by hand to run the column's rule.
        emit list->Flex->AfterEdit(1, col);
        EXPECT_EQ(list->Flex->TextMatrix(1, col), QString::fromLatin1(c.kept)) << c.key << " " << c.typed;
    }
}

// A line counted 0 is skipped and the others print their count: 2 + 0 + 3 = 5 pages.
TEST_F(LabelSuite, CountsTwoNoneAndThreePrintFiveLabels)
{
    bill(902, {"500 红 501 2", "500 红 502 1", "500 蓝 501 3"});
    auto list = listOf(902);
    const int qty = list->Flex->ColIndex(QStringLiteral("FQty"));
    for (int r = 1; r <= 3; ++r) list->Flex->setTextMatrix(r, qty, QString::number(QList<int>{2, 0, 3}[r - 1]));
    list->cmbFmt->setCurrentIndex(list->cmbFmt->findText(QStringLiteral("40x30")));
    // With the TSC box off the print goes to a PDF file, which is the only output pdfPages can
    // count.
    list->chkTSC->setChecked(false);
    list->actBar_ToolClick(QStringLiteral("print"));
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(pdfPages(), 5);

    for (int r = 1; r < list->Flex->Rows(); ++r) list->Flex->setTextMatrix(r, list->Flex->ColIndex(QStringLiteral("FQty")), QStringLiteral("0"));
    // The first print's file must go first, or pdfPages would find it again and give 5 instead of
    // -1 for the refused print.
    QDir(pdfDir).removeRecursively();
    list->actBar_ToolClick(QStringLiteral("print"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("没有打印数据!")});
    EXPECT_EQ(pdfPages(), -1);
}

// Whole labels only: a part of a label typed is refused at the cell, and a
// list that holds one (from a bill of parts) prints nothing.
TEST_F(LabelSuite, AFractionalLabelCountIsRefused)
{
    bill(903, {"500 红 501 2", "500 蓝 501 3"});
    auto list = listOf(903);
    const int qty = list->Flex->ColIndex(QStringLiteral("FQty"));
    // A refused entry keeps the count that was there, 2 from the bill, and gives one message. The
    // messages are cleared on each turn, so the text compared after the loop is the one for "3x".
    for (const char *typed : {"2.5", "3x"}) {
        zq::ui::MsgBoxHook::clear();
        list->Flex->Select(1, qty);
        // The text has to pass through the editor here, because the refusal happens when editing
        // ends; setting the cell directly would bypass it.
        list->Flex->EditCell();
        list->Flex->setEditText(QString::fromLatin1(typed));
        list->Flex->FinishEditing();
        EXPECT_EQ(list->Flex->TextMatrix(1, qty), QStringLiteral("2")) << typed;
        EXPECT_EQ(messages().size(), 1) << typed;
    }
    EXPECT_EQ(messages(), QStringList{QStringLiteral("标签数“3x”不是数字！")});

    // Written straight into the cell, so the editor's check does not see it, just as a count
    // filled from a bill would arrive. The print then checks the whole list before any output: row
    // 1 holds a good 2, yet no file appears.
    list->Flex->setTextMatrix(2, qty, QStringLiteral("1.5"));
    list->cmbFmt->setCurrentIndex(list->cmbFmt->findText(QStringLiteral("40x30")));
    list->chkTSC->setChecked(false);
    zq::ui::MsgBoxHook::clear();
    QDir(pdfDir).removeRecursively();
    list->actBar_ToolClick(QStringLiteral("print"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("第2行的标签数“1.5”不是整数！")});
    EXPECT_EQ(pdfPages(), -1);
}

TEST_F(LabelSuite, TscCommandsOfOneLabelGoToAFilePort)
{
    // Each field is a name with its x and y in millimetres. The expected commands give 8 dots to
    // the millimetre: 2 mm becomes 16, 6 mm becomes 48, the bar's 12 mm become 96 and its height
    // of 10 mm becomes 80.
    exec("update BarCode_PrintSet set FFields = 'FProductColorSize 2 2;FDate 2 6', FBarY = 12, FBarHeight = 10");
    bill(903, {"500 红 502 1"});
    auto list = listOf(903);
    const QString port = QDir(zqtest::tempDir()).filePath(QStringLiteral("tsc.txt"));
    // A file path added as a printer name makes the commands land in that file, where they can be
    // read back byte for byte.
    list->cmbPrint->addItem(port);
    list->cmbPrint->setCurrentIndex(list->cmbPrint->count() - 1);
    list->cmbFmt->setCurrentIndex(list->cmbFmt->findText(QStringLiteral("TSC 40x30")));
    list->chkTSC->setChecked(false);
    // A click toggles the box and runs its handlers as a user's click does, which setChecked does
    // not do for the clicked signal. Clearing the box first makes the click end at "on", whatever
    // state the window opened with.
    list->chkTSC->click();
    list->actBar_ToolClick(QStringLiteral("print"));
    ASSERT_EQ(messages(), QStringList());
    QFile file(port);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString today = frmPrintBarCode::labelDate(QDate::currentDate());
    // The commands are written in GBK, matching the CODEPAGE 936 line, and are decoded before
    // comparing. The BARCODE line carries just the first twelve digits of 2000000000411, without
    // the check digit.
    EXPECT_EQ(zq::text::fromGbk(file.readAll()),
              QStringLiteral("SIZE 40 mm,30 mm\r\nGAP 2 mm,0 mm\r\nDIRECTION 1\r\nCODEPAGE 936\r\nCLS\r\n"
                             "TEXT 16,16,\"TSS24.BF2\",0,1,1,\"A500-红-L\"\r\n"
                             "TEXT 16,48,\"TSS24.BF2\",0,1,1,\"%1\"\r\n"
                             "BARCODE 16,96,\"EAN13\",80,1,0,2,2,\"200000000041\"\r\nPRINT 1,1\r\n")
                  .arg(today));
}

// A name longer than its room on the 40 x 30 label is drawn smaller or cut
// short of the price beside it; the price stays whole, all on the label.
TEST_F(LabelSuite, ALongNameLeavesThePriceWholeAndReadable)
{
    exec("update t_ICItem set FName = '加厚保暖羊毛混纺长款连帽大衣外套' where FItemID = 500");
    bill(904, {"500 红 501 1"});
    auto list = listOf(904);
    list->cmbFmt->setCurrentIndex(list->cmbFmt->findText(QStringLiteral("40x30")));
    list->chkTSC->setChecked(false);
    list->actBar_ToolClick(QStringLiteral("print"));
    // The name is put back before the first ASSERT. An ASSERT leaves the test at once, and the
    // long name would then stay in the product row that the later tests share.
    exec("update t_ICItem set FName = '连衣裙' where FItemID = 500");
    ASSERT_EQ(messages(), QStringList());
    const QStringList files = QDir(pdfDir).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    ASSERT_FALSE(files.isEmpty());
    const QList<zqtest::PdfWord> words = zqtest::pdfWords(QDir(pdfDir).filePath(files.first()));
    // The retail price 199.5, as the label's record gives it.
    const QString price = QStringLiteral("199.5");
    const zqtest::PdfWord *priceWord = nullptr;
    // Up to three characters may follow the price in the same word, such as another decimal or a
    // sign; a longer word that merely begins with the same digits is not taken for it.
    for (const zqtest::PdfWord &w : words)
        if (w.text.startsWith(price) && w.text.size() <= price.size() + 3) priceWord = &w;
    QStringList seen;
    for (const zqtest::PdfWord &w : words) seen << w.text;
    ASSERT_NE(priceWord, nullptr) << price.toStdString() << " in " << seen.join(QLatin1Char(' ')).toStdString();
    // PDF boxes are measured in points, 72 to the inch, so the label's 40 mm are about 113.4
    // points. The half point added below allows for rounding.
    const double labelWidth = 40 / 25.4 * 72;
    for (const zqtest::PdfWord &w : words) {
        EXPECT_LE(w.box.right(), labelWidth + 0.5) << w.text.toStdString();
        // Two words stand side by side when their heights overlap. Each such word must end before
        // the price begins, while words above or below it are free to use the full width.
        if (&w != priceWord && w.box.top() < priceWord->box.bottom() && w.box.bottom() > priceWord->box.top())
            EXPECT_LE(w.box.right(), priceWord->box.left()) << w.text.toStdString();
    }
}

// TSC labels cut a long name where its room ends, with an ellipsis.
TEST(LabelRoom, ATscTextIsCutToTheRoomBeforeTheNextField)
{
    zq::outside::LabelFormat format;
    format.fields = {{QStringLiteral("FName"), 2, 2}, {QStringLiteral("FPrice"), 26, 2}, {QStringLiteral("FNo"), 2, 6}};
    // A field's room runs to the next field at the same height, less a gap of 1 mm: 26 - 2 - 1 =
    // 23. With no field to its right it runs to the label's edge at 40 mm, which gives 14 for the
    // price and 38 for FNo on its own line.
    EXPECT_DOUBLE_EQ(zq::outside::labelFieldRoom(format, 0), 23);
    EXPECT_DOUBLE_EQ(zq::outside::labelFieldRoom(format, 1), 14);
    EXPECT_DOUBLE_EQ(zq::outside::labelFieldRoom(format, 2), 38);
    // The texts are keyed in lower case while the format names its fields in mixed case, so the
    // lookup has to work on the lowered name.
    const zq::outside::LabelTexts label{{QStringLiteral("fname"), QStringLiteral("加厚保暖羊毛混纺长款连帽大衣外套")},
                                        {QStringLiteral("fprice"), QStringLiteral("199.5")},
                                        {QStringLiteral("fno"), QStringLiteral("A500")}};
    const QString commands = zq::text::fromGbk(zq::outside::tscCommands(format, {label}));
    // 23 mm are 184 dots: six characters of 24 and the ellipsis.
    EXPECT_TRUE(commands.contains(QStringLiteral("TEXT 16,16,\"TSS24.BF2\",0,1,1,\"加厚保暖羊毛…\"")))
        << commands.toStdString();
    // The price fits its 14 mm and must come through whole, without an ellipsis.
    EXPECT_TRUE(commands.contains(QStringLiteral(",\"199.5\""))) << commands.toStdString();
}

TEST(LabelDate, YearMonthDayInEightDigits)
{
    // Month and day are padded to two digits, so January 5 gives 0105 and all dates have the same
    // length.
    EXPECT_EQ(frmPrintBarCode::labelDate(QDate(2026, 1, 5)), QStringLiteral("20260105"));
    EXPECT_EQ(frmPrintBarCode::labelDate(QDate(2026, 12, 15)), QStringLiteral("20261215"));
}

// The picker as the list's "add" opens it: A500 picked by code, counts
// typed in grid order.
class LabelPicker : public LabelSuite {
protected:
    // Takes the product first, which builds the matrix of its colours and sizes, then enters 2 in
    // each named cell. The cells are row and column of that matrix, so (1, 2) is the first
    // colour's second size.
    static void pick(frmPrintBarCode_AddItem *picker, const QString &code, const QList<QPair<int, int>> &cellsWithTwo,
                     bool byEnter = false)
    {
        picker->txtItem->setText(code);
        if (byEnter) {
            // Enter in the box takes the code, as leaving it does.
            QLineEdit *edit = picker->txtItem->findChild<QLineEdit *>();
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &enter);
        } else {
            picker->txtItem_LostFocus();
        }
        // Typed as a clerk types: the cell's editor opens as the cell is entered.
        for (const auto &cell : cellsWithTwo) {
            picker->Flex->Select(cell.first, cell.second);
            // Entering a cell may already open its editor; it is opened by hand only when it has
            // not.
            if (!picker->Flex->isEditing()) picker->Flex->EditCell();
            picker->Flex->setEditText(QStringLiteral("2"));
            picker->Flex->FinishEditing();
        }
    }
};

// Red M already has a code, red L and blue L have none, and blue M has no count. Serials 41 and 42
// therefore go to red L and blue L, red M keeps 2999999999990, and blue M gets neither a code nor
// a line.
TEST_F(LabelPicker, ConfirmStoresMissingCodesInGridOrderThenHandsLinesOver)
{
    exec("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values (500, '2999999999990', '红', 501)");
    auto list = listOf(0);
    // Must be set up before "add" is called: that call opens the picker as a modal dialog and does
    // not return until it closes, so the steps have to be waiting already.
    zqtest::whenModal<frmPrintBarCode_AddItem>([](frmPrintBarCode_AddItem *picker) {
        pick(picker, QStringLiteral("02.001"), {{1, 1}, {1, 2}, {2, 1}}, true);
        // Four rows are the headings, two colours and the total; four columns are the colour, L, M
        // and the total. The corner cell adds up 2 + 2 + 2 = 6.
        EXPECT_EQ(picker->Flex->Rows(), 4);
        EXPECT_EQ(picker->Flex->Cols(), 4);
        EXPECT_EQ(picker->Flex->TextMatrix(3, 3), QStringLiteral("6"));
        EXPECT_TRUE(picker->cmdOk_Click());
    });
    list->actBar_ToolClick(QStringLiteral("add"));
    ASSERT_TRUE(list->lastPicker());
    EXPECT_TRUE(list->lastPicker()->OK());
    EXPECT_EQ(lines(*list), (QStringList{"2000000000411/红/L/2", "2999999999990/红/M/2", "2000000000428/蓝/L/2"}));
    // The counters count the labels entered.
    EXPECT_EQ(list->Label1->text(), QStringLiteral("行数：3   标签数量：6"));
    EXPECT_EQ(list->Flex->TextMatrix(1, list->Flex->ColIndex(QStringLiteral("FUnit"))), QString());
    EXPECT_EQ(storedFor(500, "蓝", 502), QStringLiteral("2000000000428"));
    EXPECT_EQ(counter(), 43);
}

// Typed colour by colour with Tab, every count lands in a size: Tab past a
// colour's last size goes to the next colour's first (never to 合计, where
// the next figure was lost), Shift+Tab back; the matrix's last size keeps
// the cursor.
TEST_F(LabelPicker, TabPastAColoursLastSizeGoesToTheNextColour)
{
    frmPrintBarCode_AddItem picker;
    picker.show();
    picker.txtItem->setText(QStringLiteral("02.001"));
    picker.txtItem_LostFocus();
    zq::ui::FlexGrid *m = picker.Flex;
    ASSERT_EQ(m->Cols(), 4);
    // The receiver is worked out anew for each key, since the first character typed can open an
    // editor and the keys after it belong to that editor and no longer to the grid.
    auto target = [m]() -> QWidget * { return m->isEditing() ? m->editorWidget() : m; };
    auto tab = [&](Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Qt reports Shift+Tab as a key of its own, Backtab, so sending Tab with the Shift
        // modifier would not be what a keyboard sends.
        zqtest::sendKey(target(), QEvent::KeyPress, mods & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, mods,
                        QStringLiteral("\t"));
    };
    auto at = [m] { return QStringLiteral("%1,%2").arg(m->Row()).arg(m->Col()); };
    m->Select(1, 1);
    QStringList cells;
    for (const char *typed : {"1", "2", "3", "4"}) {
        zqtest::typeKeys(target, QLatin1String(typed));
        tab();
        cells << at();
    }
    tab(Qt::ShiftModifier);
    tab(Qt::ShiftModifier);
    cells << at();
    if (m->isEditing()) m->FinishEditing();
    for (int r = 1; r <= 3; ++r)
        cells << QStringList{m->TextMatrix(r, 1), m->TextMatrix(r, 2), m->TextMatrix(r, 3)}.join(QLatin1Char(' '));
    // The first four entries are the cursor after each Tab: along the first colour, over to the
    // second, then staying at 2,2. Two steps back go by 2,1 to 1,2. The last three are the matrix
    // rows with totals, which show that none of the four figures was lost or overwritten.
    EXPECT_EQ(cells, (QStringList{"1,2", "2,1", "2,2", "2,2", "1,2", "1 2 3", "3 4 7", "4 6 10"}));
}

// Codes, counter and lines belong to one confirm: when a code cannot be made, nothing of it may
// remain, not even the work done for a cell before the failing one.
TEST_F(LabelPicker, FailingConfirmLeavesNoCodeNoCounterMoveNoLine)
{
    exec("insert into t_systemprofile (FKey, FValue) values ('BarCodeType', '1')");
    exec("update ICMaxNum set FMaxNum = 999999 where FTranType = 200");
    auto list = listOf(0);
    frmPrintBarCode_AddItem picker(list.get());
    // The picker is made here and not by the list's "add", so it is connected by hand. Without
    // this the list would stay empty in any case and the row check below would prove nothing.
    QObject::connect(&picker, &frmPrintBarCode_AddItem::AddSuccess, list.get(), &frmPrintBarCode::AddPickedLabelRow);
    pick(&picker, QStringLiteral("02.001"), {{1, 1}, {2, 1}});
    EXPECT_FALSE(picker.cmdOk_Click());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(QStringLiteral("EAN-13"))) << messages().first().toStdString();
    EXPECT_EQ(scalar("select count(*) from t_ICItem_BarCode").toInt(), 0);
    EXPECT_EQ(counter(), 999999);
    EXPECT_EQ(list->Flex->Rows(), 1);
    EXPECT_FALSE(picker.OK());
}

TEST_F(LabelPicker, ConfirmWithoutProductAsksForItAndWritesNothing)
{
    // No product has been entered, so the confirm has to stop before it hands a line over or takes
    // a serial.
    frmPrintBarCode_AddItem picker;
    int handed = 0;
    QObject::connect(&picker, &frmPrintBarCode_AddItem::AddSuccess, [&handed] { ++handed; });
    EXPECT_FALSE(picker.cmdOk_Click());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("请先输入货号！")});
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(counter(), 41);
}

TEST_F(LabelPicker, ProductWithoutSizesHandsItsOwnBarcodeOver)
{
    frmPrintBarCode_AddItem picker;
    QStringList handed;
    QObject::connect(&picker, &frmPrintBarCode_AddItem::AddSuccess,
                     [&handed](int item, const QString &, const QString &, const QString &code, const zq::Currency &qty) {
                         handed << QStringLiteral("%1/%2/%3").arg(item).arg(code, qty.toString());
                     });
    picker.txtItem->setText(QStringLiteral("02.002"));
    picker.txtItem_LostFocus();
    EXPECT_EQ(picker.Flex->TextMatrix(0, 0), QStringLiteral("数量"));
    EXPECT_TRUE(picker.cmdOk_Click());
    // The count was never typed and is handed over as 0; a confirm does not need one for this
    // single-cell product. The code is the product's own, so the counter stays at 41.
    EXPECT_EQ(handed, QStringList{QStringLiteral("600/6901234567892/0")});
    EXPECT_EQ(counter(), 41);
}

// A product without sizes of two colours is counted by colour: one 数量
// per colour, each colour's labels carry it and a code of their own, never
// the product's own code (800) nor the first colour's made on the way (810).
TEST_F(LabelPicker, AProductOfTwoColoursWithoutSizesIsCountedByColour)
{
    const struct {
        const char *code;
        int item;
    } cases[] = {{"02.008", 800}, {"02.009", 810}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        frmPrintBarCode_AddItem picker;
        QStringList handed, codes;
        QObject::connect(&picker, &frmPrintBarCode_AddItem::AddSuccess,
                         [&](int, const QString &color, const QString &size, const QString &code, const zq::Currency &qty) {
                             handed << QStringLiteral("%1/%2/%3").arg(color, size, qty.toString());
                             codes << code;
                         });
        picker.txtItem->setText(QString::fromLatin1(c.code));
        picker.txtItem_LostFocus();
        zq::ui::FlexGrid *m = picker.Flex;
        // The three columns are the colour, the one count column and the total. Product 600 above
        // has no colours, and its count column is therefore the first.
        ASSERT_EQ(m->Cols(), 3);
        EXPECT_EQ(m->TextMatrix(0, 1), QStringLiteral("数量"));
        QStringList rows;
        for (int r = 1; r < m->Rows(); ++r) {
            rows << m->TextMatrix(r, 0);
            const QString colour = m->TextMatrix(r, 0);
            if (colour == QStringLiteral("合计")) continue;
            m->Select(r, 1);
            if (!m->isEditing()) m->EditCell();
            m->setEditText(colour == QStringLiteral("黑") ? QStringLiteral("2") : QStringLiteral("3"));
            m->FinishEditing();
        }
        // The order of the colours is not part of what is tested, so rows, handed lines and codes
        // are sorted before comparing. The count is chosen by colour name for the same reason.
        rows.sort();
        EXPECT_EQ(rows, (QStringList{QStringLiteral("合计"), QStringLiteral("白"), QStringLiteral("黑")}));
        EXPECT_EQ(m->TextMatrix(m->Rows() - 1, 2), QStringLiteral("5"));
        ASSERT_TRUE(picker.cmdOk_Click());
        // Only the colour lines are sorted here, so from this point an index no longer links an
        // entry of handed with one of codes. The codes are compared as a set further down.
        handed.sort();
        EXPECT_EQ(handed, (QStringList{QStringLiteral("白//3"), QStringLiteral("黑//2")}));
        ASSERT_EQ(codes.size(), 2);
        EXPECT_NE(codes[0], codes[1]);
        EXPECT_FALSE(codes.contains(QStringLiteral("6900000000081")));
        // One code stored per colour, the ones handed over.
        QStringList stored{storedFor(c.item, "黑", 0), storedFor(c.item, "白", 0)};
        stored.sort();
        codes.sort();
        EXPECT_EQ(stored, codes);
    }
}

// The keypad's "+" confirms as 确定 does, the count still being typed
// taken first: the labels handed over are the ones the cell shows, and a
// count the cell refuses stops it, where 2 labels were made behind "2-1".
TEST_F(LabelPicker, KeypadPlusTakesTheCountStillBeingTyped)
{
    frmPrintBarCode_AddItem picker;
    QStringList handed;
    QObject::connect(&picker, &frmPrintBarCode_AddItem::AddSuccess,
                     [&handed](int, const QString &color, const QString &size, const QString &, const zq::Currency &qty) {
                         handed << QStringLiteral("%1/%2/%3").arg(color, size, qty.toString());
                     });
    picker.show();
    // The window must be active and the grid focused for the typed keys to reach the cell's
    // editor.
    QApplication::setActiveWindow(&picker);
    pick(&picker, QStringLiteral("02.001"), {{1, 1}});
    zq::ui::FlexGrid *m = picker.Flex;
    // The refused entry comes first: it must hand over nothing, so the list is still empty when
    // the second case expects exactly one line. In the other order the earlier line would stay in
    // handed.
    const struct {
        const char *typed;
        QStringList handed;
        bool refused;
    } cases[] = {{"2-1", {}, true}, {"3", {QStringLiteral("红/L/3")}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        zq::ui::MsgBoxHook::clear();
        m->Select(1, 1);
        m->setFocus();
        if (!m->isEditing()) m->EditCell();
        // The cell holds 2 from pick, so the editor is emptied first; otherwise the typed
        // characters could join the old figure.
        m->setEditText(QString());
        zqtest::typeIntoGrid(m, QLatin1String(c.typed));
        ASSERT_TRUE(m->isEditing());
        // The keypad modifier is what tells this key from the plus of the main keyboard. It goes
        // to the editor while the entry is still open, so the count has not yet reached the cell.
        zqtest::sendKey(m->editorWidget(), QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
        EXPECT_EQ(handed, c.handed) << messages().join(QLatin1Char('/')).toStdString();
        EXPECT_EQ(messages().size(), c.refused ? 1 : 0) << messages().join(QLatin1Char('/')).toStdString();
        // A refused count can leave the editor open, and the next case needs to start from a
        // closed one.
        if (m->isEditing()) m->FinishEditing(true);
    }
}

}  // namespace

namespace {

// The new barcode dialog as a clerk fills it: style number, colour and size
// picked from the lists (or typed), a code typed or fetched.
class NewBarCode : public LabelSuite {
protected:
    // Follows the clerk's order: style, colour, size, code. The click handlers are called directly
    // because choosing an entry from code is not a user's click. The typed code comes last, so
    // that it replaces any code shown for the chosen colour and size.
    static void fill(frmNewBarCode &dialog, const char *style, const char *colour, const char *size, const char *code)
    {
        dialog.txtProductNo->setText(QString::fromUtf8(style));
        dialog.cmbColor->setCurrentText(QString::fromUtf8(colour));
        dialog.cmbColor_Click();
        if (*size) {
            dialog.cmbSize->setCurrentIndex(dialog.cmbSize->findText(QString::fromUtf8(size)));
            dialog.cmbSize_Click();
        }
        if (*code) dialog.txtBarCode->setText(QString::fromUtf8(code));
    }
};

TEST_F(NewBarCode, AddsShowsOrRefusesCodes)
{
    exec("insert into t_ICItem_BarCode (FItemID, FProductNo, FBarCode, FColor, FSizeID) values "
         "(500, 'A500', '6900000000012', '红', 501), (600, 'B600', '6900000000029', '', 0)");
    exec("update t_ICItem set FBarCode_Ikpo = '6900000000036' where FItemID = 600");
    const struct {
        const char *style, *colour, *size, *typed;
        const char *shown;     // txtBarCode before Add
        const char *handed;    // "" when refused
        const char *message;
    } cases[] = {
        // Stored for this colour and size: shown, handed, not stored again.
        {"A500", "红", "M", "", "6900000000012", "500/红/M/6900000000012", ""},
        // Missing: serials 41 and 42 in two adds.
        {"A500", "蓝", "L", "", "", "500/蓝/L/2000000000411", ""},
        {"C700", "", "", "", "", "700///2000000000428", ""},
        // Typed, held by another product: refused naming its style number.
        {"A500", "蓝", "M", "6900000000029", "", "", "条码“6900000000029”已是货号“B600”的条码，不能再用！"},
        // Typed, another product's own barcode: it would sell as that one.
        {"A500", "蓝", "M", "6900000000036", "", "", "条码“6900000000036”已是货号“B600”的条码，不能再用！"},
        {"A500", "蓝", "", "", "", "", "请选择尺码！"},
        {"Z999", "", "", "", "", "", "请输入货号！"},
    };
    // Each case has a fresh dialog, but the database carries over from one to the next. The order
    // of the cases therefore matters: blue L takes serial 41 before C700 takes 42.
    for (const auto &c : cases) {
        zq::ui::MsgBoxHook::clear();
        frmNewBarCode dialog;
        QStringList handed;
        QObject::connect(&dialog, &frmNewBarCode::AddSuccess,
                         [&handed](int item, const QString &colour, const QString &size, const QString &code) {
                             handed << QStringLiteral("%1/%2/%3/%4").arg(item).arg(colour, size, code);
                         });
        fill(dialog, c.style, c.colour, c.size, c.typed);
        // The box is compared only when nothing was typed, since otherwise it simply holds the
        // typed text.
        if (!*c.typed) EXPECT_EQ(dialog.txtBarCode->text(), QString::fromUtf8(c.shown)) << c.style << c.colour << c.size;
        // The confirm has to report success exactly when a line is handed over, so the expected
        // result is read from whether handed is empty.
        EXPECT_EQ(dialog.cmdOK_Click(), *c.handed != 0) << c.style << c.colour << c.size;
        EXPECT_EQ(handed.join(QLatin1Char(',')), QString::fromUtf8(c.handed));
        EXPECT_EQ(messages().join(QLatin1Char(',')), QString::fromUtf8(c.message));
    }
    // Only the two codes made here begin with 2; the seeded ones begin with 6 and stay out. A
    // product without sizes is stored under size 0.
    EXPECT_EQ(scalar("select string_agg(FBarCode || ':' || FSizeID, ',' order by FBarCode) from t_ICItem_BarCode "
                     "where FBarCode like '2%'")
                  .toString(),
              QStringLiteral("2000000000411:502,2000000000428:0"));
}

}  // namespace
