/*
 * Runs the main window: its menus, the picture menu with tabs and buttons, the status bar and the
 * birthday list. The constructor builds the widgets and then loads settings and rights into them;
 * the first activation does the layout, the status texts and, with a head office linked, the
 * exchange. Mouse events of the picture menu and status bar pass through one event filter, which
 * picks the handler by a property on the widget. The current tab, the user's rights and the head
 * office link together decide which buttons show. Positions are kept in twips beside the pixel
 * geometry.
 */
#include "app/frmMain.h"

#include "app/appdialogs.h"
#include "exchange/frmDownLoad.h"
#include "exchange/frmDownLoad_SameAccount.h"
#include "exchange/frmUpLoad.h"
#include "exchange/frmUpLoad_SameAccount.h"
#include "exchange/headoffice.h"
#include "app/module1.h"
#include "billdata/stockbill.h"
#include "com/registry.h"
#include "common/notices.h"
#include "core/error.h"
#include "db/recordset.h"
#include "outside/stringcipher.h"
#include "settings/settings.h"
#include "ui/colors.h"
#include "ui/flexgrid.h"
#include "ui/gridfit.h"
#include "ui/msgbox.h"
#include "ui/typededits.h"
#include "ui/windowplace.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <algorithm>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace zq::app {

namespace {

// What a control of the picture menu is, for the one event filter.
constexpr const char *ArrayProp = "zqArray";
// The widget's number within its array, handed to the handlers by eventFilter. Status bar labels
// carry no index, which reads as 0 and is not used for them.
constexpr const char *IndexProp = "Index";
// The rectangle last given to place(). Pixel geometry is rounded, so layout code reads this back
// instead of converting pixels to twips again.
constexpr const char *TwipsProp = "twips";

const char *const EditionTitle = "服装鞋业连锁管理系统";

// Captions of the function buttons (the leading blanks belong to them).
QString buttonCaption(int code)
{
    // The code is the tab times 100 plus the button's number, so 305 is the fifth button of tab 3.
    // The ranges here must agree with MenuButtonCount, set in Form_Load. An unknown code gives an
    // empty caption.
    switch (code) {
    case 101: return QStringLiteral(" 销售开单");
    case 102: return QStringLiteral("外借出库单");
    case 103: return QStringLiteral("外借入库单");
    case 104: return QStringLiteral(" 促销设置");
    case 105: return QStringLiteral(" 钱箱取款");
    case 106: return QStringLiteral("会员还款单");
    case 107: return QStringLiteral("会员订货单");
    case 201: return QStringLiteral("采购订货单");
    case 202: return QStringLiteral("采购入库单");
    case 203: return QStringLiteral("采购退货单");
    case 204: return QStringLiteral("采购付款单");
    case 205: return QStringLiteral("补货申请单");
    case 301: return QStringLiteral("仓库调拨单");
    case 302: return QStringLiteral("其他入库单");
    case 303: return QStringLiteral("其他出库单");
    case 304: return QStringLiteral("盘点前扎帐");
    case 305: return QStringLiteral(" 盘点处理");
    case 401: return QStringLiteral("现金收入单");
    case 402: return QStringLiteral("现金支出单");
    case 403: return QStringLiteral("费用开支单");
    case 404: return QStringLiteral("职员借款单");
    case 405: return QStringLiteral("职员还款单");
    case 406: return QStringLiteral("资金调拨单");
    case 407: return QStringLiteral(" 待摊费用");
    case 501: return QStringLiteral(" 商品档案");
    case 502: return QStringLiteral(" 尺码档案");
    case 503: return QStringLiteral(" 辅助资料");
    case 504: return QStringLiteral(" 会员管理");
    case 505: return QStringLiteral(" 参数设置");
    case 506: return QStringLiteral("操作员档案");
    default: return {};
    }
}

// The right code that shows a button to a user who is not a manager; empty
// for a button every user sees (503) and for one only managers see (506).
QString buttonRight(int group, int button)
{
    static const QHash<int, QString> rights = {
        {101, QStringLiteral("101")}, {102, QStringLiteral("111")}, {103, QStringLiteral("121")},
        {104, QStringLiteral("187")}, {105, QStringLiteral("185")}, {106, QStringLiteral("131")},
        {107, QStringLiteral("141")}, {201, QStringLiteral("201")}, {202, QStringLiteral("211")},
        {203, QStringLiteral("221")}, {204, QStringLiteral("231")}, {205, QStringLiteral("241")},
        {301, QStringLiteral("301")}, {302, QStringLiteral("311")}, {303, QStringLiteral("321")},
        {304, QStringLiteral("382")}, {305, QStringLiteral("383")}, {401, QStringLiteral("401")},
        {402, QStringLiteral("411")}, {403, QStringLiteral("421")}, {404, QStringLiteral("431")},
        {405, QStringLiteral("441")}, {406, QStringLiteral("451")}, {407, QStringLiteral("461")},
        {501, QStringLiteral("b44")}, {502, QStringLiteral("721")}, {504, QStringLiteral("b134")},
        {505, QStringLiteral("704")},
    };
    // Group 2, button 5 looks up 205 and gives "241". Codes 503 and 506 have no entry, so both
    // come back empty, and LoadMenuButtons has to tell them apart.
    return rights.value(group * 100 + button);
}

// The picture of the program's picture folder, or a drawn tile of the same
// size carrying `text` when the file is missing.
QPixmap picture(const QString &relative, const QSizeF &twips, const QString &text, const QColor &tint)
{
    const QString path = ProgramFolder() + QStringLiteral("/picture/") + relative;
    const QSize size = ui::twipsSize(twips.width(), twips.height());
    QPixmap pm;
    // A file that exists but cannot be decoded also ends in the drawn tile. The picture is
    // stretched to the slot without keeping its proportions, so it fills the place exactly.
    if (QFile::exists(path) && pm.load(path)) return pm.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // At least one pixel each way, because QPainter cannot paint on a null pixmap.
    pm = QPixmap(size.expandedTo(QSize(1, 1)));
    // A new pixmap has undefined content; the clear fill keeps the corners outside the rounded
    // tile transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(tint.darker(140));
    p.setBrush(tint);
    p.drawRoundedRect(QRectF(pm.rect()).adjusted(1, 1, -1, -1), 8, 8);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
    return pm;
}

QColor groupTint(int group)
{
    static const QColor tints[] = {QColor(90, 120, 170), QColor(200, 90, 60),  QColor(60, 140, 90),
                                   QColor(170, 120, 40), QColor(120, 80, 160), QColor(70, 130, 150)};
    // Entry 0 colours the help picture, 1 to 5 the tabs. A group outside that range takes the
    // nearest entry instead of reading past the array.
    return tints[qBound(0, group, 5)];
}

void place(QWidget *w, double left, double top, double width, double height)
{
    // The twips are stored together with the geometry; a bare setGeometry on such a widget would
    // leave twipsOf() with the old place, and the next moveTo() would use it.
    w->setProperty(TwipsProp, QRectF(left, top, width, height));
    w->setGeometry(ui::twipsRect(left, top, width, height));
}

void moveTo(QWidget *w, double left, double top)
{
    // The size comes from the stored rectangle, so the widget must have gone through place()
    // first; otherwise it would shrink to nothing.
    const QRectF r = frmMain::twipsOf(w);
    place(w, left, top, r.width(), r.height());
}

void setLook(QLabel *label, bool red, bool bold, bool underline)
{
    // Each call sets colour, bold and underline together, so one call with three false values
    // fully undoes a hover look. Palette and font are changed on copies of the label's own, which
    // keeps its typeface and size.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    label->setPalette(pal);
    QFont f = label->font();
    f.setBold(bold);
    f.setUnderline(underline);
    label->setFont(f);
}

// A number setting: its leading number rounded to a whole one, as a 16-bit
// value. A missing value or a number beyond the range is an error.
int settingNumber(const QVariant &value)
{
    if (vb::isNull(value)) throw Error(err::InvalidNull, QStringLiteral("无效使用 Null"));
    const double n = vb::Round(vb::Val(value.toString()));
    // Checked after rounding and before the cast: 32767.4 rounds to 32767 and passes, 40000
    // throws. Error number 6 goes with the overflow message.
    if (n < -32768 || n > 32767) throw Error(6, QStringLiteral("溢出"));
    return int(n);
}

QString periodText(int year, int period)
{
    // The month has no leading zero: 2024 and 5 give 当前月份：2024年5月.
    return QStringLiteral("当前月份：") + QString::number(year) + QStringLiteral("年") + QString::number(period)
           + QStringLiteral("月");
}

// The painted background of the picture menu.
class PictureBox : public QWidget {
public:
    using QWidget::QWidget;
    // A null pixmap is accepted and makes paintEvent draw the gradient instead.
    void setPicture(const QPixmap &pm)
    {
        m_picture = pm;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_picture.isNull()) {
            QLinearGradient g(0, 0, 0, height());
            g.setColorAt(0, QColor(236, 242, 250));
            g.setColorAt(1, QColor(206, 220, 238));
            p.fillRect(rect(), g);
        } else {
            // Stretched to the whole widget at every paint, so a change of window size needs no
            // new pixmap.
            p.drawPixmap(rect(), m_picture);
        }
    }

private:
    QPixmap m_picture;
};

}  // namespace

