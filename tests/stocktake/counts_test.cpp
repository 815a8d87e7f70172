// Counts of a freeze: saved and read back, guarded against saves over newer
// counts, and moved to another freeze of the same store.

#include "stocktake_fixture.h"

#include "stocktake/PdData.h"
#include "stocktake/module.h"

namespace pdtest {
namespace {

using zq::stocktake::PdData;

class Counts : public StockTake {
protected:
    void SetUp() override
    {
        StockTake::SetUp();
        bill(1, 115, "2026-11-05", Store2, 0, {"100 Red 301 5", "200 - 0 10"});
        bill(2, 115, "2026-11-05", Store1, 0, {"200 - 0 3"});
        id = freeze(Store2, QStringLiteral("门店盘点"));
        second = freeze(Store2, QStringLiteral("门店复盘"));
        other = freeze(Store1, QStringLiteral("总仓盘点"));
    }

    QString stamp(const QString &name)
    {
        return zq::stocktake::GetBackupByName(name)->Fields(QStringLiteral("FEditStamp")).toString();
    }

    bool save(int freezeId, const QStringList &lines, const QStringList &cells, QString &editStamp)
    {
        auto rs = gridLines(lines);
        return PdData().SaveData(freezeId, rs, gridCells(cells), editStamp);
    }

    QStringList stored(int freezeId)
    {
        return rows(QStringLiteral("select FItemID, FColor, FSizeID, FQty from ICPD_DataEntry where FInterID = ? "
                                   "order by 1, 2, 3"),
                    {freezeId});
    }

    int id = 0, second = 0, other = 0;
};

// What the count's columns cannot hold is refused naming the field and the
// line; the counts stay as they were.
TEST_F(Counts, ValuesTheColumnsCannotHoldAreRefusedNamingTheField)
{
    QString editStamp = stamp(QStringLiteral("门店盘点"));
    ASSERT_TRUE(save(id, {"200 k2 4"}, {}, editStamp));
    const struct {
        const char *what;
        QStringList lines, cells;
        const char *named;
    } cases[] = {
        {"a count past the digits", {"200 k2 100000000000000 0"}, {}, "第1行“数量”“100000000000000”超出范围"},
        {"a colour too long", {"100 k1 2"}, {QStringLiteral("100 k1 301 %1 2 0").arg(QString(101, QLatin1Char('c')))},
         "第1行“颜色”太长"},
    };
    for (const auto &c : cases) {
        QString why, stampNow = editStamp;
        EXPECT_NE(zqtest::errorNumberOf([&] { save(id, c.lines, c.cells, stampNow); }, &why), 0) << c.what;
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.named))) << c.what << ": " << why.toStdString();
    }
    EXPECT_EQ(stored(id), QStringList{"200||0|4"});
}

TEST_F(Counts, SaveReplacesTheCountsAndReadsThemBackInOrder)
{
    QString editStamp = stamp(QStringLiteral("门店盘点"));
    // A deleted row and a row handed for the product without sizes (as an
    // import hands them) are not stored; that line gets its one size-0 row.
    ASSERT_TRUE(save(id, {"200 k2 4", "100 k1 3"},
                     {"100 k1 301 Red 2 0", "100 k1 302 Red 1 0", "100 k1 301 Blue 9 1", "100 k1 302 Blue 9 null",
                      "200 k2 0 - 4 0"},
                     editStamp));
    EXPECT_EQ(stored(id), (QStringList{"100|Red|301|2", "100|Red|302|1", "200||0|4"}));
    QStringList lines;
    for (auto rs = PdData().GetPdData(id); !rs->Eof(); rs->MoveNext())
        lines << rs->Fields(QStringLiteral("FProductNo")).toString() + QLatin1Char(':')
                     + zq::Currency::fromVariant(rs->Fields(QStringLiteral("FQty"))).toString();
    EXPECT_EQ(lines, (QStringList{"B200:4", "A100:3"}));
    // Rows left by a line deleted (its key gone) or retyped to another
    // product (its key kept) are neither checked nor stored: a half piece
    // there never blocks the count.
    ASSERT_TRUE(save(id, {"200 k2 4", "200 k1 1"}, {"100 k1 301 Red 1.5 0", "100 k9 302 Red 0.5 0"}, editStamp));
    EXPECT_EQ(stored(id), (QStringList{"200||0|1", "200||0|4"}));
    // Saved again, over its own save: replaced, not added.
    ASSERT_TRUE(save(id, {"200 k2 6"}, {}, editStamp));
    EXPECT_EQ(stored(id), QStringList{QStringLiteral("200||0|6")});
    // An empty grid leaves no counts.
    ASSERT_TRUE(save(id, {}, {}, editStamp));
    EXPECT_TRUE(stored(id).isEmpty());
}

