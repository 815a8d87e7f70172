#pragma once
// The member debt reports: the open debts (frmRp_VipQkBal), one member's
// statement (frmRp_VipDzd) and the settlement detail of a range
// (frmRp_VipSettleMxb). Members belong to the whole chain: none of them is
// limited to a bound user's store.

#include "reportframe/reportwindow.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zq::salereport::Internal {

// Opens a new statement of a member, modeless (from the debt and the
// settlement windows).
QWidget *openStatement(const QString &vipNo, int vipId);

class frmRp_VipQkBal : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_VipQkBal(QWidget *parent = nullptr);
    void FillData() override;
    QWidget *lastStatement() const { return m_statement; }

protected:
    void onTool(const QString &key) override;
    QString printTitle() const override;
    QString exportTitle() const override;
    int pageSetColumns() const override;
    void firstActivation() override { FillData(); }

private:
    QWidget *m_statement = nullptr;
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

class frmRp_VipDzd : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_VipDzd(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr, *lblOrga = nullptr, *lblDate = nullptr;

    // That member from the first day of the open month to today.
    void Init(const QString &VipNo, int VipID = 0);
    void setCriteria(const QDate &from, const QDate &to, const QString &vipNo, int vipId);
    void FillData() override;
    // Opens the bill behind a row (receipts in the receipt window).
    void Flex_DblClick();

protected:
    bool runCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    int pageSetColumns() const override;
    void firstActivation() override;

private:
    QDate m_from, m_to;
    QString m_vipNo;
    int m_vipId = 0;
};

class frmRp_VipSettleMxb_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_VipSettleMxb_1(QWidget *parent = nullptr);
    QDateEdit *txtFromDate = nullptr, *txtToDate = nullptr;
    QPushButton *cmdOk = nullptr, *cmdExit = nullptr;
    bool Isok() const { return m_ok; }
    QDate FromDate() const;
    QDate ToDate() const;

private:
    bool m_ok = false;
};

class frmRp_VipSettleMxb : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_VipSettleMxb(QWidget *parent = nullptr);
    QLabel *lblTitle = nullptr, *lblDate = nullptr;
    void setRange(const QDate &from, const QDate &to);
    void FillData() override;
    QWidget *lastStatement() const { return m_statement; }

protected:
    bool runCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    int pageSetColumns() const override;

private:
    QDate m_from, m_to;
    QWidget *m_statement = nullptr;
};

}  // namespace zq::salereport::Internal