// Gives an empty rectangle for a widget that place() has not handled.
QRectF frmMain::twipsOf(const QWidget *w) { return w->property(TwipsProp).toRectF(); }

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromUtf8(EditionTitle));
    ui::setMainWindow(this);
    // The three builders come before Form_Load, which sets texts, pictures and visibility on the
    // widgets they make.
    buildMenus();
    buildPictureMenu();
    buildStatusBar();

    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &frmMain::showHelp);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // One minute. The timer is only set up here; Form_Load starts it as its last step.
    Timer2->setInterval(60000);
    connect(Timer2, &QTimer::timeout, this, &frmMain::Timer2_Timer);
    // A member saved in any window changes today's birthdays.
    connect(&common::notices(), &common::Notices::membersChanged, this, [this] {
        // Before the first activation there is nothing to refresh, as Form_Activate fills the
        // birthdays itself. Errors are caught here because an exception must not pass from a slot
        // into Qt's event loop.
        if (FirstActivate) return;
        try {
            showBirthdays();
        } catch (const Error &e) {
            ui::showError(e);
        }
    });

    // Comes last: it uses the menus, labels, grid and timer created above.
    Form_Load();
}

frmMain::~frmMain() = default;

void frmMain::showAtStart()
{
    // Nine tenths of the screen's free area, centred.
    if (const QScreen *screen = this->screen()) {
        // The normal geometry is set before maximising, so that restoring the window gives a
        // centred one. A free area of 1920 by 1040 gives 1728 by 936.
        const QRect free = screen->availableGeometry();
        QRect normal(QPoint(), free.size() * 9 / 10);
        normal.moveCenter(free.center());
        setGeometry(normal);
    }
    showMaximized();
}

void frmMain::buildMenus()
{
    using ui::BandKind;
    using ui::ToolStyle;
    m_actBar = new ui::ToolBands(this);
    m_actBar->setObjectName(QStringLiteral("actBar"));
    ui::ToolBands &b = *m_actBar;
    const QString bar = QStringLiteral("mnuMain");
    b.addBand(bar, BandKind::MenuBar);
    // Each row holds the tool's key, its caption and the band that opens under it. The band names
    // are the ones add() is given below, so a name changed here must change there too.
    const struct {
        const char *key, *caption, *band;
    } top[] = {
        {"MnuInit", "初始化(&I)", "subMenuInit"},         {"MnuTools", "工具箱(&T)", "subMenuTools"},
        {"MnuPurReport", "采购报表", "subMenuPurReport"}, {"MnuSaleReport", "销售报表", "subMenuSaleReport"},
        {"MnuStockReport", "仓库报表", "subMenuStockReport"}, {"MnuCwReport", "财务报表", "subMenuCwReport"},
        {"MnuOA", "辅助办公(&O)", "subMenuOA"},           {"MnuHelp", "帮助(&H)", "subMenuHelp"},
    };
    for (const auto &t : top)
        b.addTool(bar, QString::fromLatin1(t.key), QString::fromUtf8(t.caption), {}, ToolStyle::SubMenu,
                  QString::fromLatin1(t.band));
    b.addTool(bar, QStringLiteral("MnuExit"), QStringLiteral("退出系统(&X)"));

    auto add = [&b](const char *band, const char *key, const char *caption) {
        // A null caption marks a separator; it still needs a key of its own.
        const bool sep = caption == nullptr;
        b.addTool(QString::fromLatin1(band), QString::fromLatin1(key), sep ? QString() : QString::fromUtf8(caption), {},
                  sep ? ToolStyle::Separator : ToolStyle::Button);
    };
    add("subMenuInit", "MnuInitStock", "商品库存余额初始化");
    add("subMenuInit", "MnuInitYsk", "会员应收余额初始化");
    add("subMenuInit", "MnuInitYfk", "应付帐款余额初始化");
    add("subMenuInit", "Sep1_1", nullptr);
    add("subMenuInit", "MnuInitCash", "现金帐户余额初始化");
    add("subMenuInit", "MnuInitJk", "内部借款余额初始化");
    add("subMenuInit", "MnuInitDtfy", "期初待摊费用");
    add("subMenuInit", "Sep1_2", nullptr);
    add("subMenuInit", "MnuCloseInit", "结束初始化");
    add("subMenuTools", "MnuReLogin", "更换操作员");
    add("subMenuTools", "MnuModifyPwd", "修改登录密码");
    add("subMenuTools", "MnuSep2_1", nullptr);
    add("subMenuTools", "MnuClosePeriod", "月底结帐");
    add("subMenuTools", "cacucost", "重算成本");
    add("subMenuTools", "MnuTruncate", "压缩帐套");
    add("subMenuTools", "MnuClearData", "清除历史数据");
    add("subMenuTools", "MnuUpLoad", "上传Pos单");
    add("subMenuTools", "MnuDownLoad", "下载配货单");
    add("subMenuTools", "MnuSep2_2", nullptr);
    add("subMenuTools", "MnuDesiger", "设计表单打印格式");
    add("subMenuTools", "MnuPosDesiger", "小票打印格式设置");
    add("subMenuTools", "updatecolor", "批量修正颜色");
    add("subMenuTools", "printbarcode", "打印条形码");
    add("subMenuTools", "updategrade", "在线升级");
    b.addBand(QStringLiteral("billtool"), BandKind::Popup);
    add("billtool", "newbill", "新增单据");
    add("billtool", "searchbill", "查找历史单据");
    // Entries that could only answer "not set up" are not offered.
    if (!calculatorProgram().isEmpty()) add("subMenuOA", "MnuCalculator", "计算器");
    add("subMenuOA", "MnuNewMsg", "消息管理");
    add("subMenuOA", "download_1", "下载离线销售档案资料");
    add("subMenuOA", "upload_1", "上传离线Pos销售单");
    const bool help = !helpFile().isEmpty();
    if (help) add("subMenuHelp", "MnuHelpDoc", "帮助文档");
    // The home page comes from the settings store; without one the help menu gets no entry for it.
    const QString home = settings::GetSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("DefaultValue"),
                                              QStringLiteral("HomePage"));
    if (!home.isEmpty())
        b.addTool(QStringLiteral("subMenuHelp"), QStringLiteral("MnuHomePag"),
                  QStringLiteral("访问主页(") + home + QStringLiteral(")"));
    // The separator is added when at least one entry stands above it, so the menu does not begin
    // with a line.
    if (help || !home.isEmpty()) add("subMenuHelp", "MnuSep5_1", nullptr);
    add("subMenuHelp", "MnuAbout", "关于…");

    connect(m_actBar, &ui::ToolBands::ToolClick, this, &frmMain::RunMenuTool);
}

