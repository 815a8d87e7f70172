// Upgrading account sets made from older declarations of the schema.

#include "core/error.h"
#include "database/accountsets.h"
#include "testenv.h"

#include <gtest/gtest.h>

using namespace zq::database;

namespace {

// Ages a freshly made account set with hand-written SQL, runs the upgrade over it, and checks by
// queries that the set ends like a new one with its stored rows kept or mended as expected. Each
// test makes its own database, so nothing carries over between tests. The table-driven cases
// compare one probe value read before the ageing and after the upgrade, while the single tests
// compare exact strings of bills, balances, cells or shifts. Several tests upgrade twice to show
// that a second run changes nothing more. Others make the upgrade fail and check that the set is
// still as it was.
struct OlderShape {
    // Becomes the last part of the test's name through the lambda at the end of the case list.
    // GoogleTest therefore needs it to be unique among the cases and made of letters, digits and
    // underscores only.
    const char *name;
    // The statements run one by one in list order, so an object has to be dropped before its older
    // form is created under the same name. They may also insert rows, which the upgrade then has
    // to carry over.
    QStringList older;   // turns a current account set into what an older declaration made
    // The expected value is read before the older statements run, so a probe must give the same
    // result for a new set as for an upgraded one holding the inserted rows. Probes about data
    // therefore count rows that differ from what was inserted: with no rows the count is 0, and
    // with every row intact it is 0 too. Pieces joined with || must not be null, since one null
    // makes the whole value null.
    QString probe;       // one value that shows the shape
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as the raw bytes of the struct instead of its
// name.
void PrintTo(const OlderShape &c, std::ostream *os) { *os << c.name; }

// Gives the first value of the first column as text. A query without rows gives an empty string
// instead of an error, because value(0) on an empty list returns a default value. A probe for a
// missing index or constraint therefore compares as empty and not as a failure of its own.
QString probeValue(AdminSession &s, const QString &sql) { return s.column(sql).value(0).toString(); }

// Shows both how many functions carry the name and that a call with one argument resolves. If the
// upgrade left the older function beside the current one, the count would be one higher, and the
// short call could match both through their defaults and be refused as ambiguous. The name is in
// lower case because PostgreSQL folds unquoted identifiers.
const QString StockAtCall = QStringLiteral(
    "select (select count(*) from pg_proc where proname = 'zq_stockat') || ':' "
    "|| (select count(*) from zq_StockAt(current_date))");
// Reads the definition and not just the presence of the constraint, so a constraint of the same
// name with another rule is told apart. It is empty when no such constraint exists. The cases with
// a changed rule, a missing constraint and a plain index under the constraint's name share it.
const QString ItemNumberRule =
    QStringLiteral("select pg_get_constraintdef(oid) from pg_constraint where conname = 'ux_t_item_number'");
// What a set made before the member library keeps and gains: the member
// columns and tables, the reserve group, the envelope template, its members
// and their journal as they were, and a next member id above the highest.
const QString MemberShape = QStringLiteral(
    "select (select count(*) from information_schema.columns where table_name = 'vip') || ':' "
    "|| (select count(*) from pg_tables where tablename in ('vipgroup', 'vipfamily', 'vipsizegroup', 'vipsize')) || ':' "
    "|| (select count(*) from VipGroup where FGroupName = '预备会员') || ':' "
    "|| (select count(*) from TDBill where FTranType = 52) || ':' "
    "|| (select indexdef from pg_indexes where indexname = 'ix_vip_no') || ':' "
    "|| (select count(*) from Vip where (FVipID, FVipNo, FOwner) not in ((5, 'A', '甲'), (9, 'B', '乙'))) || ':' "
    "|| (select count(*) from VipJf_History where (FVipID, Fjf) not in ((5, 10), (9, -3))) || ':' "
    "|| (select zq_NewInterID(62) > coalesce(max(FVipID), 0) from Vip)");
// What a set made before stock taking gains: the four tables, the
// procedures and a freeze counter above any freeze.
const QString StockTakeShape = QStringLiteral(
    "select (select count(*) from pg_tables where tablename like 'icpd\\_%' and tablename <> 'icpd_billentry') || ':' "
    "|| (select count(*) from pg_proc where proname in ('sp_backupstock', 'zq_pddiff', 'sp_genpdresult', "
    "'sp_genpduninput')) || ':' || (select zq_NewInterID(12) > coalesce(max(FInterID), 0) from ICPD_BackData)");
// The definition text begins with CREATE UNIQUE INDEX or CREATE INDEX, so this value tells a
// unique index from a plain one of the same name and column. The case where the index became
// unique uses it, and so does the test where duplicate data stops the upgrade.
const QString ClassNameIndex =
    QStringLiteral("select indexdef from pg_indexes where indexname = 'ix_t_itemclass_name'");

// Needs no state of its own. It only ties the tests below to a parameter of the case type, and the
// database is made in the test body, so one case cannot see what another has done.
class UpgradeFromOlder : public ::testing::TestWithParam<OlderShape> {};

// The current shape is taken from a fresh set itself and not written down here, so a case stays
// valid when the schema moves on, as long as its older statements still apply. The case passes
// when the probe after the upgrade equals the one taken before the ageing.
TEST_P(UpgradeFromOlder, EndsAsANewAccountSet)
{
    const OlderShape &c = GetParam();
    QString db;
    zqtest::freshAccountSet(&db);
    // Declared outside the block because it outlives the first session. That session is closed
    // before the upgrade starts, and the result is read through a new one.
    QString expected;
    {
        AdminSession s({}, db);
        // Has to come before the older statements. Read after them, it would record the aged
        // shape, and the test would then demand that the upgrade change nothing.
        expected = probeValue(s, c.probe);
        // Brings the set back to the older declaration. For example, the case with a changed
        // result type first drops zq_NextNum and then creates it returning bigint, since a plain
        // create function fails while one with the same argument types exists.
        for (const QString &stmt : c.older) s.exec(stmt);
    }

    upgradeAccountSet({}, db);

    AdminSession s({}, db);
    // One comparison covers structure and data together. In the member case, for instance, the
    // value holds the column and table counts, the index definition, and two counts of changed
    // rows that stay 0 only if cards 5 and 9 and their points came through untouched.
    EXPECT_EQ(probeValue(s, c.probe), expected);
}

// Each entry stands for one way in which an older set can differ: a function, index, constraint,
// table, column or trigger that is missing or has another form, often with rows stored under the
// older form. To add a case, give the statements that undo the newer declaration and a probe that
// would differ if the upgrade skipped it. The lambda turns the case name into the test name, so a
// single case can be run as Shapes/UpgradeFromOlder.EndsAsANewAccountSet/IndexMissing.
INSTANTIATE_TEST_SUITE_P(
    Shapes, UpgradeFromOlder,
    ::testing::Values(
        // The older stock engine had no bill to leave out; beside the new one
        // every call with defaults would be ambiguous.
        OlderShape{"FunctionGainedAnArgument",
                   {QStringLiteral(
                       "create function zq_StockAt(p_end date, p_stock integer default null, "
                       "p_item integer default null, p_color varchar default null, p_size integer default null) "
                       "returns table (FStockID integer, FItemID integer, FColor varchar, FSizeID integer, "
                       "FQty numeric) language sql as $$ select 1, 1, ''::varchar, 0, 1::numeric $$")},
                   StockAtCall},
        // create or replace cannot change a result type: the old one must go first.
        OlderShape{"FunctionResultChanged",
                   {QStringLiteral("drop function zq_NextNum(integer, integer)"),
                    QStringLiteral("create function zq_NextNum(p_key integer, p_count integer default 1) "
                                   "returns bigint language sql as $$ select 0::bigint $$")},
                   QStringLiteral("select pg_get_function_result('zq_nextnum'::regproc)")},
        OlderShape{"FunctionLostADefault",
                   {QStringLiteral("drop function zq_NextNum(integer, integer)"),
                    QStringLiteral("create function zq_NextNum(p_key integer, p_count integer) "
                                   "returns integer language sql as $$ select 0 $$")},
                   QStringLiteral("select pg_get_function_arguments('zq_nextnum'::regproc)")},
        OlderShape{"ConstraintRuleChanged",
                   {QStringLiteral("alter table t_Item drop constraint ux_t_Item_number"),
                    QStringLiteral("alter table t_Item add constraint ux_t_Item_number exclude using btree "
                                   "(FItemClassID with =, FNumber with =)")},
                   ItemNumberRule},
        OlderShape{"ConstraintMissing",
                   {QStringLiteral("alter table t_Item drop constraint ux_t_Item_number")},
                   ItemNumberRule},
        // Before the special-price table and the promotion indexes.
        OlderShape{"PromotionTablesOlder",
                   {QStringLiteral("drop table t_CxStyle_1"), QStringLiteral("drop index ix_t_CxStyle_3_item"),
                    QStringLiteral("drop index ix_t_CxStyle_PreSendItem_name"),
                    QStringLiteral("delete from t_ReferenceTable where FTableRef = 't_CxStyle_1'")},
                   QStringLiteral(
                       "select (select string_agg(column_name || ' ' || data_type, ',' order by ordinal_position) "
                       "from information_schema.columns where table_name = 't_cxstyle_1') || ';' "
                       "|| (select string_agg(indexdef, ',' order by indexname) from pg_indexes "
                       "where tablename like 't_cxstyle%') || ';' "
                       "|| (select count(*) from t_ReferenceTable where FTableRef = 't_CxStyle_1')")},
        OlderShape{"IndexMissing",
                   {QStringLiteral("drop index ix_t_Item_name")},
                   QStringLiteral("select indexdef from pg_indexes where indexname = 'ix_t_item_name'")},
        // Before a scanned code's product look-up had its indexes.
        OlderShape{"ProductLookUpIndexesMissing",
                   {QStringLiteral("drop index ix_t_ICItem_productno"), QStringLiteral("drop index ix_t_ICItem_barcode")},
                   QStringLiteral("select string_agg(indexdef, ',' order by indexname) from pg_indexes "
                                  "where indexname in ('ix_t_icitem_productno', 'ix_t_icitem_barcode')")},
        // A plain index that has since become unique.
        OlderShape{"IndexBecameUnique",
                   {QStringLiteral("drop index ix_t_ItemClass_name"),
                    QStringLiteral("create index ix_t_ItemClass_name on t_ItemClass (FName)")},
                   ClassNameIndex},
        // A set made before the sales reports: no rights test for
        // procedures, no category view, no best- or slow-seller procedures.
        OlderShape{"SalesReportsAdded",
                   {QStringLiteral("drop function Rp_Cxspfx(date, date, varchar, integer)"),
                    QStringLiteral("drop function Rp_UnSalableMxb(date, date, numeric, integer)"),
                    QStringLiteral("drop function zq_HasRight(integer, varchar)"),
                    QStringLiteral("drop view zq_ItemCategory")},
                   QStringLiteral("select (select count(*) from pg_proc where proname in "
                                  "('rp_cxspfx', 'rp_unsalablemxb', 'zq_hasright')) || ':' "
                                  "|| (select count(*) from zq_ItemCategory) || ':' || zq_HasRight(0, '188')")},
        // Before cash bills were kept: no cash tables, no takings account, no
        // cash list layouts, and a month close summing an empty stub.
        OlderShape{"NoCashBillsYet",
                   {QStringLiteral("drop function zq_CashBalAt(date, integer)"),
                    QStringLiteral("drop function zq_AcctHidden(integer, integer)"),
                    QStringLiteral("drop function zq_CashMoves(date, date)"),
                    QStringLiteral("drop function zq_CashLegs(date, date, integer)"),
                    QStringLiteral("drop table CashBill, CashBillEntry, Fx_AssetsDept"),
                    QStringLiteral("alter table Qt_GetMoney drop column FAcctID"),
                    QStringLiteral("alter table PosParaSet drop column FAcctID"),
                    QStringLiteral("delete from ICBillFormat where FCateGory = 1 and FTranType between 101 and 121"),
                    QStringLiteral("create function zq_CashMoves(p_from date, p_end date) returns table "
                                   "(FItemClassID integer, FItemID integer, FAmount numeric) language sql stable as "
                                   "$$ select null::integer, null::integer, null::numeric where false $$")},
                   QStringLiteral(
                       "select (select count(*) from information_schema.columns where table_name in "
                       "('cashbill', 'cashbillentry', 'fx_assetsdept', 'qt_getmoney', 'posparaset')) || ':' "
                       "|| (select count(*) from ICBillFormat where FCateGory = 1 and FTranType between 101 and 121) "
                       "|| ':' || md5(pg_get_functiondef('zq_cashmoves'::regproc)) "
                       "|| ':' || (select count(*) from zq_CashBalAt(current_date, 1))")},
        OlderShape{"BeforeTheMemberLibrary",
                   {QStringLiteral("drop table VipGroup, VipFamily, VipSizeGroup, VipSize"),
                    QStringLiteral("alter table Vip drop column FVipGroupID, drop column FSex, drop column FUseDate, "
                                   "drop column FCompany, drop column FPostCode, drop column FEmail, "
                                   "drop column FDeptName, drop column FLastSaleDate, drop column FManualInput, "
                                   "drop column FStatus"),
                    QStringLiteral("drop index ix_Vip_no"),
                    QStringLiteral("create index ix_Vip_no on Vip (FVipNo)"),
                    QStringLiteral("delete from TDBill where FTranType = 52"),
                    QStringLiteral("delete from TDVariant where FTranType = 52"),
                    QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FSumJf_Un) values (5, 'A', '甲', 10), (9, 'B', '乙', 0)"),
                    QStringLiteral("insert into VipJf_History (FBillInterID, FVipID, FDate, Fjf) "
                                   "values (300, 5, current_date, 10), (0, 9, current_date, -3)"),
                    QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FVipID) values (300, 99, current_date, 5)")},
                   MemberShape},
        // Member debts before the moves carried their bills: the three-column
        // partner moves and open debts, no balance at a date, statement or
        // settlement detail; a member's sales on credit, one whose debt and
        // payment are equal, and a receipt. Afterwards the counter's debt,
        // the open debts and the settlement detail agree.
        OlderShape{"MemberDebtsBeforeTheStatement",
                   {QStringLiteral("drop function Rp_Dzd(date, date, integer)"),
                    QStringLiteral("drop function Rp_VipSettleMxb(date, date)"),
                    QStringLiteral("drop function zq_PartnerBalAt(date, integer, integer)"),
                    QStringLiteral("drop function sp_VipQkBal(integer)"),
                    QStringLiteral("drop function zq_PartnerMoves(date, date, integer, integer)"),
                    QStringLiteral(
                        "create function zq_PartnerMoves(p_from date, p_end date, p_skip_stockbill integer default null, "
                        "p_skip_wlbill integer default null) returns table (FItemClassID integer, FOrgaID integer, "
                        "FAmount numeric) language sql stable as $$ "
                        "select 13, h.FVipID, coalesce(h.FQkAmount, 0) - coalesce(h.FGetQk, 0) from ICStockBill h "
                        "where h.FTranType = 99 and coalesce(h.FQkAmount, 0) - coalesce(h.FGetQk, 0) <> 0 "
                        "and coalesce(h.FDeleted, 0) = 0 and h.FDate between p_from and p_end "
                        "union all select 13, w.FOrgaID, -w.FSettleAmount from WLBill w where w.FTranType = 23 "
                        "and coalesce(w.FDeleted, 0) = 0 and w.FDate between p_from and p_end $$"),
                    QStringLiteral(
                        "create function sp_VipQkBal(p_VipID integer default null) returns table (FOrgaID integer, "
                        "FAmount numeric) language sql stable as $$ select m.FOrgaID, sum(m.FAmount) "
                        "from zq_PartnerMoves(zq_StockBaseMonth(current_date), 'infinity'::date) m "
                        "where p_VipID is null or m.FOrgaID = p_VipID group by m.FOrgaID having sum(m.FAmount) <> 0 $$"),
                    QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner) values (5, 'A', '甲')"),
                    QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FVipID, FSumAmount, FQkAmount, "
                                   "FGetQk) values (300, 99, current_date, 5, 200, 200, 0), "
                                   "(301, 99, current_date, 5, 80, 50, 50)"),
                    QStringLiteral("insert into WLBill (FInterID, FTranType, FDate, FOrgaID, FSettleAmount) "
                                   "values (400, 23, current_date, 5, 30)")},
                   QStringLiteral(
                       "select pg_get_function_result('zq_partnermoves'::regproc) || ':' "
                       "|| pg_get_function_result('sp_vipqkbal'::regproc) || ':' "
                       "|| (coalesce((select FAmount from sp_VipQkBal(5)), 0) "
                       "    = coalesce((select Amount from sp_GetCurWLBal(5, 13, 0, 0)), 0)) || ':' "
                       "|| (coalesce((select sum(FAmount) from sp_VipQkBal()), 0) = coalesce((select FEndBal from "
                       "    Rp_VipSettleMxb(current_date - 40, current_date) where FVipID is null), 0)) || ':' "
                       "|| ((select count(*) from Rp_Dzd(current_date, current_date, 5) where FTranType like '%(小计)') "
                       "    = (select count(*) from ICStockBill where FVipID = 5) "
                       "      + (select count(*) from WLBill where FOrgaID = 5))")},
        // Before replenishment requests kept their line key with their
        // colour and size rows and the stock of every store was asked for;
        // an order with its rows stays.
        OlderShape{"ReplenishmentBefore",
                   {QStringLiteral("alter table ICOrderEntry_1 drop column FItemIDKey"),
                    QStringLiteral("drop function sp_GetStockQty_EditBill(integer, varchar, integer, integer)"),
                    QStringLiteral("create function sp_GetStockQty_EditBill(p_ItemID integer, p_StockName varchar, "
                                   "p_InterID integer) returns table (FColor varchar, FSizeID integer, FQty numeric) "
                                   "language sql as $$ select ''::varchar, 0, 0::numeric $$"),
                    QStringLiteral("insert into ICOrder (FInterID, FTranType, FBillNo) values (5, 21, 'R1')"),
                    QStringLiteral("insert into ICOrderEntry_1 (FInterID, FItemID, FRowKey, FQty) values (5, 1, 'k', 2)")},
                   QStringLiteral("select pg_get_function_arguments('sp_getstockqty_editbill'::regproc) || ';' || "
                                  "(select string_agg(column_name, ',' order by column_name) from "
                                  "information_schema.columns where table_name = 'icorderentry_1') || ';' || "
                                  "(select count(*) from sp_GetStockQty_EditBill(1, '', 0, 1))")},
        OlderShape{"BeforeStockTaking",
                   {QStringLiteral("drop table ICPD_BackData, ICPD_BackDataDetail, ICPD_Data, ICPD_DataEntry"),
                    QStringLiteral("drop function sp_BackupStock, zq_PdDiff, zq_PdFreeze, sp_GenPdResult, sp_GenPdUnInput"),
                    QStringLiteral("delete from ICMaxNum where FTranType = 12"),
                    QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FInStockID) values (300, 115, current_date, 1)")},
                   StockTakeShape},
        // Purchases, payments and orders made before the payables reports:
        // afterwards each supplier's payable, the detail's closing and the
        // statement's last balance equal the bill window's.
        OlderShape{"PayablesBeforeTheSupplierReports",
                   {QStringLiteral("drop function Rp_SettleMxb(date, date, integer, integer)"),
                    QStringLiteral("drop function Rp_pur_Dzd(date, date, integer, integer)"),
                    QStringLiteral("drop function sp_GetWlSettleBal(date, integer, integer)"),
                    QStringLiteral("drop function zq_PayablesAllowed(integer)"),
                    QStringLiteral("insert into t_Supplier (FItemID, FNumber, FName) values (9, '09', '甲')"),
                    QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FOrgaID, FSettleID, "
                                   "FSumAmount) values (300, 112, current_date, 9, 1, 500), "
                                   "(301, 114, current_date, 9, 1, 50), (302, 112, current_date, 9, 0, 70)"),
                    QStringLiteral("insert into WLBill (FInterID, FTranType, FDate, FOrgaID, FSettleAmount) "
                                   "values (400, 13, current_date, 9, 120)"),
                    QStringLiteral("insert into ICOrder (FInterID, FTranType, FDate, FOrgaID) "
                                   "values (500, 11, current_date, 9)")},
                   QStringLiteral(
                       "select (coalesce((select FAmount from sp_GetWlSettleBal('2100-01-01', 0) where FOrgaID = 9), 0) "
                       "    = coalesce((select Amount from sp_GetCurWLBal(9, 2, 0, 0)), 0)) || ':' "
                       "|| (coalesce((select FEndBal from Rp_SettleMxb(current_date - 40, current_date, 1, 0) "
                       "    where FOrgaID = 9), 0) = coalesce((select Amount from sp_GetCurWLBal(9, 2, 0, 0)), 0)) || ':' "
                       "|| (coalesce((select FEndBal from Rp_pur_Dzd(current_date - 40, current_date, 9, 0) "
                       "    order by FDate desc nulls last, FSysTime desc nulls last, FInterID desc limit 1), 0) "
                       "    = coalesce((select Amount from sp_GetCurWLBal(9, 2, 0, 0)), 0))")},
        // An index name now taken by a constraint's.
        OlderShape{"IndexNameNowAConstraint",
                   {QStringLiteral("alter table t_Item drop constraint ux_t_Item_number"),
                    QStringLiteral("create index ux_t_Item_number on t_Item (FNumber)")},
                   ItemNumberRule},
        // Before the cash bills' write-off: no CashRender, and a month close
        // and reopening that knew no deferred expenses.
        OlderShape{"BeforeTheDeferredWriteOff",
                   {QStringLiteral("drop table CashRender"),
                    QStringLiteral("drop function zq_AmortizeDeferred(integer, integer)"),
                    QStringLiteral("drop function zq_UnAmortizeDeferred(integer, integer)"),
                    QStringLiteral("create or replace function sp_ClosePeriod() returns void language plpgsql as "
                                   "$$ begin perform zq_SetSetting('CurrentPeriod', '1'); end $$"),
                    QStringLiteral("create or replace function sp_UnClosePeriod() returns void language plpgsql as "
                                   "$$ begin perform zq_SetSetting('CurrentPeriod', '1'); end $$")},
                   QStringLiteral(
                       "select (select count(*) from information_schema.columns where table_name = 'cashrender') "
                       "|| ':' || (select count(*) from pg_proc where proname in "
                       "('zq_amortizedeferred', 'zq_unamortizedeferred')) "
                       "|| ':' || md5(pg_get_functiondef('sp_closeperiod'::regproc)) "
                       "|| ':' || md5(pg_get_functiondef('sp_uncloseperiod'::regproc))")},
        // Before the cash reports: none of their procedures, no report 8 of
        // the cash group.
        OlderShape{"BeforeTheCashReports",
                   {QStringLiteral("drop function Rp_CashMxb(date, date, integer, integer)"),
                    QStringLiteral("drop function Rp_CashHzb(date, date, integer)"),
                    QStringLiteral("drop function Rp_CashBal(integer)"), QStringLiteral("drop function Rp_JkBal()"),
                    QStringLiteral("drop function Rp_JkHzb(date, date, varchar, varchar)"),
                    QStringLiteral("drop function Rp_JKMxb(date, date, integer)"),
                    QStringLiteral("drop function zq_CashLegCaption(varchar, integer)"),
                    QStringLiteral("delete from ReportList where FGroupID = 4 and FReportID = 8")},
                   QString::fromUtf8("select (select count(*) from pg_proc where proname in ('rp_cashmxb', 'rp_cashhzb', "
                                     "'rp_cashbal', 'rp_jkbal', 'rp_jkhzb', 'rp_jkmxb', 'zq_cashlegcaption')) || ':' "
                                     "|| (select string_agg(FReportName, ',') from ReportList where FGroupID = 4 "
                                     "and FReportID = 8) || ':' || (select count(*) from Rp_CashBal(1))")},
        // Before the garment build's print and the stock-management reports:
        // TDBill without its garment columns, the eleven-argument stock
        // balance, print rows without unit, discount and memo, no retail
        // page total variable, products without FUnSaler.
        OlderShape{"BeforeTheGarmentPrint",
                   {QStringLiteral("alter table TDBill drop column FUnitColWidth, drop column FRetailPriceColWidth, "
                                   "drop column FRetailAmountColWidth, drop column FRemark, drop column FFontName, "
                                   "drop column FFontSize"),
                    QStringLiteral("alter table t_ICItem drop column FUnSaler"),
                    QStringLiteral("delete from TDVariant where FVarName = 'ftotalpage_retailamount'"),
                    QStringLiteral("drop function sp_GetICInventory(date, varchar, integer, integer, integer, integer, "
                                   "varchar, smallint, varchar, varchar, varchar, varchar, varchar, varchar[], boolean)"),
                    QStringLiteral("create function sp_GetICInventory(p_EndDate date, p_StockName varchar, "
                                   "p_InterID integer, p_TotalStock integer, p_UserID integer, p_ParentID integer "
                                   "default null, p_CodePrefix varchar default null, p_SearchKind smallint default 0, "
                                   "p_SearchText varchar default null, p_PurYear varchar default null, "
                                   "p_Quarter varchar default null) returns table (FStockID integer, FItemID integer, "
                                   "FColor varchar, FSizeID integer, FQty numeric) language sql as "
                                   "$$ select 1, 1, ''::varchar, 0, 1::numeric where false $$"),
                    QStringLiteral("drop function sp_GenPurBillPrintData(integer, boolean, varchar)"),
                    QStringLiteral("create function sp_GenPurBillPrintData(p_InterID integer, p_ProductNoTotal boolean, "
                                   "p_DxAmount varchar(255)) returns table (FInterID integer, FBillNo varchar, "
                                   "FDate date, FSupplier varchar, FInStock varchar, FOutStock varchar, FBiller varchar, "
                                   "FChecker varchar, FRemark varchar, FSumQty numeric, FSumAmount numeric, "
                                   "FSumRetailAmount numeric, FDxAmount varchar, FEntryID integer, FProductNo varchar, "
                                   "FProductName varchar, FColor varchar, FSize varchar, FSizeID integer, FQty numeric, "
                                   "FPrice numeric, FAmount numeric, FRetailPrice numeric, FRetailAmount numeric) "
                                   "language sql as $$ select null::integer, null::varchar, null::date, null::varchar, "
                                   "null::varchar, null::varchar, null::varchar, null::varchar, null::varchar, "
                                   "null::numeric, null::numeric, null::numeric, null::varchar, null::integer, "
                                   "null::varchar, null::varchar, null::varchar, null::varchar, null::integer, "
                                   "null::numeric, null::numeric, null::numeric, null::numeric, null::numeric "
                                   "where false $$")},
                   QStringLiteral(
                       "select (select string_agg(column_name || ' ' || data_type, ',' order by table_name, column_name) "
                       "from information_schema.columns where table_name in ('tdbill', 't_icitem')) || ';' "
                       "|| (select count(*) from TDVariant where FVarName = 'ftotalpage_retailamount') || ';' "
                       "|| pg_get_function_arguments('sp_geticinventory'::regproc) || ';' "
                       "|| pg_get_function_result('sp_genpurbillprintdata'::regproc)")},
        // Before the exchange kept where a copied bill came from: no identity,
        // no origin columns or key; a sent sale stays as it was.
        OlderShape{"BeforeBillOrigins",
                   {QStringLiteral("drop function zq_AcctSetID()"), QStringLiteral("drop function zq_LockOpenMonth()"),
                    QStringLiteral("drop table zq_AcctSetIdentity"),
                    QStringLiteral("alter table ICStockBill drop column FOriginSet, drop column FOriginInterID, "
                                   "drop column FCheckID_1"),
                    QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FUpLoad, FSumQty) "
                                   "values (300, 99, current_date, 'X1', 1, 2)")},
                   QStringLiteral(
                       "select (select count(*) from zq_AcctSetIdentity where FSetID = zq_AcctSetID()) || ':' "
                       "|| (select string_agg(column_name || ' ' || data_type, ',' order by ordinal_position) "
                       "    from information_schema.columns where table_name = 'icstockbill' "
                       "    and column_name in ('foriginset', 'forigininterid', 'fcheckid_1')) || ':' "
                       "|| (select indexdef from pg_indexes where indexname = 'ux_icstockbill_origin') || ':' "
                       "|| (select count(*) from ICStockBill where FInterID = 300 and not (FTranType = 99 "
                       "    and FBillNo = 'X1' and FUpLoad = 1 and FSumQty = 2 and FOriginSet is null))")},
        // The stock engine before the head office's dispatches and the kinds
        // the exchange stores: no 22, 24, 225, 12, 14, 15, 25 anywhere.
        OlderShape{"StockEngineWithoutExchangeKinds",
                   {QStringLiteral(
                       "do $$ begin "
                       "execute regexp_replace(pg_get_functiondef('zq_stocklegs'::regproc), "
                       "',\\s*\\(22, ''O'', -1\\).*\\(25, ''O'', -1\\)', '', 's'); "
                       "execute replace(pg_get_functiondef('zq_stockkindname'::regproc), "
                       "'when p_kind = 22', 'when p_kind = -22'); "
                       "execute replace(pg_get_functiondef('sp_cacucost'::regproc), "
                       "'31, 22, 24, 225, 25)', '31)'); end $$")},
                   QStringLiteral("select string_agg(md5(prosrc), ',' order by proname) from pg_proc "
                                  "where proname in ('zq_stocklegs', 'zq_stockkindname', 'sp_cacucost')")},
        // Before the lines kept the sum and count of their colour-size rows:
        // stored lines (several rows, one, none, no row key) get them, and
        // the triggers that keep them are made.
        OlderShape{"BeforeLineDetailFigures",
                   {QStringLiteral("drop trigger zq_LineDetailInsert on ICStockBillEntry"),
                    QStringLiteral("drop trigger zq_LineDetailKey on ICStockBillEntry"),
                    QStringLiteral("drop trigger zq_DetailInsert on ICStockBillEntry_1"),
                    QStringLiteral("drop trigger zq_DetailDelete on ICStockBillEntry_1"),
                    QStringLiteral("drop trigger zq_DetailUpdate on ICStockBillEntry_1"),
                    QStringLiteral("drop function zq_TrgLineDetail()"), QStringLiteral("drop function zq_TrgLineDetailKey()"),
                    QStringLiteral("drop function zq_SyncLineDetail(integer[])"),
                    QStringLiteral("alter table ICStockBillEntry drop column FDetailQty, drop column FDetailRows"),
                    QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate) values (400, 112, current_date)"),
                    QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty) values "
                                   "(400, 0, 1, 'a', 3), (400, 1, 1, 'b', 2), (400, 2, 1, 'c', 1), (400, 3, 1, null, 1)"),
                    QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) "
                                   "values (400, 1, 'a', 'red', 1, 2), (400, 1, 'a', 'blue', 1, 1), "
                                   "(400, 1, 'b', 'red', 1, 5)")},
                   QStringLiteral(
                       "select (select count(*) from pg_trigger where tgname like 'zq\\_%detail%') || ':' "
                       "|| (select count(*) from ICStockBillEntry e "
                       "    cross join lateral (select coalesce(sum(d.FQty), 0) as q, count(*)::integer as n "
                       "      from ICStockBillEntry_1 d where d.FInterID = e.FInterID and d.FRowKey = e.FRowKey "
                       "      and d.FItemID = e.FItemID) t "
                       "    where (e.FDetailQty, e.FDetailRows) is distinct from (t.q, t.n)) || ':' "
                       "|| (select string_agg(column_default, ',' order by column_name) from information_schema.columns "
                       "    where table_name = 'icstockbillentry' and column_name in ('fdetailqty', 'fdetailrows'))")}),
    [](const auto &info) { return std::string(info.param.name); });

