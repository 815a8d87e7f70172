// The main window's commands: the menu dispatch, the launchers of the
// picture-menu functions, bills and reports, and the operator change.
// Every function opens in its component, created by program identifier and
// called by member name; the object is released when the command ends and
// the windows it opened live on by themselves.

#include "app/frmMain.h"

#include "common/headoffice.h"

#include "app/appdialogs.h"
#include "app/frmAbout.h"
#include "app/frmCacuCost.h"
#include "app/frmClosePeriod.h"
#include "exchange/frmDownLoad.h"
#include "exchange/frmDownLoad_SameAccount.h"
#include "exchange/frmUpLoad.h"
#include "exchange/frmUpLoad_SameAccount.h"
#include "app/frmSelClass.h"
#include "app/frmbatmodcolor.h"
#include "app/module1.h"
#include "com/registry.h"
#include "core/error.h"
#include "settings/settings.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "vb/vb.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace zq::app {

namespace {

// The bill tables below store pointers to these strings, not copies, so they stay at file scope
// and live as long as the tables do.
const QString RunBillId = QStringLiteral("ZqDj_Ikpnu.RunBill");
const QString CashBillId = QStringLiteral("ZqIkp_CashMan.CashBill");
const QString RunPosId = QStringLiteral("ZqPos_Ikpnu.RunPos");
const QString RunInitId = QStringLiteral("ZqIkpNu_Init.RunInit");
const QString OrderId = QStringLiteral("Zq_Order_Ikpnu.POrderBill");

// The member name is converted as Latin-1, so names are plain ASCII literals. The result comes
// back as a QVariant, which onlineUpgrade reads and most launchers drop.
QVariant callMember(QObject *obj, const char *member, QVariantList args = {})
{
    return com::call(obj, QString::fromLatin1(member), args);
}

// Creates the component, gives it the login context through Init when
// asked, and calls the member.
void launch(const QString &progId, bool init, const char *member, const QVariantList &args = {})
{
    // The smart pointer holds the component until launch returns, so it is released after the
    // member call, and also when Init or the member throws.
    auto obj = com::createObject(progId);
    // Init takes the connection string, user id and user name in this order. Callers pass false
    // for init when the member takes the login context in its own arguments.
    if (init) callMember(obj.get(), "Init", {GetConnString(), GetUserID(), GetUserName()});
    callMember(obj.get(), member, args);
}

// True for the functions that offer a new bill and a search instead of opening at once. 104, 304,
// 305 and the 500s stay out because RunFunction opens them directly. A code added here also needs
// a table row or a branch of its own in NewBill and SearchBill, or choosing it does nothing.
bool isBillFunction(int code)
{
    return code == 101 || code == 102 || code == 103 || (code >= 105 && code <= 107) || (code >= 201 && code <= 205)
           || (code >= 301 && code <= 303) || (code >= 401 && code <= 407);
}

// Leading numeric characters of a tool key's tail, as a 32-bit number.
int reportNumber(const QString &tail) { return int(vb::clng(QVariant(vb::Val(tail)))); }

// A bill function's row: the right tested first, the component, its entry
// member and the bill kind handed to it (none when 0).
struct BillRow {
    int code;
    // An empty string means that runBillRow tests no right for the row.
    const char *right;
    // Points to one of the identifiers above and is dereferenced without a test, so each row must
    // set it.
    const QString *progId;
    const char *member;
    // Zero means the member is called with no argument at all, so a row cannot pass the number 0
    // itself.
    int kind;
};

// NewBill takes the first row with its code. Code 301, for example, tests right 302, calls Init
// and then DoOtherBill with 31. Codes 101, 105 and 205 have no row here because NewBill deals with
// them before it reads the table.
const BillRow NewBillRows[] = {
    {102, "112", &RunBillId, "DoJcd", 0},        {103, "122", &RunBillId, "DoJrd", 0},
    {106, "132", &RunBillId, "DoSkd", 0},        {107, "142", &RunBillId, "DoVipOrder", 0},
    {201, "202", &RunBillId, "DoPurOrder", 0},   {202, "212", &RunBillId, "DoJhd", 0},
    {203, "222", &RunBillId, "DoThd", 0},        {204, "232", &RunBillId, "DoFkd", 0},
    {301, "302", &RunBillId, "DoOtherBill", 31}, {302, "312", &RunBillId, "DoOtherBill", 115},
    {303, "322", &RunBillId, "DoOtherBill", 125}, {401, "402", &CashBillId, "NewBill", 101},
    {402, "412", &CashBillId, "NewBill", 111},  {403, "422", &CashBillId, "NewBill", 102},
    {404, "432", &CashBillId, "NewBill", 103},  {405, "442", &CashBillId, "NewBill", 104},
    {406, "452", &CashBillId, "NewBill", 105},  {407, "462", &CashBillId, "NewBill", 120},
};

// One SearchBill member per component serves all lists, so the kind alone selects the list. For
// 301 to 303 and 401 to 407 it must equal the kind in NewBillRows, or the search lists other bills
// than the ones entered. Codes 105 and 205 are handled before the table is read.
const BillRow SearchBillRows[] = {
    {101, "", &RunBillId, "SearchBill", 99},     {102, "", &RunBillId, "SearchBill", 27},
    {103, "", &RunBillId, "SearchBill", 17},     {106, "", &RunBillId, "SearchBill", 23},
    {107, "", &RunBillId, "SearchBill", 21},     {201, "", &RunBillId, "SearchBill", 11},
    {202, "", &RunBillId, "SearchBill", 112},    {203, "", &RunBillId, "SearchBill", 114},
    {204, "", &RunBillId, "SearchBill", 13},     {301, "", &RunBillId, "SearchBill", 31},
    {302, "", &RunBillId, "SearchBill", 115},    {303, "", &RunBillId, "SearchBill", 125},
    {401, "401", &CashBillId, "SearchBill", 101}, {402, "411", &CashBillId, "SearchBill", 111},
    {403, "421", &CashBillId, "SearchBill", 102}, {404, "431", &CashBillId, "SearchBill", 103},
    {405, "441", &CashBillId, "SearchBill", 104}, {406, "451", &CashBillId, "SearchBill", 105},
    {407, "461", &CashBillId, "SearchBill", 120},
};

// The head office's dispatch to its stores, in the place of the store's
// replenishment request: new, and its list.
const BillRow DispatchRows[] = {
    {205, "302", &RunBillId, "DoOtherBill", 22},
    {205, "", &RunBillId, "SearchBill", 22},
};

void runBillRow(const BillRow &row)
{
    // The result is not looked at, so a refusal stops the bill only by an exception, which the
    // caller's catch shows. The test comes before launch so that no component is created for a
    // refused user.
    if (*row.right) CheckRight(QString::fromLatin1(row.right));
    QVariantList args;
    // Row 102 leaves the list empty and calls DoJcd without arguments; row 302 puts 115 in it for
    // DoOtherBill.
    if (row.kind) args << row.kind;
    launch(*row.progId, true, row.member, args);
}

}  // namespace

