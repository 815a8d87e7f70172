#pragma once
// The member card: a new card, a reserve member, a member chosen in the
// list or found by its typed number; with family, sizes, purchase history
// and points journal. A save reports itself through HandleVip.

#include "vip/vipdata.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace zq::ui {
class FlexGrid;
class SuperTextbox;
class ToolBands;
}

namespace zq::vip {

class frmVipAttrib : public QDialog {
    Q_OBJECT
public:
    explicit frmVipAttrib(QWidget *parent = nullptr);

    void Init(int OperatorType, int VipID);
    bool isok() const { return m_ok; }
    int mode() const { return m_mode; }
    int vipId() const { return m_vipId; }

    // What the opening does each time the card is shown; exec() runs it.
    void Form_Load();
    void LoadVip();
    void ClearVip();
    // Checks and stores the card as shown, saying why not: whether it stored.
    bool SaveVip();
    void txtVipNo_LostFocus();
    void tabVip_Click();

    void cmdAddSizeGroup_Click();
    void cmdModifySizeGroup_Click();
    void cmdDelSizeGroup_Click();

    ui::FlexGrid *sizeGrid() const { return FlexSize; }
    ui::FlexGrid *familyGrid() const { return FlexFamily; }
    ui::FlexGrid *historyGrid() const { return FlexBuyHistory; }
    ui::FlexGrid *journalGrid() const { return FlexJf; }
    QTabWidget *tabs() const { return tabVip; }

    int exec() override;
    // 退出, Esc or the window's close with something typed unsaved asks
    // whether to save it first (是 saves, 否 drops it, 取消 stays).
    void reject() override;

signals:
    void HandleVip(bool DoNew, const QString &VipNo, const QString &Owner, const QString &Sex, const zq::Currency &ZkRate,
                   const QString &VipGroup, const QDate &UseDate, const QDate &BirthDate, const QString &Phone,
                   const QString &MovePhone, const QString &Address, const QString &Company, const QString &PostCode,
                   const QString &Email, int VipID, bool ManualInput);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void cmbVipGroup_Click();
    void FlexFamily_AfterRowColChange(int newRow, int newCol);
    void dtpDate_Change();
    void setupFamily();
    void fillHistory();
    void fillJournal();
    // What the card's boxes, sizes and family hold (the looked-up number
    // and the read-only lists left out), and the same as loaded or saved.
    QStringList cardState() const;
    void takeCardState();
    QStringList m_shownState;

    int m_mode = 0;
    int m_vipId = 0;
    bool m_ok = false;
    bool m_historyLoaded = false;
    bool m_loading = false;

    ui::ToolBands *actbar;
    QTabWidget *tabVip;
    QLineEdit *txtVipNo, *txtOwner, *txtZkRate, *txtPhone, *txtMovePhone, *txtCompany, *txtPostCode,
        *txtSumJf_un, *txtEmail;
    QPlainTextEdit *txtAddress;
    QComboBox *cmbSex, *cmbVipGroup;
    QDateEdit *dtpUseDate, *dtpDate;
    ui::SuperTextbox *dtpBirthdate;
    QCheckBox *chkBogus, *ChkManualInput, *chkAllowQk;
    ui::FlexGrid *FlexSize, *FlexFamily, *FlexBuyHistory, *FlexJf;
};

}  // namespace zq::vip
