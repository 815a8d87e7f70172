#pragma once
// The criteria dialog of both order summaries: dates, supplier, advanced
// condition.

#include "purreport/orderframe.h"

#include <QDialog>

namespace zq::purreport::Internal {

// The criteria of both order summaries: dates, supplier, advanced condition.
class frmRp_OrderHzb_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_OrderHzb_1(QWidget *parent = nullptr);

    QTabWidget *SSTab1 = nullptr;
    ui::SuperTextbox *txtFromDate = nullptr, *txtToDate = nullptr, *txtSupplier = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QPushButton *cmdOK = nullptr, *cmdExit = nullptr;

    // The condition fields: captions and the expressions behind them.
    void Init(const QStringList &captions, const QStringList &fields);
    void cmdOK_Click();

    bool Isok() const { return m_ok; }
    const OrderCriteria &criteria() const { return m_criteria; }

private:
    bool m_ok = false;
    OrderCriteria m_criteria;
};

}  // namespace zq::purreport::Internal
