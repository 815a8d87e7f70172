// The main program's module routines: the rights check, the server name
// resolution and the grid helpers handing over to their components.

#include "fakes.h"
#include "testenv.h"

#include "app/module1.h"
#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"

#include <gtest/gtest.h>

namespace {

using zq::app::CheckRight;

// CheckRight receives just the code and the raise flag. The connection, the manager flag and the
// user come from module state, so the setters must run before the calls they are meant for.
TEST(Module1Test, CheckRightPassesManagersAndNeedsAGrantOfOne)
{
    const QString cn = zqtest::freshAccountSet();
    zq::db::Connection c(cn);
    // The insert is opened as a recordset because its returning clause yields a row, from which
    // the new user number is read.
    const int id = c.OpenRecordset(QStringLiteral("insert into t_User (FUserName) values ('u') returning FUserID"))
                       ->Fields(QStringLiteral("FUserID"))
                       .toInt();
    c.Execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, 'R112', '1'), (?, '703', '0')"),
              {id, id});

    // A manager is never read for: an unreachable account set still passes.
    zq::app::SetConnString(QStringLiteral("Provider=PostgreSQL;Server=127.0.0.1:1;DataBase=none"));
    zq::app::SetIsManager(true);
    EXPECT_TRUE(CheckRight(QStringLiteral("999")));

    // From here on the real account set is needed, since a user who is not a manager is looked up
    // in t_Grant.
    zq::app::SetConnString(cn);
    zq::app::SetIsManager(false);
    zq::app::SetUserID(id);
    const struct {
        const char *code;
        bool raise;
        bool granted;
        // Not simply the reverse of granted: with raise off, a missing right comes back as false
        // and nothing is thrown.
        bool refused;       // raises the refusal
        const char *named;  // the right the refusal names
    } cases[] = {
        {"r112", true, true, false, ""},   // codes compare without case
        {"R112", false, true, false, ""},
        {"703", true, false, true, "月底结帐"},    // "0" is a refusal like a missing row
        {"703", false, false, false, ""},
        {"181", true, false, true, "显示该模块"},
        {"181", false, false, false, ""},
    };
    for (const auto &k : cases) {
        // A throw skips both checks in the try block. For "703" with raise on, the granted column
        // is therefore never compared and the catch block decides; without a throw, the second
        // check makes sure none was due.
        try {
            EXPECT_EQ(CheckRight(QString::fromLatin1(k.code), k.raise), k.granted) << k.code;
            EXPECT_FALSE(k.refused) << k.code << " should have been refused";
        } catch (const zq::Error &e) {
            EXPECT_TRUE(k.refused) << k.code;
            EXPECT_EQ(e.number(), zq::err::DataLayer);
            // The message names the right in words, not by its code: 703 appears as 月底结帐.
            EXPECT_EQ(e.description(), QStringLiteral("没有“%1”的权限！").arg(QString::fromUtf8(k.named)));
        }
    }
}

TEST(Module1Test, ServerNamesAndGridHelpersGoThroughTheirComponents)
{
    // The registry is one instance shared by the whole process, so the fakes registered here must
    // be removed at the end or later tests would get them.
    auto &reg = zq::com::Registry::instance();
    reg.add(QStringLiteral("zq_getip.getip"), [] { return new apptest::FakeGetIp; });
    reg.add(QStringLiteral("XqdFmtGrid.FormatGrid"), [] { return new apptest::FakeFormatGrid; });
    reg.add(QStringLiteral("XqdPageset.PageSet"), [] { return new apptest::FakePageSet; });
    zq::app::SetConnString(QStringLiteral("Provider=PostgreSQL;Server=(local);DataBase=a"));
    // The fakes write to one shared log, which may still hold entries from before.
    apptest::calls().clear();

    apptest::FakeGetIp::made = 0;
    // "(local)" is returned as it is, without creating a component, as the counter staying at 0
    // shows.
    EXPECT_EQ(zq::app::ResolveServerName(QStringLiteral("(local)")), QStringLiteral("(local)"));
    EXPECT_EQ(apptest::FakeGetIp::made, 0);
    EXPECT_EQ(zq::app::ResolveServerName(QStringLiteral("shop:5433")), QStringLiteral("10.0.0.9:5433"));
    EXPECT_EQ(zq::app::ResolveServerName(QStringLiteral("shop:5434")), QStringLiteral("10.0.0.9:5434"));
    EXPECT_EQ(apptest::FakeGetIp::made, 2) << "a fresh component each time";

    zq::ui::FlexGrid grid;
    // The log identifies the grid by its object name, so the expected lines depend on it.
    grid.setObjectName(QStringLiteral("Flex1"));
    zq::app::SetGridFormat(&grid, QStringLiteral("frmX.1"));
    zq::app::SaveGridWidths(&grid, QStringLiteral("frmX.1"));
    zq::app::SaveGridWidths(&grid, QStringLiteral("frmX.1"), true);
    zq::app::ShowPageSet(&grid, 5, QStringLiteral("frmX.1"));
    // With the last argument true the grid is formatted again before the page setup opens. That is
    // why the five calls leave six entries, the fifth being SetFormatWithoutHeader.
    zq::app::ShowPageSet(&grid, 5, QStringLiteral("frmX.1"), true);
    EXPECT_EQ(apptest::calls(), (QStringList{
                                    "SetFormatWithoutHeader(Flex1,cn,frmX.1)",
                                    "WriteWidth(Flex1,cn,frmX.1,false)",
                                    "WriteWidth(Flex1,cn,frmX.1,true)",
                                    "ShowPageSet(cn,frmX.1,5,Flex1)",
                                    "SetFormatWithoutHeader(Flex1,cn,frmX.1)",
                                    "ShowPageSet(cn,frmX.1,5,Flex1)",
                                }));
    for (const char *id : {"zq_getip.getip", "XqdFmtGrid.FormatGrid", "XqdPageset.PageSet"})
        reg.remove(QString::fromLatin1(id));
}

TEST(Module1Test, VersionsCompareByNumbers)
{
    const struct {
        const char *a, *b;
        int sign;
    } cases[] = {{"6.10", "6.5", 1}, {"6.5.20110901", "6.5.20110210", 1}, {"6.5", "6.5.0.0", 0},
                 {"6.5.0.1", "6.5.1", -1}};
    for (const auto &c : cases) {
        const int r = zq::app::CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Reduces the result to -1, 0 or 1, so CompareVersions may return any number with the
        // right sign.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

}  // namespace
