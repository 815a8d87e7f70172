#pragma once
// The goods sales detail: one row per counter sale, product and colour,
// its quantities under the sizes of the product's size group, and a total.

#include "common/sizematrix.h"
#include "db/condition.h"
#include "reportframe/reportwindow.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;

namespace zq::outside { class ConditionBuilder; }

namespace zq::salereport::Internal {

struct SaleMxbCriteria {
    QDate FromDate, ToDate;
    db::Condition Querysql;
    QString QueryCaption, Stock;
};

class frmRp_SaleMxb_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_SaleMxb_1(QWidget *parent = nullptr);

    QTabWidget *SSTab1 = nullptr;
    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QComboBox *cmbStock = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    bool Isok() const { return m_ok; }
    const SaleMxbCriteria &criteria() const { return m_criteria; }
    void cmdOK_Click();

private:
    bool m_ok = false;
    SaleMxbCriteria m_criteria;
};

class frmRp_SaleMxb : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_SaleMxb(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblStock = nullptr;
    QLabel *lblFilter = nullptr;

    void takeCriteria(const SaleMxbCriteria &criteria);
    void FillData() override;

protected:
    bool runCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    int pageSetColumns() const override;

private:
    SaleMxbCriteria m_criteria;
};

}  // namespace zq::salereport::Internal
