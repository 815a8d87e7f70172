#pragma once
// The summary by bill kind: per product the opening stock, receipts and
// issues by kind of bill, their sums and the closing stock.

#include "stockreport/frame.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace zq::stockreport::Internal {

class frmRp_TranTypeHzb_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_TranTypeHzb_1(QWidget *parent = nullptr);

    QDateEdit *dtpfromDate = nullptr;
    QDateEdit *dtpToDate = nullptr;
    QComboBox *cmbStock = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    bool IsOk() const { return m_ok; }
    QDate FromDate() const { return m_from; }
    QDate ToDate() const { return m_to; }
    QString StockName() const { return m_stock; }

    void cmdOK_Click();

private:
    bool m_ok = false;
    QDate m_from, m_to;
    QString m_stock;
};

class frmRp_TranTypeHzb : public ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_TranTypeHzb(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblStock = nullptr;

    void setCriteria(const QDate &from, const QDate &to, const QString &stockName);
    void FillData() override;

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    QString printTitle() const override;
    QString exportTitle() const override { return printTitle(); }
    void afterColumnResize(int col) override;

private:
    QDate m_from, m_to;
    QString m_stock;
};

}  // namespace zq::stockreport::Internal