void frmMain::buildPictureMenu()
{
    auto *box = new PictureBox(this);
    pctMenu = box;
    pctMenu->setObjectName(QStringLiteral("pctMenu"));
    setCentralWidget(pctMenu);

    // Registers a widget with the event filter. Without mouse tracking Qt sends move events only
    // while a button is held down, and the hover effects would not work.
    auto tag = [this](QWidget *w, const char *array, int index) {
        w->setProperty(ArrayProp, QString::fromLatin1(array));
        w->setProperty(IndexProp, index);
        w->setMouseTracking(true);
        w->installEventFilter(this);
    };
    auto label = [this](const QString &name) {
        auto *l = new QLabel(pctMenu);
        l->setObjectName(name);
        return l;
    };

    // Created first among the children, so the later ones are stacked above it. It takes the mouse
    // moves that fall between the controls, which is how a hover look gets cleared.
    imgMain = new QWidget(pctMenu);
    imgMain->setObjectName(QStringLiteral("imgMain"));
    tag(imgMain, "imgMain", 0);
    place(imgMain, 0, 0, 15000, 11000);

    // Tabs count from 1, so that the number equals the first digit of the function codes. They
    // stand 800 twips apart: tab 3 starts at 2600 + 1600 = 4200.
    for (int g = 1; g <= 5; ++g) {
        ImgMenu[g] = label(QStringLiteral("ImgMenu_%1").arg(g));
        tag(ImgMenu[g], "ImgMenu", g);
        place(ImgMenu[g], 225, 2600 + 800 * (g - 1), 2835, 705);
        setTabPicture(g, 0);
    }
    // Start places of the nine buttons, left and top in twips; entry 0 is a filler, as buttons
    // count from 1. ArrangeMenuButtons later closes the gaps between the shown ones.
    const double slotPlaces[10][2] = {{0, 0},       {4320, 2580}, {6960, 2760}, {9660, 2730}, {4380, 5190},
                                 {7170, 5130}, {9810, 5250}, {4350, 7530}, {7230, 7470}, {9900, 7440}};
    QFont captionFont(QStringLiteral("宋体"));
    captionFont.setPointSizeF(10.5);
    for (int b = 1; b <= 9; ++b) {
        ImgButton[b] = label(QStringLiteral("ImgButton_%1").arg(b));
        tag(ImgButton[b], "ImgButton", b);
        place(ImgButton[b], slotPlaces[b][0], slotPlaces[b][1], 1350, 1350);
        lblSubMenu[b] = label(QStringLiteral("lblSubMenu_%1").arg(b));
        tag(lblSubMenu[b], "lblSubMenu", b);
        lblSubMenu[b]->setFont(captionFont);
        // The caption starts 1450 below the button's top, which is 100 below its 1350 high
        // picture. ArrangeMenuButtons keeps the same distances when it moves the pair.
        place(lblSubMenu[b], slotPlaces[b][0] + 120, slotPlaces[b][1] + 1450, 1050, 210);
        setLook(lblSubMenu[b], false, false, false);
    }

    imgHelp = label(QStringLiteral("imgHelp"));
    tag(imgHelp, "imgHelp", 0);
    place(imgHelp, 13000, 600, 1005, 525);
    imgHelp->setPixmap(picture(QStringLiteral("Help.jpg"), {1005, 525}, QStringLiteral("帮助"), groupTint(0)));
    imgHelp->setToolTip(QStringLiteral("帮助"));
    // Without a help file the button is hidden, but F1 still works and answers with a message.
    imgHelp->setVisible(!helpFile().isEmpty());
    lblVer = label(QStringLiteral("lblVer"));
    place(lblVer, 13000, 1480, 1365, 210);
    setLook(lblVer, true, false, false);

    imgSep = label(QStringLiteral("imgSep"));
    place(imgSep, 12000, 2300, 30, 9240);
    imgSep->setStyleSheet(QStringLiteral("background-color: #9aaccc;"));
    for (int i = 0; i < 3; ++i) {
        imgReport[i] = label(QStringLiteral("imgReport_%1").arg(i));
        place(imgReport[i], 12300, 2700, 600, 600);
        imgReport[i]->hide();
    }
    // Labels per report section. The array name also serves as the tag from which eventFilter gets
    // the section: lblReport is 0, lblReport_1 is 1 and lblReport_2 is 2.
    const int counts[3] = {17, 8, 6};
    const char *const arrays[3] = {"lblReport", "lblReport_1", "lblReport_2"};
    for (int s = 0; s < 3; ++s) {
        for (int i = 0; i < counts[s]; ++i) {
            QLabel *l = label(QStringLiteral("%1_%2").arg(QString::fromLatin1(arrays[s])).arg(i));
            tag(l, arrays[s], i);
            place(l, 13200, 2700, 2400, 240);
            setLook(l, false, false, false);
            l->hide();
            lblReport[s].push_back(l);
        }
    }

    imgOrder = label(QStringLiteral("imgOrder"));
    tag(imgOrder, "imgOrder", 0);
    imgOrder->setAutoFillBackground(true);
    place(imgOrder, 3200, 8600, 11800, 600);
    // This label and the next are children of imgOrder, so they move with the strip and count
    // their position from its corner. They are placed without stored twips, so moveTo() must not
    // be used on them.
    lblOrderOrgas = new QLabel(QStringLiteral("会员生日提醒(共   会员)"), imgOrder);
    lblOrderOrgas->setObjectName(QStringLiteral("lblOrderOrgas"));
    setLook(lblOrderOrgas, true, true, false);
    lblOrderOrgas->setGeometry(ui::twipsRect(120, 150, 4000, 300));
    Label1 = new QLabel(QStringLiteral("刷新会员"), imgOrder);
    Label1->setObjectName(QStringLiteral("Label1"));
    tag(Label1, "Label1", 0);
    setLook(Label1, true, false, true);
    Label1->setGeometry(ui::twipsRect(4400, 150, 1200, 300));
    FlexVip = new ui::FlexGrid(pctMenu);
    FlexVip->setObjectName(QStringLiteral("FlexVip"));
    place(FlexVip, 3200, 9170, 11800, 1335);
}

