#include "database/groups.h"

namespace zq::database {

namespace {

// The eight columns every class table starts with; a class that users
// create gets exactly these.
std::vector<Column> classColumns(std::vector<Column> extra = {})
{
    std::vector<Column> cols = {
        {QStringLiteral("FItemID"), QStringLiteral("integer not null")},
        {QStringLiteral("FNumber"), QStringLiteral("varchar(255)")},
        {QStringLiteral("FName"), QStringLiteral("varchar(255)")},
        {QStringLiteral("FParentID"), QStringLiteral("integer default 0")},
        {QStringLiteral("FQuickNum"), QStringLiteral("varchar(255)")},
        {QStringLiteral("FDel"), QStringLiteral("smallint default 0")},
        {QStringLiteral("FEditTime"), QStringLiteral("timestamp")},
        {QStringLiteral("FQuickNum_Wb"), QStringLiteral("varchar(255)")},
    };
    cols.insert(cols.end(), extra.begin(), extra.end());
    return cols;
}

Table classTable(const QString &name, std::vector<Column> extra = {})
{
    return {name, classColumns(std::move(extra)), QStringLiteral("FItemID"),
            {QStringLiteral("create index ix_%1_number on %1 (FNumber)").arg(name)}};
}

// A class table with further indexes.
Table withIndexes(Table t, const QStringList &indexes)
{
    t.extra += indexes;
    return t;
}

// The work shifts: a class table like the other small lists. Older
// account sets had a bare list of names here; their rows get ids and
// records at the upgrade (ShiftSeed), so the id starts as 0 for them.
Table shiftTable()
{
    Table t = classTable(QStringLiteral("t_ClassName"));
    t.columns.front().type = QStringLiteral("integer not null default 0");
    return t;
}

// Shift rows without a record (written by hand into an older account set)
// become records of class 26, each with the first free two-digit code.
const char *const ShiftSeed = R"SQL(
do $$
declare
  r record; v_id integer; v_n integer := 0; v_code varchar;
begin
  for r in select ctid as row_id, FName from t_ClassName where coalesce(FItemID, 0) = 0 order by FName, ctid loop
    loop
      v_n := v_n + 1;
      v_code := lpad(v_n::text, 2, '0');
      exit when not exists (select 1 from t_Item where FItemClassID = 26 and FNumber = v_code);
    end loop;
    v_id := zq_NewItemID();
    insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FLevel, FDetail, FDeleted, FEditTime)
    values (v_id, 26, v_code, r.FName, 0, 0, 1, 0, localtimestamp(0));
    update t_ClassName set FItemID = v_id, FNumber = v_code, FParentID = 0, FDel = 0,
      FEditTime = localtimestamp(0) where ctid = r.row_id;
  end loop;
end $$)SQL";

Column text(const char *name, int length = 255) { return {QString::fromLatin1(name), QStringLiteral("varchar(%1)").arg(length)}; }
Column money(const char *name, const char *dflt = "0")
{
    return {QString::fromLatin1(name), QStringLiteral("numeric(18,6) default %1").arg(QString::fromLatin1(dflt))};
}
Column groupPath(int level) { return {QStringLiteral("FGroup%1").arg(level), QStringLiteral("varchar(255)")}; }
Column category() { return {QStringLiteral("FCateGory"), QStringLiteral("varchar(50)")}; }

struct SystemClass {
    int id;
    const char *name;
    const char *table;
};

// The classes every account set starts with. Classes 7 and 13 come with
// the libraries that own their tables; 22 to 25 hold the pick lists of the
// product card (brand, year, season, unit); 26 the work shifts the counter
// is opened under.
const SystemClass SystemClasses[] = {
    {1, "客户", "t_Organization"}, {2, "供应商", "t_Supplier"}, {3, "费用项目", "t_ExpenseItem"},
    {4, "商品", "t_ICItem"},       {5, "仓库", "t_Stock"},      {6, "价格类型", "t_PriceStyle"},
    {10, "职员", "t_Emp"},         {11, "帐户", "t_Account"},   {14, "部门", "t_DepartMent"},
    {15, "尺码", "t_Size"},        {21, "颜色", "t_colorlist"}, {22, "商品品牌", "t_Pp"},
    {23, "商品年份", "t_PurYear"}, {24, "商品季节", "t_Quarter"}, {25, "商品单位", "t_Unit"},
    {26, "班次", "t_ClassName"},
};

struct FieldSeed {
    int classId;
    int fieldId;
    const char *name;
    const char *type;
    const char *desc;
    int view, edit, must, use;
    int system;
    int refClass = 0;
    const char *alias = nullptr;
    const char *conSql = nullptr;
    const char *showName = nullptr;
};

