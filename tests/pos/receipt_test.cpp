// Receipts written straight to the printer's port: the byte stream by
// printer kind, header rows and line spacing; body blocks per data row;
// footers from the sale's totals; the copy mark; a port that is not there.

#include "bills/frmDefPrint.h"
#include "core/textcodec.h"
#include "outside/registry.h"
#include "pdftext.h"
#include "print/gridprint.h"
#include "pos/PrintList.h"
#include "pos/frmPrintHis.h"
#include "pos/frmSetPara.h"
#include "ui/twips.h"
#include "pos/module.h"
#include "pos_fixture.h"
#include "print/portwriter.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"

#include <QComboBox>
#include <QLineEdit>

namespace postest {

namespace {

// Takes ints so that values above 0x7F, such as 0xBA, can stand in the braces without a narrowing
// error where char is signed.
QByteArray hex(std::initializer_list<int> b)
{
    QByteArray out;
    for (int c : b) out.append(char(c));
    return out;
}

// Both helpers end in CR LF, because the expected stream has a line end after printer commands as
// well as after text.
QByteArray line(const QString &text) { return zq::text::toGbk(text) + hex({0x0D, 0x0A}); }
QByteArray raw(std::initializer_list<int> b) { return hex(b) + hex({0x0D, 0x0A}); }

// Shared by templateText and the stream test, so the template and the expected output cannot drift
// apart.
const QStringList HeaderLines{QStringLiteral("一店欢迎您"), QStringLiteral("地址：中山路1号"), QStringLiteral("电话：12345")};

// Adds one finished sale to the base fixture. A1 is sold on two rows, so the row keys a, b and c,
// not the item id, tell the rows apart.
class Receipts : public PosTest {
protected:
    // Sale 500: A1 ×1 at 10, B2 ×1 at 25.50, A1 ×1 at 10 (three data rows).
    void SetUp() override
    {
        // Has to come first: it clears the old bills and sets store, itemA and itemB, which the
        // inserts below use.
        PosTest::SetUp();
        // The head carries its own totals, 10 + 25.5 + 10 = 45.5 and quantity 3, and nothing here
        // recomputes them. A test that changes the entries must change the head too if it checks
        // the total. FPrintTimes starts at 0, so the first print is not a copy.
        exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FSumAmount, "
                            "FSumQty, FBillerID, FPrintTimes, FDeleted) values (500, 99, '2026-05-12', 'YD-001', ?, "
                            "45.5, 3, 1, 0, 0)"),
             {store});
        const std::tuple<int, int, const char *, const char *> lines[] = {
            {1, itemA, "a", "10"}, {2, itemB, "b", "25.5"}, {3, itemA, "c", "10"}};
        for (const auto &[entry, item, key, price] : lines) {
            // Prices travel as text and are cast to numeric in the statement, so 25.5 never passes
            // through a floating-point value.
            exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, "
                                "FAmount, FRetailPrice, FZkRate, FPreSend) values (500, ?, ?, ?, 1, ?::numeric, "
                                "?::numeric, ?::numeric, 100, 0)"),
                 {entry, item, QLatin1String(key), QLatin1String(price), QLatin1String(price), QLatin1String(price)});
            exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                "values (500, ?, ?, '红', 0, 1)"),
                 {item, QLatin1String(key)});
        }
    }
    // Template: `h` header lines, one table-header line, two body lines per
    // row, two footer lines.
    QString templateText(int h) const
    {
        // The result has h + 5 lines, so setTemplate must be given h, 1 and 2 to match; whatever
        // is left after those counts is the footer. HeaderLines limits h to 3.
        QStringList lines = HeaderLines.mid(0, h);
        lines << QStringLiteral("单号:[单号]") << QStringLiteral("[品名][数量]") << QStringLiteral("[金额]")
              << QStringLiteral("合计[合计]") << QStringLiteral("[复印]");
        return lines.join(QStringLiteral("\r\n"));
    }
    // Prints as right after a sale: the third argument is true only for a reprint, the 1 sends the
    // receipt to the port where 0 makes a page, and the empty name picks the store's own layout.
    void print(zq::pos::PrintList &p) { p.PrintData(500, store, false, false, 1, QString(), false); }
    int printTimes() { return scalar(QStringLiteral("select FPrintTimes from ICStockBill where FInterID = 500")).toInt(); }
};

