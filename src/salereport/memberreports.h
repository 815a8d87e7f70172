#pragma once
// The member debt reports: the open debts (frmRp_VipQkBal), one member's
// statement (frmRp_VipDzd) and the settlement detail of a range
// (frmRp_VipSettleMxb), the member members of the partner family in
// reportframe/partnerreports.h. Members belong to the whole chain: none of
// them is limited to a bound user's store.

#include "reportframe/partnerreports.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace zq::salereport::Internal {

// Opens a new statement of a member, modeless (from the debt and the
// settlement windows).
QWidget *openStatement(const QString &vipNo, int vipId);

class frmRp_VipQkBal : public reportframe::PartnerBalanceList {
    Q_OBJECT
public:
    explicit frmRp_VipQkBal(QWidget *parent = nullptr);

protected:
    void openBalances(db::Recordset &rs) override;
};

class frmRp_VipDzd_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_VipDzd_1(QWidget *parent = nullptr);

    QDateEdit *txtFromDate = nullptr, *txtToDate = nullptr;
    QLineEdit *txtVipNo = nullptr, *txtOwner = nullptr;
    QPushButton *cmdOK = nullptr, *cmdExit = nullptr;

    bool Isok() const { return m_ok; }
    QString VipNo() const { return m_vipNo; }
    int VipID() const { return m_vipId; }
    QDate FromDate() const;
    QDate ToDate() const;
    void txtVipNo_LostFocus();
    void cmdOK_Click();

private:
    bool m_ok = false;
    int m_vipId = 0;
    QString m_vipNo;
};

class frmRp_VipDzd : public reportframe::PartnerStatement {
    Q_OBJECT
public:
    explicit frmRp_VipDzd(QWidget *parent = nullptr);

    // That member from the first day of the open month to today.
    void Init(const QString &VipNo, int VipID = 0) { PartnerStatement::Init(VipID, VipNo); }
    void setCriteria(const QDate &from, const QDate &to, const QString &vipNo, int vipId)
    {
        PartnerStatement::setCriteria(from, to, vipId, vipNo);
    }
    void FillData() override;

protected:
    bool runCriteria() override;
};

class frmRp_VipSettleMxb_1 : public reportframe::PartnerRangeDialog {
    Q_OBJECT
public:
    explicit frmRp_VipSettleMxb_1(QWidget *parent = nullptr);
};

class frmRp_VipSettleMxb : public reportframe::PartnerSettleList {
    Q_OBJECT
public:
    explicit frmRp_VipSettleMxb(QWidget *parent = nullptr);
    using PartnerSettleList::setRange;

protected:
    bool runCriteria() override;
    void openDetail(db::Recordset &rs) override;
};

}  // namespace zq::salereport::Internal
