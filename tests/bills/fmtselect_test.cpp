// The template choice window: the three template kinds of a window kind with
// their layouts, ticks and options kept per user, the walk over the ticked
// templates through the print road.

#include "bills/frmTDFmtSelect.h"
#include "bills_fixture.h"
#include "outside/registry.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>

namespace {

using namespace zq::bills;
using billstest::BillsSuite;

const QString App = QStringLiteral("ZqSyJxc_Ikpo");
const QString Section = QStringLiteral("DefaultValue");

class FmtSelect : public BillsSuite {
protected:
    static void SetUpTestSuite()
    {
        BillsSuite::SetUpTestSuite();
        zq::outside::registerComponents();
        pdfDir = QDir(zqtest::tempDir()).filePath(QStringLiteral("fmtselect"));
        QDir().mkpath(pdfDir);
        qputenv("ZQ_PRINT_PDF_DIR", pdfDir.toUtf8());
        exec("insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '总仓') on conflict do nothing");
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOrgaID, FBillerID, FSumQty, "
             "FSumAmount) values (61, 112, '2011-09-05', 'ZP110905-061', 1, 9, 1, 2, 20)");
        exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount) "
             "values (61, 0, 200, 'k1', 2, 10, 20)");
        // Kind 12 in the three layouts, out of kind order; 13 is another window's.
        exec("delete from TDBill where FTranType in (12, 121, 122, 13)");
        exec("insert into TDBill (FTranType, FTDBillName) values (122, '货号汇总'), (12, '竖排'), (121, '横排'), "
             "(13, '别的')");
    }
    void SetUp() override
    {
        BillsSuite::SetUp();
        for (const char *key : {"SaleCkdTDSel_12", "SaleCkdTDSel_14", "frmTDFmtSelect.PrintAmount"})
            zq::settings::DeleteSetting(App, Section, QString::fromLatin1(key));
    }
    static QStringList rowsOf(const frmTDFmtSelect &w)
    {
        QStringList out;
        for (int r = 1; r < w.Flex->Rows(); ++r)
            out << QStringLiteral("%1 %2 %3")
                       .arg(w.Flex->CellChecked(r, 0) ? 1 : 0)
                       .arg(w.Flex->TextMatrix(r, 1), w.Flex->TextMatrix(r, 2));
        return out;
    }
    static int pdfCount() { return int(QDir(pdfDir).entryList({QStringLiteral("*.pdf")}, QDir::Files).size()); }
    static int printTimes() { return scalar("select coalesce(FPrintTimes, 0) from ICStockBill where FInterID = 61").toInt(); }
    static inline QString pdfDir;
};

TEST_F(FmtSelect, ListsTheThreeKindsInKindOrderWithTheStoredTicksOfThatKind)
{
    zq::settings::SaveSetting(App, Section, QStringLiteral("SaleCkdTDSel_12"), QStringLiteral("1,0,1,1,1"));
    frmTDFmtSelect w;
    w.Init(12, false, 61, zq::Currency::fromRaw(200000));
    EXPECT_EQ(rowsOf(w), (QStringList{"1 竖排 尺码垂直打印", "0 横排 尺码横向打印", "1 货号汇总 货号汇总打印"}));

    // Another window kind keeps its own ticks: 14, never ticked by this
    // user, comes with its seeded default template ticked.
    frmTDFmtSelect other;
    other.Init(14, false, 61, {});
    EXPECT_EQ(rowsOf(other), QStringList{"1 标准格式 尺码横向打印"});
}

TEST_F(FmtSelect, TicksAndOptionsAreWrittenAtEachChangeAndReadAtTheNextOpening)
{
    {
        frmTDFmtSelect w;
        w.Init(12, false, 61, {});
        w.Flex->setCellChecked(2, 0, true);
        emit w.Flex->AfterEdit(2, 0);
        w.Check1->click();
        w.Check1->click();
        w.Check1->click();
    }
    EXPECT_EQ(zq::settings::GetSetting(App, Section, QStringLiteral("SaleCkdTDSel_12")), QStringLiteral("0,1,0"));
    EXPECT_EQ(zq::settings::GetSetting(App, Section, QStringLiteral("frmTDFmtSelect.PrintAmount")), QStringLiteral("1"));
    frmTDFmtSelect again;
    again.Init(12, false, 61, {});
    EXPECT_EQ(rowsOf(again)[1], QStringLiteral("1 横排 尺码横向打印"));
    EXPECT_TRUE(again.Check1->isChecked());

    // Only the tick column edits.
    bool cancel = false;
    emit again.Flex->BeforeEdit(1, 1, cancel);
    EXPECT_TRUE(cancel);
}

TEST_F(FmtSelect, PrintWalksTheTickedRowsAndAFailureStopsTheWalkWithTheWindowOpen)
{
    frmTDFmtSelect w;
    w.Init(12, false, 61, zq::Currency::fromRaw(200000));
    const int pdfs = pdfCount(), before = printTimes();

    // Sizes down and totals by style go to the outside printer: two prints, two counts.
    w.Flex->setCellChecked(1, 0, true);
    w.Flex->setCellChecked(3, 0, true);
    w.show();
    w.cmdPrint->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(pdfCount(), pdfs + 2);
    EXPECT_EQ(printTimes(), before + 2);

    // Sizes across needs the template printing component, which this
    // program has not registered: the message, the window stays, no count.
    frmTDFmtSelect across;
    across.Init(12, false, 61, {});
    across.Flex->setCellChecked(2, 0, true);
    across.show();
    across.cmdPreview->click();
    EXPECT_TRUE(across.isVisible());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("component not available"))) << messages()[0].toStdString();
    EXPECT_EQ(printTimes(), before + 2);
}

// With nothing ticked (kind 12 has no default among its three) 打印 says
// so and the window stays; a user's own "none" is kept as saved.
TEST_F(FmtSelect, NothingTickedSaysSoAndPrintsNothing)
{
    frmTDFmtSelect w;
    w.Init(12, false, 61, {});
    EXPECT_EQ(rowsOf(w), (QStringList{"0 竖排 尺码垂直打印", "0 横排 尺码横向打印", "0 货号汇总 货号汇总打印"}));
    const int pdfs = pdfCount();
    w.show();
    w.cmdPrint->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(pdfCount(), pdfs);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("请在“打印”列勾选要使用的打印格式！")});

    zq::settings::SaveSetting(App, Section, QStringLiteral("SaleCkdTDSel_14"), QStringLiteral("0"));
    frmTDFmtSelect other;
    other.Init(14, false, 61, {});
    EXPECT_EQ(rowsOf(other), QStringList{"0 标准格式 尺码横向打印"});
}

}  // namespace