// One printer set-up; the three values go to setTemplate and also choose the expected commands.
struct StreamCase {
    bool dotMatrix;
    int headerRows;
    bool wideRows;
};

class ReceiptStream : public Receipts, public ::testing::WithParamInterface<StreamCase> {};

// Builds the whole expected stream piece by piece in the order of printing, so a command that is
// missing, added or moved fails the comparison.
TEST_P(ReceiptStream, WritesEveryLineWithCrLfInGbk)
{
    const StreamCase &c = GetParam();
    setTemplate(templateText(c.headerRows), c.headerRows, 1, 2, c.dotMatrix, c.wideRows);
    zq::pos::PrintList printer(cs);
    print(printer);

    // The dot-matrix printer opens with two commands, the other kind with one.
    QByteArray expected = c.dotMatrix ? raw({0x1B, 0x33, 0x08}) + raw({0x1B, 0x6A, 0x50}) : raw({0x1B, 0x33, 0x0B});
    for (int i = 1; i <= c.headerRows; ++i) {
        // With several header rows the first goes out without this command, while a single row
        // does get it. For 3 rows it comes before rows 2 and 3; for 1 row it comes before row 1.
        if (!(i == 1 && c.headerRows > 1)) expected += raw({0x1B, 0x21, 0x29});
        expected += line(HeaderLines[i - 1]);
    }
    // These two commands close the header block, so they are absent when there are no header rows.
    if (c.headerRows > 0) expected += raw({0x1B, 0x21, 0x00}) + raw({0x1B, 0x14});
    // Sent after the header and before the table header, so it governs the rows below; the last
    // byte depends on the printer kind.
    if (c.wideRows) expected += c.dotMatrix ? raw({0x1B, 0x33, 0x14}) : raw({0x1B, 0x33, 0x1E});
    // The table header prints once, with [单号] filled in. In the rows after it, 衬衫A1 takes 6 of the
    // 8 name columns, as a Chinese character counts as two. Two spaces fill the name and three
    // more lead the 1 in its 4 columns, which makes the five spaces seen below.
    expected += line(QStringLiteral("单号:YD-001"));
    // Names padded to 8 columns, quantities to 4, money to 7 with two decimals.
    for (const char *body : {"衬衫A1     1", "  10.00", "衬衫B2     1", "  25.50", "衬衫A1     1", "  10.00"})
        expected += line(QString::fromUtf8(body));
    // 45.50 has five characters, so two spaces bring it to 7. On a first print [复印] is empty, yet
    // its line still goes out as a bare line end.
    expected += line(QStringLiteral("合计  45.50")) + line(QString());
    expected += c.dotMatrix ? raw({0x1B, 0x64, 0x02}) + raw({0x1B, 0x69}) : raw({0x1B, 0x4A, 0x50});
    // Compared as spaced hex so that a failure shows the differing bytes, control codes included.
    EXPECT_EQ(readFile(printFile).toHex(' '), expected.toHex(' '));
    EXPECT_EQ(printTimes(), 1);
}

// Each printer kind runs with 0, 1 and 3 header rows, the counts at which the header commands
// differ. Wide rows are spread over these cases, not combined with every one.
INSTANTIATE_TEST_SUITE_P(Printers, ReceiptStream,
                         ::testing::Values(StreamCase{false, 0, false}, StreamCase{false, 1, true},
                                           StreamCase{false, 3, false}, StreamCase{true, 0, true},
                                           StreamCase{true, 1, false}, StreamCase{true, 3, true}),
                         [](const auto &info) {
                             // Test names must be unique and free of spaces and punctuation; the
                             // second case becomes thermalHeader1Wide.
                             return std::string(info.param.dotMatrix ? "dot" : "thermal") + "Header"
                                    + std::to_string(info.param.headerRows)
                                    + (info.param.wideRows ? "Wide" : "Narrow");
                         });

