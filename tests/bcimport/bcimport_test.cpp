// The barcode import: one workbook read as .xlsx (written here with
// libxlsxwriter), as .xls (codes.xls, made by make_codes_xls.py) and as
// .csv in GB18030, two sheets, a 13-digit number cell;
// one table of rows, each bad one refused with its row number and field and
// nothing stored; a clerk without B42 refused; the window's path.

#include "frmImpBarCode.h"
#include "importdata.h"
#include "sheet/sheet.h"

#include "core/error.h"
#include "cuttingproxy.h"
#include "database/accountsets.h"
#include "testenv.h"
#include "toolhelp.h"
#include "ui/msgbox.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>
#include <iconv.h>
#include <xlsxwriter.h>

using zq::database::AdminSession;
using namespace zq::bcimport;

namespace {

// The rows of the workbook's first sheet, header first.
const QList<QStringList> goodRows = {
    {"货号", "颜色", "尺码", "条码"},
    {"A1", "红", "S", "6901234567890"},
    {"A1", "蓝", "M", "6901234567891"},
    {"B2", "", "", "B2-0001"},
};

// Writes goodRows-like rows to codes.xlsx in `dir` and returns the path. Cells go in as text,
// except that with `numberBarcodes` a cell of the fourth column below the header becomes a number
// cell when it parses as one: 6901234567890 does, B2-0001 does not and stays text, so that one
// column mixes both kinds. The name is fixed, so a second call for the same folder replaces the
// first file.
QString writeXlsx(const QString &dir, const QList<QStringList> &rows, bool numberBarcodes)
{
    const QString path = dir + QStringLiteral("/codes.xlsx");
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "条码");
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            bool number = false;
            const double v = rows[r][c].toDouble(&number);
            if (numberBarcodes && number && r > 0 && c == 3)
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v, nullptr);
            else
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
        }
    // The second sheet makes the workbook's list two names long, so a reader has to pick its sheet
    // by name and not just take what is there.
    lxw_worksheet *other = workbook_add_worksheet(wb, "说明");
    worksheet_write_string(other, 0, 0, "备注", nullptr);
    // The file is written out and the workbook freed here, so the path can be read only after this
    // call and `wb` must not be used again.
    workbook_close(wb);
    return path;
}

// Writes the rows to codes.csv in `dir`, encoded in GB18030. The cells are joined with plain
// commas and no quoting, so a test row must not hold a comma, a quote or a line break.
QString writeGbCsv(const QString &dir, const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &r : rows) text += r.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    // GB18030 needs at most twice the bytes of the UTF-8 text: an ASCII character stays one byte,
    // a two-byte one can grow to four, and a three-byte Chinese one takes two or four. The buffer
    // therefore cannot run out during the single conversion call.
    QByteArray out(utf8.size() * 2 + 4, '\0');
    char *in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    char *o = out.data();
    size_t outLeft = size_t(out.size());
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // iconv counts `outLeft` down as it writes, so the difference is the length in use. For 货号
    // alone, 6 bytes in, the buffer is 16, 12 are left over and 4 are kept.
    out.truncate(out.size() - int(outLeft));
    const QString path = dir + QStringLiteral("/codes.csv");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(out);
    return path;
}

