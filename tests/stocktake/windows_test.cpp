// The count entry window, the two query windows and the two dialogs as a
// clerk drives them: through the menu's entry member, with the arguments
// the windows hand each other.

#include "stocktake_fixture.h"

#include "modal.h"
#include "pdftext.h"
#include "keyboard.h"
#include "storebills.h"

#include "billgrid/bill.h"
#include "billgrid/frmItemDetail_SelColor.h"
#include "com/registry.h"
#include "outside/registry.h"
#include "print/gridprint.h"
#include "stocktake/PdData.h"
#include "stocktake/PdSystem.h"
#include "stocktake/frmImpBarCode.h"
#include "stocktake/frmNewBackName.h"
#include "stocktake/frmPd_PdData.h"
#include "stocktake/frmQueryUnInputQty.h"
#include "stocktake/frmQueryYk.h"
#include "stocktake/module.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>

namespace pdtest {
namespace {

// Stands in for the grid printer: what a window hands it, the grid's rows
// as they were shown.
class RecordingPrinter : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void DoPrint(const QVariant &, const QVariant &, const QVariant &formatKey, const QVariant &title = {},
                             const QVariant &headerLines = {}, const QVariant &grid = {}, const QVariant & = {},
                             const QVariant & = {}, const QVariant & = {}, const QVariant & = {}, const QVariant & = {})
    {
        Printed p;
        p.formatKey = formatKey.toString();
        p.title = title.toString();
        for (const QVariant &line : headerLines.toList()) p.heading << line.toStringList().join(QLatin1Char('/'));
        if (auto *g = qobject_cast<zq::ui::FlexGrid *>(grid.value<QObject *>())) {
            for (int r = 0; r < g->Rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
                p.rows << cells.join(QLatin1Char('|'));
            }
        }
        printed << p;
    }
    struct Printed {
        QString formatKey, title;
        QStringList heading, rows;
    };
    static inline QList<Printed> printed;
};

QStringList gridRows(const zq::ui::FlexGrid &g, const QStringList &keys, int from = -1)
{
    QStringList out;
    for (int r = from < 0 ? g.FixedRows() : from; r < g.Rows(); ++r) {
        QStringList cells;
        for (const QString &k : keys) cells << (g.ColIndex(k) < 0 ? QStringLiteral("?") : g.TextMatrix(r, g.ColIndex(k)));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}


template <class W>
W *lastWindow()
{
    W *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *x = qobject_cast<W *>(w); x && x->isVisible()) found = x;
    return found;
}

class Windows : public StockTake {
protected:
    void SetUp() override
    {
        StockTake::SetUp();
        bill(1, 115, "2026-11-05", Store2, 0, {"100 Red 301 5", "100 Red 302 3", "100 Blue 301 2", "200 - 0 10"});
        id = freeze(Store2, QStringLiteral("门店盘点"));
        second = freeze(Store2, QStringLiteral("门店复盘"));
        counts(id, {"100 Red 301 5", "100 Red 302 4", "200 - 0 7"});
        zq::ui::MsgBoxHook::install();
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                zq::ui::MsgBoxHook::enqueue(zq::ui::mb::No);
                w->close();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        zq::ui::MsgBoxHook::uninstall();
        StockTake::TearDown();
    }

    zq::stocktake::frmPd_PdData *openCountWindow()
    {
        auto pd = zq::com::createObject(QStringLiteral("Zq_PdData_Ikpnu.PdSystem"));
        zq::com::call(pd.get(), "EditPdData", {cs, 1});
        return zq::stocktake::countWindow();
    }

    // A freeze chosen in the box as a clerk does.
    static void pick(zq::stocktake::frmPd_PdData *w, const QString &name)
    {
        w->cmbBackName->setCurrentIndex(w->cmbBackName->findText(name));
        w->chooseFreeze(w->cmbBackName->currentText());
    }

