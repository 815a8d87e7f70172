// Printed bills, read back from their PDFs: every page printed from a
// bill window's print tool names the bill (number, date, store or partner)
// and carries its totals, summed exactly and rounded once (two counter
// lines held at 40.6667 are 81.33, not 81.34; a stock bill's lines are
// money, 40.67 each, and its total 81.34), also in capitals.

#include "bills/frmCredit.h"
#include "bills/frmCustBill.h"
#include "bills/frmOrderBill.h"
#include "bills/frmOtherBill.h"
#include "bills/frmPurRkd.h"
#include "bills/frmTDFmtSelect.h"
#include "bills/frmVipOrder.h"
#include "custbills_fixture.h"
#include "entry_fixture.h"
#include "modal.h"
#include "pdftext.h"
#include "print/gridprint.h"
#include "ui/flexgrid.h"
#include "ui/supertextbox.h"
#include "ui/toolband.h"

#include <QDateTime>
#include <QDir>
#include <QPushButton>

namespace {

using zq::ui::MsgBoxHook;

// Drives two parameterized suites that write a two-line bill straight into the tables, open it in
// its window, click print and search the text of the resulting PDF. Both suites redirect printing
// to a folder in SetUp and drop the redirect in TearDown. The test body notes the time before the
// click, so that printedSince can tell its own PDF from those of earlier cases. expectTexts then
// looks for the expected pieces and for the one total that wrong rounding would give. Stock bills
// and purchase orders go through the template choice window, customer bills through tools set on
// the action bar.
struct PrintoutCase {
    const char *name;
    int kind;              // the bill's kind
    const char *billNo;
    const char *parties;   // as printed beside the number and date, '|' between
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter in
// its output by name instead of as raw bytes.
void PrintTo(const PrintoutCase &c, std::ostream *os) { *os << c.name; }

// The newest PDF of the folder written since `since`, as text; empty when
// none was.
QString printedSince(const QString &dir, const QDateTime &since)
{
    // QDir::Time sorts newest first, so first() is the latest PDF.
    const QFileInfoList pdfs = QDir(dir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    // The folder is shared by the cases of a suite, so a PDF older than `since` belongs to an
    // earlier print and counts as nothing printed.
    if (pdfs.isEmpty() || pdfs.first().lastModified() < since) return {};
    return zqtest::pdfText(pdfs.first().filePath());
}

// `never` must not be empty: QString::contains answers true for an empty string, and the last
// check would fail on every page.
void expectTexts(const QString &text, const QStringList &parts, const QString &never)
{
    for (const QString &part : parts) EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
    EXPECT_FALSE(text.contains(never)) << text.toStdString();
}

// Stock bills and purchase orders of two lines (shirt 100, red S and blue
// M, 1 at 40.6667 each, 40.67 as the grid saves it), printed sizes down the
// page through the template choice window.
class StockPrintouts : public billstest::EntrySuite, public ::testing::WithParamInterface<PrintoutCase> {
protected:
    void SetUp() override
    {
        EntrySuite::SetUp();
        pdfDir = QDir(zqtest::tempDir()).filePath(QStringLiteral("printouts"));
        QDir().mkpath(pdfDir);
        zq::print::setPdfRedirectDir(pdfDir);
        // The test adds its own template of this name; a row left by an earlier case would put a
        // second one beside it.
        exec("delete from TDBill where FTDBillName = '尺码垂直'");
    }
    void TearDown() override
    {
        // An empty folder ends the redirect, which is not held by the fixture and would otherwise
        // outlast the test.
        zq::print::setPdfRedirectDir({});
        EntrySuite::TearDown();
    }
    // Writes header, lines and size rows without going through a window. Kind 11 goes to the order
    // tables, the others to the stock bill tables. The stores follow the kind: 31 moves from store
    // 1 to store 2, 125 has only the outgoing store 1, and 112 and 115 only the incoming store 1.
    // Supplier 9 is set for 11 and 112.
    static void twoLineBill(int id, int kind, const char *billNo)
    {
        const bool order = kind == 11;
        const bool out = kind == 125 || kind == 31;
        if (order)
            exec("insert into ICOrder (FInterID, FTranType, FDate, FBillNo, FOrgaID, FBillerID, FSumQty, FSumAmount) "
                 "values (?, 11, '2011-09-05', ?, 9, 1, 2, 81.34)",
                 {id, QString::fromLatin1(billNo)});
        else
            exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, FOrgaID, "
                 "FBillerID, FSumQty, FSumAmount) values (?, ?, '2011-09-05', ?, ?, ?, ?, 1, 2, 81.34)",
                 {id, kind, QString::fromLatin1(billNo), kind == 125 ? QVariant() : QVariant(kind == 31 ? 2 : 1),
                  out ? QVariant(1) : QVariant(), kind == 112 ? QVariant(9) : QVariant()});
        const QString lines = order ? QStringLiteral("ICOrderEntry") : QStringLiteral("ICStockBillEntry");
        // The amounts are already money here: 40.67 + 40.67 = 81.34, the header's sum. Price times
        // quantity would give 2 × 40.6667 = 81.3334, printed as 81.33.
        zqtest::exec(cs, QStringLiteral("insert into %1 (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                                        "values (?, 0, 100, 'k0', 1, 40.6667, 40.67), (?, 1, 100, 'k1', 1, 40.6667, 40.67)")
                             .arg(lines),
                     {id, id});
        // FRowKey ties each size row to its line: k0 is red in size 300, k1 blue in size 301. Both
        // lines hold product 100, so the product alone would not tell them apart.
        zqtest::exec(cs, QStringLiteral("insert into %1_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                        "values (?, 100, 'k0', '红', 300, 1), (?, 100, 'k1', '蓝', 301, 1)")
                             .arg(lines),
                     {id, id});
    }
    QString pdfDir;
};

TEST_P(StockPrintouts, NameTheBillAndCarryItsTotals)
{
    const PrintoutCase &c = GetParam();
    twoLineBill(400, c.kind, c.billNo);
    // The template for kind 112 is stored under 12; the other kinds use their own number.
    const int family = c.kind == 112 ? 12 : c.kind;
    exec("insert into TDBill (FTranType, FTDBillName, FSelected) values (?, '尺码垂直', 0)", {family});
    // The casts give the branches of the conditional one common type, as the three windows are
    // different classes.
    zq::bills::BillEntry *w = c.kind == 11    ? static_cast<zq::bills::BillEntry *>(show<zq::bills::frmOrderBill>(400))
                              : c.kind == 112 ? static_cast<zq::bills::BillEntry *>(show<zq::bills::frmPurRkd>(c.kind, 400))
                                              : static_cast<zq::bills::BillEntry *>(show<zq::bills::frmOtherBill>(c.kind, 400));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The choice window: only the sizes-down template ticked, then 打印.
    zqtest::whenModal<zq::bills::frmTDFmtSelect>([](zq::bills::frmTDFmtSelect *choice) {
        // Each row from 1 on is set, not just the wanted one, so any other template that was
        // ticked is unticked.
        for (int r = 1; r < choice->Flex->Rows(); ++r)
            choice->Flex->setCellChecked(r, 0, choice->Flex->TextMatrix(r, 1) == QStringLiteral("尺码垂直"));
        choice->cmdPrint->click();
    });
    // The handler above has to be in place before this click, because the choice window opens
    // within it.
    click(w, "print");
    // Line breaks are removed so that a text the page wraps is still found as one piece.
    const QString text = printedSince(pdfDir, before).remove(QLatin1Char('\n'));
    ASSERT_FALSE(text.isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    QStringList parts = {QString::fromLatin1(c.billNo), QStringLiteral("日期：2011-09-05"),
                         QStringLiteral("金额大写：捌拾壹元叁角肆分整"), QStringLiteral("40.67"), QStringLiteral("81.34"),
                         QStringLiteral("2.00")};
    // The first piece is the title of the kind, the rest are parties: 进货单|供应商：供应商九|入库：总仓 adds
    // three texts to look for.
    parts << QString::fromUtf8(c.parties).split(QLatin1Char('|'));
    // 81.33 on the page would mean the total came from the unrounded prices instead of the stored
    // line amounts.
    expectTexts(text, parts, QStringLiteral("81.33"));
    // Titled by the bill's kind, not by the template that drew it.
    EXPECT_FALSE(text.contains(QStringLiteral("尺码垂直"))) << text.toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

// The last argument turns each case's name into the test's name suffix, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, StockPrintouts,
                         ::testing::Values(PrintoutCase{"PurchaseReceipt", 112, "ZP110905-001", "进货单|供应商：供应商九|入库：总仓"},
                                           PrintoutCase{"Transfer", 31, "DB110905-001", "调拨单|入库：门店|出库：总仓"},
                                           PrintoutCase{"OtherReceipt", 115, "QR110905-001", "其他入库单|入库：总仓"},
                                           PrintoutCase{"OtherIssue", 125, "QC110905-001", "其他出库单|出库：总仓"},
                                           PrintoutCase{"PurchaseOrder", 11, "CD110905-001", "采购订货单|供应商：供应商九"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Lend bills and member orders of member 7 printed on the ordinary printer
// from their windows.
class CustomerPrintouts : public billstest::CustBillsSuite, public ::testing::WithParamInterface<PrintoutCase> {
protected:
    static void SetUpTestSuite()
    {
        // This function hides the base class's static one of the same name, so the base setup runs
        // only because it is called here.
        CustBillsSuite::SetUpTestSuite();
        zqtest::registerOnce({zq::registerCoreTypes, zq::outside::registerComponents});
    }
    void SetUp() override
    {
        CustBillsSuite::SetUp();
        pdfDir = QDir(zqtest::tempDir()).filePath(QStringLiteral("custprintouts"));
        QDir().mkpath(pdfDir);
        zq::print::setPdfRedirectDir(pdfDir);
    }
    void TearDown() override
    {
        zq::print::setPdfRedirectDir({});
        CustBillsSuite::TearDown();
    }
    QString pdfDir;
};

TEST_P(CustomerPrintouts, NameTheBillAndCarryItsTotals)
{
    const PrintoutCase &c = GetParam();
    const bool order = c.kind == 21;
    if (order) {
        // The member is held in FOrgaID on an order, but in FVipID on the lend bills below.
        exec("insert into ICOrder (FInterID, FTranType, FDate, FBillNo, FOrgaID, FBillerID, FDeleted, FSumQty, "
             "FSumAmount, FSysTime) values (500, 21, '2011-09-12', ?, 7, 1, 0, 2, 81.3334, '2011-09-12 10:00')",
             {QString::fromLatin1(c.billNo)});
    } else {
        // Kind 17 brings goods back into store 11 and kind 27 takes them out of it, so just one of
        // the two store columns is filled.
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FYear, FPeriod, FBillNo, FInStockID, FOutStockID, "
             "FVipID, FBillerID, FDeleted, FSumQty, FSumAmount, FSysTime) values (500, ?, '2011-09-12', 2011, 9, ?, ?, ?, "
             "7, 1, 0, 2, 81.3334, '2011-09-12 10:00')",
             {c.kind, QString::fromLatin1(c.billNo), c.kind == 17 ? QVariant(11) : QVariant(),
              c.kind == 27 ? QVariant(11) : QVariant()});
    }
    const QString lines = order ? QStringLiteral("ICOrderEntry") : QStringLiteral("ICStockBillEntry");
    // Unlike the stock bills above, these lines keep four decimals: 40.6667 + 40.6667 = 81.3334,
    // the header's sum.
    zqtest::exec(cs, QStringLiteral("insert into %1 (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
                                    "values (500, 0, 100, '0', 1, 40.6667, 40.6667), (500, 1, 100, '1', 1, 40.6667, 40.6667)")
                         .arg(lines));
    zqtest::exec(cs, QStringLiteral("insert into %1_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                    "values (500, 100, '0', '红', 300, 1), (500, 100, '1', '蓝', 301, 1)")
                         .arg(lines));
    // The order window takes the bill's id alone, frmCredit the kind and then the id; both are
    // handled through frmCustBill from here on.
    zq::bills::frmCustBill *w = order ? openWindow<zq::bills::frmCustBill>("frmVipOrder", {500})
                                      : openWindow<zq::bills::frmCustBill>("frmCredit", {c.kind, 500});
    ASSERT_NE(w, nullptr);
    // The three tools are set explicitly, so the way of printing does not depend on how the window
    // opens.
    w->actBar->tool(QStringLiteral("normalprint")).setChecked(true);
    w->actBar->tool(QStringLiteral("pos58")).setChecked(false);
    w->actBar->tool(QStringLiteral("preview")).setChecked(false);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // Messages from opening the window are dropped, so the check for none at the end concerns the
    // printing alone.
    MsgBoxHook::clear();
    w->actBar->clickTool(QStringLiteral("print"));
    const QString text = printedSince(pdfDir, before).remove(QLatin1Char('\n'));
    ASSERT_FALSE(text.isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    QStringList parts = {QString::fromLatin1(c.billNo), QStringLiteral("日期：2011-09-12"), QStringLiteral("会员：V007 张三"),
                         QStringLiteral("40.67"), QStringLiteral("81.33"), QStringLiteral("2.00")};
    parts << QString::fromUtf8(c.parties).split(QLatin1Char('|'));
    // Each line shows 40.67, but the total is 81.3334 rounded to 81.33; 81.34 would mean that
    // rounded lines had been added up.
    expectTexts(text, parts, QStringLiteral("81.34"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

// The member order names no store, so its title is the only piece checked beyond the common ones.
INSTANTIATE_TEST_SUITE_P(Kinds, CustomerPrintouts,
                         ::testing::Values(PrintoutCase{"LentOut", 27, "JC110912-001", "外借出库单|仓库：总仓"},
                                           PrintoutCase{"LentBack", 17, "JR110912-001", "外借入库单|仓库：总仓"},
                                           PrintoutCase{"MemberOrder", 21, "HY110912-001", "会员订货单"}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
