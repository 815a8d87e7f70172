#pragma once
// "设置查找条件": the bill list's filter dialog. The condition builder's
// fields are those of the list's kind; the options limit the list to
// checked or unchecked and live or blanked-out bills and choose between one
// row a bill and one row a line (with subtotals). The choices are kept per
// user from one opening to the next.

#include "db/condition.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace zq::outside { class ConditionBuilder; }

namespace zq::bills {

class frmSearchBill_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchBill_1(QWidget *parent = nullptr);

    // Stores the kind and opens the dialog's contents for it.
    void Init(int tranType);

    bool OK() const { return m_ok; }
    // Empty, or a condition over the list query's aliases, values bound.
    const db::Condition &QuerySql() const { return m_query; }
    QString QueryTip() const { return m_tip; }
    bool ShowDetail() const { return m_showDetail; }
    bool TotalBill() const { return m_totalBill; }

    void cmdOk_Click();
    void cmdExit_Click();
    void cmdClear_Click();

    outside::ConditionBuilder *Filter1 = nullptr;
    QRadioButton *optCheck[3] = {};
    QRadioButton *optBlankOut[3] = {};
    QRadioButton *optShowDetail[2] = {};
    QCheckBox *chkTotalBill = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdClear = nullptr;

protected:
    void done(int result) override;

private:
    void loadChoices();
    void saveChoices();

    int m_kind = 0;
    bool m_ok = false;
    db::Condition m_query;
    QString m_tip;
    bool m_showDetail = false;
    bool m_totalBill = false;
};

}  // namespace zq::bills
