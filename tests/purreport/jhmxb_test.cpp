// The purchase receipt detail: the query's rows and size groups (its own
// connection's), the window's size matrix bill by bill with the edge cases
// that used to drop or misplace figures, the criteria's checks, the
// drill-down to the bill, and what a user without right 702 gets.

#include "purfixture_test.h"

#include "com/registry.h"
#include "common/sizematrix.h"
#include "db/connection.h"
#include "modal.h"
#include "outside/conditionbuilder.h"
#include "outside/gridexport.h"
#include "purreport/frmRp_JhMxb.h"
#include "ui/supertextbox.h"
#include "workbook.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace zq::purreport;
using namespace zq::purreport::Internal;
using namespace purfixture;

namespace {

// Records which bills the window asks to open. Q_INVOKABLE lets both methods be called by name
// through the meta-object, so their names and parameter types are part of the contract. A Q_OBJECT
// class in a .cpp file also needs the moc include at the file's end, or the link fails.
class ViewedBills : public QObject {
    Q_OBJECT
public:
    // Shared by all instances, because the registered factory creates a new object per request and
    // a test has no pointer to it. The list outlives a test, so clear it before counting on its
    // contents.
    static inline QStringList calls;
    Q_INVOKABLE void Init(const QString &, int, const QString &) {}
    Q_INVOKABLE void ViewBill(int TranType, int BillID) { calls << QStringLiteral("%1:%2").arg(TranType).arg(BillID); }
};

}  // namespace

// The tests share one database per suite, loaded once. A test that changes a product must put it
// back, or the later ones compare against the wrong name.
class JhMxb : public PurReports {
protected:
    static void SetUpTestSuite()
    {
        // Must run first: the rows below refer to product 100 and to suppliers 9 and 10, which are
        // not inserted here.
        PurReports::SetUpTestSuite();
        zq::database::AdminSession s({}, dbName);
        // May 2024, one day per case: a size of another group's name, one
        // cell in two rows of 2.5, an unsized product returned, three sizes
        // at 12.3456.
        const char *const statements[] = {
            "insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, FRetailPrice_1, FUnit) values "
            "(500, '05.001', '腰带', 0, 'P500', 15, '条')",
            "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOrgaID, FDeleted) values "
            "(21, 112, '2024-05-01', 'J21', 1, 9, 0), (22, 112, '2024-05-02', 'J22', 1, 9, 0), "
            "(23, 114, '2024-05-03', 'T23', 1, 10, 0), (24, 112, '2024-05-04', 'J24', 1, 10, 0)",
            "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FRetailPrice, "
            "FRetailAmount, FMemo) values "
            "(21, 1, 100, 'k', 3, 20, 60, 120, 360, null), (22, 1, 100, 'l', 5, 20, 100, 120, 600, '分两行'), "
            "(23, 1, 500, 'm', 3, 8, 24, 15, 45, null), (24, 1, 100, 'n', 3, 12.3456, 37.0368, 120, 360, null)",
            "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
            "(21, 100, 'k', '红', 51, 1), (21, 100, 'k', '红', 61, 2), "
            "(22, 100, 'l', '红', 52, 2.5), (22, 100, 'l', '红', 52, 2.5), "
            "(23, 500, 'm', '', 0, 3), "
            "(24, 100, 'n', '红', 51, 1), (24, 100, 'n', '红', 52, 1), (24, 100, 'n', '红', 53, 1)",
        };
        for (const char *sql : statements) s.exec(QString::fromUtf8(sql));
        // A factory, not an instance: whoever asks for this name gets a fresh ViewedBills, which
        // is why its record is static.
        zq::com::Registry::instance().add(QStringLiteral("ZqDj_Ikpnu.RunBill"), [] { return new ViewedBills; });
    }

