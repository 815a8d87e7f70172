#include "stocktake/module.h"

#include "billgrid/billrecordsets.h"
#include "common/context.h"
#include "common/gridformat.h"
#include "common/storebinding.h"
#include "core/error.h"
#include "db/connection.h"
#include "reportframe/module.h"

namespace zq::stocktake {

namespace {

struct ModuleState {
    QString connString;
    int userId = 0;
};

ModuleState &state()
{
    static ModuleState s;
    return s;
}

// The freezes a user may see: his store's when he is bound to one.
const char *const FreezeSelect =
    "select b.FInterID, b.FStockID, b.FBackDate, b.FStockDate, b.FBackName, to_char(b.FEditTime, 'YYYY-MM-DD HH24:MI:SS.US') as FEditStamp, b.FFromNumber, "
    "b.FToNumber, coalesce(b.FPyStockBillID, 0) as FPyStockBillID, coalesce(b.FPkStockBillID, 0) as FPkStockBillID, "
    "s.FNumber, s.FName "
    "from ICPD_BackData b join t_Stock s on s.FItemID = b.FStockID "
    "where (? = 0 or b.FStockID = ?) ";

}  // namespace

QString GetConnString() { return state().connString; }
void SetConnString(const QString &value) { state().connString = value; }
int GetUserID() { return state().userId; }
void SetUserID(int value) { state().userId = value; }

db::RecordsetPtr GetBackupList()
{
    db::Connection cn(GetConnString());
    const int bound = common::boundStore(cn, GetUserID()).id;
    return cn.OpenRecordset(QString::fromLatin1(FreezeSelect) + QStringLiteral("order by b.FBackDate, s.FNumber"),
                            {bound, bound});
}

db::RecordsetPtr GetBackupByName(const QString &backName)
{
    db::Connection cn(GetConnString());
    const int bound = common::boundStore(cn, GetUserID()).id;
    return cn.OpenRecordset(QString::fromLatin1(FreezeSelect) + QStringLiteral("and b.FBackName = ?"),
                            {bound, bound, backName});
}

QStringList FreezeHeading(const QString &backName)
{
    auto rs = GetBackupByName(backName);
    const QString name = QStringLiteral("备份名称：") + backName;
    if (rs->Eof()) return {name};
    return {QStringLiteral("仓库名称：") + rs->Fields(QStringLiteral("FName")).toString(),
            QStringLiteral("库存截止日期：") + rs->Fields(QStringLiteral("FStockDate")).toString(), name};
}

void refuseOtherStore(db::Connection &cn, int userId, int stockId)
{
    const int bound = common::boundStore(cn, userId).id;
    if (bound > 0 && bound != stockId) zq::raise(QStringLiteral("对不起,您只能处理本店的扎账数据！"));
}

bool CheckRight(const QString &code, bool raise)
{
    return common::CheckRight(GetConnString(), GetUserID(), code, raise, common::RightMessages{QString::fromUtf8(common::kNamedNoRight), QString::fromUtf8(common::kNamedNoRight)});
}

QString GetNewWorkKey() { return common::GetNewWorkKey(GetConnString()); }

void NewBillDetailRs(db::RecordsetPtr &rs) { rs = billgrid::NewBillDetailRs(); }

void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey)
{
    common::SetGridFormat(grid, GetConnString(), formatKey);
}

void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool update)
{
    common::SaveGridWidths(grid, GetConnString(), formatKey, update);
}

void ShowPageSet(ui::FlexGrid *grid, int cols, const QString &formatKey, bool applyAfter)
{
    common::ShowPageSet(grid, GetConnString(), cols, formatKey, !applyAfter);
}

void ExportGrid(ui::FlexGrid *grid, const QString &title) { common::ExportGrid(grid, title); }

reportframe::ReportModule &reportModule()
{
    static reportframe::ReportModule module{reportframe::ModuleOptions{}};
    module.SetConnString(GetConnString());
    module.SetUserID(GetUserID());
    return module;
}

}  // namespace zq::stocktake
