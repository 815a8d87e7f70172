// The print run: pages by the row count and by the room left, band totals
// of each page's own rows, "n / N", header objects and caption rows on
// every page, failing objects reported once, and the window's tools.

#include "tdprint/frmPrintBill.h"
#include "tdprint/frmPrintSet.h"
#include "tdprint_fixture.h"
#include "modal.h"
#include "outside/designer.h"
#include "outside/registry.h"
#include "ui/toolband.h"

#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>

namespace {

using namespace zq::tdprint;
using zq::print::PageItem;

class PrintRun : public tdprinttest::TdPrintSuite {
protected:
    void SetUp() override
    {
        TdPrintSuite::SetUp();
        // Objects at 500 and 700, the picture among them; page number and
        // page count in the header, the page's amount and quantity below.
        QImage logo(30, 30, QImage::Format_RGB32);
        logo.fill(Qt::red);
        logoPath = QDir(zqtest::tempDir()).filePath(QStringLiteral("logo.png"));
        logo.save(logoPath);
        object("1 0 3000 500 3000 300", QStringLiteral("进货单"));
        object("1 2 9000 500 450 450", logoPath);
        object("1 0 600 700 1000 300", QStringLiteral("页号"), true);
        object("2 0 8000 700 2000 300", QStringLiteral("页码/总页数"), true);
        object("4 0 600 9000 2000 300", QStringLiteral("本页金额"), true, QStringLiteral("#,0.00"));
        object("4 0 4000 9000 2000 300", QStringLiteral("本页数量"), true);
        object("5 1 600 9400 5000 15", {});
    }

    // Runs the print of `rows` in a fresh window (no preview shown).
    std::unique_ptr<frmPrintBill> run(zq::db::RecordsetPtr rows, bool direct = false, const QString &name = {})
    {
        auto w = std::make_unique<frmPrintBill>();
        w->Init(9121, cs, direct, std::move(rows), 71, name);
        w->DoPrinting();
        return w;
    }