    // Builds a filled window for a date range. The dates overwrite whatever the criteria passed in
    // hold, the remaining fields are kept, and the criteria must be taken before FillData.
    static std::unique_ptr<frmRp_JhMxb> detail(const QDate &from, const QDate &to, const JhMxbCriteria &more = {})
    {
        auto w = std::make_unique<frmRp_JhMxb>();
        // The unique_ptr owns the window. If closing it deleted it as well, it would be freed
        // twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        JhMxbCriteria c = more;
        c.FromDate = from;
        c.ToDate = to;
        w->takeCriteria(c);
        w->FillData();
        return w;
    }
    // The size header rows: every size column's caption, joined by "|".
    static QStringList headerRows(const zq::ui::FlexGrid &g)
    {
        QStringList out;
        // Size columns are created by the fill and lie between FColor and FQty, so their range is
        // looked up by key. Without sizes first equals last and each header row gives an empty
        // string; a group shorter than the widest ends in empty cells, as in "38|39|".
        const int first = g.ColIndex(QStringLiteral("FColor")) + 1, last = g.ColIndex(QStringLiteral("FQty"));
        for (int r = 0; r < g.FixedRows(); ++r) {
            QStringList cells;
            for (int c = first; c < last; ++c) cells << g.TextMatrix(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QString tableState()
    {
        // A digest of the product table, a slash, then the number of work tables outside the
        // temporary schemas. The order inside string_agg matters: PostgreSQL may return updated
        // rows in another physical order, and the digest would then differ although the contents
        // are the same.
        zq::db::Recordset rs;
        rs.Open(QStringLiteral("select (select md5(string_agg(t::text, ',' order by t.FItemID)) from t_ICItem t) as items, "
                               "(select count(*) from pg_tables where schemaname not like 'pg_temp%' and "
                               " lower(tablename) in ('tmp_rp', 'tmp_sizegroup', 'billhzb')) as shared"),
                connString);
        return rs["items"].toString() + QLatin1Char('/') + rs["shared"].toString();
    }
};


TEST_F(JhMxb, QueryGivesSignedRowsAndItsOwnSizeGroups)
{
    // Taken before any query or update, so that the comparison at the end covers everything the
    // test does, including the renaming and its reversal.
    const QString before = tableState();
    // Amounts follow the signed quantity while the price stays positive: the return T2 has -4 at
    // 20, which gives -80, and -480 at the retail price of 120. The groups list the full range of
    // sizes of the products found, not just those in the rows: the condition on size 39 returns
    // one row, but 38 is still listed beside it.
    const struct {
        const char *what;
        int user;
        zq::db::Condition condition;
        const char *supplier, *stock;
        QStringList expected;   // FInterID|FBillNo|FColor|FSize|FQty|FPrice|FAmount|FRetailAmount
        QStringList groups;     // tmp_SizeGroup: group|size
    } cases[] = {
        {"receipts and a return in force, the latest bill of a day first", Manager, {}, "", "",
         {"1|J1|红|M|6|20|120|720", "1|J1|红|S|4|20|80|480", "2|T2|红|S|-4|20|-80|-480", "3|J3|黑|38|1|100|100|300",
          "3|J3|黑|39|2|100|200|600", "3|J3|蓝|L|2|25|50|240", "5|J5|白|S|2|5|10|20"},
         {"50|S", "50|M", "50|L", "60|38", "60|39"}},
        {"a supplier and a store", Manager, {}, "供应商A", "总店",
         {"1|J1|红|M|6|20|120|720", "1|J1|红|S|4|20|80|480", "2|T2|红|S|-4|20|-80|-480", "5|J5|白|S|2|5|10|20"},
         {"50|S", "50|M", "50|L"}},
        {"a condition over the size", Manager, {QStringLiteral("t8.FName = ?"), {QStringLiteral("39")}}, "", "",
         {"3|J3|黑|39|2|100|200|600"}, {"60|38", "60|39"}},
        {"a bound user: his store whatever he names", Bound, {}, "", "总店",
         {}, {}},
        {"a bound user: his store's receipts", Bound, {}, "", "",
         {"3|J3|黑|38|1|100|100|300", "3|J3|黑|39|2|100|200|600", "3|J3|蓝|L|2|25|50|240"},
         {"50|S", "50|M", "50|L", "60|38", "60|39"}},
        {"without 702 no purchase price or amount", NoPrice, {QStringLiteral("t5.FNumber = ?"), {QStringLiteral("02.001")}},
         "", "", {"3|J3|黑|38|1|||300", "3|J3|黑|39|2|||600"}, {"60|38", "60|39"}},
        // A value with quote and wildcards is only itself.
        {"a condition value with ', % and _", Manager, {QStringLiteral("t5.FName like ?"),
                                                         {zq::db::likeLiteral(QStringLiteral("衬'%_"))}},
         "", "", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        login(c.user);
        // A new connection per case, so that size groups left by the previous case cannot satisfy
        // this one.
        zq::db::Connection cn(connString);
        auto rs = PurReport().Rp_Jhmxb(March1, March31, c.condition, QString::fromUtf8(c.supplier),
                                       QString::fromUtf8(c.stock), &cn);
        EXPECT_EQ(rows(rs, {"FInterID", "FBillNo", "FColor", "FSize", "FQty", "FPrice", "FAmount", "FRetailAmount"}),
                  c.expected);
        QStringList groups;
        // Read on the connection the query ran on. PostgreSQL temporary tables are visible to
        // their own session alone, so another connection would not find these groups.
        for (const zq::common::SizeName &s : zq::common::readSizeGroups(cn))
            groups << QStringLiteral("%1|%2").arg(s.groupId).arg(s.size);
        EXPECT_EQ(groups, c.groups);
    }
    // Found literally: a product named with quote and wildcards.
    {
        zq::database::AdminSession s({}, dbName);
        // The doubled quote is SQL escaping; the stored name is 衬'%_. The change is made in its
        // own block, so the session object is gone before the queries start.
        s.exec(QStringLiteral("update t_ICItem set FName = '衬''%_' where FItemID = 300"));
    }
    login(Manager);
    // The full name finds both shoe sizes. The shorter one must find nothing: were its % left as a
    // wildcard, it would match the stored name as a prefix and return the same two rows.
    for (const char *value : {"衬'%_", "衬'%"}) {
        SCOPED_TRACE(value);
        const bool exact = QString::fromUtf8(value) == QStringLiteral("衬'%_");
        auto rs = PurReport().Rp_Jhmxb(March1, March31,
                                       {QStringLiteral("t5.FName like ?"), {zq::db::likeLiteral(QString::fromUtf8(value))}},
                                       {}, {});
        EXPECT_EQ(rows(rs, {"FInterID", "FSize"}), exact ? QStringList({"3|38", "3|39"}) : QStringList());
    }
    {
        zq::database::AdminSession s({}, dbName);
        // Restores the name for the tests that follow, and for the digest compared below.
        s.exec(QStringLiteral("update t_ICItem set FName = '皮鞋' where FItemID = 300"));
    }
    // Nothing written: no product changed, no shared work table.
    EXPECT_EQ(tableState(), before);
    // Equality alone would also hold if a shared work table had existed from the beginning, so the
    // count itself must be zero.
    EXPECT_TRUE(before.endsWith(QStringLiteral("/0")));
}

TEST_F(JhMxb, TwoConnectionsAtOnceKeepTheirOwnSizeGroups)
{
    // Both connections stay open together, and the second query runs before anything of the first
    // is read. Running them one after the other with the reads in between would not show an
    // overwrite.
    zq::db::Connection shoes(connString), shirts(connString);
    auto a = PurReport().Rp_Jhmxb(March1, March31, {QStringLiteral("t5.FNumber = ?"), {QStringLiteral("02.001")}}, {},
                                  {}, &shoes);
    auto b = PurReport().Rp_Jhmxb(March1, March31, {QStringLiteral("t5.FNumber = ?"), {QStringLiteral("01.02.001")}},
                                  {}, {}, &shirts);
    auto groupsOf = [](zq::db::Connection &cn) {
        QStringList out;
        for (const zq::common::SizeName &s : zq::common::readSizeGroups(cn)) out << s.size;
        return out;
    };
    EXPECT_EQ(groupsOf(shoes), (QStringList{"38", "39"}));
    EXPECT_EQ(groupsOf(shirts), (QStringList{"S", "M", "L"}));
    // The rows each call gave stay its own too.
    EXPECT_EQ(rows(a, {"FBillNo"}), (QStringList{"J3", "J3"}));
    // The shirt has four rows in March: J1 in M and S, the return T2 in S, and J3 in L.
    EXPECT_EQ(rows(b, {"FBillNo"}).size(), 4);
    auto left = shoes.OpenRecordset(QStringLiteral("select count(*) as n from tmp_Rp"));
    // Sizes 38 and 39 of J3 make two rows. A work table shared with the shirt query would hold its
    // four rows instead, or all six.
    EXPECT_EQ(left->Fields("n").toInt(), 2);
}

TEST_F(JhMxb, WindowFillsBillByBillWithSubtotalsAndTotal)
{
    auto w = detail(March1, March31);
    const zq::ui::FlexGrid &g = *w->Flex;
    // One header row per size group, so the body starts at row 2. The second group has two sizes
    // and leaves the third column blank.
    EXPECT_EQ(headerRows(g), (QStringList{"S|M|L", "38|39|"}));
    // Columns outside the size range repeat their caption in both header rows, here checked for
    // the quantity.
    EXPECT_EQ(g.TextMatrix(0, g.ColIndex(QStringLiteral("FQty"))), QStringLiteral("数量"));
    EXPECT_EQ(g.TextMatrix(1, g.ColIndex(QStringLiteral("FQty"))), QStringLiteral("数量"));
    // The bill's id is hidden but still filled: it is the last cell of the rows below, except in
    // the total, where it is empty.
    EXPECT_TRUE(g.ColHidden(g.ColIndex(QStringLiteral("FInterID"))));
    // The query returns a row per size; the window folds them into a line per bill, product and
    // colour. J1 has S 4 and M 6, so 10 pieces at 20 make 200. The total adds the bills with their
    // signs: 10 - 4 + 5 + 2 = 13 pieces, and 200 - 80 + 350 + 10 = 480.
    EXPECT_EQ(allCells(g, g.FixedRows()),
              (QStringList{
                  "2024-03-05|J1|供应商A|总店|01.02.001|衬衫A|件|P100|红|4|6||10|20.00|200.00|120.00|1,200.00||1",
                  "|J1(小计)|||||||||||10||200.00||1,200.00||1",
                  "2024-03-06|T2|供应商A|总店|01.02.001|衬衫A|件|P100|红|-4|||-4|20.00|-80.00|120.00|-480.00||2",
                  "|T2(小计)|||||||||||-4||-80.00||-480.00||2",
                  "2024-03-07|J3|供应商B|分店|02.001|皮鞋|双|P300|黑|1|2||3|100.00|300.00|300.00|900.00||3",
                  "2024-03-07|J3|供应商B|分店|01.02.001|衬衫A|件|P100|蓝|||2|2|25.00|50.00|120.00|240.00||3",
                  "|J3(小计)|||||||||||5||350.00||1,140.00||3",
                  // The socks' group has no header row: no size cell, counted.
                  "2024-03-09|J5|供应商A|总店|03.001|袜子|双|P400|白||||2|5.00|10.00|10.00|20.00||5",
                  "|J5(小计)|||||||||||2||10.00||20.00||5",
                  "合计||||||||||||13||480.00||1,880.00||"}));
    const int last = g.Rows() - 1;
    // The row before the total is J5's subtotal and row 3 is J1's. Testing column 0 in one and
    // column 5 in the other shows that the colour is not limited to the first cell.
    EXPECT_EQ(g.cellProperty(zq::ui::FlexGrid::PropBackColor, last - 1, 0).toLongLong(), qint64(0xF4FFFF));
    EXPECT_EQ(g.cellProperty(zq::ui::FlexGrid::PropBackColor, 3, 5).toLongLong(), qint64(0xF4FFFF));
    EXPECT_EQ(g.cellProperty(zq::ui::FlexGrid::PropBackColor, last, 0).toLongLong(), qint64(0xFFFFC0));

    // A double click opens the row's bill, from a line or its subtotal;
    // the total opens nothing.
    ViewedBills::calls.clear();
    // With two header rows, rows 2, 4 and 6 are the first lines of bills 1, 2 and 3. Flex_DblClick
    // takes no argument, so the current row has to be set before it is called.
    for (int row : {2, 4, 6, last}) {
        w->Flex->setRow(row);
        w->Flex_DblClick();
    }
    // The part after the colon is the hidden FInterID; the type is passed as 0. Three entries for
    // four clicks show that the total row made no call.
    EXPECT_EQ(ViewedBills::calls, (QStringList{"0:1", "0:2", "0:3"}));

    // An empty period: one header row, no subtotal, no total.
    w = detail(QDate(2024, 2, 1), QDate(2024, 2, 28));
    // Read through w, because g is bound to the grid of the window that the assignment above has
    // just replaced.
    EXPECT_EQ(w->Flex->FixedRows(), 1);
    EXPECT_EQ(w->Flex->Rows(), 1);
}

TEST_F(JhMxb, SizeMatrixEdgeCasesCountEveryFigureExactly)
{
    // Three strings per case: the line, the bill's subtotal and the total, which agree because a
    // day has one bill. In the first case size 61 has no column under S|M|L, so 1 is shown but 3
    // are counted and 3 × 20 = 60. In the last, 3 × 12.3456 = 37.0368 gives 37.04; rounding the
    // price first would give 37.05.
    const struct {
        const char *what;
        int day;   // of May 2024
        QStringList body;   // FQty of the sizes S|M|L, then the body columns
    } cases[] = {
        {"a size named only in another group counts without a cell", 1,
         {"1|||3|20.00|60.00|120.00|360.00", "|||3||60.00||360.00", "|||3||60.00||360.00"}},
        {"two rows of one cell add: 2.5 + 2.5", 2,
         {"|5||5|20.00|100.00|120.00|600.00", "|||5||100.00||600.00", "|||5||100.00||600.00"}},
        {"an unsized return: quantity and both amounts negative", 3,
         {"|||-3|8.00|-24.00|15.00|-45.00", "|||-3||-24.00||-45.00", "|||-3||-24.00||-45.00"}},
        {"12.3456 × 3 rounded once", 4,
         {"1|1|1|3|12.35|37.04|120.00|360.00", "|||3||37.04||360.00", "|||3||37.04||360.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QDate day(2024, 5, c.day);
        // The same day at both ends isolates one bill, and it works because the range includes
        // both its first and its last day.
        auto w = detail(day, day);
        const zq::ui::FlexGrid &g = *w->Flex;
        const int first = g.ColIndex(QStringLiteral("FColor")) + 1;
        QStringList got;
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            QStringList cells;
            // Unsized goods bring no size groups: the one header row has no size column.
            for (int col = first; col < first + 3; ++col)
                cells << (col < g.ColIndex(QStringLiteral("FQty")) ? g.TextMatrix(r, col) : QString());
            // Looked up by key, since the number of size columns before them changes from case to
            // case.
            for (const char *key : {"FQty", "FPrice", "FAmount", "FRetailPrice", "FRetailAmount"})
                cells << g.TextMatrix(r, g.ColIndex(QString::fromLatin1(key)));
            got << cells.join(QLatin1Char('|'));
        }
        EXPECT_EQ(got, c.body);
    }
}

TEST_F(JhMxb, WithoutThePurchasePriceRightNoPurchaseFigureAnywhere)
{
    // The manager's pass is the control: it proves that the figures would be found if they were
    // there, so the empty result for the other user means something.
    for (int user : {NoPrice, Manager}) {
        SCOPED_TRACE(user);
        login(user);
        auto w = detail(March1, March31);
        for (const char *key : {"FPrice", "FAmount"}) {
            const int col = w->Flex->ColIndex(QString::fromLatin1(key));
            // Hiding the column is not enough, as print and export work from the grid's cells. The
            // loop below therefore also requires them to be empty, subtotals and total included.
            EXPECT_EQ(w->Flex->ColHidden(col), user == NoPrice) << key;
            bool any = false;
            for (int r = w->Flex->FixedRows(); r < w->Flex->Rows(); ++r) any |= !w->Flex->TextMatrix(r, col).isEmpty();
            EXPECT_EQ(any, user == Manager) << key;
        }
        // Printing reads the same cells.
        const QString dir = QDir(zqtest::tempDir()).filePath(QStringLiteral("jhmxb%1").arg(user));
        QDir().mkpath(dir);
        // Sends the print to a PDF in this directory, and is unset straight afterwards so that
        // later prints are not diverted. The directory carries the user's number, so one file is
        // expected in each pass.
        qputenv("ZQ_PRINT_PDF_DIR", dir.toUtf8());
        w->actBar_ToolClick(QStringLiteral("print"));
        qunsetenv("ZQ_PRINT_PDF_DIR");
        EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.pdf")}).size(), 1);

        const QString path = QDir(zqtest::tempDir()).filePath(QStringLiteral("jhmxb.xlsx"));
        // Both users export to the same path. Without the removal the first user's workbook could
        // pass for the second's.
        QFile::remove(path);
        // Replaces the question for a file name, which would otherwise wait for an answer. The
        // empty chooser set after the export takes this one out again.
        zq::outside::setSavePathChooser([path](QWidget *, const QString &) { return path; });
        w->actBar_ToolClick(QStringLiteral("export"));
        zq::outside::setSavePathChooser({});
        ASSERT_TRUE(QFile::exists(path)) << zq::ui::MsgBoxHook::last().prompt.toStdString();
        const QStringList cells = zqtest::workbookCells(path);
        // The purchase total, the subtotal of J3 and the amount of J1. The workbook holds plain
        // numbers, so they are sought without thousands separators or decimals.
        for (const char *amount : {"480", "350", "200"})
            EXPECT_EQ(cells.contains(QString::fromLatin1(amount)), user == Manager) << amount;
        // The retail total is visible to both users, which also shows that the export was not
        // simply empty.
        EXPECT_TRUE(cells.contains(QStringLiteral("1880")));
    }
}

TEST_F(JhMxb, CriteriaRefuseBadDatesAndConditionsThenFillFromTheMenu)
{
    {
        frmRp_JhMxb_1 d;
        d.Init(frmRp_JhMxb::fieldCaptions(), frmRp_JhMxb::fieldColumns());
        // Two lists: every supplier and every store after "(全部)".
        EXPECT_EQ(d.txtSupplier->listItems(), (QStringList{"(全部)", "供应商A", "供应商B"}));
        EXPECT_EQ(d.txtStock->listItems(), (QStringList{"(全部)", "总店", "分店"}));
        const struct {
            const char *from, *to;
            const char *message;
        } cases[] = {
            {"", "2024-03-31", "“起始日期”不是正确的日期！"},
            {"2024-03-01", "2024-13-01", "“截止日期”不是正确的日期！"},
            {"2024-03-01", "abc", "“截止日期”不是正确的日期！"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.message);
            // Clears the messages of the previous case, so that the prompt checked below must come
            // from this one.
            zq::ui::MsgBoxHook::clear();
            // Written into the inner editor as raw text, because setDate takes a date and could
            // not bring in a month 13 or letters.
            d.txtFromDate->editor()->setText(QString::fromUtf8(c.from));
            d.txtToDate->editor()->setText(QString::fromUtf8(c.to));
            d.cmdOK_Click();
            EXPECT_FALSE(d.Isok());
            ASSERT_FALSE(zq::ui::MsgBoxHook::messages().isEmpty());
            EXPECT_EQ(zq::ui::MsgBoxHook::last().prompt, QString::fromUtf8(c.message));
        }
    }
    // A bound user is offered his store alone.
    login(Bound);
    {
        // Init is not called here: the store list is already filled by the constructor, for the
        // user logged in at that moment. That is why the login comes before the dialog.
        frmRp_JhMxb_1 d;
        EXPECT_EQ(d.txtStock->listItems(), (QStringList{"分店"}));
    }
    login(Manager);

    // The menu's id 3 opens the window; its tool asks the criteria, sets
    // the labels and fills.
    {
        Report report;
        report.ShowReport(connString, Manager, QStringLiteral("manager"), 3);
        // The unique_ptr takes over the window the menu opened and deletes it at the end of the
        // block.
        std::unique_ptr<QWidget> shown(report.lastWindow());
        ASSERT_NE(qobject_cast<frmRp_JhMxb *>(shown.get()), nullptr);
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("采购入库明细表"));
    }
    auto w = std::make_unique<frmRp_JhMxb>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // Has to be set up before the tool is clicked, since the click does not return until the modal
    // dialog has been answered.
    zqtest::whenModal<frmRp_JhMxb_1>([&](frmRp_JhMxb_1 *d) {
        d->txtFromDate->setDate(March1);
        d->txtToDate->setDate(March31);
        d->txtSupplier->setText(QStringLiteral("供应商B"));
        d->cmdOK_Click();
    });
    w->actBar_ToolClick(QStringLiteral("filter"));
    EXPECT_EQ(w->lblDate->text(), QStringLiteral("查询日期：2024-03-01 ～ 2024-03-31"));
    EXPECT_EQ(w->lblSupplier->text(), QStringLiteral("供应商：供应商B"));
    EXPECT_EQ(w->lblStock->text(), QStringLiteral("入库仓库：(全部)"));
    EXPECT_EQ(w->lblFilter->text(), QStringLiteral("(无)"));
    // Black shoes 3 and blue shirt 2 make J3's 5. The total's FBillNo is empty because its caption
    // stands in the date column.
    EXPECT_EQ(gridRows(*w->Flex, {"FBillNo", "FQty"}),
              (QStringList{"J3|3", "J3|2", "J3(小计)|5", "|5"}));
    // A cancelled dialog leaves everything as it was.
    zqtest::whenModal<frmRp_JhMxb_1>([](frmRp_JhMxb_1 *d) { d->cmdExit->click(); });
    w->actBar_ToolClick(QStringLiteral("filter"));
    // Two header rows and the four body rows of the previous fill.
    EXPECT_EQ(w->Flex->Rows(), 6);
}

TEST_F(JhMxb, ConditionValuesWithQuoteAndWildcardsAreFoundLiterally)
{
    {
        zq::database::AdminSession s({}, dbName);
        s.exec(QStringLiteral("update t_ICItem set FName = '皮鞋''%_A' where FItemID = 300"));
    }
    // The stored name is 皮鞋'%_A. As a pattern, "%_" would match any name that is not empty and
    // bring in the shirts and socks; taken literally it finds the shoes alone. "_A'" has the right
    // characters in the wrong order and gives no rows, not even a total.
    const struct {
        const char *compare, *value;
        QStringList bills;   // FBillNo of the rows
    } cases[] = {
        {"包含", "'%_", {"J3", "J3(小计)", ""}},
        {"包含", "%_", {"J3", "J3(小计)", ""}},
        {"包含", "_A'", {}},
        {"等于", "皮鞋'%_A", {"J3", "J3(小计)", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        frmRp_JhMxb_1 d;
        d.Init(frmRp_JhMxb::fieldCaptions(), frmRp_JhMxb::fieldColumns());
        // A dialog may start with remembered conditions, which would narrow the result further.
        // Row 0 is the header, so the condition goes into row 1, added if the grid has none.
        d.Filter->ClearCondition();
        auto *g = d.Filter->Grid();
        if (g->Rows() < 2) d.Filter->AddRow();
        g->setTextMatrix(1, zq::outside::ConditionBuilder::ColField, QStringLiteral("商品名称"));
        g->setTextMatrix(1, zq::outside::ConditionBuilder::ColCompare, QString::fromUtf8(c.compare));
        g->setTextMatrix(1, zq::outside::ConditionBuilder::ColValue, QString::fromUtf8(c.value));
        d.txtFromDate->setDate(March1);
        d.txtToDate->setDate(March31);
        d.cmdOK_Click();
        ASSERT_TRUE(d.Isok()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
        frmRp_JhMxb w;
        w.takeCriteria(d.criteria());
        w.FillData();
        EXPECT_EQ(gridRows(*w.Flex, {"FBillNo"}), c.bills);
    }
    {
        zq::database::AdminSession s({}, dbName);
        s.exec(QStringLiteral("update t_ICItem set FName = '皮鞋' where FItemID = 300"));
    }
    // What the dialog remembers does not follow other tests.
    frmRp_JhMxb_1 d;
    d.Init(frmRp_JhMxb::fieldCaptions(), frmRp_JhMxb::fieldColumns());
    d.Filter->ClearCondition();
    // Saving the cleared state is what makes it last beyond this dialog.
    d.Filter->SaveCondition();
}

#include "jhmxb_test.moc"