// The program's own presets, read and saved in the layout editor, print a
// sale of two items with each item's lines under that item and the foot
// after them.
TEST_F(Receipts, TheProgramsPresetsPrintEachItemsLinesUnderIt)
{
    // Removes the second A1 row from both tables, so that each name appears on one row and the
    // search below finds the right place.
    exec(QStringLiteral("delete from ICStockBillEntry where FInterID = 500 and FEntryID = 3"));
    exec(QStringLiteral("delete from ICStockBillEntry_1 where FInterID = 500 and FRowKey = 'c'"));
    for (int width : {58, 76}) {
        SCOPED_TRACE(width);
        zq::bills::frmDefPrint editor;
        editor.Init(cs, Manager, QStringLiteral("管理员"));
        editor.show();
        QCoreApplication::processEvents();
        // The layout is saved for this store, which is the one print() falls back on when no
        // format name is given.
        editor.cmbStock->setCurrentIndex(editor.cmbStock->findText(QStringLiteral("一店")));
        // The answer has to be queued before the steps that may ask, because the hook stands in
        // for the clerk.
        zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
        editor.readPreset(width);
        // The print below depends on the saved layout, so the test stops here if saving did not
        // succeed.
        ASSERT_TRUE(editor.xpcmdbutton1_Click());
        // Without this, a print that wrote nothing would leave the 58 output to be checked again
        // as 76.
        clearFile(printFile);
        zq::pos::PrintList printer(cs);
        print(printer);
        QStringList printed;
        // Commands end in CR LF too and so form pieces of their own; dropping each piece that
        // holds 0x1B leaves only the text lines.
        for (const QString &l : zq::text::fromGbk(readFile(printFile)).split(QStringLiteral("\r\n")))
            if (!l.contains(QChar(0x1B))) printed << l;
        const QString all = printed.join(QLatin1Char('\n'));
        // Gives the first line that contains the name, or -1, which the ASSERT below catches
        // before it is used as an index.
        auto at = [&](const QString &name) {
            for (int i = 0; i < printed.size(); ++i)
                if (printed[i].contains(name)) return i;
            return -1;
        };
        const int a = at(QStringLiteral("衬衫A1")), b = at(QStringLiteral("衬衫B2"));
        ASSERT_GE(a, 0) << all.toStdString();
        ASSERT_EQ(b, a + 2) << all.toStdString();
        for (int item : {a, b}) {
            EXPECT_FALSE(printed[item + 1].contains(QStringLiteral("衬衫"))) << all.toStdString();
            EXPECT_FALSE(printed[item + 1].startsWith(QStringLiteral("---"))) << all.toStdString();
        }
        // Checked first because the next line reads printed[b + 2].
        ASSERT_LT(b + 2, printed.size());
        EXPECT_TRUE(printed[b + 2].startsWith(QStringLiteral("---"))) << all.toStdString();
        // For 58 the second line is also checked for the item's number and amount, which shows
        // that it belongs to the item above it.
        if (width == 58) {
            EXPECT_TRUE(printed[a + 1].contains(QStringLiteral("A1 ")) && printed[a + 1].contains(QStringLiteral("10.00")))
                << all.toStdString();
            EXPECT_TRUE(printed[b + 1].contains(QStringLiteral("B2 ")) && printed[b + 1].contains(QStringLiteral("25.50")))
                << all.toStdString();
        }
    }
}

