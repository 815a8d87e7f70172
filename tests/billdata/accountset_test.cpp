// The store a user is bound to and the open month, as every library reads
// them from the account set.

#include "billdata_fixture.h"

#include "cash/module.h"
#include "common/billmonth.h"
#include "common/storebinding.h"
#include "core/error.h"
#include "db/connection.h"

using namespace billfixture;

TEST_F(BillData, AUsersBoundStoreIsReadWithItsNumberAndNameNullOnceTheStoreHasGone)
{
    // The fixture creates stores 1 and 2 only, so user 3 is bound to a store that does not exist.
    // User 1 comes from the fixture with no store set at all, which gives the null case.
    exec("insert into t_User (FUserID, FUserName, FStockID) values "
         "(2, '门店收银', 2), (3, '旧店收银', 7), (4, '总部会计', 0)");
    const struct {
        const char *what;
        int userId;
        int id;
        QString number, name;
    } cases[] = {
        {"not bound (null)", 1, 0, QString(), QString()},
        {"bound", 2, 2, QStringLiteral("02"), QStringLiteral("门店")},
        // Still bound, so a save is refused, but nothing to show.
        {"store gone", 3, 7, QString(), QString()},
        {"not bound (0)", 4, 0, QString(), QString()},
        {"no such user", 99, 0, QString(), QString()},
    };
    zq::db::Connection cn(cs);
    for (const auto &c : cases) {
        const zq::common::BoundStore b = zq::common::boundStore(cn, c.userId);
        EXPECT_EQ(b.id, c.id) << c.what;
        EXPECT_EQ(b.number, c.number) << c.what;
        // Qt treats a null and an empty string as equal, so the comparison below cannot tell them
        // apart and nullness is checked on its own.
        EXPECT_EQ(b.name.isNull(), c.name.isNull()) << c.what;
        EXPECT_EQ(b.name, c.name) << c.what;
    }
}

TEST_F(BillData, TheOpenMonthIsReadFromItsLeadingDigitsAndTheCashSavesRefuseOneThatNamesNoMonth)
{
    const struct {
        const char *what;
        QVariant year, month;
        int openYear, openMonth;
        bool cashRefuses;
    } cases[] = {
        {"plain", 2011, 9, 2011, 9, false},
        {"with words after", QStringLiteral(" 2012年"), QStringLiteral("03月"), 2012, 3, false},
        {"month missing", 2012, QVariant(), 2012, 0, true},
        {"month 13", 2012, 13, 2012, 13, true},
    };
    zq::db::Connection cn(cs);
    for (const auto &c : cases) {
        // A null value makes setSetting() remove the row, so "month missing" reads a setting that
        // is not there and gets 0.
        setSetting(cs, "CurrentYear", c.year);
        setSetting(cs, "CurrentPeriod", c.month);
        const zq::common::OpenMonth open = zq::common::openMonth(cn);
        EXPECT_EQ(open.year, c.openYear) << c.what;
        EXPECT_EQ(open.month, c.openMonth) << c.what;
        // The common reader hands on 0 and 13 as they are; the cash module is the one that throws
        // for them.
        if (c.cashRefuses) {
            EXPECT_THROW(zq::cash::openMonth(cn), zq::Error) << c.what;
        } else {
            // The index counts months across years: September 2011 is 2011 * 12 + 9 = 24141.
            EXPECT_EQ(zq::cash::openMonth(cn).index(), c.openYear * 12 + c.openMonth) << c.what;
        }
    }
}