// Compares object ids and not definitions. An index or constraint that is dropped and made again
// gets a new oid even when its definition is the same, so equal lists prove that nothing was
// rebuilt that way. Functions are in the list too; create or replace keeps their oid, while drop
// and create would change it.
TEST(Upgrade, LeavesAnUpToDateSetAsItIs)
{
    // Rebuilding every index of a large store at each upgrade would take long.
    const QString objects = QStringLiteral(
        "select string_agg(oid::text, ',' order by oid) from ("
        " select oid from pg_class where relnamespace = 'public'::regnamespace and relkind = 'i'"
        " union all select oid from pg_constraint where connamespace = 'public'::regnamespace"
        " union all select oid from pg_proc where pronamespace = 'public'::regnamespace) o");
    QString db;
    zqtest::freshAccountSet(&db);
    // This session stays connected during the upgrade. That does not hold the upgrade up, because
    // its statements run outside an open transaction and so keep no table locks once they are
    // done.
    AdminSession s({}, db);
    const QString before = probeValue(s, objects);
    upgradeAccountSet({}, db);
    // The ids are joined in a fixed order, so the strings differ only if an object was added,
    // removed or made anew.
    EXPECT_EQ(probeValue(s, objects), before);
}

// Sales stored with points but no member lose them; a member's keep his.
TEST(Upgrade, SalesWithoutAMemberGiveUpTheirPoints)
{
    QString db;
    zqtest::freshAccountSet(&db);
    AdminSession s({}, db);
    // Bill 1 has member 0 and bill 2 has a null member, and both forms count as no member. Bill 3
    // names member 5, for whom no row is put into Vip here, so its points are kept because of the
    // number on the bill and not because a member record was found.
    s.exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FVipID, FSumJf) values "
                          "(1, 99, '2026-12-28', 'pos261228-001', 0, 138.9), (2, 99, '2026-12-28', 'ZS261228-001', null, 294), "
                          "(3, 99, '2026-12-28', 'pos261228-002', 5, 40.5)"));
    upgradeAccountSet({}, db);
    // trim_scale removes trailing zeros, so the expected text does not depend on the scale of the
    // column: 40.50 would come out as 40.5 and 0.00 as 0.
    EXPECT_EQ(probeValue(s, QStringLiteral("select string_agg(FInterID || ':' || trim_scale(FSumJf), ',' order by FInterID) "
                                           "from ICStockBill")),
              QStringLiteral("1:0,2:0,3:40.5"));
}