// The name keeps to the template's name length (8 columns) whether a row
// takes one body line or two: a 15-character name is cut at a whole
// character, so a line of a 32-column slip stays within it.
TEST_F(Receipts, ALongNameIsCutToTheNameLength)
{
    exec(QStringLiteral("update t_ICItem set FName = '加厚保暖羊毛混纺长款连帽大衣外套' where FItemID = ?"), {itemA});
    exec(QStringLiteral("update t_ICItem set FName = 'X加厚保暖羊毛' where FItemID = ?"), {itemB});
    // The template has two lines and no header. With one body row [金额] falls into the footer; with
    // two it repeats under each item.
    for (int bodyRows : {1, 2}) {
        setTemplate(QStringLiteral("[品名][数量]\r\n[金额]"), 0, 0, bodyRows);
        zq::pos::PrintList printer(cs);
        print(printer);
        const QByteArray out = readFile(printFile);
        // Four Chinese characters fill the 8 columns exactly, so only the quantity's own three
        // spaces follow.
        EXPECT_TRUE(out.contains(line(QStringLiteral("加厚保暖   1")))) << bodyRows << " " << out.toHex(' ').constData();
        // X and three characters take 7 columns, and a fourth would need 9. It is left out whole
        // and one space fills the gap, which makes four spaces before the 1.
        EXPECT_TRUE(out.contains(line(QStringLiteral("X加厚保    1")))) << bodyRows << " " << out.toHex(' ').constData();
        EXPECT_FALSE(out.contains(zq::text::toGbk(QStringLiteral("加厚保暖羊")))) << bodyRows;
    }
}

// The till settings offer the receipt layouts saved in 小票打印格式设置
// (by their store) beside the page templates; a chosen layout is the one
// the receipt prints with, none chosen the till's own store's.
TEST_F(Receipts, TheTillSettingsOfferTheSavedLayoutsAndTheChosenOnePrints)
{
    // Must come before the insert for 九店, since setTemplate deletes every layout. With all row
    // counts at 0 the text prints once, as footer.
    setTemplate(QStringLiteral("本店[单号]"), 0, 0, 0);
    const int other = addStore("09", "九店", "JD");
    exec(QStringLiteral("insert into TDPosBill (FStockID, FTranType, FConText, FHdrRows, FTableHdrRows, FBdyRows, "
                        "FItemNameLen, FJdRowHeight) values (?, 99, '九店格式[单号]', 0, 0, 0, 8, 0)"),
         {other});
    // SetUp does not clear TDBill, so the row may already be there.
    exec(QStringLiteral("insert into TDBill (FTranType, FTDBillName) values (99, '小票模板') on conflict do nothing"));
    {
        zq::pos::frmSetPara settings;
        for (const char *name : {"cmbPrintFmt_1", "cmbPrintFmt_2"}) {
            auto *box = settings.findChild<QComboBox *>(QLatin1String(name));
            ASSERT_NE(box, nullptr) << name;
            QStringList offered;
            // Blank entries are skipped, but the order of the rest counts: the page template
            // first, then the stores.
            for (int i = 0; i < box->count(); ++i)
                if (!box->itemText(i).isEmpty()) offered << box->itemText(i);
            EXPECT_EQ(offered, (QStringList{QStringLiteral("小票模板"), QStringLiteral("一店"), QStringLiteral("九店")}))
                << name;
        }
    }
    zq::pos::PrintList printer(cs);
    // A saved layout is chosen by the name of its store, although the sale itself belongs to 一店.
    printer.PrintData(500, store, false, false, 1, QStringLiteral("九店"), false);
    EXPECT_EQ(readFile(printFile), raw({0x1B, 0x33, 0x0B}) + line(QStringLiteral("九店格式YD-001")) + raw({0x1B, 0x4A, 0x50}));
    printer.PrintData(500, store, false, false, 1, QString(), false);
    // Comparing the whole file also shows that a print replaces the earlier output and does not
    // add to it.
    EXPECT_EQ(readFile(printFile), raw({0x1B, 0x33, 0x0B}) + line(QStringLiteral("本店YD-001")) + raw({0x1B, 0x4A, 0x50}));
}

TEST_F(Receipts, TotalPrintsInGbkAndTheSecondCopyCarriesTheMark)
{
    setTemplate(QStringLiteral("合计[合计]\r\n[复印][大写金额2]"), 0, 0, 0);
    zq::pos::PrintList printer(cs);
    print(printer);
    const QByteArray first = readFile(printFile);
    // The label is written out as bytes, so this check does not rest on toGbk, which the other
    // expectations use.
    EXPECT_TRUE(first.contains(hex({0xBA, 0xCF, 0xBC, 0xC6}) + "  45.50")) << first.toHex(' ').constData();
    EXPECT_TRUE(first.contains(zq::text::toGbk(QStringLiteral("肆拾伍元伍角零分整"))));
    EXPECT_FALSE(first.contains(zq::text::toGbk(QStringLiteral("〖复印〗"))));
    // The first print raised the count to 1, and that makes this one a copy.
    print(printer);
    EXPECT_TRUE(readFile(printFile).contains(zq::text::toGbk(QStringLiteral("〖复印〗肆拾伍元"))));
    EXPECT_EQ(printTimes(), 2);
}