TEST_F(Counts, CountsOfProductsWhoseCostHasDecimalsAreSavedExactly)
{
    QString editStamp = stamp(QStringLiteral("门店盘点"));
    ASSERT_TRUE(save(id, {"200 k2 3 10.5", "100 k1 3 40.6667"}, {"100 k1 301 Red 3 0"}, editStamp));
    EXPECT_EQ(rows(QStringLiteral("select FItemID, FQty, FPrice, FAmount from ICPD_Data where FInterID = ? order by 1"),
                   {id}),
              (QStringList{"100|3|40.6667|122.0001", "200|3|10.5|31.5"}));
    EXPECT_EQ(stored(id), (QStringList{"100|Red|301|3", "200||0|3"}));
}

TEST_F(Counts, ASaveOverNewerCountsOrAGoneFreezeIsRefused)
{
    QString first = stamp(QStringLiteral("门店盘点"));
    QString later = first;
    ASSERT_TRUE(save(id, {"200 k2 8"}, {}, later));   // another window saved meanwhile
    const QString stale = first;
    QString description;
    EXPECT_EQ(zqtest::errorNumberOf([&] { save(id, {"200 k2 1"}, {}, first); }, &description), zq::err::DataLayer);
    EXPECT_EQ(description, zq::stocktake::changedCountsRefusal());
    EXPECT_EQ(first, stale);
    EXPECT_EQ(stored(id), QStringList{QStringLiteral("200||0|8")});

    exec(QStringLiteral("delete from ICPD_BackData where FInterID = ?"), {second});
    QString gone;
    EXPECT_EQ(zqtest::errorNumberOf([&] { save(second, {"200 k2 1"}, {}, gone); }, &description), zq::err::DataLayer);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICPD_Data where FInterID = ?"), {second}).toInt(), 0);
}

TEST_F(Counts, AClerkSavesTheCountsOfHisStoreOnly)
{
    login(2);
    QString editStamp = stamp(QStringLiteral("门店盘点"));
    EXPECT_TRUE(save(id, {"200 k2 1"}, {}, editStamp));
    login(1);
    QString otherStamp = stamp(QStringLiteral("总仓盘点"));
    login(2);
    EXPECT_EQ(zqtest::errorNumberOf([&] { save(other, {"200 k2 1"}, {}, otherStamp); }), zq::err::DataLayer);
    login(3);   // no right 383
    EXPECT_EQ(zqtest::errorNumberOf([&] { save(id, {"200 k2 1"}, {}, editStamp); }), zq::err::DataLayer);
}

TEST_F(Counts, MovesGoToAFreezeOfTheSameStoreWhole)
{
    counts(id, {"100 Red 301 2", "200 - 0 4"});
    counts(second, {"200 - 0 1"});
    QString description;
    EXPECT_EQ(zqtest::errorNumberOf([&] { PdData().MoveData(id, other); }, &description), zq::err::DataLayer);
    EXPECT_EQ(description, QStringLiteral("只能转移到同一仓库的扎账！"));

    // A failure inside the move leaves both freezes as they were.
    exec(QStringLiteral("create function pd_refuse() returns trigger language plpgsql as "
                        "$$ begin raise exception 'refused'; end $$"));
    exec(QStringLiteral("create trigger pd_refuse before update on ICPD_DataEntry for each row execute function pd_refuse()"));
    EXPECT_NE(zqtest::errorNumberOf([&] { PdData().MoveData(id, second); }), 0);
    EXPECT_EQ(stored(id), (QStringList{"100|Red|301|2", "200||0|4"}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ICPD_Data where FInterID = ?"), {id}).toInt(), 2);
    exec(QStringLiteral("drop trigger pd_refuse on ICPD_DataEntry"));

    const QString before = stamp(QStringLiteral("门店复盘"));
    PdData().MoveData(id, second);
    EXPECT_TRUE(stored(id).isEmpty());
    EXPECT_EQ(stored(second), (QStringList{"100|Red|301|2", "200||0|1", "200||0|4"}));
    EXPECT_NE(stamp(QStringLiteral("门店复盘")), before);
    // Onto itself: nothing changes.
    PdData().MoveData(second, second);
    EXPECT_EQ(stored(second).size(), 3);
}

}  // namespace
}  // namespace pdtest
