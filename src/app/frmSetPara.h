#pragma once
// The settings dialog of the account set: one row of t_systemprofile per
// setting control (chk_ check box, opt_ option group, txt_ text box, the
// key being the name after the prefix), the head-office link stored
// enciphered, and the grids of special points rates and barcode split rules.

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

class QDateTime;

namespace zq::db {
class Connection;
}
namespace zq::ui {
class FlexGrid;
}

namespace zq::app {

class frmSetPara : public QDialog {
    Q_OBJECT
public:
    // Loads the settings of the account set of the login context.
    explicit frmSetPara(QWidget *parent = nullptr);

    // Whether a save went through, and the current month as saved.
    bool OK() const { return m_ok; }
    int CurYear() const { return m_curYear; }
    int CurPeriod() const { return m_curPeriod; }
    // Closes without touching OK.
    Q_INVOKABLE void CloseDialog();
    // 关闭, Esc or the window's close: with something typed unsaved, asks
    // whether to save it first (是 saves, 否 drops it, 取消 stays).
    void reject() override;

public slots:
    void cmdOK_Click();
    void Command2_Click();
    // Empties every data cell of the points grid.
    void Command1_Click();
    void cmdTest_Click();
    // 0 picks the receiving store, 1 the receiving supplier.
    void cmdRef_Click(int index);

private:
    // Every date of the special points table is a date: one that is not is
    // refused naming its column.
    bool pointDatesExist();
    void buildBasicTab(QWidget *page);
    void buildLinkTab(QWidget *page);
    void buildMemberTab(QWidget *page);
    QLineEdit *addText(const QString &key, const QString &dflt = {});
    QCheckBox *addCheck(const QString &key, const QString &caption);
    QList<QRadioButton *> addOptions(const QString &key, const QStringList &captions, int dflt);
    QLineEdit *addSecret(const QString &name, bool masked);

    void Form_Load();
    void loadSettings();
    void loadPointRates();
    void loadSplitRules();
    // Checks and stores what the dialog shows, saying so: whether it stored.
    bool saveSettings();
    void save();
    void saveCurrentMonth(db::Connection &cn, const QDateTime &now);

    void txt_StartYear_Change();
    void txt_StartPeriod_Change();
    void FlexJf_BeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool &cancel);
    void FlexJf_AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void dtpDate_Change();
    void FlexBarCode_BeforeEdit(int row, int col, bool &cancel);
    void FlexBarCode_AfterEdit(int row, int col);

    QTabWidget *SSTab1 = nullptr;
    QLineEdit *txt_CurrentYear = nullptr;
    QLineEdit *txt_CurrentPeriod = nullptr;
    QLineEdit *txt_StartYear = nullptr;
    QLineEdit *txt_StartPeriod = nullptr;
    QLineEdit *txt_SizeColWidth = nullptr;
    QLineEdit *txt_AcceptStock = nullptr;
    QLineEdit *txt_AcceptSupplier = nullptr;
    QLineEdit *txtServer = nullptr;
    QLineEdit *txtUser = nullptr;
    QLineEdit *txtPwd = nullptr;
    QLineEdit *txtDownLoadDb = nullptr;
    QLineEdit *txtUpLoadDb = nullptr;
    QLineEdit *txtDownLoadPp = nullptr;
    QPushButton *cmdTest = nullptr;
    QLabel *lblTest = nullptr;   // what 测试 is doing while it waits on the link
    QPushButton *cmdOK = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command1 = nullptr;
    ui::FlexGrid *FlexJf = nullptr;
    ui::FlexGrid *FlexBarCode = nullptr;
    QDateEdit *dtpDate = nullptr;

    // The enciphered settings by key, in the order they are written.
    QList<QPair<QString, QLineEdit *>> m_secrets;
    // Enciphered keys whose stored text this computer's key cannot read.
    QSet<QString> m_unreadable;
    // The start month may change only while no month has been closed.
    bool m_startEditable = true;
    bool m_loaded = false;
    bool m_ok = false;
    int m_curYear = 0;
    int m_curPeriod = 0;
    // The current month as the dialog read it.
    int m_openedYear = 0;
    int m_openedPeriod = 0;
    QWidget *m_currentPage = nullptr;
    // What the boxes and grids held when loaded or last saved.
    QStringList m_typed;
};

}  // namespace zq::app
