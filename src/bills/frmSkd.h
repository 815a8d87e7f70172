#pragma once
// A member's repayment (frmSkd, kind 23) or a payment to a supplier
// (frmFkd, kind 13): one WLBill row with the partner's debt before and
// after it; saved, checked and unchecked in the window.

#include "core/currency.h"

#include <QWidget>

class QLabel;

namespace zq::ui { class SuperTextbox; class ToolBands; }

namespace zq::bills {

class frmSkd : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool IsOk READ IsOk)
    Q_PROPERTY(QString remoteCnstr READ remoteCnstr)

public:
    explicit frmSkd(QWidget *parent = nullptr) : frmSkd(23, parent) {}
    ~frmSkd() override;

    // The bill shown: 0 (or no call) is a new one. Loaded as the window
    // first shows.
    Q_INVOKABLE void Init(int InterID);
    bool IsOk() const { return m_saved; }
    QString remoteCnstr() const;
    int tranType() const { return m_kind; }
    bool changed() const { return m_changed; }

    // True when the caller may go on (close, move on).
    bool SaveBill(bool Ask);
    void ShowBalance();
    void EnableEdit(bool Editable);
    void LookUpMember();
    void actBar_ToolClick(const QString &key);

    ui::ToolBands *actBar = nullptr;
    QLabel *lblTitle = nullptr;
    ui::SuperTextbox *txtVip = nullptr;     // receipts: the member's card
    ui::SuperTextbox *txtOwner = nullptr;   // receipts: the card holder
    ui::SuperTextbox *txtOrga = nullptr;    // payments: the supplier
    ui::SuperTextbox *txtEmp = nullptr;
    ui::SuperTextbox *txtMemo = nullptr;
    ui::SuperTextbox *txtDate = nullptr;
    ui::SuperTextbox *txtBillNo = nullptr;
    ui::SuperTextbox *txtAcct = nullptr;
    ui::SuperTextbox *txtAmount = nullptr;
    ui::SuperTextbox *txtOddMent = nullptr;
    QLabel *lblBal_BeforeBill = nullptr;
    QLabel *lblBal_AfterBill = nullptr;
    QLabel *lblSaved = nullptr;   // "已保存：" and the number of the bill saved last
    QLabel *lblBiller = nullptr;
    QLabel *lblChecker = nullptr;
    QLabel *imgCheck = nullptr;
    QLabel *imgDeleted = nullptr;

protected:
    frmSkd(int kind, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool payment() const { return m_kind == 13; }
    QString right(int actionDigit) const;
    int partnerId() const;
    ui::SuperTextbox *partnerBox() const;
    void loadBill();
    void writeBalanceLabels();
    bool refuseSave();
    void saveToDatabase();
    void emptyForNext();
    void checkBill(bool check);
    void markChanged() { m_changed = true; }

    int m_kind = 23;
    int m_interId = 0;
    int m_memberId = 0;
    bool m_changed = false;
    bool m_saved = false;
    bool m_loaded = false;
    bool m_missing = false;   // the bill asked for is not there
    bool m_closing = false;
    Currency m_balanceBefore;
};

// The payment window: the receipt window on a supplier.
class frmFkd : public frmSkd {
    Q_OBJECT
public:
    explicit frmFkd(QWidget *parent = nullptr) : frmSkd(13, parent) {}
};

}  // namespace zq::bills
