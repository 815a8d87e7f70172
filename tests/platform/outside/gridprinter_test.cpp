#include "outside/gridprinter.h"
#include "outside/registry.h"

#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "print/gridprint.h"
#include "testenv.h"
#include "ui/flexgrid.h"

#include <QDir>
#include <QLabel>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

using zq::ui::FlexGrid;

namespace {

class GridPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::outside::registerComponents();
        grid.setCols(3);
        grid.setFixedRows(1);
        grid.setRows(4);
        for (int c = 0; c < 3; ++c) {
            grid.setTextMatrix(0, c, QStringLiteral("列%1").arg(c));
            grid.setColWidth(c, 1200);
        }
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 3; ++c) grid.setTextMatrix(r, c, QString::number(r * 10 + c));
    }

    QVariant gridArg() { return QVariant::fromValue<QObject *>(&grid); }

    FlexGrid grid;
};

int filesIn(const QString &dir)
{
    return int(QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files).size());
}

}  // namespace

// The windows call DoPrint with six arguments, some with more,
// titles as text, label or nothing, heading lines as a table or nothing.
TEST_F(GridPrinterTest, AcceptsEveryCallShapeOfTheWindows)
{
    const QString dir = zqtest::tempDir() + QStringLiteral("/doprint");
    zq::print::setPdfRedirectDir(dir);
    QLabel title(QStringLiteral("会员消费明细表"));
    const QVariantList header{QVariant(QVariantList{QStringLiteral("查询日期：2024-01-01～2024-01-31"),
                                                    QStringLiteral("会员卡号：001")})};
    const QVariantList shapes[] = {
        {false, QString(), QStringLiteral("frmVipMan"), QStringLiteral("会员档案"), QVariant(), gridArg()},
        {true, QString(), QStringLiteral("frmRp_VipCardMxb"), QVariant::fromValue<QObject *>(&title), header,
         gridArg()},
        {false, QString(), QStringLiteral("frmPd_PdData"), QStringLiteral("盘点数据"),
         QStringList{QStringLiteral("仓库名称：总仓"), QString(), QString()}, gridArg(), QVariant(), 1},
        {true, QString(), QStringLiteral("frmRp_StockBal"), QVariant(), header, gridArg(), QVariant(), QVariant(),
         QVariant(), true},
    };
    int expected = filesIn(dir);
    for (const QVariantList &shape : shapes) {
        auto printer = zq::com::createObject(QStringLiteral("XqdPrinter.DoPrint"));
        QVariantList args = shape;
        ASSERT_NO_THROW(zq::com::call(printer.get(), QStringLiteral("DoPrint"), args))
            << args.size() << " arguments";
        EXPECT_EQ(args[0], shape[0]) << "the print flag comes back as given";
        EXPECT_EQ(filesIn(dir), ++expected);
    }
    zq::print::setPdfRedirectDir(QString());
}

TEST_F(GridPrinterTest, NoGridIsAnError)
{
    auto printer = zq::com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
    EXPECT_THROW(zq::com::call(printer.get(), QStringLiteral("DoPrint"),
                               {false, QString(), QStringLiteral("k"), QString(), QVariant(), QVariant()}),
                 zq::Error);
}

TEST_F(GridPrinterTest, WithoutSavedFormatTheCallersTitleAndHeadingsPrint)
{
    zq::outside::GridPrintRequest request;
    request.title = QStringLiteral("钱箱取款清单");
    request.headerLines = {{QStringLiteral("专卖店：一店"), QStringLiteral("收银机号：1")}};
    request.grid = &grid;
    const zq::print::GridPrintOptions o = zq::outside::printOptionsFor(request);
    EXPECT_EQ(o.title, request.title);
    EXPECT_EQ(o.headerLines, request.headerLines);
    EXPECT_TRUE(o.preview);
    EXPECT_EQ(o.orientation, QPageLayout::Portrait);

    // Wider than a portrait page: printed across.
    grid.setColWidth(-1, 5000);
    EXPECT_EQ(zq::outside::printOptionsFor(request).orientation, QPageLayout::Landscape);
}

// Every printed page is named: without a title from the caller or the page
// setup the grid's window caption is the title; a caller's title wins, and a
// grid in no window prints as before.
TEST(GridPrinterTitle, AReportWithoutTitlePrintsUnderItsWindowCaption)
{
    const struct {
        const char *caller, *window, *printed;
        bool inWindow;
    } cases[] = {{"", "收银员日报表", "收银员日报表", true},
                 {"   ", "会员销售对帐单", "会员销售对帐单", true},
                 {"钱箱取款清单", "钱箱取款", "钱箱取款清单", true},
                 {"", "", "", false}};
    for (const auto &c : cases) {
        QWidget window;
        window.setWindowTitle(QString::fromUtf8(c.window));
        auto *grid = new FlexGrid(c.inWindow ? &window : nullptr);
        std::unique_ptr<FlexGrid> alone(c.inWindow ? nullptr : grid);
        grid->setRows(2);
        grid->setCols(2);
        zq::outside::GridPrintRequest request;
        request.title = QString::fromUtf8(c.caller);
        request.grid = grid;
        EXPECT_EQ(zq::outside::printOptionsFor(request).title.trimmed(), QString::fromUtf8(c.printed)) << c.window;
    }
}

