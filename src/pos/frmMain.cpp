/*
 * Runs the sale screen of a till, for a new sale or, when m_billId is above 0, a stored sale being
 * changed. The constructor builds the controls and startUp then reads the settings, store and
 * till; SettleBill refuses to work until startUp has succeeded. Keys reach eventFilter before the
 * controls, handleKey sorts them out, and several go on to actBar_ToolClick, so menu and keyboard
 * share one path. Lines live in the LsBill grid, gifts in FlexPreSend and the member in m_vip;
 * SettleBill gathers all three for PosData, and HoldBill and RecallBill move them in and out of
 * m_held.
 */
#include "pos/frmMain.h"

#include "billdata/PosData.h"
#include "billdata/module.h"
#include "billgrid/lsbill.h"
#include "billgrid/stockpanel.h"
#include "com/registry.h"
#include "common/billmonth.h"
#include "common/gridformat.h"
#include "common/savecheck.h"
#include "common/context.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "pos/PrintList.h"
#include "pos/frmGetMoney.h"
#include "pos/frmGetMoney_List.h"
#include "pos/frmJfExchange.h"
#include "pos/frmKeyHelp.h"
#include "pos/frmPassWord.h"
#include "pos/frmPrintHis.h"
#include "pos/frmPreSendItem.h"
#include "pos/frmQueryStockBal.h"
#include "pos/frmRegBill.h"
#include "pos/frmSetPara.h"
#include "pos/frmSettle.h"
#include "pos/frmVIPCard.h"
#include "pos/module.h"
#include "settings/settings.h"
#include "ui/colors.h"
#include "ui/dateedit.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/typededits.h"
#include "ui/twips.h"
#include "ui/windowplace.h"
#include "vb/vb.h"
#include "db/dberror.h"
#include "db/savescope.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace zq::pos {

namespace {

// Also the prefix of the name under which the gift list's column widths are saved and read back,
// so changing it loses the saved widths.
const QString FormName = QStringLiteral("frmMain");

// The gift list's columns by key, and the header texts of those shown.
const char *const GiftCols[][2] = {{"FName", "品名"},          {"FProductNo", "货号"}, {"FColor", "颜色"},
                                   {"FSize", "尺码"},          {"FQty", "数量"},       {"FRetailPrice", "零售价"},
                                   {"FSizeID", ""},            {"FItemID", ""},        {"FUnitCost", ""},
                                   {"FKey", ""}};

// The keys as the sale screen handles them; the toolbar shows the same.
const char *const KeyHelp = "快捷键：+ 结算； * 会员卡； / 删除本行；F3 补打印；F4积分换商品；F5 开钱箱；F6 查询库存；"
                            "F7 切换打印状态；F8 挂单；F9 调用挂单； Esc 清除本单；Ctrl+F3 取消积分换商品";

// One toolbar entry. `opens` names the band that drops down from it; null makes the entry a
// command that actBar_ToolClick handles by its key.
struct ToolRow {
    const char *band, *caption, *key, *opens;
};
// The keys are in lower case because actBar_ToolClick lowers the clicked key before comparing. A
// new command needs a row here and a branch there.
const ToolRow Tools[] = {
    {"mainmenu", "工具箱(&T)", "mnutools", "subtools"},
    {"mainmenu", "钱箱管理(&M)", "mnumoneybox", "submoneybox"},
    {"mainmenu", "会员管理(&V)", "mnuvip", "subvip"},
    {"mainmenu", "销售报表(&R)", "mnureport", "subreport"},
    {"mainmenu", "帮助(&H)\tF1", "mnuhelp", nullptr},
    {"mainmenu", "退出(&X)", "exit", nullptr},
    {"subtools", "设置收银参数", "setpara", nullptr},
    {"subtools", "设置收银表格格式", "pageset", nullptr},
    {"subtools", "不打印小票\tF7", "noprint", nullptr},
    {"subtools", "打印前预览", "preview", nullptr},
    {"subtools", "调用小票设计器", "billdesiger", nullptr},
    {"subtools", "调用小票设计器(小票打印机)", "billdesiger_1", nullptr},
    {"submoneybox", "打开钱箱\tF5", "openmoneybox", nullptr},
    {"submoneybox", "钱箱取款", "getmoney", nullptr},
    {"submoneybox", "查询钱箱取款记录", "getmoneylist", nullptr},
    {"subreport", "销售明细表", "salemxb", nullptr},
    {"subreport", "单品库存查询\tF6", "querystockbal", nullptr},
    {"subvip", "会员档案", "viplist", nullptr},
    {"subvip", "会员积分调整", "vipjf", nullptr},
    {"subvip", "会员换卡", "vipchangeno", nullptr},
    {"subvip", "修改会员资料", "vipmodify", nullptr},
    {"subvip", "登记预备会员", "bogusvip", nullptr},
    {"subvip", "积分换商品\tF4", "vipjftopresend", nullptr},
    {"subvip", "取消本单积分换商品\tCtrl+F3", "cancelvipjftopresend", nullptr},
};

// Reads a setting as an integer, rounding an exact half to the even neighbour: "2.5" gives 2 and
// "3.5" gives 4.
int wholeNumber(const QString &text) { return int(leadingNumber(text).roundHalfEven(0).toInt64Truncated()); }

// The total as the receipt prints it: always two decimals.
QString billAmountText(const Currency &sum)
{
    return QStringLiteral("本单金额：") + sum.roundHalfAwayFromZero(2).toString(2);
}

// Columns the code needs but the cashier does not see. setUpGiftList hides them after the saved
// layout has been applied.
const char *const HiddenGiftCols[] = {"FSizeID", "FItemID", "FUnitCost", "FKey"};

// This PC's till, written by the till rule (a number typed before the rule
// held, like "01", is read as "001"; one the rule refuses stays as it is).
QString savedTill()
{
    const QString saved = settings::GetSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("Pos"), QStringLiteral(".Machine"), {});
    return tillNumber(saved).value_or(saved);
}

}  // namespace

// Builds the controls without touching the database; that is left to startUp. The filter goes on
// the whole application, so eventFilter has to sort out which keys belong to this window.
frmMain::frmMain(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("收银单"));
    buildWindow();
    qApp->installEventFilter(this);
}

frmMain::~frmMain() = default;

