/*
 * Runs two stored procedures against a real database: one moves an item or group to another group
 * and renumbers it, the other sums the stock of a class's items. Each test inserts its own rows
 * with fixed ids, calls the procedure through `cn`, then reads the tables back as joined strings.
 * The expected lists depend on the order by in each query, and rows that must stay unchanged sit
 * beside those that move.
 */
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <memory>

using zq::db::Connection;

namespace {

// Googletest builds a new fixture for each test, so every test starts on a fresh account set and
// the fixed ids cannot collide.
class ArchiveProcedures : public ::testing::Test {
protected:
    void SetUp() override { cn = std::make_unique<Connection>(zqtest::freshAccountSet()); }

    // Returns the first column of every row as text, so callers join several columns into one in
    // the SQL.
    QStringList rows(const QString &sql, const QVariantList &values = {})
    {
        QStringList out;
        for (auto rs = cn->OpenRecordset(sql, values); !rs->Eof(); rs->MoveNext()) out << rs->value(0).toString();
        return out;
    }

    std::unique_ptr<Connection> cn;
};

}  // namespace

TEST_F(ArchiveProcedures, ItemChangeGroupMovesCodesLevelsAndClassRows)
{
    // Customers: groups 01 (with group 01.0001 holding a record) and 02.
    cn->Execute(QStringLiteral(
        "insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FLevel, FDetail) values "
        "(10, 1, '01', 'A', 0, 0, 0), (11, 1, '01.0001', 'A1', 10, 1, 0), (12, 1, '01.0001.0001', 'x', 11, 2, 1), "
        "(13, 1, '01.0002', 'y', 10, 1, 1), (20, 1, '02', 'B', 0, 0, 0), (21, 1, '02.0002', 'z', 20, 1, 1), "
        "(30, 2, '02.0001', 'other class', 0, 1, 1)"));
    // Only the records of class 1 have a row here; groups 10, 11 and 20 exist in t_Item alone.
    cn->Execute(QStringLiteral("insert into t_Organization (FItemID, FNumber, FName, FParentID) values "
                               "(12, '01.0001.0001', 'x', 11), (13, '01.0002', 'y', 10), (21, '02.0002', 'z', 20)"));

    // The moves run in order on the same data, and later ones rely on earlier ones: 20 into 11 is
    // refused because the second move has put 11 under 20.
    const struct {
        int item, group;
        const char *result;   // the new code, or the error's text
        bool fails;
    } moves[] = {
        {13, 20, "02.0003", false},   // its own segment is taken under 02: the next free one
        {11, 20, "02.0001", false},   // a group takes its members along
        {20, 11, "不能将分类移到其自身或其下级分类中！", true},
        {13, 12, "目标分类不存在！", true},   // a record is no group
        {12, 0, "0001", false},       // to the top level
    };
    for (const auto &m : moves) {
        try {
            // The leading 1 is the item class; the procedure returns the item's new code.
            auto rs = cn->OpenRecordset(QStringLiteral("select sp_ItemChangeGroup(1, ?, ?)"), {m.item, m.group});
            EXPECT_FALSE(m.fails) << m.item;
            EXPECT_EQ(rs->value(0).toString(), QString::fromUtf8(m.result));
        } catch (const zq::Error &e) {
            // An expected refusal lands here and the loop goes on, so the last move also shows
            // that the connection still works after errors.
            EXPECT_TRUE(m.fails) << e.what();
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(m.result))) << e.what();
        }
    }
    // Item 12 moved twice: with its group from 01.0001.0001 to 02.0001.0001, then alone to the top
    // level as 0001, level 0. Item 13 got 02.0003 because 21 holds 02.0002; the gap at 02.0001 was
    // not filled.
    EXPECT_EQ(rows(QStringLiteral("select FItemID || ':' || FNumber || ':' || FLevel || ':' || FParentID from t_Item "
                                  "where FItemClassID = 1 order by FItemID")),
              QStringList({"10:01:0:0", "11:02.0001:1:20", "12:0001:0:0", "13:02.0003:1:20", "20:02:0:0",
                           "21:02.0002:1:20"}));
    EXPECT_EQ(rows(QStringLiteral("select FItemID || ':' || FNumber || ':' || FParentID from t_Organization "
                                  "order by FItemID")),
              QStringList({"12:0001:0", "13:02.0003:20", "21:02.0002:20"}));
    // Class 2 already had a 02.0001; it neither kept item 11 from taking that code in class 1 nor
    // changed itself.
    EXPECT_EQ(rows(QStringLiteral("select FNumber from t_Item where FItemID = 30")), QStringList({"02.0001"}));
}

