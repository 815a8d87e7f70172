// The cashier daily report per day and cashier with its exact total, the
// day's counter sales detail it opens, and its summary on the receipt
// printer (a file named as the port).

#include "salefixture_test.h"

#include "dbcheck.h"
#include "salereport/frmRp_Syyrbb.h"
#include "salereport/frmViewQtBill.h"
#include "settings/settings.h"

#include <QComboBox>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace zq::salereport::Internal;

namespace {

// Adds a month of counter bills to the shared sales data. The rows are inserted once for the suite
// and its tests only read them, so a test that changed a bill would alter the figures the others
// expect.
class CashierReport : public SaleReports {
protected:
    static void SetUpTestSuite()
    {
        // GoogleTest calls only the most derived SetUpTestSuite, so the base's setup has to be
        // called here, before the inserts that build on its database.
        SaleReports::SetUpTestSuite();
        zq::database::AdminSession s({}, dbName);
        // June 2024 at 总店 (1): the manager's member sale on the early shift
        // and his sale with a return line on the late one (1,234.56 in all),
        // a bill of a cashier no longer in t_User; a second store also named
        // 分店 (3) beside store 2.
        const char *const statements[] = {
            "insert into t_Stock (FItemID, FNumber, FName) values (3, '03', '分店')",
            "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FDeleted, FVipID, FBillerID, "
            "FClassName, FSumAmount, FSumZkAmount, FGetCash, FGetBlank) values "
            "(40, 99, '2024-06-01', 'S40', 1, 0, 77, 7, '早班', 1000, 10, 1000, null), "
            "(41, 99, '2024-06-01', 'S41', 1, 0, null, 7, '晚班', 234.56, null, 200, 34.56), "
            "(42, 99, '2024-06-01', 'S42', 1, 0, null, 99, '晚班', 50, null, 50, null), "
            "(45, 99, '2024-06-01', 'S45', 1, 1, null, 7, '晚班', 999, null, 999, null), "
            "(43, 99, '2024-06-02', 'S43', 3, 0, null, 8, '早班', 70, null, 70, null), "
            "(44, 99, '2024-06-02', 'S44', 2, 0, null, 8, '早班', 30, null, 30, null)",
            "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FRetailAmount) "
            "values (40, 1, 300, 'x', 2, 500, 1000, 1200), (41, 1, 200, 'y', 3, 80, 240, 240), "
            "(41, 2, 200, 'z', -1, 5.44, -5.44, -5.44), (42, 1, 200, 'w', 1, 50, 50, 50), "
            "(45, 1, 200, 'u', 1, 999, 999, 999), (43, 1, 200, 'v', 1, 70, 70, 70), (44, 1, 200, 't', 1, 30, 30, 30)",
        };
        // S41 comes to 240 - 5.44 = 234.56, paid as 200 in cash and 34.56 in FGetBlank. S40 sells
        // for 1,000 what retails at 1,200, which is the 200.00 expected in FVipYh. S45 is marked
        // deleted, and its 999 must not turn up in any figure.
        for (const char *sql : statements) s.exec(QString::fromUtf8(sql));
    }

    // Builds the report for June 2024 and fills it through the toolbar's refresh. The user has to
    // be logged in before the call, since a bound user gets his own store whatever number is
    // passed here.
    static std::unique_ptr<frmRp_Syyrbb> report(int store, const char *biller, const char *shift = "(全部)")
    {
        auto w = std::make_unique<frmRp_Syyrbb>();
        // The returned unique_ptr owns the window; if closing deleted it as well, it would be
        // freed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        DailyCriteria c;
        c.FromDate = {2024, 6, 1};
        c.ToDate = {2024, 6, 30};
        c.StockID = store;
        // Stores 2 and 3 share this name, so only StockID can tell them apart.
        c.StockName = store == 1 ? QStringLiteral("总店") : QStringLiteral("分店");
        c.Biller = QString::fromUtf8(biller);
        c.ClassName = QString::fromUtf8(shift);
        w->takeCriteria(c);
        w->actBar_ToolClick(QStringLiteral("refresh"));
        return w;
    }
};

// The order of the keys is the order of the parts between the bars in the expected rows, so a key
// added or moved here changes each of those strings.
const QStringList dailyKeys{"FDate",     "FBiller",      "FBillCount", "FSaleQty",       "FSaleAmount",
                            "FThQty",    "FThAmount",    "FSumSale",   "FSumZkAmount",   "FSumAmount",
                            "FGetCash",  "FGetBlank",    "FVipCount",  "FVipYh",         "FVipSaleAmount",
                            "FUnVipSaleAmount"};

}  // namespace