// Bills a store sent up with its store on their lines alone take that store
// on their header, and the stock there counts them; a bill whose header
// names its store, one whose lines name two, and a set's own bill stay, as
// does a set mended once.
TEST(Upgrade, UploadedBillsTakeTheStoreOfTheirLinesOnTheirHeader)
{
    QString db;
    zqtest::freshAccountSet(&db);
    AdminSession s({}, db);
    // The bills that carry this value as FOriginSet count as copies from another set. Bill 5 is
    // given null there, which makes it the set's own.
    const QString origin = QStringLiteral("5d0c7e4e-2f8a-4c55-9a55-0d1f3c0e7a11");
    // The empty header comes in two forms, null on bill 1 and 0 on bill 2, and both must be
    // filled. Bill 3 already names store 2 on one side only, and its other side must stay empty.
    // The placeholders are cast because the origin is bound as text while the column holds a uuid.
    s.exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOriginSet, FOriginInterID, "
                          "FInStockID, FOutStockID, FDeleted) values "
                          "(1, 99, '2026-01-05', '店A_P1', ?::uuid, 1, null, null, 0), "
                          "(2, 15, '2026-01-05', '店A_Q1', ?::uuid, 2, 0, 0, 0), "
                          "(3, 112, '2026-01-06', 'D1', ?::uuid, 3, 2, null, 0), "
                          "(4, 25, '2026-01-05', '店A_R1', ?::uuid, 4, null, null, 0), "
                          "(5, 99, '2026-01-05', 'P9', null, null, null, null, 0)"),
           {origin, origin, origin, origin});
    // The lines decide what the mend may do. Bills 1 and 2 name store 7 alone, so it can go on the
    // header. Bill 4 names 7 and 8, so no single store fits. Bill 3 has store 9 on its line to
    // show up at once if its header were overwritten, and bill 5 has store 7 and must still be
    // left alone.
    s.exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FInStockID, FOutStockID) "
                          "values (1, 0, 100, '0', 2, 7, 7), (2, 0, 100, '0', 3, 7, 7), (3, 1, 100, '0', 4, 9, 9), "
                          "(4, 0, 100, '0', 1, 7, 7), (4, 1, 100, '1', 1, 8, 8), (5, 0, 100, '0', 1, 7, 7)"));
    // Null and 0 both print as 0 here, so the check does not depend on which of the two an
    // untouched header holds.
    const QString headers = QStringLiteral(
        "select string_agg(FInterID || ':' || coalesce(FInStockID, 0) || ':' || coalesce(FOutStockID, 0), ',' "
        "order by FInterID) from ICStockBill");
    // The coalesce is needed because a sum over no rows is null, which would read as an empty
    // string and not as 0.
    const QString stock = QStringLiteral("select coalesce(trim_scale(sum(FQty)), 0)::text from zq_StockAt('2026-01-31', 7)");
    // Shows the state before the mend: although lines of four bills name store 7, none of them
    // counts there while the headers are empty.
    EXPECT_EQ(probeValue(s, stock), QStringLiteral("0"));
    // The second pass runs on a set that is already mended and expects the same headers and stock,
    // so the mend must not add or move anything when it is repeated. The run's name is attached to
    // the checks to tell the two passes apart in a failure.
    for (const char *run : {"first", "second"}) {
        upgradeAccountSet({}, db);
        EXPECT_EQ(probeValue(s, headers), QStringLiteral("1:7:7,2:7:7,3:2:0,4:0:0,5:0:0")) << run;
        // The sale on bill 1 takes out 2 and bill 2 brings in 3, which leaves 1. If the line of
        // bill 4 or of bill 5 for store 7 were counted as well, one more piece would go out and
        // the stock would be 0.
        EXPECT_EQ(probeValue(s, stock), QStringLiteral("1")) << run;
    }
}