    int id = 0, second = 0;
};

TEST_F(Windows, CountWindowLoadsSavesAndReloadsTheCounts)
{
    auto *w = openCountWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cmbBackName->count(), 2);
    pick(w, QStringLiteral("门店盘点"));
    EXPECT_EQ(w->freezeId(), id);
    EXPECT_EQ(w->lblStock->text(), QStringLiteral("仓库名称：门店"));
    const zq::ui::FlexGrid &g = *w->PdData->flex();
    QStringList styles;
    for (int r = 1; r < g.Rows(); ++r)
        if (!g.TextMatrix(r, g.ColIndex(QStringLiteral("FProductNo"))).isEmpty())
            styles << g.TextMatrix(r, g.ColIndex(QStringLiteral("FProductNo")));
    EXPECT_EQ(styles, (QStringList{"A100", "B200"}));

    // The bills wait for a save.
    w->markChanged();
    w->actBar_ToolClick(QStringLiteral("genbill"));
    EXPECT_EQ(prompts().last(), QStringLiteral("请先保存盘点单!"));
    // Saved through the grid's own recordsets, the counts come back whole.
    const QStringList before = rows(QStringLiteral("select FItemID, FColor, FSizeID, FQty from ICPD_DataEntry "
                                                   "where FInterID = ? order by 1, 2, 3"),
                                    {id});
    w->actBar_ToolClick(QStringLiteral("save"));
    EXPECT_EQ(prompts().last(), QStringLiteral("保存盘点数据成功！"));
    EXPECT_FALSE(w->changed());
    EXPECT_EQ(rows(QStringLiteral("select FItemID, FColor, FSizeID, FQty from ICPD_DataEntry where FInterID = ? "
                                  "order by 1, 2, 3"),
                   {id}),
              before);

    // Another window saved meanwhile: this one is refused and keeps its lines.
    exec(QStringLiteral("update ICPD_BackData set FEditTime = FEditTime + interval '1 second' where FInterID = ?"), {id});
    w->markChanged();
    w->actBar_ToolClick(QStringLiteral("save"));
    EXPECT_EQ(prompts().last(), zq::stocktake::changedCountsRefusal());
    EXPECT_TRUE(w->changed());

    // Cancel at a change of freeze keeps this one, its lines and the mark.
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Cancel);
    pick(w, QStringLiteral("门店复盘"));
    EXPECT_EQ(w->cmbBackName->currentText(), QStringLiteral("门店盘点"));
    EXPECT_EQ(w->freezeId(), id);
    EXPECT_TRUE(w->changed());

    // The search starts below the current row and does not wrap.
    w->PdData->flex()->setRow(1);
    EXPECT_TRUE(w->findProductNo(QStringLiteral("20")));
    EXPECT_FALSE(w->findProductNo(QStringLiteral("A1")));

    // The collector import opens its window; leaving it changes nothing.
    bool imported = false;
    zqtest::whenModal<zq::stocktake::frmImpBarCode>([&](zq::stocktake::frmImpBarCode *d) {
        imported = true;
        d->actBar_ToolClick(QStringLiteral("exit"));
    });
    w->actBar_ToolClick(QStringLiteral("import"));
    EXPECT_TRUE(imported);
    EXPECT_TRUE(w->changed());

    // A second call shows the same window.
    openCountWindow();
    EXPECT_EQ(zq::stocktake::countWindow(), w);
}

// Counted lines priced at a cost of 40.6667 keep it through the window: the
// grid shows the cost and values the line at it, and a save stores both
// exactly (7 x 40.6667 = 284.6669, shown 284.67).
// The stock beneath the colour by size window of a count is the freeze's:
// neither the bills since, nor leaving out a bill that shares the freeze's
// id, changes it.
TEST_F(Windows, TheColourBySizeWindowOfACountShowsTheFrozenStock)
{
    ASSERT_EQ(id, 1);   // the id of the bill that brought the stock in
    bill(id + 1000, 115, "2026-11-06", Store2, 0, {"100 Red 301 3", "100 Blue 301 4"});
    auto *w = openCountWindow();
    ASSERT_NE(w, nullptr);
    pick(w, QStringLiteral("门店盘点"));
    zq::billgrid::Bill *grid = w->PdData;
    const zq::ui::FlexGrid &g = *grid->flex();
    int row = 1;
    while (row < g.Rows() && g.TextMatrix(row, g.ColIndex(QStringLiteral("FProductNo"))) != QStringLiteral("A100")) ++row;
    ASSERT_LT(row, g.Rows());
    grid->flex()->Select(row, g.ColIndex(QStringLiteral("FQty")));
    QStringList shown;
    zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
        const zq::ui::FlexGrid &s = *d->stockGrid();
        for (int r = 1; r < s.Rows(); ++r)
            shown << s.TextMatrix(r, 0) + QLatin1Char(' ') + s.TextMatrix(r, s.ColIndex(QStringLiteral("F_301"))) + QLatin1Char(' ')
                         + s.TextMatrix(r, s.ColIndex(QStringLiteral("F_302")));
        d->reject();
    });
    grid->ShowColorSizeDialog();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Blue 2 "), QStringLiteral("Red 5 3")}));
}

