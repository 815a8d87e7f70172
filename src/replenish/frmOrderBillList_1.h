#pragma once
// frmOrderBillList_1: the criteria of the request list: a free condition in
// the condition builder over ten fields of the requests (kept as named
// schemes), all, shipped or not shipped requests, and the layout (one row
// per request, or per colour and size row with subtotals per request).

#include "db/condition.h"

#include <QDialog>

class QComboBox;
class QCheckBox;
class QRadioButton;

namespace zq::outside { class ConditionBuilder; }

namespace zq::replenish {

class frmOrderBillList_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmOrderBillList_1(QWidget *parent = nullptr);

    bool OK() const { return m_ok; }
    // Over t1 ICOrder, a2 ICOrderEntry, a3 ICOrderEntry_1, a4 t_ICItem, a5
    // t_Size; every typed value bound. Empty when nothing restricts.
    db::Condition QuerySql() const { return m_querySql; }
    QString QueryTip() const { return m_queryTip; }
    bool ShowDetail() const { return m_showDetail; }
    bool TotalBill() const { return m_totalBill; }

    void cmdOk_Click();
    void cmdSaveScheme_Click();
    void cmdDelScheme_Click();
    void chooseScheme(const QString &name);

    outside::ConditionBuilder *builder() const { return m_filter; }
    QComboBox *schemeBox() const { return m_cmbScheme; }
    QRadioButton *statusOption(int index) const { return m_status[index]; }
    QRadioButton *detailOption(int index) const { return m_detail[index]; }
    QCheckBox *totalBillBox() const { return m_chkTotalBill; }

protected:
    void done(int result) override;

private:
    void load();
    void writeSchemeNames();

    outside::ConditionBuilder *m_filter = nullptr;
    QComboBox *m_cmbScheme = nullptr;
    QRadioButton *m_status[3] = {};
    QRadioButton *m_detail[2] = {};
    QCheckBox *m_chkTotalBill = nullptr;
    bool m_ok = false;
    db::Condition m_querySql;
    QString m_queryTip;
    bool m_showDetail = false;
    bool m_totalBill = false;
};

}  // namespace zq::replenish
