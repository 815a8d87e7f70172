/*
 * Holds the state the program shares after login, with helpers that read it. main fills in the
 * user, names and connection strings through the setters once the login reports OK and before it
 * makes the main window; CheckRight, GetServerDate and the grid functions then take the connection
 * string from there, not from their callers. ApplyRegionalFormats needs the application object but
 * no login, and main runs it before the login component is made.
 */
#include "app/module1.h"

#include "com/registry.h"
#include "common/gridformat.h"
#include "core/error.h"
#include "ui/flexgrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimeEdit>
#include <QTranslator>

#include <memory>

#ifndef ZQ_VERSION
#define ZQ_VERSION "6.5.0"
#endif

namespace zq::app {

namespace {
struct ModuleState {
    common::LoginContext ctx;
    bool manager = false;
    int curYear = 0, curPeriod = 0, startYear = 0, startPeriod = 0;
    std::unique_ptr<QObject> pageSet;      // XqdPageset.PageSet, made on first use
};
ModuleState &state()
{
    static ModuleState s;
    return s;
}

QObject *pageSet()
{
    auto &s = state();
    // Assigned only after creation has succeeded, so an Error from createObject leaves the pointer
    // empty and the next call tries again.
    if (!s.pageSet) s.pageSet = com::createObject(QStringLiteral("XqdPageset.PageSet"));
    return s.pageSet.get();
}

QVariant gridArg(ui::FlexGrid *grid) { return QVariant::fromValue(static_cast<QObject *>(grid)); }
}  // namespace

int GetUserID() { return state().ctx.userId; }
void SetUserID(int id) { state().ctx.userId = id; }
QString GetUserName() { return state().ctx.userName; }
void SetUserName(const QString &name) { state().ctx.userName = name; }
QString GetConnString() { return state().ctx.connString; }
void SetConnString(const QString &cn) { state().ctx.connString = cn; }
QString GetMasterConnString() { return state().ctx.masterConnString; }
void SetMasterConnString(const QString &cn) { state().ctx.masterConnString = cn; }
QString GetAcctName() { return state().ctx.acctName; }
void SetAcctName(const QString &name) { state().ctx.acctName = name; }
// False until SetIsManager(true) is called; until then CheckRight asks the database. The
// maintenance code does not read this flag but asks common::isManager.
bool IsManager() { return state().manager; }
void SetIsManager(bool manager) { state().manager = manager; }
int GetCurYear() { return state().curYear; }
void SetCurYear(int year) { state().curYear = year; }
int GetCurPeriod() { return state().curPeriod; }
void SetCurPeriod(int period) { state().curPeriod = period; }
int GetStartYear() { return state().startYear; }
void SetStartYear(int year) { state().startYear = year; }
int GetStartPeriod() { return state().startPeriod; }
void SetStartPeriod(int period) { state().startPeriod = period; }

// Returned by value, so a caller's copy does not follow later setters. The manager flag and the
// periods are not part of it.
common::LoginContext loginContext() { return state().ctx; }

bool CheckRight(const QString &code, bool raise)
{
    if (IsManager()) return true;
    bool granted = false;
    // The refusal names the right, as the libraries' do.
    const common::RightMessages named{QString::fromUtf8(common::kNamedNoRight), QString::fromUtf8(common::kNamedNoRight)};
    retryOnLock([&] { granted = common::CheckRight(GetConnString(), GetUserID(), code, raise, named); });
    return granted;
}

QDate GetServerDate() { return common::GetServerDate(GetConnString()); }

QString ResolveServerName(const QString &serverName)
{
    // Only a name with a colon goes through the component; a plain name such as shop1 comes back
    // unchanged.
    if (!serverName.contains(QLatin1Char(':'))) return serverName;
    auto getip = com::createObject(QStringLiteral("zq_getip.getip"));
    QVariantList args{serverName};
    return com::call(getip.get(), QStringLiteral("ReplaceIp"), args).toString();
}

void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey)
{
    common::SetGridFormat(grid, GetConnString(), formatKey);
}

void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool update)
{
    common::SaveGridWidths(grid, GetConnString(), formatKey, update);
}

