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

}  // namespace

// Barcode serials and the label formats of the label printers.
Group groupLabels()
{
    Group g;
    g.name = QStringLiteral("labels");
    g.tables = {
        // Formats printed through the printer's driver.
        {QStringLiteral("ICBarCode_PrnSet"), labelFormatColumns("FFmtName"), QStringLiteral("FFmtName"), {}},
        // Formats printed in TSC commands.
        {QStringLiteral("BarCode_PrintSet"), labelFormatColumns("FCateGory"), QStringLiteral("FCateGory"), {}},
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
    };
    return g;
}

}  // namespace zq::database
