#include "database/groups.h"

namespace zq::database {

namespace {

struct Setting {
    const char *key;
    const char *value;         // SQL expression of the default value
    const char *description;   // what the settings dialog writes: caption of the box or chosen option
};

// The settings the settings dialog edits, with the values it shows for a
// key that has no row. Check boxes default to clear ("0"); text boxes store
// the text, option groups the chosen option's index. The accounting month
// starts at the month the account set is made in.
const Setting Settings[] = {
    {"CurrentYear", "extract(year from current_date)::integer::text", ""},
    {"CurrentPeriod", "extract(month from current_date)::integer::text", ""},
    {"StartYear", "extract(year from current_date)::integer::text", ""},
    {"StartPeriod", "extract(month from current_date)::integer::text", ""},
    {"CostStyle", "'1'", "月加权平均价"},
    {"BarCodeType", "'0'", "EAN-13"},
    {"LimitZeroStock", "'0'", "禁止零库存销售"},
    {"AutoProductNo", "'0'", "货号由系统自动产生"},
    {"ProductNoAlone", "'0'", "货号不允许重复"},
    {"MustInputSaler", "'0'", "零售单必须录入导购员"},
    {"AllowEditColor", "'0'", "开单时直接编辑颜色"},
    {"AutoDelRefBill", "'0'", "会员订单出库后自动删除"},
    {"PriceDecimalBit", "'2'", ""},
    {"AmountDecimalBit", "'1'", ""},
    {"SizeColWidth", "'9'", ""},
    {"JfExchangeAmount", "'1'", ""},
    {"JfRate", "'1'", ""},
    {"JfRate_Sdyh", "'1'", ""},
    {"JfFormula", "'0'", "会员积分=购买金额(元) / 积分比率"},
    {"PriceFormula", "'0'", "零售价×会员卡折率"},
    {"VipQk", "'0'", "允许欠款(可以在会员档案限制具体欠款会员)"},
    {"AmountBogusToVip", "''", ""},
    {"BirthDay_ActionDay", "''", ""},
    {"BirthDay_ZkRAte", "'100'", ""},
    {"BirthDay_JfRate", "''", ""},
    {"BirthDay_ActionDays", "''", ""},
    {"DownLoadOrgaNo", "''", ""},
    {"UpLoadOrgaNo", "''", ""},
    {"MustUpLoad", "'0'", "下载之前自动上传销售单"},
    {"DontDownLoadInPrice", "'0'", "不下载进货单上的进价和金额"},
    {"AcceptStock", "''", ""},
    {"AcceptSupplier", "''", ""},
    // Newest program version that opened the account set; the login writes
    // it only into an existing row, and empty makes it write the first one.
    {"ExeVer", "''", "程序版本"},
};

// The head-office link settings are stored enciphered with a key that lives
// in each client's settings, so the schema cannot write their defaults. A
// null value means "never set": readers show the field's default ("sa" for
// the login) and nothing is deciphered.
const char *const EncipheredKeys[] = {"Pos.Server", "Pos.User", "Pos.Pwd", "Pos.DownLoadDb", "Pos.UpLoadDb",
                                      "DownLoadPp"};

}  // namespace

QStringList settingsDialogKeys()
{
    QStringList keys;
    for (const Setting &s : Settings) keys << QString::fromUtf8(s.key);
    return keys;
}

namespace {

struct Report {
    int group;
    int id;
    const char *name;
};

// The reports each report library opens by id. The panel of the main window
// shows three sections per group; ids are numbered in tens by section.
const Report Reports[] = {
    {1, 1, "Pos销售明细表"},
    {1, 2, "收银员日报表"},
    {1, 3, "业务单据汇总表"},
    {1, 4, "销售分类汇总表"},
    {1, 5, "销售统计分析表"},
    {1, 7, "商品销售明细表"},
    {1, 9, "外借未还商品明细表"},
    {1, 10, "会员业绩统计表"},
    {1, 11, "会员欠款余额表"},
    {1, 12, "会员销售对帐单"},
    {1, 13, "会员结欠明细表"},
    {1, 14, "会员订货未完成明细表"},
    {1, 21, "畅销商品统计表"},
    {1, 22, "滞销商品统计表"},
    {2, 1, "业务单据汇总表"},
    {2, 2, "采购入库汇总表"},
    {2, 3, "采购入库明细表"},
    {2, 4, "供应商进销存汇总表"},
    {2, 5, "供应商进货销售明细表"},
    {2, 6, "供应商进货销售汇总表"},
    {2, 11, "应付帐款余额表"},
    {2, 12, "采购对帐单"},
    {2, 13, "应付帐款明细表"},
    {2, 21, "采购订货汇总表"},
    {2, 22, "订单执行情况汇总表"},
    {2, 23, "订单未到货明细表"},
    {3, 1, "业务单据汇总表"},
    {3, 2, "商品库存余额查询"},
    {3, 3, "商品收发存汇总表"},
    {3, 4, "商品分事务进出汇总表"},
    {3, 5, "库存台帐"},
    {3, 6, "库存统计分析表"},
    {4, 1, "现金日记帐"},
    {4, 2, "现金收支汇总表"},
    {4, 3, "现金账户余额表"},
    {4, 6, "费用汇总表"},
    {4, 7, "职员借款余额表"},
    {4, 11, "营业利润表"},
};

}  // namespace

// The settings of the settings dialog, the points rates by date, the barcode
// split rules and the list of reports the report menus offer.
Group groupSettings()
{
    Group g;
    g.name = QStringLiteral("settings");
    g.tables = {
        {QStringLiteral("VipJfRate"),
         {{QStringLiteral("FFromDate"), QStringLiteral("date")},
          {QStringLiteral("FToDate"), QStringLiteral("date")},
          {QStringLiteral("FJfRate"), QStringLiteral("numeric(18,4)")}},
         {},
         {}},
        {QStringLiteral("t_icitem_barcode_split"),
         {{QStringLiteral("FOrder"), QStringLiteral("integer not null")},
          {QStringLiteral("FProductNoFrom"), QStringLiteral("integer not null default 0")},
          {QStringLiteral("FProductNoLen"), QStringLiteral("integer not null default 0")},
          {QStringLiteral("FColorFrom"), QStringLiteral("integer not null default 0")},
          {QStringLiteral("FColorLen"), QStringLiteral("integer not null default 0")},
          {QStringLiteral("FSizeFrom"), QStringLiteral("integer not null default 0")},
          {QStringLiteral("FSizeLen"), QStringLiteral("integer not null default 0")},
          {QStringLiteral("FSumLen"), QStringLiteral("integer not null default 0")}},
         QStringLiteral("FOrder"),
         {}},
        {QStringLiteral("ReportList"),
         {{QStringLiteral("FGroupID"), QStringLiteral("integer not null")},
          // Section of the report panel: 0, 1, anything else 2.
          {QStringLiteral("FType"), QStringLiteral("integer not null default 0")},
          {QStringLiteral("FReportID"), QStringLiteral("integer not null")},
          {QStringLiteral("FReportName"), QStringLiteral("varchar(100) not null")}},
         // The right code R + group + report must name one report.
         QStringLiteral("FGroupID, FReportID"),
         {}},
    };

    // A key already present in any letter case keeps its row and value, so an
    // upgrade only fills in what is missing.
    QStringList rows;
    for (const Setting &s : Settings) {
        rows << QStringLiteral("(%1, %2, %3, localtimestamp(0))")
                    .arg(lit(QString::fromUtf8(s.key)), QString::fromUtf8(s.value), lit(QString::fromUtf8(s.description)));
    }
    for (const char *key : EncipheredKeys)
        rows << QStringLiteral("(%1, null, null, null::timestamp)").arg(lit(QString::fromUtf8(key)));
    const QString insertSettings = QStringLiteral(
        "insert into t_systemprofile (FKey, FValue, FDescription, FEditTime) "
        "select v.k, v.v, v.d, v.t from (values %1) as v(k, v, d, t) "
        "where not exists (select 1 from t_systemprofile p where lower(p.FKey) = lower(v.k)) "
        "on conflict (FKey) do nothing").arg(rows.join(QStringLiteral(",\n")));

    QStringList reports;
    for (const Report &r : Reports) {
        reports << QStringLiteral("(%1, %2, %3, %4)")
                       .arg(r.group)
                       .arg(qMin(r.id / 10, 2))
                       .arg(r.id)
                       .arg(lit(QString::fromUtf8(r.name)));
    }
    // The list is the account set's own once filled: an upgrade fills only an
    // empty list, so reports renamed or taken out by hand stay that way.
    const QString insertReports = QStringLiteral(
        "insert into ReportList (FGroupID, FType, FReportID, FReportName) "
        "select v.g, v.t, v.r, v.n from (values %1) as v(g, t, r, n) "
        "where not exists (select 1 from ReportList) "
        "on conflict (FGroupID, FReportID) do nothing").arg(reports.join(QStringLiteral(",\n")));

    g.seed = {insertSettings, insertReports};
    return g;
}

}  // namespace zq::database