// On the ordinary printer the sale prints as a page that names it (kind,
// number, date, store) and closes with its own total, rounded once: lines
// of 40.6667, 25.50 and 40.6667 are 106.83, not the 106.84 of the rounded
// lines.
TEST_F(Receipts, OnTheOrdinaryPrinterThePageNamesTheSaleAndItsTotal)
{
    zq::outside::registerComponents();
    // The head total is stored apart from the entries, so both are set: 40.6667 + 25.50 + 40.6667
    // = 106.8334.
    exec(QStringLiteral("update ICStockBillEntry set FPrice = 40.6667, FAmount = 40.6667 where FInterID = 500 and "
                        "FEntryID <> 2; update ICStockBill set FSumAmount = 106.8334 where FInterID = 500"));
    const QString dir = zqtest::tempDir() + QStringLiteral("/ordinaryreceipt");
    // Clears PDFs left by an earlier run, as the test expects to find exactly one.
    QDir(dir).removeRecursively();
    zq::print::setPdfRedirectDir(dir);
    zq::pos::PrintList printer(cs);
    printer.PrintData(500, store, false, false, 0, QStringLiteral("标准格式"), false);
    // The redirect outlives this test, so it is switched off before the first check that could end
    // the test early.
    zq::print::setPdfRedirectDir({});
    const QStringList pdfs = QDir(dir).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = zqtest::pdfText(QDir(dir).filePath(pdfs.first()));
    for (const char *part : {"零售单", "单据号码：YD-001", "日期：2026-05-12", "仓库：一店", "40.67", "25.50", "106.83", "3.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in " << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("106.84"))) << text.toStdString();
    // The sale has no member, so the label must be left out as well, not printed with nothing
    // after it.
    EXPECT_FALSE(text.contains(QStringLiteral("会员："))) << text.toStdString();
}

// The sale's time prints as a clerk reads it, not in ISO form.
TEST_F(Receipts, TimePrintsAsDateAndTime)
{
    // SetUp gives the sale no time of its own. In ISO form a T would stand between date and time.
    exec(QStringLiteral("update ICStockBill set FSysTime = '2011-09-05 10:20:30' where FInterID = 500"));
    setTemplate(QStringLiteral("时间:[时间]"), 0, 0, 0);
    zq::pos::PrintList printer(cs);
    print(printer);
    const QByteArray out = readFile(printFile);
    EXPECT_TRUE(out.contains(line(QStringLiteral("时间:2011-09-05 10:20:30")))) << out.toHex(' ').constData();
}

