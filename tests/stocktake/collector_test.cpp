// Collector files brought into a stock take as the count window's
// 导入盘点机 brings them: the file read into barcodes and quantities, each
// barcode decoded, the counts built into the count grid and saved.

#include "stocktake_fixture.h"

#include "modal.h"

#include "billgrid/bill.h"
#include "billgrid/billrecordsets.h"
#include "billgrid/frmInputBarcode.h"
#include "billgrid/module.h"
#include "com/registry.h"
#include "core/textcodec.h"
#include "stocktake/frmImpBarCode.h"
#include "stocktake/frmImpData.h"
#include "stocktake/PdData.h"
#include "stocktake/PdSystem.h"
#include "stocktake/frmPd_PdData.h"
#include "stocktake/module.h"
#include "ui/flexgrid.h"
#include "ui/toolband.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

namespace pdtest {
namespace {

using zq::stocktake::frmImpBarCode;

// Split rules: 8 characters style 1-4, colour 5-6, size 7-8 (order 1) and
// 8 characters style 5-8 (order 2, never reached). A100 (sizes S ",35,",
// M ",135,"; colours 01 红, X/02 蓝), B200 without sizes, E500 whose size
// group is NULL, C300 a deleted (150 旧款) and a live (160 新款) product,
// D400 two deleted ones (170, 171). Barcode table: BT12345 A100 黑 M.
class Collector : public StockTake {
protected:
    // The rows added here hang on products, sizes and stores the base fixture creates, so its
    // SetUp runs first. Products 150 to 180 go into t_Item and t_ICItem under the same ids.
    void SetUp() override
    {
        StockTake::SetUp();
        // Size codes are stored with a comma on both sides, so a code can be looked up as a whole:
        // 13 is part of 135, but ",13," does not occur in ",135,".
        exec(QStringLiteral("update t_Size set FSplitBarCode = ',35,' where FItemID = ?"), {SizeS});
        exec(QStringLiteral("update t_Size set FSplitBarCode = ',135,' where FItemID = ?"), {SizeM});
        exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
                            "(150, 4, '01.150', '旧款', 0, 1), (160, 4, '01.160', '新款', 0, 1), "
                            "(170, 4, '01.170', '旧甲', 0, 1), (171, 4, '01.171', '旧乙', 0, 1), "
                            "(180, 4, '01.180', '无组', 0, 1)"));
        // The last column, FDel, marks 150, 170 and 171 as deleted. C300 gives its deleted product
        // the lower id, so taking the lowest id alone would pick the wrong one. E500 has a null
        // FSizeID where the other unsized styles added here have 0, and both must decode as having
        // no sizes.
        exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FUnit, FSizeID, FPurPrice, "
                            "FPjCost, FRetailPrice_1, FDel) values "
                            "(150, '01.150', '旧款', 'C300', '件', 0, 1, 1, 1, 1), "
                            "(160, '01.160', '新款', 'C300', '件', 0, 1, 1, 1, 0), "
                            "(170, '01.170', '旧甲', 'D400', '件', 0, 1, 1, 1, 1), "
                            "(171, '01.171', '旧乙', 'D400', '件', 0, 1, 1, 1, 1), "
                            "(180, '01.180', '无组', 'E500', '件', null, 2, 2, 0, 0)"));
        // The number X/02 has its scannable code after the slash, so a barcode carrying 02 must
        // still find 蓝.
        exec(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (100, '01', '红'), (100, 'X/02', '蓝')"));
        exec(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FColor, FSizeID) values "
                            "(100, 'BT12345', '黑', ?)"),
             {SizeM});
        // Both rules are for 8 characters, so only FOrder decides between them. Rule 1 cuts
        // A1000135 into style A100, colour 01 and size 35. BT12345 has 7 characters, fits neither
        // rule and can only be found in the barcode table.
        exec(QStringLiteral("insert into t_icitem_barcode_split (FOrder, FProductNoFrom, FProductNoLen, FColorFrom, "
                            "FColorLen, FSizeFrom, FSizeLen, FSumLen) values (1, 1, 4, 5, 2, 7, 2, 8), "
                            "(2, 5, 4, 0, 0, 0, 0, 8)"));
        // From here on message boxes are recorded and take their answers from a queue; a real box
        // would wait for a user and hang the run.
        zq::ui::MsgBoxHook::install();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves its test early with windows still open. A count window with
        // unsaved changes may ask on closing, so a No is queued before each close, and the hook
        // has to stay installed until this loop is done.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                zq::ui::MsgBoxHook::enqueue(zq::ui::mb::No);
                w->close();
            }
        }
        // Widgets released with deleteLater die only when their event is delivered, and no event
        // loop runs here. Delivering it now keeps them from outliving the database the base
        // TearDown takes down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        zq::ui::MsgBoxHook::uninstall();
        StockTake::TearDown();
    }

    // The counter gives each file a name of its own, so a test can import a second file without
    // touching the first. The QFile is closed as the function returns, so the bytes are on disk
    // before the caller uses the path.
    QString file(const QByteArray &bytes)
    {
        const QString path = tmp.filePath(QStringLiteral("scan%1.txt").arg(++files));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // The grid's rows by column keys, "a|b|…".
    static QStringList grid(const frmImpBarCode &w, const QStringList &keys)
    {
        QStringList out;
        // Row 0 holds the headings, so reading starts at 1 and a grid without data rows gives an
        // empty list.
        for (int r = 1; r < w.Flex->Rows(); ++r) {
            QStringList cells;
            for (const QString &k : keys) cells << w.Flex->TextMatrix(r, w.Flex->ColIndex(k));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Opens the count window through its automation object, as a host program would, then fetches
    // it from the module. The freeze is picked by its name, so a test must have created 门店盘点
    // beforehand; findText gives -1 for a name the box does not list.
    zq::stocktake::frmPd_PdData *countWindow(int freezeId)
    {
        auto pd = zq::com::createObject(QStringLiteral("Zq_PdData_Ikpnu.PdSystem"));
        zq::com::call(pd.get(), "EditPdData", {cs, 1});
        auto *w = zq::stocktake::countWindow();
        Q_UNUSED(freezeId);
        w->cmbBackName->setCurrentIndex(w->cmbBackName->findText(QStringLiteral("门店盘点")));
        w->chooseFreeze(w->cmbBackName->currentText());
        return w;
    }

    // 导入盘点机 of the count window: the file read at positions 1 and 2,
    // then 生成结果; `answer` to the overwrite question.
    void importThroughCountWindow(zq::stocktake::frmPd_PdData *w, const QString &path, int answer)
    {
        // Every box takes the next answer: the import's own report first.
        zqtest::whenModal<frmImpBarCode>([path, answer](frmImpBarCode *d) {
            // Handing over path and positions directly skips the file dialog, which has its own
            // test at the end of this file.
            d->ImportCollectorFile(path, 1, 2);
            zq::ui::MsgBoxHook::enqueue(answer);
            d->actBar_ToolClick(QStringLiteral("ok"));
        });
        // The click does not return until the import window is closed, so the handler above has to
        // be armed before it.
        w->actBar_ToolClick(QStringLiteral("import"));
    }

    // Removed together with the files in it when the fixture is destroyed.
    QTemporaryDir tmp;
    int files = 0;
};

// ------------------------------------------------------------- the file

struct FileCase {
    const char *name;
    QByteArray bytes;
    // Column positions counted from 1: with 3 and 2 the line "a,3,X1" is barcode X1 with quantity
    // 3.
    int barCode, qty;
    QStringList expected;   // "barcode|qty" rows, or the one message of a refusal
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const FileCase &c, std::ostream *os) { *os << c.name; }

class CollectorFile : public Collector, public ::testing::WithParamInterface<FileCase> {};

// A good file is imported first so that both outcomes can be told apart: a refusal must leave its
// K1 row standing, and a success must replace that row instead of adding to it.
TEST_P(CollectorFile, ReadsTheUsedLinesOrRefusesTheWholeFile)
{
    const FileCase &c = GetParam();
    frmImpBarCode w;
    w.init(0, QStringLiteral("1.5"), 3, 0, {});
    w.ImportCollectorFile(file("K1,7\r\n"), 1, 2);
    ASSERT_EQ(grid(w, {"FBarCode", "FQty"}), QStringList{"K1|7"});
    const QString label = w.lblCount->text();
    // Drops the first import's report, so that prompts() below holds only what the second import
    // says.
    zq::ui::MsgBoxHook::clear();

    w.ImportCollectorFile(file(c.bytes), c.barCode, c.qty);
    // The expected list itself tells which outcome is meant, since no barcode in the cases begins
    // like a refusal. value(0) gives an empty string, not a crash, should the list be empty.
    if (c.expected.value(0).startsWith(QStringLiteral("导入文件第"))) {
        EXPECT_EQ(prompts(), c.expected);
        EXPECT_EQ(grid(w, {"FBarCode", "FQty"}), QStringList{"K1|7"});
        // The decoded codes are held apart from the grid, so they are checked as well: a refusal
        // that reset them but left the grid would otherwise pass unnoticed.
        EXPECT_EQ(w.codes().size(), 1u);
        EXPECT_EQ(w.lblCount->text(), label);
    } else {
        EXPECT_EQ(prompts(), QStringList{"引入数据成功!"});
        EXPECT_EQ(zq::ui::mb::iconOf(zq::ui::MsgBoxHook::last().buttons), zq::ui::mb::Information);
        EXPECT_EQ(grid(w, {"FBarCode", "FQty"}), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CollectorFile,
    ::testing::Values(
        FileCase{"crlf", "X1,1\r\nX2,2\r\n", 1, 2, {"X1|1", "X2|2"}},
        FileCase{"lf", "X1,1\nX2,2\n", 1, 2, {"X1|1", "X2|2"}},
        FileCase{"loneCr", "X1,1\rX2,2", 1, 2, {"X1|1", "X2|2"}},
        FileCase{"mixed", "X1,1\r\nX2,2\nX3,3\rX4,4", 1, 2, {"X1|1", "X2|2", "X3|3", "X4|4"}},
        FileCase{"utf8Mark", "\xEF\xBB\xBF\xE7\xA0\x81\xE7\x94\xB2,1\n", 1, 2, {QStringLiteral("码甲|1")}},
        FileCase{"gb18030", zq::text::toGbk(QStringLiteral("码乙,2\r\n")), 1, 2, {QStringLiteral("码乙|2")}},
        FileCase{"trailingEmptyLine", "X1,1\r\n\r\n", 1, 2, {"X1|1"}},
        FileCase{"headerAndTrailerWithoutComma", "BARCODE QTY\nX1,1\nEND 1", 1, 2, {"X1|1"}},
        FileCase{"blanksAndTabsAroundFields", " X1 \t,\t 2 \n", 1, 2, {"X1|2"}},
        FileCase{"negativeAndSigned", "X1,-1\nX2,0\nX3,+2", 1, 2, {"X1|-1", "X2|0", "X3|2"}},
        // A count is whole pieces, as the count's cell takes it typed.
        FileCase{"halfPiece", "6911001,1\n6911001,1.5\n", 1, 2,
                 {QStringLiteral("导入文件第2行格式不正确：6911001,1.5（数量“1.5”不是整数：数量以件计）")}},
        FileCase{"beyondAQuantity", "X1,6901234567892\n", 1, 2,
                 {QStringLiteral("导入文件第1行格式不正确：X1,6901234567892（数量“6901234567892”超出允许的范围（小于100000））")}},
        // A heading names the columns; only the first line may.
        FileCase{"heading", "\xEF\xBB\xBF条码,数量\r\nX1,2\r\n", 1, 2, {"X1|2"}},
        FileCase{"headingInGb18030", zq::text::toGbk(QStringLiteral("条码,数量\r\n码乙,3\r\n")), 1, 2,
                 {QStringLiteral("码乙|3")}},
        FileCase{"wordsAfterTheFirstLine", "X1,2\n条码,数量\n", 1, 2,
                 {QStringLiteral("导入文件第2行格式不正确：条码,数量（数量“数量”不是数字）")}},
        // UTF-8 without its mark is read as UTF-8, its words unharmed.
        FileCase{"utf8WithoutMark", "条码,数量\n码甲,1\n码甲,x\n", 1, 2,
                 {QStringLiteral("导入文件第3行格式不正确：码甲,x（数量“x”不是数字）")}},
        FileCase{"oneBarcodeOnThreeLines", "X1,1\nX2,1\nX1,2\nX1,3\n", 1, 2, {"X1|6", "X2|1"}},
        FileCase{"otherPositions", "a,3,X1\nb,4,X1\n", 3, 2, {"X1|7"}},
        FileCase{"shortLine", "X1,1,5\nX2,2\n", 1, 3, {QStringLiteral("导入文件第2行格式不正确：X2,2（少于3列）")}},
        FileCase{"quantityWithLetters", "X1,1\nX2,2x\n", 1, 2,
                 {QStringLiteral("导入文件第2行格式不正确：X2,2x（数量“2x”不是数字）")}},
        FileCase{"emptyQuantity", "X1,\n", 1, 2, {QStringLiteral("导入文件第1行格式不正确：X1,（数量“”不是数字）")}},
        FileCase{"exponent", "\nX1,1e3\n", 1, 2, {QStringLiteral("导入文件第2行格式不正确：X1,1e3（数量“1e3”不是数字）")}},
        FileCase{"emptyBarcode", "X1,1\r\n ,5\r\n", 1, 2, {QStringLiteral("导入文件第2行格式不正确： ,5（条码为空）")}}),
    [](const auto &info) { return std::string(info.param.name); });

// Refusals are checked in a fixed order: barcode position, quantity position, both being the same,
// and last the file. That is why the case with no entries at all complains about the barcode
// position, and a missing file is named only once the positions are good.
TEST_F(Collector, ImportDialogReadsPositionsAndKeepsTheAnswers)
{
    const struct {
        // A null message marks a case that is accepted; only then do the two expected positions
        // count.
        const char *path, *barCode, *qty, *message;
        int barPos, qtyPos;
    } cases[] = {
        {"", "", "", "请输入条码在导入的文件中所处的位置！", 0, 0},
        {"f.txt", "abc", "2", "请输入条码在导入的文件中所处的位置！", 0, 0},
        {"f.txt", "1", "", "请输入数量在导入的文件中所处的位置！", 0, 0},
        {"f.txt", "2.2", "2.4", "条码位置与数量位置不能同一栏！", 0, 0},
        {"", "1", "2", "请选择条码文件！", 0, 0},
        {"f.txt", "3列", "2", "请输入条码在导入的文件中所处的位置！", 0, 0},
        {"f.txt", "3", "2.5", nullptr, 3, 2},
        {"f.txt", "1", "3.5", nullptr, 1, 4},
    };
    // Positions are rounded to whole columns, halves to the even number: 2.5 becomes 2 and 3.5
    // becomes 4. So 2.2 and 2.4 both mean column 2 and are refused as the same column. Text after
    // the number, as in 3列, makes the entry invalid.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.barCode);
        zq::ui::MsgBoxHook::clear();
        // A new dialog starts with remembered texts, so all three boxes are filled for every case,
        // the empty ones included.
        zq::stocktake::frmImpData d;
        d.txtFileName->setText(QString::fromUtf8(c.path));
        d.txtBarCode->setText(QString::fromUtf8(c.barCode));
        d.txtQty->setText(QString::fromUtf8(c.qty));
        d.cmdOK_Click();
        EXPECT_EQ(d.isok(), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(c.message)});
            // After a refusal there are no positions to compare.
            continue;
        }
        EXPECT_EQ(d.BarCodePostion(), c.barPos);
        EXPECT_EQ(d.QtyPostion(), c.qtyPos);
        // The next dialog starts with the texts as typed.
        zq::stocktake::frmImpData next;
        EXPECT_EQ(next.txtFileName->text(), QString::fromUtf8(c.path));
        EXPECT_EQ(next.txtBarCode->text(), QString::fromUtf8(c.barCode));
        EXPECT_EQ(next.txtQty->text(), QString::fromUtf8(c.qty));
    }
}

// ------------------------------------------------------------- decoding

struct DecodeCase {
    const char *name;
    const char *code;
    const char *expected;   // "name/colour/size/status"
};

void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }

