// The garment build's print: its body table of style × colour rows with
// unit, retail, discount and memo columns, subtotals and totals from exact
// sums; columns by template width; the page and last-page bands; PrintOk;
// all on the one print run.

#include "com/registry.h"
#include "tdprint/bodytable.h"
#include "tdprint/frmPrintBill.h"
#include "tdprint/frmPrintSet.h"
#include "tdprint_fixture.h"
#include "tdprint_garment/DoPrint.h"
#include "tdprint_garment/garmentbody.h"
#include "modal.h"

#include <QLineEdit>

namespace {

using namespace zq::tdprint;
using zq::print::PageItem;

// One garment print row: "style name unit colour group size qty price
// retail zk memo"; "-" is Null. Amounts are quantity × price exactly.
zq::db::RecordsetPtr garmentRows(const QStringList &rows)
{
    using zq::db::DataType;
    auto rs = tdprinttest::printRecordset(
        {{"FProductNo", DataType::VarChar}, {"FProductName", DataType::VarChar}, {"FUnit", DataType::VarChar},
         {"FColor", DataType::VarChar}, {"FSizeID", DataType::Integer}, {"FSize", DataType::VarChar},
         {"FQty", DataType::Numeric}, {"FPrice", DataType::Numeric}, {"FRetailPrice", DataType::Numeric},
         {"FZkRate", DataType::Numeric}, {"FMemo", DataType::VarChar}, {"FAmount", DataType::Numeric},
         {"FRetailAmount", DataType::Numeric}, {"FBillNo", DataType::VarChar}});
    for (const QString &row : rows) {
        const QStringList v = row.split(QLatin1Char(' '));
        rs->AddNew();
        tdprinttest::setTexts(*rs, v, 11);
        if (v[6] != QLatin1String("-")) {
            const zq::Currency q = zq::Currency::fromString(v[6]);
            rs->setValue(11, QVariant::fromValue(q * zq::Currency::fromString(v[7])));
            rs->setValue(12, QVariant::fromValue(q * zq::Currency::fromString(v[8])));
        }
        rs->setValue(13, QStringLiteral("ZP-071"));
        rs->Update();
    }
    rs->MoveFirst();
    return rs;
}

// The fixture bill: two size groups; an unsized product with two lines of
// one colour; red and white interleaved under A100; a size (XS) that has no
// column; 9.996 × 3 under C300.
QStringList fixtureBill()
{
    return {
        "A100 衬衫 件 红 500 S 1 10 20 90 首批",
        "A100 衬衫 件 白 500 S 2 10 20 90 首批",
        "A100 衬衫 件 红 500 M 3 10 20 90 首批",
        "A100 衬衫 件 红 500 XS 4 10 20 90 首批",
        "B200 袜子 双 无 0 - 2 5 8 100 -",
        "B200 袜子 双 无 0 - 3 5 8 100 -",
        "C300 皮鞋 双 黑 600 38 1 9.996 30 - -",
        "C300 皮鞋 双 黑 600 39 1 9.996 30 - -",
        "C300 皮鞋 双 黑 600 40 1 9.996 30 - -",
    };
}

class GarmentPrint : public tdprinttest::TdPrintSuite {
protected:
    static void SetUpTestSuite()
    {
        TdPrintSuite::SetUpTestSuite();
        garment::registerTdPrintGarmentComponents();
    }
    void SetUp() override
    {
        TdPrintSuite::SetUp();
        zq::settings::SaveSetting(QStringLiteral("ZqSyJxc_Ikpo"), QStringLiteral("DefaultValue"),
                                  QStringLiteral("frmTDFmtSelect.Check3"), QStringLiteral("0"));
        exec("update TDBill set FProductNameColWidth = 1200, FUnitColWidth = 400, FColorColWidth = 600, "
             "FSizeColWidth = 450, FSumQtyColWidth = 600, FRetailPriceColWidth = 700, FRetailAmountColWidth = 900, "
             "FZkRateColWidth = 500, FPriceColWidth = 700, FAmountColWidth = 900, FRemark = 800, "
             "FFontName = '楷体_GB2312', FFontSize = 11 where FTranType = 9121");
    }