TEST_F(ArchiveProcedures, ItemChangeGroupCarriesDescendantsInTheClassTable)
{
    // Code 010 begins with the characters 01 but is no member of group 01; matching on the prefix
    // without the dot would drag it along.
    cn->Execute(QStringLiteral(
        "insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FLevel, FDetail) values "
        "(10, 1, '01', 'A', 0, 0, 0), (11, 1, '01.0001', 'A1', 10, 1, 0), (12, 1, '01.0001.0001', 'x', 11, 2, 1), "
        "(20, 1, '02', 'B', 0, 0, 0), (40, 1, '010', 'near', 0, 0, 1)"));
    cn->Execute(QStringLiteral("insert into t_Organization (FItemID, FNumber, FName, FParentID) values "
                               "(12, '01.0001.0001', 'x', 11), (40, '010', 'near', 0)"));
    // Group 01 becomes 02.01, so the record two levels down goes from 01.0001.0001 to
    // 02.01.0001.0001 and each moved level rises by one.
    cn->Execute(QStringLiteral("select sp_ItemChangeGroup(1, 10, 20)"));
    EXPECT_EQ(rows(QStringLiteral("select FItemID || ':' || FNumber || ':' || FLevel from t_Item order by FItemID")),
              QStringList({"10:02.01:1", "11:02.01.0001:2", "12:02.01.0001.0001:3", "20:02:0", "40:010:0"}));
    EXPECT_EQ(rows(QStringLiteral("select FNumber from t_Organization order by FItemID")),
              QStringList({"02.01.0001.0001", "010"}));
}

TEST_F(ArchiveProcedures, GetItemDetailSumsStockOfRealStores)
{
    // `trim_scale` drops trailing zeros, so the expected text does not depend on the column's
    // scale.
    auto stock = [this](int cls, int ask) {
        return rows(QStringLiteral("select FItemID || '=' || trim_scale(FStockQty) from sp_GetItemDetail(?, ?) order by FItemID"),
                    {cls, ask});
    };
    EXPECT_TRUE(stock(4, 1).isEmpty());

    // Opening stock of this month in a real store, a virtual store and the
    // store 0.
    cn->Execute(QStringLiteral("insert into t_Stock (FItemID, FNumber, FName, FVirtual) values "
                               "(5, '05', '虚拟仓', 1), (6, '06', '门店', 0), (7, '07', '仓库', 0)"));
    // The rows are dated by the server's current month because the procedure is given no date.
    cn->Execute(QStringLiteral("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty) "
                               "select extract(year from current_date), extract(month from current_date), s, i, q "
                               "from (values (6, 100, 3.5), (7, 100, 4), (5, 100, 10), (0, 100, 2), (5, 101, 1), "
                               "(6, 102, -1)) v(s, i, q)"));
    // Item 100 is 3.5 + 4 = 7.5, without the 10 in virtual store 5 and the 2 in store 0. Item 101
    // lies only in the virtual store and gets no row; a negative sum is kept.
    EXPECT_EQ(stock(4, 1), QStringList({"100=7.5", "102=-1"}));
    // With stock now present, a second argument of 0 or another class must still give no rows.
    EXPECT_TRUE(stock(4, 0).isEmpty());
    EXPECT_TRUE(stock(1, 1).isEmpty());
}