// The page setup's saved format of the key decides title, fonts, row
// height and colour; a key without one keeps the caller's values.
TEST_F(GridPrinterTest, SavedPrintFormatOfTheKeyApplies)
{
    const QString cn = zqtest::freshAccountSet();
    zq::db::Connection db(cn);
    const QString insert = QStringLiteral(
        "insert into t_PrintFormat(FBillName, FHeaderFontName, FHeaderFontSize, FHeaderFontBold, FBodyFontName, "
        "FBodyFontSize, FRowHeight, FHeader, FPrintColor) values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    db.Execute(insert, {QStringLiteral("frmRp_StockBal"), QStringLiteral("楷体"), 16, 0, QStringLiteral("仿宋"), 12,
                        6, QStringLiteral("商品库存余额表（总部）"), 1});
    // Never-chosen values: the page setup's defaults.
    db.Execute(insert, {QStringLiteral("frmRp_Empty"), QString(), 0, -1, QString(""), 0, 0, QString(), 0});
    db.Execute(insert, {QStringLiteral("frmRp_NoBody"), QStringLiteral("黑体"), 20, -1, QVariant(), 0, 0,
                        QStringLiteral("   "), 0});

    zq::outside::GridPrintRequest request;
    request.connStr = cn;
    request.title = QStringLiteral("调用者标题");
    request.grid = &grid;
    grid.setFontName(QStringLiteral("宋体"));
    grid.setFontSize(9);

    struct Case {
        QString key;
        QString title;
        QString titleFamily;
        double titleSize;
        bool titleBold;
        QString bodyFamily;   // empty: the grid's own font
        double bodySize;
        int minRowTwips;
        bool color;
    };
    const Case cases[] = {
        {QStringLiteral("frmRp_StockBal"), QStringLiteral("商品库存余额表（总部）"), QStringLiteral("楷体"), 16, false,
         QStringLiteral("仿宋"), 12, 340, true},
        {QStringLiteral("frmRp_Empty"), QStringLiteral("调用者标题"), QStringLiteral("黑体"), 18, true,
         QStringLiteral("宋体"), 10, 0, false},
        {QStringLiteral("frmRp_NoBody"), QStringLiteral("调用者标题"), QStringLiteral("黑体"), 20, true, QString(), 0, 0,
         false},
        {QStringLiteral("frmRp_Unsaved"), QStringLiteral("调用者标题"), QString(), 0, false, QString(), 0, 0, false},
    };
    for (const Case &c : cases) {
        request.formatKey = c.key;
        const zq::print::GridPrintOptions o = zq::outside::printOptionsFor(request);
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(o.title, c.title);
        ASSERT_EQ(o.titleFont.has_value(), !c.titleFamily.isEmpty());
        if (o.titleFont) {
            EXPECT_EQ(o.titleFont->family(), c.titleFamily);
            EXPECT_DOUBLE_EQ(o.titleFont->pointSizeF(), c.titleSize);
            EXPECT_EQ(o.titleFont->bold(), c.titleBold);
        }
        ASSERT_EQ(o.bodyFont.has_value(), !c.bodyFamily.isEmpty());
        if (o.bodyFont) {
            EXPECT_EQ(o.bodyFont->family(), c.bodyFamily);
            EXPECT_DOUBLE_EQ(o.bodyFont->pointSizeF(), c.bodySize);
        }
        EXPECT_EQ(o.minRowHeightTwips, c.minRowTwips);
        EXPECT_EQ(o.color, c.color);
    }

    // And the whole call prints with it.
    const QString dir = zqtest::tempDir() + QStringLiteral("/doprint-format");
    zq::print::setPdfRedirectDir(dir);
    auto printer = zq::com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
    zq::com::call(printer.get(), QStringLiteral("DoPrint"),
                  {false, cn, QStringLiteral("frmRp_StockBal"), QVariant(), QVariant(), gridArg()});
    zq::print::setPdfRedirectDir(QString());
    EXPECT_EQ(filesIn(dir), 1);
}

TEST_F(GridPrinterTest, UnreachableAccountSetIsAnError)
{
    zq::outside::GridPrintRequest request;
    request.connStr = QStringLiteral("Provider=PostgreSQL;Server=(local);User ID=postgres;PassWord=;DataBase=zq_no_such_db");
    request.formatKey = QStringLiteral("k");
    request.grid = &grid;
    EXPECT_THROW(zq::outside::printOptionsFor(request), zq::Error);
}
