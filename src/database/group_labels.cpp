#include "database/groups.h"

namespace zq::database {

namespace {

// A label format: the label's size and gaps in millimetres, how many labels
// stand across the roll, where the barcode symbol goes and how high it is,
// and the texts printed on it, one "field x y" line each (millimetres from
// the label's top left corner).
std::vector<Column> labelFormatColumns(const char *nameColumn)
{
    return {col(nameColumn, "varchar(50) not null"),
            col("FWidth", "numeric(9,2) default 40"),
            col("FHeight", "numeric(9,2) default 30"),
            col("FAcross", "integer default 1"),
            col("FGapX", "numeric(9,2) default 2"),
            col("FGapY", "numeric(9,2) default 2"),
            col("FBarX", "numeric(9,2) default 2"),
            col("FBarY", "numeric(9,2) default 12"),
            col("FBarHeight", "numeric(9,2) default 10"),
            col("FFields", "text default ''"),
            col("FEditTime", "timestamp default now()")};
}

const char *const SeedFields = "FName 2 2\nFProductColorSize 2 6\nFPrice_1 26 2";

// The print variables of the customer bills' receipts: the column of the
// print data and the caption a template writes for it.
struct PrintVariable {
    const char *name;
    const char *caption;
    bool lines;   // only for goods lent out (27) and their returns (17)
};

const PrintVariable CreditVariables[] = {
    {"FBillNo", "单据号", false},         {"FSysTime", "制单时间", false},      {"FSumQty", "总数量", false},
    {"FSumAmount", "总金额", false},      {"FSumRetailAmount", "零售总额", false}, {"FStockName", "专卖店", true},
    {"FMemo", "备注", false},             {"FItemProductNo", "品名货号", false}, {"FChange", "找零", false},
    {"FItemName", "品名", false},         {"FProductNo", "货号", false},        {"FColor", "颜色", false},
    {"FSize", "尺码", false},             {"FUnit", "单位", false},             {"FQty", "数量", false},
    {"FPrice", "单价", false},            {"FAmount", "金额", false},           {"FZkRate", "折扣", false},
    {"FRetailPrice", "零售价", false},    {"FPreSend", "赠品", true},           {"FProductNo_Color_Size", "货号颜色尺码", false},
    {"FBiller", "制单人", false},         {"FVipNo", "会员卡号", false},        {"FOwner", "会员姓名", false},
    {"FPhone", "电话", false},            {"FAddress", "地址", false},
};

QString creditVariableRows()
{
    QStringList rows;
    for (int kind : {21, 27, 17})
        for (const PrintVariable &v : CreditVariables)
            if (kind != 21 || !v.lines)
                rows << QStringLiteral("(%1, %2, %3)")
                            .arg(kind)
                            .arg(lit(QString::fromLatin1(v.name)), lit(QString::fromUtf8(v.caption)));
    return rows.join(QStringLiteral(", "));
}

}  // namespace

// Barcode serials, the label formats of the label printers, and the
// receipt templates of the stores with their print variables.
Group groupLabels()
{
    Group g;
    g.name = QStringLiteral("labels");
    g.tables = {
        // Formats printed through the printer's driver.
        {QStringLiteral("ICBarCode_PrnSet"), labelFormatColumns("FFmtName"), QStringLiteral("FFmtName"), {}},
        // Formats printed in TSC commands.
        {QStringLiteral("BarCode_PrintSet"), labelFormatColumns("FCateGory"), QStringLiteral("FCateGory"), {}},
        // Receipt templates: one per store and bill kind (store 0 for VIP
        // orders, whose one template serves every store).
        {QStringLiteral("TDPosBill"),
         {col("FStockID", "integer not null", {C::Store}), col("FTranType", "smallint not null"), col("FConText", "text"),
          col("FHdrRows", "numeric(9,2) default 1"), col("FTableHdrRows", "numeric(9,2) default 5"),
          col("FBdyRows", "numeric(9,2) default 2"), col("FItemNameLen", "numeric(9,2) default 10"),
          col("FBarCodeLen", "numeric(9,2) default 8"), col("FZsPrinter", "smallint default 0"),
          col("FAmountLen", "numeric(9,2) default 6"), col("FJdRowHeight", "smallint default 1"),
          col("FEditTime", "timestamp"), col("FColorLen", "numeric(9,2) default 6"),
          col("FSizeLen", "numeric(9,2) default 5")},
         QStringLiteral("FStockID, FTranType"),
         {}},
        // The variables of every template kind, receipts' and page
        // templates' alike; an object names its variable by caption, so a
        // caption is one variable within its kind.
        {QStringLiteral("TDVariant"),
         {col("FTranType", "smallint not null"), col("FVarName", "varchar(50) not null"),
          col("FVarCaption", "varchar(50) not null")},
         QStringLiteral("FTranType, FVarName"),
         {QStringLiteral("create unique index ix_TDVariant_caption on TDVariant (FTranType, FVarCaption)")}},
    };
    g.functions = {
        // Hands out p_count consecutive barcode serials and returns the
        // first. Row 200 holds the next serial to hand out (the row starts
        // at 1); it is raised and read in one statement inside the caller's
        // transaction, so two takers never share a serial and a rolled-back
        // save hands nothing out.
        QStringLiteral(R"SQL(
create or replace function zq_TakeBarCodeSerials(p_count integer) returns integer
language plpgsql as $$
declare
  v_next integer;
begin
  if p_count is null or p_count < 1 then
    raise exception '条码流水号的个数必须大于0';
  end if;
  insert into ICMaxNum (FTranType, FMaxNum, FDescription) values (200, 1 + p_count, '条码流水号')
  on conflict (FTranType) do update set FMaxNum = ICMaxNum.FMaxNum + p_count
  returning FMaxNum into v_next;
  return v_next - p_count;
end $$)SQL"),
    };
    g.seed = {
        QStringLiteral("insert into ICBarCode_PrnSet (FFmtName, FFields) values ('40x30', %1) "
                       "on conflict (FFmtName) do nothing")
            .arg(lit(QString::fromLatin1(SeedFields))),
        QStringLiteral("insert into BarCode_PrintSet (FCateGory, FFields) values ('TSC 40x30', %1) "
                       "on conflict (FCateGory) do nothing")
            .arg(lit(QString::fromLatin1(SeedFields))),
        QStringLiteral("insert into TDVariant (FTranType, FVarName, FVarCaption) values %1 "
                       "on conflict (FTranType, FVarName) do nothing")
            .arg(creditVariableRows()),
        QStringLiteral("insert into t_ReferenceTable (FItemClassID, FTableRef, FFieldRef, FDescription) "
                       "values (5, 'TDPosBill', 'FStockID', '小票打印格式') on conflict do nothing"),
    };
    return g;
}

}  // namespace zq::database
