#include "database/groups.h"

namespace zq::database {

namespace {

struct TdVariable {
    const char *caption, *name;
};

// The page variables every template kind offers, by caption.
const TdVariable TdPageVariables[] = {
    {"页号", "fpageno"},
    {"页码/总页数", "ftotalpageno"},
    {"本页金额", "ftotalpage"},
    {"本页数量", "ftotalpage_qty"},
    {"本页零售金额", "ftotalpage_retailamount"},
};

// Header columns of the print rows that every family prints.
const TdVariable TdCommonVariables[] = {
    {"单据号码", "FBillNo"}, {"单据日期", "FDate"},      {"制单人", "FBiller"},  {"审核人", "FChecker"},
    {"备注", "FRemark"},     {"合计数量", "FSumQty"},    {"合计金额", "FSumAmount"},
    {"金额大写", "FDxAmount"},
};

// One seeded kind: the sizes-across template kind, its title and the
// parties its bills name.
struct TdSeedKind {
    int kind;
    const char *title;
    std::vector<TdVariable> parties;
};

std::vector<TdSeedKind> tdSeedKinds()
{
    const TdVariable supplier{"供应商", "FSupplier"}, inStock{"入库仓库", "FInStock"}, outStock{"出库仓库", "FOutStock"};
    return {
        {121, "进货单", {supplier, {"仓库", "FInStock"}}},
        {141, "进货退货单", {supplier, {"仓库", "FInStock"}}},
        {111, "采购订货单", {supplier}},
        {311, "调拨单", {{"调入仓库", "FInStock"}, {"调出仓库", "FOutStock"}}},
        {1151, "其他入库单", {inStock}},
        {1251, "其他出库单", {outStock}},
    };
}

QString tdLit(const char *text) { return lit(QString::fromUtf8(text)); }

// One object row's values, in the column order of insertObjects.
struct TdSeedObject {
    int site, type;
    int left, top, width, height;
    QString caption;      // fixed text, or the variable's caption when isVar
    bool isVar = false;
    double fontSize = 10;
    bool bold = false;
    int align = 0;        // 0 left, 1 centred, 2 right
    QString format;
};

QString tdObjectValues(const TdSeedObject &o)
{
    return QStringLiteral("(%1, %2, %3, %4, %5, %6, 0, 1, '宋体', %7, %8, 0, %9, %10, %11, %12, 1, null, %13)")
        .arg(o.site)
        .arg(o.type)
        .arg(o.left)
        .arg(o.top)
        .arg(o.width)
        .arg(o.height)
        .arg(o.fontSize)
        .arg(o.bold ? 1 : 0)
        .arg(o.align)
        .arg(o.isVar ? 1 : 0)
        .arg(o.isVar ? QStringLiteral("''") : lit(o.caption))
        .arg(o.isVar ? lit(o.caption) : QStringLiteral("null"))
        .arg(lit(o.format));
}

// A label and its value beside it, on one header line.
void tdLabelled(std::vector<TdSeedObject> &out, int site, int left, int top, const QString &caption,
              const QString &variable, const QString &format = {})
{
    out.push_back({site, 0, left, top, 1100, 300, caption + QStringLiteral("："), false, 10, false, 0, {}});
    out.push_back({site, 0, left + 1100, top, 2200, 300, variable, true, 10, false, 0, format});
}

// Only a kind without any template gets the standard one, so a user's
// own templates and choice are never touched.
QString tdTemplateSeed(int kind, const QStringList &values)
{
    return QStringLiteral(R"SQL(
do $$
declare v_id integer;
begin
  if exists (select 1 from TDBill where FTranType = %1) then return; end if;
  insert into TDBill (FTranType, FTDBillName, FSelected, FMarginLeft, FMarginTop, FMarginRight, FMarginBottom,
                      FOrientation, FPaperSize, FPaperWidth, FPaperHeight, FRowsPerPage, FRowHeight, FAdjuctTop,
                      FAdjuctHeader, FAdjuctLeft, FFooterBlankRow, FMinCols, FProductNoColWidth,
                      FProductNameColWidth, FColorColWidth, FSizeColWidth, FSumQtyColWidth, FPriceColWidth,
                      FAmountColWidth, FZkRateColWidth)
  values (%1, '标准格式', 1, 600, 600, 600, 600, 0, 9, 11906, 16838, 20, 300, 0, 0, 0, 0, 0, 1400, 2000, 800,
          600, 800, 900, 1200, 800)
  returning FTDBillID into v_id;
  insert into TDBillDetail (FTDBillID, FSite, FTypeID, FLeft, FTop, FWidth, FHeight, FAutoSize, FWordWrap,
                            FFontName, FFontSize, FFontBold, FFontItalic, FAlignMent, FIsVariant,
                            FObjectCaption, FObjectFieldName, FBorderWidth, FPicturePath, FFormatString)
  select v_id, v.* from (values %2) v;
end $$)SQL")
        .arg(kind)
        .arg(values.join(QStringLiteral(",\n  ")));
}

// The member envelope (kind 52): the post code in its boxes at the top
// left, holder and address in the middle, the card number below; one
// envelope per member record.
QStringList tdEnvelopeSeed()
{
    const TdVariable fields[] = {
        {"持卡人", "Fowner"}, {"地址", "FAddress"}, {"邮政编码", "FPostCode"}, {"卡号", "FVipNo"}, {"电话", "FPhone"}};
    QStringList seed;
    for (const TdVariable &v : fields)
        seed << QStringLiteral("insert into TDVariant (FTranType, FVarCaption, FVarName) values (52, %1, %2) "
                               "on conflict (FTranType, FVarCaption) do nothing")
                    .arg(tdLit(v.caption), tdLit(v.name));
    const TdSeedObject objects[] = {
        {1, 0, 600, 600, 3600, 400, QStringLiteral("邮政编码"), true, 16, true, 0, {}},
        {1, 0, 2400, 2400, 7000, 400, QStringLiteral("地址"), true, 14, false, 0, {}},
        {1, 0, 2400, 3200, 5000, 500, QStringLiteral("持卡人"), true, 18, true, 0, {}},
        {1, 0, 5400, 4400, 1100, 300, QStringLiteral("卡号："), false, 10, false, 0, {}},
        {1, 0, 6500, 4400, 3000, 300, QStringLiteral("卡号"), true, 10, false, 0, {}},
    };
    QStringList values;
    for (const TdSeedObject &o : objects) values << tdObjectValues(o);
    seed << tdTemplateSeed(52, values);
    return seed;
}

// The expense bill (kind 102): head fields, the table of lines (number,
// item, object, text, amount), the total in capitals, maker and checker.
QStringList tdExpenseSeed()
{
    const TdVariable fields[] = {
        {"单据号码", "FBillNo"}, {"单据日期", "FDate"},     {"付款账户", "FAcctName"}, {"部门", "FDeptName"},
        {"报销人", "FManager"},  {"备注", "FRemark"},       {"合计金额", "FSumAmount"}, {"金额大写", "FDxAmount"},
        {"制单人", "FBiller"},   {"审核人", "FChecker"},    {"打印时间", "FPrintTime"}, {"序号", "FOrder"},
        {"费用项目", "FExpenseItem"}, {"核算项目", "FObjName"}, {"摘要", "FExp"},      {"金额", "FAmount"},
    };
    QStringList seed;
    std::vector<TdVariable> all(std::begin(TdPageVariables), std::end(TdPageVariables));
    all.insert(all.end(), std::begin(fields), std::end(fields));
    for (const TdVariable &v : all)
        seed << QStringLiteral("insert into TDVariant (FTranType, FVarCaption, FVarName) values (102, %1, %2) "
                               "on conflict (FTranType, FVarCaption) do nothing")
                    .arg(tdLit(v.caption), tdLit(v.name));
    std::vector<TdSeedObject> objects;
    objects.push_back({1, 0, 3500, 500, 4000, 500, QStringLiteral("费用开支单"), false, 16, true, 1, {}});
    tdLabelled(objects, 1, 600, 1200, QStringLiteral("单据号码"), QStringLiteral("单据号码"));
    tdLabelled(objects, 1, 4200, 1200, QStringLiteral("单据日期"), QStringLiteral("单据日期"));
    tdLabelled(objects, 1, 600, 1600, QStringLiteral("付款账户"), QStringLiteral("付款账户"));
    tdLabelled(objects, 1, 4200, 1600, QStringLiteral("部门"), QStringLiteral("部门"));
    tdLabelled(objects, 1, 7800, 1600, QStringLiteral("报销人"), QStringLiteral("报销人"));
    objects.push_back({1, 1, 600, 2000, 9800, 15, {}, false, 10, false, 0, {}});
    // The table: one column object per line field, in order.
    int left = 600;
    for (const auto &[caption, width] : {std::pair{"序号", 600}, std::pair{"费用项目", 2400}, std::pair{"核算项目", 1800},
                                         std::pair{"摘要", 2800}, std::pair{"金额", 1400}}) {
        objects.push_back({2, 0, left, 2100, width, 300, QString::fromUtf8(caption), true, 10, false,
                           QString::fromUtf8(caption) == QStringLiteral("金额") ? 2 : 0,
                           QString::fromUtf8(caption) == QStringLiteral("金额") ? QStringLiteral("#,0.00") : QString()});
        left += width;
    }
    tdLabelled(objects, 4, 600, 9000, QStringLiteral("合计金额"), QStringLiteral("合计金额"), QStringLiteral("#,0.00"));
    tdLabelled(objects, 4, 4200, 9000, QStringLiteral("金额大写"), QStringLiteral("金额大写"));
    tdLabelled(objects, 4, 600, 9400, QStringLiteral("制单人"), QStringLiteral("制单人"));
    tdLabelled(objects, 4, 4200, 9400, QStringLiteral("审核人"), QStringLiteral("审核人"));
    QStringList values;
    for (const TdSeedObject &o : objects) values << tdObjectValues(o);
    seed << tdTemplateSeed(102, values);
    return seed;
}

QStringList tdKindSeed(const TdSeedKind &k)
{
    QStringList seed;
    for (const TdVariable &v : TdPageVariables)
        seed << QStringLiteral("insert into TDVariant (FTranType, FVarCaption, FVarName) values (%1, %2, %3) "
                               "on conflict (FTranType, FVarCaption) do nothing")
                    .arg(k.kind)
                    .arg(tdLit(v.caption), tdLit(v.name));
    std::vector<TdVariable> columns(std::begin(TdCommonVariables), std::end(TdCommonVariables));
    columns.insert(columns.end(), k.parties.begin(), k.parties.end());
    for (const TdVariable &v : columns)
        seed << QStringLiteral("insert into TDVariant (FTranType, FVarCaption, FVarName) values (%1, %2, %3) "
                               "on conflict (FTranType, FVarCaption) do nothing")
                    .arg(k.kind)
                    .arg(tdLit(v.caption), tdLit(v.name));

    // The header: title, number and date, the parties, the remark, the
    // page count box and a rule; the band: the page's totals, maker, checker.
    std::vector<TdSeedObject> objects;
    objects.push_back({1, 0, 3500, 500, 4000, 500, QString::fromUtf8(k.title), false, 16, true, 1, {}});
    tdLabelled(objects, 1, 600, 1200, QStringLiteral("单据号码"), QStringLiteral("单据号码"));
    tdLabelled(objects, 1, 4200, 1200, QStringLiteral("单据日期"), QStringLiteral("单据日期"));
    objects.push_back({1, 0, 8000, 1200, 2400, 300, QStringLiteral("页码/总页数"), true, 10, false, 2, {}});
    int left = 600;
    for (const TdVariable &p : k.parties) {
        tdLabelled(objects, 1, left, 1600, QString::fromUtf8(p.caption), QString::fromUtf8(p.caption));
        left += 3600;
    }
    tdLabelled(objects, 1, 600, 2000, QStringLiteral("备注"), QStringLiteral("备注"));
    objects.push_back({1, 1, 600, 2400, 9800, 15, {}, false, 10, false, 0, {}});
    // A bill of several pages shows its own totals beside each page's.
    tdLabelled(objects, 4, 600, 9000, QStringLiteral("本页数量"), QStringLiteral("本页数量"));
    tdLabelled(objects, 4, 4200, 9000, QStringLiteral("本页金额"), QStringLiteral("本页金额"), QStringLiteral("#,0.00"));
    tdLabelled(objects, 4, 600, 9400, QStringLiteral("合计数量"), QStringLiteral("合计数量"));
    tdLabelled(objects, 4, 4200, 9400, QStringLiteral("合计金额"), QStringLiteral("合计金额"), QStringLiteral("#,0.00"));
    tdLabelled(objects, 4, 600, 9800, QStringLiteral("制单人"), QStringLiteral("制单人"));
    tdLabelled(objects, 4, 4200, 9800, QStringLiteral("审核人"), QStringLiteral("审核人"));
    // The bill's total in capitals, as a paper bill carries it; wide enough
    // for nine whole digits.
    objects.push_back({4, 0, 600, 10200, 1100, 300, QStringLiteral("金额大写："), false, 10, false, 0, {}});
    objects.push_back({4, 0, 1700, 10200, 8700, 300, QStringLiteral("金额大写"), true, 10, false, 0, {}});
    QStringList values;
    for (const TdSeedObject &o : objects) values << tdObjectValues(o);

    seed << tdTemplateSeed(k.kind, values);
    return seed;
}

}  // namespace

// The captions and names of the seeded variables of a kind, for checks.
QList<QPair<QString, QString>> seededTemplateVariables(int kind)
{
    QList<QPair<QString, QString>> out;
    for (const TdSeedKind &k : tdSeedKinds()) {
        if (k.kind != kind) continue;
        for (const TdVariable &v : TdPageVariables) out.append({QString::fromUtf8(v.caption), QString::fromUtf8(v.name)});
        for (const TdVariable &v : TdCommonVariables) out.append({QString::fromUtf8(v.caption), QString::fromUtf8(v.name)});
        for (const TdVariable &p : k.parties) out.append({QString::fromUtf8(p.caption), QString::fromUtf8(p.name)});
    }
    return out;
}

QList<int> seededTemplateKinds()
{
    QList<int> out;
    for (const TdSeedKind &k : tdSeedKinds()) out << k.kind;
    return out;
}

// Page templates: the template rows with their page and table settings, the
// objects placed on them, the variables each kind offers; a standard
// template for every kind the bill windows print sizes across.
Group groupTdPrint()
{
    Group g;
    g.name = QStringLiteral("tdprint");
    g.tables = {
        {QStringLiteral("TDBill"),
         {col("FTDBillID", "integer generated by default as identity unique"),
          col("FTranType", "integer not null"),
          col("FTDBillName", "varchar(100) not null"),
          col("FSelected", "smallint not null default 0"),
          col("FMarginLeft", "double precision"),
          col("FMarginTop", "double precision"),
          col("FMarginRight", "double precision"),
          col("FMarginBottom", "double precision"),
          col("FOrientation", "integer"),
          col("FPaperSize", "integer"),
          col("FPaperWidth", "double precision"),
          col("FPaperHeight", "double precision"),
          col("FRowsPerPage", "integer"),
          col("FRowHeight", "double precision"),
          col("FAdjuctTop", "double precision"),
          col("FAdjuctHeader", "double precision"),
          col("FAdjuctLeft", "double precision"),
          col("FFooterBlankRow", "smallint"),
          col("FMinCols", "smallint"),
          col("FProductNoColWidth", "double precision"),
          col("FProductNameColWidth", "double precision"),
          col("FColorColWidth", "double precision"),
          col("FSizeColWidth", "double precision"),
          col("FSumQtyColWidth", "double precision"),
          col("FPriceColWidth", "double precision"),
          col("FAmountColWidth", "double precision"),
          col("FZkRateColWidth", "double precision"),
          // The garment build's columns and body font; FRemark is the memo
          // column's width, a number, under the name it is stored by.
          col("FUnitColWidth", "double precision"),
          col("FRetailPriceColWidth", "double precision"),
          col("FRetailAmountColWidth", "double precision"),
          col("FRemark", "double precision"),
          col("FFontName", "varchar(50)"),
          col("FFontSize", "double precision")},
         {},
         {QStringLiteral("create unique index ix_TDBill_name on TDBill (FTranType, FTDBillName)"),
          // The print run takes "the" selected template of a kind: never two.
          QStringLiteral("create unique index ix_TDBill_selected on TDBill (FTranType) where FSelected = 1")}},
        {QStringLiteral("TDBillDetail"),
         {col("FDetailID", "integer generated by default as identity primary key"),
          col("FTDBillID", "integer not null references TDBill (FTDBillID) on delete cascade"),
          col("FSite", "integer not null default 1"),
          col("FTypeID", "integer not null default 0"),
          col("FLeft", "double precision"),
          col("FTop", "double precision"),
          col("FWidth", "double precision"),
          col("FHeight", "double precision"),
          col("FAutoSize", "smallint"),
          col("FWordWrap", "smallint"),
          col("FFontName", "varchar(50)"),
          col("FFontSize", "double precision"),
          col("FFontBold", "smallint"),
          col("FFontItalic", "smallint"),
          col("FAlignMent", "integer"),
          col("FIsVariant", "smallint"),
          col("FObjectCaption", "varchar(255)"),
          col("FObjectFieldName", "varchar(100)"),
          col("FBorderWidth", "double precision"),
          col("FPicturePath", "varchar(255)"),
          col("FFormatString", "varchar(50)")},
         {},
         {QStringLiteral("create index ix_TDBillDetail_bill on TDBillDetail (FTDBillID)")}},
    };
    for (const TdSeedKind &k : tdSeedKinds()) g.seed += tdKindSeed(k);
    g.seed += tdEnvelopeSeed();
    g.seed += tdExpenseSeed();
    return g;
}

}  // namespace zq::database