// ---- menu dispatch ---------------------------------------------------------

void frmMain::RunMenuTool(const QString &key)
{
    // Commands that throw an Error, such as a refused right, end in the one catch below, so the
    // branches need no handler of their own.
    try {
        // Report tools: the prefix is compared with its case.
        if (key.left(11) == QLatin1String("SaleReport_")) return OpenReport(reportNumber(key.mid(11)), 1);
        // The number passed to left and mid is the length of the prefix and must change with it.
        // "PurReport_12" matches on its first 10 characters, leaves "12" and opens report 12 of
        // group 2.
        if (key.left(10) == QLatin1String("PurReport_")) return OpenReport(reportNumber(key.mid(10)), 2);
        if (key.left(12) == QLatin1String("StockReport_")) return OpenReport(reportNumber(key.mid(12)), 3);
        if (key.left(11) == QLatin1String("CashReport_")) return OpenReport(reportNumber(key.mid(11)), 4);

        // From here on keys are compared in lower case, so each literal below must be written in
        // lower case; one with a capital letter would never match.
        const QString k = key.toLower();
        const QString cn = GetConnString();
        // Opening balances change the books: the menu shows them to holders
        // of right 707 only, and the commands check it again.
        auto runInit = [&](const char *member, const QVariantList &args = {}) {
            // The right is tested before the component exists, so a refusal leaves nothing half
            // started.
            CheckRight(QStringLiteral("707"));
            // launch does not fit here: this component's init takes only the connection and the
            // user id, while launch hands over three values.
            auto init = com::createObject(RunInitId);
            callMember(init.get(), "init", {cn, GetUserID()});
            callMember(init.get(), member, args);
        };
        if (k == QLatin1String("mnurelogin")) {
            ChangeOperator();
        } else if (k == QLatin1String("mnumodifypwd")) {
            auto login = com::createObject(QStringLiteral("ZqIkp_Login.Login"));
            callMember(login.get(), "ModifyPwd", {cn, GetUserName()});
        } else if (k == QLatin1String("newbill")) {
            // Without a code, NewBill uses CurFunction, which RunFunction set before it opened the
            // popup holding this tool.
            NewBill();
        } else if (k == QLatin1String("searchbill")) {
            SearchBill();
        } else if (k == QLatin1String("cacucost")) {
            // The window shows purchase prices and costs; running the
            // calculation and correcting a cost ask for their own right there.
            CheckRight(QString::fromLatin1(CostViewRight));
            // With style 0 the cost is the last purchase price and there is no monthly average to
            // work out, so only the other styles open the window.
            if (CurCostStyle != 0) {
                frmCacuCost dlg(this);
                dlg.exec();
            } else {
                ui::MsgBox(QStringLiteral("系统采用最后进价法重算成本，禁止计算！"), ui::mb::Exclamation);
            }
        } else if (k == QLatin1String("mnucloseperiod")) {
            // The menu item acts as a click on the period panel, so both ways share the test of
            // right 703 and the refresh of the menus afterwards. If there is no such panel, the
            // click handler returns at once.
            stbMain_PanelClick(panel(QStringLiteral("currentperiod")));
        } else if (k == QLatin1String("mnucleardata")) {
            showClearOldData(this);
        } else if (k == QLatin1String("mnuinitstock")) {
            runInit("initStock");
        } else if (k == QLatin1String("mnuinitysk")) {
            runInit("InitWLData", {13});
        } else if (k == QLatin1String("mnuinityfk")) {
            runInit("InitWLData", {2});
        } else if (k == QLatin1String("mnuinitcash")) {
            runInit("InitAcct", {11});
        } else if (k == QLatin1String("mnuinitjk")) {
            runInit("InitAcct", {10});
        } else if (k == QLatin1String("mnuinitdtfy")) {
            runInit("initAssets");
        } else if (k == QLatin1String("mnucloseinit")) {
            closeOrReopenInit();
        } else if (k == QLatin1String("mnudesiger")) {
            auto designer = com::createObject(QStringLiteral("ZqDesiger_Dll.Desiger"));
            callMember(designer.get(), "RunDesiger", {cn, 0});
        } else if (k == QLatin1String("mnuposdesiger")) {
            // Modeless: it lives until the user closes it.
            std::unique_ptr<QObject> editor = com::createObject(QStringLiteral("ZqDj_Ikpnu.frmDefPrint"));
            callMember(editor.get(), "Init", {cn, GetUserID(), GetUserName()});
            // If the component is not a widget, the smart pointer keeps it and destroys it at the
            // end of this branch, and nothing is shown.
            if (auto *window = qobject_cast<QWidget *>(editor.get())) {
                // Ownership must be given up here, or the window would be destroyed as soon as
                // this branch ends. From then on WA_DeleteOnClose is what frees it.
                editor.release();
                window->setAttribute(Qt::WA_DeleteOnClose);
                window->show();
            }
        } else if (k == QLatin1String("mnutruncate")) {
            TrunCate();
        } else if (k == QLatin1String("mnuexit")) {
            // Goes through closeEvent like the window's own close button, unlike the exit in
            // onlineUpgrade.
            close();
        } else if (k == QLatin1String("mnuhelpdoc")) {
            showHelp();
        } else if (k == QLatin1String("mnucalculator")) {
            startCalculator();
        } else if (k == QLatin1String("mnudownload")) {
            // Right 705 guards all four exchange windows and is tested before the dialog is built.
            CheckRight(QStringLiteral("705"));
            exchange::frmDownLoad dlg(this);
            dlg.exec();
        } else if (k == QLatin1String("mnuupload")) {
            CheckRight(QStringLiteral("705"));
            exchange::frmUpLoad dlg(this);
            dlg.exec();
        } else if (k == QLatin1String("mnunewmsg")) {
            auto msg = com::createObject(QStringLiteral("zqikpnu_Message.Msg"));
            callMember(msg.get(), "ShowMsg", {cn, GetUserID()});
        } else if (k == QLatin1String("mnuabout")) {
            frmAbout dlg(this);
            dlg.exec();
        } else if (k == QLatin1String("download_1")) {
            CheckRight(QStringLiteral("705"));
            exchange::frmDownLoad_SameAccount dlg(this);
            dlg.exec();
        } else if (k == QLatin1String("upload_1")) {
            CheckRight(QStringLiteral("705"));
            exchange::frmUpLoad_SameAccount dlg(this);
            dlg.exec();
        } else if (k == QLatin1String("updatecolor")) {
            // It rewrites bills and balances: not for everyone.
            CheckRight(QString::fromLatin1(ColourChangeRight));
            frmbatmodcolor dlg(this);
            dlg.exec();
        } else if (k == QLatin1String("printbarcode")) {
            launch(QStringLiteral("ZqDj_ikpnu.RunBill"), true, "PrintBarCode");
        } else if (k == QLatin1String("mnuhomepag")) {
            openHomePage();
        } else if (k == QLatin1String("updategrade")) {
            onlineUpgrade();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// One command both closes and reopens the initialisation. Errors go to RunMenuTool; the caption
// and InitClosed then keep their old state, because both are set only after the component has
// answered.
void frmMain::closeOrReopenInit()
{
    CheckRight(QStringLiteral("707"));
    auto init = com::createObject(RunInitId);
    callMember(init.get(), "init", {GetConnString(), GetUserID()});
    callMember(init.get(), "CloseInit");
    // The state is read back from the component after the call instead of flipping the flag, so
    // the window follows what really happened. An InitStatus of 1 means closed; any other value
    // counts as open.
    const bool closed = com::property(init.get(), QStringLiteral("InitStatus")).toInt() == 1;
    // One name for each of the entry's two commands, the menu's own for the close.
    m_actBar->tool(QStringLiteral("MnuCloseInit")).setCaption(closed ? QStringLiteral("返回初始化")
                                                                     : QStringLiteral("结束初始化"));
    // NewBill and SearchBill refuse to work while this is false, so it must change together with
    // the caption.
    InitClosed = closed;
}

// A program named in the settings is returned without a check that it exists; startCalculator
// reports it if it cannot be started. An empty result means that nothing is set and none of the
// known programs was found.
QString frmMain::calculatorProgram()
{
    // The calculator is a setting; by default the desktop's own.
    QString program = settings::GetSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("DefaultValue"),
                                           QStringLiteral("Calculator"));
    if (program.isEmpty()) {
        // The first program found on the search path wins, so the order of the names is the order
        // of preference.
        for (const char *name : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
            program = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!program.isEmpty()) break;
        }
    }
    return program;
}

void frmMain::startCalculator()
{
    const QString program = calculatorProgram();
    if (program.isEmpty()) {
        ui::MsgBox(QStringLiteral("本机没有安装计算器程序。"), ui::mb::Information);
        return;
    }
    // The calculator runs detached and outlives this window. The setting is taken as the program
    // alone, so arguments written after its name would be read as part of the name.
    if (!QProcess::startDetached(program, {}))
        ui::MsgBox(QStringLiteral("无法启动计算器程序“") + program + QStringLiteral("”！"), ui::mb::Information);
}

void frmMain::openHomePage()
{
    const QString home = settings::GetSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("DefaultValue"),
                                              QStringLiteral("HomePage"));
    if (home.isEmpty()) {
        ui::MsgBox(QStringLiteral("没有设置主页地址。"), ui::mb::Information);
        return;
    }
    // fromUserInput also accepts an address typed without its scheme and completes it, so the
    // setting may be written either way.
    QDesktopServices::openUrl(QUrl::fromUserInput(home));
}

