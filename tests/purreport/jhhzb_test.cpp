// The purchase receipt summary: receipts less returns by one or two
// groupings, in the query and in the window (subtotals, total, average
// prices, the computed column), and what a user without right 702 sees.

#include "purfixture_test.h"

#include "core/error.h"
#include "keyboard.h"
#include "modal.h"
#include "outside/gridexport.h"
#include "purreport/frmRp_JhHzb.h"
#include "reportframe/calccolumn.h"
#include "settings/settings.h"
#include "workbook.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QDir>
#include <QFile>

using namespace zq::purreport;
using namespace zq::purreport::Internal;
using namespace purfixture;

namespace {

// Column keys in the order in which gridRows joins their cells. The expected strings below rely on
// this order, so a change here shifts all of them.
const QStringList figures{"FTotal1", "FTotal2", "FQty", "FPrice", "FAmount", "FRetailPrice", "FRetailAmount"};

// Fills a window directly, without its criteria dialog. The criteria must be taken before FillData
// reads them. Delete-on-close is switched off because the unique_ptr owns the window, and a close
// would otherwise delete it a second time.
std::unique_ptr<frmRp_JhHzb> summary(const JhHzbCriteria &c)
{
    auto w = std::make_unique<frmRp_JhHzb>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->takeCriteria(c);
    w->FillData();
    return w;
}

}  // namespace