class Decoding : public Collector, public ::testing::WithParamInterface<DecodeCase> {};

// The barcode is the file's only line, so the grid has one row, and a second row would show up
// after a semicolon. A1000135 gives style A100, colour 01 and size 35, hence 衬衫/红/S/成功.
TEST_P(Decoding, DecodesEachBarcodeOnce)
{
    frmImpBarCode w;
    w.init(0, QStringLiteral("1.5"), 3, 0, {});
    w.ImportCollectorFile(file(QByteArray(GetParam().code) + ",1\r\n"), 1, 2);
    EXPECT_EQ(grid(w, {"FName", "FColor", "FSize", "FStatus"}).join(QLatin1Char(';')).replace(QLatin1Char('|'), QLatin1Char('/')),
              QString::fromUtf8(GetParam().expected));
}

// A size that cannot be found fails the row of a sized product, though its name and colour are
// still shown. A colour code without a name is kept as it stands and does not fail. An unsized
// product succeeds whatever its size digits are. 0135A100 would fit rule 2, but rule 1 has the
// same length and takes 0135 as the style, and there is no second try.
INSTANTIATE_TEST_SUITE_P(
    Codes, Decoding,
    ::testing::Values(DecodeCase{"sizeCodeBetweenCommas", "A1000135", "衬衫/红/S/成功"},
                      DecodeCase{"sizeCodeInsideALongerOneNotFound", "A1000113", "衬衫/红//失败"},
                      DecodeCase{"colourCodeAfterSlash", "A1000235", "衬衫/蓝/S/成功"},
                      DecodeCase{"colourCodeWithoutNameKept", "A1000935", "衬衫/09/S/成功"},
                      DecodeCase{"firstRuleOfALengthWins", "0135A100", "///失败"},
                      DecodeCase{"barcodeTableFallback", "BT12345", "衬衫/黑/M/成功"},
                      DecodeCase{"liveBeforeDeletedOfOneStyle", "C3000135", "新款/01//成功"},
                      DecodeCase{"lowestOfDeletedOnes", "D4000135", "旧甲/01//成功"},
                      DecodeCase{"unsized", "B2000100", "袜子/01//成功"},
                      DecodeCase{"nullSizeGroup", "E5000100", "无组/01//成功"},
                      DecodeCase{"unknownStyle", "Z9990135", "///失败"}),
    [](const auto &info) { return std::string(info.param.name); });