// Each block leaves one thing wrong and repairs the one before it where needed. The print count
// must stay at 0, or the first real receipt would carry the copy mark.
TEST_F(Receipts, FailuresReachTheCallerAndCountNothing)
{
    zq::pos::PrintList noTemplate(cs);
    // Right after the sale the clerk learns it is saved and only the slip
    // is missing; a reprint asks for the format.
    print(noTemplate);
    EXPECT_TRUE(zq::ui::MsgBoxHook::last().prompt.startsWith(QStringLiteral("本单已保存，但没有打印小票")))
        << zq::ui::MsgBoxHook::last().prompt.toStdString();
    EXPECT_EQ(zq::ui::mb::iconOf(zq::ui::MsgBoxHook::last().buttons), zq::ui::mb::Information);
    // The same missing template, but with the reprint argument set to true, gives the other
    // message.
    noTemplate.PrintData(500, store, true, false, 1, QString(), false);
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("请先设置打印格式！ "));
    EXPECT_EQ(printTimes(), 0);

    // A valid template leaves the port as the only cause of failure in this block.
    setTemplate(templateText(1), 1, 1, 2);
    zq::settings::SaveSetting(QLatin1String(zq::pos::PrintPortApp), QLatin1String(zq::pos::PrintPortSection),
                              QLatin1String(zq::pos::PrintPortKey), zqtest::tempDir() + QStringLiteral("/no/such/lpt"));
    zq::pos::PrintList missingPort(cs);
    EXPECT_EQ(zqtest::errorNumberOf([&] { print(missingPort); }), zq::print::PortNotFoundError);

    // A template shorter than its header, table header and body.
    zq::settings::SaveSetting(QLatin1String(zq::pos::PrintPortApp), QLatin1String(zq::pos::PrintPortSection),
                              QLatin1String(zq::pos::PrintPortKey), printFile);
    // The counts ask for 1 + 1 + 2 = 4 lines and the text has one.
    setTemplate(QStringLiteral("一店"), 1, 1, 2);
    zq::pos::PrintList shortTemplate(cs);
    EXPECT_EQ(zqtest::errorNumberOf([&] { print(shortTemplate); }), 1001);
    EXPECT_EQ(printTimes(), 0);

    zq::pos::PrintList noSale(cs);
    QString why;
    // The number 1001 also stands for the short template, which is still in place here, so the
    // message is checked to tell the two apart.
    EXPECT_EQ(zqtest::errorNumberOf([&] { noSale.PrintData(999, store, false, false, 1, {}, false); }, &why), 1001);
    EXPECT_EQ(why, QStringLiteral("没有打印数据！"));
}

TEST_F(Receipts, TheReprintWindowFindsTheCashiersSaleOfTodayByItsAmount)
{
    setTemplate(QStringLiteral("[单号][复印]"), 0, 0, 0);
    // Has no where clause, so it must run before the next insert; afterwards it would move
    // yesterday's sale to today as well.
    exec(QStringLiteral("update ICStockBill set FDate = current_date, FSysTime = localtimestamp(0), FPrintTimes = 2"));
    // Both extra sales have the same amount as sale 500. Bill 501 differs by cashier and bill 502
    // by date, so each tests one condition of the search.
    exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FSumAmount, FBillerID, "
                        "FSysTime) values (501, 99, current_date, 'YD-002', ?, 45.5, 2, localtimestamp(0)), "
                        "(502, 99, current_date - 1, 'YD-000', ?, 45.5, 1, localtimestamp(0))"),
         {store, store});
    zq::pos::frmPrintHis reprint;
    reprint.init(store, 1, QString());
    // Typed as 45.50 while the sale was stored as 45.5, so the search has to compare amounts and
    // not text.
    reprint.findChild<QLineEdit *>(QStringLiteral("txtAmount"))->setText(QStringLiteral("45.50"));
    reprint.SearchReceipts();
    // Row 0 is the heading, so 2 rows mean one match; the checks below read row 1 and need it to
    // exist.
    ASSERT_EQ(reprint.flex()->Rows(), 2);   // not another cashier's, not yesterday's
    EXPECT_EQ(reprint.flex()->TextMatrix(1, 2), QStringLiteral("YD-001"));
    // The time and the number are shown whole, in a window wide enough for them.
    reprint.show();
    const QFontMetrics fm(reprint.flex()->font());
    int shown = 0;
    for (int c = 0; c < 3; ++c) {
        // Column widths are kept in twips and the font measures in pixels, so they are converted
        // before comparing.
        const int width = zq::ui::twipsToPixels(reprint.flex()->ColWidth(c));
        EXPECT_GE(width, fm.horizontalAdvance(reprint.flex()->TextMatrix(1, c))) << "column " << c;
        shown += width;
    }
    EXPECT_GE(reprint.flex()->viewport()->width(), shown);
    reprint.PrintReceipt();
    // The count was set to 2 above, so this print carries the mark and raises it to 3.
    EXPECT_TRUE(readFile(printFile).contains(zq::text::toGbk(QStringLiteral("YD-001〖复印〗"))));
    EXPECT_EQ(printTimes(), 3);
}

}  // namespace

}  // namespace postest
