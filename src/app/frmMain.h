#pragma once
// The main window: menu bar, picture menus of five groups with their
// function buttons, the report panel and report menus, the member birthday
// panel and the status bar. Every function of the system opens from here,
// each in its own component created by program identifier.
//
// Places and sizes of the picture menu are kept in twips (each control's
// "twips" property, a QRectF) and turned into pixels when placed.

#include "app/appdata.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QLabel;
class QTimer;

namespace zq::ui { class FlexGrid; class ToolBands; }

namespace zq::app {

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // ---- window state (shared by the window's routines) --------------------
    bool FirstActivate = true;
    bool InitClosed = false;          // opening balances closed ("Closed" = "1")
    int CurCostStyle = 0;             // CostStyle: 0 last purchase price, else monthly average
    int CurFunction = 0;
    int CurMenuGroup = 1;             // the selected picture-menu group, 1 to 5
    int HoverMenuGroup = 1;
    std::array<int, 6> MenuButtonCount{0, 7, 5, 5, 7, 6};   // index = group 1..5
    int ReportGroup = 2;
    bool ReportMenusBuilt = false;
    std::optional<std::vector<data::ReportRow>> ReportRows;
    bool HeadOfficeLinked = false;    // a head-office server is set
    int BirthdayDays = 0;             // BirthDay_ActionDays
    int HoOrgaID = 0;                 // the store's customer at the head office
    QString HoOrgaName;
    QString HoStoreNo;   // the store's own row at the head office (UpLoadOrgaNo)
    QString HoCnstr;                  // connection string of the head office's upload set

    // The same values under the names the period-close and head-office
    // routines use.
    int &CurrentGroup = CurMenuGroup;
    int &CostStyleSetting = CurCostStyle;
    int &HeadOfficeCustomerID = HoOrgaID;
    QString &HeadOfficeCustomerName = HoOrgaName;
    QString &HeadOfficeConnString = HoCnstr;

    // ---- life cycle ------------------------------------------------------
    // Shows the window maximised over a normal size that fills most of the
    // screen, so it stays usable where nothing maximises it (no window
    // manager) and once it is restored.
    void showAtStart();
    // Runs from the constructor; errors are shown and end the load there.
    void Form_Load();
    // The first activation fills the status bar, counts today's birthdays,
    // receives messages and runs the head-office exchange; later ones do nothing.
    void Form_Activate();
    // Layout of the maximised window; the first one also shows the groups
    // the user may use and builds the report menus.
    void Form_Resize();

    // ---- settings and menus by rights ---------------------------------------
    // Reads t_systemprofile row by row into the module's period, the window's
    // values and menus and the per-user size-column width. An error (an empty
    // table, a missing number, a number beyond 16 bits) is shown and stops the
    // reading; what earlier rows set stays.
    void LoadSystemProfile();
    // Administrative menu items by rights 707, 703 and 706 and the period
    // rule for MnuInit. Errors go to the caller.
    void LoadSystemMenu();
    void ShowMenuGroups();
    void ArrangeMenuButtons();
    // Members born on today and the next BirthdayDays - 1 days (today also
    // without notice days), in three rows
    // filled column by column (columns added as needed); a member who used
    // the birthday offer in the last BirthdayDays days is red. The member id
    // stands three rows below, in the hidden rows 3 to 5.
    void ShowBirthdayReminder();
    // Today's birthday count in the status bar, then the reminder. Errors
    // of the count go to the caller.
    void showBirthdays();
    // Finds the store's customer in the head-office database (HoOrgaID,
    // HoOrgaName, HoCnstr). Throws 1001 when the number is not there.
    void FindHeadOfficeCustomer();
    void openReplenishment(const char *member);
    bool linkedToHeadOffice() const;
    // The head-office server name through ZqGetIP.GetIP ReplaceIp (a fresh
    // component each call).
    QString ReplaceServerIp(const QString &serverName);

    // ---- commands --------------------------------------------------------
    void RunMenuTool(const QString &key);
    void RunFunction(int code);
    void NewBill(int code = 0);
    void SearchBill();
    // Reads the close of the initialisation again while it is open: another
    // PC or a counter set's download may have closed it since the start.
    void refreshInitClosed();
    void OpenReport(int reportId, int group);
    void ChangeOperator();
    void stbMain_PanelClick(QLabel *panel);
    void TrunCate();
    void Timer2_Timer();

    // ---- report menus and panel ---------------------------------------------
    void BuildReportMenus(bool HideOnly, bool Reload);
    // section 0 = lblReport, 1 = lblReport_1, 2 = lblReport_2
    void lblReport_Click(int section, int index);
    void lblReport_MouseMove(int section, int index);

    // ---- picture menu ----------------------------------------------------
    void LoadMenuButtons();
    void ImgMenu_Click(int group);
    void ImgMenu_MouseMove(int group);
    void ImgButton_Click(int button);
    void lblSubMenu_Click(int button);
    void ImgButton_MouseMove(int button);
    void imgMain_MouseMove();
    void imgHelp_Click();
    void Label1_Click();
    void Label1_MouseMove();
    void imgOrder_MouseMove();

    // ---- controls --------------------------------------------------------
    ui::ToolBands *actBar() const { return m_actBar; }
    QLabel *panel(const QString &key) const;
    ui::FlexGrid *flexVip() const { return FlexVip; }

    // The place of a picture-menu control in twips.
    static QRectF twipsOf(const QWidget *w);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildPictureMenu();
    void buildStatusBar();
    void firstLayout();
    int birthdayRowFit() const;
    void updateInitMenu(bool allowedByRights);
    void setTabPicture(int group, int state);
    void showHelp();
    static QString helpFile();           // empty when no help is installed
    static QString calculatorProgram();  // empty when none is set or installed
    void startCalculator();
    void openHomePage();
    void onlineUpgrade();
    void closeOrReopenInit();
    void setPanelText(const QString &key, const QString &text);

    ui::ToolBands *m_actBar = nullptr;
    QWidget *pctMenu = nullptr;
    QWidget *imgMain = nullptr;
    std::array<QLabel *, 6> ImgMenu{};
    std::array<QLabel *, 10> ImgButton{};
    std::array<QLabel *, 10> lblSubMenu{};
    QLabel *imgHelp = nullptr;
    QLabel *lblVer = nullptr;
    QLabel *imgSep = nullptr;
    std::array<QLabel *, 3> imgReport{};
    std::array<std::vector<QLabel *>, 3> lblReport;   // 17, 8 and 6 labels
    QLabel *imgOrder = nullptr;
    QLabel *lblOrderOrgas = nullptr;
    QLabel *Label1 = nullptr;
    ui::FlexGrid *FlexVip = nullptr;
    QTimer *Timer2 = nullptr;
    bool m_firstLayoutDone = false;
    bool m_exiting = false;
};

}  // namespace zq::app