// Creates the controls from top to bottom. connectLineHandlers comes last because it connects and
// sets up grids that must exist by then.
void frmMain::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bands = new ui::ToolBands(this);
    m_bands->setObjectName(QStringLiteral("actBar"));
    buildToolbar();
    connect(m_bands, &ui::ToolBands::ToolClick, this, &frmMain::actBar_ToolClick);

    m_lsBill = new billgrid::LsBill(this);
    m_lsBill->setObjectName(QStringLiteral("LsBill"));
    layout->addWidget(m_lsBill, 1);
    // A product with gifts offers them; its gifts leave with its line.
    connect(m_lsBill, &billgrid::LsBill::ReadPreSendItem, this,
            [this](int itemId, const QString &key) {
                // The key of the line is stored with the gift, which lets removeGiftsOf find the
                // gift again when that line is removed. A total of 0 marks this as a gift for a
                // product, not for an amount.
                offerGift(itemId, Currency(), key);
                ShowItemStock();
            });
    connect(m_lsBill, &billgrid::LsBill::RemoveRow, this, [this](const QString &key) { removeGiftsOf(key); });
    // The generic parameter accepts whatever type the signal carries; going through QVariant turns
    // it into a Currency for the customer display.
    connect(m_lsBill, &billgrid::LsBill::ShowPriceToLed, this, [this](const auto &price) {
        ShowPriceOnLed(Currency::fromVariant(QVariant::fromValue(price)));
    });

    fraPreSend = new QFrame(this);
    fraPreSend->setObjectName(QStringLiteral("fraPreSend"));
    auto *giftLayout = new QVBoxLayout(fraPreSend);
    giftLayout->addWidget(new QLabel(QStringLiteral("赠品清单："), fraPreSend));
    FlexPreSend = new ui::FlexGrid(fraPreSend);
    FlexPreSend->setObjectName(QStringLiteral("FlexPreSend"));
    giftLayout->addWidget(FlexPreSend);
    // The frame takes no room until addGiftRow shows it with the first gift.
    fraPreSend->hide();
    layout->addWidget(fraPreSend);

    // The bottom panel: dark, light text; the takings of the last sale, the
    // total and the member on the left, the current item's stock right.
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAutoFillBackground(true);
    QPalette dark = Frame1->palette();
    dark.setColor(QPalette::Window, ui::colorFromBgr(ui::syscolor::MenuText));
    dark.setColor(QPalette::WindowText, Qt::white);
    Frame1->setPalette(dark);
    Frame1->setFixedHeight(ui::twipsToPixels(2295));
    auto *bottom = new QGridLayout(Frame1);
    bottom->setContentsMargins(4, 4, 4, 4);
    bottom->setVerticalSpacing(2);
    // Makes a label of the bottom panel. With 0 points the default font stays; otherwise the given
    // families go in front of the default ones, so a PC without them still falls back to a usable
    // font.
    auto label = [this](const char *name, const QString &caption, const QStringList &families = {},
                        double points = 0, bool bold = false) {
        auto *l = new QLabel(caption, Frame1);
        l->setObjectName(QLatin1String(name));
        if (points > 0) {
            QFont f = l->font();
            f.setFamilies(families + f.families());
            f.setPointSizeF(points);
            f.setBold(bold);
            l->setFont(f);
        }
        return l;
    };
    const QStringList kai{QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi"), QStringLiteral("AR PL UKai CN")};
    const QStringList song{QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN")};
    lblDate = label("lblDate", QStringLiteral("单据日期:"), song, 12);
    dtpDate = new ui::DateEdit(Frame1);
    lblDate->setBuddy(dtpDate);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setCalendarPopup(true);
    dtpDate->setFont(lblDate->font());
    // The date row starts hidden. SettleBill reads dtpDate for a changed sale only; a new sale is
    // dated by the PC or the server.
    lblDate->hide();
    dtpDate->hide();
    FlexStock = new ui::FlexGrid(Frame1);
    FlexStock->setObjectName(QStringLiteral("FlexStock"));
    // The grid and the date picker keep the light look of the other controls:
    // the two roles the panel sets are set back on them.
    QPalette light = QApplication::palette();
    // Writing back the colour just read looks idle, but it marks the role as set explicitly in the
    // palette. Without that mark both controls would inherit the dark colours of Frame1.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText}) light.setColor(role, light.color(role));
    FlexStock->setPalette(light);
    dtpDate->setPalette(light);
    lblHelp = label("lblHelp", QString::fromUtf8(KeyHelp));
    lblVipSumAmount = label("lblVipSumAmount", {});
    lblChange = label("lblChange", QStringLiteral("上单找零："), kai, 14.25, true);
    lblGetAmount = label("lblGetAmount", QStringLiteral("上单实收："), kai, 14.25, true);
    lblBillAmount = label("lblBillAmount", QStringLiteral("本单金额："), kai, 15.75, true);
    lblVIP = label("lblVIP", {}, kai, 14.25, true);
    QPalette red = dark;
    red.setColor(QPalette::WindowText, Qt::red);
    lblVipSumAmount->setPalette(red);
    QPalette help = dark;
    help.setColor(QPalette::WindowText, ui::colorFromBgr(ui::syscolor::HighlightText));
    lblHelp->setPalette(help);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(lblDate);
    dateRow->addWidget(dtpDate);
    dateRow->addStretch();
    bottom->addWidget(lblBillAmount, 0, 0);
    bottom->addWidget(lblGetAmount, 0, 1);
    bottom->addLayout(dateRow, 1, 0);
    bottom->addWidget(lblChange, 1, 1);
    bottom->addWidget(lblVipSumAmount, 2, 0, 1, 2);
    bottom->addWidget(lblVIP, 3, 0, 1, 2);
    bottom->addWidget(lblHelp, 4, 0, 1, 3);
    bottom->addWidget(FlexStock, 0, 2, 4, 1);
    bottom->setColumnStretch(0, 2);
    bottom->setColumnStretch(1, 2);
    bottom->setColumnStretch(2, 5);
    layout->addWidget(Frame1);

    sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("sb"));
    // These names are the object names by which startUp and showStorePanel look the panels up. The
    // pointers found are used without a test, so a name changed here must change there too.
    for (const char *key : {"message", "classname", "acctname", "stockname", "serverdate", "user"}) {
        auto *panel = new QLabel(sb);
        panel->setObjectName(QLatin1String(key));
        sb->addWidget(panel, QLatin1String(key) == QLatin1String("message") ? 2 : 1);
    }
    layout->addWidget(sb);
    connectLineHandlers();
}

void frmMain::buildToolbar()
{
    m_bands->addBand(QStringLiteral("mainmenu"), ui::BandKind::MenuBar);
    for (const ToolRow &t : Tools) {
        const QString caption = QString::fromUtf8(t.caption);
        if (t.opens)
            m_bands->addTool(QLatin1String(t.band), QLatin1String(t.key), caption, {}, ui::ToolStyle::SubMenu,
                             QLatin1String(t.opens));
        else
            m_bands->addTool(QLatin1String(t.band), QLatin1String(t.key), caption);
    }
}