// A count's four-place cost stays through the window; its amount is money,
// stored as the grid shows it, to the fen.
TEST_F(Windows, CountsAtAFourDecimalCostKeepItThroughTheWindow)
{
    exec(QStringLiteral("update ICPD_Data set FPrice = 40.6667, FAmount = FQty * 40.6667 where FInterID = ? and FItemID = 200"),
         {id});
    auto *w = openCountWindow();
    ASSERT_NE(w, nullptr);
    pick(w, QStringLiteral("门店盘点"));
    const zq::ui::FlexGrid &g = *w->PdData->flex();
    int row = -1;
    for (int r = 1; r < g.Rows() && row < 0; ++r)
        if (g.TextMatrix(r, g.ColIndex(QStringLiteral("FProductNo"))) == QStringLiteral("B200")) row = r;
    ASSERT_GT(row, 0);
    EXPECT_EQ(g.TextMatrix(row, g.ColIndex(QStringLiteral("FPrice"))), QStringLiteral("40.6667"));
    EXPECT_EQ(g.displayText(row, g.ColIndex(QStringLiteral("FAmount"))), QStringLiteral("284.67"));
    w->markChanged();
    w->actBar_ToolClick(QStringLiteral("save"));
    EXPECT_EQ(prompts().last(), QStringLiteral("保存盘点数据成功！"));
    EXPECT_EQ(rows(QStringLiteral("select trim_scale(FPrice), trim_scale(FAmount) from ICPD_Data "
                                  "where FInterID = ? and FItemID = 200"),
                   {id}),
              QStringList{QStringLiteral("40.6667|284.67")});
}

// 转移 moves the stored counts: unsaved ones are offered a save first, as
// 盘点报告 does; a reload that drops the changes leaves nothing to save, so
// the confirm goes on without asking for one.
TEST_F(Windows, MoveOffersTheSaveAndAnUnchangedReloadNeedsNone)
{
    auto *w = openCountWindow();
    pick(w, QStringLiteral("门店盘点"));
    w->markChanged();
    bool moveShown = false;
    zqtest::whenModal<zq::stocktake::frmNewBackName>([&](zq::stocktake::frmNewBackName *d) {
        moveShown = true;
        d->cmdexit->click();
    });
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Cancel);
    w->actBar_ToolClick(QStringLiteral("move"));
    EXPECT_EQ(prompts().last(), QStringLiteral("数据已经改变，是否保存改变？"));
    EXPECT_FALSE(moveShown);
    EXPECT_TRUE(w->changed());
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    w->actBar_ToolClick(QStringLiteral("move"));
    EXPECT_TRUE(moveShown);
    EXPECT_TRUE(prompts().contains(QStringLiteral("保存盘点数据成功！")));
    EXPECT_FALSE(w->changed());

    // Chosen again with its changes dropped: the stored counts, nothing to save.
    w->markChanged();
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::No);
    pick(w, QStringLiteral("门店盘点"));
    EXPECT_FALSE(w->changed());
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::No);
    w->actBar_ToolClick(QStringLiteral("genbill"));
    EXPECT_EQ(prompts().last(), QStringLiteral("是否要结束本次盘点,由系统自动生成盘盈盘亏单?"));
}