void frmMain::buildStatusBar()
{
    QStatusBar *stbMain = statusBar();
    stbMain->setObjectName(QStringLiteral("stbMain"));
    stbMain->setSizeGripEnabled(false);
    // Left to right; "handletip" takes what the others leave.
    const struct {
        const char *key;
        int twips;
    } panels[] = {{"handletip", 0},    {"birthday", 3000},      {"msgbox", 2600},
                  {"acctname", 2600},  {"currentperiod", 2800}, {"curuser", 2400}};
    for (const auto &p : panels) {
        auto *l = new QLabel(stbMain);
        // The object name is the key by which panel() finds the label again.
        l->setObjectName(QString::fromLatin1(p.key));
        l->setProperty(ArrayProp, QStringLiteral("stbMain"));
        l->installEventFilter(this);
        // Zero twips marks the one panel that stretches. The others are permanent widgets, which
        // sit at the right and are not covered by temporary messages.
        if (p.twips == 0) {
            stbMain->addWidget(l, 1);
        } else {
            l->setMinimumWidth(ui::twipsToPixels(p.twips));
            l->setFrameShape(QFrame::StyledPanel);
            stbMain->addPermanentWidget(l);
        }
    }
}

QLabel *frmMain::panel(const QString &key) const
{
    // Looks among the direct children alone and gives null for an unknown key; setPanelText then
    // does nothing.
    return statusBar()->findChild<QLabel *>(key, Qt::FindDirectChildrenOnly);
}

void frmMain::setPanelText(const QString &key, const QString &text)
{
    if (QLabel *p = panel(key)) p->setText(text);
}

// ---- life cycle ------------------------------------------------------------

void frmMain::Form_Load()
{
    try {
        // The help file (F1) is the program folder's ikpnu.chm; see showHelp.
        SetIsManager(common::isManager(GetConnString(), GetUserID()));
        const QStringList v = ProgramVersion().split(QLatin1Char('.'));
        lblVer->setText(QStringLiteral("当前版本：") + v.mid(0, 3).join(QLatin1Char('.')));
        // A default written before the profile is read; a sizecolwidth row in the profile then
        // replaces it.
        settings::SaveSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("DefaultValue"), QStringLiteral("SizeColWidth"),
                              QStringLiteral("500"));
        // Comes before the menus are loaded: the head office link decides what button 5 of tab 2
        // is, and the current and start periods decide whether the initialisation menu is enabled.
        LoadSystemProfile();

        // The cast holds because buildPictureMenu creates pctMenu as a PictureBox. A missing file
        // leaves the pixmap null, which gives the gradient.
        static_cast<PictureBox *>(pctMenu)->setPicture([] {
            QPixmap pm;
            const QString path = ProgramFolder() + QStringLiteral("/picture/Background.jpg");
            if (QFile::exists(path)) pm.load(path);
            return pm;
        }());
        imgReport[0]->setPixmap(picture(QStringLiteral("Report_1.jpg"), {600, 600}, QStringLiteral("报"), groupTint(2)));
        imgReport[1]->setPixmap(picture(QStringLiteral("Report_2.jpg"), {600, 600}, QStringLiteral("表"), groupTint(3)));

        HoverMenuGroup = 1;
        FirstActivate = true;
        CurMenuGroup = 1;
        // Buttons per tab, with index 0 unused. The numbers match the codes of buttonCaption: 101
        // to 107 are 7, 201 to 205 are 5, and so on to 501 to 506.
        MenuButtonCount = {0, 7, 5, 5, 7, 6};
        LoadMenuButtons();
        LoadSystemMenu();
        ReportGroup = 2;
        // Formats of this program only; the desktop's settings stay as they are.
        ApplyRegionalFormats();

        // Three rows of members, filled column by column; the hidden rows 3
        // to 5 keep each member's id under its cell.
        FlexVip->setCols(4);
        FlexVip->setRows(6);
        FlexVip->setFixedRows(0);
        FlexVip->setFixedCols(0);
        FlexVip->setColHidden(-1, false);
        for (int r = 3; r <= 5; ++r) FlexVip->setRowHidden(r, true);
        FlexVip->setColWidth(-1, 2900);
        // Reached only if nothing above threw; after a failed load the timer stays stopped.
        Timer2->start();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

bool frmMain::event(QEvent *event)
{
    // The base class handles the event first, and its result is returned whether or not the first
    // activation is queued.
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && FirstActivate) {
        // After the activation itself: the exchange window may open from here.
        QTimer::singleShot(0, this, &frmMain::Form_Activate);
    }
    return handled;
}