// Single entry for toolbar commands, also called by handleKey and askForTillSettings with the same
// keys. An Error raised by a command is shown here and does not reach those callers.
void frmMain::actBar_ToolClick(const QString &toolKey)
{
    const QString key = toolKey.toLower();
    ModuleState &m = module();
    try {
        if (key == QLatin1String("noprint") || key == QLatin1String("preview")) {
            ui::Tool t = m_bands->tool(key);
            // Both tools flip on a press. Only the no-print choice is saved, and startUp reads it
            // back; the preview choice is gone when the window is.
            t.setChecked(!t.Checked());
            if (key == QLatin1String("noprint"))
                settings::SaveSetting(QStringLiteral("ZqIKPNu"), QStringLiteral("DEfaultValue"), QStringLiteral("Pos.NoPrint"),
                                      t.Checked() ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (key == QLatin1String("setpara")) {
            if (m_billId > 0) {
                ui::MsgBox(QStringLiteral("修改单据模式不允许参数设置!"), ui::mb::Information);
                return;
            }
            // The result is not looked at, so a cashier without the right is stopped here only by
            // an Error, which the catch below shows. The same holds for the other checks in this
            // method and in runVipTool.
            CheckRight(QStringLiteral("184"));
            changeSettings();
        } else if (key == QLatin1String("pageset")) {
            common::ShowPageSet(m_lsBill->flex(), m.cnStr, 13, QStringLiteral("salebill"));
        } else if (key == QLatin1String("exit")) {
            // This goes through closeEvent, where the cashier can still decide to stay.
            close();
        } else if (key == QLatin1String("openmoneybox")) {
            OpenMoneyBox(this);
        } else if (key == QLatin1String("salemxb")) {
            auto report = com::createObject(QStringLiteral("Zq_SaleReport_Ikpnu.Report"));
            com::call(report.get(), QStringLiteral("RunPosSaleMxb"),
                      {m.cnStr, m.userId, m.serverDate, m.className, m_stockName, m_machine});
            // Gives up ownership, so the report object outlives this branch. The designer objects
            // below are dropped when their branches end.
            report.release();
        } else if (key == QLatin1String("billdesiger")) {
            auto designer = com::createObject(QStringLiteral("ZqDesiger_dll.Desiger"));
            com::call(designer.get(), QStringLiteral("RunDesiger"), {m.cnStr, 99});
        } else if (key == QLatin1String("billdesiger_1")) {
            auto designer = com::createObject(QStringLiteral("ZqDj_Ikpnu.frmDefPrint"));
            com::call(designer.get(), QStringLiteral("Init"), {m.cnStr, m.userId, m.userName});
            com::call(designer.get(), QStringLiteral("exec"));
        } else if (key == QLatin1String("getmoney")) {
            CheckRight(QStringLiteral("185"));
            frmGetMoney takings(this);
            takings.init(m_stockId, m_stockName, m_machine);
            takings.exec();
            activateWindow();
        } else if (key == QLatin1String("getmoneylist")) {
            CheckRight(QStringLiteral("186"));
            frmGetMoney_List history(this);
            history.init(m_stockId, m_machine);
            ui::setMaximized(&history);
            history.exec();
            activateWindow();
        } else if (key == QLatin1String("viplist") || key == QLatin1String("vipjf") || key == QLatin1String("vipchangeno")
                   || key == QLatin1String("bogusvip") || key == QLatin1String("vipmodify")) {
            runVipTool(key);
        } else if (key == QLatin1String("vipjftopresend")) {
            AddJfExchangeItems();
        } else if (key == QLatin1String("querystockbal")) {
            ShowStockQuery();
        } else if (key == QLatin1String("mnuhelp")) {
            frmKeyHelp help(this);
            help.exec();
        } else if (key == QLatin1String("cancelvipjftopresend")) {
            cancelPointsForGoods();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// A new query window each time, on the counter's store.
void frmMain::ShowStockQuery()
{
    frmQueryStockBal query(this);
    query.setStockname(m_stockName);
    query.exec();
}

// Looks up the right to check and the member to call for one of the five member tools. The caller
// passes exactly the keys listed here; an unknown one would yield an empty right and an empty
// member name.
void frmMain::runVipTool(const QString &key)
{
    static const QHash<QString, QPair<QString, QString>> tools{
        {QStringLiteral("viplist"), {QStringLiteral("B134"), QStringLiteral("VipMan")}},
        {QStringLiteral("vipjf"), {QStringLiteral("709"), QStringLiteral("VipChangeJf")}},
        {QStringLiteral("vipchangeno"), {QStringLiteral("712"), QStringLiteral("ChangeVipNo")}},
        {QStringLiteral("bogusvip"), {QStringLiteral("713"), QStringLiteral("AddBogusVip")}},
        {QStringLiteral("vipmodify"), {QStringLiteral("B132"), QStringLiteral("ModifyVip")}},
    };
    const auto [right, member] = tools.value(key);
    CheckRight(right);
    ModuleState &m = module();
    auto vip = com::createObject(QStringLiteral("ZqIkpnu_VipMan.VipMan"));
    // VipMan and VipChangeJf take the user name as a third argument, the other three members do
    // not. A new row in the table has to be sorted into one of the two forms.
    const bool withName = member == QLatin1String("VipMan") || member == QLatin1String("VipChangeJf");
    com::call(vip.get(), member, withName ? QVariantList{m.cnStr, m.userId, m.userName} : QVariantList{m.cnStr, m.userId});
}

void frmMain::askForTillSettings()
{
    // Nothing is asked if startUp failed, if the till already has its settings, or if a stored
    // sale is being changed, where the settings are refused anyway.
    if (!m_started || m_posPara || m_billId > 0) return;
    // A new till cannot sell before it is set: the settings open by
    // themselves, as 工具箱 → 设置收银参数 opens them.
    ui::MsgBox(QStringLiteral("这台收银机还没有设置收银参数，请先设置收银参数。"), ui::mb::Information);
    actBar_ToolClick(QStringLiteral("setpara"));
}

// Takes over what the settings window stored, without a restart. Cancelling it changes nothing
// here. Store and till have to be set before readPosPara, which looks the counter settings up by
// both.
void frmMain::changeSettings()
{
    frmSetPara settingsWindow(this);
    settingsWindow.exec();
    if (!settingsWindow.IsOk()) return;
    m_stockName = settingsWindow.Stockname();
    m_lsBill->InitStock(settingsWindow.StockID(), m_stockName);
    m_stockId = settingsWindow.StockID();
    m_billNoBegChar = settingsWindow.BillNoBegChar();
    // Read back from the saved setting rather than from the window, so it passes through the same
    // till rule as at startup.
    m_machine = savedTill();
    showStorePanel();
    if (m_stockId > 0) {
        m_posPara = readPosPara(GetConnString(), m_stockId, m_machine);
        if (m_posPara) {
            m_lsBill->setAutoNewRow(m_posPara->autoNewRow);
            m_lsBill->setPriceType(m_posPara->priceType);
        }
    }
    // The name is saved, not the id. startUp reads it and asks findStore for the id again.
    settings::SaveSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Pos.Ikpo"), QStringLiteral(".DefaultStockName"),
                          m_stockName);
    m_lsBill->setEnabledGrid(true);
}

void frmMain::showStorePanel()
{
    // A store's only till has no number: no empty caption is shown for it.
    QString text = QStringLiteral("专卖店:") + m_stockName;
    if (!m_machine.isEmpty()) text += QStringLiteral("  收银机号：") + m_machine;
    sb->findChild<QLabel *>(QStringLiteral("stockname"))->setText(text);
}

// Appends one gift below the existing ones. Everything is stored as text, numbers included, and
// giftRecordset parses it back when the sale is saved. Cells are addressed by column key, so the
// columns can be reordered here without harm.
void frmMain::addGiftRow(const GiftRow &gift)
{
    ui::FlexGrid *g = FlexPreSend;
    const int r = g->Rows();
    g->setRows(r + 1);
    auto put = [&](const char *key, const QString &text) { g->setTextMatrix(r, g->ColIndex(QLatin1String(key)), text); };
    put("FName", gift.name);
    put("FProductNo", gift.productNo);
    put("FColor", gift.color);
    put("FSize", gift.size);
    put("FQty", plainNumber(gift.qty));
    put("FRetailPrice", plainNumber(gift.retailPrice));
    put("FItemID", QString::number(gift.itemId));
    put("FSizeID", QString::number(gift.sizeId));
    put("FUnitCost", plainNumber(gift.unitCost));
    put("FKey", gift.key);
    fraPreSend->show();
}

// Serves two cases. For a product, itemId is set and the total is 0; for the amount band, itemId
// is 0 and the total decides. `key` ties the row to its origin: the line's key, or "1" for the
// amount band. Leaving the window without a choice adds nothing.
void frmMain::offerGift(int itemId, const Currency &total, const QString &key)
{
    frmPreSendItem gifts(this);
    gifts.init(itemId, m_stockName, total);
    gifts.exec();
    if (!gifts.IsOk()) return;
    addGiftRow({gifts.ProductName(), gifts.ProductNo(), gifts.SelColor(), gifts.SelSize(), Currency(gifts.PreSendQty()),
                gifts.RetailPrice(), gifts.UnitCost(), gifts.PreSendItemID(), gifts.SelSizeID(), key});
}

void frmMain::removeGiftsOf(const QString &key)
{
    // An empty key would match gift rows whose own key is empty, so it removes nothing.
    if (key.isEmpty()) return;
    const int keyCol = FlexPreSend->ColIndex(QStringLiteral("FKey"));
    // Runs from the bottom up because removing a row shifts those below it. Going down, the second
    // of two neighbouring gifts of the same line would be skipped. Row 0 holds the headings.
    for (int r = FlexPreSend->Rows() - 1; r >= 1; --r)
        if (FlexPreSend->TextMatrix(r, keyCol) == key) FlexPreSend->RemoveItem(r);
}

// Swaps points for one article of a plan. A member is required, since the points come from that
// member's balance. Leaving the window without a choice keeps an earlier exchange in place,
// because the old one is cancelled only after the new one is confirmed.
void frmMain::AddJfExchangeItems()
{
    if (m_vip.id == 0) {
        ui::MsgBox(QStringLiteral("非会员销售，不能使用积分换商品！"));
        return;
    }
    // The exchange replaces the sale's own, so a changed sale's stored
    // points come back whole, and no points for goods of this sale are taken off.
    Currency pointsBack;
    if (m_billId > 0) {
        // The stored payment works out what it owes back to this member. With no stored payment
        // found, pointsBack stays 0 and just the current balance counts.
        if (const auto stored = readStoredPayment(module().cnStr, m_billId)) pointsBack = stored->pointsBackTo(m_vip.id);
    }
    frmJfExchange exchange(this);
    exchange.init(m_stockName, m_vip.id, pointsBack);
    exchange.exec();
    if (!exchange.IsOk()) return;
    // The sale carries one points exchange: the new one replaces the old.
    cancelPointsForGoods();
    // The row's key carries the number of points behind its prefix. cancelPointsForGoods
    // recognises the row by its mark, and giftRecordset writes the key into the memo of the saved
    // gift.
    addGiftRow({exchange.ProductName(), exchange.ProductNo(), exchange.SelColor(), exchange.SelSize(),
                Currency(exchange.PreSendQty()), exchange.RetailPrice(), exchange.UnitCost(), exchange.PreSendItemID(),
                exchange.SelSizeID(), PointsForGoodsKey + plainNumber(exchange.JfExchange())});
    // Set after cancelPointsForGoods, which zeroes it. SettleBill adds it to the points turned
    // into money: 300 here and 200 there are saved as 500 spent.
    m_jfExchange = exchange.JfExchange();
}

// Parks the sale on screen in m_held, in memory alone, and clears the counter for the next
// customer. Copying has to finish before ClearBill, which empties the lines, the gifts and the
// member.
void frmMain::HoldBill()
{
    if (m_billId > 0) {
        ui::MsgBox(QStringLiteral("修改单据模式不允许挂单!"), ui::mb::Exclamation);
        return;
    }
    ui::FlexGrid *g = m_lsBill->flex();
    const int itemCol = g->ColIndex(QStringLiteral("FItemID"));
    // A sale whose first line has no product counts as empty and is not held. RecallBill relies on
    // this to call HoldBill without asking first.
    if (g->Rows() < 2 || g->ValueMatrix(1, itemCol) <= 0) return;
    HeldSale held;
    const QLocale here;
    // The number is the position in m_held, counted from 1. Emptied slots stay in the list, so a
    // number is not given out twice. The three texts go in with one arg call, so a product name
    // that contains a "%3" is not expanded.
    held.name = QStringLiteral("%1~%2~%3 %4")
                    .arg(m_held.size() + 1)
                    .arg(g->TextMatrix(1, g->ColIndex(QStringLiteral("FName"))),
                         here.toString(QDate::currentDate(), QLocale::ShortFormat),
                         // The shop's own clock, without a time-zone name.
                         QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    for (int r = 1; r < g->Rows(); ++r) {
        // Rows without a product, such as the blank entry row at the end, are left out; RecallBill
        // adds a fresh one.
        if (g->ValueMatrix(r, itemCol) <= 0) continue;
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c) cells << g->TextMatrix(r, c);
        held.lines << cells;
    }
    for (int r = 1; r < FlexPreSend->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < FlexPreSend->Cols(); ++c) cells << FlexPreSend->TextMatrix(r, c);
        held.gifts << cells;
    }
    // The two captions are kept as shown, so recalling the sale needs no member lookup in the
    // database.
    held.vip = m_vip;
    held.vipCaption = lblVIP->text();
    held.vipPoints = lblVipSumAmount->text();
    held.jfExchange = m_jfExchange;
    m_held << held;
    ClearBill();
}

// Slots that were recalled yield empty names and still keep their place. The number picked in the
// list therefore matches the position RecallBill expects.
QStringList frmMain::heldBillNames() const
{
    QStringList names;
    for (const HeldSale &h : m_held) names << h.name;
    return names;
}

// Looks at all rows, unlike HoldBill, which judges by the first one.
bool frmMain::hasSaleLines() const
{
    const ui::FlexGrid *g = m_lsBill->flex();
    const int itemCol = g->ColIndex(QStringLiteral("FItemID"));
    for (int r = 1; r < g->Rows(); ++r)
        if (g->ValueMatrix(r, itemCol) > 0) return true;
    return false;
}

// Counts the slots still in use; m_held.size() would include those already recalled.
int frmMain::heldCount() const
{
    return int(std::count_if(m_held.begin(), m_held.end(), [](const HeldSale &h) { return !h.name.isEmpty(); }));
}

// Brings back held sale n, counted from 1. A number out of range or a slot already recalled is
// ignored.
void frmMain::RecallBill(int n)
{
    if (n < 1 || n > m_held.size() || m_held[n - 1].name.isEmpty()) return;
    // The sale on screen is held first and takes a new slot at the end, so n still points at the
    // same sale. ClearBill is still needed after it, because HoldBill leaves the screen alone when
    // the first line is empty.
    HoldBill();
    ClearBill();
    const HeldSale held = m_held[n - 1];
    // The member has to be restored after ClearBill, which resets the id, debt and flags, and
    // before the lines go back in.
    m_vip = held.vip;
    m_jfExchange = held.jfExchange;
    lblVIP->setText(held.vipCaption);
    lblVipSumAmount->setText(held.vipPoints);
    m_lsBill->initVip(m_vip.no, m_vip.zkRate, m_vip.birthDay);
    ui::FlexGrid *g = m_lsBill->flex();
    // One heading row, the held lines and one blank entry row: three lines give five rows, with
    // the lines in rows 1 to 3 and the entry in row 4.
    g->setRows(1 + held.lines.size() + 1);
    for (int i = 0; i < held.lines.size(); ++i)
        for (int c = 0; c < held.lines[i].size() && c < g->Cols(); ++c) g->setTextMatrix(1 + i, c, held.lines[i][c]);
    const int entry = g->Rows() - 1;
    for (int c = 0; c < g->Cols(); ++c) g->setTextMatrix(entry, c, QString());
    g->setTextMatrix(entry, 0, QString::number(entry));
    for (const QStringList &gift : held.gifts) {
        const int r = FlexPreSend->Rows();
        FlexPreSend->setRows(r + 1);
        for (int c = 0; c < gift.size() && c < FlexPreSend->Cols(); ++c) FlexPreSend->setTextMatrix(r, c, gift[c]);
    }
    // The cells were written as plain text, so the total is worked out anew once all lines are
    // back.
    ShowBillAmount();
    // The slot is emptied, not removed; removing it would shift the later sales and their numbers.
    m_held[n - 1] = HeldSale();
    g->Select(entry, 1);
    m_lsBill->setFocus();
    // The panel shows the stock of the sale taken back (its last line), read now.
    if (entry > 1) ShowItemStock(entry - 1);
}

// Drops the points exchange of the sale: the points count and the gift bought with it. Stopping at
// the first match is enough because AddJfExchangeItems calls this before it adds a row, and
// leaving at once avoids walking on over shifted rows.
void frmMain::cancelPointsForGoods()
{
    m_jfExchange = Currency();
    const int keyCol = FlexPreSend->ColIndex(QStringLiteral("Fkey"));
    for (int r = 1; r < FlexPreSend->Rows(); ++r) {
        if (FlexPreSend->TextMatrix(r, keyCol).startsWith(PointsGiftMark)) {
            FlexPreSend->RemoveItem(r);
            return;
        }
    }
}

// Reads everything the counter needs, in an order that matters: the system settings before the
// period test, the store and till before the counter settings, and the gift columns before
// ClearBill. True means the screen is ready to sell.
bool frmMain::startUp()
{
    ModuleState &m = module();
    try {
        // 1. Server date.
        m.serverDate = common::GetServerDate(m.cnStr);
        // 2. Print toggle.
        m_bands->tool(QStringLiteral("noprint"))
            .setChecked(settings::GetSetting(QStringLiteral("ZqIKPNu"), QStringLiteral("DEfaultValue"),
                                             QStringLiteral("Pos.NoPrint"), QStringLiteral("0"))
                        == QLatin1String("1"));
        // 3. Customer display.
        m_display.init(1, 2400);
        // 4. System settings.
        applySystemSettings();
        // 5. Period test.
        const QDate monthStart(m.curYear, m.curPeriod, 1);
        // applySystemSettings has just refreshed the open month. With June open and the server
        // still at 31 May, the cashier is warned, but the start goes on.
        if (monthStart.isValid() && monthStart > m.serverDate && m_billId == 0)
            ui::MsgBox(QStringLiteral("服务器系统日期“%1”小于软件的当前月份(%2)，请先调整服务器日期！")
                           .arg(m.serverDate.toString(QStringLiteral("yyyy-MM-dd")),
                                monthStart.toString(QStringLiteral("yyyy-MM-dd"))),
                       ui::mb::Information);
        // 6. Store.
        m_stockName = settings::GetSetting(QStringLiteral("ZqSyJxc"), QStringLiteral("Pos.Ikpo"),
                                           QStringLiteral(".DefaultStockName"), {})
                          .trimmed();
        // Stays 0 when the saved name matches no store, or when none was saved yet.
        m_stockId = 0;
        if (auto store = findStore(m.cnStr, m_stockName)) {
            m_stockId = store->id;
            m_billNoBegChar = store->begChar;
            m_lsBill->InitStock(m_stockId, m_stockName);
        }
        // 7. Till.
        m_machine = savedTill();
        // 8. Counter settings.
        if (!(m_stockId < 1 && m_billId > 0)) {
            // Skipped only for a changed sale without a known store. In the other cases an empty
            // result locks the grid until changeSettings unlocks it.
            m_posPara = readPosPara(m.cnStr, m_stockId, m_machine);
            if (!m_posPara) {
                // askForTillSettings opens the settings once the screen shows.
                m_lsBill->setEnabledGrid(false);
            } else {
                m_lsBill->setAutoNewRow(m_posPara->autoNewRow);
                m_lsBill->setPriceType(m_posPara->priceType);
            }
        }
        // 9.
        m_firstActivate = true;
        // 10-14.
        refreshCashier();
        int user = m.userId;
        m_lsBill->init(m.cnStr, user, m.serverDate, 99);
        sb->findChild<QLabel *>(QStringLiteral("user"))->setText(QStringLiteral("收银员:") + m.userName);
        sb->findChild<QLabel *>(QStringLiteral("serverdate"))
            ->setText(QStringLiteral("服务器日期:") + m.serverDate.toString(QStringLiteral("yyyy-MM-dd")));
        showStorePanel();
        sb->findChild<QLabel *>(QStringLiteral("classname"))->setText(QStringLiteral("班次：") + m.className);
        sb->findChild<QLabel *>(QStringLiteral("acctname"))->setText(QStringLiteral("帐套名称：") + m.acctName);
        // Has to come before ClearBill, which cuts the gift list back to its heading row.
        setUpGiftList();
        // 15.
        ClearBill();
        // Set last, so the ClearBill just above does not read the system settings a second time,
        // and so an Error in an earlier step leaves the screen marked as not started.
        m_started = true;
    } catch (const Error &e) {
        // Nothing can be sold on a screen that did not start: no server date.
        m_lsBill->setEnabledGrid(false);
        ui::showError(e);
    }
    return m_started;
}

// Applies the system settings to this window, the line grid and the module state. It runs at
// startup and again at each new sale, so it must be repeatable.
void frmMain::applySystemSettings()
{
    ModuleState &m = module();
    Decimal6 jfRate, jfBirthday, jfSdyh;
    Currency zkBirthday;
    int jfFormula = 0, actionDays = 0;
    // Reset first, because a key missing from the profile has no row in the loop and would
    // otherwise keep the value of the previous reading.
    m_vipQk = m_autoDelRefBill = m_mustInputSaler = false;
    m_amountBogusToVip = Currency();
    bool limitZero = false;
    for (const auto &[rawKey, value] : readSystemProfile(m.cnStr)) {
        const QString key = rawKey.toLower();
        if (key == QLatin1String("amountdecimalbit")) {
            m.amountDecimalBit = wholeNumber(value);
            m_lsBill->setAmountDecimalBit(m.amountDecimalBit);
        } else if (key == QLatin1String("pricedecimalbit")) {
            m_lsBill->setPriceDecimalBit(wholeNumber(value));
        } else if (key == QLatin1String("priceformula")) {
            bool ok = false;
            const int formula = value.trimmed().toInt(&ok);
            // Of all these settings this one must be a whole number, or an Error ends the reading
            // before the points and birthday rules are passed on. During startUp that keeps the
            // counter closed; in ClearBill the message is shown and the clearing goes on.
            if (!ok) zq::raise(QStringLiteral("系统参数PriceFormula“%1”不是数字！").arg(value));
            m_lsBill->setVipPriceFormula(formula);
        } else if (key == QLatin1String("jfrate")) {
            jfRate = leadingDecimal6(value);
        } else if (key == QLatin1String("birthday_jfrate")) {
            jfBirthday = leadingDecimal6(value);
        } else if (key == QLatin1String("jfrate_sdyh")) {
            jfSdyh = leadingDecimal6(value);
        } else if (key == QLatin1String("jfformula")) {
            jfFormula = wholeNumber(value);
        } else if (key == QLatin1String("birthday_zkrate")) {
            zkBirthday = leadingNumber(value);
        } else if (key == QLatin1String("birthday_actionday")) {
            actionDays = wholeNumber(value);
        } else if (key == QLatin1String("vipqk")) {
            m_vipQk = value == QLatin1String("1");
        } else if (key == QLatin1String("autodelrefbill")) {
            m_autoDelRefBill = value == QLatin1String("1");
        } else if (key == QLatin1String("amountbogustovip")) {
            m_amountBogusToVip = leadingNumber(value);
        } else if (key == QLatin1String("mustinputsaler")) {
            m_mustInputSaler = value == QLatin1String("1");
        } else if (key == QLatin1String("limitzerostock")) {
            limitZero = value == QLatin1String("1");
            m_lsBill->setLimitZeroStock(limitZero);
        }
    }
    // The open month as every library reads it; a missing setting leaves
    // the month the counter was started with.
    const common::OpenMonth open = common::openMonth(m.cnStr);
    if (open.year > 0) m.curYear = open.year;
    if (open.month > 0) m.curPeriod = open.month;
    // Passed on after the loop, because the rows may come in any order and both calls need several
    // settings at once.
    m_lsBill->InitJf(jfRate, jfFormula, jfBirthday, jfSdyh);
    m_lsBill->InitVipZk(zkBirthday, actionDays);
}

// Takes over what depends on the cashier: whether SettleBill may keep a PC date that differs from
// the server's, whether prices can be changed in the grid, and the limit on odd money handed to
// the payment window. With false as second argument the check's answer is used, and a missing
// right just turns the option off.
void frmMain::refreshCashier()
{
    m_allowDateDiff = CheckRight(QStringLiteral("708"), false);
    m_lsBill->setAllowModifyPrice(CheckRight(QStringLiteral("182"), false));
    m_maxOddMent = readMaxOddMent(GetConnString(), GetUserID());
}

void frmMain::setUpGiftList()
{
    ui::FlexGrid *g = FlexPreSend;
    // FKey has to remain the last column: giftRecordset and SettleBill read it as Cols() - 1, not
    // by its key.
    g->setCols(int(std::size(GiftCols)));
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(0);
    for (int c = 0; c < int(std::size(GiftCols)); ++c) {
        g->setColKey(c, QLatin1String(GiftCols[c][0]));
        g->setTextMatrix(0, c, QString::fromUtf8(GiftCols[c][1]));
    }
    g->setColHidden(-1, false);
    g->setEditable(ui::FlexGrid::EditNone);
    SetGridFormat(g, FormName + QStringLiteral(".PreSend"));
    // A saved layout keeps widths only: ids, keys and costs stay hidden
    // whatever width a cashier once gave them.
    for (const char *key : HiddenGiftCols) g->setColHidden(g->ColIndex(QLatin1String(key)), true);
}

void frmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // startUp sets m_firstActivate, and the first showing uses it up. Showing the window again
    // therefore does not load the stored sale over changes already made.
    if (m_billId > 0 && m_firstActivate) {
        m_firstActivate = false;
        LoadPosBill();
    }
    if (m_lsBill->isEnabled()) m_lsBill->setFocus();
}

// Asks before a new sale's window closes, with "no" as the default button. A changed sale closes
// without a question, which lets SettleBill close the window itself after saving. `closed` is
// emitted only when the window really goes.
void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_billId == 0) {
        // Held sales and the sale being scanned live in this window only:
        // say what goes with it (否 keeps it, and the program's exit with it).
        const int held = heldCount();
        const bool selling = hasSaleLines();
        QString question;
        if (selling && held > 0)
            question = QStringLiteral("当前的销售还没有结算，还有%1张挂单未处理，退出后都将丢失，是否退出？").arg(held);
        else if (selling)
            question = QStringLiteral("当前的销售还没有结算，退出后将丢失，是否退出？");
        else if (held > 0)
            question = QStringLiteral("还有%1张挂单未处理，退出后将丢失，是否退出？").arg(held);
        else
            question = QStringLiteral("您是否现在要退出收银单？");
        if (ui::MsgBox(question, ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2) != ui::mb::Yes) {
            event->ignore();
            return;
        }
        m_display.reset();
    }
    QWidget::closeEvent(event);
    emit closed();
}

