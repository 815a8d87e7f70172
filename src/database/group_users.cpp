#include "database/groups.h"

namespace zq::database {

namespace {

// Counter key of ICMaxNum that user ids are drawn from.
constexpr int UserIdCounter = 60;

QString litOrNull(const QString &text) { return text.isNull() ? QStringLiteral("null") : lit(text); }

// Kinds of right code in the catalogue. Report rights ("R" + group + report)
// are not listed here: they follow the rows of ReportList.
enum RightKind { BillRight = 1, FunctionRight = 2, BaseDataRight = 4 };

struct CatalogRow {
    QString code;
    int kind;
    int tab;
    QString groupCode;      // bill group ("21") or item class ("4"); null for functions
    QString groupCaption;   // bill kind or archive caption; null for functions
    int row;                // grid row (from 1), or place in the tab's check-box column
    int action;             // action digit; 0 for functions
    QString caption;        // check-box caption, or the action's column caption
    int tranType;           // bill kind guarded by a bill right; 0 otherwise
    bool red;               // caption drawn in red
};

const char *const TabCaptions[] = {"销售管理", "采购管理", "仓库管理", "财务管理",
                                    "报表权限", "基础资料", "其他权限"};

// The fixed right codes in the order the rights window lays them out: tab by
// tab, the grid's cells row by row, then the tab's check boxes top to bottom.
std::vector<CatalogRow> rightCatalog()
{
    struct BillKind {
        const char *caption;
        int tranType;
    };
    // Row digit = position in the module's list; module digit = index + 1.
    const std::vector<std::vector<BillKind>> billKinds = {
        {{"零售单", 99}, {"外借出库单", 27}, {"外借入库单", 17}, {"会员还款单", 23}, {"会员订货单", 21}},
        {{"采购订货单", 11}, {"采购入库单", 112}, {"采购退货单", 114}, {"采购付款单", 13}, {"补货申请单", 21}},
        {{"仓库调拨单", 31}, {"其他入库单", 115}, {"其他出库单", 125}},
        {{"现金收入单", 101}, {"现金支出单", 111}, {"费用支出单", 102}, {"内部借款单", 103},
         {"内部还款单", 104}, {"资金调拨单", 105}, {"待摊费用", 120}},
    };
    const char *const billActions[] = {"查看", "增加", "修改", "删除", "审核", "作废"};
    const char *const baseActions[] = {"增加", "修改", "删除", "查看"};

    struct FunctionBox {
        int code;
        const char *caption;
    };
    // Check boxes of each tab, top to bottom.
    const std::vector<std::vector<FunctionBox>> boxes = {
        {{181, "显示该模块"}, {182, "收银时修改售价"}, {184, "收银参数设置"}, {185, "钱箱取款"},
         {186, "查询钱箱取款记录"}, {187, "促销设置"}, {188, "查询销售毛利"}, {912, "删除取款记录"}},
        {{281, "显示该模块"}},
        {{381, "显示该模块"}, {382, "盘点扎帐"}, {383, "录入盘点数据"}},
        {{481, "显示该模块"}},
        {},
        {{709, "会员积分兑换"}, {710, "会员积分清零"}, {712, "会员换卡"}, {713, "登记预备会员"},
         {714, "修改会员折率"}, {711, "导出会员资料"}, {721, "尺码档案管理"}},
        {{702, "查询进价"}, {701, "修改售价"}, {703, "月底结帐"}, {704, "参数设置"}, {705, "上传下载数据"},
         {706, "清除历史数据"}, {707, "系统初始化"}, {708, "允许编辑非当天单据"}, {715, "设置页面格式"},
         {930, "在线升级"}},
    };

    std::vector<CatalogRow> out;
    for (int tab = 0; tab < 7; ++tab) {
        if (tab < 4) {
            const auto &kinds = billKinds[size_t(tab)];
            for (int r = 0; r < int(kinds.size()); ++r) {
                const QString group = QString::number(tab + 1) + QString::number(r);
                for (int a = 1; a <= 6; ++a) {
                    out.push_back({group + QString::number(a), BillRight, tab, group,
                                   QString::fromUtf8(kinds[size_t(r)].caption), r + 1, a,
                                   QString::fromUtf8(billActions[a - 1]), kinds[size_t(r)].tranType, false});
                }
            }
        }
        if (tab == 5) {
            // The two fixed rows of the base-data grid; the classes of
            // t_ItemClass follow them in the window.
            const struct {
                int itemClass;
                const char *caption;
            } fixed[] = {{4, "商品档案"}, {13, "会员档案"}};
            for (int r = 0; r < 2; ++r) {
                const QString cls = QString::number(fixed[r].itemClass);
                for (int a = 1; a <= 4; ++a) {
                    out.push_back({QStringLiteral("B") + cls + QString::number(a), BaseDataRight, tab, cls,
                                   QString::fromUtf8(fixed[r].caption), r + 1, a,
                                   QString::fromUtf8(baseActions[a - 1]), 0, false});
                }
            }
        }
        const auto &tabBoxes = boxes[size_t(tab)];
        for (int i = 0; i < int(tabBoxes.size()); ++i) {
            out.push_back({QString::number(tabBoxes[size_t(i)].code), FunctionRight, tab, QString(), QString(),
                           i + 1, 0, QString::fromUtf8(tabBoxes[size_t(i)].caption), 0,
                           tabBoxes[size_t(i)].code == 706});
        }
    }
    return out;
}

}  // namespace

// Users, their grants, and the catalogue of right codes the rights window
// offers.
Group groupUsers()
{
    Group g;
    g.name = QStringLiteral("users");
    g.tables = {
        {QStringLiteral("t_User"),
         {{QStringLiteral("FUserID"), QStringLiteral("integer not null")},
          {QStringLiteral("FUserName"), QStringLiteral("varchar(50) not null")},
          {QStringLiteral("FDuty"), QStringLiteral("varchar(50)")},
          {QStringLiteral("FManager"), QStringLiteral("smallint default 0 check (FManager in (0, 1))")},
          // Argon2id salt and digest; empty or null means no password.
          {QStringLiteral("FPassWord"), QStringLiteral("bytea check (octet_length(FPassWord) <= 80)")},
          {QStringLiteral("FMaxOddMent"), QStringLiteral("numeric(18,4)")},
          {QStringLiteral("FStockID"), QStringLiteral("integer default 0"), {ArchiveClass::Store}},
          {QStringLiteral("FDays"), QStringLiteral("smallint default 0")},
          // Limits kept in the database by hand; no window writes them.
          {QStringLiteral("FDeptName"), QStringLiteral("varchar(80)")},
          {QStringLiteral("FLimitGoods"), QStringLiteral("varchar(2000)")},
          {QStringLiteral("FDisViewDeptID"), QStringLiteral("varchar(2000)")},
          {QStringLiteral("FLimitPp"), QStringLiteral("varchar(2000)")},
          {QStringLiteral("FDisViewAccountID"), QStringLiteral("varchar(2000)")},
          {QStringLiteral("FDeptIDList"), QStringLiteral("varchar(2000)")}},
         QStringLiteral("FUserID"),
         // Names compare exactly, as the login matches them.
         {QStringLiteral("create unique index ix_t_User_name on t_User (FUserName)")}},
        {QStringLiteral("t_Grant"),
         {{QStringLiteral("FUserID"), QStringLiteral("integer not null")},
          {QStringLiteral("FSubSystemID"), QStringLiteral("varchar(50) not null")},
          {QStringLiteral("FGrant"), QStringLiteral("varchar(1) not null default '0' check (FGrant in ('0', '1'))")}},
         {},
         // Codes compare without case ("b44" finds "B44"), so one row per
         // user and code in any case; readers match on lower() as well.
         {QStringLiteral("create unique index ix_t_Grant_user_code on t_Grant (FUserID, lower(FSubSystemID))")}},
        {QStringLiteral("t_RightCatalog"),
         {{QStringLiteral("FRightCode"), QStringLiteral("varchar(20) not null")},
          // 1 bill right, 2 function right, 4 base-data right
          {QStringLiteral("FKind"), QStringLiteral("smallint not null check (FKind in (1, 2, 4))")},
          {QStringLiteral("FTabIndex"), QStringLiteral("smallint not null")},
          {QStringLiteral("FTabCaption"), QStringLiteral("varchar(20) not null")},
          {QStringLiteral("FGroupCode"), QStringLiteral("varchar(10)")},
          {QStringLiteral("FGroupCaption"), QStringLiteral("varchar(50)")},
          {QStringLiteral("FRow"), QStringLiteral("smallint not null")},
          {QStringLiteral("FAction"), QStringLiteral("smallint")},
          {QStringLiteral("FCaption"), QStringLiteral("varchar(100) not null")},
          {QStringLiteral("FTranType"), QStringLiteral("integer")},
          {QStringLiteral("FRedCaption"), QStringLiteral("smallint not null default 0")},
          {QStringLiteral("FSortOrder"), QStringLiteral("integer not null")}},
         QStringLiteral("FRightCode"),
         {QStringLiteral("create unique index ix_t_RightCatalog_code on t_RightCatalog (lower(FRightCode))")}},
    };

    g.functions = {
        // A new user id, drawn from the counter in the caller's transaction.
        // The counter never falls behind ids written without it (the first
        // manager, imported users), so an insert that takes the default
        // cannot meet an existing id.
        QStringLiteral(
            "create or replace function zq_NewUserID() returns integer language sql as $$ "
            "insert into ICMaxNum (FTranType, FMaxNum) "
            "values (%1, (select coalesce(max(FUserID), 0) + 1 from t_User)) "
            "on conflict (FTranType) do update set FMaxNum = "
            "greatest(ICMaxNum.FMaxNum, (select coalesce(max(FUserID), 0) from t_User)) + 1 "
            "returning FMaxNum $$")
            .arg(UserIdCounter),
        // The rights test of procedures that hide columns: a manager, or a
        // grant row of the code (without case) holding '1'.
        QStringLiteral(
            "create or replace function zq_HasRight(p_UserID integer, p_Right varchar) returns boolean "
            "language sql stable parallel safe as $$ "
            "select coalesce((select u.FManager = 1 or exists (select 1 from t_Grant g where g.FUserID = u.FUserID "
            "and lower(g.FSubSystemID) = lower(p_Right) and g.FGrant = '1') from t_User u where u.FUserID = p_UserID), "
            "false) $$"),
    };

    // The catalogue belongs to the program: each creation or upgrade makes it
    // exactly the list above.
    QStringList values, codes;
    int order = 0;
    for (const CatalogRow &r : rightCatalog()) {
        values << QStringLiteral("(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12)")
                      .arg(lit(r.code))
                      .arg(r.kind)
                      .arg(r.tab)
                      .arg(lit(QString::fromUtf8(TabCaptions[r.tab])), litOrNull(r.groupCode),
                           litOrNull(r.groupCaption))
                      .arg(r.row)
                      .arg(r.action ? QString::number(r.action) : QStringLiteral("null"), lit(r.caption),
                           r.tranType ? QString::number(r.tranType) : QStringLiteral("null"))
                      .arg(r.red ? 1 : 0)
                      .arg(++order);
        codes << lit(r.code);
    }
    g.seed = {
        QStringLiteral("delete from t_RightCatalog where FRightCode not in (%1)").arg(codes.join(QLatin1Char(','))),
        QStringLiteral(
            "insert into t_RightCatalog (FRightCode, FKind, FTabIndex, FTabCaption, FGroupCode, FGroupCaption, "
            "FRow, FAction, FCaption, FTranType, FRedCaption, FSortOrder) values %1 "
            "on conflict (FRightCode) do update set FKind = excluded.FKind, FTabIndex = excluded.FTabIndex, "
            "FTabCaption = excluded.FTabCaption, FGroupCode = excluded.FGroupCode, "
            "FGroupCaption = excluded.FGroupCaption, FRow = excluded.FRow, FAction = excluded.FAction, "
            "FCaption = excluded.FCaption, FTranType = excluded.FTranType, "
            "FRedCaption = excluded.FRedCaption, FSortOrder = excluded.FSortOrder")
            .arg(values.join(QStringLiteral(",\n"))),
        // The default needs the function, which is made after the tables;
        // setting it again on every upgrade is harmless.
        QStringLiteral("alter table t_User alter column FUserID set default zq_NewUserID()"),
    };
    return g;
}

}  // namespace zq::database