// The account set is created once and shared by the tests of this suite, so what one test stores
// is still there for the next. Tests that import call reset() first, and anything else they change
// they must put back themselves.
class BarcodeImport : public ::testing::Test {
protected:
    // Besides the products described below, A1-00 is there as a trap: its code sorts before A1-01,
    // but it is marked deleted, so A1 barcodes must still go to item 11. Size group 50 is the
    // parent of S (51) and M (52), and a product names the group, not the sizes.
    static void SetUpTestSuite()
    {
        connString = zqtest::freshAccountSet(&dbName);
        AdminSession s({}, dbName);
        s.exec(QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values "
                              "(50, '50', '成人', 0), (51, '01', 'S', 50), (52, '02', 'M', 50)"));
        // Style A1 has two products: the first by code (A1-01) takes the
        // barcodes; B2 has one; C3 holds a barcode already.
        s.exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, FDel) values "
                              "(10, 'A1-02', '衬衫', 50, 'A1', 0), (11, 'A1-01', '衬衫', 50, 'A1', 0), "
                              "(9, 'A1-00', '旧衬衫', 50, 'A1', 1), "
                              "(12, 'B2-01', '袜子', 0, 'B2', 0), (13, 'C3-01', '帽子', 0, 'C3', 0)"));
        // Colours belong to a product, not to a style. 绿 exists only on item 10, so a row for A1
        // with 绿 is refused even though another product of that style has it.
        s.exec(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (11, '01', '红'), "
                              "(11, '02', '蓝'), (10, '01', '绿')"));
        // B2-0001 is also in goodRows and already sits on its own product, so importing it is
        // accepted and adds no row. HELD belongs to C3 and serves as the code that A1 may not
        // take.
        s.exec(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FProductNo, FColor) values "
                              "(13, 'HELD', 'C3', ''), (12, 'B2-0001', 'B2', '')"));
        // User 7 passes as a manager without any grant row. User 6 has neither, which the
        // permission test relies on.
        s.exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (7, 'manager', 1), "
                              "(6, 'clerk', 0)"));
    }
    void SetUp() override { zq::ui::MsgBoxHook::clear(); }

    // Maps the four fields to the headings of goodRows and leaves the `read` flags at their
    // defaults. A test that wants a field left out changes its own copy.
    static FieldMap columns()
    {
        FieldMap m;
        m.column[ProductNo] = QStringLiteral("货号");
        m.column[Color] = QStringLiteral("颜色");
        m.column[Size] = QStringLiteral("尺码");
        m.column[BarCode] = QStringLiteral("条码");
        return m;
    }
    // Gives one text per stored barcode, in barcode order: code, item, colour, size and size id,
    // such as A1-0009:11:红:S:51. The coalesce calls matter because a null joined with || would
    // turn the whole text null; with them a row without colour or size reads HELD:13:::0.
    static QStringList stored()
    {
        AdminSession s({}, dbName);
        QStringList out;
        for (const QVariantList &r : s.rows(QStringLiteral(
                 "select FBarCode || ':' || FItemID || ':' || coalesce(FColor, '') || ':' || coalesce(FSize, '') || ':' "
                 "|| coalesce(FSizeID, 0) from t_ICItem_BarCode order by FBarCode")))
            out << r[0].toString();
        return out;
    }
    // Brings the table back to three rows: HELD and B2-0001 are kept and A1-0009 is made anew. The
    // two kept rows are not rewritten, so a test that altered them would pass the change on to
    // later tests.
    static void reset()
    {
        AdminSession s({}, dbName);
        s.exec(QStringLiteral("delete from t_ICItem_BarCode where FBarCode not in ('HELD', 'B2-0001')"));
        s.exec(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FProductNo, FColor, FSize, FSizeID) "
                              "values (11, 'A1-0009', 'A1', '红', 'S', 51)"));
    }
    static inline QString dbName, connString;
};