// Calls the query directly, so these figures are free of the window's formatting and subtotals.
// For red P100 the receipt of 10 for 200 less the return of 4 for 80 leaves 6 for 120, and at
// retail 1,200 less 480 leaves 720.
TEST_F(PurReports, PurHzbSumsReceiptsLessReturnsByTheGroupings)
{
    // By size, the red shirt's 4 S received and 4 returned cancel, so the 2 under S are the socks.
    // By category, shoes and socks have none and share the empty group: 3 + 2 = 5 pieces, 300 + 10
    // = 310. A bound user's store and a store named in the call both apply, so two different
    // stores give no rows.
    const struct {
        const char *what;
        int user;
        const char *total1, *total2, *supplier, *stock;
        // The condition is SQL text with placeholders and a list of their values. It has to use
        // the query's own aliases: t4 for the product, ic for its categories.
        zq::db::Condition condition;
        QStringList expected;   // FTotal1|FTotal2|FQty|FAmount|FRetailAmount
    } cases[] = {
        {"receipt 10 at 20 less return 4, by supplier and style", Manager, "供应商", "货号", "", "", {},
         {"供应商A|P100|6|120|720", "供应商A|P400|2|10|20", "供应商B|P100|2|50|240", "供应商B|P300|3|300|900"}},
        {"one level: the second value empty", Manager, "货号", "", "", "", {},
         {"P100||8|170|960", "P300||3|300|900", "P400||2|10|20"}},
        {"by product: its code, by colour", Manager, "商品代码", "颜色", "", "", {},
         {"01.02.001|红|6|120|720", "01.02.001|蓝|2|50|240", "02.001|黑|3|300|900", "03.001|白|2|10|20"}},
        {"by size: a cancelled size stays with 0", Manager, "尺码", "", "", "", {},
         {"38||1|100|300", "39||2|200|600", "L||2|50|240", "M||6|120|720", "S||2|10|20"}},
        {"categories from whole code segments, nothing written", Manager, "商品分类1", "", "", "", {},
         {"||5|310|920", "男装||8|170|960"}},
        {"a supplier", Manager, "货号", "", "供应商B", "", {}, {"P100||2|50|240", "P300||3|300|900"}},
        {"a store", Manager, "货号", "", "", "总店", {}, {"P100||6|120|720", "P400||2|10|20"}},
        {"a condition over the product", Manager, "货号", "", "", "", {QStringLiteral("t4.Fpp = ?"), {QStringLiteral("乙牌")}},
         {"P300||3|300|900", "P400||2|10|20"}},
        {"a condition over the categories", Manager, "货号", "", "", "",
         {QStringLiteral("ic.FGroup1 = ?"), {QStringLiteral("男装")}}, {"P100||8|170|960"}},
        {"a bound user: his store's receipts", Bound, "货号", "", "", "", {}, {"P100||2|50|240", "P300||3|300|900"}},
        {"a bound user naming another store: nothing", Bound, "货号", "", "", "总店", {}, {}},
        {"without 702 no purchase amount", NoPrice, "货号", "", "", "", {},
         {"P100||8||960", "P300||3||900", "P400||2||20"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        login(c.user);
        EXPECT_EQ(rows(PurReport().Rp_PurHzb(March1, March31, c.condition, QString::fromUtf8(c.total1),
                                             QString::fromUtf8(c.total2), QString::fromUtf8(c.supplier),
                                             QString::fromUtf8(c.stock)),
                       {"FTotal1", "FTotal2", "FQty", "FAmount", "FRetailAmount"}),
                  c.expected);
    }
    // Categories come from the view: nothing is written to the products.
    zq::db::Recordset written;
    // Runs after the grouping by category above, so a query that filled in the products' category
    // fields as a side effect would be caught here.
    written.Open(QStringLiteral("select count(*) as n from t_ICItem where FGroup1 is not null or FGroup2 is not null"),
                 connString);
    EXPECT_EQ(written["n"].toInt(), 0);
    // No first grouping (a refresh before any criteria): refused by name.
    try {
        // The failure on the next line is reached only when the call does not throw; any error
        // other than zq::Error would escape the catch and fail the test.
        PurReport().Rp_PurHzb(March1, March31, {}, QString(), QString(), QString(), QString());
        ADD_FAILURE() << "no error";
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.description(), QStringLiteral("汇总依据不正确："));
    }
}


// FNumber and FProductNo must describe the product whether it is the first or the second grouping;
// a join tied to one level would leave them empty or wrong in the other case.
TEST_F(PurReports, PurHzbCarriesTheProductsColumnsAtEitherLevel)
{
    const struct {
        const char *total1, *total2;
        QStringList expected;   // FTotal1|FTotal2|FNumber|FProductNo
    } cases[] = {
        {"商品代码", "颜色",
         {"01.02.001|红|01.02.001|P100", "01.02.001|蓝|01.02.001|P100", "02.001|黑|02.001|P300", "03.001|白|03.001|P400"}},
        {"颜色", "商品代码",
         {"白|03.001|03.001|P400", "红|01.02.001|01.02.001|P100", "蓝|01.02.001|01.02.001|P100", "黑|02.001|02.001|P300"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.total1);
        QStringList got = rows(PurReport().Rp_PurHzb(March1, March31, {}, QString::fromUtf8(c.total1),
                                                     QString::fromUtf8(c.total2), QString(), QString()),
                               {"FTotal1", "FTotal2", "FNumber", "FProductNo"});
        // Both lists are sorted before comparing, so this test says nothing about row order; the
        // previous one compares the rows in the order returned. The copy is needed because the
        // case is const.
        QStringList expected = c.expected;
        got.sort();
        expected.sort();
        EXPECT_EQ(got, expected);
    }
}

TEST_F(PurReports, JhHzbShowsTwoLevelsWithSubtotalsAveragesAndAComputedColumn)
{
    auto w = summary({March1, March31, {}, {}, QStringLiteral("供应商"), QStringLiteral("货号"), {}, {}});
    // The key is the window's name followed by both groupings, so another pair of groupings gets a
    // key of its own.
    EXPECT_EQ(w->formatKey(), QStringLiteral("frmRp_JhHzb供应商货号"));
    // Prices on subtotal and total rows are amount divided by quantity, not a mean of the prices
    // above: 130.00 / 8 = 16.25 for the first supplier, where the mean of 20.00 and 5.00 would be
    // 12.50. The total is 480.00 / 13 = 36.92.
    EXPECT_EQ(gridRows(*w->Flex, figures),
              (QStringList{"供应商A|P100|6|20.00|120.00|120.00|720.00", "供应商A|P400|2|5.00|10.00|10.00|20.00",
                           "|(小计)|8|16.25|130.00|92.50|740.00", "供应商B|P100|2|25.00|50.00|120.00|240.00",
                           "供应商B|P300|3|100.00|300.00|300.00|900.00", "|(小计)|5|70.00|350.00|228.00|1,140.00",
                           "(合计)||13|36.92|480.00|144.62|1,880.00"}));
    // Row 0 is the header, so row 3 is the first supplier's subtotal and row 7 the grand total;
    // the two kinds of row have different colours.
    EXPECT_EQ(w->Flex->cellProperty(zq::ui::FlexGrid::PropBackColor, 3, 0).toLongLong(), qint64(0xF2F9F3));
    EXPECT_EQ(w->Flex->cellProperty(zq::ui::FlexGrid::PropBackColor, 7, 0).toLongLong(), qint64(0xC0C0FF));

    // Subtotals multiply their own figures; the total sums the detail rows.
    w->CacuColumn(QStringLiteral("进货数量*零售价"), QStringLiteral("计算"));
    // The first subtotal is 8 * 92.50 = 740.00. The total adds 720 + 20 + 240 + 900 = 1,880.00;
    // multiplying its displayed figures, 13 * 144.62, would give 1,880.06.
    EXPECT_EQ(gridRows(*w->Flex, {"FCacu"}),
              (QStringList{"720.00", "20.00", "740.00", "240.00", "900.00", "1,140.00", "1,880.00"}));
    EXPECT_EQ(w->Flex->TextMatrix(0, w->Flex->ColIndex(QStringLiteral("FCacu"))), QStringLiteral("计算"));

    // One level by product: its name, style and unit beside it, no
    // subtotal; a group whose receipt and return cancel shows no price.
    w->takeCriteria({March1, March31, {QStringLiteral("t4.FProductNo = ?"), {QStringLiteral("P100")}}, {},
                     QStringLiteral("尺码"), {}, {}, {}});
    w->FillData();
    // With one grouping the second column stays in the grid, hidden, so the same keys can still be
    // read and its cells come out empty.
    EXPECT_TRUE(w->Flex->ColHidden(w->Flex->ColIndex(QStringLiteral("FTotal2"))));
    // S has quantity 0, so there is nothing to divide by: both prices stay blank while both
    // amounts show 0.00. The total still averages over 8 pieces, 170.00 / 8 = 21.25.
    EXPECT_EQ(gridRows(*w->Flex, figures),
              (QStringList{"L||2|25.00|50.00|120.00|240.00", "M||6|20.00|120.00|120.00|720.00", "S||0||0.00||0.00",
                           "(合计)||8|21.25|170.00|120.00|960.00"}));
    w->takeCriteria({March1, March31, {}, {}, QStringLiteral("商品代码"), {}, {}, {}});
    w->FillData();
    // The seven keys of figures plus FName, FProductNo and FUnit make ten, which leaves no place
    // for the FCacu column added earlier: refilling drops it.
    EXPECT_EQ(w->Flex->Cols(), 10);
    EXPECT_EQ(gridRows(*w->Flex, {"FTotal1", "FName", "FProductNo", "FUnit", "FQty"}),
              (QStringList{"01.02.001|衬衫A|P100|件|8", "02.001|皮鞋|P300|双|3", "03.001|袜子|P400|双|2", "(合计)||||13"}));
}

TEST_F(PurReports, WithoutThePurchasePriceRightNoPriceOrAmountAnywhere)
{
    // The login comes before the window is built and filled, so the whole report runs under this
    // user's rights.
    login(NoPrice);
    auto w = summary({March1, March31, {}, {}, QStringLiteral("供应商"), QStringLiteral("货号"), {}, {}});
    for (const char *key : {"FPrice", "FAmount"}) {
        const int col = w->Flex->ColIndex(QString::fromLatin1(key));
        EXPECT_TRUE(w->Flex->ColHidden(col)) << key;
        // Hiding the column is not enough, since its text could still be read or exported. The
        // loop therefore covers detail, subtotal and total rows alike.
        for (int r = 1; r < w->Flex->Rows(); ++r) EXPECT_EQ(w->Flex->TextMatrix(r, col), QString()) << key << r;
    }
    EXPECT_EQ(w->Flex->TextMatrix(7, w->Flex->ColIndex(QStringLiteral("FRetailAmount"))), QStringLiteral("1,880.00"));

    // The formula dialog does not offer them, and a formula naming one is refused.
    QStringList offered;
    // The handler is set before the toolbar click, because the click opens a modal dialog that has
    // to be answered from inside. It notes the offered columns and cancels.
    zqtest::whenModal<zq::reportframe::frmCacuFormula>([&](zq::reportframe::frmCacuFormula *d) {
        for (int i = 0; i < d->cmbFieldName->count(); ++i) offered << d->cmbFieldName->itemText(i);
        d->reject();
    });
    w->actBar_ToolClick(QStringLiteral("cacu"));
    EXPECT_EQ(offered, (QStringList{"供应商", "货号", "进货数量", "零售价", "零售金额"}));
    // The hidden column's caption is treated like an unknown one, so a user cannot compute his way
    // to the purchase amount.
    w->CacuColumn(QStringLiteral("进货金额*2"), QStringLiteral("计算"));
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("公式中的“进货金额”不是列标题！"));

    // Neither in the exported workbook; the manager's carries them.
    const QString path = QDir(zqtest::tempDir()).filePath(QStringLiteral("pur.xlsx"));
    // Replaces the question for a file name with a fixed path. The chooser is shared by the whole
    // program, so it is reset at the end of the test.
    zq::outside::setSavePathChooser([path](QWidget *, const QString &) { return path; });
    for (int user : {NoPrice, Manager}) {
        SCOPED_TRACE(user);
        login(user);
        // Both users export to the same path; removing the file first means that the check below
        // proves this user's export and not the previous one.
        QFile::remove(path);
        auto s = summary({March1, March31, {}, {}, QStringLiteral("供应商"), QStringLiteral("货号"), {}, {}});
        s->actBar_ToolClick(QStringLiteral("excel"));
        ASSERT_TRUE(QFile::exists(path)) << zq::ui::MsgBoxHook::last().prompt.toStdString();
        const QStringList cells = zqtest::workbookCells(path);
        // 480 is the grand total of purchase amounts and 350 the second supplier's subtotal, so
        // both kinds of summary row are covered. The retail total 1880 must be there for either
        // user, which shows that the export itself worked.
        EXPECT_EQ(cells.contains(QStringLiteral("480")), user == Manager);
        EXPECT_EQ(cells.contains(QStringLiteral("350")), user == Manager);
        EXPECT_TRUE(cells.contains(QStringLiteral("1880")));
    }
    zq::outside::setSavePathChooser({});
}

TEST_F(PurReports, JhHzbCriteriaRememberTheGroupingsAndCheckThem)
{
    // Without a key the whole section goes, so both remembered groupings are back at first use.
    zq::settings::DeleteSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Jhhzb"));
    {
        // First use: style number, one level.
        frmRp_JhHzb_1 d;
        EXPECT_EQ(d.cmbTotal1->currentText(), QStringLiteral("货号"));
        // Entry 0 of the second list means no second grouping, which puts 货号 at 1 there.
        EXPECT_EQ(d.cmbTotal2->currentIndex(), 0);
        EXPECT_EQ(d.cmbTotal1->count(), 14);
        EXPECT_EQ(d.txtStock->count(), 3);
        d.cmbTotal2->setCurrentIndex(1);   // 货号 again
        d.cmdOK_Click();
        EXPECT_FALSE(d.Isok());
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("汇总依据1不能与汇总依据2相同！"));
        // The refused dialog is corrected and confirmed again, so a failed check must leave it
        // usable.
        d.cmbTotal2->setCurrentIndex(5);   // 供应商
        d.txtSupplier->setCurrentText(QStringLiteral("供应商B"));
        // The entry for all stores is a display text only; the criteria must carry an empty store,
        // or the query would look for a store of that name.
        d.txtStock->setCurrentText(QStringLiteral("(全部)"));
        d.cmdOK_Click();
        ASSERT_TRUE(d.Isok());
        EXPECT_EQ(d.criteria().TotalName2, QStringLiteral("供应商"));
        EXPECT_EQ(d.criteria().Supplier, QStringLiteral("供应商B"));
        EXPECT_EQ(d.criteria().Stock, QString());
    }
    {
        // Kept; a cancelled change is kept too.
        frmRp_JhHzb_1 d;
        EXPECT_EQ(d.cmbTotal2->currentText(), QStringLiteral("供应商"));
        d.cmbTotal1->setCurrentIndex(3);
        d.reject();
    }
    // The first grouping is stored as its index in the list, so reordering the list's entries
    // would change what a remembered value selects.
    EXPECT_EQ(zq::settings::GetSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Jhhzb"), QStringLiteral("SaleHzb.Total")),
              QStringLiteral("3"));
    // A place beyond the list selects nothing, and OK asks for a grouping.
    zq::settings::SaveSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Jhhzb"), QStringLiteral("SaleHzb.Total"),
                              QStringLiteral("14"));
    {
        frmRp_JhHzb_1 d;
        EXPECT_EQ(d.cmbTotal1->currentIndex(), -1);
        d.cmdOK_Click();
        EXPECT_FALSE(d.Isok());
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("请选择汇总依据！"));
    }
    // A user bound to a store is offered his store alone.
    login(Bound);
    frmRp_JhHzb_1 d;
    // Other users got three entries in this box; here there is no entry for all stores either.
    ASSERT_EQ(d.txtStock->count(), 1);
    EXPECT_EQ(d.txtStock->itemText(0), QStringLiteral("分店"));
}