TEST_F(Windows, GainLossWindowPaintsSubtotalsTotalsAndLosses)
{
    auto *w = openCountWindow();
    pick(w, QStringLiteral("门店盘点"));
    w->actBar_ToolClick(QStringLiteral("queryyk"));
    auto *yk = lastWindow<zq::stocktake::frmQueryYk>();
    ASSERT_NE(yk, nullptr) << prompts().join(QLatin1Char(',')).toStdString();
    yk->actBar_ToolClick(QStringLiteral("refresh"));
    const zq::ui::FlexGrid &g = *yk->Flex;
    EXPECT_EQ(g.Cols(), 12);
    const QStringList keys = {"FProductNo", "FStockQty", "FQty", "FDiffQty", "FPurAmount", "FRetailAmount"};
    // At the average cost, the set's cost style, as its bills book it.
    EXPECT_EQ(g.TextMatrix(0, g.ColIndex(QStringLiteral("FPurAmount"))), QStringLiteral("平均价金额"));
    EXPECT_EQ(gridRows(g, keys), (QStringList{"A100|10|9|-1|-35.00|-100.00", "B200|10|7|-3|-24.00|-60.00",
                                              "合计|20|16|-4|-59.00|-160.00"}));
    EXPECT_EQ(g.cellProperty(zq::ui::FlexGrid::PropForeColor, 1, g.ColIndex(QStringLiteral("FDiffQty"))).toLongLong(), 0x0000FF);
    EXPECT_NE(g.cellProperty(zq::ui::FlexGrid::PropForeColor, 3, g.ColIndex(QStringLiteral("FDiffQty"))).toLongLong(), 0x0000FF);

    yk->opt[1]->click();
    EXPECT_EQ(g.Cols(), 14);
    EXPECT_EQ(yk->formatKey(), QStringLiteral("frmQueryYk1"));
    EXPECT_EQ(gridRows(g, {"FProductNo", "FColor", "FSize", "FDiffQty", "FRetailAmount"}),
              (QStringList{"A100|Blue|S|-2|-200.00", "A100|Red|S|0|", "A100|Red|M|1|100.00", "A100(小计)|||-1|-100.00",
                           "B200|||-3|-60.00", "合计|||-4|-160.00"}));
    EXPECT_EQ(g.cellProperty(zq::ui::FlexGrid::PropBackColor, 4, 0).toLongLong(), 0xFFF4F0);

    // A filter by style number, a quote in it found as typed.
    yk->setProductFilter(QStringLiteral("B2"));
    yk->actBar_ToolClick(QStringLiteral("refresh"));
    EXPECT_EQ(gridRows(g, {"FProductNo"}), (QStringList{"B200", "合计"}));

    // Without right 702 no purchase columns.
    exec(QStringLiteral("update t_User set FManager = 0 where FUserID = 1"));
    exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (1, '383', '1')"));
    zq::stocktake::frmQueryYk plain;
    plain.init(QStringLiteral("门店盘点"));
    plain.actBar_ToolClick(QStringLiteral("refresh"));
    EXPECT_EQ(plain.Flex->Cols(), 10);
    EXPECT_EQ(plain.Flex->ColIndex(QStringLiteral("FPurPrice")), -1);
}

TEST_F(Windows, UncountedWindowListsProductsOrASizeMatrix)
{
    auto *w = openCountWindow();
    pick(w, QStringLiteral("门店盘点"));
    counts(second, {"200 - 0 1"});
    w->actBar_ToolClick(QStringLiteral("query_1"));
    auto *un = lastWindow<zq::stocktake::frmQueryUnInputQty>();
    ASSERT_NE(un, nullptr);
    un->actBar_ToolClick(QStringLiteral("refresh"));
    // Every product of this freeze has a counted line.
    EXPECT_EQ(un->Flex->Rows(), 1);

    zq::stocktake::frmQueryUnInputQty list;
    list.init(QStringLiteral("门店复盘"), 0);
    list.actBar_ToolClick(QStringLiteral("refresh"));
    EXPECT_EQ(gridRows(*list.Flex, {"FProductNo", "FName", "FStockQty", "FRetailPrice"}),
              (QStringList{"A100|衬衫|10|100.00", "合计||10|"}));

    zq::stocktake::frmQueryUnInputQty sizes;
    sizes.init(QStringLiteral("门店盘点"), -1);
    sizes.actBar_ToolClick(QStringLiteral("refresh"));
    const zq::ui::FlexGrid &g = *sizes.Flex;
    EXPECT_EQ(sizes.formatKey(), QStringLiteral("frmQueryUnInputQty1"));
    ASSERT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.TextMatrix(0, 5), QStringLiteral("S"));
    EXPECT_EQ(g.TextMatrix(0, 6), QStringLiteral("M"));
    QStringList shown;
    for (int r = 1; r < g.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.Cols(); ++c) cells << g.TextMatrix(r, c);
        shown << cells.join(QLatin1Char('|'));
    }
    EXPECT_EQ(shown, (QStringList{"衬衫|件|2026|A100|Blue|2||2|100.00", "合计|||||||2|"}));
}

