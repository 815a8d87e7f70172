// Receipt templates and receipt printing of the customer bills: the
// template editor's save and load, and the bytes a bill sends to the port.

#include "bills/PrintCredit.h"
#include "bills/frmDefPrint.h"
#include "bills/receiptdata.h"
#include "bills_fixture.h"
#include "com/registry.h"
#include "core/textcodec.h"
#include "print/escpos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

using namespace zq::bills;
using billstest::BillsSuite;
using zq::Currency;

// Stores 1 and 2; goods lent out 801 from store 1: 连衣裙 red L 1 at 10,
// 连衣裙 blue M 2 at 0 (a gift), 手套 without size 3 at 5.
class ReceiptSuite : public BillsSuite {
protected:
    // These rows are stored once and shared by all tests of the suite, so a test that changes them
    // affects the others. The base class runs first because the inserts need its database.
    static void SetUpTestSuite()
    {
        BillsSuite::SetUpTestSuite();
        exec("insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '门店一'), (2, '02', '门店二')");
        exec("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (500, 4, '02.001', '连衣裙'), "
             "(700, 4, '02.003', '手套'), (50, 15, '50', '女装'), (501, 15, '2', 'M'), (502, 15, '1', 'L')");
        exec("insert into t_Size (FItemID, FNumber, FName, FParentID) values (50, '50', '女装', 0), "
             "(501, '2', 'M', 50), (502, '1', 'L', 50)");
        exec("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FSizeID) values "
             "(500, '02.001', '连衣裙', 'A500', 50), (700, '02.003', '手套', 'C700', 0)");
        // The totals of the head agree with the lines below: 1 + 2 + 3 = 6 pieces and 10 + 0 + 15
        // = 25.
        exec("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOutStockID, FSumQty, FSumAmount, FBillerID) "
             "values (801, 27, '2011-09-05', 'JC001', 1, 6, 25, 1)");
        exec("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FZkRate, FPreSend) "
             "values (801, 0, 500, 'a', 1, 10, 10, 85, 0), (801, 1, 500, 'b', 2, 0, 0, 100, 1), "
             "(801, 2, 700, 'c', 3, 5, 15, 100, 0)");
        // FRowKey ties a colour and size to its bill line; the item alone would not do, since item
        // 500 stands on two lines. The gloves have an empty colour and size 0, which must still
        // print as blank columns.
        exec("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
             "(801, 500, 'a', '红', 502, 1), (801, 500, 'b', '蓝', 501, 2), (801, 700, 'c', '', 0, 3)");
    }

    void SetUp() override
    {
        BillsSuite::SetUp();
        // Templates are the one thing tests write for themselves, so each test starts with none
        // and adds its own through layout or the editor.
        exec("delete from TDPosBill");
        port = QDir(zqtest::tempDir()).filePath(QStringLiteral("receipt.txt"));
        QFile::remove(port);
        // The port is set to a plain file, so what would go to the printer can be read back. It is
        // set again before each test because the editor test saves COM2 over it, and the old file
        // is removed so earlier output can't be mistaken for new.
        SaveReceiptPort(port);
    }

    static void layout(int stockId, int kind, const char *text, int hdr, int tableHdr, int body)
    {
        // The fixed values are the column widths that the expected lines depend on: 6 for the item
        // name, 6 for amounts, 4 for the colour and 3 for the size.
        exec("insert into TDPosBill (FStockID, FTranType, FConText, FHdrRows, FTableHdrRows, FBdyRows, FItemNameLen, "
             "FBarCodeLen, FZsPrinter, FAmountLen, FJdRowHeight, FColorLen, FSizeLen) "
             "values (?, ?, ?, ?, ?, ?, 6, 8, 0, 6, 1, 4, 3)",
             {stockId, kind, QString::fromUtf8(text), hdr, tableHdr, body});
    }