// A date typed that does not exist is refused naming the box, never run as
// another day (Qt's date box made 2026-02-30 into 2026-02-03).
TEST_F(PurReports, JhHzbCriteriaRefuseADateThatDoesNotExist)
{
    zq::settings::DeleteSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Jhhzb"));
    // The first has a valid month but a day February lacks; the second has neither a valid month
    // nor a valid day.
    for (const char *typed : {"20260230", "20261345"}) {
        SCOPED_TRACE(typed);
        frmRp_JhHzb_1 d;
        d.show();
        d.txtFromDate->setFocus();
        // The digits are typed without separators, so entry has to begin in the year for them to
        // run on into month and day.
        d.txtFromDate->setSelectedSection(QDateTimeEdit::YearSection);
        zqtest::typeKeys([&d]() -> QWidget * { return d.txtFromDate; }, QString::fromLatin1(typed));
        zq::ui::MsgBoxHook::clear();
        d.cmdOK_Click();
        EXPECT_FALSE(d.Isok());
        // The later dash goes in first, so that position 4 is still right for the other: 20260230,
        // 202602-30, 2026-02-30. The message must show the date as typed, not a corrected one.
        const QString shown = QString::fromLatin1(typed).insert(6, QLatin1Char('-')).insert(4, QLatin1Char('-'));
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("起始日期“%1”不是有效的日期！").arg(shown));
    }
}