TEST_F(Windows, PrintingHandsTitleHeadingAndTheRowsAsShown)
{
    auto &registry = zq::com::Registry::instance();
    registry.add(QStringLiteral("XQDPrinter.DoPrint"), [] { return new RecordingPrinter; });
    RecordingPrinter::printed.clear();
    auto *w = openCountWindow();
    pick(w, QStringLiteral("门店盘点"));
    w->actBar_ToolClick(QStringLiteral("print"));
    zq::stocktake::frmQueryYk yk;
    yk.init(QStringLiteral("门店盘点"));
    yk.actBar_ToolClick(QStringLiteral("refresh"));
    yk.actBar_ToolClick(QStringLiteral("print"));
    zq::stocktake::frmQueryUnInputQty un;
    un.init(QStringLiteral("门店复盘"), 0);
    un.actBar_ToolClick(QStringLiteral("refresh"));
    un.actBar_ToolClick(QStringLiteral("print"));
    zq::outside::registerComponents();
    ASSERT_EQ(RecordingPrinter::printed.size(), 3);
    const auto &count = RecordingPrinter::printed[0];
    EXPECT_EQ(count.title, QStringLiteral("盘点数据"));
    EXPECT_EQ(count.formatKey, QStringLiteral("frmPd_PdData"));
    EXPECT_TRUE(count.heading.value(0).startsWith(QStringLiteral("仓库名称：门店/库存截止日期：")));
    EXPECT_TRUE(count.heading.value(0).endsWith(QStringLiteral("/备份名称：门店盘点")));
    EXPECT_EQ(RecordingPrinter::printed[1].title, QStringLiteral("盘点结果数据"));
    EXPECT_EQ(RecordingPrinter::printed[1].formatKey, QStringLiteral("frmQueryYk0"));
    QStringList ykRows;
    for (int r = 0; r < yk.Flex->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < yk.Flex->Cols(); ++c) cells << yk.Flex->TextMatrix(r, c);
        ykRows << cells.join(QLatin1Char('|'));
    }
    EXPECT_EQ(RecordingPrinter::printed[1].rows, ykRows);
    EXPECT_EQ(RecordingPrinter::printed[2].title, QStringLiteral("未输入盘点货号"));
    EXPECT_EQ(RecordingPrinter::printed[2].rows.size(), 4);   // heading, two products, total
    // The result sheets name their stock take as the count sheet does.
    EXPECT_EQ(RecordingPrinter::printed[1].heading, count.heading);
    EXPECT_EQ(RecordingPrinter::printed[2].heading,
              QStringList{QString(count.heading.value(0)).replace(QStringLiteral("门店盘点"), QStringLiteral("门店复盘"))});

    // And through the real printer into a PDF.
    const QString dir = QDir(zqtest::tempDir()).filePath(QStringLiteral("pdprints"));
    QDir(dir).removeRecursively();
    zq::print::setPdfRedirectDir(dir);
    yk.actBar_ToolClick(QStringLiteral("print"));
    zq::print::setPdfRedirectDir({});
    const QStringList pdfs = QDir(dir).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = zqtest::pdfText(QDir(dir).filePath(pdfs.first()));
    for (const char *part : {"盘点结果数据", "仓库名称：门店", "备份名称：门店盘点", "合计"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in " << text.toStdString();
}

// The count sheet on paper names the store, the cut-off and the freeze and
// ends with the counts' total, as the window shows it under the lines; the
// grid keeps its totals row hidden afterwards.
TEST_F(Windows, TheCountSheetEndsWithTheTotalOfTheCounts)
{
    zq::outside::registerComponents();
    auto *w = openCountWindow();
    pick(w, QStringLiteral("门店盘点"));
    zq::ui::FlexGrid *grid = w->PdData->flex();
    const int rows = grid->Rows();
    const QString dir = QDir(zqtest::tempDir()).filePath(QStringLiteral("countsheet"));
    QDir(dir).removeRecursively();
    zq::print::setPdfRedirectDir(dir);
    w->actBar_ToolClick(QStringLiteral("print"));
    zq::print::setPdfRedirectDir({});
    const QStringList pdfs = QDir(dir).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1) << prompts().join(QLatin1Char('\n')).toStdString();
    const QStringList lines = zqtest::pdfText(QDir(dir).filePath(pdfs.first())).split(QLatin1Char('\n'));
    for (const char *part : {"盘点数据", "仓库名称：门店", "备份名称：门店盘点", "A100", "B200"})
        EXPECT_FALSE(lines.filter(QString::fromUtf8(part)).isEmpty())
            << part << " in " << lines.join(QLatin1Char('|')).toStdString();
    // 9 of the shirt and 7 socks: 16 in the quantity column after 合计.
    const qsizetype total = lines.indexOf(QStringLiteral("合计"));
    ASSERT_GE(total, 0) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("16"))) << lines.join(QLatin1Char('|')).toStdString();
    // The retail total too, as the totals bar shows it.
    zq::ui::FlexGrid *totals = w->PdData->flexTotal();
    const QString retail = totals->TextMatrix(totals->Rows() - 1, grid->ColIndex(QStringLiteral("FRetailAmount")));
    ASSERT_FALSE(retail.isEmpty());
    EXPECT_TRUE(lines.mid(total).contains(retail)) << retail.toStdString() << " in " << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(grid->Rows(), rows);
    EXPECT_TRUE(grid->RowHidden(grid->Rows() - 1));
}

