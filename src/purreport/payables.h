#pragma once
// The payables reports: every supplier's balance (frmRp_QkBal), one
// supplier's statement (frmRp_Dzd) and the detail of a range
// (frmRp_SettleMxb), the supplier members of the partner family in
// reportframe/partnerreports.h. Payables belong to the whole account set,
// so their procedures refuse a user bound to a store.

#include "reportframe/partnerreports.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;

namespace zq::purreport::Internal {

// Opens a new statement of a supplier, modeless, for the open month up to
// today.
QWidget *openSupplierStatement(int orgaId, const QString &orgaName);

class frmRp_QkBal : public reportframe::PartnerBalanceList {
    Q_OBJECT
public:
    explicit frmRp_QkBal(QWidget *parent = nullptr);

protected:
    void openBalances(db::Recordset &rs) override;
};

class frmRp_Dzd_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_Dzd_1(QWidget *parent = nullptr);

    QDateEdit *txtFromDate = nullptr, *txtToDate = nullptr;
    QComboBox *txtOrga = nullptr;   // suppliers by code, the id as item data
    QPushButton *cmdOK = nullptr, *cmdExit = nullptr;

    bool Isok() const { return m_ok; }
    QDate FromDate() const { return m_from; }
    QDate ToDate() const { return m_to; }
    int OrgaID() const { return m_orgaId; }
    QString OrgaName() const { return m_orgaName; }
    void cmdOK_Click();

private:
    bool m_ok = false;
    QDate m_from, m_to;
    int m_orgaId = 0;
    QString m_orgaName;
};

class frmRp_Dzd : public reportframe::PartnerStatement {
    Q_OBJECT
public:
    explicit frmRp_Dzd(QWidget *parent = nullptr);
    void FillData() override;

protected:
    bool runCriteria() override;
};

class frmRp_SettleMxb_1 : public reportframe::PartnerRangeDialog {
    Q_OBJECT
public:
    explicit frmRp_SettleMxb_1(QWidget *parent = nullptr);
    QCheckBox *chkCashBill = nullptr;
    bool CashBill() const;

protected:
    // The check box's state is kept however the dialog closes.
    void done(int result) override;
};

class frmRp_SettleMxb : public reportframe::PartnerSettleList {
    Q_OBJECT
public:
    explicit frmRp_SettleMxb(QWidget *parent = nullptr);
    void setCriteria(const QDate &from, const QDate &to, bool cashBill);

protected:
    bool runCriteria() override;
    void openDetail(db::Recordset &rs) override;

private:
    bool m_cashBill = false;
};

}  // namespace zq::purreport::Internal