TEST_F(PurReports, JhHzbFromTheMenuAsksItsCriteriaThenFills)
{
    // The dialog below never sets the first grouping, so it relies on the first-use default 货号.
    zq::settings::DeleteSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Jhhzb"));
    Report report;
    report.ShowReport(connString, Manager, QStringLiteral("manager"), 2);
    // The unique_ptr takes over the window that the report opened; a window of another type would
    // give null and stop the test at the next check.
    std::unique_ptr<frmRp_JhHzb> w(qobject_cast<frmRp_JhHzb *>(report.lastWindow()));
    ASSERT_NE(w, nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // Refresh before any criteria: the refusal shown, the grid empty.
    w->actBar_ToolClick(QStringLiteral("refresh"));
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("汇总依据不正确："));
    // Only the header row is left: the refused refresh is reported and leaves no data rows.
    EXPECT_EQ(w->Flex->Rows(), 1);
    zqtest::whenModal<frmRp_JhHzb_1>([&](frmRp_JhHzb_1 *d) {
        d->txtFromDate->setDate(March1);
        d->txtToDate->setDate(March31);
        d->cmbTotal2->setCurrentText(QStringLiteral("供应商"));
        d->txtStock->setCurrentText(QStringLiteral("总店"));
        d->cmdOK_Click();
    });
    w->actBar_ToolClick(QStringLiteral("filter"));
    // Each style has a single supplier in this store, so no subtotal rows appear, and the total
    // averages over both styles: 130.00 / 8 = 16.25.
    EXPECT_EQ(gridRows(*w->Flex, figures),
              (QStringList{"P100|供应商A|6|20.00|120.00|120.00|720.00", "P400|供应商A|2|5.00|10.00|10.00|20.00",
                           "(合计)||8|16.25|130.00|92.50|740.00"}));
    EXPECT_EQ(w->lblStock->text(), QStringLiteral("仓库：总店"));
    EXPECT_EQ(w->lblQuerytip->text(), QStringLiteral("(无)"));
    EXPECT_EQ(w->formatKey(), QStringLiteral("frmRp_JhHzb货号供应商"));
}