// Without a printer the count sheet's 打印 goes the way of every print: a
// PDF named in the save dialog, which opens in the user's documents folder
// (made when the desktop has not made it yet), not the working folder.
TEST_F(Windows, TheCountSheetWithoutAPrinterIsSavedAsAPdfFromTheDocumentsFolder)
{
    if (!zq::print::defaultPrinterName().isEmpty()) GTEST_SKIP() << "this PC has a printer";
    zq::outside::registerComponents();
    auto *w = openCountWindow();
    pick(w, QStringLiteral("门店盘点"));
    const QString home = QDir(zqtest::tempDir()).filePath(QStringLiteral("clerkhome"));
    QDir(home).removeRecursively();
    QDir().mkpath(home);
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.toUtf8());
    const QString file = QDir(home).filePath(QStringLiteral("count.pdf"));
    QString suggested;
    zq::print::setPdfSaveHook([&](const QString &s) {
        suggested = s;
        return file;
    });
    w->actBar_ToolClick(QStringLiteral("print"));
    zq::print::setPdfSaveHook({});
    qputenv("HOME", oldHome);
    EXPECT_TRUE(QFileInfo::exists(file)) << prompts().join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(suggested.isEmpty());
    EXPECT_TRUE(suggested.startsWith(QDir(home).filePath(QStringLiteral("Documents")) + QLatin1Char('/')))
        << suggested.toStdString();
    EXPECT_TRUE(QFileInfo(QFileInfo(suggested).absolutePath()).isDir()) << suggested.toStdString();
}

