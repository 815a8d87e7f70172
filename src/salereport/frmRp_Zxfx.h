#pragma once
// The slow movers: goods with stock or sales whose counter sales in a
// range stay below a minimum quantity.

#include "core/currency.h"
#include "reportframe/reportwindow.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zq::salereport::Internal {

struct ZxfxCriteria {
    QDate FromDate, ToDate;
    Currency MinSaleQty;
};

class frmRp_ZxFx_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_ZxFx_1(QWidget *parent = nullptr);

    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QLineEdit *txtQty = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    bool Isok() const { return m_ok; }
    const ZxfxCriteria &criteria() const { return m_criteria; }
    void cmdOK_Click();

private:
    bool m_ok = false;
    ZxfxCriteria m_criteria;
};

class frmRp_Zxfx : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_Zxfx(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblQty = nullptr;
    QLabel *lblCount = nullptr;

    void takeCriteria(const ZxfxCriteria &criteria);
    void FillData() override;

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    QString printTitle() const override;
    QString exportTitle() const override;
    void afterPageSet() override;

private:
    ZxfxCriteria m_criteria;
};

}  // namespace zq::salereport::Internal