    QByteArray printed() const
    {
        QFile f(port);
        // A file that was not created reads as empty, which is how a test sees that nothing was
        // printed.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString port;
};

// Printer commands are ended by a line break just as text lines are, so both go through this
// helper.
QByteArray item(const QByteArray &bytes) { return bytes + "\r\n"; }
// Widths are counted in GBK bytes, two to a Chinese character: 连衣裙 fills a name column of 6, while
// 手套 takes 4 and gets two blanks.
QByteArray text(const char *utf8) { return item(zq::text::toGbk(QString::fromUtf8(utf8))); }

TEST_F(ReceiptSuite, ThreeLineBillGoesToThePortByItsStoresTemplate)
{
    // The three counts split the text by rows: one header row, one row above the table, one body
    // row that repeats for each bill line, and the rest as the footer. The final line break leaves
    // an empty last row, which prints as well.
    layout(1, 27, "欢迎\r\n单号：单据号\r\n品名颜色尺码数量 金额\r\n合计件数：总数量 总金额\r\n", 1, 1, 1);
    auto printer = zq::com::createObject(QStringLiteral("ZqDj_Ikpnu.PrintCredit"));
    // Object and method are reached by name, as a caller without the class would do it, so this
    // also covers their registration.
    zq::com::call(printer.get(), QStringLiteral("PrintData"), {27, 801, 1, false, 1, QString()});
    namespace esc = zq::print::esc;
    // The header row stands between the commands that switch the large print on and off; the rows
    // after it use normal print. In 连衣裙红  L     1  10.00 the colour is filled to 4 and the size to
    // 3, the quantity is set right in 4, then come the template's own blank and the amount in 6.
    const QByteArray expected = item(esc::lineSpacing(0x0B)) + item(esc::printMode(0x29)) + text("欢迎")
                                + item(esc::printMode(0x00)) + item(esc::CancelDoubleWidth) + item(esc::lineSpacing(0x1E))
                                + text("单号：JC001") + text("连衣裙红  L     1  10.00") + text("连衣裙蓝  M     2   0.00")
                                + text("手套            3  15.00") + text("合计件数：  6.00  25.00") + text("")
                                + item(esc::feedDots(0x50));
    EXPECT_EQ(printed(), expected);
    // The bill is shared by the suite, so another test that prints it successfully would upset
    // this count.
    EXPECT_EQ(scalar("select FPrintTimes from ICStockBill where FInterID = 801").toInt(), 1);
}

TEST_F(ReceiptSuite, VariablesFormatByTheirName)
{
    // The same item name is tried with one and with two body rows, so everything but bdyRows has
    // to stay equal between the two layouts.
    const ReceiptTemplate wide{QString(), 1, 5, Currency(1), Currency(10), Currency(8), Currency(6), Currency(4), Currency(3),
                               false, true};
    ReceiptTemplate twoRows = wide;
    twoRows.bdyRows = Currency(2);
    zq::db::Recordset rs;
    // The discount appears twice on purpose: FItemZkRate is a number and FZkRate a text, and the
    // two are formatted differently. FColor is null and FMissing is not selected at all, to tell
    // an empty value from an absent field.
    rs.Open(QStringLiteral("select ? as FItemName, 12345 as FQty, 12.34::numeric as FAmount, 0.855 as FItemZkRate, "
                           "'0.85' as FZkRate, null::varchar as FColor, 'S' as FSize"),
            cs, {QStringLiteral("一二三四五六七八九十甲乙")});
    const QList<PrintVariable> vars = {{"FItemName", "名"}, {"FQty", "量"},    {"FAmount", "额"},  {"FItemZkRate", "扣"},
                                       {"FZkRate", "折"},   {"FColor", "色"},  {"FSize", "码"},    {"FMissing", "缺"}};
    // The brackets make padding visible. The twelve-character name is cut to ten in a one-row body
    // and kept whole in two rows. 12345 is wider than its column and prints in full. 0.855 is
    // taken as a percentage, 0.00855, and rounds to 0.01, while the text 0.85 passes unchanged. A
    // null colour still fills its 4 blanks, a missing field gives nothing, and a caption used
    // twice is replaced twice.
    const struct {
        const char *row;
        const ReceiptTemplate *layout;
        const char *out;
    } cases[] = {
        {"[名]", &wide, "[一二三四五六七八九十]"},          {"[名]", &twoRows, "[一二三四五六七八九十甲乙]"},
        {"[量][额]", &wide, "[12345][ 12.34]"},             {"[扣][折]", &wide, "[  0.01][0.85]"},
        {"[色][码][缺]", &wide, "[    ][S  ][]"},         {"额额", &wide, " 12.34 12.34"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatPrintLine(QString::fromUtf8(c.row), vars, rs, *c.layout), QString::fromUtf8(c.out)) << c.row;
}

TEST_F(ReceiptSuite, NoTemplateWarnsAndCountsNothing)
{
    PrintCredit printer;
    printer.PrintData(27, 801, 2, false, 1, QString());
    // The blank at the end belongs to the prompt.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("请先设置打印格式！ ")});
    EXPECT_TRUE(printed().isEmpty());
    // There is no template here either, yet the result is an error and not the warning, so a
    // missing bill is found out first.
    EXPECT_EQ(zqtest::errorNumberOf([&] { printer.PrintData(27, 999, 1, false, 1, QString()); }), 1001);
}

// The editor as the main window opens it.
class DefPrint : public ReceiptSuite {
protected:
    std::unique_ptr<frmDefPrint> open()
    {
        auto object = zq::com::createObject(QStringLiteral("ZqDj_Ikpnu.frmDefPrint"));
        // Ownership passes from the created object to the returned pointer, so the window is
        // destroyed when the test lets go of it.
        std::unique_ptr<frmDefPrint> window(qobject_cast<frmDefPrint *>(object.release()));
        window->show();
        // Events left over from showing the window are handled before a test reads or fills the
        // boxes.
        QCoreApplication::processEvents();
        return window;
    }
};

TEST_F(DefPrint, SavesOneRowPerStoreAndKindWithTheBoxesNumbers)
{
    auto w = open();
    EXPECT_EQ(w->cmbStock->currentText(), QStringLiteral("门店一"));
    w->cmbBillType->setCurrentIndex(1);   // goods lent out
    w->cmbStock->setCurrentIndex(1);
    w->txtConText->setPlainText(QStringLiteral("甲\n乙"));
    w->cmbPort->setCurrentText(QStringLiteral("COM2"));
    // A box whose text is not a whole number is refused by its name and
    // nothing is saved, whatever number the text begins with.
    const struct {
        QLineEdit *box;
        const char *typed, *named;
    } refused[] = {{w->txtHdrRows, " 12行", "页眉行数"}, {w->txtBdyRows, "两行", "表体行数"},
                   {w->txtItemNameLen, "2.5", "商品名称打印长度"}, {w->txtAmountLen, "-6", "单价金额长度"}};
    // One box at a time is made wrong and then put back, so the name in the message can only come
    // from that box. The typed text must survive the refusal, so that the user can correct it.
    for (const auto &r : refused) {
        const QString kept = r.box->text();
        r.box->setText(QString::fromUtf8(r.typed));
        zq::ui::MsgBoxHook::clear();
        EXPECT_FALSE(w->xpcmdbutton1_Click()) << r.typed;
        ASSERT_FALSE(zq::ui::MsgBoxHook::messages().isEmpty()) << r.typed;
        EXPECT_TRUE(zq::ui::MsgBoxHook::last().prompt.contains(QString::fromUtf8(r.named))) << r.typed;
        EXPECT_EQ(r.box->text(), QString::fromUtf8(r.typed));
        EXPECT_EQ(scalar("select count(*) from TDPosBill").toInt(), 0) << r.typed;
        r.box->setText(kept);
    }
    // A leading blank is accepted and an empty box counts as 0, which gives the 12 and the 0 in
    // the stored row.
    w->txtHdrRows->setText(QStringLiteral(" 12"));
    w->txtBdyRows->setText(QString());
    EXPECT_TRUE(w->xpcmdbutton1_Click());
    // Saving twice is deliberate: a second row for the same store and kind would show up as a
    // second entry in the joined text below.
    EXPECT_TRUE(w->xpcmdbutton1_Click());
    // The editor's line feed is stored as carriage return and line feed, the form that the
    // printing test uses; the query shows the pair as a bar.
    EXPECT_EQ(scalar("select string_agg(FStockID || '/' || FTranType || '/' || FHdrRows::integer || '/' || "
                     "FBdyRows::integer || '/' || replace(FConText, chr(13) || chr(10), '|'), ',') from TDPosBill")
                  .toString(),
              QStringLiteral("2/27/12/0/甲|乙"));
    EXPECT_EQ(ReceiptPort(), QStringLiteral("COM2"));

    // A VIP order's template serves every store: kept under store 0.
    w->cmbBillType->setCurrentIndex(4);
    EXPECT_TRUE(w->cmbStock->isHidden());
    EXPECT_TRUE(w->lblStock->isHidden());
    // No template is stored for this kind yet, so the text is emptied, but the numbers stay as
    // typed, down to the blank before 12.
    EXPECT_TRUE(w->txtConText->toPlainText().isEmpty());
    EXPECT_EQ(w->txtHdrRows->text(), QStringLiteral(" 12"));
    EXPECT_TRUE(w->xpcmdbutton1_Click());
    EXPECT_EQ(scalar("select count(*) from TDPosBill where FStockID = 0 and FTranType = 21").toInt(), 1);
    w->cmbBillType->setCurrentIndex(1);
    EXPECT_FALSE(w->cmbStock->isHidden());
    EXPECT_EQ(w->txtConText->toPlainText(), QStringLiteral("甲\n乙"));
    // The blank is gone, which proves that the box was filled from the stored row and did not just
    // keep its text.
    EXPECT_EQ(w->txtHdrRows->text(), QStringLiteral("12"));
}

// The preset brings its own row counts (what a store typed there before
// would misprint it); the lengths stay as they were.
TEST_F(DefPrint, PresetReplacesTheTextAndItsRowsAndEndsWithAnEmptyRow)
{
    auto w = open();
    w->txtConText->setPlainText(QStringLiteral("旧"));
    w->txtHdrRows->setText(QStringLiteral("3"));
    w->txtItemNameLen->setText(QStringLiteral("12"));
    // The answer is queued before the call, because readPreset asks its question and waits for the
    // reply.
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    w->readPreset(58);
    const QString text = w->txtConText->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("        欢迎光临\n"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("欢迎再来！\n"))) << text.toStdString();
    EXPECT_EQ(w->txtHdrRows->text(), QStringLiteral("1"));
    // Row counts belong to the preset's text: the 3 typed above must give way to 1, 6 and 2,
    // whereas the name length of 12 is the store's own choice and stays.
    EXPECT_EQ(w->txtTableHdrRows->text(), QStringLiteral("6"));
    EXPECT_EQ(w->txtBdyRows->text(), QStringLiteral("2"));
    EXPECT_EQ(w->txtItemNameLen->text(), QStringLiteral("12"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("是否读入系统默认的58mm小票打印机的格式？")});
}

// Every field of a preset is a variable the counter's receipt fills in, so
// a store that starts from a preset prints its sale, not the field names;
// each names the sale: number, time and store.
TEST_F(DefPrint, PresetFieldsAreTheReceiptsVariables)
{
    // The captions are stored with their brackets, so they can be compared directly with the
    // fields cut out of the text.
    const QStringList captions =
        scalar("select string_agg(FVarCaption, '|') from TDVariant where FTranType = 99").toString().split(u'|');
    for (int width : {58, 76}) {
        SCOPED_TRACE(width);
        auto w = open();
        zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
        w->readPreset(width);
        const QString text = w->txtConText->toPlainText();
        QStringList fields;
        // This matches an opening bracket, at least one character and the nearest closing bracket,
        // so two fields on a row are found separately.
        const QRegularExpression field(QStringLiteral("\\[[^\\]]+\\]"));
        for (auto it = field.globalMatch(text); it.hasNext();) fields << it.next().captured();
        for (const char *needed : {"[单号]", "[时间]", "[专卖店]", "[品名]", "[数量]", "[金额]", "[合计]", "[找零]"})
            EXPECT_TRUE(fields.contains(QString::fromUtf8(needed))) << needed;
        for (const QString &f : fields) EXPECT_TRUE(captions.contains(f)) << f.toStdString();
        // 单据号 is the caption for the bill number in the template of lent goods above; this receipt
        // calls it [单号], and the other word would be printed as it stands.
        EXPECT_FALSE(text.contains(QStringLiteral("单据号"))) << text.toStdString();
    }
}

}  // namespace
