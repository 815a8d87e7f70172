#include "database/groups.h"

namespace zq::database {

namespace {

// Deferred expenses (kind 120) and fixed assets. The opening ones carry
// FInit 1; the cash side's bills leave it empty.
Table fixAssets()
{
    return {QStringLiteral("Fx_Assets"),
            {col("FInterID", "integer not null"),
             col("FTranType", "integer not null default 120"),
             col("FDate", "date"),
             col("FNumber", "varchar(50) default ''"),
             col("FName", "varchar(255)"),
             col("FDeptID", "integer default 0", {C::Department}),
             col("FAmount", MoneyZero),
             col("FExpenseID", "integer default 0", {C::ExpenseItem}),
             col("FPeriods", "integer default 0"),
             col("FExpense_Period", MoneyZero),
             col("FCompletePeriod", "integer default 0"),
             col("FCompleteAmount", MoneyZero),
             col("FUnCompletePeriod", "integer default 0"),
             col("FUnCompleteAmount", MoneyZero),
             col("FInit", "smallint"),
             col("FAcctID", "integer default 0", {C::Account}),
             col("FBillerID", "integer default 0"),
             col("FCheckerID", "integer default 0"),
             col("FDeleted", "smallint default 0"),
             col("FSysTime", "timestamp(0)")},
            QStringLiteral("FInterID"),
            {QStringLiteral("create index ix_Fx_Assets_kind on Fx_Assets (FTranType, FDate)")}};
}

// The opening deferred expense list's columns, written only into an account
// set that has no layout of kind 120.
QString deferredExpenseLayout()
{
    static const struct { const char *key; const char *caption; int align; int width; } cols[] = {
        {"FDate", "业务日期", 1, 1100},          {"FNumber", "待摊编号", 1, 1100},
        {"FName", "待摊项目", 1, 1800},          {"FDeptName", "使用部门", 1, 1200},
        {"FExpenseItem", "摊入费项", 1, 1200},   {"FAmount", "待摊金额", 7, 1200},
        {"FPeriods", "预计摊销月份", 7, 1000},   {"FExpense_Period", "每月摊销金额", 7, 1200},
        {"FCompletePeriod", "已摊销月份", 7, 1000}, {"FCompleteAmount", "已摊销金额", 7, 1200},
        {"FUnCompletePeriod", "剩余月份", 7, 1000}, {"FUnCompleteAmount", "剩余摊销金额", 7, 1200},
        {"FInterID", "内码", 1, 0},
    };
    QStringList rows;
    int index = 0;
    for (const auto &c : cols)
        rows << QStringLiteral("(120, 0, %1, %2, %3, %4, %5, %6, %2)")
                    .arg(index++)
                    .arg(lit(QString::fromUtf8(c.caption)), lit(QString::fromLatin1(c.key)))
                    .arg(c.align)
                    .arg(c.width)
                    .arg(c.width == 0 ? 1 : 0);
    return QStringLiteral("insert into ICBillFormat (FTranType, FCateGory, FColIndex, FColName, FColKey, FColAlign, "
                          "FColWidth, FColHidden, FSystemCaption) select * from (values %1) v "
                          "where not exists (select 1 from ICBillFormat where FTranType = 120)")
        .arg(rows.join(QStringLiteral(", ")));
}

}  // namespace

// Opening balances: the deferred expenses table, the guard every opening
// save takes, and the close and reopen of the initialisation.
//
// One advisory lock orders them: a save holds it shared for its
// transaction, a close or reopen exclusive, so a save in flight is either
// in the close or refused after it.
Group groupOpening()
{
    Group g;
    g.name = QStringLiteral("opening");
    g.tables = {fixAssets()};
    g.functions = {
        // True while opening data may change: not closed, and the open
        // month is the start month.
        QStringLiteral(R"SQL(
create or replace function zq_InitEditable() returns boolean language sql stable as $$
  select coalesce((select FValue from t_systemprofile where lower(FKey) = 'closed' order by FKey limit 1), '') <> '1'
     and zq_StartAgainstCurrent() = 0
$$)SQL"),

        QString::fromUtf8(R"SQL(
create or replace function zq_InitGuard() returns void language plpgsql as $$
begin
  perform pg_advisory_xact_lock_shared(10131, 0);
  -- The open month as every bill save holds it, so no month close or
  -- reopening runs between this check and the commit.
  perform zq_LockOpenMonth();
  if not zq_InitEditable() then
    raise exception '初始化已经关闭或已过启用期间，不能修改期初数据！';
  end if;
end $$)SQL"),

        // The start month's balance rows from the opening tables. The
        // callers empty what they replace.
        QStringLiteral(R"SQL(
create or replace function zq_InitStockRows(p_year integer, p_period integer) returns void language plpgsql as $$
begin
  insert into ICBal (FYear, FPeriod, FStockID, FItemID, FBegQty, FBegPrice, FBegBal)
  select p_year, p_period, d.FStockID, d.FItemID, sum(coalesce(d.FQty, 0)),
         case when sum(coalesce(d.FQty, 0)) <> 0
              then round(sum(coalesce(d.FAmount, 0)) / sum(coalesce(d.FQty, 0)), 4) else 0 end,
         sum(coalesce(d.FAmount, 0))
  from ICInitData d where d.FStockID is not null and d.FItemID is not null
  group by d.FStockID, d.FItemID;
  insert into ICBal_Entry (FYear, FPeriod, FStockID, FItemID, FColor, FSizeID, FBegQty)
  select p_year, p_period, d.FStockID, d.FItemID, coalesce(d.FColor, ''), coalesce(d.FSizeID, 0),
         sum(coalesce(d.FQty, 0))
  from ICInitData_Entry d where d.FStockID is not null and d.FItemID is not null
  group by d.FStockID, d.FItemID, coalesce(d.FColor, ''), coalesce(d.FSizeID, 0);
end $$)SQL"),

        QStringLiteral(R"SQL(
create or replace function zq_InitPartnerRows(p_year integer, p_period integer) returns void language plpgsql as $$
begin
  insert into WLBal (FYear, FPeriod, FItemClassID, FOrgaID, FBegBal)
  select p_year, p_period, w.FItemClassID, w.FOrgaID, sum(coalesce(w.FAmount, 0))
  from WLInitData w where w.FItemClassID is not null and w.FOrgaID is not null
  group by w.FItemClassID, w.FOrgaID;
end $$)SQL"),

        // FAmount as the bill layer has always written it: the balance too.
        QStringLiteral(R"SQL(
create or replace function zq_InitCashRows(p_year integer, p_period integer) returns void language plpgsql as $$
begin
  insert into CashBal (FYear, FPeriod, FItemClassID, FItemID, FBegBal, FAmount)
  select p_year, p_period, c.FItemClassID, c.FItemID, coalesce(c.FAmount, 0), coalesce(c.FAmount, 0)
  from CashInitData c;
end $$)SQL"),

        // Closes the initialisation in the caller's transaction: the four
        // balance tables hold the start month's rows alone afterwards, the
        // products with opening stock take its average price as purchase
        // price and as average cost (kept when their quantities sum to 0).
        QString::fromUtf8(R"SQL(
create or replace function zq_CloseInit() returns void language plpgsql as $$
declare
  v_year integer;
  v_period integer;
begin
  perform pg_advisory_xact_lock(10131, 0);
  v_year := zq_SettingInt('StartYear');
  v_period := zq_SettingInt('StartPeriod');
  if coalesce(v_year, 0) <= 0 or coalesce(v_period, 0) not between 1 and 12
     or zq_SettingInt('CurrentYear') is distinct from v_year
     or zq_SettingInt('CurrentPeriod') is distinct from v_period then
    raise exception '帐套当前月份与启用月份不一致,不能关闭初始化!';
  end if;
  delete from WLBal;
  delete from ICBal;
  delete from ICBal_Entry;
  delete from CashBal;
  perform zq_InitPartnerRows(v_year, v_period);
  perform zq_InitStockRows(v_year, v_period);
  perform zq_InitCashRows(v_year, v_period);
  update t_ICItem i set FPurPrice = c.FPrice from zq_InitAveragePrice() c where i.FItemID = c.FItemID;
  -- The opening average is the product's average cost until a month is costed.
  update t_ICItem i set FPjCost = c.FPrice from zq_InitAveragePrice() c where i.FItemID = c.FItemID;
  perform zq_SetSetting('Closed', '1');
  perform zq_SetSetting('UpLoadInitDataOk', '0');
end $$)SQL"),

        // Opens the initialisation again while the start month is open and
        // no business bill of any kind, blanked out or not, is there. The
        // balances stay until the next close.
        QString::fromUtf8(R"SQL(
create or replace function zq_ReopenInit() returns void language plpgsql as $$
declare
  v_bills boolean;
begin
  perform pg_advisory_xact_lock(10131, 0);
  if zq_StartAgainstCurrent() <> 0 then
    raise exception '启用期间与当前期间不一致，不能返回初始化！';
  end if;
  v_bills := exists (select 1 from ICStockBill where FTranType > 0)
          or exists (select 1 from ICOrder)
          or exists (select 1 from WLBill)
          or exists (select 1 from Fx_Assets where coalesce(FInit, 0) <> 1);
  if not v_bills and to_regclass('cashbill') is not null then
    execute 'select exists (select 1 from CashBill)' into v_bills;
  end if;
  if v_bills then
    raise exception '已经发生业务单据，请先删除业务单据再返回初始化！';
  end if;
  perform zq_SetSetting('Closed', '0');
end $$)SQL"),
    };
    g.seed = {deferredExpenseLayout()};
    return g;
}

}  // namespace zq::database
