// The supplier reports: per supplier and product, per supplier and line by
// line, over one account set with every kind of stock movement. Each row
// balances, openings and closings equal the stock engine, the three reports
// agree, a store-bound user counts his store, and without right 702 no
// amount reaches the screen, the printout or the spreadsheet.

#include "../database/stock_fixture.h"

#include "com/registry.h"
#include "core/error.h"
#include "database/accountsets.h"
#include "db/recordset.h"
#include "modal.h"
#include "outside/conditionbuilder.h"
#include "outside/gridexport.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "pageset/pageset.h"
#include "print/gridprint.h"
#include "purreport/module.h"
#include "purreport/purreport.h"
#include "purreport/supplierstock.h"
#include "reportsuite.h"
#include "settings/settings.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "workbook.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfWriter>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <map>

using namespace zq::purreport;
using namespace zq::purreport::Internal;

namespace {

// Stores 1 and 2. Supplier A's shirt (sizes) and trousers (none), supplier
// B's shoes and a second pair whose name looks like a LIKE pattern's match,
// socks of no supplier. The books open in February; March's opening is
// February's receipts, as the month close left it. Costed at the last
// purchase price, so bill 3's revaluation of store 1 counts.
void loadSupplierStock(zq::database::AdminSession &s)
{
    // The deletes come first so that the six settings hold just the values inserted here. March
    // 2024 is set as the current period and February as the first one, so the ICBal rows for
    // period 3 must agree with bills 1 and 2: 10 shirts for 200, 5 trousers for 150 and 8 pairs of
    // shoes for 400. A change to either of those bills needs the same change in ICBal and
    // ICBal_Entry, or the ranges from February and from March stop agreeing.
    const char *const statements[] = {
        "delete from t_systemprofile where FKey in ('CurrentYear', 'CurrentPeriod', 'StartYear', 'StartPeriod', "
        "'Closed', 'CostStyle')",
        "insert into t_systemprofile (FKey, FValue) values ('CurrentYear', '2024'), ('CurrentPeriod', '3'), "
        "('StartYear', '2024'), ('StartPeriod', '2'), ('Closed', '1'), ('CostStyle', '0')",
        "insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '总店'), (2, '02', '分店')",
        "insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
        "(9, 2, '09', '供应商A', 0, 1), (10, 2, '10', '供应商B', 0, 1)",
        "insert into t_Supplier (FItemID, FNumber, FName) values (9, '09', '供应商A'), (10, '10', '供应商B')",
        "insert into t_Size (FItemID, FNumber, FName, FParentID) values (50, '50', '上装', 0), "
        "(51, '01', 'S', 50), (52, '02', 'M', 50), (60, '60', '鞋', 0), (61, '01', '38', 60), (62, '02', '39', 60)",
        "insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, Fpp, FRetailPrice_1, FUnit, "
        "FSupplierID) values (100, '01.001', '衬衫', 50, 'P100', '甲', 50, '件', 9), "
        "(200, '01.002', '裤子', 0, 'P200', '甲', 45, '条', 9), "
        "(300, '02.001', '鞋''%_1', 60, 'P300', '乙', 90, '双', 10), "
        "(301, '02.002', '鞋xx1', 60, 'P301', '乙', 90, '双', 10), "
        "(302, '02.003', '靴子', 0, 'P302', '乙', 120, '双', 10), "
        "(400, '03.001', '袜子', 0, 'P400', '丙', 5, '双', null)",
        "insert into t_User (FUserID, FUserName, FManager, FStockID) values (7, 'manager', 1, 0), "
        "(5, 'bound', 0, 2), (6, 'noprice', 0, 0)",
        "insert into t_Grant (FUserID, FSubSystemID, FGrant) values (5, '702', '1'), (6, '702', '0'), (6, '715', '1')",
        "insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal) values "
        "(2024, 3, 1, 100, 10, 20, 200), (2024, 3, 1, 200, 5, 30, 150), (2024, 3, 2, 300, 8, 50, 400)",
        "insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty) values "
        "(2024, 3, 1, 100, '红', 51, 4), (2024, 3, 1, 100, '红', 52, 6), (2024, 3, 2, 300, '黑', 61, 3), "
        "(2024, 3, 2, 300, '黑', 62, 5)",
        // 31 moves from store 1 into store 2; 27 lends 3 of which 1 was sold;
        // 16 is blanked out, 12 has FDeleted NULL and counts.
        "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, FOrgaID, FDeleted) "
        "values (1, 112, '2024-02-20', 'J01', 1, null, 9, 0), (2, 115, '2024-02-21', 'Q02', 2, null, null, 0), "
        "(3, 112, '2024-03-05', 'J03', 1, null, 9, 0), (4, 114, '2024-03-06', 'T04', 1, null, 9, 0), "
        "(5, 115, '2024-03-08', 'Q05', 2, null, null, 0), (6, 125, '2024-03-09', 'C06', null, 1, null, 0), "
        "(7, 31, '2024-03-11', 'D07', 2, 1, null, 0), (8, 99, '2024-03-12', 'S08', null, 2, null, 0), "
        "(9, 27, '2024-03-13', 'L09', null, 1, null, 0), (10, 17, '2024-03-15', 'R10', 1, null, null, 0), "
        "(11, 112, '2024-03-16', 'J11', 1, null, 9, 1), (12, 112, '2024-03-18', 'J12', 2, null, 10, null), "
        "(13, 112, '2024-03-20', 'J13', 1, null, 9, 0), (14, 99, '2024-03-25', 'S14', null, 1, null, 0), "
        // The head office's bills as the exchange stores them in store 2: a
        // purchase (12), a purchase return (14), a sale returned into the
        // store (24).
        "(21, 12, '2024-03-07', 'X21', 2, null, 10, 0), (22, 14, '2024-03-14', 'X22', 2, null, 10, 0), "
        "(23, 24, '2024-03-21', 'X23', null, 2, null, 0)",
        "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FCost, "
        "FUnitCost, FSaleQty, FTjStockID) values "
        "(1, 1, 100, 'a', 10, 20, 200, null, null, null, null), (1, 2, 200, 'b', 5, 30, 150, null, null, null, null), "
        "(2, 1, 300, 'c', 8, 50, 400, null, null, null, null), "
        "(3, 1, 100, 'd', 6, 20, 120, null, null, null, null), (3, -1, 100, null, 0, 0, 30, null, null, null, 1), "
        "(4, 1, 100, 'e', 2, 20, 40, null, null, null, null), (5, 1, 300, 'f', 4, 50, 200, null, null, null, null), "
        "(6, 1, 200, null, 1, 30, 30, 30, null, null, null), (7, 1, 100, 'g', 3, 20, 60, 60, null, null, null), "
        "(8, 1, 100, 'h', 2, 50, 100, 40, null, null, null), (8, 2, 300, 'i', 1, 90, 90, 50, null, null, null), "
        "(9, 1, 200, null, 3, 40, 120, null, 30, 1, null), (10, 1, 200, null, 1, 30, 30, 30, null, null, null), "
        "(11, 1, 100, 'j', 50, 20, 1000, null, null, null, null), (12, 1, 300, 'k', 2, 50, 100, null, null, null, null), "
        "(13, 1, 400, null, 5, 5, 25, null, null, null, null), (14, 1, 200, null, 1, 45, 45, 30, null, null, null), "
        "(21, 1, 302, null, 5, 60, 300, null, null, null, null), (22, 1, 302, null, 2, 60, 120, null, null, null, null), "
        "(23, 1, 302, null, 1, 100, 100, 60, null, null, null)",
        "insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
        "(1, 100, 'a', '红', 51, 4), (1, 100, 'a', '红', 52, 6), (2, 300, 'c', '黑', 61, 3), (2, 300, 'c', '黑', 62, 5), "
        "(3, 100, 'd', '红', 51, 2), (3, 100, 'd', '红', 52, 4), (4, 100, 'e', '红', 51, 2), (5, 300, 'f', '黑', 61, 4), "
        "(7, 100, 'g', '红', 51, 1), (7, 100, 'g', '红', 52, 2), (8, 100, 'h', '红', 52, 2), (8, 300, 'i', '黑', 61, 1), "
        "(11, 100, 'j', '红', 51, 50), (12, 300, 'k', '黑', 62, 2)",
    };
    // The statements run in the order written, one call each. The literals hold Chinese names, so
    // they are converted as UTF-8.
    for (const char *sql : statements) s.exec(QString::fromUtf8(sql));
}

// The tests share one account set, loaded once for the suite, and count on its rows staying as
// loaded. What changes between tests is the user in the module object and the stored window
// settings. A test that needs other bills has to bring its own account set, as the
// SupplierStockByCard tests do.
class SupplierStock : public ::testing::Test {
protected:
    // These are the FItemID values the loader gives the two suppliers, so they can be used
    // directly as a criterion and compared with a looked-up supplier.
    static constexpr int SupA = 9, SupB = 10;
    // Ids of the loaded users. Manager has no store binding, Bound belongs to store 2 and holds
    // 702, and NoPrice has 702 refused but 715 granted, so he can still open the page setup in the
    // test of withheld amounts.
    static constexpr int Manager = 7, Bound = 5, NoPrice = 6;