void frmMain::onlineUpgrade()
{
    CheckRight(QStringLiteral("930"));
    QString newest;
    {
        // The inner block releases the service before any message box opens, so it is not held
        // while the user thinks.
        auto service = com::createObject(QStringLiteral("Zq_GetIP.GetMaxVer"));
        newest = callMember(service.get(), "getmaxver", {QStringLiteral("ikpry")}).toString();
    }
    // An empty answer is treated as a failed connection and must be caught before the comparison,
    // which needs a version text.
    if (newest.isEmpty()) {
        ui::MsgBox(QStringLiteral("连接远程服务器失败!"), ui::mb::Information);
        return;
    }
    QString running;
    {
        auto getip = com::createObject(QStringLiteral("zq_getip.getip"));
        running = callMember(getip.get(), "GetFileVer", {QCoreApplication::applicationFilePath()}).toString();
    }
    // The version already running is nothing to upgrade to: without an
    // update server the service reports just that one.
    if (CompareVersions(newest, running) <= 0) {
        ui::MsgBox(QStringLiteral("当前版本已经是最高版本，不需要升级！"), ui::mb::Information);
        return;
    }
    // Nothing has been stored up to this point, so any answer but Yes leaves the settings and the
    // database as they were.
    if (ui::MsgBox(QStringLiteral("是否现在将软件升级到版本“") + newest + QStringLiteral("”？"),
                   ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
        return;
    // The value is the product key, a backslash and the version: 1.2.3 would be stored as
    // ikpry\1.2.3.
    settings::SaveSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("AutoUpdateExe"), QStringLiteral("ExeVer"),
                          QStringLiteral("ikpry\\") + newest);
    settings::SaveSetting(QStringLiteral("ZqSyJcx"), QStringLiteral("DefaultValue"), QStringLiteral("UPdateProg"),
                          QStringLiteral("Main"));
    const QString updater = ProgramFolder() + QStringLiteral("/UpdateGrade");
    // Tested before the database's ExeVer is written, so a missing updater does not change that
    // value.
    if (!QFile::exists(updater)) {
        ui::MsgBox(QStringLiteral("找不到升级主程序“") + updater + QStringLiteral("”，无法升级"));
        return;
    }
    data::setSystemProfileValue(GetConnString(), QStringLiteral("ExeVer"), newest);
    // A failed start is raised to RunMenuTool, which shows it. m_exiting is then still false and
    // the window stays in use.
    if (!QProcess::startDetached(updater, {})) zq::raise(QStringLiteral("无法启动升级程序“") + updater + QStringLiteral("”！"));
    // The upgrade replaces this program: end at once, without the closing steps.
    m_exiting = true;
    // This only tells the event loop to stop; control still returns through RunMenuTool, so code
    // placed after the call would run.
    QCoreApplication::exit(0);
}

void frmMain::TrunCate()
{
    // The callback lets the routine write its progress into the status bar without knowing this
    // window. It captures the window, so it must not be kept beyond the window's life.
    runTruncate(this, [this](const QString &text) { setPanelText(QStringLiteral("handletip"), text); });
}

void frmMain::Timer2_Timer()
{
    // While the routine returns false the timer keeps running and the next tick asks again; the
    // first true stops it.
    if (runScheduledMaintenanceIfDue(this, [this](const QString &text) { setPanelText(QStringLiteral("handletip"), text); }))
        Timer2->stop();
}

// ---- function launchers ----------------------------------------------------

void frmMain::RunFunction(int code)
{
    try {
        // Must be set before the popup opens, because its tools carry no function code. For 202
        // the popup's "newbill" calls NewBill with 0, which falls back to this value and finds the
        // row for DoJhd.
        CurFunction = code;
        if (isBillFunction(code)) {
            m_actBar->popupBand(QStringLiteral("billtool"), QCursor::pos());
            return;
        }
        const QString cn = GetConnString();
        switch (code) {
        case 104:
            // The launches in this switch skip Init and pass the connection and user as arguments
            // instead.
            launch(QStringLiteral("zq_cxstyle_ikpo.cxstyle"), false, "DefineCxStyle", {cn});
            break;
        case 304:
            launch(QStringLiteral("Zq_PdData_Ikpnu.pdsystem"), false, "BackupStock", {cn, GetUserID()});
            break;
        case 305:
            launch(QStringLiteral("Zq_PdData_Ikpnu.pdsystem"), false, "EditPdData", {cn, GetUserID()});
            break;
        case 501:
            launch(QStringLiteral("Zqikp_BaseItem.spItem"), false, "ShowItem", {cn, GetUserID()});
            break;
        case 502:
            launch(QStringLiteral("Zqikp_BaseItem.spItem"), false, "ShowSize", {cn, GetUserID()});
            break;
        case 503:
            // The connection stands second here, between two fixed values, while the other members
            // called from this switch take it first.
            launch(QStringLiteral("ZqItem_Ikpo.ViewItem"), false, "ShowItem", {0, cn, true, GetUserID()});
            break;
        case 504:
            launch(QStringLiteral("ZqIkpnu_VipMan.VipMan"), false, "VipMan", {cn, GetUserID(), GetUserName()});
            break;
        case 505: {
            // The dialog tests right 704 itself.
            const SettingsResult result = showSystemSettings(this);
            // A cancelled or refused dialog changes nothing in the window.
            if (result.ok) {
                setPanelText(QStringLiteral("currentperiod"),
                             QStringLiteral("当前月份：") + QString::number(result.curYear) + QStringLiteral("年")
                                 + QString::number(result.curPeriod) + QStringLiteral("月"));
                // The window holds copies of the settings, so they are read again after a change.
                // LoadSystemProfile shows its own errors, so the menu buttons are reloaded even if
                // the reading stopped early.
                LoadSystemProfile();
                LoadMenuButtons();
            }
            break;
        }
        case 506:
            launch(QStringLiteral("Zq_User_Ikpnu.UserMan"), false, "UserMan", {cn, GetUserID()});
            break;
        default:
            break;
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// NewBill and SearchBill call this just before they test InitClosed, so a close made elsewhere is
// noticed without a restart. Errors of the reading go to the caller.
void frmMain::refreshInitClosed()
{
    // Only an open initialisation is read again: the one step that happens
    // elsewhere while this window is open (a counter set's download, another
    // PC) is its close.
    if (InitClosed) return;
    // Blanks around the stored value are ignored. Anything but "1", an empty value included,
    // leaves the initialisation open.
    if (data::systemProfileValue(GetConnString(), QStringLiteral("Closed")).trimmed() != QLatin1String("1")) return;
    InitClosed = true;
    m_actBar->tool(QStringLiteral("MnuCloseInit")).setCaption(QStringLiteral("返回初始化"));
}

// Opens a new bill for the given code, or for CurFunction when the code is 0. The counter (101),
// the collection of money (105) and code 205 need steps of their own and come first; the other
// codes run from NewBillRows, and a code without a row does nothing.
void frmMain::NewBill(int code)
{
    try {
        refreshInitClosed();
        if (!InitClosed) {
            ui::MsgBox(QStringLiteral("系统未关闭初始化，不能开单！"), ui::mb::Exclamation);
            return;
        }
        if (code == 0) code = CurFunction;
        const QString cn = GetConnString();
        if (code == 101) {
            CheckRight(QStringLiteral("102"));
            frmSelClass shift(this);
            shift.exec();
            // Leaving the shift choice without OK ends the command before the counter component is
            // created.
            if (!shift.OK()) return;
            auto counter = com::createObject(RunPosId);
            // Set before CallPos, which has no argument for the account name.
            com::setProperty(counter.get(), QStringLiteral("AcctName"), GetAcctName());
            // The order here is user id, user name, connection, not the connection first as in
            // Init. CallGetMoney of the same component takes them the same way.
            callMember(counter.get(), "CallPos", {GetUserID(), GetUserName(), cn, shift.ClassName()});
            return;
        }
        if (code == 105) {
            CheckRight(QStringLiteral("185"));
            launch(RunPosId, false, "CallGetMoney", {GetUserID(), GetUserName(), cn});
            return;
        }
        // Must stand before the plain test for 205 below, which is then reached only by a set
        // linked to a head office.
        if (code == 205 && !linkedToHeadOffice()) return runBillRow(DispatchRows[0]);
        if (code == 205) {
            openReplenishment("NewOrderBill");
            return;
        }
        for (const BillRow &row : NewBillRows) {
            if (row.code == code) return runBillRow(row);
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// A store with a head office has its replenishment request under menu
// 205; a set linked to none, its dispatch to the stores.
bool frmMain::linkedToHeadOffice() const
{
    // The flag held in memory answers first. While it is false the link is read from the database
    // on each call, so one set up since the start is noticed; the flag itself is not updated here.
    return HeadOfficeLinked || common::readHeadOfficeLink(GetConnString()).linked();
}

// The store's replenishment requests go to the head office under the
// store's customer there; without that customer nothing opens.
void frmMain::openReplenishment(const char *member)
{
    // Must run first: it fills the connection, customer id and name that are passed on below. It
    // throws when the store's number is not there, and the caller shows that error.
    FindHeadOfficeCustomer();
    if (HoOrgaID == 0) {
        ui::MsgBox(QStringLiteral("在总部服务器未找到客户！"), ui::mb::Exclamation);
        return;
    }
    CheckRight(QStringLiteral("242"));
    // Works on the head office's database through HoCnstr, not on the store's own connection, so
    // launch's Init with the local login is left out.
    launch(OrderId, false, member, {HoCnstr, HoOrgaID, HoOrgaName, HoStoreNo});
}

// Takes no code and always searches for CurFunction. The gate is the same as in NewBill, but 101
// needs no shift choice here and runs from the table like an ordinary bill.
void frmMain::SearchBill()
{
    try {
        refreshInitClosed();
        if (!InitClosed) {
            ui::MsgBox(QStringLiteral("系统未关闭初始化，不能进行该操作！"), ui::mb::Exclamation);
            return;
        }
        const int code = CurFunction;
        if (code == 105) {
            launch(RunPosId, false, "CallGetMoneyList", {GetUserID(), GetUserName(), GetConnString()});
            return;
        }
        // The second dispatch row is the list; the first, used by NewBill, opens a new one.
        if (code == 205 && !linkedToHeadOffice()) return runBillRow(DispatchRows[1]);
        if (code == 205) {
            openReplenishment("QueryOrderBill");
            return;
        }
        for (const BillRow &row : SearchBillRows) {
            if (row.code == code) return runBillRow(row);
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmMain::OpenReport(int reportId, int group)
{
    try {
        // Group 0 stands for the group in ReportGroup. The menu tools pass 1 to 4 by their prefix
        // and so do not depend on it.
        if (group == 0) group = ReportGroup;
        const QVariantList args{GetConnString(), GetUserID(), GetUserName(), reportId};
        switch (group) {
        case 1: launch(QStringLiteral("Zq_SaleReport_Ikpnu.Report"), false, "ShowReport", args); break;
        case 2: launch(QStringLiteral("Zq_PurReport_Ikpnu.Report"), false, "ShowReport", args); break;
        case 3: launch(QStringLiteral("Zq_StockReport_Ikpnu.Report"), false, "ShowReport", args); break;
        // This component gets the login context through Init, so RunReport takes the report number
        // alone; groups 1 to 3 get everything in one argument list.
        case 4: launch(QStringLiteral("Zqikp_CashMan.CashBill"), true, "RunReport", {reportId}); break;
        default: break;
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// ---- operator change and status-bar panels ---------------------------------------

void frmMain::ChangeOperator()
{
    try {
        auto login = com::createObject(QStringLiteral("ZqIkp_Login.Login"));
        callMember(login.get(), "ReLogin", {GetConnString()});
        // A cancelled login leaves here before anything is changed, so the current operator goes
        // on working with his menus.
        if (!com::property(login.get(), QStringLiteral("OK")).toBool()) return;
        // Read through text, so a value that is not a number becomes 0 instead of raising an
        // error.
        const int userId = com::property(login.get(), QStringLiteral("UserID")).toString().toInt();
        const QString userName = com::property(login.get(), QStringLiteral("UserName")).toString();
        login.reset();
        // No one keeps the previous operator's manager flag: it goes first,
        // and the new operator takes over only once his own was read.
        SetIsManager(false);
        // The flag is read for the new user id before that id is set. If the reading fails, the
        // previous operator stays signed in, but without the manager flag.
        const bool manager = common::isManager(GetConnString(), userId);
        SetUserID(userId);
        SetUserName(userName);
        SetIsManager(manager);
        setPanelText(QStringLiteral("curuser"), QStringLiteral("操作员：") + GetUserName());
        refreshInitClosed();

        // Nothing of the previous operator's rights may survive.
        for (const char *band : {"subMenuPurReport", "subMenuSaleReport", "subMenuStockReport", "subMenuCwReport"})
            m_actBar->clearBand(QString::fromLatin1(band));
        // The flag and the kept rows must go together with the cleared bands; otherwise the menus
        // could be taken as built, or be filled from rows read for the previous operator.
        ReportMenusBuilt = false;
        ReportRows.reset();

        ShowMenuGroups();
        // The second argument asks for the report rows to be read again, now for the new operator,
        // whose id was set above.
        BuildReportMenus(false, true);
        LoadMenuButtons();
        LoadSystemMenu();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmMain::stbMain_PanelClick(QLabel *clicked)
{
    // panel() may have found no panel for a key, as when the close-period menu item calls this.
    if (!clicked) return;
    try {
        // By the panel's key: before the first activation every panel reads
        // empty, and an empty text must not stand for the operator panel.
        const QString clickedKey = clicked->objectName();
        auto is = [&](const char *key) { return clickedKey == QLatin1String(key); };
        if (is("curuser")) {
            ChangeOperator();
        } else if (is("msgbox")) {
            auto msg = com::createObject(QStringLiteral("zqikpnu_Message.Msg"));
            callMember(msg.get(), "ShowMsg", {GetConnString(), GetUserID()});
        } else if (is("birthday")) {
            auto vip = com::createObject(QStringLiteral("ZqIkpNu_VipMan.VipMan"));
            const int month = GetServerDate().month();
            const int day = GetServerDate().day();
            callMember(vip.get(), "VipBirthDay", {GetConnString(), month, day});
        } else if (is("currentperiod")) {
            CheckRight(QStringLiteral("703"));
            // The dialog gets two callbacks instead of the panels: the first writes the period
            // text, the second the progress text. It runs modally, so the window they capture
            // outlives it.
            frmClosePeriod dlg([this](const QString &t) { setPanelText(QStringLiteral("currentperiod"), t); },
                               [this](const QString &t) { setPanelText(QStringLiteral("handletip"), t); }, this);
            dlg.exec();
            // The opening-balance menu is there only in the first month, and
            // only for those who may enter opening balances.
            updateInitMenu(IsManager() || CheckRight(QStringLiteral("707"), false));
            // The result of the dialog is not looked at, so the menu rule and the layout are
            // refreshed even when no period was closed.
            Form_Resize();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::app