TEST_F(BarcodeImport, SheetsReadAlikeFromXlsxAndGb18030Csv)
{
    QTemporaryDir dir;
    // The barcodes are number cells here but text in the CSV, so the equal rows below also prove
    // that the cell type makes no difference to the reader.
    const QString xlsx = writeXlsx(dir.path(), goodRows, true);
    EXPECT_EQ(zq::sheet::sheetNames(xlsx), (QStringList{"条码", "说明"}));
    const zq::sheet::Sheet a = zq::sheet::readSheet(xlsx, QStringLiteral("条码"));
    const QString csv = writeGbCsv(dir.path(), goodRows);
    // A CSV has no sheets of its own; it is offered as a single one named after the file, without
    // the extension.
    EXPECT_EQ(zq::sheet::sheetNames(csv), (QStringList{"codes"}));
    const zq::sheet::Sheet b = zq::sheet::readSheet(csv, QStringLiteral("codes"));
    // This workbook is a stored fixture with the same content as goodRows. A change to goodRows
    // needs codes.xls made again, or the comparisons with `c` fail.
    const QString xls = QStringLiteral(BCIMPORT_FIXTURES "/codes.xls");
    EXPECT_EQ(zq::sheet::sheetNames(xls), (QStringList{"条码", "说明"}));
    const zq::sheet::Sheet c = zq::sheet::readSheet(xls, QStringLiteral("条码"));
    EXPECT_EQ(a.columns, goodRows[0]);
    EXPECT_EQ(a.columns, b.columns);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.columns, c.columns);
    EXPECT_EQ(a.rows, c.rows);
    // The 13-digit number cell reads as its digits.
    EXPECT_EQ(a.rows[0][3], QStringLiteral("6901234567890"));
    try {
        // The call has to throw; the failure after it catches a reader that quietly returns an
        // empty sheet.
        zq::sheet::readSheet(xlsx, QStringLiteral("无此表"));
        ADD_FAILURE();
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.number(), zq::sheet::SheetMissing);
        EXPECT_EQ(e.description(), QStringLiteral("工作表“无此表”不存在！"));
    }
    // Numbers are written out in plain decimals. The second value would otherwise tend to appear
    // with an exponent, which is no use as a code.
    EXPECT_EQ(zq::sheet::numberText(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(zq::sheet::numberText(1e-7), QStringLiteral("0.0000001"));
}

TEST_F(BarcodeImport, GoodRowsLinkToTheFirstProductOfTheirStyleAndSize)
{
    reset();
    QTemporaryDir dir;
    const zq::sheet::Sheet s = zq::sheet::readSheet(writeXlsx(dir.path(), goodRows, true), QStringLiteral("条码"));
    // The count is of rows accepted, not of rows added: three rows go in, but B2-0001 was stored
    // before, so the table grows from three to five.
    EXPECT_EQ(importBarcodes(connString, 7, s, columns()), 3);
    EXPECT_EQ(stored(), (QStringList{"6901234567890:11:红:S:51", "6901234567891:11:蓝:M:52", "A1-0009:11:红:S:51",
                                     "B2-0001:12:::0", "HELD:13:::0"}));
    // Colour not ticked: not read; a new row gets none, a code in use keeps
    // its own whatever the sheet's column says.
    reset();
    FieldMap m = columns();
    // With colour unread, the extra row 蓝 for A1-0009 is accepted and the stored 红 stays. The same
    // row with colour read is the refused case MovedToAnotherColour further down.
    m.read[Color] = false;
    QList<QStringList> rows = goodRows;
    rows << QStringList{"A1", "蓝", "S", "A1-0009"};
    const zq::sheet::Sheet t = zq::sheet::readSheet(writeGbCsv(dir.path(), rows), QStringLiteral("codes"));
    EXPECT_EQ(importBarcodes(connString, 7, t, m), 4);
    EXPECT_EQ(stored(), (QStringList{"6901234567890:11::S:51", "6901234567891:11::M:52", "A1-0009:11:红:S:51",
                                     "B2-0001:12:::0", "HELD:13:::0"}));
}

// A row without a barcode (blank, or its cell empty) is passed over and
// counted; the other rows go in as without it.
TEST_F(BarcodeImport, RowsWithoutABarcodeArePassedOverAndCounted)
{
    reset();
    QTemporaryDir dir;
    QList<QStringList> rows = goodRows;
    // Two spaces count as no barcode, just like the empty cell appended below; each adds one to
    // the count of rows passed over.
    rows.insert(2, QStringList{"A1", "红", "S", "  "});
    rows << QStringList{"B2", "", "", ""};
    const zq::sheet::Sheet s = zq::sheet::readSheet(writeGbCsv(dir.path(), rows), QStringLiteral("codes"));
    // Starts at a value the import cannot report, so that a count never written would show up as a
    // failure.
    int passedOver = -1;
    EXPECT_EQ(importBarcodes(connString, 7, s, columns(), &passedOver), 3);
    EXPECT_EQ(passedOver, 2);
    EXPECT_EQ(stored(), (QStringList{"6901234567890:11:红:S:51", "6901234567891:11:蓝:M:52", "A1-0009:11:红:S:51",
                                     "B2-0001:12:::0", "HELD:13:::0"}));
}

// A1-01 comes in 红 and 蓝 (绿 is another product's), B2 in no colour and no
// size; A1-0009 is A1 红 S already.
TEST_F(BarcodeImport, ABadRowIsRefusedWithItsRowAndFieldAndNothingIsStored)
{
    struct Case {
        const char *name;
        QStringList row;   // appended after the good rows: sheet row 5
        const char *message;
    };
    // Each row lands on sheet row 5, since the header is row 1 and the three good rows take 2 to
    // 4. The same numbering makes row 2 the first use of 6901234567890 in the first case.
    const Case cases[] = {
        {"BarcodeTwice", {"A1", "红", "S", "6901234567890"}, "第5行“条形码”“6901234567890”与第2行重复！"},
        {"HeldByAnother", {"A1", "红", "S", "HELD"}, "第5行“条形码”“HELD”已是商品“C3-01 帽子”的条形码！"},
        {"MovedToAnotherColour", {"A1", "蓝", "S", "A1-0009"},
         "第5行“条形码”“A1-0009”已是“红 S”的条形码，不能改为“蓝 S”！"},
        {"MovedToAnotherSize", {"A1", "红", "M", "A1-0009"},
         "第5行“条形码”“A1-0009”已是“红 S”的条形码，不能改为“红 M”！"},
        {"ColourTheProductLacks", {"A1", "绿", "S", "690002"}, "第5行“颜色”“绿”不在商品的颜色中！"},
        {"ColourOnAProductWithNone", {"B2", "红", "", "690003"}, "第5行“颜色”“红”不在商品的颜色中！"},
        {"UnknownSize", {"A1", "红", "XXL", "690000"}, "第5行“尺码”“XXL”不在商品的尺码组中！"},
        {"UnknownStyle", {"Z9", "红", "S", "690001"}, "第5行“货号”“Z9”没有对应的商品！"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        // Each case starts from the same stored rows and a new copy of goodRows, so no case
        // depends on the outcome of the one before.
        reset();
        const QStringList before = stored();
        QList<QStringList> rows = goodRows;
        rows << c.row;
        const zq::sheet::Sheet s = zq::sheet::readSheet(writeGbCsv(dir.path(), rows), QStringLiteral("codes"));
        try {
            importBarcodes(connString, 7, s, columns());
            ADD_FAILURE() << c.name;
        } catch (const zq::Error &e) {
            EXPECT_EQ(e.description(), QString::fromUtf8(c.message)) << c.name;
        }
        // The three good rows stand before the bad one in the sheet. An import that stored rows as
        // it went would already have added two barcodes by then, and this comparison would show
        // them.
        EXPECT_EQ(stored(), before) << c.name;
    }
}

// One pass names every bad row, in the sheet's order, and writes none of
// the good ones.
TEST_F(BarcodeImport, EveryBadRowIsNamedAtOnce)
{
    reset();
    const QStringList before = stored();
    QTemporaryDir dir;
    QList<QStringList> rows = goodRows;
    // The inserted row becomes sheet row 3 and moves the later ones down, so 6901234567891 is now
    // on row 4 and the two appended rows are 6 and 7. This row has two faults and gives two lines,
    // colour before size.
    rows.insert(2, QStringList{"A1", "绿", "XXL", "690010"});
    rows << QStringList{"A1", "黑", "S", "690011"} << QStringList{"C3", "", "", "6901234567891"};
    const zq::sheet::Sheet s = zq::sheet::readSheet(writeGbCsv(dir.path(), rows), QStringLiteral("codes"));
    try {
        importBarcodes(connString, 7, s, columns());
        ADD_FAILURE();
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.description(), QStringLiteral("第3行“颜色”“绿”不在商品的颜色中！\n"
                                                  "第3行“尺码”“XXL”不在商品的尺码组中！\n"
                                                  "第6行“颜色”“黑”不在商品的颜色中！\n"
                                                  "第7行“条形码”“6901234567891”与第4行重复！"));
    }
    EXPECT_EQ(stored(), before);
}

TEST_F(BarcodeImport, AClerkWithoutB42IsRefused)
{
    reset();
    QTemporaryDir dir;
    const zq::sheet::Sheet s = zq::sheet::readSheet(writeGbCsv(dir.path(), goodRows), QStringLiteral("codes"));
    try {
        importBarcodes(connString, 6, s, columns());
        ADD_FAILURE();
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.description(), QStringLiteral("没有“修改商品档案”的权限！"));
    }
    AdminSession a({}, dbName);
    // The same user and the same sheet succeed once the grant exists, which shows that the right
    // alone caused the refusal.
    a.exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (6, 'B42', '1')"));
    EXPECT_EQ(importBarcodes(connString, 6, s, columns()), 3);
    // The account set outlives this test, so the grant is taken away again. The check above is an
    // EXPECT, so a wrong count does not skip this step.
    a.exec(QStringLiteral("delete from t_Grant where FUserID = 6"));
}

