#pragma once
// frmOrderBillList: the store's replenishment requests at the head office,
// one row per request or per colour and size row with subtotals, on the
// report frame; opens, starts and deletes requests.

#include "db/condition.h"
#include "reportframe/reportwindow.h"

namespace zq::reportframe { class ReportModule; }

namespace zq::replenish {

// The report module of the library, on the head office's account set.
reportframe::ReportModule &replenishModule();

class frmOrderBillList : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmOrderBillList(QWidget *parent = nullptr);

    // Takes the criteria (as the dialog hands them) and lists.
    void setCriteria(const db::Condition &condition, const QString &tip, bool detail, bool subtotals);
    void RefreshList();
    void DeleteOrder();
    void ModifyOrder();
    QString countText() const;
    bool detail() const { return m_detail; }

protected:
    bool runCriteria() override;
    void FillData() override { RefreshList(); }
    void onTool(const QString &key) override;
    int pageSetColumns() const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SetFlexColumns();
    void printGrid();
    int appendRow();

    QLabel *m_lblFilter = nullptr;
    QLabel *m_lblBillTotal = nullptr;
    db::Condition m_condition;
    bool m_detail = false;
    bool m_subtotals = false;
};

}  // namespace zq::replenish