void frmMain::Form_Activate()
{
    // Several activations may each queue a call before the first one runs; the calls after the
    // first end here.
    if (!FirstActivate) return;
    // The window may be activated before it is ever laid out maximised.
    firstLayout();
    // Cleared before the work below, because the message boxes and the exchange dialog run their
    // own event loops and give the activation back to this window afterwards. With the flag still
    // set, that would queue this method again.
    FirstActivate = false;
    try {
        const QString cn = GetConnString();
        setPanelText(QStringLiteral("acctname"), QStringLiteral("账套：") + GetAcctName());
        setPanelText(QStringLiteral("curuser"), QStringLiteral("操作员：") + GetUserName());
        setPanelText(QStringLiteral("currentperiod"), periodText(GetCurYear(), GetCurPeriod()));
        setWindowTitle(QString::fromUtf8(EditionTitle) + QStringLiteral("〖") + GetAcctName() + QStringLiteral("〗"));
        // The report panel shows the group of the tab the first layout selected.
        ReportGroup = (CurMenuGroup >= 1 && CurMenuGroup <= 4) ? CurMenuGroup : 1;

        // One try covers this and all that follows: if the birthdays fail, the message count and
        // the exchange are skipped too, and a single error is shown.
        showBirthdays();
        // Costs a save leaves are the server's worker's; without it they
        // wait for the close and 重新计算成本, told once at the login.
        if (data::averageCosting(cn) && !data::costingWorkerRuns(cn))
            ui::MsgBox(data::costsMadeOnlyByCloseText(), ui::mb::Information);

        auto receive = com::createObject(QStringLiteral("zqikpnu_Message.receiveMsg"));
        QVariantList args{cn, GetUserID()};
        const int unread = com::call(receive.get(), QStringLiteral("DoReceive"), args).toInt();
        setPanelText(QStringLiteral("msgbox"), QStringLiteral("共有") + QString::number(unread) + QStringLiteral("封新消息！"));
        // Releases the message object before the exchange dialog starts, instead of holding it for
        // as long as that dialog is open.
        receive.reset();

        // The link was read by LoadSystemProfile. exec() blocks here until the exchange window has
        // closed.
        if (HeadOfficeLinked) {
            exchange::frmDownLoad exchange(this);
            exchange.exec();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Once the exit is agreed, a further close event passes without asking or exchanging again.
    if (m_exiting) {
        event->accept();
        return;
    }
    // No is the default button, so a stray Enter keeps the program open. Any answer other than Yes
    // counts as a refusal.
    if (ui::MsgBox(QStringLiteral("您是否真的要退出系统？"),
                   ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2) != ui::mb::Yes) {
        event->ignore();
        return;
    }
    // The open windows close first, one at a time, each asking what it asks
    // when closed alone (是否保存改变？), brought to the front and named, so
    // a bill being typed is saved or dropped as the clerk says, never lost
    // by the exit; one kept open keeps the program running, and is named.
    // Saved before the exchange, which then sends it.
    QString kept;
    if (!ui::closeOtherWindows(this, &kept)) {
        event->ignore();
        ui::MsgBox((kept.trimmed().isEmpty() ? QStringLiteral("有一个窗口") : QStringLiteral("“%1”").arg(kept.trimmed()))
                       + QStringLiteral("还开着，没有退出系统。"),
                   ui::mb::Information);
        return;
    }
    if (HeadOfficeLinked) {
        exchange::frmDownLoad exchange(this);
        exchange.exec();
    }
    // Set after the last step that can still refuse. An exit broken off earlier leaves it false,
    // so the next attempt asks everything again.
    m_exiting = true;
    Timer2->stop();
    event->accept();
    // The program ends here, whatever other windows are open. Outside any
    // event loop there is nothing to end, and asking would make every later
    // loop (a modal dialog's too) return at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmMain::Form_Resize()
{
    // The layout follows the size in the maximised state alone; a restored window keeps the last
    // positions.
    if (!isMaximized()) return;
    // Width and height of the picture menu; the menu bar and the status bar
    // are placed by the window itself.
    const double W = ui::pixelsToTwips(pctMenu->width());
    const double H = ui::pixelsToTwips(pctMenu->height());
    moveTo(imgHelp, W - 2000, twipsOf(imgHelp).top());
    // 880 below the help button, which stands at 600, gives 1480, the same top as in
    // buildPictureMenu.
    moveTo(lblVer, W - 2000, twipsOf(imgHelp).top() + 880);
    place(imgMain, 0, 0, W, H);
    // The background now covers the whole area; it is put at the bottom of the stack so that it
    // does not take the mouse from the controls.
    imgMain->lower();
    moveTo(imgSep, 12000, 2300);
    const QRectF order = twipsOf(imgOrder);
    const QRectF vip = twipsOf(FlexVip);
    // The strip and the grid are anchored to the bottom and overlap by 30. With H = 11000 and
    // heights of 600 and 1335 the strip starts at 9095 and the grid at 9665, which ends exactly at
    // 11000.
    const double orderTop = H - order.height() - vip.height() + 30;
    // The tabs take the left 3200 twips; in a narrower window the width is held at 0 instead of
    // going negative.
    place(imgOrder, 3200, orderTop, qMax(0.0, W - 3200), order.height());
    place(FlexVip, 3200, orderTop + order.height() - 30, qMax(0.0, W - 3200), vip.height());
    if (FirstActivate) firstLayout();
}

void frmMain::firstLayout()
{
    // Both Form_Resize and Form_Activate call this, whichever comes first; the flag keeps it to
    // one run.
    if (m_firstLayoutDone) return;
    m_firstLayoutDone = true;
    // Must come first: it selects the first tab the user may see, and that sets CurMenuGroup for
    // the test below.
    ShowMenuGroups();
    BuildReportMenus(false, false);
    // Only the base-data tab visible: the panel stays hidden with it.
    if (CurMenuGroup == 5) BuildReportMenus(true, false);
}

// ---- settings and menus by rights -------------------------------------------

void frmMain::LoadSystemProfile()
{
    try {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FKey, FValue from t_systemprofile"), GetConnString());
        // An empty table fails on its first row, as reading a setting that is
        // not there must.
        rs.MoveFirst();
        // The body may run before the end is tested, because MoveFirst has already failed on an
        // empty table. A value that throws ends the loop: rows before it have taken effect, rows
        // after it are not read.
        do {
            // Lower-cased, so the spelling of the keys in the table does not matter. Unknown keys
            // are passed over.
            const QString key = rs["FKey"].toString().toLower();
            const QVariant value = rs["FValue"].Value();
            if (key == QLatin1String("currentyear")) {
                SetCurYear(settingNumber(value));
            } else if (key == QLatin1String("currentperiod")) {
                SetCurPeriod(settingNumber(value));
            } else if (key == QLatin1String("startyear")) {
                SetStartYear(settingNumber(value));
            } else if (key == QLatin1String("startperiod")) {
                SetStartPeriod(settingNumber(value));
            } else if (key == QLatin1String("closed")) {
                if (vb::toText(value) == QLatin1String("1")) {
                    m_actBar->tool(QStringLiteral("MnuCloseInit")).setCaption(QStringLiteral("返回初始化"));
                    InitClosed = true;
                }
            } else if (key == QLatin1String("sizecolwidth")) {
                // A null is refused instead of being stored as 0. The factor is 1440 twips per
                // inch divided by 25.4, so a width of 10 becomes 566.9, written with up to 12
                // significant digits.
                if (vb::isNull(value)) throw Error(err::InvalidNull, QStringLiteral("无效使用 Null"));
                // Millimetres in the account set, twips in the settings store.
                settings::SaveSetting(QStringLiteral("ZqIkpRy"), QStringLiteral("DefaultValue"),
                                      QStringLiteral("SizeColWidth"),
                                      QString::number(vb::Val(value.toString()) * 56.69, 'g', 12));
            } else if (key == QLatin1String("pos.server")) {
                // Stored enciphered: even an empty server is a non-empty text,
                // so the deciphered text decides.
                const QString server = vb::isNull(value) || value.toString().isEmpty()
                                           ? QString()
                                           : outside::StringCipher().UnEncryptStr(value.toString());
                // Read again after the settings are saved: a link set or
                // taken away shows in 工具箱 at once, not at the next login.
                HeadOfficeLinked = !server.trimmed().isEmpty();
                m_actBar->tool(QStringLiteral("MnuUpLoad")).setVisible(HeadOfficeLinked);
                m_actBar->tool(QStringLiteral("MnuDownLoad")).setVisible(HeadOfficeLinked);
            } else if (key == QLatin1String("birthday_actiondays")) {
                BirthdayDays = settingNumber(value);
            } else if (key == QLatin1String("coststyle")) {
                CurCostStyle = settingNumber(value);
            }
            rs.MoveNext();
        } while (!rs.Eof());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmMain::LoadSystemMenu()
{
    static const char *const initKeys[] = {"MnuInitStock", "MnuInitYsk",  "MnuInitYfk",  "MnuInitCash",
                                           "MnuInitJk",    "MnuInitDtfy", "MnuCloseInit"};
    const bool manager = IsManager();
    QSet<QString> granted;
    // Managers see everything, so the rights query is made for other users alone.
    if (!manager) {
        granted = data::grantedCodes(GetConnString(), GetUserID(),
                                     {QStringLiteral("707"), QStringLiteral("703"), QStringLiteral("706")});
    }
    // 707 covers all the initialisation entries at once, 703 the month-end close and 706 the
    // clearing of old data.
    const bool init = manager || granted.contains(QStringLiteral("707"));
    for (const char *key : initKeys) m_actBar->tool(QString::fromLatin1(key)).setVisible(init);
    m_actBar->tool(QStringLiteral("MnuClosePeriod")).setVisible(manager || granted.contains(QStringLiteral("703")));
    m_actBar->tool(QStringLiteral("MnuClearData")).setVisible(manager || granted.contains(QStringLiteral("706")));
    updateInitMenu(init);
}

void frmMain::updateInitMenu(bool allowedByRights)
{
    // Year and month become one count of months for the comparison. A start of 2024/1 gives 24289;
    // the menu is enabled while the current period gives the same, and disabled from 2024/2 on,
    // which gives 24290.
    const bool startPeriod = GetCurYear() * 12 + GetCurPeriod() == GetStartYear() * 12 + GetStartPeriod();
    // Kept in its place once the first month is over, so that the menus
    // after it do not move under the mouse.
    ui::Tool init = m_actBar->tool(QStringLiteral("MnuInit"));
    init.setVisible(allowedByRights);
    init.setEnabled(startPeriod && allowedByRights);
}

void frmMain::ShowMenuGroups()
{
    try {
        // Hidden before the rights are read, so a failing query leaves them hidden. Tab 5 is not
        // touched: every user has it, and it is the one selected when no other tab is granted.
        for (int g = 1; g <= 4; ++g) ImgMenu[g]->hide();
        if (IsManager()) {
            for (int g = 1; g <= 4; ++g) ImgMenu[g]->show();
        } else {
            const QStringList codes{QStringLiteral("181"), QStringLiteral("281"), QStringLiteral("381"),
                                    QStringLiteral("481")};
            const QSet<QString> granted = data::grantedCodes(GetConnString(), GetUserID(), codes);
            // The codes stand in tab order, so tab g is found at g - 1.
            for (int g = 1; g <= 4; ++g) ImgMenu[g]->setVisible(granted.contains(codes[g - 1]));
        }
        const double left = twipsOf(imgMain).left() + 225;
        int k = 0;
        int first = 0;
        for (int g = 1; g <= 5; ++g) {
            const QRectF r = twipsOf(ImgMenu[g]);
            // isHidden() and not isVisible(): as long as the main window itself is not shown,
            // isVisible() is false for every child, while isHidden() reflects the hide() and
            // show() calls made on the tab.
            if (ImgMenu[g]->isHidden()) {
                moveTo(ImgMenu[g], left, r.top());
                continue;
            }
            // Shown tabs close up without gaps. With tabs 1 and 3 hidden, tabs 2, 4 and 5 get the
            // tops 2600, 3400 and 4200.
            moveTo(ImgMenu[g], left, 2600 + 800 * k++);
            if (!first) first = g;
        }
        if (first) {
            CurMenuGroup = first;
            // Goes through the click handler, so that pictures, buttons and reports all follow the
            // selected tab.
            ImgMenu_Click(first);
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmMain::ArrangeMenuButtons()
{
    // The numbers of the shown buttons in ascending order; places are then given by position in
    // this list, three to a row.
    std::vector<int> packed;
    for (int b = 1; b <= 9 && packed.size() < 9; ++b) {
        if (!ImgButton[b]->isHidden()) packed.push_back(b);
    }
    // Goes in ascending order because each place is worked out from buttons already moved. With 1,
    // 3, 4 and 5 shown and button 1 at top 2580, the lefts are 4000, 6850 and 9700; button 5 wraps
    // to left 4000, top 2580 + 1350 + 600 = 4530.
    for (size_t i = 0; i < packed.size(); ++i) {
        QLabel *button = ImgButton[packed[i]];
        const QRectF r = twipsOf(button);
        double left = r.left(), top = r.top();
        if (i == 0) {
            left = 4000;
        } else if (i % 3 == 0) {
            const QRectF above = twipsOf(ImgButton[packed[i - 3]]);
            left = twipsOf(ImgButton[packed[0]]).left();
            top = above.top() + above.height() + 600;
        } else {
            const QRectF rowFirst = twipsOf(ImgButton[packed[i - i % 3]]);
            top = rowFirst.top();
            if (i < 3) {
                const QRectF prev = twipsOf(ImgButton[packed[i - 1]]);
                left = prev.left() + prev.width() + 1500;
            } else {
                // From the second row on, the column is taken from the first row: the fifth shown
                // button stands under the second.
                left = twipsOf(ImgButton[packed[i % 3]]).left();
            }
        }
        moveTo(button, left, top);
        // Read again after the move, so the caption follows the button's new place.
        const QRectF now = twipsOf(button);
        moveTo(lblSubMenu[packed[i]], now.left() + 120, now.top() + now.height() + 100);
    }
}

void frmMain::showBirthdays()
{
    // Errors from the date or the count go up to the caller, and both callers in this file catch
    // them. ShowBirthdayReminder catches its own.
    const QDate today = GetServerDate();
    setPanelText(QStringLiteral("birthday"),
                 QStringLiteral("今日生日会员人数：")
                     + QString::number(data::birthdayCount(GetConnString(), today.month(), today.day())));
    ShowBirthdayReminder();
}

void frmMain::ShowBirthdayReminder()
{
    ui::WaitCursor wait;
    // Lets waiting events such as repaints through before the queries hold up the event loop.
    // Other handlers can run here as well, so nothing of the new list is prepared yet.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    try {
        FlexVip->Clear();
        // Takes back the columns that a longer list added in an earlier run.
        FlexVip->setCols(4);
        const QString cn = GetConnString();
        const QDate today = QDate::currentDate();
        // Today's birthdays are listed whatever the notice days (empty or 0
        // reads as 0), as the status bar counts them.
        const int days = std::max(BirthdayDays, 1);
        int j = 0, row = 0, col = 0;
        // d = 0 is today, so a notice of 3 days lists today and the next two, nearest birthday
        // first.
        for (int d = 0; d < days; ++d) {
            const QDate day = today.addDays(d);
            for (const data::BirthdayMember &m : data::birthdayMembersOn(cn, day, today.addDays(-days), today)) {
                // Four columns of three rows hold 12 members; the 13th adds a fifth column, which
                // takes its width from the first.
                if (col >= FlexVip->Cols()) {
                    FlexVip->setCols(col + 1);
                    FlexVip->setColWidth(col, FlexVip->ColWidth(0));
                }
                ++j;
                FlexVip->setTextMatrix(row, col,
                                       QString::number(j) + QStringLiteral(".  ") + m.owner + QStringLiteral(" ")
                                           + m.phone + QStringLiteral("  ") + QString::number(day.month())
                                           + QStringLiteral("月") + QString::number(day.day()) + QStringLiteral("日"));
                // The id goes three rows down into the hidden part: a member shown in row 1 has
                // the id in row 4 of the same column.
                FlexVip->setTextMatrix(row + 3, col, m.vipId);
                // Red marks a member whose offer is already used.
                if (m.offerUsed) FlexVip->setCellForeColor(row, col, row, col, ui::rgb(255, 0, 0));
                // After the third row the list goes on at the top of the next column, so the fifth
                // member lands in row 1 of column 1, both counted from 0.
                if (++row > 2) {
                    row = 0;
                    ++col;
                }
            }
        }
        ui::widenToFit(FlexVip, 0, FlexVip->Cols() - 1);
        // Up to 18 members the rows are at least 500 twips high, or as high as the panel allows if
        // that is less.
        if (j <= 18) FlexVip->setRowHeightMin(qMin(500, birthdayRowFit()));
        lblOrderOrgas->setText(QStringLiteral("会员生日提醒(共") + QString::number(j) + QStringLiteral("会员)"));
    } catch (const Error &e) {
        // The normal cursor comes back before the message box opens; otherwise the user would
        // answer it under the wait cursor.
        wait.restore();
        ui::showError(e);
    }
}

// The tallest row that lets the three visible rows fit the panel with room
// for a horizontal scroll bar, so a short list never needs a vertical one.
int frmMain::birthdayRowFit() const
{
    // The frame counts twice, for top and bottom. With a height of 100, a frame of 1 and a scroll
    // bar of 17, 81 pixels remain, 27 for each row; the whole-number division rounds down, so
    // three rows cannot exceed the space.
    const int height = FlexVip->height() - 2 * FlexVip->frameWidth() - FlexVip->horizontalScrollBar()->sizeHint().height();
    return int(ui::pixelsToTwips(height / 3));
}

QString frmMain::ReplaceServerIp(const QString &serverName)
{
    auto getip = com::createObject(QStringLiteral("ZqGetIP.GetIP"));
    QVariantList args{serverName};
    return com::call(getip.get(), QStringLiteral("ReplaceIp"), args).toString();
}

void frmMain::FindHeadOfficeCustomer()
{
    ui::WaitCursor wait;
    const HeadOfficeLink link = readHeadOfficeLink(GetConnString());
    // The server is replaced first, because both the connection string and the database name are
    // built from the result.
    const QString server = ReplaceServerIp(link.server);
    // Stored before the lookup. If the customer is not found, HoCnstr already holds the new
    // connection, while HoOrgaID, HoOrgaName and HoStoreNo keep their earlier values.
    HoCnstr = BuildConnString(server, link.user, link.password,
                              exchange::headOfficeDatabaseName(link, server, link.uploadDb));
    // The number is a bound value, quotes and all; the connection is not kept.
    const auto found = data::organizationByNumber(HoCnstr, link.downloadOrgaNo);
    if (!found) {
        wait.restore();
        throw Error(1001, QStringLiteral("目标帐套找不到客户编号“") + link.downloadOrgaNo
                        + QStringLiteral("”，不能操作补货申请单！"));
    }
    HoOrgaID = found->id;
    HoOrgaName = found->name;
    HoStoreNo = link.uploadOrgaNo;
}

// ---- picture menu ----------------------------------------------------------

void frmMain::setTabPicture(int group, int state)
{
    // State 0 is the plain tab, 1 the tab under the mouse and 2 the selected one: 3-1.jpg is tab 3
    // under the mouse. The group must be 1 to 5, as it indexes both the names and the labels.
    const QString file = QStringLiteral("%1-%2.jpg").arg(group).arg(state);
    static const char *const names[] = {"", "零售会员", "采购管理", "仓库管理", "财务管理", "基础资料"};
    QColor tint = groupTint(group);
    // The tint matters when the picture file is missing: the drawn tile then shows the state by a
    // lighter or darker colour.
    if (state == 1) tint = tint.lighter(125);
    if (state == 2) tint = tint.darker(130);
    ImgMenu[group]->setPixmap(picture(file, {2835, 705}, QString::fromUtf8(names[group]), tint));
    ImgMenu[group]->setProperty("picture", file);
}

void frmMain::LoadMenuButtons()
{
    const int g = CurMenuGroup;
    // The clamp keeps the index within the table's entries for tabs 1 to 5.
    const int n = MenuButtonCount[size_t(qBound(1, g, 5))];
    // A set linked to no head office may be one: the place of the store's
    // replenishment request holds its dispatch to the stores, a movement
    // between its stores as a transfer is.
    const bool dispatches = !HeadOfficeLinked && g == 2;
    const auto caption = [&](int b) {
        return dispatches && b == 5 ? QStringLiteral("配货发货单") : buttonCaption(g * 100 + b);
    };
    // The dispatch bill goes by right 301, the code the transfer bill uses, instead of the
    // replenishment request's 241. Caption and right must switch on the same condition.
    const auto right = [&](int b) { return dispatches && b == 5 ? QStringLiteral("301") : buttonRight(g, b); };
    // Picture and caption are set for every place of the tab; whether it shows is decided below.
    for (int b = 1; b <= n && b <= 9; ++b) {
        ImgButton[b]->setPixmap(picture(QStringLiteral("%1/%2.jpg").arg(g).arg(b), {1350, 1350},
                                        caption(b).trimmed(), groupTint(g)));
        ImgButton[b]->setProperty("picture", QStringLiteral("%1/%2.jpg").arg(g).arg(b));
        lblSubMenu[b]->setText(caption(b));
    }
    if (IsManager()) {
        for (int b = 1; b <= 9; ++b) {
            ImgButton[b]->setVisible(b <= n);
            lblSubMenu[b]->setVisible(b <= n);
        }
    } else {
        // All nine are hidden before the query. That clears leftovers of a tab with more buttons,
        // and if the query throws, no button stays visible without a checked right.
        for (int b = 1; b <= 9; ++b) {
            ImgButton[b]->hide();
            lblSubMenu[b]->hide();
        }
        QStringList codes;
        for (int b = 1; b <= n; ++b) {
            const QString code = right(b);
            // Places without a right code are left out of the query; they are settled by position
            // further down.
            if (!code.isEmpty()) codes << code;
        }
        const QSet<QString> granted = data::grantedCodes(GetConnString(), GetUserID(), codes);
        for (int b = 1; b <= n && b <= 9; ++b) {
            const QString code = right(b);
            // An empty code has two meanings: button 3 of tab 5 is open to everyone, while button
            // 6 there stays hidden from users who are not managers.
            const bool shown = code.isEmpty() ? (g == 5 && b == 3) : granted.contains(code);
            ImgButton[b]->setVisible(shown);
            lblSubMenu[b]->setVisible(shown);
        }
    }
    // Comes after the visibility is set, because it packs exactly the buttons that are not hidden.
    ArrangeMenuButtons();
}

void frmMain::ImgMenu_Click(int group)
{
    CurMenuGroup = group;
    // All five are drawn anew, which clears both the old selection and any hover picture.
    for (int t = 1; t <= 5; ++t) setTabPicture(t, t == group ? 2 : 0);
    LoadMenuButtons();
    if (group == 5) {
        BuildReportMenus(true, false);
    } else {
        // Set before the report panel is built. Tab 5 takes the other branch and leaves
        // ReportGroup as it was.
        ReportGroup = group;
        BuildReportMenus(false, false);
    }
}

void frmMain::ImgMenu_MouseMove(int group)
{
    const int h = HoverMenuGroup, c = CurMenuGroup;
    // Move events come in quick succession; nothing needs drawing until the mouse reaches another
    // tab.
    if (group == h) return;
    // The tab being left is the selected one here, so it must keep its selected picture. In the
    // other case it goes back to plain, and the new tab is lit unless it is the selected one. With
    // tab 1 selected, going from 2 to 3 makes 2 plain and lights 3.
    if (h == c) {
        setTabPicture(group, 1);
    } else {
        setTabPicture(h, 0);
        if (group != c) setTabPicture(group, 1);
        setCursor(Qt::PointingHandCursor);
    }
    HoverMenuGroup = group;
}

void frmMain::ImgButton_Click(int button)
{
    // Reads the rights again and redraws the tab's buttons before the function starts.
    LoadMenuButtons();
    // Joins the digits with a 0 between them: tab 3 and button 5 give 305, the code used in
    // buttonCaption. This equals group * 100 + button as long as buttons stay below 10.
    RunFunction(QString::number(CurMenuGroup).append(QLatin1Char('0')).append(QString::number(button)).toInt());
}

void frmMain::lblSubMenu_Click(int button)
{
    // A click on the caption starts the same function code as a click on the picture above it.
    RunFunction(QString::number(CurMenuGroup).append(QLatin1Char('0')).append(QString::number(button)).toInt());
}

void frmMain::ImgButton_MouseMove(int button)
{
    setCursor(Qt::PointingHandCursor);
    const int n = MenuButtonCount[size_t(qBound(1, CurMenuGroup, 5))];
    for (int i = 1; i <= n && i <= 9; ++i) {
        // Every caption of the tab is set on each move, so the one lit before goes dark again
        // without being remembered.
        const bool on = i == button;
        setLook(lblSubMenu[i], on, on, false);
    }
}

void frmMain::imgMain_MouseMove()
{
    // The mouse is on the free background, so all button captions and report labels return to the
    // plain look, hidden ones included.
    for (int i = 1; i <= 9; ++i) setLook(lblSubMenu[i], false, false, false);
    for (const auto &labels : lblReport) {
        for (QLabel *l : labels) setLook(l, false, false, false);
    }
}

void frmMain::imgHelp_Click() { showHelp(); }

// Reloads the list alone; the count in the status bar stays as it is.
void frmMain::Label1_Click() { ShowBirthdayReminder(); }

void frmMain::Label1_MouseMove() { setLook(Label1, true, true, true); }

// Moving from the refresh label onto the strip around it takes the bold away again; red and
// underline are its resting look.
void frmMain::imgOrder_MouseMove() { setLook(Label1, true, false, true); }

void frmMain::showHelp()
{
    const QString path = helpFile();
    // The picture menu's help button is hidden then too; no machine path is shown.
    if (path.isEmpty()) {
        ui::MsgBox(QStringLiteral("本系统没有安装帮助文档。"), ui::mb::Information);
        return;
    }
    // openUrl gives false when the desktop could not open the file, for instance because no
    // program is set for it.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ui::MsgBox(QStringLiteral("无法打开帮助文档，请检查本机是否能打开帮助文件。"), ui::mb::Information);
}

QString frmMain::helpFile()
{
    // Checked on disk at each call, and an empty result means there is no file. The menu entry and
    // the help button use the answer from when the window was built.
    const QString path = ProgramFolder() + QStringLiteral("/ikpnu.chm");
    return QFile::exists(path) ? path : QString();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Mouse release and mouse move are the events of interest; the rest go straight to the base
    // class, as do those of widgets without a tag.
    if (type != QEvent::MouseButtonRelease && type != QEvent::MouseMove) return QMainWindow::eventFilter(watched, event);
    const QString array = watched->property(ArrayProp).toString();
    if (array.isEmpty()) return QMainWindow::eventFilter(watched, event);
    const int index = watched->property(IndexProp).toInt();
    // A release of the right or middle button is not a click and is passed on.
    if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return QMainWindow::eventFilter(watched, event);
    const bool click = type == QEvent::MouseButtonRelease;
    // Handlers of the picture menu throw; an event must not.
    try {
        if (array == QLatin1String("stbMain")) {
            // The cast holds because buildStatusBar puts this tag on QLabel objects alone. The
            // handler gets the label itself, since these labels have no index.
            if (click) stbMain_PanelClick(static_cast<QLabel *>(watched));
        } else if (array == QLatin1String("ImgMenu")) {
            click ? ImgMenu_Click(index) : ImgMenu_MouseMove(index);
        } else if (array == QLatin1String("ImgButton")) {
            click ? ImgButton_Click(index) : ImgButton_MouseMove(index);
        } else if (array == QLatin1String("lblSubMenu")) {
            // The caption shares the hover handler of its button, so both light up the same text.
            click ? lblSubMenu_Click(index) : ImgButton_MouseMove(index);
        } else if (array.startsWith(QLatin1String("lblReport"))) {
            // The plain name is section 0; for the others the last character is the number, so
            // lblReport_2 gives 2. This allows for a single digit.
            const int section = array == QLatin1String("lblReport") ? 0 : array.right(1).toInt();
            click ? lblReport_Click(section, index) : lblReport_MouseMove(section, index);
        } else if (array == QLatin1String("imgMain")) {
            if (!click) imgMain_MouseMove();
        } else if (array == QLatin1String("imgHelp")) {
            if (click) imgHelp_Click();
        } else if (array == QLatin1String("Label1")) {
            click ? Label1_Click() : Label1_MouseMove();
        } else if (array == QLatin1String("imgOrder")) {
            if (!click) imgOrder_MouseMove();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
    // The event goes on to the widget after the handler has run, and also after an error was
    // shown, so the widget's own mouse handling still takes place.
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace zq::app