int lengthOf(const QString &type)
{
    if (type == QLatin1String("int")) return 10;
    if (type == QLatin1String("decimal")) return 18;
    if (type == QLatin1String("datetime")) return 10;
    if (type == QLatin1String("bit")) return 1;
    return 255;
}

QString fieldRow(const FieldSeed &f)
{
    const QString type = QString::fromLatin1(f.type);
    auto orNull = [](const char *s) { return s ? lit(QString::fromUtf8(s)) : QStringLiteral("null"); };
    return QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, 1000, %13, 0, %14, %15, %16)")
        .arg(f.classId)
        .arg(f.fieldId)
        .arg(lit(QString::fromLatin1(f.name)), lit(type))
        .arg(lengthOf(type))
        .arg(type == QLatin1String("decimal") ? 6 : 0)
        .arg(lit(QString::fromUtf8(f.desc)))
        .arg(f.refClass)
        .arg(f.view)
        .arg(f.edit)
        .arg(f.must)
        .arg(f.use)
        .arg(f.system)
        .arg(orNull(f.alias), orNull(f.conSql), orNull(f.showName));
}

std::vector<FieldSeed> fieldSeeds()
{
    std::vector<FieldSeed> out;
    for (const SystemClass &c : SystemClasses) {
        out.push_back({c.id, 0, "FItemID", "int", "内码", 0, 0, 0, 0, 1});
        out.push_back({c.id, 1, "FNumber", "varchar", "代码", 1, 1, 1, 1, 1});
        out.push_back({c.id, 2, "FName", "varchar", "名称", 1, 1, 1, 1, 1});
        out.push_back({c.id, 99, "FParentID", "int", "父代码", 0, 0, 0, 0, 1});
    }
    const FieldSeed extra[] = {
        {1, 3, "FBillerDeptID", "int", "部门", 1, 1, 0, 1, 1, 14, "t_BillerDept",
         "t_BillerDept.FName as FBillerDeptName", "FBillerDeptName|部门"},
        {1, 4, "FInputer", "varchar", "录入人", 1, 0, 0, 1, 1},
        {3, 3, "FObjClassID", "int", "核算类别", 1, 1, 0, 1, 1},
        {5, 3, "FVirtual", "bit", "虚拟仓", 1, 1, 0, 1, 1},
        {5, 4, "FBegChar", "varchar", "单据前缀", 1, 1, 0, 1, 1},
        {10, 3, "FPhone", "varchar", "电话", 1, 1, 0, 1, 1},
        {6, 3, "FFormula", "varchar", "公式", 1, 1, 0, 1, 1},
    };
    out.insert(out.end(), std::begin(extra), std::end(extra));
    // Products: the product card lays its grid out in this order and takes
    // the code and the name as its first two rows.
    const FieldSeed product[] = {
        {4, 3, "FProductNo", "varchar", "货号", 1, 1, 0, 1, 1},
        {4, 4, "FSizeID", "int", "尺码组", 1, 1, 0, 1, 1},
        {4, 5, "Fpp", "varchar", "品牌", 1, 1, 0, 1, 1},
        {4, 6, "FPurYear", "varchar", "年份", 1, 1, 0, 1, 1},
        {4, 7, "FQuarter", "varchar", "季节", 1, 1, 0, 1, 1},
        {4, 8, "FUnit", "varchar", "单位", 1, 1, 0, 1, 1},
        {4, 9, "FPurPrice", "decimal", "进价", 1, 1, 0, 1, 1},
        {4, 10, "FRetailPrice_1", "decimal", "零售价", 1, 1, 0, 1, 1},
        {4, 11, "FRetailPrice_2", "decimal", "零售价2", 1, 1, 0, 0, 1},
        {4, 12, "FVipPrice", "decimal", "会员价", 1, 1, 0, 0, 1},
        {4, 13, "FPjCost", "decimal", "成本价", 1, 0, 0, 0, 1},
        {4, 14, "FModel", "varchar", "规格型号", 1, 1, 0, 1, 1},
        {4, 15, "FMainUnit", "varchar", "包装单位", 1, 1, 0, 0, 1},
        {4, 16, "FExchange", "decimal", "包装数", 1, 1, 0, 0, 1},
        {4, 17, "FPurPrice_Freight", "decimal", "含运费进价", 1, 1, 0, 0, 1},
        {4, 18, "FShopNumber", "varchar", "店内码", 1, 0, 0, 1, 1},
        {4, 19, "FInputer", "varchar", "录入人", 1, 0, 0, 0, 1},
    };
    out.insert(out.end(), std::begin(product), std::end(product));
    return out;
}