void ShowPageSet(ui::FlexGrid *grid, int colCount, const QString &formatKey, bool keepPageLayout)
{
    // The page setup may change the column count; that is its copy only.
    QVariantList args{GetConnString(), formatKey, colCount, gridArg(grid)};
    com::call(pageSet(), QStringLiteral("ShowPageSet"), args);
    if (!keepPageLayout) SetGridFormat(grid, formatKey);
}

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

// Returns the Error without throwing it; that is left to the caller. The consequence is joined on
// directly after the closing full stop, so it should be a whole sentence.
Error functionNotAvailable(const QString &caption, const QString &consequence)
{
    QString text = QStringLiteral("功能“%1”尚未提供（component not available）。").arg(caption);
    if (!consequence.isEmpty()) text += consequence;
    return Error(err::ComponentMissing, text);
}

QString ProgramVersion()
{
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) version = QStringLiteral(ZQ_VERSION);
    QStringList parts = version.split(QLatin1Char('.'));
    while (parts.size() < 4) parts << QStringLiteral("0");
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

int CompareVersions(const QString &a, const QString &b)
{
    const QStringList x = a.trimmed().split(QLatin1Char('.'));
    const QStringList y = b.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i) {
        const qlonglong p = i < x.size() ? x[i].trimmed().toLongLong() : 0;
        const qlonglong q = i < y.size() ? y[i].trimmed().toLongLong() : 0;
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

namespace {

// Gives a date or time field the program's format when it is polished,
// unless its owner chose another format than the locale's default.
class RegionalFormats : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Installed on the application, the filter sees the events of its widgets, so the cheap
        // type test comes before the cast. The event is passed on, since the widget still needs
        // its own polish.
        if (event->type() == QEvent::Polish) {
            if (auto *edit = qobject_cast<QDateTimeEdit *>(watched)) apply(edit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void apply(QDateTimeEdit *edit)
    {
        const QLocale loc = edit->locale();
        const QString date = QString::fromLatin1(ShortDateFormat);
        const QString time = QString::fromLatin1(TimeFormat);
        const QString shown = edit->displayFormat();
        // QDateEdit and QTimeEdit derive from QDateTimeEdit, so they are tested first and the last
        // branch is left for combined fields. A date field its owner set to yyyy-MM differs from
        // the locale's short format and keeps its own.
        if (qobject_cast<QDateEdit *>(edit)) {
            if (shown == loc.dateFormat(QLocale::ShortFormat)) edit->setDisplayFormat(date);
        } else if (qobject_cast<QTimeEdit *>(edit)) {
            if (shown == loc.timeFormat(QLocale::ShortFormat)) edit->setDisplayFormat(time);
        } else if (shown == loc.dateTimeFormat(QLocale::ShortFormat)) {
            edit->setDisplayFormat(date + QLatin1Char(' ') + time);
        }
    }
};

}  // namespace

void ApplyRegionalFormats()
{
    // Chinese (China) writes decimals with a leading zero and '.' as the
    // separator; dates and times get the program's formats above.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Qt's own dialogs (save, print, preview) speak the same language.
    static QTranslator *qtTexts = nullptr;
    // Needs the application object; without one nothing is marked as done and a later call can
    // still install it. The static pointer prevents a second translator, but also a second try
    // when loading fails.
    if (!qtTexts && qApp) {
        qtTexts = new QTranslator(qApp);
        if (qtTexts->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtTexts);
    }
    static RegionalFormats *filter = nullptr;
    if (!filter && qApp) {
        filter = new RegionalFormats(qApp);
        qApp->installEventFilter(filter);
    }
}

}  // namespace zq::app

#include "db/connectionstring.h"

namespace zq::app {

// Assembles the string key by key through ConnectionString. DataBase is the same key
// truncateAccountSets overwrites to move from one account set to the next.
QString BuildConnString(const QString &server, const QString &user, const QString &password,
                        const QString &database)
{
    db::ConnectionString cs;
    cs.setValue(QStringLiteral("Provider"), QStringLiteral("PostgreSQL"));
    cs.setValue(QStringLiteral("Server"), server);
    cs.setValue(QStringLiteral("User ID"), user);
    cs.setValue(QStringLiteral("PassWord"), password);
    cs.setValue(QStringLiteral("DataBase"), database);
    return cs.toString();
}

}  // namespace zq::app