    // The table as "cell|cell|…" rows, trailing empty cells cut.
    static QStringList table(const BodyTable &b, bool withCaptions = false)
    {
        QStringList out;
        for (int r = withCaptions ? 0 : b.fixedRows; r < b.rows(); ++r) {
            QStringList cells = b.cells[r];
            while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static BodyTable body(const QStringList &rows, bool total, int kind = 9121)
    {
        auto rs = garmentRows(rows);
        const auto t = readTemplate(cs, 9121, QStringLiteral("测试"));
        return garment::buildGarmentBody(*rs, billSizesOf(cs, garment::isGarmentOrderKind(kind), 71), *t,
                                         {total, garment::storedSettlementTitles()});
    }
    // A direct print through the component, as a host calls it.
    static std::unique_ptr<QObject> printBill(const QStringList &rows, bool direct, bool total,
                                              const QString &billId = QStringLiteral("71"))
    {
        auto printer = zq::com::createObject(QStringLiteral("Zq_TDPrint_Ikpo.DoPrint"));
        zq::com::call(printer.get(), QStringLiteral("PrintBill"),
                      {9121, cs, direct, QVariant::fromValue(garmentRows(rows)), billId, QString(), false, total});
        return printer;
    }
    // The run in a window of the garment options, the document kept.
    static std::unique_ptr<frmPrintBill> run(const QStringList &rows, bool total)
    {
        auto w = std::make_unique<frmPrintBill>();
        w->setOptions(garment::garmentPrintOptions(total));
        w->Init(9121, cs, false, garmentRows(rows), 71, QString());
        w->DoPrinting();
        return w;
    }
};

TEST_F(GarmentPrint, OneRowPerStyleAndColourClosedFromExactSumsWithSubtotalsAndTotal)
{
    const BodyTable b = body(fixtureBill(), true);
    ASSERT_EQ(b.fixedRows, 2);
    // 货号 品名 单位 颜色 | five size positions | 数量 零售价 零售金额 折率 单价 金额 备注
    EXPECT_EQ(table(b, true).mid(0, 2),
              (QStringList{"货号|品名|单位|颜色|S|M|L|XL|XXL|数量|零售价|零售金额|折率|单价|金额|备注",
                           "货号|品名|单位|颜色|38|39|40|||数量|零售价|零售金额|折率|单价|金额|备注"}));
    EXPECT_EQ(table(b), (QStringList{
                            // XS has no column: in the row's quantity and amounts, in no cell.
                            "A100|衬衫|件|红|1|3||||8|20.00|160.00|90|10.00|80.00|首批",
                            "A100|衬衫||白|2|||||2|20.00|40.00|90|10.00|20.00|首批",
                            "A100(小计)||||3|3||||10||200.00|||100.00",
                            // Both lines of one colour of an unsized product.
                            "B200|袜子|双|无||||||5|8.00|40.00|100|5.00|25.00",
                            // 9.996 × 3 exactly, the price printed as stored.
                            "C300|皮鞋|双|黑|1|1|1|||3|30.00|90.00||9.996|29.99",
                            "总合计|||||||||18||330.00|||154.99",
                        }));
}

TEST_F(GarmentPrint, WithoutTotalsNoSubtotalOrTotalRowsAndSettlementTitlesByTheSwitch)
{
    zq::settings::SaveSetting(QStringLiteral("ZqSyJxc_Ikpo"), QStringLiteral("DefaultValue"),
                              QStringLiteral("frmTDFmtSelect.Check3"), QStringLiteral("1"));
    const BodyTable b = body(fixtureBill(), false);
    EXPECT_EQ(b.rows() - b.fixedRows, 4);
    for (const QString &row : table(b)) EXPECT_FALSE(row.contains(QStringLiteral("(小计)")) || row.startsWith(QStringLiteral("总合计")));
    for (const char *key : {"FRetailPrice", "FRetailAmount", "FPrice", "FAmount"})
        EXPECT_EQ(b.text(0, b.col(QString::fromLatin1(key))),
                  QString::fromUtf8(QByteArray(key) == "FRetailPrice" ? "标价"
                                    : QByteArray(key) == "FRetailAmount" ? "标价金额"
                                    : QByteArray(key) == "FPrice"        ? "结算价"
                                                                         : "结算额"));
}

// Which lines the size list reads: orders' lines for the order kinds only.
struct Routing {
    int kind;
    bool orderLines;
};
class GarmentRouting : public GarmentPrint, public ::testing::WithParamInterface<Routing> {};

TEST_P(GarmentRouting, SizesComeFromTheKindsOwnLines)
{
    const Routing c = GetParam();
    EXPECT_EQ(garment::isGarmentOrderKind(c.kind), c.orderLines);
    // Bill 71 has stock lines only: an order kind finds no sizes for it.
    EXPECT_EQ(billSizesOf(cs, garment::isGarmentOrderKind(c.kind), 71).isEmpty(), c.orderLines);
}
INSTANTIATE_TEST_SUITE_P(Kinds, GarmentRouting,
                         ::testing::Values(Routing{11, true}, Routing{21, true}, Routing{111, true},
                                           Routing{211, true}, Routing{1151, false}, Routing{1251, false},
                                           Routing{112, false}, Routing{121, false}));

TEST_F(GarmentPrint, PagesOfThreeRowsWithTheirOwnBandsAndTheLastPageBandOnce)
{
    // Header rows 2 + 3 body rows a page; seven body rows with the totals.
    exec("update TDBill set FRowsPerPage = 5 where FTranType = 9121");
    object("1 0 600 500 2000 300", QStringLiteral("单号"), true);
    object("1 0 3000 900 2000 300", QStringLiteral("标题"));
    object("2 0 8000 700 2000 300", QStringLiteral("页码/总页数"), true);
    exec("insert into TDVariant (FTranType, FVarCaption, FVarName) values (9121, '本页零售金额', 'ftotalpage_retailamount') "
         "on conflict do nothing");
    object("4 0 600 9000 1500 300", QStringLiteral("本页数量"), true);
    object("4 0 2500 9000 1500 300", QStringLiteral("本页金额"), true, QStringLiteral("#,0.00"));
    object("4 0 4500 9000 1500 300", QStringLiteral("本页零售金额"), true, QStringLiteral("#,0.00"));
    object("5 0 600 9500 2000 300", QStringLiteral("末页"));
    auto w = run(fixtureBill() << QStringLiteral("D400 帽子 顶 灰 0 - 1 7 12 - -"), true);
    const auto &doc = w->document();
    ASSERT_EQ(doc.pageCount(), 3) << messages().join(QLatin1Char('\n')).toStdString();
    auto boxes = [&](int n) { return texts(doc.page(n), PageItem::Box); };
    // Page 1: A100 red, white and the subtotal (not counted); page 2: B200,
    // C300, D400; page 3: the total, not counted.
    EXPECT_TRUE(boxes(1).contains(QStringLiteral("10"))) << boxes(1).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(boxes(1).contains(QStringLiteral("100.00")));
    EXPECT_TRUE(boxes(1).contains(QStringLiteral("200.00")));
    EXPECT_TRUE(boxes(2).contains(QStringLiteral("9")));
    EXPECT_TRUE(boxes(2).contains(QStringLiteral("61.99")));
    EXPECT_TRUE(boxes(2).contains(QStringLiteral("142.00")));
    EXPECT_TRUE(boxes(3).contains(QStringLiteral("0.00")));
    int lastBands = 0;
    for (int n = 1; n <= doc.pageCount(); ++n) {
        lastBands += int(boxes(n).count(QStringLiteral("末页")));
        EXPECT_TRUE(boxes(n).contains(QStringLiteral("%1 / 3").arg(n))) << n;
        EXPECT_TRUE(boxes(n).contains(QStringLiteral("ZP-071"))) << n;
    }
    EXPECT_EQ(lastBands, 1);
    EXPECT_TRUE(boxes(3).contains(QStringLiteral("末页")));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();

    // The last row filling its page: the last-page band still follows it.
    auto full = run(fixtureBill().mid(0, 6), true);   // A100 (3 rows), B200, total: 5 rows
    exec("update TDBill set FRowsPerPage = 4 where FTranType = 9121");
    auto filled = run(fixtureBill().mid(0, 6), true);  // two body rows a page: pages of 2, 2, 1
    for (const auto *d : {&full->document(), &filled->document()}) {
        int bands = 0;
        for (int n = 1; n <= d->pageCount(); ++n) bands += int(texts(d->page(n), PageItem::Box).count(QStringLiteral("末页")));
        EXPECT_EQ(bands, 1);
    }
    exec("update TDBill set FRowsPerPage = 5 where FTranType = 9121");
    auto exact = run(fixtureBill().mid(0, 6), false);  // A100 red, white, B200: fill page 1
    ASSERT_GE(exact->document().pageCount(), 1);
    int bands = 0;
    for (int n = 1; n <= exact->document().pageCount(); ++n)
        bands += int(texts(exact->document().page(n), PageItem::Box).count(QStringLiteral("末页")));
    EXPECT_EQ(bands, 1);
}

TEST_F(GarmentPrint, TallRowsBreakEarlyWithEveryPageItsBandAndAFailingObjectReportedOnce)
{
    exec("update TDBill set FRowHeight = 2500, FRowsPerPage = 40 where FTranType = 9121");
    object("1 0 5000 700 1000 300", QStringLiteral("坏变量"), true);
    object("2 0 8000 700 2000 300", QStringLiteral("页码/总页数"), true);
    object("4 0 600 9000 1500 300", QStringLiteral("本页数量"), true);
    object("5 0 600 9500 2000 300", QStringLiteral("末页"));
    auto w = run(fixtureBill() << QStringLiteral("D400 帽子 顶 灰 0 - 1 7 12 - -"), true);
    const auto &doc = w->document();
    ASSERT_GE(doc.pageCount(), 2);
    int quantity = 0, lastBands = 0;
    for (int n = 1; n <= doc.pageCount(); ++n) {
        const QStringList boxes = texts(doc.page(n), PageItem::Box);
        EXPECT_TRUE(boxes.contains(QStringLiteral("%1 / %2").arg(n).arg(doc.pageCount()))) << n;
        lastBands += int(boxes.count(QStringLiteral("末页")));
        // The band's quantity: the one box of a plain number.
        for (const QString &b : boxes) {
            bool ok = false;
            const int q = b.toInt(&ok);
            if (ok) quantity += q;
        }
    }
    // Every counted row on exactly one page's band; subtotal and total rows on none.
    EXPECT_EQ(quantity, 19);
    EXPECT_EQ(lastBands, 1);
    ASSERT_EQ(messages().size(), 1) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("FNoSuch")));
}

TEST_F(GarmentPrint, ColumnsByTemplateWidthHeaderSpansAndLongCaptionsSmaller)
{
    exec("update TDBill set FZkRateColWidth = 0, FRemark = null, FUnitColWidth = null where FTranType = 9121");
    object("1 0 600 300 2000 300", QStringLiteral("上"));
    object("1 0 3000 1200 2000 300", QStringLiteral("下"));
    object("1 0 6000 800 2000 300", QStringLiteral("中"));
    auto w = run(fixtureBill(), false);
    const auto &page = w->document().page(1);
    QStringList captions;
    double top = -1;
    for (const PageItem &i : page.items) {
        if (i.kind != PageItem::Cell) continue;
        if (top < 0) top = i.rect.top();
        if (i.rect.top() > top + 500) break;   // two caption rows of 300
        captions << i.text;
        if (i.text == QStringLiteral("零售金额")) { EXPECT_DOUBLE_EQ(i.font.size, 8); }
        if (i.text == QStringLiteral("零售价")) { EXPECT_DOUBLE_EQ(i.font.size, 11); }
        if (i.text == QStringLiteral("货号")) { EXPECT_EQ(i.font.name, QStringLiteral("楷体_GB2312")); }
    }
    // Header from the largest top + 250.
    EXPECT_DOUBLE_EQ(top, 1450);
    EXPECT_FALSE(captions.contains(QStringLiteral("折率")));
    EXPECT_FALSE(captions.contains(QStringLiteral("单位")));
    EXPECT_FALSE(captions.contains(QStringLiteral("备注")));
    // Keyed titles once over both caption rows; sizes a row each.
    EXPECT_EQ(captions.count(QStringLiteral("货号")), 1);
    EXPECT_EQ(captions.count(QStringLiteral("S")), 1);
    EXPECT_EQ(captions.count(QStringLiteral("38")), 1);
    // A body row prints only the columns with a width.
    QStringList a100;
    for (const PageItem &i : page.items)
        if (i.kind == PageItem::Cell && i.rect.top() > top + 400) a100 << i.text;
    EXPECT_EQ(a100.mid(0, 4), (QStringList{"A100", "衬衫", "红", "1"}));
}

TEST_F(GarmentPrint, PrintOkOnlyAfterADirectPrintWentOut)
{
    const int pdfs = pdfCount();
    EXPECT_TRUE(printBill(fixtureBill(), true, true)->property("PrintOk").toBool());
    EXPECT_EQ(pdfCount(), pdfs + 1);
    // TotalProductNo left out: no subtotal or total rows.
    {
        auto printer = zq::com::createObject(QStringLiteral("Zq_TDPrint_Ikpo.DoPrint"));
        zq::com::call(printer.get(), QStringLiteral("PrintBill"),
                      {9121, cs, true, QVariant::fromValue(garmentRows(fixtureBill())), QStringLiteral("71"),
                       QString(), false});
        EXPECT_TRUE(printer->property("PrintOk").toBool());
    }

    zqtest::whenModal<frmPrintBill>([](frmPrintBill *w) { w->actBar_ToolClick(QStringLiteral("exit")); },
                                    [](frmPrintBill *w) { return w->document().pageCount() > 0; });
    EXPECT_FALSE(printBill(fixtureBill(), false, true)->property("PrintOk").toBool());

    exec("update TDBill set FSelected = 0 where FTranType = 9121");
    EXPECT_FALSE(printBill(fixtureBill(), true, true)->property("PrintOk").toBool());
    EXPECT_EQ(messages().last(), QStringLiteral("未指定套打格式，打印被取消！"));
    exec("update TDBill set FSelected = 1 where FTranType = 9121");

    // The body's sizes failing to build: the print goes out with the
    // message, but the bill is not taken as printed.
    exec("alter table t_Size rename to t_size_away");
    EXPECT_FALSE(printBill(fixtureBill(), true, true)->property("PrintOk").toBool());
    exec("alter table t_size_away rename to t_Size");
    EXPECT_TRUE(messages().last().contains(QStringLiteral("42P01"))) << messages().last().toStdString();

    // The printer refusing the document.
    zq::print::setPdfRedirectDir(QStringLiteral("/proc/no/such/dir"));
    EXPECT_FALSE(printBill(fixtureBill(), true, true)->property("PrintOk").toBool());
    zq::print::setPdfRedirectDir(pdfDir);
    EXPECT_EQ(pdfCount(), pdfs + 3);

    // A bill id that is not a whole number never reaches the query.
    for (const char *id : {"71a", "", "7.1"}) {
        try {
            printBill(fixtureBill(), true, true, QString::fromLatin1(id));
            ADD_FAILURE() << id;
        } catch (const zq::Error &e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("有误"))) << id;
        }
    }
}