struct Reference {
    int classId;
    const char *table;
    const char *field;
    const char *desc;
};

// Where records are used: one row for every class a declared column holds
// (Column::holds). Tables that are not there yet (the bill tables of
// another library) are passed over by the deletion check.
const Reference References[] = {
    {1, "ICStockBill", "FOrgaID", "单据往来单位"},
    {2, "ICStockBill", "FOrgaID", "单据往来单位"},
    {1, "WLBal", "FOrgaID", "往来期初余额"},
    {2, "WLBal", "FOrgaID", "往来期初余额"},
    {4, "ICStockBillEntry", "FItemID", "单据商品"},
    {4, "ICStockBillEntry_1", "FItemID", "单据商品尺码"},
    {4, "ICBal", "FItemID", "商品余额"},
    {4, "ICBal_Entry", "FItemID", "商品尺码余额"},
    {4, "t_icitem_cost", "FItemID", "商品成本"},
    {4, "t_icitem_cost_wait", "FItemID", "待算成本商品"},
    {5, "ICStockBill", "FInStockID", "单据入库仓库"},
    {5, "ICStockBill", "FOutStockID", "单据出库仓库"},
    {5, "ICStockBillEntry", "FInStockID", "单据分录入库仓库"},
    {5, "ICStockBillEntry", "FOutStockID", "单据分录出库仓库"},
    {5, "ICStockBillEntry", "FTjStockID", "调价仓库"},
    {5, "ICBal", "FStockID", "仓库余额"},
    {5, "ICBal_Entry", "FStockID", "仓库尺码余额"},
    {5, "t_User", "FStockID", "用户所属仓库"},
    {6, "t_ICItem_BarCode", "FPriceStyleID", "条码价格类型"},
    {10, "ICStockBillEntry", "FSalerID", "单据营业员"},
    {10, "CashBal", "FItemID", "职员借款余额"},
    {11, "ICStockBill", "FAcctID", "单据帐户"},
    {11, "CashBal", "FItemID", "帐户余额"},
    {14, "t_Organization", "FBillerDeptID", "客户部门"},
    {15, "t_ICItem", "FSizeID", "商品尺码组"},
    {15, "ICStockBillEntry_1", "FSizeID", "单据尺码"},
    {15, "ICBal_Entry", "FSizeID", "尺码余额"},
    {4, "ICOrderEntry", "FItemID", "订单商品"},
    {15, "ICOrderEntry_1", "FSizeID", "订单尺码"},
    {15, "t_ICItem_BarCode", "FSizeID", "条码尺码"},
    {2, "t_ICItem", "FSupplierID", "商品供应商"},
    {2, "ICOrder", "FOrgaID", "订单供应商"},
    {11, "ICOrder", "FAcctID", "订单帐户"},
    {10, "ICOrderEntry", "FSalerID", "订单营业员"},
    {4, "ICOrderEntry_1", "FItemID", "订单商品尺码"},
    {1, "WLBill", "FOrgaID", "收付款往来单位"},
    {2, "WLBill", "FOrgaID", "收付款往来单位"},
    {10, "WLBill", "FEmpID", "收付款经手人"},
    {11, "WLBill", "FAcctID", "收付款帐户"},
    {4, "ICBillEntry_1", "FItemID", "单据商品尺码"},
    {15, "ICBillEntry_1", "FSizeID", "单据尺码"},
    {4, "ICPD_BillEntry", "FItemID", "盘点商品"},
    {15, "ICPD_BillEntry", "FSizeID", "盘点尺码"},
    {5, "ICInitData", "FStockID", "期初仓库"},
    {4, "ICInitData", "FItemID", "期初商品"},
    {5, "ICInitData_Entry", "FStockID", "期初仓库尺码"},
    {4, "ICInitData_Entry", "FItemID", "期初商品尺码"},
    {15, "ICInitData_Entry", "FSizeID", "期初尺码"},
    {1, "WLInitData", "FOrgaID", "往来期初"},
    {2, "WLInitData", "FOrgaID", "往来期初"},
    {10, "CashInitData", "FItemID", "职员借款期初"},
    {11, "CashInitData", "FItemID", "帐户期初"},
    {14, "Fx_Assets", "FDeptID", "待摊费用部门"},
    {3, "Fx_Assets", "FExpenseID", "待摊费用费项"},
    {11, "Fx_Assets", "FAcctID", "待摊费用帐户"},
};

}  // namespace