// The bill module's scanning window decodes the same barcodes and must choose the same product as
// the import: 160, not the deleted 150 with the lower id.
TEST_F(Collector, ScanningWindowTakesTheLiveProductOfAStyleToo)
{
    // Connection and user are set for the whole module, not handed to the dialog, so they have to
    // be in place before it looks anything up.
    zq::billgrid::SetConnString(cs);
    zq::billgrid::SetUserID(1);
    zq::billgrid::frmInputBarcode dialog;
    dialog.init(zq::billgrid::NewBillDetailRs());
    dialog.Scan(QStringLiteral("C3000135"));
    zq::ui::FlexGrid *list = dialog.list();
    EXPECT_EQ(list->TextMatrix(list->Rows() - 1, list->ColIndex(QStringLiteral("FItemID"))), QStringLiteral("160"));
}

TEST_F(Collector, FailedRowsBlockUntilDeleted)
{
    frmImpBarCode w;
    w.init(0, QStringLiteral("1.5"), 3, 0, {});
    w.ImportCollectorFile(file("A1000135,2\nZ9990135,1\nB2000100,1\n"), 1, 2);
    EXPECT_EQ(w.lblCount->text(), QStringLiteral("失败：1行         成功：2行"));
    w.actBar_ToolClick(QStringLiteral("ok"));
    // The failed barcode is second in the file but sits in grid row 3, because failed rows are
    // listed after the decoded ones. The message counts grid rows, not file lines.
    EXPECT_EQ(prompts().last(), QStringLiteral("第3行分解的货号或尺码不正确!"));
    EXPECT_FALSE(w.isok());

    // The header row is never deleted; No keeps the row.
    zq::ui::MsgBoxHook::clear();
    // With the header selected the tool does nothing at all, not even ask, so no answer is queued
    // for it.
    w.Flex->setRow(0);
    w.actBar_ToolClick(QStringLiteral("deleterow"));
    EXPECT_TRUE(prompts().isEmpty());
    w.Flex->setRow(3);
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::No);
    w.actBar_ToolClick(QStringLiteral("deleterow"));
    // The header and three data rows: nothing has been removed.
    EXPECT_EQ(w.Flex->Rows(), 4);
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    w.actBar_ToolClick(QStringLiteral("deleterow"));
    EXPECT_EQ(grid(w, {"FBarCode"}), (QStringList{"A1000135", "B2000100"}));
    // The label tells how the import went; deleting a row does not recount it.
    EXPECT_EQ(w.lblCount->text(), QStringLiteral("失败：1行         成功：2行"));
    w.actBar_ToolClick(QStringLiteral("ok"));
    EXPECT_TRUE(w.isok());
    // One record for A100 and one for B200.
    EXPECT_EQ(w.GetBill()->RecordCount(), 2);
}

