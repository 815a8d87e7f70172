#pragma once
// A supplier's open purchase order lines (report 23) and the dialog that
// asks for the supplier.

#include "purreport/orderframe.h"

#include <QDialog>

namespace zq::purreport::Internal {

class frmRp_OrderUnCplMxb_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_OrderUnCplMxb_1(QWidget *parent = nullptr);
    ui::SuperTextbox *txtOrga = nullptr;
    QPushButton *cmdOK = nullptr, *cmdExit = nullptr;
    void cmdOK_Click();
    bool Isok() const { return m_ok; }
    int OrgaID() const { return m_orgaId; }
    QString OrgaName() const { return m_orgaName; }

private:
    bool m_ok = false;
    int m_orgaId = 0;
    QString m_orgaName;
};

class frmRp_OrderUnCplMxb : public OrderReportWindow {
    Q_OBJECT
public:
    explicit frmRp_OrderUnCplMxb(QWidget *parent = nullptr);

    QLabel *lblOrga = nullptr;

    void setSupplier(int orgaId, const QString &orgaName);
    void FillData() override;

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    void afterPageSet() override;

private:
    int m_orgaId = 0;
    QString m_orgaName;
};

}  // namespace zq::purreport::Internal
