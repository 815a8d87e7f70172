/*
 * Each test works through one connection string, cn: SetUp fills it, the SQL helpers run against
 * it and the Actors carry it. The module's current user starts as the manager, so a test acting as
 * the clerk has to pass clerk() or reset the module's user.
 */
#pragma once
// A fresh account set per test with a manager, a clerk without grants, and
// the library's module pointed at them.

#include "dbcheck.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "pageset/pageset.h"
#include "testenv.h"
#include "ui/msgbox.h"
#include "vip/module.h"
#include "vip/vipdata.h"

#include <gtest/gtest.h>

namespace viptest {

class VipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::outside::registerComponents();
        zq::pageset::registerFormatGrid();
        zq::pageset::registerPageSet();
        // Has to precede the first exec, which runs against cn.
        cn = zqtest::freshAccountSet();
        exec(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (901, 'boss', 1), (902, 'clerk', 0)"));
        zq::vip::SetConnString(cn);
        zq::vip::SetUserID(901);
        zq::vip::SetUserName(QStringLiteral("boss"));
        zq::ui::MsgBoxHook::install();
        zq::ui::MsgBoxHook::clear();
    }
    void TearDown() override
    {
        zq::ui::MsgBoxHook::clear();
        zq::ui::MsgBoxHook::uninstall();
        zqtest::closeTestConnections();
    }
    void exec(const QString &sql, const QVariantList &values = {}) { zqtest::exec(cn, sql, values); }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return zqtest::scalar(cn, sql, values); }
    // The right goes into FSubSystemID, one row per call.
    void grant(int userId, const QString &right)
    {
        exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, ?, '1')"), {userId, right});
    }
    // Ids and names repeat the rows SetUp inserts, so change them together.
    zq::vip::Actor boss() const { return {cn, 901, QStringLiteral("boss")}; }
    zq::vip::Actor clerk() const { return {cn, 902, QStringLiteral("clerk")}; }
    // The journal in force must add up to the available points of every member.
    void expectJournalMatchesBalances()
    {
        // Nulls count as 0 and deleted entries are skipped: entries of 100, -30 and a deleted 50
        // need a balance of 70. Entries whose FVipID matches no Vip row are not noticed.
        EXPECT_EQ(scalar(QStringLiteral(
                      "select count(*) from Vip v where coalesce(v.FSumJf_Un, 0) <> coalesce((select sum(Fjf) "
                      "from VipJf_History j where j.FVipID = v.FVipID and coalesce(j.FDeleted, 0) = 0), 0)"))
                      .toInt(),
                  0);
    }

    QString cn;
};

}  // namespace viptest
