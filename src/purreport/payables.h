#pragma once
// The payables reports: every supplier's balance (frmRp_QkBal), one
// supplier's statement (frmRp_Dzd) and the detail of a range
// (frmRp_SettleMxb). Payables belong to the whole account
// set, so their procedures refuse a user bound to a store.

#include "reportframe/reportwindow.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace zq::purreport::Internal {

// Opens a new statement of a supplier, modeless, for the open month up to
// today.
QWidget *openSupplierStatement(int orgaId, const QString &orgaName);

class frmRp_QkBal : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_QkBal(QWidget *parent = nullptr);
    void FillData() override;
    QWidget *lastStatement() const { return m_statement; }

protected:
    void onTool(const QString &key) override;
    QString printTitle() const override;
    int pageSetColumns() const override;
    void firstActivation() override { FillData(); }

private:
    QWidget *m_statement = nullptr;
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

class frmRp_Dzd : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_Dzd(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr, *lblOrga = nullptr, *lblDate = nullptr;

    // That supplier from the first day of the open month to today.
    void Init(int OrgaID, const QString &OrgaName);
    void setCriteria(const QDate &from, const QDate &to, int orgaId, const QString &orgaName);
    void FillData() override;
    // Opens the bill behind the current row in its own window.
    void Flex_DblClick();
    int orgaId() const { return m_orgaId; }
    QDate fromDate() const { return m_from; }
    QDate toDate() const { return m_to; }

protected:
    bool runCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    int pageSetColumns() const override;
    void firstActivation() override;

private:
    QDate m_from, m_to;
    int m_orgaId = 0;
    QString m_orgaName;
};

class frmRp_SettleMxb_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_SettleMxb_1(QWidget *parent = nullptr);
    QDateEdit *txtFromDate = nullptr, *txtToDate = nullptr;
    QCheckBox *chkCashBill = nullptr;
    QPushButton *cmdOk = nullptr, *cmdExit = nullptr;
    bool Isok() const { return m_ok; }
    QDate FromDate() const;
    QDate ToDate() const;
    bool CashBill() const;

protected:
    // The check box's state is kept however the dialog closes.
    void done(int result) override;

private:
    bool m_ok = false;
};

class frmRp_SettleMxb : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_SettleMxb(QWidget *parent = nullptr);
    QLabel *lblTitle = nullptr, *lblDate = nullptr;
    void setCriteria(const QDate &from, const QDate &to, bool cashBill);
    void FillData() override;
    QWidget *lastStatement() const { return m_statement; }

protected:
    bool runCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    int pageSetColumns() const override;

private:
    QDate m_from, m_to;
    bool m_cashBill = false;
    QWidget *m_statement = nullptr;
};

}  // namespace zq::purreport::Internal