// A month the head office closed before the mend carried store 7's stock
// without its bills: the upgrade derives the balances again from the first
// month holding a mended bill, so each later month opens with them, as a
// close would have opened it; another store's balances stay. So too for
// copies an earlier upgrade mended, once: a set that this version derived
// already is left as it is.
TEST(Upgrade, MonthsClosedBeforeTheMendOpenWithTheMendedBills)
{
    // The cases vary two things, whether the headers still lack their store and which version the
    // set has recorded, and state whether the monthly balances are expected to be worked out
    // again.
    struct Case {
        const char *name;
        bool headersEmpty;   // the copies not mended yet
        // Written over the version in the set's profile before the upgrade. The last two cases
        // hold the same bills and balances and differ in this value alone, so it decides whether
        // the balances are derived.
        const char *recorded;
        // Selects the expected balances, the expected stock and the value expected after the
        // second upgrade.
        bool derived;
    };
    // Each part reads period/store:quantity@value/quantity in the colour and size rows. Store 7
    // opens January with 10 at 40; the January sale of 2 leaves 8 at 32 for February, and the
    // February sale of 1 leaves 7 at 28 for March. Store 8 has no bills and stays at 5 at 20 in
    // each month.
    const QString derived = QStringLiteral("1/7:10@40/10,1/8:5@20/5,2/7:8@32/8,2/8:5@20/5,3/7:7@28/7,3/8:5@20/5");
    // The same months as they were inserted, with store 7 opening each of them with the full 10
    // pieces. The last case must still show this after the upgrade.
    const QString kept = QStringLiteral("1/7:10@40/10,1/8:5@20/5,2/7:10@40/10,2/8:5@20/5,3/7:10@40/10,3/8:5@20/5");
    // The first case needs both steps, filling the headers and deriving the months. The second has
    // filled headers but an earlier recorded version, so only the months remain to be done. The
    // third must be left alone, even though its balances do not agree with its bills.
    for (const Case &c : {Case{"mended now", true, "6.5.20261231", true},
                          Case{"mended by an earlier upgrade", false, "6.5.20261230", true},
                          Case{"derived by this version already", false, "6.5.20261231", false}}) {
        // Adds the case's name to each failure inside the loop body. Without it the three rounds
        // would report the same lines with nothing to tell them apart.
        SCOPED_TRACE(c.name);
        QString db;
        // Made anew for each case, because the balances, the bills and the recorded version of one
        // round would otherwise decide the next.
        zqtest::freshAccountSet(&db);
        AdminSession s({}, db);
        const QString origin = QStringLiteral("5d0c7e4e-2f8a-4c55-9a55-0d1f3c0e7a11");
        // Puts the start in period 1 and the current month in period 3, so periods 1 and 2 lie
        // behind the current one and their sales should show in the balances that follow them.
        s.exec(QStringLiteral("select zq_SetSetting('StartYear', '2026'), zq_SetSetting('StartPeriod', '1'), "
                              "zq_SetSetting('CurrentYear', '2026'), zq_SetSetting('CurrentPeriod', '3'), "
                              "zq_SetSetting('Closed', '1')"));
        // A fresh set has a version of its own recorded, so the case's version has to be written
        // over it before the upgrade runs. The key is compared in lower case so that its stored
        // spelling does not matter.
        s.exec(QStringLiteral("update t_SystemProfile set FValue = ? where lower(FKey) = 'ver'"),
               {QString::fromLatin1(c.recorded)});
        // Every month opened with the 10 pieces at 4.00 of January, store 8
        // with 5 of its own; a sale of 2 in January, one in February, one in
        // March.
        s.exec(QStringLiteral("insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal) "
                              "select 2026, m, st, 100, q, 4, q * 4 from generate_series(1, 3) m, (values (7, 10), (8, 5)) v(st, q)"));
        // The same quantities by colour and size. Three months crossed with two stores give six
        // rows, each in the one cell the sales below also use, so a derived month has a single
        // cell to reduce and its sum must equal the quantity in ICBal.
        s.exec(QStringLiteral("insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty) "
                              "select 2026, m, st, 100, '红', 0, q from generate_series(1, 3) m, (values (7, 10), (8, 5)) v(st, q)"));
        // A default QVariant binds null, so in the first case the three copies have no store on
        // their headers and only their lines name store 7. In the other cases both header stores
        // are 7 already, as after a mend. There is one sale in each month, so each later opening
        // depends on the one before it.
        s.exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FOriginSet, FOriginInterID, "
                              "FInStockID, FOutStockID, FDeleted) values "
                              "(1, 99, '2026-01-05', '店A_P1', ?::uuid, 1, ?, ?, 0), "
                              "(2, 99, '2026-02-05', '店A_P2', ?::uuid, 2, ?, ?, 0), "
                              "(3, 99, '2026-03-05', '店A_P3', ?::uuid, 3, ?, ?, 0)"),
               {origin, c.headersEmpty ? QVariant() : QVariant(7), c.headersEmpty ? QVariant() : QVariant(7),
                origin, c.headersEmpty ? QVariant() : QVariant(7), c.headersEmpty ? QVariant() : QVariant(7),
                origin, c.headersEmpty ? QVariant() : QVariant(7), c.headersEmpty ? QVariant() : QVariant(7)});
        // The costs follow the opening price of 4: two pieces cost 8 and one piece costs 4. The
        // value thus falls in step with the quantity, from 40 to 32 to 28, and the unit price
        // stays 4 in every derived month.
        s.exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FUnitCost, FCost, "
                              "FInStockID, FOutStockID) values (1, 0, 100, '0', 2, 4, 8, 7, 7), (2, 0, 100, '0', 1, 4, 4, 7, 7), "
                              "(3, 0, 100, '0', 1, 4, 4, 7, 7)"));
        // The colour, the size and the quantities match both the lines above and the opening
        // cells. With another colour the sale would fall into a cell of its own instead of
        // reducing the opening one.
        s.exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
                              "(1, 100, '0', '红', 0, 2), (2, 100, '0', '红', 0, 1), (3, 100, '0', '红', 0, 1)"));
        // Puts the total from ICBal beside the sum of the ICBal_Entry rows for the same month and
        // store, so deriving one table without the other shows as two unequal quantities. The
        // inner join also drops a month that has no detail rows, which would shorten the string
        // and fail the check.
        const QString balances = QStringLiteral(
            "select string_agg(b.FPeriod || '/' || b.FStockID || ':' || trim_scale(b.FBegQty) || '@' "
            "|| trim_scale(b.FBegBal) || '/' || trim_scale(e.q), ',' order by b.FPeriod, b.FStockID) from ICBal b "
            "join (select FPeriod, FStockID, sum(FBegQty) as q from ICBal_Entry group by 1, 2) e "
            "on e.FPeriod = b.FPeriod and e.FStockID = b.FStockID");
        upgradeAccountSet({}, db);
        // The rows of store 8 are in both expected strings with the same figures, so this also
        // shows that deriving store 7 leaves a store without mended bills alone.
        EXPECT_EQ(probeValue(s, balances), c.derived ? derived : kept);
        // The stock at the end of March is March's opening less March's sale: 7 - 1 = 6 with
        // derived balances, and 10 - 1 = 9 where they were kept. The same query thus shows that
        // the stock engine starts from the stored month and not from the first one.
        EXPECT_EQ(probeValue(s, QStringLiteral("select trim_scale(sum(FQty))::text from zq_StockAt('2026-03-31', 7)")),
                  c.derived ? QStringLiteral("6") : QStringLiteral("9"));
        // Once: a second upgrade changes nothing.
        s.exec(QStringLiteral("update ICBal set FBegBal = FBegBal + 1 where FStockID = 7 and FPeriod = 3"));
        // The value of March was raised by 1 just before, as a mark. A second derivation would
        // overwrite it, so the mark survives only if this run leaves the balances alone.
        upgradeAccountSet({}, db);
        // 28 + 1 = 29 where the first run derived the months and 40 + 1 = 41 where it did not.
        // Seeing 28 here would mean that the months were derived a second time.
        EXPECT_EQ(probeValue(s, QStringLiteral("select trim_scale(FBegBal)::text from ICBal where FStockID = 7 and FPeriod = 3")),
                  c.derived ? QStringLiteral("29") : QStringLiteral("41"));
    }
}