TEST_F(Windows, CountWindowConfirmsTheResultThroughItsDialog)
{
    auto *w = openCountWindow();
    // The grid cannot be entered before a freeze is chosen.
    QEvent focusIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(w->PdData->flex(), &focusIn);
    EXPECT_EQ(prompts().value(0), QStringLiteral("请选择扎帐名称！"));

    pick(w, QStringLiteral("门店盘点"));
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    bool shown = false;
    zqtest::whenModal<zq::stocktake::frmGenPdBill>([&](zq::stocktake::frmGenPdBill *d) {
        shown = true;
        d->txtDate->setDate(QDate(2026, 12, 2));
        d->opt[1]->setChecked(true);
        d->cmdok_Click();
    });
    w->actBar_ToolClick(QStringLiteral("genbill"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompts().contains(QStringLiteral("是否要结束本次盘点,由系统自动生成盘盈盘亏单?")));
    EXPECT_EQ(prompts().last(), QStringLiteral("生成单据成功！"));
    // A success is no warning.
    EXPECT_EQ(zq::ui::mb::iconOf(zq::ui::MsgBoxHook::last().buttons), zq::ui::mb::Information);
    EXPECT_EQ(rows(QStringLiteral("select FTranType, FDate, FBillerID from ICStockBill where FTranType in (115, 125) "
                                  "and FInterID > 1 order by 1")),
              (QStringList{"115|2026-12-02|1", "125|2026-12-02|1"}));
}

// A product without sizes of several colours (scarves, 210: 红 and 蓝)
// received by colour, sold at the till in the colour its barcode names, then
// counted in the count window by colour (the colour by size window on the
// line's 数量) and its result confirmed: each colour's cell is its count,
// none is left without colour.
TEST_F(Windows, AProductOfSeveralColoursIsCountedAndBookedColourByColour)
{
    namespace sb = zqtest::storebills;
    exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                        "values (210, 4, '01.210', '围巾', 0, 1)"));
    exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FSizeID, FPurPrice, FPjCost, "
                        "FRetailPrice_1) values (210, '01.210', '围巾', 'B210', '条', 0, 10, 10, 20)"));
    exec(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (210, '01', '红'), (210, '02', '蓝')"));
    sb::opening(QDate(2026, 11, 3), Store2, {{210, "红", 0, "5", "10"}, {210, "蓝", 0, "3", "10"}}, 1, 0);
    sb::counterSale(cs, QDate(2026, 11, 12), Store2, {{210, "红", 0, "2", "20"}}, 1);
    freeze(Store2, QStringLiteral("围巾盘点"));

    auto *w = openCountWindow();
    pick(w, QStringLiteral("围巾盘点"));
    zq::ui::FlexGrid *g = w->PdData->flex();
    const int itemCol = g->ColIndex(QStringLiteral("FItemID")), qtyCol = g->ColIndex(QStringLiteral("FQty"));
    int line = 1;
    while (!g->TextMatrix(line, itemCol).isEmpty()) ++line;
    zqtest::typeIntoCell(g, line, g->ColIndex(QStringLiteral("FProductNo")), QStringLiteral("B210"));
    ASSERT_EQ(g->TextMatrix(line, itemCol), QStringLiteral("210"));
    QStringList frozen;
    zqtest::whenModal<zq::billgrid::frmItemDetail_SelColor>([&](zq::billgrid::frmItemDetail_SelColor *d) {
        frozen = gridRows(*d->stockGrid(), {QStringLiteral("FColor"), QStringLiteral("F_0")}, 1);
        zqtest::typeIntoCell(d->matrix(), 1, 1, QStringLiteral("4"));
        zqtest::typeIntoCell(d->matrix(), 2, 1, QStringLiteral("1"));
        d->findChild<QAction *>(QStringLiteral("save"))->trigger();
    });
    g->Select(line, qtyCol);
    zqtest::pressReturnInGrid(g);
    EXPECT_EQ(frozen, (QStringList{"红|3", "蓝|3"}));
    EXPECT_EQ(g->TextMatrix(line, qtyCol), QStringLiteral("5"));
    w->actBar_ToolClick(QStringLiteral("save"));
    EXPECT_EQ(prompts().last(), QStringLiteral("保存盘点数据成功！"));

    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    zqtest::whenModal<zq::stocktake::frmGenPdBill>([&](zq::stocktake::frmGenPdBill *d) {
        d->txtDate->setDate(QDate(2026, 12, 2));
        d->opt[1]->setChecked(true);
        d->cmdok_Click();
    });
    w->actBar_ToolClick(QStringLiteral("genbill"));
    EXPECT_EQ(prompts().last(), QStringLiteral("生成单据成功！"));
    EXPECT_EQ(rows(QStringLiteral("select FColor, FQty from zq_StockAt('2100-01-01', 2, 210) where FQty <> 0 "
                                  "order by FColor")),
              (QStringList{"红|4", "蓝|1"}));
}

