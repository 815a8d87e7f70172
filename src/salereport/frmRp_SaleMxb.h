#pragma once
// The goods sales detail: one row per counter sale, product and colour,
// its quantities under the sizes of the product's size group, and a total.

#include "common/sizematrix.h"
#include "db/condition.h"
#include "reportframe/criteriawindow.h"

namespace zq::salereport::Internal {

struct SaleMxbCriteria {
    QDate FromDate, ToDate;
    db::Condition Querysql;
    QString QueryCaption, Stock;
};

class frmRp_SaleMxb_1 : public reportframe::CriteriaDialog<SaleMxbCriteria> {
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

    void cmdOK_Click();
};

class frmRp_SaleMxb : public reportframe::CriteriaWindow<frmRp_SaleMxb_1> {
    Q_OBJECT
public:
    explicit frmRp_SaleMxb(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblStock = nullptr;
    QLabel *lblFilter = nullptr;

    void FillData() override;

protected:
    void showCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override;
    int pageSetColumns() const override;
};

}  // namespace zq::salereport::Internal
