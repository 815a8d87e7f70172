#include "stockreport/mdlStockMan.h"

#include "com/registry.h"
#include "common/context.h"
#include "core/error.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"

#include <QVariant>

#include <memory>

namespace zq::stockreport::Internal {

namespace {

struct ModuleState {
    QString connString;
    int userId = 0;
    QString userName;
    int costStyle = 0;
    std::unique_ptr<QObject> pageSet;
    std::unique_ptr<QObject> formatGrid;
    std::unique_ptr<QObject> exporter;
};

ModuleState &state()
{
    static ModuleState s;
    return s;
}

QObject *component(std::unique_ptr<QObject> &slot, const char *progId)
{
    if (!slot) slot = com::createObject(QString::fromLatin1(progId));
    return slot.get();
}

QVariant gridArg(ui::FlexGrid *grid) { return QVariant::fromValue(static_cast<QObject *>(grid)); }

int profileNumber(const char *key)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FValue from t_systemprofile where FKey = ?"), GetConnString(),
            {QString::fromLatin1(key)});
    if (rs.Eof()) return 0;
    return int(qRound(rs["FValue"].toString().trimmed().toDouble()));
}

}  // namespace

QString GetConnString() { return state().connString; }
void SetConnString(const QString &value) { state().connString = value; }
int GetUserID() { return state().userId; }
void SetUserID(int value) { state().userId = value; }
QString GetUserName() { return state().userName; }
void SetUserName(const QString &value) { state().userName = value; }

int GetCurYear() { return profileNumber("CurrentYear"); }
int GetCurPeriod() { return profileNumber("CurrentPeriod"); }

int GetCostStyle()
{
    ModuleState &s = state();
    if (s.costStyle != 0) return s.costStyle;
    db::Recordset rs;
    rs.Open(QStringLiteral("select FValue from t_systemprofile where lower(FKey) = 'coststyle'"), GetConnString());
    s.costStyle = rs.Eof() ? 1 : int(qRound(rs["FValue"].toString().trimmed().toDouble())) + 1;
    return s.costStyle;
}

QString GetUserStockName()
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select t2.FName as FStock from t_User t1 join t_Stock t2 on t2.FItemID = t1.FStockID "
                           "where t1.FUserID = ?"),
            GetConnString(), {GetUserID()});
    return rs.Eof() ? QString() : rs["FStock"].toString();
}

bool CheckRight(const QString &code, bool raise)
{
    common::RightMessages messages;
    messages.missing = messages.refused = QStringLiteral("对不起,您没有权限！");
    bool granted = false;
    retryOnLock([&] { granted = common::CheckRight(GetConnString(), GetUserID(), code, raise, messages); });
    return granted;
}

bool CanSeePurPrice() { return CheckRight(QStringLiteral("702"), false); }

void ShowPageSet(ui::FlexGrid *grid, int cols, const QString &formatKey, const QString &title, bool onlyFont)
{
    CheckRight(QStringLiteral("715"));
    QObject *pageSet = component(state().pageSet, "ZqIkpnu_Pageset.PageSet");
    if (onlyFont)
        com::call(pageSet, QStringLiteral("ShowPageSet_OnlyFont"), {GetConnString(), formatKey, title});
    else
        com::call(pageSet, QStringLiteral("ShowPageSet"), {GetConnString(), formatKey, cols, gridArg(grid)});
    SetGridFormat(grid, formatKey, onlyFont);
}

void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool doUpdate)
{
    com::call(component(state().formatGrid, "ZqIkpnu_Pageset.FormatGrid"), QStringLiteral("WriteWidth"),
              {gridArg(grid), GetConnString(), formatKey, doUpdate});
}

void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey, bool onlyFont)
{
    com::call(component(state().formatGrid, "ZqIkpnu_Pageset.FormatGrid"), QStringLiteral("SetFlexFormat"),
              {gridArg(grid), GetConnString(), formatKey, onlyFont});
}

void ExportGrid(ui::FlexGrid *grid, const QString &title)
{
    com::call(component(state().exporter, "XQDExpImp.ExPData"), QStringLiteral("DoExp"), {gridArg(grid), title});
}

int GetSizeColWidth()
{
    const QString text = settings::GetSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("DefaultValue"),
                                              QStringLiteral("SizeColWidth"), QStringLiteral("500"));
    bool ok = false;
    const double width = text.trimmed().toDouble(&ok);
    return ok ? int(qRound(width)) : 500;
}

QStringList storeChoices(const QString &allStores)
{
    const QString bound = GetUserStockName();
    if (!bound.isEmpty()) return {bound};
    QStringList names{allStores};
    db::Recordset rs;
    rs.Open(QStringLiteral("select FName from t_Stock order by FNumber"), GetConnString());
    for (; !rs.Eof(); rs.MoveNext()) names << rs["FName"].toString();
    return names;
}

QVariant storeFilter(const QString &name, const QString &allStores)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select coalesce((select s.FItemID from t_User u join t_Stock s on s.FItemID = u.FStockID "
                           "where u.FUserID = ?), "
                           "case when ?::boolean then null else coalesce((select s.FItemID from t_Stock s where s.FName = ? "
                           "order by s.FNumber limit 1), -1) end) as FStockID"),
            GetConnString(), {GetUserID(), name.isEmpty() || name == allStores, name});
    return rs["FStockID"].Value();
}

QString criteriaSetting(const QString &dialog, const char *suffix, const QString &dflt, const QString &section)
{
    return settings::GetSetting(QStringLiteral("ZqSyJxc"), section,
                                dialog + QLatin1Char('.') + QLatin1String(suffix), dflt);
}

void keepCriteria(const QString &dialog, const char *suffix, const QString &value, const QString &section)
{
    settings::SaveSetting(QStringLiteral("ZqSyJxc"), section,
                          dialog + QLatin1Char('.') + QLatin1String(suffix), value);
}

QString shortDate(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
QDate dateOfText(const QString &text) { return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd")); }

void resetModule()
{
    ModuleState &s = state();
    s.costStyle = 0;
    s.pageSet.reset();
    s.formatGrid.reset();
    s.exporter.reset();
}

}  // namespace zq::stockreport::Internal