void frmMain::ShowPriceOnLed(const Currency &price) { m_display.showPrice(price); }

// ---------------------------------------------------------------- stock panel and line events

void frmMain::connectLineHandlers()
{
    FlexStock->setEditable(ui::FlexGrid::EditNone);
    FlexStock->setFixedCols(0);
    FlexStock->setFixedRows(1);
    FlexStock->setRows(1);
    FlexStock->setCols(2);
    // The panel follows the line: a move within it changes nothing, and the
    // grid reports a product entry with 0 as the old row.
    connect(m_lsBill, &billgrid::LsBill::AfterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        if (oldRow != newRow) ShowItemStock();
    });
    connect(m_lsBill, &billgrid::LsBill::TotalAmount, this, [this](const Currency &sum) {
        lblBillAmount->setText(billAmountText(sum));
    });
    FlexPreSend->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    // Widths are stored under the same name setUpGiftList loads them from, so a column the cashier
    // drags keeps its width at the next start.
    connect(FlexPreSend, &ui::FlexGrid::AfterUserResize, this,
            [this](int, int) { SaveGridWidths(FlexPreSend, FormName + QStringLiteral(".PreSend"), false); });
}

// Fills the stock panel for a line. Failures are shown and end here, which suits a move in the
// grid. SettleBill must not lose them, so it calls ShowLineStock directly.
void frmMain::ShowItemStock(int row)
{
    try {
        billgrid::ShowLineStock(FlexStock, *m_lsBill, {GetConnString(), m_stockId, m_stockName, true, row});
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Returns the total and hands back in decimalDiff the difference that SettleBill adds to the odd
// money of the sale.
Currency frmMain::saleTotal(Currency &decimalDiff)
{
    return m_lsBill->GetSumAmount(decimalDiff);
}

Currency frmMain::salePoints()
{
    // Points are stored to four places.
    return m_lsBill->SumJf().toCurrency();
}

// Attaches a member to the sale and adds what that member still has to pick up. takeMember has to
// come first, because the pick-up lines are looked up by m_vip.id.
void frmMain::InputVipCard()
{
    frmVIPCard card(this);
    card.init(QString());
    card.exec();
    if (!card.IsOk()) return;
    try {
        takeMember(card.member(), card.BirthDate());
        // The member's open lend-outs, then open orders, as pick-up lines.
        m_lsBill->RemoteRefRow();
        // Each kind is queried and filled on its own, with its number passed along to FillData. An
        // Error in the first kind means the second is not tried.
        for (int kind : {27, 21}) {
            db::RecordsetPtr lines = openPickUpLines(GetConnString(), m_vip.id, kind);
            m_lsBill->FillData(lines, true, kind);
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Shows a member by id without adding pick-up lines, unlike InputVipCard. An unknown id leaves the
// sale's member as it was, and a record without a valid birthday keeps the one already in m_vip.
void frmMain::ShowVipInfo(int vipId)
{
    const QList<MemberRow> found = findMembers(GetConnString(), {}, vipId);
    if (found.isEmpty() || vipId <= 0) return;
    const MemberRow &m = found.first();
    takeMember(m, m.birthDate.isValid() ? m.birthDate : m_vip.birthDay);
}

// Makes m the member of the sale: fills m_vip, writes both captions and hands number, discount
// rate and birthday to the line grid.
void frmMain::takeMember(const MemberRow &m, const QDate &birthDay)
{
    QString caption = QStringLiteral("会员：") + m.no + QLatin1Char(' ') + m.owner + QStringLiteral("  ")
                      + (m.bogus ? QStringLiteral("预备会员") : QString());
    m_vip.id = m.id;
    m_vip.no = m.no;
    m_vip.sumJf = m.sumJf;
    m_vip.sumJfUn = m.sumJfUn;
    m_vip.bogus = m.bogus;
    // The rate is a percentage and the caption shows tenths, as is usual in Chinese shops: 85
    // becomes 8.5折, and 100 is shown as full price.
    caption += m.zkRate == Currency(100) ? QStringLiteral("(全折)")
                                          : QStringLiteral("(") + plainNumber(m.zkRate / Currency(10)) + QStringLiteral("折)");
    lblVIP->setText(caption);
    m_vip.birthDay = birthDay;
    // Buying on credit needs both the member's own permission and the system setting VipQk.
    m_vip.allowQk = m.allowQk && m_vipQk;
    // A provisional member buys at the full price.
    m_vip.zkRate = m.bogus ? Currency(100) : m.zkRate;
    // Uses m_vip.id, so the id has to be set above. The debt goes into the caption and later to
    // the payment window.
    m_vip.qkAmount = memberDebt(GetConnString(), m_vip.id);
    lblVipSumAmount->setText(QStringLiteral("可用积分:%1  累计积分:%2   欠款金额：%3")
                                 .arg(m_vip.sumJfUn.roundHalfAwayFromZero(2).toString(2),
                                      m_vip.sumJf.roundHalfAwayFromZero(2).toString(2),
                                      m_vip.qkAmount.roundHalfAwayFromZero(2).toString(2)));
    m_lsBill->initVip(m_vip.no, m_vip.zkRate, m_vip.birthDay);
}

// Works out the total on demand and stores it in m_billAmount. The TotalAmount signal, by
// contrast, refreshes just the label. The rounding difference is not needed here.
void frmMain::ShowBillAmount()
{
    Currency diff;
    m_billAmount = saleTotal(diff);
    lblBillAmount->setText(billAmountText(m_billAmount));
}

// Empties lines, gifts, points exchange and member for the next sale. With rereadSettings false
// the server is left alone, as SettleBill needs when it cannot be reached.
void frmMain::ClearBill(bool rereadSettings)
{
    // A new sale follows the settings as they are now: 参数设置 on another
    // PC (members' debt, points, decimals) may have changed them meanwhile.
    if (m_started && rereadSettings) {
        try {
            // A failed reading is shown, and the sale is cleared all the same.
            applySystemSettings();
        } catch (const Error &e) {
            ui::showError(e);
        }
    }
    m_lsBill->ClearTableData();
    // Comes after the lines are gone, so the label shows the total of an empty sale.
    ShowBillAmount();
    m_jfExchange = Currency();
    m_vip.qkAmount = Currency();
    m_vip.id = 0;
    m_vip.allowQk = false;
    m_vip.bogus = false;
    lblVIP->clear();
    lblVipSumAmount->clear();
    // One row remains: the headings.
    FlexPreSend->setRows(1);
}

// Turns the gift list into the recordset that SaveData stores with the sale. Ids and prices are
// parsed from the cell texts that addGiftRow wrote. An empty list gives an empty recordset, not a
// null pointer.
db::RecordsetPtr frmMain::giftRecordset()
{
    db::RecordsetPtr rs = billdata::newGiftRecordset();
    ui::FlexGrid *g = FlexPreSend;
    auto cell = [g](int r, const char *key) { return g->TextMatrix(r, g->ColIndex(QLatin1String(key))); };
    const int last = g->Cols() - 1;
    for (int r = 1; r < g->Rows(); ++r) {
        rs->AddNew();
        rs->setValue("FItemID", int(leadingNumber(cell(r, "FItemID")).toInt64Truncated()));
        rs->setValue("FSizeID", int(leadingNumber(cell(r, "FSizeID")).toInt64Truncated()));
        rs->setValue("FRetailPrice", leadingNumber(cell(r, "FRetailPrice")).toVariant());
        rs->setValue("FUnitCost", leadingNumber(cell(r, "FUnitCost")).toVariant());
        rs->setValue("FColor", cell(r, "FColor"));
        rs->setValue("FQty", cell(r, "FQty"));
        // The last column is the gift's key. A points exchange keeps its key as the memo, so the
        // points can be read from the saved sale; a gift of a product or of the amount band is
        // marked as a promotion instead.
        const QString from = g->TextMatrix(r, last);
        rs->setValue("FMemo", from.startsWith(PointsGiftMark) ? from : QStringLiteral("促销赠品"));
        rs->Update();
    }
    // Adding leaves the cursor on the last record, so it goes back to the start for the reader. An
    // empty recordset has no first record to move to.
    if (rs->RecordCount() > 0) rs->MoveFirst();
    return rs;
}

// Settles the sale from date check to receipt. Each return before the save leaves the sale on
// screen so the cashier can correct it and press again. Once SaveData has returned, the sale is
// stored, and later failures such as printing do not undo it.
void frmMain::SettleBill()
{
    ModuleState &m = module();
    try {
        if (!m_started) zq::raise(QStringLiteral("收银台未能正常启动，不能结算！"));
        // A stored sale is only replaced by what was loaded from it.
        if (m_billId > 0 && !m_storedSaleLoaded) zq::raise(QStringLiteral("单据未能调入，不能保存！"));
        // 1.
        auto object = com::createObject(QStringLiteral("Zq_BillData_IKPNu.PosData"));
        // The cast gives typed access to SaveData. It yields null when the component is of another
        // type, which ends the settling with an Error.
        auto *posData = qobject_cast<billdata::PosData *>(object.get());
        if (!posData) zq::raise(QStringLiteral("部件“Zq_BillData_IKPNu.PosData”不可用！"), err::ComponentMissing);

        // 2. The bill date.
        QDate billDate;
        if (m_billId < 1) {
            billDate = QDate::currentDate();
            // With the PC at 2 June and the server at 1 June, a cashier holding the right is asked
            // and may keep 2 June; without the right the sale is silently dated 1 June.
            if (billDate != m.serverDate) {
                if (m_allowDateDiff) {
                    if (ui::MsgBox(QStringLiteral("服务器日期与当前系统日期不一致，是否继续？"),
                                   ui::mb::Question | ui::mb::YesNo)
                        != ui::mb::Yes)
                        return;
                } else {
                    billDate = m.serverDate;
                }
            }
        } else {
            if (!ui::refuseImpossibleDates(this)) return;
            billDate = dtpDate->date();
            // The first day of the open month is the earliest date allowed: with June open, 1 June
            // passes and 31 May is refused.
            if (QDate(m.curYear, m.curPeriod, 1) > billDate) {
                ui::MsgBox(QStringLiteral("不能将单据日期修改成以前月份!"), ui::mb::Information);
                dtpDate->setFocus();
                return;
            }
        }

        // A sale without lines is never saved (a second "+" on an empty counter).
        ui::FlexGrid *lines = m_lsBill->flex();
        if (!m_lsBill->HasLines()) {
            ui::MsgBox(QStringLiteral("没有单据明细！"), ui::mb::Exclamation);
            return;
        }
        // From here to the save (the payment window aside), a server out of
        // reach is told as the sale not saved, and a server slow to answer is
        // shown as a wait. So no step of it may tell a failure and go on: the
        // stock panel follows the first line here, a failure ending the settling.
        std::optional<db::SaveScope> settling(std::in_place);
        // 3-5. The total, on the display as well.
        {
            // The block keeps this selection from reaching ShowItemStock, which would show a
            // failure and let the settling continue. The call after it does the same work but
            // passes its Error on.
            const QSignalBlocker panelStays(m_lsBill);
            lines->Select(1, lines->ColIndex(QStringLiteral("FProductNo")));
        }
        billgrid::ShowLineStock(FlexStock, *m_lsBill, {GetConnString(), m_stockId, m_stockName, true, -1});
        Currency decimalDiff;
        const Currency total = saleTotal(decimalDiff);
        m_display.showTotal(total);

        // 6-7. Gifts: the amount band's gift of an earlier attempt goes, the band is asked again.
        const int last = FlexPreSend->Cols() - 1;
        // One row at most can carry this key, since each attempt removes the old one before it
        // asks for a new one. That makes it possible to leave the loop right after the removal.
        for (int r = 1; r < FlexPreSend->Rows(); ++r) {
            if (FlexPreSend->TextMatrix(r, last) == QLatin1String("1")) {
                FlexPreSend->RemoveItem(r);
                break;
            }
        }
        // The band is tested against the total just worked out, so a line added since the last
        // attempt can bring a different gift or none.
        if (amountBandApplies(m.cnStr, m_stockName, total)) offerGift(0, total, QStringLiteral("1"));
        // 8.
        db::RecordsetPtr gifts = giftRecordset();

        // 9. The lines.
        m_lsBill->CheckAllowSave(m_billId, m_mustInputSaler);

        // 10. Payment.
        frmSettle settle(this);
        settle.setPointsOnGoods(m_jfExchange);
        settle.init(total, m_maxOddMent, m_lsBill->SumQty(), m_vip.qkAmount, m_vip.id, m_vip.allowQk, m_stockName);
        settle.showRounding(decimalDiff.roundHalfEven(2));
        // A changed sale opens with what it was paid with.
        if (m_billId > 0) {
            // A null result, with no payment found, leaves the payment window as init set it up.
            if (const auto stored = readStoredPayment(m.cnStr, m_billId)) settle.presetStored(*stored);
        }
        // The payment window tells its own failures; what else runs while
        // the cashier is in it is not the sale's.
        settling.reset();
        settle.exec();
        // The lines and gifts stay for another attempt. An amount band gift chosen above stays
        // listed too, and the next attempt replaces it.
        if (!settle.OK()) return;
        settling.emplace();

        // 11-12. Save.
        posData->Init(m.cnStr, m.curYear, m.curPeriod);
        db::RecordsetPtr billData = m_lsBill->GetBillData(m_billId);
        // Kept with the sale should its fate be told only later.
        const db::SaveScreen onScreen(saleOnScreen(total));
        // Two arguments are sums. Odd money of 0.30 from the payment window and a rounding
        // difference of 0.04 are saved as 0.34. Points spent are those turned into money plus
        // those spent on goods, while salePoints passes the points earned.
        const int interId = posData->SaveData(
            m_stockId, billDate, billData, settle.SumAmount(), leadingNumber(settle.GetCash()), settle.GetBlankCard(),
            settle.GetDyq(), settle.OddMent() + decimalDiff.roundHalfEven(2), m_lsBill->BillRemark(), m.className,
            settle.QkAmount(), m_vip.id, m.userId, settle.GetAmount(), leadingNumber(settle.Change()), settle.GetQk(),
            gifts, salePoints(), m_autoDelRefBill, m_amountBogusToVip, settle.ExchangeJf() + m_jfExchange,
            settle.GetJfAmount(), m_machine, m_billId, m_billNoBegChar);
        // Ends the scope before anything else runs, so that a failure while clearing or printing
        // is not told as a sale that was not saved.
        settling.reset();
        emit settled(interId);
        // A sale whose answer the link lost and that was found stored (the
        // commit told it, with its number) clears as after any sale.

        // 13. A changed sale closes its window.
        if (m_billId > 0) {
            // The window goes without printing a receipt and without clearing the counter;
            // closeEvent asks nothing for a changed sale.
            close();
            return;
        }
        // 14-16.
        lblChange->setText(QStringLiteral("上单找零：") + settle.Change());
        lblGetAmount->setText(QStringLiteral("上单客付：") + plainNumber(settle.GetAmount()));
        m_display.showChange(leadingNumber(settle.Change()));
        ClearBill();
        // The panel no longer shows the stock from before the sale.
        ShowItemStock();
        // 17-18.
        printReceipt(interId);
    } catch (const Error &e) {
        // Printing is the last step, so by then the sale is stored and the counter cleared; a
        // plain notice is enough.
        if (e.number() == print::PortNotFoundError) {
            ui::MsgBox(QStringLiteral("未发现并口,打印被取消!"), ui::mb::Information);
        } else if (common::isKeptSave(e) && m_billId < 1) {
            // Kept on the PC with what was on screen, its fate told at the
            // next connection: the till goes on, and the sale is not rung
            // twice by a second press. The server is out of reach: the settings
            // stay as they are (read again at the next clear) rather than a
            // second message saying they could not be read.
            ClearBill(false);
            ui::showError(e);
        } else if (common::isClosedMonthRefusal(e)) {
            // The month was closed while the till stayed open: it learns the
            // new month; the sale stays on screen for the cashier to settle.
            const common::OpenMonth open = common::openMonth(m.cnStr);
            // Adopting the new month lets the next press of the key go through the date test with
            // current values. Should reading the month itself fail, that Error leaves this method
            // and handleKey shows it.
            m.curYear = open.year;
            m.curPeriod = open.month;
            ui::MsgBox(QStringLiteral("本月已经结帐，这张单没有保存，仍留在屏幕上。\n") + e.description(),
                       ui::mb::Exclamation);
        } else {
            ui::showError(e);
        }
    }
}

// Writes the sale as plain text: one text line per product, then the member if there is one, then
// the total. Two products sold to a member give four lines.
QString frmMain::saleOnScreen(const Currency &total) const
{
    QStringList out;
    ui::FlexGrid *g = m_lsBill->flex();
    const int itemCol = g->ColIndex(QStringLiteral("FItemID"));
    for (int r = 1; r < g->Rows(); ++r) {
        if (g->ValueMatrix(r, itemCol) <= 0) continue;
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c) {
            const QString heading = g->TextMatrix(0, c).trimmed(), cell = g->TextMatrix(r, c).trimmed();
            // Takes just what the cashier can see: columns that are hidden, of zero width or
            // without a heading are left out, and so are empty cells.
            if (!g->ColHidden(c) && g->ColWidth(c) > 0 && !heading.isEmpty() && !cell.isEmpty())
                cells << heading + QStringLiteral("：") + cell;
        }
        out << cells.join(QStringLiteral("，"));
    }
    if (m_vip.id > 0) out << lblVIP->text();
    out << QStringLiteral("合计：") + total.toString();
    return out.join(QLatin1Char('\n'));
}

// Prints the receipt of a stored sale unless the no-print toggle is on, which suppresses the
// second copy as well. An Error raised here reaches the cashier through SettleBill, after the sale
// has been saved.
void frmMain::printReceipt(int interId)
{
    if (m_bands->tool(QStringLiteral("noprint")).Checked()) return;
    if (!m_posPara) zq::raise(QStringLiteral("请先设置收银参数！"));
    PrintList printer(GetConnString());
    printer.PrintData(interId, m_stockId, false, m_bands->tool(QStringLiteral("preview")).Checked(),
                      m_posPara->printStyle, m_posPara->printFmt1, m_posPara->moneyBox);
    // A second copy is offered if a second format is set or if muliPrint is on. It is passed
    // printFmt2, even when that is empty.
    if (!m_posPara->printFmt2.isEmpty() || m_posPara->muliPrint) {
        if (ui::MsgBox(QStringLiteral("是否现在打印第二份？"), ui::mb::Question | ui::mb::YesNo) == ui::mb::Yes)
            printer.PrintData(interId, m_stockId, false, m_bands->tool(QStringLiteral("preview")).Checked(),
                              m_posPara->printStyle, m_posPara->printFmt2, m_posPara->moneyBox);
    }
}

// Returns true when the key was used, which stops it from reaching the control with the focus. An
// Error counts as used too, since it is shown and the method still ends with true.
bool frmMain::handleKey(QKeyEvent *key)
{
    // The signs are matched by the text they produce, so the main keyboard and the number pad work
    // alike. It also means "+", "*" and "/" cannot be typed into a field of this window.
    const QString text = key->text();
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    try {
        // Settling and holding act on the lines as shown: a cell still
        // being typed is taken first, and one refused stops the key.
        if (key->key() == Qt::Key_F2 || text == QLatin1String("+")) {
            if (ui::takeTypedEdits(this)) SettleBill();
        } else if (text == QLatin1String("*")) {
            InputVipCard();
        } else if (text == QLatin1String("/")) {
            m_lsBill->DeleteRow();
        } else if (key->key() == Qt::Key_Escape) {
            if (m_billId > 0) {
                ui::MsgBox(QStringLiteral("修改单据模式不允许放弃本单!"), ui::mb::Exclamation);
                // The key is passed on here, so the focused control still receives it after the
                // message.
                return false;
            }
            if (ui::MsgBox(QStringLiteral("是否放弃本单？"), ui::mb::YesNo | ui::mb::Question) == ui::mb::Yes) ClearBill();
        } else if (key->key() == Qt::Key_F8) {
            if (ui::takeTypedEdits(this)) HoldBill();
        } else if (key->key() == Qt::Key_F9) {
            frmRegBill list(this);
            list.init(heldBillNames());
            list.exec();
            // The chosen number is a position in heldBillNames counted from 1, which includes
            // slots already recalled.
            if (list.IsOk()) RecallBill(list.RegID());
        } else if (key->key() == Qt::Key_F5) {
            actBar_ToolClick(QStringLiteral("openmoneybox"));
        } else if (key->key() == Qt::Key_F7) {
            actBar_ToolClick(QStringLiteral("noprint"));
        } else if (key->key() == Qt::Key_F3 && ctrl) {
            // The test with Ctrl has to stand before the plain F3 one, or Ctrl+F3 would open the
            // reprint window.
            actBar_ToolClick(QStringLiteral("cancelvipjftopresend"));
        } else if (key->key() == Qt::Key_F3) {
            // Without counter settings there is no print style or format to pass on. The Error is
            // shown by the catch below.
            if (!m_posPara) zq::raise(QStringLiteral("请先设置收银参数！"));
            frmPrintHis reprint(this);
            reprint.init(m_stockId, m_posPara->printStyle, m_posPara->printFmt1);
            reprint.exec();
        } else if (key->key() == Qt::Key_F1) {
            actBar_ToolClick(QStringLiteral("mnuhelp"));
        } else if (key->key() == Qt::Key_F4) {
            actBar_ToolClick(QStringLiteral("vipjftopresend"));
        } else if (key->key() == Qt::Key_F6 || (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier)) {
            actBar_ToolClick(QStringLiteral("querystockbal"));
        } else {
            return false;
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
    return true;
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every key before its controls; a key it handles goes
    // no further, so one press is one action.
    if (event->type() == QEvent::KeyPress) {
        // The application filter also sees objects that are not widgets, and widgets of other
        // windows. The cast drops the first and the window test the second, so a dialog opened
        // over the sale keeps its own keys.
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this && isVisible()) return handleKey(static_cast<QKeyEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zq::pos