TEST_F(BarcodeImport, TheWizardReadsTheColumnsAndImports)
{
    reset();
    QTemporaryDir dir;
    frmImpBarCode w(connString, 7);
    w.openFile(writeXlsx(dir.path(), goodRows, true));
    EXPECT_EQ(w.cmbSheet->count(), 2);
    // A QComboBox keeps a text outside its list only when it is editable. This is how a sheet name
    // that does not exist can reach readColumns().
    w.cmbSheet->setCurrentText(QStringLiteral("无此表"));
    w.readColumns();
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("工作表“无此表”不存在！"));
    w.cmbSheet->setCurrentIndex(0);
    w.readColumns();
    // One table row per source column. This is an ASSERT because the item() calls below would
    // dereference null on a shorter table.
    ASSERT_EQ(w.FlexSource->rowCount(), 4);
    // The style column moved down a row, then back.
    w.FlexSource->setCurrentCell(0, 1);
    // The second move is made without selecting the row again, so moveSource() has to leave the
    // selection on the row it moved.
    w.moveSource(1);
    EXPECT_EQ(w.FlexSource->item(1, 1)->text(), QStringLiteral("货号"));
    w.moveSource(-1);
    EXPECT_EQ(w.FlexSource->item(0, 1)->text(), QStringLiteral("货号"));
    // The replies must be queued before importRows(), which asks from inside the call: Yes answers
    // the question, OK closes the report.
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::OK);
    EXPECT_TRUE(w.importRows());
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("引入成功，共引入3个条形码！"));
    EXPECT_EQ(zq::ui::mb::iconOf(zq::ui::MsgBoxHook::last().buttons), zq::ui::mb::Information);
    EXPECT_EQ(w.lblComplete->text(), QStringLiteral("3"));
    // A refused sheet says that nothing went in.
    QTemporaryDir bad;
    QList<QStringList> rows = goodRows;
    rows << QStringList{"A1", "绿", "S", "690002"};
    w.openFile(writeXlsx(bad.path(), rows, true));
    w.cmbSheet->setCurrentIndex(0);
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::OK);
    // The sheet's three good rows do not count as a partial success: the result is false and the
    // label falls back from 3 to 0.
    EXPECT_FALSE(w.importRows());
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt,
              QStringLiteral("第5行“颜色”“绿”不在商品的颜色中！\n\n没有引入任何条形码。"));
    EXPECT_EQ(w.lblComplete->text(), QStringLiteral("0"));
    w.openFile(writeXlsx(dir.path(), goodRows, true));
    w.cmbSheet->setCurrentIndex(0);
    // A ticked field whose column is not ticked stops before anything is read.
    w.FlexSource->item(1, 0)->setCheckState(Qt::Unchecked);
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::OK);
    EXPECT_FALSE(w.importRows());
    // The unticked table row has index 1; the message counts from one and calls it 2.
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QStringLiteral("第“2”行必须选择引入！"));
}