// A member's last purchase date after the upgrade is her latest sale in
// force: none kept before comes, a voided one's day goes, a return or a
// gift is no purchase, and a member without sales keeps hers.
TEST(Upgrade, MembersLastPurchaseDatesFollowTheirSalesInForce)
{
    QString db;
    zqtest::freshAccountSet(&db);
    AdminSession s({}, db);
    // The starting dates cover the possible errors: V1 has none although she has sales, V2 and V4
    // hold the day of a sale that is voided below, and V3 holds a day for which there is no bill
    // at all.
    s.exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner, FLastSaleDate) values "
                          "(1, 'V1', '甲', null), (2, 'V2', '乙', '2026-03-09'), (3, 'V3', '丙', '2025-01-01'), "
                          "(4, 'V4', '丁', '2026-03-09')"));
    // The last value is the voided mark: P4 of member 2 and P7 of member 4 are not in force.
    // Member 1 has two ordinary sales, P1 and P2, and then the two later bills P5 and P6, whose
    // lines decide that they do not count. Member 3 has no bill.
    s.exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FVipID, FDeleted) values "
                          "(1, 99, '2026-03-01', 'P1', 1, 0), (2, 99, '2026-03-05', 'P2', 1, 0), "
                          "(3, 99, '2026-03-06', 'P3', 2, 0), (4, 99, '2026-03-09', 'P4', 2, 1), "
                          "(5, 99, '2026-03-10', 'P5', 1, 0), (6, 99, '2026-03-11', 'P6', 1, 0), "
                          "(7, 99, '2026-03-09', 'P7', 4, 1)"));
    // Bill 5 has a quantity of -1, which makes it a return, and bill 6 has FPreSend set, which
    // makes it a gift. Only the lines tell this; on the header both look like ordinary sales.
    s.exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty, FPreSend) values "
                          "(1, 0, 100, '0', 1, 0), (2, 0, 100, '0', 2, 0), (3, 0, 100, '0', 1, 0), "
                          "(4, 0, 100, '0', 1, 0), (5, 0, 100, '0', -1, 0), (6, 0, 100, '0', 1, 1), "
                          "(7, 0, 100, '0', 1, 0)"));
    upgradeAccountSet({}, db);
    // V1 gets the day of P2, not that of the later return or gift. V2 falls back from the voided
    // P4 to P3. V4 had only a voided sale, so her date is cleared, while V3 keeps hers because she
    // has no sales to derive it from. The coalesce keeps V4 in the list, since string_agg leaves
    // out null values.
    EXPECT_EQ(probeValue(s, QStringLiteral("select string_agg(FVipNo || ':' || coalesce(FLastSaleDate::text, ''), ',' "
                                           "order by FVipID) from Vip")),
              QStringLiteral("V1:2026-03-05,V2:2026-03-06,V3:2025-01-01,V4:"));
}