    // freshAccountSet has to run first: it returns the connection string and fills dbName, which
    // the admin session needs to reach the same database. The components are registered before any
    // test runs because show() creates the report object by its registered name.
    static void SetUpTestSuite()
    {
        connString = zqtest::freshAccountSet(&dbName);
        zq::database::AdminSession s({}, dbName);
        loadSupplierStock(s);
        zq::outside::registerComponents();
        zq::pageset::registerFormatGrid();
        zq::pageset::registerPageSet();
        registerPurReportComponents();
    }
    // Each test starts as the manager with no recorded messages. Tests that log in as somebody
    // else don't switch back, so this call is what keeps one test's user out of the next.
    void SetUp() override
    {
        login(Manager);
        zq::ui::MsgBoxHook::clear();
    }
    // supplierStockRows takes no user argument: whose store and rights apply comes from this
    // shared module object. The reset follows the new connection and user, so call this before
    // asking for rows and not after.
    static void login(int user)
    {
        auto &m = purModule();
        m.SetConnString(connString);
        m.SetUserID(user);
        m.reset();
    }
    // The statement's rows, fields joined by "|" (numbers as their shortest
    // text, null empty).
    static QStringList query(const QString &sql, const QVariantList &values)
    {
        // Rows come out in the order the statement gives them, so a comparison of two queries
        // needs an order by on both sides wherever more than one row can come back.
        zq::db::Recordset rs;
        rs.Open(sql, connString, values);
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.Fields().Count(); ++i) {
                const zq::db::Field f = rs[i];
                const QVariant v = f.Value();
                // The null test comes first, which keeps a withheld amount (empty) apart from a
                // real zero ("0"). Everything that is neither text nor date goes through currency,
                // so a count and a sum of different numeric types still compare equal when their
                // values are equal.
                cells << (f.isNull() ? QString()
                          : v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QDate ? v.toString()
                          : f.toCurrency().toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList gridRows(const zq::ui::FlexGrid &g, const QStringList &keys) { return zqtest::gridRows(g, keys); }
    // Opens a report the way a caller from outside does, by component name and report id: 4 is the
    // summary, 5 the detail, 6 the per-supplier summary. The result is null when the window opened
    // is not a W, so callers check it before use. The caller owns the window.
    template <class W>
    static std::unique_ptr<W> show(int id, int user)
    {
        auto obj = zq::com::createObject(QStringLiteral("Zq_PurReport_Ikpnu.Report"));
        zq::com::call(obj.get(), QStringLiteral("ShowReport"), {connString, user, QStringLiteral("u"), id});
        std::unique_ptr<W> w(qobject_cast<W *>(qobject_cast<Report *>(obj.get())->lastWindow()));
        // The unique_ptr deletes the window. With delete-on-close left on, Qt could delete it too
        // once a test calls close(), and the test still uses the pointer's owner afterwards.
        if (w) w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
    // Builds criteria without the dialog. Supplier 0 stands for all suppliers, and QuerySql is
    // left as constructed, which means no further condition on the products.
    static SupJxcCriteria range(const QDate &from, const QDate &to, int supplier = 0)
    {
        SupJxcCriteria c;
        c.FromDate = from;
        c.ToDate = to;
        c.SupplierID = supplier;
        return c;
    }

    static inline QString dbName, connString;
    // Feb1 opens the first period of the books and Mar1 the current one. Mar10 falls inside the
    // current period, so an opening there can't be read from the month's stored balance alone:
    // bills 3 to 6 and 21 come before it.
    static inline const QDate Feb1{2024, 2, 1}, Mar1{2024, 3, 1}, Mar10{2024, 3, 10}, Mar31{2024, 3, 31};
};

// The order follows the balance of a row: opening, plus purchases, less returns, plus adjustment,
// plus other receipts, less sales, less other issues, equals closing. FSaleAmount is the takings
// and takes no part in that sum; FOutAmount beside it is the cost. The expected rows below are
// written in this order, so a column moved here must be moved there as well.
const QStringList hzbFigures{"FNumber", "FBegQty", "FBegAmount", "FInQty", "FInAmount", "FRtnQty", "FRtnAmount",
                             "FTjAmount", "FQtInQty", "FQtInAmount", "FOutQty", "FSaleAmount", "FOutAmount",
                             "FQtOutQty", "FQtOutAmount", "FEndQty", "FEndAmount"};

}  // namespace

TEST_F(SupplierStock, RowsBalanceEqualTheEngineAndTheThreeReportsAgree)
{
    // The cases differ in where the opening has to come from: the stored balance of March, that
    // balance plus nine days of bills, or the start of the books, where nothing was held yet. The
    // bound user repeats the first two for one store.
    const struct {
        const char *what;
        QDate from, to;
        int user;
        // It must name the store the case's user is bound to, since the engine is asked by store
        // and the reports by user. An empty value stands for all stores.
        QVariant store;   // what the engine is asked for
    } cases[] = {
        {"March from the 1st", Mar1, Mar31, Manager, {}},
        {"from the 10th", Mar10, Mar31, Manager, {}},
        {"from an earlier month", Feb1, Mar31, Manager, {}},
        {"February alone", Feb1, QDate(2024, 2, 29), Manager, {}},
        {"a bound user: his store", Mar1, Mar31, Bound, 2},
        {"a bound user from the 10th", Mar10, Mar31, Bound, 2},
    };
    // The call is kept as text so that it can stand in the from clause of several statements. Its
    // three parameters are the two dates and the user, the same three that the other two reports
    // take, so one argument list serves every query with these functions. The third argument is
    // the supplier list, where null means all of them.
    const QString hzb = QStringLiteral("rp_supjxchzb(?, ?, null, null, ?)");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QVariantList args{c.from, c.to, c.user};
        // Every row balances in quantity and amount.
        EXPECT_EQ(query(QStringLiteral("select FNumber from ") + hzb
                            + QStringLiteral(" where FBegQty + FInQty - FRtnQty + FQtInQty - FOutQty - FQtOutQty "
                                             "<> FEndQty or FBegAmount + FInAmount - FRtnAmount + FTjAmount "
                                             "+ FQtInAmount - FOutAmount - FQtOutAmount <> FEndAmount"),
                        args),
                  QStringList());
        // Opening and closing per supplier equal the engine's detail summed
        // over his products.
        for (const QDate &at : {c.from.addDays(-1), c.to}) {
            // The opening of a range is the stock at the end of the day before it, so the first
            // pass asks the engine for that date: for a range from 1 March 2024, 29 February. The
            // second pass asks for the last day of the range and compares the closing columns.
            const char *field = at == c.to ? "End" : "Beg";
            // Suppliers whose sums are zero are dropped on both sides, because one side may list a
            // supplier with zeros where the other has no row for him. The inner join to t_Supplier
            // leaves out the socks, which name no supplier and so are absent from the report too.
            EXPECT_EQ(query(QStringLiteral("select FSupplierID, sum(F%1Qty), sum(F%1Amount) from %2 group by 1 "
                                           "having sum(F%1Qty) <> 0 or sum(F%1Amount) <> 0 order by 1")
                                .arg(QString::fromLatin1(field), hzb),
                            args),
                      query(QStringLiteral("select i.FSupplierID, sum(d.FQty), sum(d.FValue) "
                                           "from zq_StockDetail(null, ?, ?) d join t_ICItem i on i.FItemID = d.FItemID "
                                           "join t_Supplier s on s.FItemID = i.FSupplierID group by 1 "
                                           "having sum(d.FQty) <> 0 or sum(d.FValue) <> 0 order by 1"),
                            {at, c.store}))
                << field;
        }
        // The per-supplier summary is the summary summed, purchases net.
        EXPECT_EQ(query(QStringLiteral("select * from rp_supjhxshzb(?, ?, ?)"), args),
                  query(QStringLiteral("select FSupplierID, FSupNumber, FSupName, sum(FBegQty), sum(FBegAmount), "
                                       "sum(FInQty - FRtnQty), sum(FInAmount - FRtnAmount), sum(FTjAmount), "
                                       "sum(FQtInQty), sum(FQtInAmount), sum(FOutQty), sum(FSaleAmount), "
                                       "sum(FOutAmount), sum(FQtOutQty), sum(FQtOutAmount), sum(FEndQty), "
                                       "sum(FEndAmount) from ")
                            + hzb + QStringLiteral(" group by 1, 2, 3 order by 2"),
                        args));
        // The lines add up to the summary's purchases less returns and sales.
        EXPECT_EQ(query(QStringLiteral("select FSupplierID, FNumber, coalesce(sum(FInQty), 0), coalesce(sum(FInAmount), 0), "
                                       "coalesce(sum(FOutQty), 0), coalesce(sum(FOutAmount), 0), "
                                       "coalesce(sum(FOutPurAmount), 0) from rp_supjxcmxb(?, ?, null, null, ?) "
                                       "group by 1, 2 order by 1, 2"),
                        args),
                  query(QStringLiteral("select FSupplierID, FNumber, FInQty - FRtnQty, FInAmount - FRtnAmount, FOutQty, "
                                       "FSaleAmount, FOutAmount from ")
                            + hzb
                            + QStringLiteral(" where FInQty <> 0 or FRtnQty <> 0 or FOutQty <> 0 order by 1, 2"),
                        args));
    }
    // Nothing written: the products keep no categories.
    EXPECT_EQ(query(QStringLiteral("select count(*) from t_ICItem where FGroup1 is not null"), {}),
              QStringList{"0"});
}

TEST_F(SupplierStock, EachKindLandsInItsColumn)
{
    // Each expected row can be checked by hand. For 01.001 in March the quantities are 10 + 6 - 2
    // + 3 - 2 - 3 = 12, and the amounts 200 + 120 - 40 + 30 + 60 - 40 - 60 = 270; the 100 is
    // takings and stays out. For 02.003 the returned sale counts as an issue of -1, so 5 - 2 + 1 =
    // 4 pairs and 300 - 120 + 60 = 240.
    const struct {
        const char *what;
        int user;
        QDate from;
        int supplier;
        QStringList expected;   // hzbFigures
    } cases[] = {
        {"March: purchase, return, adjustment, transfer, sale, other issue, lent open part, lent return, "
         "a NULL-FDeleted receipt, the exchange's purchase, return and sale returned under their local kinds; "
         "the blanked-out receipt and the socks left out",
         Manager, Mar1, 0,
         {"01.001|10|200|6|120|2|40|30|3|60|2|100|40|3|60|12|270",
          "01.002|5|150|0|0|0|0|0|1|30|1|45|30|3|90|2|60",
          "02.001|8|400|2|100|0|0|0|4|200|1|90|50|0|0|13|650",
          "02.003|0|0|5|300|2|120|0|0|0|0|0|0|-1|-60|4|240"}},
        {"from an earlier month: February's receipts are purchases and other receipts", Manager, Feb1, 0,
         {"01.001|0|0|16|320|2|40|30|3|60|2|100|40|3|60|12|270", "01.002|0|0|5|150|0|0|0|1|30|1|45|30|3|90|2|60",
          "02.001|0|0|2|100|0|0|0|12|600|1|90|50|0|0|13|650", "02.003|0|0|5|300|2|120|0|0|0|0|0|0|-1|-60|4|240"}},
        {"a bound user gets his store", Bound, Mar1, 0,
         {"01.001|0|0|0|0|0|0|0|3|60|2|100|40|0|0|1|20", "02.001|8|400|2|100|0|0|0|4|200|1|90|50|0|0|13|650",
          "02.003|0|0|5|300|2|120|0|0|0|0|0|0|-1|-60|4|240"}},
        {"a bound user naming a supplier: that supplier in his store", Bound, Mar1, SupA,
         {"01.001|0|0|0|0|0|0|0|3|60|2|100|40|0|0|1|20"}},
        {"without 702 no amount", NoPrice, Mar1, SupB,
         {"02.001|8||2||0|||4||1|||0||13|", "02.003|0||5||2|||0||0|||-1||4|"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // This must come before supplierStockRows, which reads the user from the module. It
        // decides both the store that is counted and whether the amounts come back null.
        login(c.user);
        // The last argument chooses the report: false for the summary by product, true for the
        // line-by-line detail.
        auto rs = supplierStockRows(range(c.from, Mar31, c.supplier), false);
        QStringList got;
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (const QString &k : hzbFigures) {
                // Without right 702 the amounts arrive as null and print as empty, while a
                // quantity of zero still prints "0". That is the difference between "withheld" and
                // "none" in the last case. FNumber is taken as text because a product number such
                // as 01.001 would not survive conversion to a number.
                const zq::db::Field f = (*rs)[k];
                cells << (f.isNull() ? QString() : k == QLatin1String("FNumber") ? f.toString() : f.toCurrency().toString());
            }
            got << cells.join(QLatin1Char('|'));
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(SupplierStock, WindowsFromTheMenuFillTheirGridsAndTotals)
{
    // The summary, its criteria asked as the menu opens it.
    auto hzb = show<frmRp_SupJxcHzb>(4, Manager);
    // A fatal check, because everything after it uses the pointer.
    ASSERT_NE(hzb, nullptr);
    // Refresh before any criteria runs for the zero date: nothing, no error.
    hzb->actBar_ToolClick(QStringLiteral("refresh"));
    EXPECT_TRUE(zq::ui::MsgBoxHook::messages().isEmpty());
    // The two rows are the two lines of the header. An empty result adds neither a product row nor
    // a total.
    EXPECT_EQ(hzb->Flex->Rows(), 2);
    // The handler is set up before the click because the filter dialog is modal: the click does
    // not return until the dialog is closed, which cmdOk_Click does from inside the handler.
    zqtest::whenModal<frmRp_SupJxcHzb_1>([&](frmRp_SupJxcHzb_1 *d) {
        d->txtFromDate->setDate(Mar1);
        d->txtToDate->setDate(Mar31);
        d->txtSupplier->setText(QStringLiteral("供应商A"));
        d->cmdOk_Click();
    });
    hzb->actBar_ToolClick(QStringLiteral("filter"));
    // In this grid a quantity of zero is left blank while an amount of zero reads 0.00. The last
    // row is the total: 10 + 5 = 15 opening, 12 + 2 = 14 closing, and 270 + 60 = 330 in value.
    EXPECT_EQ(gridRows(*hzb->Flex, {"FSupName", "FNumber", "FBegQty", "FInQty", "FInAmount", "FRtnQty", "FTjAmount",
                                    "FQtOutQty", "FEndQty", "FEndAmount"}),
              (QStringList{"供应商A|01.001|10|6|120.00|2|30.00|3|12|270.00",
                           "供应商A|01.002|5||0.00||0.00|3|2|60.00", "合计||15|6|120.00|2|30.00|6|14|330.00"}));
    EXPECT_EQ(hzb->lblDate->text(), QStringLiteral("报表日期：2024-03-01 至 2024-03-31"));
    EXPECT_EQ(hzb->lblSupplier->text(), QStringLiteral("供应商：供应商A"));
    // Row 4 is the total: rows 0 and 1 are headers, 2 and 3 the two products. The colour marks it
    // off from the product rows.
    EXPECT_EQ(hzb->Flex->cellProperty(zq::ui::FlexGrid::PropBackColor, 4, 0).toLongLong(), qint64(0xC0C0FF));
    // Column 8 is the amount of the opening balance. Row 0 of the header names the group and row 1
    // the figure within it.
    EXPECT_EQ(hzb->Flex->TextMatrix(0, 8), QStringLiteral("期初结存"));
    EXPECT_EQ(hzb->Flex->TextMatrix(1, 8), QStringLiteral("金额"));
    // Refresh rebuilds from the header.
    hzb->actBar_ToolClick(QStringLiteral("refresh"));
    // Still two header rows, two products and one total. A refresh that appended to the old rows
    // would give more than 5.
    EXPECT_EQ(hzb->Flex->Rows(), 5);

    // The detail, line by line: returns negative, sales at takings and cost.
    auto mxb = show<frmRp_SupJxcMxb>(5, Manager);
    ASSERT_NE(mxb, nullptr);
    // The criteria are handed over directly, in place of the dialog, and FillData then runs with
    // them.
    mxb->takeCriteria(range(Mar1, Mar31, SupA));
    mxb->FillData();
    // The total nets the return against the purchase: 6 - 2 = 4 pieces and 120 - 40 = 80. Sales
    // add up to 2 + 1 = 3 pieces, 145 in takings and 70 at cost. The transfer, the loan and the
    // adjustment of 30 on J03 have no line here, so the detail alone does not lead from opening to
    // closing stock.
    EXPECT_EQ(gridRows(*mxb->Flex, {"FDate", "FBillNo", "FNumber", "FName", "FInQty", "FInPrice", "FInAmount", "FOutQty",
                                    "FOutAmount", "FOutPurAmount"}),
              (QStringList{"2024-03-05|J03|01.001|衬衫|6|20.00|120.00|||", "2024-03-06|T04|01.001|衬衫|-2|20.00|-40.00|||",
                           "2024-03-12|S08|01.001|衬衫||||2|100.00|40.00", "2024-03-25|S14|01.002|裤子||||1|45.00|30.00",
                           "|||合计|4||80.00|3|145.00|70.00"}));

    // The per-supplier summary fills as it opens, quantities of 0 shown.
    zq::settings::SaveSetting(QStringLiteral("ZqIkpNu"), QStringLiteral("DefaultValue"),
                              QStringLiteral("frmRp_SupJhXsHzb.FromDAte"), QStringLiteral("2024-03-01"));
    // Both dates have to be stored before the window is made, since it reads them while opening.
    // This one is deliberately not in the yyyy-MM-dd form that the window itself writes. The odd
    // spelling of the key is the one the window uses, so it must be kept.
    zq::settings::SaveSetting(QStringLiteral("ZqIkpNu"), QStringLiteral("DefaultValue"),
                              QStringLiteral("frmRp_SupJhXsHzb.ToDAte"), QStringLiteral("31.03.2024"));
    auto jhxs = show<frmRp_SupJhXsHzb>(6, Manager);
    ASSERT_NE(jhxs, nullptr);
    EXPECT_EQ(jhxs->dtpFromDate->date(), Mar1);
    // An unreadable stored date is today's.
    EXPECT_EQ(jhxs->dtptoDate->date(), QDate::currentDate());
    // The expected figures are for March, so the end date is put back before the refresh.
    jhxs->dtptoDate->setDate(Mar31);
    jhxs->actBar_ToolClick(QStringLiteral("refresh"));
    // Purchases are net of returns here. 供应商B has 2 pairs of shoes and 5 - 2 = 3 pairs of boots,
    // hence 5, and 100 + 300 - 120 = 280. His other issues are -60, the cost of the sale returned
    // into the store, and his closing value is 650 + 240 = 890. With 供应商A's 330 the total is
    // 1,220.
    EXPECT_EQ(gridRows(*jhxs->Flex, {"FSupName", "FBegQty", "FInQty", "FInAmount", "FTjAmount", "FQtOutAmount",
                                     "FEndQty", "FEndAmount"}),
              (QStringList{"供应商A|15|4|80.00|30.00|150.00|14|330.00", "供应商B|8|5|280.00|0.00|-60.00|17|890.00",
                           "合计|23|9|360.00|30.00|90.00|31|1,220.00"}));
    // Closing is what stores the dates, in the form that can be read back. The window object
    // itself lives on, because show() turned off its deletion on close.
    jhxs->close();
    EXPECT_EQ(zq::settings::GetSetting(QStringLiteral("ZqIkpNu"), QStringLiteral("DefaultValue"),
                                       QStringLiteral("frmRp_SupJhXsHzb.ToDAte")),
              QStringLiteral("2024-03-31"));
}

TEST_F(SupplierStock, TheDialogRefusesBadDatesConditionsAndSuppliers)
{
    // Clears what is stored under the dialog's name, so that values left by an earlier run can't
    // fill in the fields a case means to leave empty.
    zq::settings::DeleteSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("frmRp_SupJxcHzb_1"));
    // Each case has one thing wrong at most, so the message can be tied to it. The tab is the page
    // that holds the offending input: 0 for dates and supplier, 1 for the conditions. A refusal
    // has to bring that page to the front.
    const struct {
        const char *what, *from, *supplier, *open;
        const char *message;   // nullptr: accepted
        int tab;
    } cases[] = {
        {"a from date left empty", "", "", "", "“起始日期”不是正确的日期！", 0},
        {"a condition whose brackets do not pair", "2024-03-01", "", "(", "高级条件设置不正确！", 1},
        {"a supplier of no record", "2024-03-01", "供应商X", "", "“供应商”中的“供应商X”不存在！", 0},
        {"a typed supplier's name is looked up", "2024-03-01", "供应商B", "", nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        zq::ui::MsgBoxHook::clear();
        // A new dialog for each case, so that no field or chosen tab carries over from the one
        // before.
        frmRp_SupJxcHzb_1 d;
        EXPECT_EQ(d.txtSupplier->listItems(), (QStringList{"供应商A", "供应商B"}));
        d.txtFromDate->setText(QString::fromUtf8(c.from));
        d.txtSupplier->setText(QString::fromUtf8(c.supplier));
        auto *g = d.Filter->Grid();
        // The condition is complete apart from the bracket that is never closed, so a refusal can
        // only be about the brackets. Row 1 is the first condition row, below the header.
        if (*c.open) {
            g->setTextMatrix(1, zq::outside::ConditionBuilder::ColOpen, QString::fromUtf8(c.open));
            g->setTextMatrix(1, zq::outside::ConditionBuilder::ColField, QStringLiteral("货号"));
            g->setTextMatrix(1, zq::outside::ConditionBuilder::ColCompare, QStringLiteral("等于"));
            g->setTextMatrix(1, zq::outside::ConditionBuilder::ColValue, QStringLiteral("P100"));
        }
        // The handler is called without showing the dialog modally, so Isok() is read straight
        // after it.
        d.cmdOk_Click();
        EXPECT_EQ(d.Isok(), c.message == nullptr);
        // last() is asked for only when a message was recorded. An accepted dialog must have shown
        // none, which the empty string on both sides expresses.
        EXPECT_EQ(zq::ui::MsgBoxHook::messages().isEmpty() ? QString() : zq::ui::MsgBoxHook::last().prompt,
                  c.message ? QString::fromUtf8(c.message) : QString());
        EXPECT_EQ(d.SSTab1->currentIndex(), c.tab);
        if (!c.message) {
            // The name typed in was turned into the supplier's id, 10, though nothing was picked
            // from the list.
            EXPECT_EQ(d.criteria().SupplierID, SupB);
            EXPECT_EQ(d.criteria().FromDate, Mar1);
        }
    }
}

TEST_F(SupplierStock, AConditionValueIsFoundLiterally)
{
    // "'%_" as typed: the shoes named 鞋'%_1, not 鞋xx1, which a pattern
    // written into the statement would also match.
    frmRp_SupJxcHzb_1 d;
    d.txtFromDate->setDate(Mar1);
    d.txtToDate->setDate(Mar31);
    auto *g = d.Filter->Grid();
    // The brackets are left empty here: a single condition needs a field, a comparison and a
    // value.
    g->setTextMatrix(1, zq::outside::ConditionBuilder::ColField, QStringLiteral("商品名称"));
    g->setTextMatrix(1, zq::outside::ConditionBuilder::ColCompare, QStringLiteral("包含"));
    g->setTextMatrix(1, zq::outside::ConditionBuilder::ColValue, QStringLiteral("'%_"));
    d.cmdOk_Click();
    ASSERT_TRUE(d.Isok()) << zq::ui::MsgBoxHook::last().prompt.toStdString();
    // The typed text must not stand in the statement itself. It travels as a bound value, so the
    // quote can't end a literal.
    EXPECT_FALSE(d.criteria().QuerySql.sql.contains(QStringLiteral("'%_")));
    // The same condition goes through both reports, since the criteria are shared by the summary
    // and the detail.
    for (bool detail : {false, true}) {
        SCOPED_TRACE(detail);
        auto rs = supplierStockRows(d.criteria(), detail);
        QStringList names;
        for (; !rs->Eof(); rs->MoveNext()) names << (*rs)["FName"].toString();
        // The detail gives one row per bill line, so the shoes come up more than once, with the
        // purchase J12 and the sale S08. What counts is which products appear, not how often.
        names.removeDuplicates();
        EXPECT_EQ(names, QStringList{QStringLiteral("鞋'%_1")});
    }
    // A condition that matches no product gives no row, not every product.
    SupJxcCriteria none = range(Mar1, Mar31);
    // QuerySql is a piece of a where clause together with the values for its placeholders, in the
    // same order. The alias t4 has to match the one the report's statement gives the product
    // table.
    none.QuerySql = {QStringLiteral("t4.FProductNo = ?"), {QStringLiteral("none")}};
    EXPECT_TRUE(supplierStockRows(none, false)->Eof());
}

TEST_F(SupplierStock, WithoutThePurchasePriceRightNoAmountIsShownPrintedOrExported)
{
    const QString dir = QDir(zqtest::tempDir()).filePath(QStringLiteral("supprints"));
    QDir().mkpath(dir);
    const QString xlsx = QDir(zqtest::tempDir()).filePath(QStringLiteral("sup.xlsx"));
    // Stands in for the dialog that asks where to save, which would otherwise wait for a person.
    // It stays in force for the whole process until it is cleared at the end of this test.
    zq::outside::setSavePathChooser([xlsx](QWidget *, const QString &) { return xlsx; });
    // A figure each window shows only to whom may see amounts.
    const struct {
        // The sample figures belong to supplier B in March: 650 is the closing value of the shoes,
        // 100 the purchase on J12, and 890 his closing value over both products. Each has to occur
        // in its report's spreadsheet for the manager, so a change to the loaded bills may need a
        // new figure here.
        int id;
        QStringList withheld;
        const char *amount;   // as the spreadsheet holds it
    } windows[] = {
        {4, {"FBegAmount", "FInAmount", "FRtnAmount", "FTjAmount", "FQtInAmount", "FSaleAmount", "FOutAmount",
             "FQtOutAmount", "FEndAmount"}, "650"},
        {5, {"FInPrice", "FInAmount", "FOutAmount", "FOutPurAmount"}, "100"},
        {6, {"FBegAmount", "FInAmount", "FTjAmount", "FQtInAmount", "FSaleAmount", "FOutAmount", "FQtOutAmount",
             "FEndAmount"}, "890"},
    };
    for (const auto &w : windows) {
        // The manager is the counter-check: a figure missing for the user without the right proves
        // something only if the same export shows it to somebody who has the right.
        for (int user : {NoPrice, Manager}) {
            SCOPED_TRACE(QStringLiteral("report %1 user %2").arg(w.id).arg(user).toStdString());
            login(user);
            std::unique_ptr<SupplierStockWindow> win;
            // Report 6 takes its range from the date boxes on the window itself and covers all
            // suppliers. The other two are given criteria, and the detail window can be held as
            // the summary window's type because it derives from it.
            if (w.id == 6) {
                auto j = show<frmRp_SupJhXsHzb>(6, user);
                j->dtpFromDate->setDate(Mar1);
                j->dtptoDate->setDate(Mar31);
                win = std::move(j);
            } else {
                std::unique_ptr<frmRp_SupJxcHzb> h =
                    w.id == 4 ? show<frmRp_SupJxcHzb>(4, user) : std::unique_ptr<frmRp_SupJxcHzb>(show<frmRp_SupJxcMxb>(5, user));
                h->takeCriteria(range(Mar1, Mar31, SupB));
                win = std::move(h);
            }
            win->FillData();
            zq::ui::FlexGrid &g = *win->Flex;
            // Two header rows, at least one line and the total make four. Without this check an
            // empty report would pass the tests for withheld amounts.
            ASSERT_GT(g.Rows(), 3);
            for (const QString &key : w.withheld) {
                const int col = g.ColIndex(key);
                EXPECT_EQ(g.ColHidden(col), user == NoPrice) << key.toStdString();
                // Hiding the column is not enough: the cells below the two header rows must be
                // empty too, so that making the column visible again would reveal nothing.
                if (user == NoPrice)
                    for (int r = 2; r < g.Rows(); ++r) EXPECT_EQ(g.TextMatrix(r, col), QString()) << key.toStdString();
            }
            // A page setup that shows them again is undone.
            if (user == NoPrice) {
                // The handler is armed before the click, since the page setup is modal. It makes
                // every column visible and then cancels, so the window has to hide the amounts
                // again even when the dialog was not accepted.
                zqtest::whenModal<QDialog>([&](QDialog *d) {
                    for (int c = 0; c < g.Cols(); ++c) g.setColHidden(c, false);
                    d->reject();
                });
                win->actBar_ToolClick(QStringLiteral("pageset"));
                for (const QString &key : w.withheld) EXPECT_TRUE(g.ColHidden(g.ColIndex(key))) << key.toStdString();
            }
            // The printout carries no hidden column.
            QDir(dir).removeRecursively();
            // The directory is emptied for each report and user, so the single PDF counted below
            // is the one this click made.
            QDir().mkpath(dir);
            // While this variable is set, printing writes a PDF into the directory. It is unset
            // right after the click so that no later print is affected.
            qputenv("ZQ_PRINT_PDF_DIR", dir.toUtf8());
            win->actBar_ToolClick(QStringLiteral("print"));
            qunsetenv("ZQ_PRINT_PDF_DIR");
            EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.pdf")}).size(), 1);
            // Created after the count above, so that layout.pdf can't be taken for the printout.
            // The writer is there to give layoutGridPages a page to measure against.
            QPdfWriter writer(QDir(dir).filePath(QStringLiteral("layout.pdf")));
            const zq::print::GridPageLayout layout = zq::print::layoutGridPages(g, {}, writer);
            for (const QString &key : w.withheld)
                EXPECT_EQ(layout.columns.contains(g.ColIndex(key)), user != NoPrice) << key.toStdString();
            // The path is the same for every round, so the old file has to go: otherwise its
            // existence would say nothing about this export, and the manager's figures could be
            // read as the other user's.
            QFile::remove(xlsx);
            win->actBar_ToolClick(QStringLiteral("excel"));
            ASSERT_TRUE(QFile::exists(xlsx));
            EXPECT_EQ(zqtest::workbookCells(xlsx).contains(QString::fromLatin1(w.amount)), user == Manager);
        }
    }
    // Gives the save path back to the normal dialog, so that later tests don't write to this one's
    // file.
    zq::outside::setSavePathChooser({});
}

// A product bought from two suppliers in one month (the last receipt made
// the second its card's supplier) stands in one row, its card supplier's,
// with every purchase and return of it whoever's bill, and that row adds up
// on its own; each supplier has the products his cards name.
TEST(SupplierStockByCard, AProductBoughtFromTwoSuppliersHasOneRowThatAddsUp)
{
    QString db;
    const QString cn = zqtest::freshAccountSet(&db);
    // All five bills carry this one day, and it is also both ends of the range asked for, so the
    // opening is zero and every movement falls inside the range.
    const QDate day = QDate::currentDate();
    {
        // The session lives in its own block and is closed before the reports are queried over
        // their own connections.
        zq::database::AdminSession s({}, db);
        for (const char *sql : {
                 "insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '总店')",
                 "insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
                 "(9, 2, '01', '华美服饰', 0, 1), (10, 2, '02', '新潮制衣', 0, 1)",
                 "insert into t_Supplier (FItemID, FNumber, FName) values (9, '01', '华美服饰'), (10, '02', '新潮制衣')",
                 "insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, FRetailPrice_1, FSupplierID) "
                 "values (500, 'D001', '短袖', 0, 'D001', 120, 10), (501, 'D002', '长袖', 0, 'D002', 150, 9)",
                 "insert into t_User (FUserID, FUserName, FManager, FStockID) values (7, 'manager', 1, 0)"}) {
            s.exec(QString::fromUtf8(sql));
        }
        // J4 of 新潮制衣 last: the receipt that rewrote D001's card.
        s.exec(QStringLiteral(
                   "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, FOrgaID, FDeleted) "
                   "select k.id, k.kind, ?::date, k.no, k.inStock, k.outStock, k.sup, 0 from (values "
                   "(1, 112, 'J1', 1, null, 9), (2, 112, 'J2', 1, null, 9), (3, 114, 'T3', 1, null, 9), "
                   "(4, 112, 'J4', 1, null, 10), (5, 99, 'S5', null, 1, null)) "
                   "as k(id, kind, no, inStock, outStock, sup)"),
               {day});
        // D001 comes in with 10 + 2 from 华美服饰 and 7 from 新潮制衣, and 2 go back to 华美服饰: 19 less 2,
        // worth 805 + 161 + 595 - 161 = 1400. D002 adds 5 for 432.5. The sale carries its cost of
        // 330 on the line itself.
        s.exec(QStringLiteral(
            "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPrice, FAmount, FCost) values "
            "(1, 1, 500, 'a', 10, 80.5, 805, null), (1, 2, 501, 'b', 5, 86.5, 432.5, null), "
            "(2, 1, 500, 'c', 2, 80.5, 161, null), (3, 1, 500, 'd', 2, 80.5, 161, null), "
            "(4, 1, 500, 'e', 7, 85, 595, null), (5, 1, 500, 'f', 4, 120, 480, 330)"));
    }
    // With no values given, the query gets today twice and the manager's id, the three parameters
    // of the report functions. A statement with other parameters must pass its own list, and one
    // with none can't be run through this.
    auto query = [&](const QString &sql, const QVariantList &values = {}) {
        zq::db::Recordset rs;
        rs.Open(sql, cn, values.isEmpty() ? QVariantList{day, day, 7} : values);
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                cells << (rs[i].isNull() ? QString()
                          : rs[i].Value().typeId() == QMetaType::QString ? rs[i].toString()
                                                                          : rs[i].toCurrency().toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    // What each supplier's bills hold, purchases less returns.
    const QStringList bills = query(QStringLiteral(
        "select s.FName, sum(case when h.FTranType = 112 then e.FQty else -e.FQty end), "
        "sum(case when h.FTranType = 112 then e.FAmount else -e.FAmount end) "
        "from ICStockBill h join ICStockBillEntry e on e.FInterID = h.FInterID join t_Supplier s on s.FItemID = h.FOrgaID "
        "where h.FTranType in (112, 114) and h.FDate between ? and ? group by s.FNumber, s.FName order by s.FNumber"),
        {day, day});
    // A fatal check of the starting point: going by the bills, 华美服饰 has 10 + 5 + 2 - 2 = 15
    // pieces. The reports group by card and give 5 and 17 instead of 15 and 7. Both ways come to
    // 22 pieces and 1832.5, so nothing is lost or counted twice.
    ASSERT_EQ(bills, (QStringList{QStringLiteral("华美服饰|15|1237.5"), QStringLiteral("新潮制衣|7|595")}));
    // By card: D001's 19 in and 2 back are 新潮制衣's, D002's 5 华美服饰's.
    const QStringList byCard{QStringLiteral("华美服饰|5|432.5"), QStringLiteral("新潮制衣|17|1400")};
    EXPECT_EQ(query(QStringLiteral("select FSupName, FInQty, FInAmount from rp_supjhxshzb(?, ?, ?)")), byCard);
    // The detail must give the same split as the summary. Sale lines have no incoming quantity, so
    // the condition on FInQty leaves the purchases and the returns, the latter as negative
    // figures.
    EXPECT_EQ(query(QStringLiteral("select s.FName, sum(m.FInQty), sum(m.FInAmount) from rp_supjxcmxb(?, ?, null, null, ?) m "
                                   "join t_Supplier s on s.FItemID = m.FSupplierID where m.FInQty is not null "
                                   "group by s.FNumber, s.FName order by s.FNumber")),
              byCard);
    // D001 shows 19 in and 2 back, not the net 17, and closes at 19 - 2 - 4 = 13, the 4 being the
    // sale.
    EXPECT_EQ(query(QStringLiteral("select FSupName, FNumber, FBegQty, FInQty, FRtnQty, FOutQty, FEndQty "
                                   "from rp_supjxchzb(?, ?, null, null, ?)")),
              (QStringList{QStringLiteral("华美服饰|D002|0|5|0|0|5"), QStringLiteral("新潮制衣|D001|0|19|2|4|13")}));
    // Lists the rows that do not balance, in quantity or in amount, so the expected result is no
    // row. The product number in a failure tells which one to look at.
    EXPECT_EQ(query(QStringLiteral("select FNumber from rp_supjxchzb(?, ?, null, null, ?) "
                                   "where FBegQty + FInQty - FRtnQty + FQtInQty - FOutQty - FQtOutQty <> FEndQty "
                                   "or FBegAmount + FInAmount - FRtnAmount + FTjAmount + FQtInAmount - FOutAmount "
                                   "- FQtOutAmount <> FEndAmount")),
              QStringList());
    // A supplier chosen sees the products of his cards only.
    EXPECT_EQ(query(QStringLiteral("select FNumber, FInQty from rp_supjxchzb(?, ?, array[9], null, ?)")),
              (QStringList{QStringLiteral("D002|5")}));
}

// 乙's trousers, bought once from 甲 in the second of two months: one row,
// 乙's, that adds up in each range, before and after the first month is
// closed; the totals are the engine's; the per-supplier summary the same;
// both windows say how such a product is shown.
TEST(SupplierStockByCard, TrousersBoughtOnceFromAnotherSupplierAddUpOverTwoMonths)
{
    QString db;
    const QString cn = zqtest::freshAccountSet(&db);
    {
        // As above, the block ends the admin session before the first report query.
        zq::database::AdminSession s({}, db);
        for (const char *sql : {
                 "delete from t_systemprofile where FKey in ('CurrentYear', 'CurrentPeriod', 'StartYear', "
                 "'StartPeriod', 'Closed', 'CostStyle')",
                 "insert into t_systemprofile (FKey, FValue) values ('CurrentYear', '2026'), ('CurrentPeriod', '11'), "
                 "('StartYear', '2026'), ('StartPeriod', '11'), ('Closed', '1'), ('CostStyle', '2')",
                 "insert into t_Stock (FItemID, FNumber, FName) values (1, '01', '总店')",
                 "insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) values "
                 "(9, 2, '01', '甲', 0, 1), (10, 2, '02', '乙', 0, 1)",
                 "insert into t_Supplier (FItemID, FNumber, FName) values (9, '01', '甲'), (10, '02', '乙')",
                 "insert into t_ICItem (FItemID, FNumber, FName, FSizeID, FProductNo, FRetailPrice_1, FSupplierID) "
                 "values (600, 'K01', '裤子', 0, 'K01', 90, 10), (601, 'C01', '衬衫', 0, 'C01', 60, 9)",
                 "insert into t_User (FUserID, FUserName, FManager, FStockID) values (7, 'manager', 1, 0)",
                 // November: 5 trousers from 乙, 1 back to him, 3 shirts from
                 // 甲; December: 5 trousers from 甲, 2 in from elsewhere, a
                 // shirt sold.
                 "insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, FOrgaID, "
                 "FDeleted) values (1, 112, '2026-11-05', 'J1', 1, null, 10, 0), "
                 "(2, 114, '2026-11-10', 'T2', 1, null, 10, 0), (3, 112, '2026-11-12', 'J3', 1, null, 9, 0), "
                 "(4, 112, '2026-12-03', 'J4', 1, null, 9, 0), (5, 115, '2026-12-08', 'Q5', 1, null, null, 0), "
                 "(6, 99, '2026-12-10', 'S6', null, 1, null, 0)",
                 "insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FQty, FPrice, FAmount, FCost) values "
                 "(1, 1, 600, 5, 40, 200, null), (2, 1, 600, 1, 40, 40, null), (3, 1, 601, 3, 30, 90, null), "
                 "(4, 1, 600, 5, 42, 210, null), (5, 1, 600, 2, 40, 80, null), (6, 1, 601, 1, 60, 60, 30)"}) {
            s.exec(QString::fromUtf8(sql));
        }
    }
    // A helper without default parameters, since the statements below differ in how many they
    // take.
    auto query = [&](const QString &sql, const QVariantList &values) {
        zq::db::Recordset rs;
        rs.Open(sql, cn, values);
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                cells << (rs[i].Value().typeId() == QMetaType::QString ? rs[i].toString() : rs[i].toCurrency().toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    const QDate nov1(2026, 11, 1), dec1(2026, 12, 1), dec31(2026, 12, 31);
    // The user is written into the statement, which leaves the two dates as parameters, so the
    // same range list fits each of the report queries in the loop.
    const QString rows = QStringLiteral("select FSupName, FNumber, FBegQty, FInQty, FRtnQty, FQtInQty, FOutQty, "
                                        "FQtOutQty, FEndQty from rp_supjxchzb(?, ?, null, null, 7)");
    const QString unbalanced = QStringLiteral(
        "select FNumber from rp_supjxchzb(?, ?, null, null, 7) "
        "where FBegQty + FInQty - FRtnQty + FQtInQty - FOutQty - FQtOutQty <> FEndQty "
        "or FBegAmount + FInAmount - FRtnAmount + FTjAmount + FQtInAmount - FOutAmount - FQtOutAmount <> FEndAmount");
    const QString totals = QStringLiteral("select sum(FEndQty), sum(FEndAmount) from rp_supjxchzb(?, ?, null, null, 7)");
    // Takes one date, the end of the range, and null for all stores. The report's closing totals
    // must equal it although the report gets there by way of opening and movements.
    const QString engine = QStringLiteral("select sum(FQty), sum(FAmount) from zq_StockValueHeld(?, null)");
    // There is no column for returns in this report: FInQty is already net of them. For 乙 over
    // both months that is 10 - 1 = 9.
    const QString perSupplier = QStringLiteral("select FSupName, FBegQty, FInQty, FQtInQty, FOutQty, FQtOutQty, FEndQty "
                                               "from rp_supjhxshzb(?, ?, 7)");
    // The balance is checked without a term for returns, since subtracting them again would count
    // them twice.
    const QString perSupplierUnbalanced = QStringLiteral(
        "select FSupName from rp_supjhxshzb(?, ?, 7) "
        "where FBegQty + FInQty + FQtInQty - FOutQty - FQtOutQty <> FEndQty "
        "or FBegAmount + FInAmount + FTjAmount + FQtInAmount - FOutAmount - FQtOutAmount <> FEndAmount");
    // K01 over both months is 10 - 1 + 2 = 11. From December it opens with November's 5 - 1 = 4
    // and goes on 4 + 5 + 2 = 11, so both ranges must close alike. C01 opens December with 3,
    // sells 1 and keeps 2.
    const struct {
        const char *what;
        QDate from;
        QStringList rows, perSupplier;
    } cases[] = {
        {"both months", nov1,
         {"甲|C01|0|3|0|0|1|0|2", "乙|K01|0|10|1|2|0|0|11"}, {"甲|0|3|0|1|0|2", "乙|0|9|2|0|0|11"}},
        {"December", dec1, {"甲|C01|3|0|0|0|1|0|2", "乙|K01|4|5|0|2|0|0|11"}, {"甲|3|0|0|1|0|2", "乙|4|5|2|0|0|11"}},
    };
    // The open state has to come first, because the month close changes the account set for the
    // rest of the test. The same expected rows serve both passes: closing November must not alter
    // any figure of the reports.
    for (const bool closed : {false, true}) {
        if (closed) {
            stockfixture::runProcedure(cn, QStringLiteral("sp_ClosePeriod"));
            // Makes sure that the close took effect and moved the current period on to December.
            // If it had not, the second pass would merely repeat the first.
            ASSERT_EQ(query(QStringLiteral("select FValue from t_systemprofile where FKey = 'CurrentPeriod'"), {}),
                      QStringList{QStringLiteral("12")});
        }
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (closed ? ", November closed" : ""));
            const QVariantList range{c.from, dec31};
            EXPECT_EQ(query(rows, range), c.rows);
            EXPECT_EQ(query(unbalanced, range), QStringList());
            EXPECT_EQ(query(totals, range), query(engine, {dec31}));
            EXPECT_EQ(query(perSupplier, range), c.perSupplier);
            EXPECT_EQ(query(perSupplierUnbalanced, range), QStringList());
        }
    }
    // The December purchase from 甲 is in 乙's lines too.
    EXPECT_EQ(query(QStringLiteral("select s.FName, m.FBillNo, m.FInQty from rp_supjxcmxb(?, ?, null, null, 7) m "
                                   "join t_Supplier s on s.FItemID = m.FSupplierID where m.FNumber = 'K01'"),
                    {dec1, dec31}),
              QStringList{QStringLiteral("乙|J4|5")});

    // The two windows below are constructed directly and not through ShowReport, so the module has
    // to be pointed at this test's account set and user before they are made.
    auto &m = purModule();
    m.SetConnString(cn);
    m.SetUserID(7);
    m.reset();
    const QString rule = QStringLiteral("说明：每个商品只列在商品档案的供应商下，向其他供应商的进货和退货也计入这一行。");
    frmRp_SupJxcHzb hzb;
    frmRp_SupJhXsHzb jhxs;
    // The casts bring both windows to one pointer type, as the list in the loop needs. The label
    // is looked up by its object name, so renaming lblRule in either window fails the check after
    // it.
    for (QWidget *w : {static_cast<QWidget *>(&hzb), static_cast<QWidget *>(&jhxs)}) {
        const auto *label = w->findChild<QLabel *>(QStringLiteral("lblRule"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), rule);
    }
}