// With the server gone once the sheet was read, the import says that no
// barcode went in and that it can be tried again, naming the server; the
// counts show nothing imported.
TEST_F(BarcodeImport, AServerOutOfReachIsToldAsNothingImported)
{
    reset();
    QTemporaryDir dir;
    // Held in an optional so that the proxy can be destroyed at a chosen moment while the window
    // lives on with its connection string. The fixture's own connection string goes round the
    // proxy, so stored() still works afterwards.
    std::optional<zqtest::CuttingProxy> server(std::in_place, zqtest::Cut::BeforeStatement, "never sent");
    frmImpBarCode w(server->connString(connString), 7);
    w.openFile(writeXlsx(dir.path(), goodRows, true));
    w.cmbSheet->setCurrentIndex(0);
    w.readColumns();
    ASSERT_EQ(w.FlexSource->rowCount(), 4);
    server.reset();
    // A connection left idle from before could otherwise be picked up again. With none left, the
    // import has to connect anew and fails at that point, which is the message expected below.
    zq::db::closeIdleConnections();
    zq::ui::MsgBoxHook::clear();
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::Yes);
    zq::ui::MsgBoxHook::enqueue(zq::ui::mb::OK);
    EXPECT_FALSE(w.importRows());
    EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt,
              QStringLiteral("未引入：无法连接数据库服务器“本机”：服务器没有运行。条形码没有引入，可以再次引入。"));
    EXPECT_EQ(w.lblComplete->text(), QStringLiteral("0"));
    // The three rows are those that reset() left.
    EXPECT_EQ(stored().size(), 3);
}

// Asked for help on a console, the tool says what it does and ends,
// without a window or a login.
TEST(BcImportTool, HelpIsPrintedOnTheConsole)
{
    for (const char *option : {"--help", "-h"}) {
        // Runs the built program itself. The text has to arrive on standard output with exit code
        // 0; whatever came on the error stream is only shown if the code is wrong.
        const zqtest::ToolHelp h = zqtest::askForHelp(QStringLiteral(BCIMPORT_PATH), {QString::fromLatin1(option)});
        EXPECT_EQ(h.code, 0) << option << h.err.toStdString();
        EXPECT_TRUE(h.out.contains(QStringLiteral("条形码"))) << h.out.toStdString();
        EXPECT_TRUE(h.out.contains(QStringLiteral("--help"))) << h.out.toStdString();
    }
}

}  // namespace