// Cells of a product without sizes stored apart before one rule held (the
// bills without colour, the till with its barcode's) are joined in the
// product's one cell, in the lines, the balances, the freezes and the order
// lines; a product of two colours keeps the colours chosen, a sized one its
// cells, and a joined set stays as it is.
TEST(Upgrade, SplitCellsOfAProductWithoutSizesJoinInItsOneCell)
{
    QString db;
    zqtest::freshAccountSet(&db);
    AdminSession s({}, db);
    // Stored as the older program wrote them, no rule in between.
    for (const char *table : {"ICStockBillEntry_1", "ICInitData_Entry", "ICPD_DataEntry", "ICOrderEntry_1"})
        s.exec(QStringLiteral("drop trigger zq_ItemCell on %1").arg(QLatin1String(table)));
    // Products 200, 201 and 202 have size group 0 and so no sizes. Product 100 has size group 300
    // and serves as the control whose cells must not move.
    s.exec(QStringLiteral("insert into t_ICItem (FItemID, FNumber, FName, FProductNo, FSizeID) values "
                          "(200, '01.200', '袜子', 'B200', 0), (201, '01.201', '围巾', 'B201', 0), "
                          "(202, '01.202', '手套', 'B202', 0), (100, '01.100', '衬衫', 'A100', 300)"));
    // The number of colours decides the cell: 200 has one, 201 has two, and 202 has none. Product
    // 100 also has just one colour, so it is its sizes alone that keep it out of the joining.
    s.exec(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (200, '01', '黑'), "
                          "(201, '01', '红'), (201, '02', '蓝'), (100, '01', '黑')"));
    // Bill 1 brings goods into store 7 and bill 2 sells from it, so each product has one movement
    // in and one out, and a split shows as a positive cell beside a negative one.
    s.exec(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FBillNo, FInStockID, FOutStockID, FDeleted) "
                          "values (1, 115, '2026-12-01', 'QR1', 7, null, 0), (2, 99, '2026-12-02', 'P1', null, 7, 0)"));
    // Each line's quantity equals the sum of its colour and size rows below and shares the row key
    // with them, so the details belong to real lines and joining their cells leaves the line
    // totals as they are.
    s.exec(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty) values "
                          "(1, 1, 200, 'a', 29), (1, 2, 201, 'b', 5), (1, 3, 202, 'c', 4), (1, 4, 100, 'd', 2), "
                          "(2, 1, 200, 'a', 3), (2, 2, 201, 'b', 1), (2, 3, 202, 'c', 1), (2, 4, 100, 'd', 1)"));
    // The receipt stores products 200 to 202 without a colour and the sale stores them with one.
    // The colour sold for 202 is not among its colours, as it has none, so that row must end in
    // the cell without colour. The rows of product 100 agree on both bills and need no joining.
    s.exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
                          "(1, 200, 'a', '', 0, 29), (1, 201, 'b', '', 0, 5), (1, 202, 'c', '', 0, 4), "
                          "(1, 100, 'd', '黑', 301, 2), "
                          "(2, 200, 'a', '黑', 0, 3), (2, 201, 'b', '红', 0, 1), (2, 202, 'c', '白', 0, 1), "
                          "(2, 100, 'd', '黑', 301, 1)"));
    // Two opening rows for the same product, month and store, one without colour and one with.
    // Joining has to add them, 6 + (-1) = 5; keeping one row and dropping the other would change
    // the stock.
    s.exec(QStringLiteral("insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty) values "
                          "(2026, 12, 8, 200, '', 0, 6), (2026, 12, 8, 200, '黑', 0, -1)"));
    // A freeze split in the same way, whose two rows must be added as well: 29 + (-3) = 26.
    s.exec(QStringLiteral("insert into ICPD_BackDataDetail (FInterID, FItemID, FColor, FSizeID, FQty) values "
                          "(9, 200, '', 0, 29), (9, 200, '黑', 0, -3)"));
    // The count was entered without colour. It has to move to the same cell as the joined freeze,
    // or the two would stand in different rows of the comparison although both are 26.
    s.exec(QStringLiteral("insert into ICPD_DataEntry (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
                          "(9, 200, 'x', '', 0, 26)"));
    // An order's lines without colour, its receipts in the product's one.
    s.exec(QStringLiteral("insert into ICOrderEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
                          "(5, 200, 'a', '', 0, 5), (5, 201, 'b', '', 0, 2), (5, 100, 'd', '黑', 301, 1)"));
    // Shows only which colour each order line ends with. A line left without colour appears as its
    // product number with nothing after the colon.
    const QString ordered = QStringLiteral("select string_agg(FItemID || ':' || FColor, ',' order by FItemID) "
                                           "from ICOrderEntry_1 where FInterID = 5");
    // Lists the cells by store, product, colour and size, so a split product takes two entries and
    // a joined one takes a single entry.
    const QString cells = QStringLiteral(
        "select string_agg(FStockID || ':' || FItemID || ':' || FColor || ':' || FSizeID || ':' || trim_scale(FQty), ',' "
        "order by FStockID, FItemID, FColor, FSizeID) from zq_StockAt('2026-12-31')");
    // Puts the frozen quantity and the counted quantity of each colour side by side for count 9.
    // One row with equal figures means that freeze and count have met in the same cell.
    const QString freeze = QStringLiteral(
        "select string_agg(FColor || ':' || trim_scale(FStockQty) || ':' || trim_scale(FQty), ',' order by FColor) "
        "from zq_PdDiff(9, 1)");
    // Pins down the split state first, so that the checks after the upgrade prove a change.
    // Product 200 shows 29 without colour and -3 in its colour, and its opening in store 8 shows 6
    // and -1.
    EXPECT_EQ(probeValue(s, cells),
              QStringLiteral("7:100:黑:301:1,7:200::0:29,7:200:黑:0:-3,7:201::0:5,7:201:红:0:-1,7:202::0:4,7:202:白:0:-1,"
                             "8:200::0:6,8:200:黑:0:-1"));
    // The first pass joins the cells, and the second shows that quantities already joined are not
    // added up again.
    for (const char *run : {"first", "second"}) {
        upgradeAccountSet({}, db);
        // Product 200 becomes 29 - 3 = 26 in its one colour, and 6 - 1 = 5 in store 8. Product 202
        // becomes 4 - 1 = 3 without colour. Product 201 keeps 5 and -1 apart, because nothing
        // tells which of its two colours the pieces without colour belong to. Product 100 stays at
        // 1 throughout.
        EXPECT_EQ(probeValue(s, cells),
                  QStringLiteral("7:100:黑:301:1,7:200:黑:0:26,7:201::0:5,7:201:红:0:-1,7:202::0:3,8:200:黑:0:5"))
            << run;
        EXPECT_EQ(probeValue(s, freeze), QStringLiteral("黑:26:26")) << run;
        // The line of 200 takes the product's only colour, so that the order and its receipts name
        // the same cell. The line of 201 stays without colour, as there are two to choose from.
        EXPECT_EQ(probeValue(s, ordered), QStringLiteral("100:黑,200:黑,201:")) << run;
    }
    // What is stored after the upgrade goes to the one cell by itself.
    s.exec(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FColor, FSizeID, FQty) values "
                          "(3, 200, 'a', '', 0, 1), (3, 201, 'b', '蓝', 0, 1), (3, 202, 'c', '白', 0, 1)"));
    // The triggers dropped at the start are not put back by this test, so the corrected colours
    // show that the upgrade made the one on this table again. 200 gets its only colour, 201 keeps
    // the one chosen, and 202 loses the colour it does not have. The trailing comma stands for
    // that last, empty colour; a null would be left out of the list and the comma with it.
    EXPECT_EQ(probeValue(s, QStringLiteral("select string_agg(FColor, ',' order by FItemID) from ICStockBillEntry_1 "
                                           "where FInterID = 3")),
              QStringLiteral("黑,蓝,"));
}

