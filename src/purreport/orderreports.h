#pragma once
// The purchase order reports on the report frame: the order summary by
// colour and size (frmRp_OrderHzb, report 21), the order completion
// summary with ordered, received and open quantities per size
// (frmRp_OrderCplHzb, 22) and a supplier's open order lines
// (frmRp_OrderUnCplMxb, 23). Their size matrices are the shared one's.

#include "common/sizematrix.h"
#include "db/condition.h"
#include "reportframe/reportwindow.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

class QGridLayout;
class QLabel;
class QPushButton;
class QTabWidget;

namespace zq::outside { class ConditionBuilder; }
namespace zq::ui { class SuperTextbox; }

namespace zq::purreport::Internal {

// What the order criteria dialog gives back.
struct OrderCriteria {
    QDate FromDate, ToDate;
    QString Supplier;   // empty: every supplier
    db::Condition QuerySql;
    QString QueryTip;
};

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

// What the three order windows share: the frame with the grid 30 twips in,
// the title on the panel and as the window's caption, the product columns
// before any query, and export under the title.
class OrderReportWindow : public reportframe::ReportWindow {
    Q_OBJECT
public:
    QLabel *lblTitle = nullptr;

protected:
    OrderReportWindow(const char *name, const char *title, std::initializer_list<reportframe::ToolDef> tools,
                      const QStringList &productCaptions, QWidget *parent);
    // The panel's labels, the title's cell included.
    QGridLayout *labels() const { return m_labels; }
    void onTool(const QString &key) override;
    QString printTitle() const override;

private:
    QGridLayout *m_labels = nullptr;
};

class frmRp_OrderHzb : public OrderReportWindow {
    Q_OBJECT
public:
    explicit frmRp_OrderHzb(QWidget *parent = nullptr);

    QLabel *lblDate = nullptr, *lblSupplier = nullptr, *lblFilter = nullptr;

    void takeCriteria(const OrderCriteria &criteria);
    void FillData() override;

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    void afterPageSet() override;

private:
    OrderCriteria m_criteria;
};

class frmRp_OrderCplHzb : public OrderReportWindow {
    Q_OBJECT
public:
    explicit frmRp_OrderCplHzb(QWidget *parent = nullptr);

    QLabel *lblDate = nullptr, *lblSupplier = nullptr, *lblFilter = nullptr;

    void takeCriteria(const OrderCriteria &criteria);
    void FillData() override;
    // The completion choice's entry: "（全部）", "已完成", "未完成", "超额完成".
    void setCompletion(const QString &text);
    // 0 every row, 1 completed, 2 open, 3 over-completed.
    int completion() const;

protected:
    bool runCriteria() override;
    QStringList headerCells() const override;
    // Widths dragged here are not kept.
    void afterColumnResize(int) override {}

private:
    OrderCriteria m_criteria;
};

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