    // The texts of each page's two band boxes (quantity, amount: right to
    // left), the last drawn in the run.
    static QStringList bandsOf(const zq::print::PageDocument &doc)
    {
        QStringList out;
        for (int n = 1; n <= doc.pageCount(); ++n) {
            QStringList boxes = texts(doc.page(n), PageItem::Box);
            boxes.removeIf([](const QString &t) { return t.contains(QLatin1String(" / ")); });
            out << boxes.mid(boxes.size() - 2).join(QLatin1Char(' '));
        }
        return out;
    }
    static int bodyRowsOn(const zq::print::Page &page)
    {
        int rows = 0;
        for (const auto &i : page.items)
            if (i.kind == PageItem::Cell && i.text.startsWith(QLatin1String("A100"))) ++rows;
        return rows;
    }
    QString logoPath;
};

TEST_F(PrintRun, TenBodyRowsAPageWithTheirOwnTotalsAndTheCountOnEveryPage)
{
    auto w = run(rowsOfA100(25));
    const auto &doc = w->document();
    ASSERT_EQ(doc.pageCount(), 3);
    // Two caption rows (the bill has two size groups) of twelve: ten body rows a page.
    EXPECT_EQ(w->Flex().fixedRows, 2);
    EXPECT_EQ(bodyRowsOn(doc.page(1)), 10);
    EXPECT_EQ(bodyRowsOn(doc.page(3)), 5);
    EXPECT_EQ(bandsOf(doc), (QStringList{"55 550.00", "155 1,550.00", "115 1,150.00"}));
    for (int n = 1; n <= 3; ++n) {
        const QStringList boxes = texts(doc.page(n), PageItem::Box);
        EXPECT_TRUE(boxes.contains(QString::number(n))) << n;
        EXPECT_TRUE(boxes.contains(QStringLiteral("%1 / 3").arg(n))) << n;
        EXPECT_EQ(texts(doc.page(n), PageItem::Cell).mid(0, 3), (QStringList{"货号", "品名", "颜色"})) << n;
    }
    EXPECT_EQ(w->pageText(), QStringLiteral("第1页   共3页"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

// The switch "配货单上打印单价和金额" is the dispatch bills': with it off
// a dispatch bill prints no prices, every other kind its prices and total.
TEST_F(PrintRun, TheDispatchSwitchHidesThePricesOfDispatchBillsOnly)
{
    zq::settings::SaveSetting(QStringLiteral("ZqSyJxc_Ikpo"), QStringLiteral("DefaultValue"),
                              QStringLiteral("frmTDFmtSelect.PrintAmount"), QStringLiteral("0"));
    const struct {
        int kind;
        const char *band;
        bool prices;
    } cases[] = {{9121, "6 60.00", true}, {12, "6 60.00", true}, {115, "6 60.00", true}, {221, "6 0.00", false}};
    for (const auto &c : cases) {
        // The same template under the case's kind.
        exec("update TDBill set FTranType = ? where FTDBillName = '测试' and FTranType in (9121, 12, 115, 221)",
             {c.kind});
        exec("insert into TDVariant (FTranType, FVarCaption, FVarName) select ?, FVarCaption, FVarName from TDVariant "
             "where FTranType = 9121 and FVarCaption in ('本页金额', '本页数量') on conflict do nothing",
             {c.kind});
        auto w = std::make_unique<frmPrintBill>();
        w->Init(c.kind, cs, false, rowsOfA100(3), 71, QStringLiteral("测试"));
        w->DoPrinting();
        EXPECT_EQ(bandsOf(w->document()), QStringList{QString::fromLatin1(c.band)}) << c.kind;
        const QStringList cells = texts(w->document().page(1), PageItem::Cell);
        EXPECT_EQ(cells.contains(QStringLiteral("10.00")), c.prices) << c.kind << cells.join(QLatin1Char(' ')).toStdString();
    }
    exec("update TDBill set FTranType = 9121 where FTDBillName = '测试' and FTranType in (12, 115, 221)");
}

// Two lines at 40.6667 show that price whole and 40.67 as each amount; the
// page's total is the bill's 81.33, not the 81.34 of the shown amounts.
TEST_F(PrintRun, ThePageTotalIsTheSumOfTheExactAmounts)
{
    auto w = run(printRows({"A100 衬衫 红 S 500 0 1 40.6667 20", "A100 衬衫 蓝 S 500 1 1 40.6667 20"}));
    EXPECT_EQ(bandsOf(w->document()), QStringList{"2 81.33"});
    EXPECT_EQ(texts(w->document().page(1), PageItem::Cell).count(QStringLiteral("40.67")), 2);
    EXPECT_EQ(texts(w->document().page(1), PageItem::Cell).count(QStringLiteral("40.6667")), 2);
}

TEST_F(PrintRun, AFullLastPageLeavesNoEmptyPageAndCaptionsStandBelowTheLowestObject)
{
    auto w = run(rowsOfA100(20));
    const auto &doc = w->document();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(bandsOf(doc), (QStringList{"55 550.00", "155 1,550.00"}));
    // Objects at 500 then 700: the caption rows start at 700 + 250, at the
    // leftmost object's edge.
    for (const PageItem &i : doc.page(2).items) {
        if (i.kind != PageItem::Cell) continue;
        EXPECT_DOUBLE_EQ(i.rect.top(), 950);
        EXPECT_DOUBLE_EQ(i.rect.left(), 600);
        break;
    }
    int pictures = 0;
    for (const PageItem &i : doc.page(2).items) pictures += i.kind == PageItem::Picture;
    EXPECT_EQ(pictures, 1);
}

TEST_F(PrintRun, ARowThatLeavesNoRoomForTheBandBreaksEarlyAndBothPagesKeepTheirBand)
{
    exec("update TDBill set FRowHeight = 1500 where FTranType = 9121");
    auto w = run(rowsOfA100(12));
    const auto &doc = w->document();
    ASSERT_EQ(doc.pageCount(), 2);
    const int first = bodyRowsOn(doc.page(1));
    EXPECT_LT(first, 10);
    EXPECT_EQ(first + bodyRowsOn(doc.page(2)), 12);
    int amount = 0, qty = 0;
    for (int i = 1; i <= first; ++i) qty += i;
    amount = qty * 10;
    EXPECT_EQ(bandsOf(doc)[0], QStringLiteral("%1 %2.00").arg(qty).arg(amount));
    EXPECT_EQ(bandsOf(doc)[1], QStringLiteral("%1 %2.00").arg(78 - qty).arg(780 - amount));
}

TEST_F(PrintRun, AFailingObjectIsSkippedWithOneMessageForTheWholeRun)
{
    object("1 0 5000 700 1000 300", QStringLiteral("坏变量"), true);
    object("1 2 9500 700 450 450", QStringLiteral("/no/such/picture.png"));
    auto w = run(rowsOfA100(25));
    ASSERT_EQ(w->document().pageCount(), 3);
    ASSERT_EQ(messages().size(), 2) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("FNoSuch")) || messages()[1].contains(QStringLiteral("FNoSuch")));
    // The objects after the failing ones still print, and so do the captions.
    EXPECT_TRUE(texts(w->document().page(3), PageItem::Box).contains(QStringLiteral("3 / 3")));
    EXPECT_TRUE(texts(w->document().page(3), PageItem::Cell).contains(QStringLiteral("货号")));
}

TEST_F(PrintRun, WithoutHeaderObjectsTheTableStartsAtTheTemplatesMargins)
{
    exec("delete from TDBillDetail where FTDBillID in (select FTDBillID from TDBill where FTranType = 9121)");
    exec("update TDBill set FMarginLeft = 800, FMarginTop = 1000 where FTranType = 9121");
    auto w = run(rowsOfA100(2));
    const PageItem &first = w->document().page(1).items.first();
    EXPECT_EQ(first.rect.topLeft(), QPointF(800, 1000));
}

TEST_F(PrintRun, NoTemplateOfThatNameCancelsWithTheMessage)
{
    for (const char *name : {"无此格式", ""}) {
        if (!*name) exec("update TDBill set FSelected = 0 where FTranType = 9121");
        zq::ui::MsgBoxHook::clear();
        auto w = run(rowsOfA100(2), true, QString::fromUtf8(name));
        EXPECT_EQ(messages(), QStringList{"未指定套打格式，打印被取消！"}) << name;
        EXPECT_FALSE(w->Printed());
    }
}

TEST_F(PrintRun, ToolsPageAndZoomAndComeBackAfterAFailedRun)
{
    auto w = run(rowsOfA100(25));
    auto tool = [&](const char *key) { return w->actBar->tool(QString::fromLatin1(key)); };
    w->actBar_ToolClick(QStringLiteral("prevpage"));
    EXPECT_EQ(w->pageText(), QStringLiteral("第1页   共3页"));
    for (int i = 0; i < 3; ++i) w->actBar_ToolClick(QStringLiteral("nextpage"));
    EXPECT_EQ(w->pageText(), QStringLiteral("第3页   共3页"));
    w->actBar_ToolClick(QStringLiteral("zoom"));
    EXPECT_EQ(w->VP->zoom(), 50);
    w->actBar_ToolClick(QStringLiteral("zoom"));
    EXPECT_EQ(w->VP->zoom(), 100);

    // A run that fails on the database gives the tools back all the same.
    exec("alter table TDBill rename to TDBill_away");
    w->DoPrinting();
    exec("alter table TDBill_away rename to TDBill");
    EXPECT_EQ(messages().size(), 1);
    for (const char *key : {"print", "zoom", "exit"}) EXPECT_TRUE(tool(key).Enabled()) << key;
}

TEST_F(PrintRun, PageSetupIsSavedIntoTheTemplateAndPrintedAgain)
{
    auto w = run(rowsOfA100(2));
    zq::print::setPageSetupHook([](zq::print::PageSetup &s) {
        EXPECT_DOUBLE_EQ(s.marginLeft, 500);   // the template's own, not the body's edge
        s.paperSize = 8;
        s.orientation = 1;
        s.marginTop = 700;
        return true;
    });
    w->actBar_ToolClick(QStringLiteral("pageset"));
    zq::print::setPageSetupHook([](zq::print::PageSetup &) { return false; });
    exec("update TDBill set FMarginBottom = 999 where FTranType = 9121");
    w->actBar_ToolClick(QStringLiteral("pageset"));
    zq::print::setPageSetupHook({});
    EXPECT_EQ(scalar("select FPaperSize || '/' || FOrientation || '/' || FMarginTop || '/' || FMarginBottom "
                     "from TDBill where FTranType = 9121")
                  .toString(),
              QStringLiteral("8/1/700/999"));
    EXPECT_DOUBLE_EQ(w->document().pageWidth(), 23811);
}

TEST_F(PrintRun, TemplateSetupSavedFromThePreviewPrintsWithTheSavedTemplate)
{
    exec("insert into TDBill (FTranType, FTDBillName, FSelected, FRowsPerPage, FRowHeight) "
         "values (9121, '窄', 0, 5, 300)");
    auto w = run(rowsOfA100(6));
    ASSERT_EQ(w->document().pageCount(), 1);
    zqtest::whenModal<frmPrintSet>([](frmPrintSet *s) {
        s->cmbTdBillName->setCurrentText(QStringLiteral("窄"));
        s->cmbTdBillName_Click();
        s->cmdOk_Click();
    });
    w->actBar_ToolClick(QStringLiteral("tdset"));
    EXPECT_EQ(w->TDBillName(), QStringLiteral("窄"));
    // Five table rows a page, two of them captions: three body rows.
    EXPECT_EQ(w->document().pageCount(), 2);
}

TEST_F(PrintRun, TheFooterToolOpensTheDesignerOnTheKindAndPrintsAgainAfterASave)
{
    auto w = run(rowsOfA100(6));
    ASSERT_EQ(w->document().pageCount(), 1);
    zq::outside::registerComponents();
    zqtest::whenModal<zq::outside::frmDesiger>([](zq::outside::frmDesiger *d) {
        EXPECT_EQ(d->kind(), 9121);
        exec("update TDBill set FRowsPerPage = 5 where FTranType = 9121");
        d->cmdSelect_Click();
        d->accept();
    });
    w->actBar_ToolClick(QStringLiteral("footer"));
    EXPECT_EQ(w->document().pageCount(), 2);
}

}  // namespace