// Covers an upgrade that cannot finish because stored rows break a rule the current schema adds.
// It must fail as a whole, leaving the older index in place and nothing of its own behind.
TEST(Upgrade, DataAgainstANewRuleLeavesTheSetAsItWas)
{
    QString db;
    zqtest::freshAccountSet(&db);
    AdminSession s({}, db);
    // The current index is unique and would refuse the duplicate row added below, so it has to
    // make way for the older plain one first.
    s.exec(QStringLiteral("drop index ix_t_ItemClass_name"));
    s.exec(QStringLiteral("create index ix_t_ItemClass_name on t_ItemClass (FName)"));
    // Copies the name of an existing class under a new number, so that two rows share a name. The
    // order by makes the choice of the copied row the same in each run.
    s.exec(QStringLiteral("insert into t_ItemClass (FItemClassID, FName, FTableName) "
                          "select 9001, FName, FTableName from t_ItemClass order by FItemClassID limit 1"));
    // Read after the older index is made, since this is the state to which a failed upgrade must
    // return.
    const QString older = probeValue(s, ClassNameIndex);

    EXPECT_THROW(upgradeAccountSet({}, db), zq::Error);

    EXPECT_EQ(probeValue(s, ClassNameIndex), older);
    // A failed upgrade must not leave a schema of its own in the database, so no schema whose name
    // begins with zq may remain.
    EXPECT_TRUE(s.column(QStringLiteral("select 1 from pg_namespace where nspname like 'zq%'")).isEmpty());
}

// A session that keeps a table the upgrade changes (a report left open in
// a transaction) is waited for within the bound only: the upgrade then says
// the set was not upgraded and can be again, and leaves it as it was; once
// the table is free it goes through.
TEST(Upgrade, ATableKeptFromItLeavesTheSetAsItWasAndSaysSo)
{
    QString db;
    zqtest::freshAccountSet(&db);
    AdminSession s({}, db);
    // Gives the upgrade something to do that can be seen. The index is still missing after the
    // refused run and present after the one that passes.
    s.exec(QStringLiteral("drop index ix_t_Item_name"));
    // An older recorded version makes it possible to check that a refused upgrade does not move
    // the version forward.
    s.exec(QStringLiteral("update t_SystemProfile set FValue = '6.0' where lower(FKey) = 'ver'"));
    {
        // A second connection, because the lock must be held by a session other than the one that
        // runs the checks. It lives only inside this block.
        AdminSession report({}, db);
        report.exec(QStringLiteral("begin"));
        // In PostgreSQL even a plain select keeps a share lock on its table until the transaction
        // ends. That is enough to block a change to the table's structure, so the session holds
        // the upgrade up although it only reads.
        report.exec(QStringLiteral("select count(*) from t_User"));
        // A try block and not EXPECT_THROW, because the text of the error is checked as well.
        try {
            // The last argument bounds the wait for the table. The session above does not end its
            // transaction while this runs, so without a bound the test would hang here.
            upgradeAccountSet({}, db, 2);
            // Reached only if the upgrade went through in spite of the lock. It records the
            // failure and lets the test go on to the state checks.
            ADD_FAILURE() << "upgraded beside the table kept";
        } catch (const zq::Error &e) {
            // Only the beginning and the end of the message are fixed here. The reason between
            // them may be worded in any way, but the user must learn which set was meant and that
            // the upgrade can be tried again.
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("帐套数据库 %1 没有升级：").arg(db)))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().endsWith(QStringLiteral("帐套还是原来的版本，可以再次升级。")))
                << e.description().toStdString();
        }
        // Version and index are both looked at, so neither a version raised too early nor a partly
        // applied schema would go unnoticed.
        EXPECT_EQ(probeValue(s, QStringLiteral("select FValue from t_SystemProfile where lower(FKey) = 'ver'")),
                  QStringLiteral("6.0"));
        EXPECT_EQ(probeValue(s, QStringLiteral("select count(*) from pg_indexes where indexname = 'ix_t_item_name'")),
                  QStringLiteral("0"));
    }
    // The reporting session was closed at the end of the block, which ended its transaction and
    // freed the table. The same call with the same bound now succeeds, so the refused attempt left
    // nothing that stands in the way of another.
    upgradeAccountSet({}, db, 2);
    EXPECT_EQ(probeValue(s, QStringLiteral("select count(*) from pg_indexes where indexname = 'ix_t_item_name'")),
              QStringLiteral("1"));
}

// What a store made in its set itself (a materialized view, a view) is
// taken with the rest before the upgrade changes anything, and upgraded
// beside.
TEST(Upgrade, ASetWithViewsOfItsOwnUpgrades)
{
    QString db;
    zqtest::freshAccountSet(&db);
    AdminSession s({}, db);
    // Both views read tables of the schema that the upgrade deals with, one as a materialized view
    // with stored rows and one as an ordinary view. They are made in the set by hand and are not
    // part of the declared schema.
    s.exec(QStringLiteral("create materialized view store_items as select FItemID, FName from t_ICItem"));
    s.exec(QStringLiteral("create view store_users as select FUserID, FUserName from t_User"));
    // Makes sure that the upgrade has work to do in this set, so the index check below proves that
    // it went through and did not just return early.
    s.exec(QStringLiteral("drop index ix_t_Item_name"));
    upgradeAccountSet({}, db, 5);
    EXPECT_EQ(probeValue(s, QStringLiteral("select count(*) from pg_indexes where indexname = 'ix_t_item_name'")),
              QStringLiteral("1"));
    // The upgrade must not drop an object merely because the schema does not declare it.
    EXPECT_EQ(probeValue(s, QStringLiteral("select count(*) from pg_matviews where matviewname = 'store_items'")),
              QStringLiteral("1"));
}