TEST_F(CashierReport, SumsEachDayAndCashierWithAnExactTotal)
{
    // In an item row a figure with nothing behind it stays blank, while the total row writes 0 or
    // 0.00. For all cashiers the member and other sales add up to the whole: 1,000.00 + 284.56 =
    // 1,284.56, where 284.56 is 234.56 plus the 50.00 of the cashier without a name.
    const struct {
        const char *name;
        int user, store;
        const char *biller, *shift;
        QStringList rows;
    } cases[] = {
        {"every cashier; one no longer in t_User keeps his bills", salefixture::Manager, 1, "(全部)", "(全部)",
         {"2024-06-01||1|1|50.00|||50.00||50.00|50.00|||||50.00",
          "2024-06-01|manager|2|5|1,240.00|-1|-5.44|1,234.56||1,234.56|1,200.00|34.56|1|200.00|1,000.00|234.56",
          "合计||3|6|1,290.00|-1|-5.44|1,284.56|0.00|1,284.56|1,250.00|34.56|1|200.00|1,000.00|284.56"}},
        {"one cashier: 1,234.56 stays 1,234.56", salefixture::Manager, 1, "manager", "",
         {"2024-06-01|manager|2|5|1,240.00|-1|-5.44|1,234.56||1,234.56|1,200.00|34.56|1|200.00|1,000.00|234.56",
          "合计||2|5|1,240.00|-1|-5.44|1,234.56|0.00|1,234.56|1,200.00|34.56|1|200.00|1,000.00|234.56"}},
        {"one shift", salefixture::Manager, 1, "manager", "早班",
         {"2024-06-01|manager|1|2|1,000.00|||1,000.00||1,000.00|1,000.00||1|200.00|1,000.00|",
          "合计||1|2|1,000.00|0|0.00|1,000.00|0.00|1,000.00|1,000.00|0.00|1|200.00|1,000.00|0.00"}},
        {"the store chosen, not another of its name", salefixture::Manager, 3, "(全部)", "(全部)",
         {"2024-06-02|rights|1|1|70.00|||70.00||70.00|70.00|||||70.00",
          "合计||1|1|70.00|0|0.00|70.00|0.00|70.00|70.00|0.00|0|0.00|0.00|70.00"}},
        {"a bound user naming another store gets his own", salefixture::Bound, 1, "(全部)", "(全部)",
         {"2024-06-02|rights|1|1|30.00|||30.00||30.00|30.00|||||30.00",
          "合计||1|1|30.00|0|0.00|30.00|0.00|30.00|30.00|0.00|0|0.00|0.00|30.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        login(c.user);
        auto w = report(c.store, c.biller, c.shift);
        // Store 3 must give 70.00 and not the 30.00 of store 2, which has the same name. The bound
        // user asks for store 1 and must get those 30.00.
        EXPECT_EQ(gridRows(*w->Flex, dailyKeys), c.rows);
        EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
    }
}

TEST_F(CashierReport, ADayOpensItsCounterSalesDetailForTheStore)
{
    auto w = report(1, "(全部)");
    // The header, two cashiers and the total. The row numbers used below depend on this count.
    ASSERT_EQ(w->Flex->Rows(), 4);
    w->Flex->setRow(3);   // the total row
    EXPECT_EQ(w->openDay(false), nullptr);
    w->Flex->setRow(2);
    // The window opened for the day belongs to this test, and the pointer frees it even when an
    // assertion ends the test early.
    std::unique_ptr<QWidget> opened(w->openDay(false));
    auto *detail = qobject_cast<frmViewQtBill *>(opened.get());
    ASSERT_TRUE(detail);
    const PosCriteria &c = detail->criteria();
    // Both ends are the day of the chosen row, not the report's range of the whole of June.
    EXPECT_EQ(c.FromDate, QDate(2024, 6, 1));
    EXPECT_EQ(c.ToDate, QDate(2024, 6, 1));
    EXPECT_EQ(c.StockName, QStringLiteral("总店"));
    // Neither a shift nor a machine narrows the detail.
    EXPECT_EQ(c.ClassName, QString());
    EXPECT_EQ(c.Machine, QString());
    detail->LoadSalesDetail();
    // Row 2 is the manager's with two bills, but the detail counts three: S40, S41 and S42. It
    // covers the store's whole day, not the cashier of the row, and leaves out the deleted S45.
    EXPECT_EQ(detail->Flex->TextMatrix(detail->Flex->Rows() - 1, 1), QStringLiteral("共3单合计"));
}

TEST_F(CashierReport, PrintsTheSummaryOnTheReceiptPrinter)
{
    const QString port = zqtest::tempDir() + QStringLiteral("/receipt_port");
    // The port setting names a plain file, so what would go to the printer can be read back. It
    // has to be saved before printtxt runs.
    zq::settings::SaveSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Pos.Default"), QStringLiteral("PrintPort"), port);
    const QByteArray crlf("\r\n");
    // The expected lines are compared as encoded bytes. A Chinese character in these texts takes
    // two bytes, so the number of bytes is also the number of columns on the paper.
    auto gbk = [](const char *text) { return QByteArray(QStringEncoder("GB18030").encode(QString::fromUtf8(text))); };
    const struct {
        // The index chosen in cmbPrinter. The second layout is wider: the line for 234.56 takes 38
        // columns there instead of 31.
        int paper;
        QList<QByteArray> lines;   // lines that must be written, as bytes
    } cases[] = {
        {0,
         {gbk("--------会员销售情况--------"), gbk("会员卡销售      1    1,000.00"),
          // Twelve columns in a ten-column label: 31 in all.
          gbk("非会员卡销售      1      234.56"), gbk("----------销售情况----------"),
          gbk("销售合计        2    1,234.56"), gbk("--------收银员销售报表--------"),
          gbk("                1       50.00"), gbk("manager         2    1,234.56"),
          gbk("------商品分类销售报表------"), gbk("退货件数                   -1")}},
        {1,
         {gbk("-------------会员销售情况-------------"), gbk("收到现金                      1,200.00"),
          gbk("非会员卡销售           1        234.56")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.paper);
        QFile::remove(port);
        // The report is narrowed to the manager, and so is the sales total of 2 bills and
        // 1,234.56. The cashier section still lists the nameless cashier's 50.00 beside him.
        auto w = report(1, "manager");
        w->cmbPrinter->setCurrentIndex(c.paper);
        w->actBar_ToolClick(QStringLiteral("printtxt"));
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("打印完成！"));
        QFile f(port);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The lengths 10 and 5 take in the control bytes with their line ends. The title must
        // follow the opening bytes directly, and nothing may come after the closing ones.
        EXPECT_TRUE(bytes.startsWith(QByteArray("\x1b\x33\x0b\r\n\x1b\x21\x29\r\n", 10) + gbk("销售日报表") + crlf));
        EXPECT_TRUE(bytes.endsWith(QByteArray("\x1b\x4a\x50\r\n", 5)));
        // Splitting at the line feed leaves the carriage return on each line, which is why the
        // comparison adds one. Whole lines are compared, so a wrong number of padding blanks
        // fails, but the order of the lines is not checked.
        const QList<QByteArray> written = bytes.split('\n');
        for (const QByteArray &line : c.lines)
            EXPECT_TRUE(written.contains(line + '\r')) << QString(QStringDecoder("GB18030").decode(line)).toStdString();
    }
    {
        SCOPED_TRACE("no rows: nothing written");
        // The file of the last print has to go first, or the check that none exists would fail.
        QFile::remove(port);
        // No bill belongs to this name, so the report has no rows to print.
        auto w = report(1, "nobody");
        w->cmbPrinter->setCurrentIndex(0);
        w->actBar_ToolClick(QStringLiteral("printtxt"));
        EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("没有数据，不能打印！"));
        EXPECT_FALSE(QFile::exists(port));
    }
}
