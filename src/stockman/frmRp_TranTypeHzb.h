#pragma once
// The stock-management build's summary by bill kind: the criteria dialog
// frmRp_TranTypeHzb_1 and the window frmRp_TranTypeHzb over
// ReportData.GetTranType_Hzb_ProductNo / _WithColor, with the ledger of a row.

#include "db/condition.h"
#include "reportframe/reportwindow.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QLabel;
class QComboBox;
class QDateEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace zq::outside { class ConditionBuilder; }

namespace zq::stockman {

struct TranTypeCriteria {
    QDate FromDate, ToDate;
    QString TranType, GroupBy, QueryCaption;
    bool ShowOnlyHappen = false;
    db::Condition Querysql;   // over t3 (product) and t4 (store), values bound
};

class frmRp_TranTypeHzb_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmRp_TranTypeHzb_1(QWidget *parent = nullptr);
    ~frmRp_TranTypeHzb_1() override;

    // The condition builder's captions and their expressions.
    void Init(const QStringList &captions, const QStringList &fields);

    QTabWidget *stab = nullptr;
    QDateEdit *txtFromDate = nullptr;
    QDateEdit *txtToDate = nullptr;
    QComboBox *txtTotal = nullptr;
    QCheckBox *chkShowOnlyHappen = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QListWidget *lstTranType = nullptr;
    QPushButton *xpcmdbutton5 = nullptr;   // 全选
    QPushButton *xpcmdbutton6 = nullptr;   // 全清
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    bool isok() const { return m_ok; }
    const TranTypeCriteria &criteria() const { return m_criteria; }
    void cmdOk_Click();

private:
    bool m_ok = false;
    TranTypeCriteria m_criteria;
};

class frmRp_TranTypeHzb : public reportframe::ReportWindow {
    Q_OBJECT
public:
    explicit frmRp_TranTypeHzb(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *Label1 = nullptr;

    void takeCriteria(const TranTypeCriteria &criteria);
    void FillData() override;
    // The ledger of the current row, preset and not yet shown; null on a
    // header row.
    QWidget *rowLedger();

protected:
    bool runCriteria() override;
    void onTool(const QString &key) override;
    QStringList headerCells() const override { return {m_dateText, QString(), QString()}; }

private:
    TranTypeCriteria m_criteria;
    QString m_dateText;
};

}  // namespace zq::stockman