// The archive: the record tree of every item class, the classes with their
// tables and field metadata, where records are used, barcodes, colours and
// pictures of products, and the work shifts.
Group groupArchive()
{
    Group g;
    g.name = QStringLiteral("archive");
    g.tables = {
        {QStringLiteral("t_Item"),
         {{QStringLiteral("FItemID"), QStringLiteral("integer not null")},
          {QStringLiteral("FItemClassID"), QStringLiteral("integer not null")},
          {QStringLiteral("FNumber"), QStringLiteral("varchar(255) not null default ''")},
          {QStringLiteral("FName"), QStringLiteral("varchar(255)")},
          {QStringLiteral("FParentID"), QStringLiteral("integer not null default 0")},
          {QStringLiteral("FLevel"), QStringLiteral("integer not null default 0")},
          {QStringLiteral("FDetail"), QStringLiteral("smallint not null default 1")},
          {QStringLiteral("FDeleted"), QStringLiteral("smallint not null default 0")},
          {QStringLiteral("FSizeGroupID"), QStringLiteral("integer default 0")},
          {QStringLiteral("FEditTime"), QStringLiteral("timestamp")},
          {QStringLiteral("FNewItem"), QStringLiteral("integer default 0")},
          text("FFullName"),
          category()},
         QStringLiteral("FItemID"),
         {QStringLiteral("create index ix_t_Item_parent on t_Item (FItemClassID, FParentID)"),
          QStringLiteral("create index ix_t_Item_name on t_Item (FItemClassID, FName)"),
          // Codes are unique within a class, recycle bin included. Checked at
          // commit so that a shift may pass through a taken code on its way.
          // Sizes (class 15) repeat their codes from one size group to the
          // next; colours (class 21) are rewritten by the store exchange and
          // may repeat a code.
          QStringLiteral("alter table t_Item add constraint ux_t_Item_number exclude using btree "
                         "(FItemClassID with =, FNumber with =) where (FItemClassID not in (15, 21)) "
                         "deferrable initially deferred")}},
        {QStringLiteral("t_ItemClass"),
         {{QStringLiteral("FItemClassID"), QStringLiteral("integer not null")},
          {QStringLiteral("FNumber"), QStringLiteral("varchar(50)")},
          {QStringLiteral("FName"), QStringLiteral("varchar(80) not null")},
          {QStringLiteral("FTableName"), QStringLiteral("varchar(80) not null")},
          {QStringLiteral("FImageID"), QStringLiteral("integer default 0")},
          {QStringLiteral("FSystem"), QStringLiteral("smallint default 0")},
          {QStringLiteral("FDefaultCategory"), QStringLiteral("integer default 0")}},
         QStringLiteral("FItemClassID"),
         {QStringLiteral("create unique index ix_t_ItemClass_name on t_ItemClass (FName)")}},
        {QStringLiteral("t_ItemDetail"),
         {{QStringLiteral("FInterID"), QStringLiteral("integer generated by default as identity")},
          {QStringLiteral("FItemClassID"), QStringLiteral("integer not null")},
          {QStringLiteral("FFieldID"), QStringLiteral("integer default 999")},
          {QStringLiteral("FFieldName"), QStringLiteral("varchar(80) not null")},
          {QStringLiteral("FDataType"), QStringLiteral("varchar(20) not null")},
          {QStringLiteral("FLength"), QStringLiteral("integer default 0")},
          {QStringLiteral("FDecimal"), QStringLiteral("integer default 0")},
          {QStringLiteral("FFieldDesc"), QStringLiteral("varchar(80)")},
          {QStringLiteral("FRefItemClassID"), QStringLiteral("integer default 0")},
          {QStringLiteral("FAials"), QStringLiteral("varchar(80)")},
          {QStringLiteral("FConSQL"), QStringLiteral("varchar(1000)")},
          {QStringLiteral("FShowName"), QStringLiteral("varchar(500)")},
          {QStringLiteral("FMainUnit"), QStringLiteral("varchar(80)")},
          {QStringLiteral("FVisibleForView"), QStringLiteral("smallint default 1")},
          {QStringLiteral("FVisibleForEdit"), QStringLiteral("smallint default 1")},
          {QStringLiteral("FVisibleForUse"), QStringLiteral("smallint default 1")},
          {QStringLiteral("FMust"), QStringLiteral("smallint default 0")},
          {QStringLiteral("FColWidth"), QStringLiteral("integer default 1000")},
          {QStringLiteral("FSystem"), QStringLiteral("smallint default 0")},
          {QStringLiteral("FShowInReport"), QStringLiteral("smallint default 0")},
          {QStringLiteral("FMustInputForCheck"), QStringLiteral("smallint default 0")},
          {QStringLiteral("FDefaultValue"), QStringLiteral("varchar(255)")},
          {QStringLiteral("FSelectText"), QStringLiteral("varchar(2000)")}},
         QStringLiteral("FInterID"),
         {QStringLiteral("create unique index ix_t_ItemDetail_field on t_ItemDetail (FItemClassID, lower(FFieldName))")}},
        {QStringLiteral("t_ReferenceTable"),
         {{QStringLiteral("FItemClassID"), QStringLiteral("integer not null")},
          {QStringLiteral("FTableRef"), QStringLiteral("varchar(80) not null")},
          {QStringLiteral("FFieldRef"), QStringLiteral("varchar(80) not null")},
          {QStringLiteral("FDescription"), QStringLiteral("varchar(255)")}},
         {},
         {QStringLiteral("create unique index ix_t_ReferenceTable on t_ReferenceTable "
                         "(FItemClassID, lower(FTableRef), lower(FFieldRef))")}},
        classTable(QStringLiteral("t_Organization"),
                   {text("FInputer", 50), groupPath(1), groupPath(2), groupPath(3),
                    {QStringLiteral("FBillerDeptID"), QStringLiteral("integer default 0"), {ArchiveClass::Department}},
                    category()}),
        classTable(QStringLiteral("t_Supplier"), {category()}),
        classTable(QStringLiteral("t_ExpenseItem"),
                   {groupPath(1), groupPath(2), groupPath(3), category(),
                    {QStringLiteral("FObjClassID"), QStringLiteral("integer default 0")}}),
        // A scanned code finds its product by style number or product
        // barcode.
        withIndexes(classTable(QStringLiteral("t_ICItem"),
                   {text("FModel"), text("FProductNo", 80), text("FShopNumber", 20),
                    {QStringLiteral("FSizeID"), QStringLiteral("integer default 0"), {ArchiveClass::Size}}, money("FPurPrice"),
                    money("FPurPrice_Freight"), money("FPjCost"), money("FRetailPrice_1"), text("FInputer", 50),
                    groupPath(1), groupPath(2), groupPath(3), text("FUnit", 20), text("FMainUnit", 20),
                    money("FExchange", "1"), text("FUnit1", 20), money("FExchange1"), text("FUnit2", 20),
                    money("FExchange2"), text("Fpp", 80), text("FPurYear", 20), category(),
                    // Every later reader's product columns are declared here.
                    text("FQuarter", 20), text("FShortName", 80), {QStringLiteral("FSupplierID"), QStringLiteral("integer"), {ArchiveClass::Supplier}},
                    text("FSex", 20), text("FGoodsLevel", 50), text("FItemType", 80), text("FPriceFormula", 255),
                    text("FOrderShow", 255), text("FBarCode_Ikpo", 50), money("FRetailPrice_2"), money("FVipPrice"),
                    money("FCifPrice"), money("FSalePrice_1"), money("FSalePrice_2"), money("FSalePrice_3"),
                    money("FSalePrice_4"), money("FJfFactor"), money("FUnitTcRate"), money("FUnitTcAmount"),
                    {QStringLiteral("FDisZk"), QStringLiteral("smallint default 0")},
                    {QStringLiteral("fdontjf"), QStringLiteral("smallint default 0")},
                    {QStringLiteral("fpresenditem"), QStringLiteral("smallint default 0")},
                    // Not 0: left out of the stock-management build's stock balance.
                    {QStringLiteral("FUnSaler"), QStringLiteral("integer default 0")}}),
                    // A typed style number finds its product whatever the case.
                    {QStringLiteral("create index ix_t_ICItem_productno on t_ICItem (FProductNo)"),
                     QStringLiteral("create index ix_t_ICItem_productno_ci on t_ICItem (lower(FProductNo))"),
                     QStringLiteral("create index ix_t_ICItem_barcode on t_ICItem (FBarCode_Ikpo)")}),
        classTable(QStringLiteral("t_Stock"), {{QStringLiteral("FVirtual"), QStringLiteral("smallint default 0")},
                                               category(), text("FBegChar", 20)}),
        classTable(QStringLiteral("t_PriceStyle"), {text("FFormula", 1000)}),
        classTable(QStringLiteral("t_Emp"), {category(), text("FPhone", 50)}),
        classTable(QStringLiteral("t_Account"), {category()}),
        classTable(QStringLiteral("t_DepartMent"), {category()}),
        // Size groups (FParentID 0) and their sizes, each also a class-15
        // node of t_Item with the same id, code and name.
        classTable(QStringLiteral("t_Size"), {category(), text("FSplitBarCode"), text("FFullName")}),
        classTable(QStringLiteral("t_colorlist"), {category()}),
        classTable(QStringLiteral("t_Pp")),
        classTable(QStringLiteral("t_PurYear")),
        classTable(QStringLiteral("t_Quarter")),
        classTable(QStringLiteral("t_Unit")),
        shiftTable(),
        {QStringLiteral("t_ICItem_BarCode"),
         {{QStringLiteral("FItemID"), QStringLiteral("integer not null")},
          {QStringLiteral("FBarCode"), QStringLiteral("varchar(50) not null")},
          money("FExchange", "1"),
          {QStringLiteral("FPriceStyleID"), QStringLiteral("integer default 0"), {ArchiveClass::PriceStyle}},
          money("FPrice"),
          {QStringLiteral("FEntryID"), QStringLiteral("integer")},
          // The colour and size a barcode names (size 0: none) and what the
          // labels print with it.
          {QStringLiteral("FSizeID"), QStringLiteral("integer default 0"), {ArchiveClass::Size}},
          text("FColor", 80),
          text("FSize", 80),
          text("FProductNo", 80),
          {QStringLiteral("FEditTime"), QStringLiteral("timestamp")}},
         {},
         {QStringLiteral("create index ix_t_ICItem_BarCode_item on t_ICItem_BarCode (FItemID)"),
          QStringLiteral("create unique index ux_t_ICItem_BarCode_code on t_ICItem_BarCode (FBarCode)")}},
        {QStringLiteral("t_Color"),
         {{QStringLiteral("FItemID"), QStringLiteral("integer not null")},
          {QStringLiteral("FNumber"), QStringLiteral("varchar(50)")},
          {QStringLiteral("FColor"), QStringLiteral("varchar(80)")},
          {QStringLiteral("FEditTime"), QStringLiteral("timestamp")}},
         {},
         {QStringLiteral("create index ix_t_Color_item on t_Color (FItemID)")}},
        {QStringLiteral("t_icitem_Picture"),
         {{QStringLiteral("FID"), QStringLiteral("integer generated by default as identity")},
          {QStringLiteral("FItemID"), QStringLiteral("integer not null")},
          {QStringLiteral("FPicture"), QStringLiteral("bytea")},
          {QStringLiteral("FPicPath"), QStringLiteral("varchar(500)")},
          {QStringLiteral("FMemo"), QStringLiteral("varchar(255)")}},
         QStringLiteral("FID"),
         {QStringLiteral("create index ix_t_icitem_Picture_item on t_icitem_Picture (FItemID)")}},
    };

    g.functions = {
        // Product categories are the class-4 groups of the archive; this is
        // the read-only form every product window reads them in. Writes go
        // through the archive data layer.
        QStringLiteral(
            "create or replace view t_CateGory as "
            "select FItemID, 1 as FTypeID, FParentID, FNumber, FName, coalesce(FSizeGroupID, 0) as FSizeGroupID, "
            "FEditTime from t_Item where FItemClassID = 4 and FDetail = 0 and coalesce(FDeleted, 0) = 0"),
        // Each product's category names, the one source of every report's
        // category grouping and condition: the top-level category and the
        // deepest lower one whose code is the product's code or a whole
        // segment prefix of it ("01" matches "01.02.001", never "011.001");
        // null when none. Nothing is written to the product.
        QStringLiteral(
            "create or replace view zq_ItemCategory as "
            "select i.FItemID, "
            "(select c.FName from t_CateGory c where c.FParentID = 0 "
            " and (i.FNumber = c.FNumber or starts_with(i.FNumber, c.FNumber || '.')) "
            " order by length(c.FNumber) desc, c.FNumber limit 1)::varchar as FGroup1, "
            "(select c.FName from t_CateGory c where c.FParentID <> 0 "
            " and (i.FNumber = c.FNumber or starts_with(i.FNumber, c.FNumber || '.')) "
            " order by length(c.FNumber) desc, c.FNumber limit 1)::varchar as FGroup2 "
            "from t_ICItem i"),
        // A new archive record id, inside the caller's transaction. The
        // counter row 10 holds the last id handed out (the product library
        // draws its category and size ids from it too); it never falls behind
        // ids written without it. Updated and read in one statement, so two
        // sessions never get the same id and a rolled-back save moves nothing.
        QStringLiteral(
            "create or replace function zq_NewItemID() returns integer language sql as $$ "
            "insert into ICMaxNum (FTranType, FMaxNum) "
            "values (10, (select coalesce(max(FItemID), 0) + 1 from t_Item)) "
            "on conflict (FTranType) do update set FMaxNum = "
            "greatest(ICMaxNum.FMaxNum + 1, (select coalesce(max(FItemID), 0) + 1 from t_Item)) "
            "returning FMaxNum $$"),
        // A store's first shift: "全天", a record of the shift class, made
        // when the account set has no shift in force (a new or upgraded one,
        // or every shift in the recycle bin), so the counter can always be
        // opened. The table lock lets two clients make it only once.
        QStringLiteral(
            "create or replace function zq_EnsureShift() returns void language plpgsql as $$ "
            "declare v_id integer; v_n integer := 0; v_code varchar; "
            "begin "
            "  lock table t_ClassName in share row exclusive mode; "
            "  if exists (select 1 from t_ClassName where coalesce(FDel, 0) = 0) then return; end if; "
            "  loop "
            "    v_n := v_n + 1; v_code := lpad(v_n::text, 2, '0'); "
            "    exit when not exists (select 1 from t_Item where FItemClassID = 26 and FNumber = v_code); "
            "  end loop; "
            "  v_id := zq_NewItemID(); "
            "  insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FLevel, FDetail, FDeleted, FEditTime) "
            "  values (v_id, 26, v_code, '全天', 0, 0, 1, 0, localtimestamp(0)); "
            "  insert into t_ClassName (FItemID, FNumber, FName, FParentID, FQuickNum, FDel, FEditTime, FQuickNum_Wb) "
            "  values (v_id, v_code, '全天', 0, 'QT', 0, localtimestamp(0), 'WG'); "
            "end $$"),
        // A new id for a class that users create (100 and up), from its own
        // counter in the caller's transaction: never one that a class,
        // deleted or not, has had before, and never the same for two
        // sessions.
        QStringLiteral(
            "create or replace function zq_NewUserClassID() returns integer language sql as $$ "
            "insert into ICMaxNum (FTranType, FMaxNum) "
            "values (61, (select greatest(coalesce(max(FItemClassID), 0), 99) + 1 from t_ItemClass)) "
            "on conflict (FTranType) do update set FMaxNum = "
            "greatest(ICMaxNum.FMaxNum, (select greatest(coalesce(max(FItemClassID), 0), 99) from t_ItemClass)) + 1 "
            "returning FMaxNum $$"),
        // Stock per product for the archive list: the sum over the real
        // stores (not store 0, not a virtual store) at today's date from the
        // stock engine; no rows when stock is not asked for or for another
        // class. The list statement joins this result on FItemID.
        QStringLiteral(
            "create or replace function sp_GetItemDetail(p_ItemClassID integer, p_AskStock integer) "
            "returns table (FItemID integer, FStockQty numeric) language plpgsql stable as $$ "
            "begin "
            "  if coalesce(p_AskStock, 0) <> 1 or p_ItemClassID <> 4 then return; end if; "
            "  return query select s.FItemID, sum(s.FQty)::numeric "
            "    from zq_StockValueAt(current_date) s "
            "    where coalesce(s.FStockID, 0) <> 0 "
            "      and not exists (select 1 from t_Stock v where v.FItemID = s.FStockID and v.FVirtual = 1) "
            "    group by s.FItemID; "
            "end $$"),
        // Moves a record or group of a class under another group (0 = the
        // top level). Its code becomes the new group's code, ".", and its own
        // last segment; when that code is taken in the class, the segment
        // counts up (digits keep their width) to the first free code. Its
        // level and parent follow, and so do the codes and levels of a
        // group's descendants, in t_Item and in the class table. A group
        // cannot go under itself or its own descendants. Returns the new code.
        QStringLiteral(
            "create or replace function sp_ItemChangeGroup(p_ItemClassID integer, p_ChangedItemID integer, "
            "p_NewGroupID integer) returns varchar language plpgsql as $$ "
            "declare "
            "  v_old varchar; v_detail smallint; v_prefix varchar := ''; v_seg varchar; v_new varchar; "
            "  v_table varchar; v_parent integer := coalesce(p_NewGroupID, 0); "
            "begin "
            "  select i.FNumber, i.FDetail into v_old, v_detail from t_Item i "
            "   where i.FItemID = p_ChangedItemID and i.FItemClassID = p_ItemClassID; "
            "  if not found then raise exception '要移动的项目不存在！'; end if; "
            "  if v_parent <> 0 then "
            "    select g.FNumber into v_prefix from t_Item g "
            "     where g.FItemID = v_parent and g.FItemClassID = p_ItemClassID and g.FDetail = 0; "
            "    if not found then raise exception '目标分类不存在！'; end if; "
            "    if v_parent = p_ChangedItemID or left(v_prefix, length(v_old) + 1) = v_old || '.' then "
            "      raise exception '不能将分类移到其自身或其下级分类中！'; "
            "    end if; "
            "    v_prefix := v_prefix || '.'; "
            "  end if; "
            "  v_seg := substring(v_old from '[^.]*$'); "
            "  v_new := v_prefix || v_seg; "
            "  while exists (select 1 from t_Item x where x.FItemClassID = p_ItemClassID "
            "                 and x.FNumber = v_new and x.FItemID <> p_ChangedItemID) loop "
            "    if v_seg !~ '^[0-9]+$' then "
            "      raise exception '代码“%”已经存在，移动失败！', v_new; "
            "    end if; "
            "    v_seg := lpad((v_seg::numeric + 1)::text, length(v_seg), '0'); "
            "    v_new := v_prefix || v_seg; "
            "  end loop; "
            "  select lower(c.FTableName) into v_table from t_ItemClass c where c.FItemClassID = p_ItemClassID; "
            "  if p_ItemClassID = 4 then v_table := 't_icitem'; end if; "
            "  if v_table is not null then "
            "    execute format('update %I t set FNumber = $1 || substr(t.FNumber, length($2) + 1), "
            "FEditTime = localtimestamp(0) from t_Item i where i.FItemID = t.FItemID and i.FItemClassID = $3 "
            "and left(t.FNumber, length($2) + 1) = $2 || ''.''', v_table) using v_new, v_old, p_ItemClassID; "
            "    execute format('update %I set FNumber = $1, FParentID = $2, FEditTime = localtimestamp(0) "
            "where FItemID = $3', v_table) using v_new, v_parent, p_ChangedItemID; "
            "  end if; "
            "  update t_Item i set FNumber = v_new || substr(i.FNumber, length(v_old) + 1), "
            "    FEditTime = localtimestamp(0) "
            "   where i.FItemClassID = p_ItemClassID and left(i.FNumber, length(v_old) + 1) = v_old || '.'; "
            "  update t_Item i set FNumber = v_new, FParentID = v_parent, FEditTime = localtimestamp(0) "
            "   where i.FItemID = p_ChangedItemID; "
            "  update t_Item i set FLevel = length(i.FNumber) - length(replace(i.FNumber, '.', '')) "
            "   where i.FItemClassID = p_ItemClassID and (i.FItemID = p_ChangedItemID "
            "      or left(i.FNumber, length(v_new) + 1) = v_new || '.'); "
            "  return v_new; "
            "end $$"),
    };

    QStringList classes;
    for (const SystemClass &c : SystemClasses) {
        classes << QStringLiteral("(%1, %2, %3, %4, 0, 1)")
                       .arg(c.id)
                       .arg(lit(QStringLiteral("%1").arg(c.id, 2, 10, QLatin1Char('0'))),
                            lit(QString::fromUtf8(c.name)), lit(QString::fromLatin1(c.table)));
    }
    QStringList fields;
    for (const FieldSeed &f : fieldSeeds()) fields << fieldRow(f);
    QStringList refs;
    for (const Reference &r : References) {
        refs << QStringLiteral("(%1, %2, %3, %4)")
                    .arg(r.classId)
                    .arg(lit(QString::fromLatin1(r.table)), lit(QString::fromLatin1(r.field)),
                         lit(QString::fromUtf8(r.desc)));
    }
    g.seed = {
        QStringLiteral("insert into t_ItemClass (FItemClassID, FNumber, FName, FTableName, FImageID, FSystem) "
                       "values %1 on conflict do nothing")
            .arg(classes.join(QStringLiteral(", "))),
        QStringLiteral("insert into t_ItemDetail (FItemClassID, FFieldID, FFieldName, FDataType, FLength, "
                       "FDecimal, FFieldDesc, FRefItemClassID, FVisibleForView, FVisibleForEdit, FMust, "
                       "FVisibleForUse, FColWidth, FSystem, FShowInReport, FAials, FConSQL, FShowName) "
                       "values %1 on conflict do nothing")
            .arg(fields.join(QStringLiteral(", "))),
        QStringLiteral("insert into t_ReferenceTable (FItemClassID, FTableRef, FFieldRef, FDescription) "
                       "values %1 on conflict do nothing")
            .arg(refs.join(QStringLiteral(", "))),
        QString::fromUtf8(ShiftSeed),
    };
    return g;
}

}  // namespace zq::database