// ------------------------------------------------------------- count lines

TEST_F(Collector, CountLinesReachTheGridAndAreSavedAsCounts)
{
    const int id = freeze(Store2, QStringLiteral("门店盘点"));
    // Both cost styles run on the same freeze, so the second pass saves over the counts of the
    // first. Quantities that were added instead of replaced would double and fail there.
    for (const char *style : {"0", "1"}) {
        SCOPED_TRACE(style);
        // Set before the window is opened, so that the import prices its lines by the style under
        // test.
        exec(QStringLiteral("select zq_SetSetting('CostStyle', ?)"), {QLatin1String(style)});
        auto *w = countWindow(id);
        const QString path = file("A1000135,2\nA1000135,1\nA1000235,1\nA1000185,1\n"
                                  "B2000100,4\nB2000200,1\nBT12345,2\n");
        // A1000185: size 85 is no size of A100, the row fails and is deleted.
        zqtest::whenModal<frmImpBarCode>([path](frmImpBarCode *d) {
            d->ImportCollectorFile(path, 1, 2);
            // The row is looked up by its barcode because a failed row does not keep its place
            // from the file.
            d->Flex->setRow(d->Flex->FindRow(QStringLiteral("A1000185"), 1, 0));
            // Two boxes follow in this order, the question about deleting the row and then the one
            // about overwriting, and each gets its Yes just before the click that raises it.
            zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
            d->actBar_ToolClick(QStringLiteral("deleterow"));
            zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
            d->actBar_ToolClick(QStringLiteral("ok"));
        });
        w->actBar_ToolClick(QStringLiteral("import"));
        EXPECT_TRUE(prompts().contains(QStringLiteral("原有输入的数据将被覆盖，是否继续？")));
        EXPECT_TRUE(w->changed());

        // One line per product, priced by the cost style.
        const zq::ui::FlexGrid &g = *w->PdData->flex();
        QStringList lines;
        for (int r = 1; r < g.Rows(); ++r) {
            const QString item = g.TextMatrix(r, g.ColIndex(QStringLiteral("FItemID")));
            // The grid can hold blank rows, which carry no product and are no count lines.
            if (item.isEmpty() || item == QLatin1String("0")) continue;
            lines << item + QLatin1Char('|') + g.TextMatrix(r, g.ColIndex(QStringLiteral("FQty"))) + QLatin1Char('|')
                         + QString::number(g.ValueMatrixCurrency(r, g.ColIndex(QStringLiteral("FPrice"))).toDouble());
        }
        const bool average = QLatin1String(style) == QLatin1String("1");
        // A100 adds up to 2+1+1+2 = 6, the last 2 from the barcode table's BT12345 and nothing
        // from the deleted A1000185. B200 is 4+1 = 5. Style 0 prices them at 40 and 10, style 1 at
        // 35 and 8.
        EXPECT_EQ(lines, (QStringList{average ? "100|6|35" : "100|6|40", average ? "200|5|8" : "200|5|10"}));

        // Rows per colour and size of the sized product only, keyed to its line.
        QStringList cells;
        auto detail = w->PdData->GetBillDetail();
        QString key;
        QMap<QString, QSet<int>> entryOf;   // each colour one entry of its own
        for (detail->MoveFirst(); !detail->Eof(); detail->MoveNext()) {
            entryOf[detail->value("FColor").toString()].insert(detail->value("FColorEntryID").toInt());
            cells << QStringLiteral("%1|%2|%3|%4")
                         .arg(detail->value("FItemID").toInt())
                         .arg(detail->value("FColor").toString())
                         .arg(detail->value("FSizeID").toInt())
                         .arg(zq::Currency::fromVariant(detail->value("Fqty")).toString());
            // One key is enough, since the rows all belong to the single line of A100.
            key = detail->value("FRowKey").toString();
        }
        // Sorted because the order of the colour rows is no part of what is checked.
        std::sort(cells.begin(), cells.end());
        // The two lines of A1000135 merge into one cell: 2+1 = 3 of 红 in size 301.
        EXPECT_EQ(cells, (QStringList{"100|红|301|3", "100|蓝|301|1", "100|黑|302|2"}));
        QSet<int> entries;
        for (const QSet<int> &e : entryOf) {
            EXPECT_EQ(e.size(), 1);
            entries += e;
        }
        // Three colours with one number each and three different numbers in total: no two colours
        // share an entry.
        EXPECT_EQ(entries, (QSet<int>{1, 2, 3}));
        // The key names the grid line, not the product, so it must differ from the item id.
        EXPECT_NE(key, QStringLiteral("100"));
        // A result of 1 or more means a data row was found; -1 would be no match and 0 the header.
        EXPECT_GE(g.FindRow(key, 1, g.ColIndex(QStringLiteral("FRowKey")), true), 1);

        // Saved: the unsized product has its one size-0 row.
        ASSERT_TRUE(w->SaveData(false));
        QStringList saved = rows(QStringLiteral("select FItemID, FColor, FSizeID, FQty from ICPD_DataEntry "
                                                "where FInterID = ?"),
                                 {id});
        std::sort(saved.begin(), saved.end());
        EXPECT_EQ(saved, (QStringList{"100|红|301|3", "100|蓝|301|1", "100|黑|302|2", "200||0|5"}));
        EXPECT_EQ(rows(QStringLiteral("select FItemID, FQty from ICPD_Data where FInterID = ? order by 1"), {id}),
                  (QStringList{"100|6", "200|5"}));
        // Closed and really deleted before the next pass, which then opens a fresh window. The
        // counts are saved by now, so no answer is queued for the close.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Socks of one colour and no sizes, scanned under their colour's code and
// another, are counted in their one cell, the colour they are sold in.
TEST_F(Collector, AProductOfOneColourIsCountedInItsOneCell)
{
    // With this row B200 has exactly one colour. Without it the same codes are stored under an
    // empty colour, as in the test above.
    exec(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (200, '01', '黑')"));
    const int id = freeze(Store2, QStringLiteral("门店盘点"));
    auto *w = countWindow(id);
    importThroughCountWindow(w, file("B2000100,3\nB2000200,1\n"), zq::ui::mb::Yes);
    ASSERT_TRUE(w->SaveData(false));
    // Code 02 names no colour of B200, yet its 1 joins the 3 scanned under 01: one row of 4 under
    // 黑.
    EXPECT_EQ(rows(QStringLiteral("select FItemID, FColor, FSizeID, FQty from ICPD_DataEntry where FInterID = ?"), {id}),
              QStringList{"200|黑|0|4"});
}

// The same socks scanned in the count window's 采集条形码, which shows them
// in their colour code's name, then counted and the result booked: the
// count is stored in the one cell, and the stock after the result is that
// cell at the count.
TEST_F(Collector, AProductOfOneColourScannedInTheCountWindowEndsInItsOneCell)
{
    exec(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (200, '01', '黑')"));
    const int id = freeze(Store2, QStringLiteral("门店盘点"));
    auto *w = countWindow(id);
    // Three scans of one code count as three pieces. Saving the dialog hands them to the count
    // window, and as before the handler has to be armed before the tool is clicked.
    zqtest::whenModal<zq::billgrid::frmInputBarcode>([](zq::billgrid::frmInputBarcode *d) {
        for (const char *code : {"B2000100", "B2000100", "B2000100"}) d->Scan(QString::fromLatin1(code));
        d->cmdSave_Click();
    });
    w->actBar->clickTool(QStringLiteral("barcode"));
    ASSERT_TRUE(w->SaveData(false));
    EXPECT_EQ(rows(QStringLiteral("select FItemID, FColor, FSizeID, FQty from ICPD_DataEntry where FInterID = ?"), {id}),
              QStringList{"200|黑|0|3"});
    ASSERT_TRUE(zq::stocktake::PdData().GenPyPkd(QStringLiteral("门店盘点"), QDate(2026, 12, 17), 1, 0, 1));
    // The date lies far after the booking, so its result is included. Leaving out zero quantities
    // hides emptied cells, so any stock left under another colour would show as an extra row.
    EXPECT_EQ(rows(QStringLiteral("select FColor, FSizeID, FQty from zq_StockAt('2100-01-01', ?, 200) where FQty <> 0"),
                   {Store2}),
              QStringList{"黑|0|3"});
}

TEST_F(Collector, NoAtTheOverwriteQuestionKeepsTheGridAndItsColourRows)
{
    const int id = freeze(Store2, QStringLiteral("门店盘点"));
    // Stored before the window opens, so that the grid has lines and colour rows that an overwrite
    // could destroy.
    counts(id, {"100 Red 301 5", "200 - 0 7"});
    auto *w = countWindow(id);
    const auto detailBefore = w->PdData->GetBillDetail();
    ASSERT_TRUE(detailBefore);
    const int detailRows = detailBefore->RecordCount();
    const int gridRows = w->PdData->flex()->Rows();
    importThroughCountWindow(w, file("A1000135,9\n"), zq::ui::mb::No);
    EXPECT_EQ(prompts().last(), QStringLiteral("原有输入的数据将被覆盖，是否继续？"));
    // Compares the recordset object itself, not its contents: after a No the grid must not even
    // have swapped in a new one. The two row counts then show that nothing was added or removed in
    // place.
    EXPECT_EQ(w->PdData->GetBillDetail(), detailBefore);
    EXPECT_EQ(detailBefore->RecordCount(), detailRows);
    EXPECT_EQ(w->PdData->flex()->Rows(), gridRows);
    // A refused import must not mark the window as changed, or closing it would ask to save counts
    // nobody touched.
    EXPECT_FALSE(w->changed());

    // Closing the import window without building changes nothing either.
    zq::ui::MsgBoxHook::clear();
    zqtest::whenModal<frmImpBarCode>([](frmImpBarCode *d) { d->actBar_ToolClick(QStringLiteral("exit")); });
    w->actBar_ToolClick(QStringLiteral("import"));
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_EQ(w->PdData->GetBillDetail(), detailBefore);
}

TEST_F(Collector, ImportToolAsksForTheFileThroughItsDialog)
{
    const int id = freeze(Store2, QStringLiteral("门店盘点"));
    auto *w = countWindow(id);
    const QString path = file("x,B2000100,3\r\n");
    // Two modal windows are nested here, so the handlers are too: the one for the file dialog is
    // armed inside the import window, just before the click that opens the dialog.
    zqtest::whenModal<frmImpBarCode>([path](frmImpBarCode *d) {
        zqtest::whenModal<zq::stocktake::frmImpData>([path](zq::stocktake::frmImpData *data) {
            data->txtFileName->setText(path);
            data->txtBarCode->setText(QStringLiteral("2"));
            data->txtQty->setText(QStringLiteral("3"));
            data->cmdOK_Click();
        });
        d->actBar_ToolClick(QStringLiteral("import"));
        // Queued only after the import has finished, since its report would otherwise use up this
        // Yes and leave the overwrite question without an answer.
        zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
        d->actBar_ToolClick(QStringLiteral("ok"));
    });
    w->actBar_ToolClick(QStringLiteral("import"));
    ASSERT_TRUE(w->SaveData(false));
    // Column 2 of "x,B2000100,3" is the barcode and column 3 the quantity, so the positions typed
    // in the dialog must have reached the reader for 200|3 to be stored.
    EXPECT_EQ(rows(QStringLiteral("select FItemID, FQty from ICPD_Data where FInterID = ?"), {id}),
              QStringList{"200|3"});
}

}  // namespace
}  // namespace pdtest