// The confirm dialog dates the bills on a day their save takes: today in the
// open month, the open month's first day after a month closed before its end.
TEST_F(Windows, TheConfirmDialogStartsOnADateItsSaveTakes)
{
    const QDate today = QDate::currentDate();
    const QDate nextMonth = QDate(today.year(), today.month(), 1).addMonths(1);
    const struct {
        const char *what;
        QDate open, expected;
        bool confirm;
    } cases[] = {
        {"today in the open month", QDate(today.year(), today.month(), 1), today, false},
        {"this month closed early", nextMonth, nextMonth, true},
    };
    auto *w = openCountWindow();
    ASSERT_NE(w, nullptr);
    pick(w, QStringLiteral("门店盘点"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("select zq_SetSetting('CurrentYear', ?), zq_SetSetting('CurrentPeriod', ?)"),
             {QString::number(c.open.year()), QString::number(c.open.month())});
        zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
        QDate shown;
        zqtest::whenModal<zq::stocktake::frmGenPdBill>([&](zq::stocktake::frmGenPdBill *d) {
            shown = d->txtDate->date();
            if (c.confirm) d->cmdok_Click();
            else d->cmdexit->click();
        });
        w->actBar_ToolClick(QStringLiteral("genbill"));
        EXPECT_EQ(shown, c.expected);
    }
    EXPECT_EQ(prompts().last(), QStringLiteral("生成单据成功！"));
    EXPECT_EQ(rows(QStringLiteral("select distinct FDate from ICStockBill where FTranType in (115, 125) and FInterID > 1")),
              QStringList{nextMonth.toString(QStringLiteral("yyyy-MM-dd"))});
}

TEST_F(Windows, ConfirmDialogShowsARefusalAndStaysOpen)
{
    zq::stocktake::frmGenPdBill dialog;
    dialog.setBackName(QStringLiteral("门店盘点"));
    dialog.txtDate->setDate(QDate(2026, 10, 1));
    dialog.cmdok_Click();
    EXPECT_FALSE(dialog.OK());
    EXPECT_TRUE(prompts().last().contains(QStringLiteral("单据日期不能小于")));
    dialog.txtDate->setDate(QDate(2026, 12, 1));
    dialog.cmdok_Click();
    EXPECT_TRUE(dialog.OK());
    EXPECT_EQ(prompts().last(), QStringLiteral("生成单据成功！"));
    dialog.cmdok_Click();
    EXPECT_EQ(prompts().last(), QStringLiteral("该扎账已经生成盈亏单据！"));
}

TEST_F(Windows, MoveDialogAsksForAFreezeOfTheSameStore)
{
    freeze(Store1, QStringLiteral("总仓盘点"));
    zq::stocktake::frmNewBackName dialog;
    dialog.init(id, QStringLiteral("门店盘点"));
    EXPECT_EQ(dialog.cmbOld->currentText(), QStringLiteral("门店盘点"));
    dialog.cmdok_Click();
    EXPECT_EQ(prompts().last(), QStringLiteral("请选择新的扎帐名称！"));
    dialog.cmbNew->setCurrentIndex(dialog.cmbNew->findText(QStringLiteral("总仓盘点")));
    dialog.cmdok_Click();
    EXPECT_EQ(prompts().last(), QStringLiteral("只能转移到同一仓库的扎账！"));
    EXPECT_FALSE(dialog.isok());
    dialog.cmbNew->setCurrentIndex(dialog.cmbNew->findText(QStringLiteral("门店复盘")));
    dialog.cmdok_Click();
    EXPECT_EQ(prompts().last(), QStringLiteral("转移成功！"));
    EXPECT_TRUE(dialog.isok());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICPD_Data where FInterID = ?"), {second}).toInt(), 2);
}

}  // namespace
}  // namespace pdtest

#include "windows_test.moc"