// Goes a step beyond the failing upgrade tested above: the message must also name the card number,
// so that the user can find the two members and settle the duplicate.
TEST(Upgrade, ACardNumberHeldTwiceStopsItNamingTheNumber)
{
    QString db;
    zqtest::freshAccountSet(&db);
    AdminSession s({}, db);
    // The older index on the card number was not unique. While the current one is in place, the
    // second member with the same number could not be stored.
    s.exec(QStringLiteral("drop index ix_Vip_no"));
    s.exec(QStringLiteral("create index ix_Vip_no on Vip (FVipNo)"));
    s.exec(QStringLiteral("insert into Vip (FVipID, FVipNo, FOwner) values (1, 'V0815', '甲'), (2, 'V0815', '乙')"));
    // Taken after the duplicate is in, as the state the failed upgrade must leave.
    const QString older = probeValue(s, QStringLiteral("select indexdef from pg_indexes where indexname = 'ix_vip_no'"));

    try {
        upgradeAccountSet({}, db);
        // Without this the test would pass over an upgrade that raised no error at all, since the
        // check of the message sits in the catch block.
        ADD_FAILURE() << "the upgrade passed";
    } catch (const zq::Error &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("V0815"))) << e.description().toStdString();
    }
    EXPECT_EQ(probeValue(s, QStringLiteral("select indexdef from pg_indexes where indexname = 'ix_vip_no'")), older);
    // Both members are still there, so the upgrade does not settle the duplicate by itself through
    // dropping or merging one of them.
    EXPECT_EQ(probeValue(s, QStringLiteral("select count(*) from Vip")), QStringLiteral("2"));
}

}  // namespace

// ---------------------------------------------------------------------------
// Work shifts: a class of the archive, so the 辅助资料 windows keep them; a
// store without any gets one when it first chooses a shift.

namespace {

// Shift names with their codes, joined, each checked against its record.
QString shiftRows(AdminSession &s)
{
    // The left join finds a record only if id, class, code, name and the detail mark all agree, so
    // a shift whose record differs in any of them shows as, for example, "02 全天 (no record)".
    // Shifts in the recycle bin are listed too, as FDel is not looked at. An empty table gives
    // null and thus an empty string.
    return probeValue(s, QStringLiteral(
        "select string_agg(c.FNumber || ' ' || c.FName || case when i.FItemID is null then ' (no record)' else '' end, "
        "', ' order by c.FNumber) from t_ClassName c "
        "left join t_Item i on i.FItemID = c.FItemID and i.FItemClassID = 26 and i.FName = c.FName "
        "and i.FNumber = c.FNumber and i.FDetail = 1"));
}

// What an older declaration made: a bare list of names and no class.
void makeOlderShiftList(AdminSession &s, const QStringList &names)
{
    // Has to go first, because the older table created below has the same name.
    s.exec(QStringLiteral("drop table t_ClassName"));
    // Takes away what the current schema keeps for class 26: its records, its field list and the
    // class itself. If any of it stayed, the upgrade would not have to make it, and the tests
    // would not notice if it failed to.
    s.exec(QStringLiteral("delete from t_Item where FItemClassID = 26"));
    s.exec(QStringLiteral("delete from t_ItemDetail where FItemClassID = 26"));
    s.exec(QStringLiteral("delete from t_ItemClass where FItemClassID = 26"));
    // The older table has just a running number and a name. There is no code, no link to a record
    // and no recycle mark, so the upgrade has to supply what shiftRows reads.
    s.exec(QStringLiteral("create table t_ClassName (FInterID integer generated by default as identity primary key, "
                          "FName varchar(50) not null)"));
    // The names are bound as parameters and stored in list order. The same name may occur twice,
    // since the older table has no rule against it.
    for (const QString &n : names) s.exec(QStringLiteral("insert into t_ClassName (FName) values (?)"), {n});
}

}  // namespace

// Follows a set that never had an older shift list: the class is there from the start, but the
// first shift comes only when zq_EnsureShift is called. The function must add one only when none
// is in force, and must choose a code that no record of the class holds.
TEST(Shifts, ANewAccountSetHasTheShiftClassAndGetsOneShiftOnFirstUse)
{
    QString db;
    zqtest::freshAccountSet(&db);
    AdminSession s({}, db);
    // FSystem is 1 for this class, and the upgrade of an older list must arrive at the same class
    // name.
    EXPECT_EQ(probeValue(s, QStringLiteral("select FName || ' ' || FTableName || ' ' || FSystem from t_ItemClass "
                                           "where FItemClassID = 26")),
              QStringLiteral("班次 t_ClassName 1"));
    EXPECT_EQ(probeValue(s, QStringLiteral("select string_agg(FFieldName, ',' order by FFieldID) from t_ItemDetail "
                                           "where FItemClassID = 26")),
              QStringLiteral("FItemID,FNumber,FName,FParentID"));
    // Made once, as a record of the class, beside a group that holds code 01.
    s.exec(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FDetail) "
                          "values (5000, 26, '01', '分组', 0)"));
    s.exec(QStringLiteral("select zq_EnsureShift()"));
    // Called twice on purpose. The first call adds a shift, and the second finds one in force and
    // must add nothing.
    s.exec(QStringLiteral("select zq_EnsureShift()"));
    // The code is 02 because the group made above already holds 01. A search through t_ClassName
    // alone would have seen an empty table and used 01 again.
    EXPECT_EQ(shiftRows(s), QStringLiteral("02 全天"));
    // Every shift in the recycle bin: a new one in force, under a free code.
    s.exec(QStringLiteral("update t_ClassName set FDel = 1"));
    // The only shift was just put in the recycle bin, so none is in force and one more has to be
    // made. The repeated call again must not add another.
    s.exec(QStringLiteral("select zq_EnsureShift()"));
    s.exec(QStringLiteral("select zq_EnsureShift()"));
    // The binned shift is still listed and still holds its code, so the new one gets 03 and not
    // 02.
    EXPECT_EQ(shiftRows(s), QStringLiteral("02 全天, 03 全天"));
    // Of the two listed above, only the new shift is in force. A null FDel counts as not binned.
    EXPECT_EQ(probeValue(s, QStringLiteral("select string_agg(FNumber, ',') from t_ClassName where coalesce(FDel, 0) = 0")),
              QStringLiteral("03"));
}

// One older shift list and the rows expected after its upgrade, in the form shiftRows gives them.
// An empty list expects an empty string.
struct OlderShifts {
    const char *name;
    QStringList handWritten;
    QString after;
};
// Serves the same purpose as the printer of the schema cases: failures name the case and do not
// dump its bytes.
void PrintTo(const OlderShifts &c, std::ostream *os) { *os << c.name; }

// Separate from the schema cases because these compare with a written result and not with a value
// probed from a fresh set.
class ShiftUpgrade : public ::testing::TestWithParam<OlderShifts> {};

// Checks that names typed into the older table become full records of the shift class, with codes
// given to them, and that a further upgrade neither adds records nor changes their codes.
TEST_P(ShiftUpgrade, HandWrittenShiftsBecomeRecords)
{
    const OlderShifts &c = GetParam();
    QString db;
    zqtest::freshAccountSet(&db);
    {
        AdminSession s({}, db);
        // Runs in a session of its own that is closed before the upgrade, after the fresh set has
        // been made with the current table.
        makeOlderShiftList(s, c.handWritten);
    }
    upgradeAccountSet({}, db);
    AdminSession s({}, db);
    EXPECT_EQ(shiftRows(s), c.after);
    // A second upgrade changes nothing.
    upgradeAccountSet({}, db);
    // On the second run the table already has its current form, so names that have a record must
    // not be given another code or a second record.
    EXPECT_EQ(shiftRows(s), c.after);
    // The older list was made without the class, so finding its name here shows that the upgrade
    // added the class itself again, in the empty case as well.
    EXPECT_EQ(probeValue(s, QStringLiteral("select FName from t_ItemClass where FItemClassID = 26")),
              QStringLiteral("班次"));
}

// The empty list stays empty: the upgrade itself adds no shift. In the other case the codes follow
// the names and not the order of entry, so the two equal names, entered first and last, become 01
// and 02 and the one entered between them becomes 03. Equal names are not merged; each row keeps a
// record of its own.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShiftUpgrade,
    ::testing::Values(OlderShifts{"Empty", {}, QString()},
                      OlderShifts{"HandWritten",
                                  {QStringLiteral("A班"), QStringLiteral("B班"), QStringLiteral("A班")},
                                  QStringLiteral("01 A班, 02 A班, 03 B班")}),
    [](const auto &info) { return std::string(info.param.name); });