TEST_F(GarmentPrint, TheSetupWindowKeepsTheGarmentWidthsAndFontAndRefusesWhatIsNoNumber)
{
    auto printer = zq::com::createObject(QStringLiteral("Zq_TDPrint_Ikpo.DoPrint"));
    zqtest::whenModal<frmPrintSet>([](frmPrintSet *w) {
        ASSERT_NE(w->txtUnit, nullptr);
        EXPECT_EQ(w->txtRemark->text(), QStringLiteral("800"));
        EXPECT_EQ(w->txtFontName->text(), QStringLiteral("楷体_GB2312"));
        w->txtUnit->setText(QStringLiteral("12abc"));
        w->cmdOk_Click();
        EXPECT_FALSE(w->IsOk());
        EXPECT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().value(0).contains(QStringLiteral("单位"))) << messages().value(0).toStdString();
        w->txtUnit->setText(QStringLiteral("450"));
        w->txtRemark->clear();
        w->txtFontName->setText(QStringLiteral("宋体"));
        w->txtFontSize->setText(QStringLiteral("9.5"));
        w->cmdOk_Click();
        EXPECT_TRUE(w->IsOk());
    });
    zq::com::call(printer.get(), QStringLiteral("TDSet"), {9121, cs});
    EXPECT_EQ(scalar("select FUnitColWidth || '/' || FRemark || '/' || FFontName || '/' || FFontSize "
                     "from TDBill where FTranType = 9121 and FTDBillName = '测试'")
                  .toString(),
              QStringLiteral("450/0/宋体/9.5"));
}

}  // namespace
