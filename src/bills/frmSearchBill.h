#pragma once
// The bill list window: the bills of one kind under a filter, in the
// stored column layout of the list (one row a bill or one row a line, with
// subtotals), with totals and the bill count; checks, unchecks, deletes,
// blanks out, restores, opens, adds and prints from there.

#include "db/condition.h"

#include <QList>
#include <QWidget>

#include <memory>

class QLabel;

namespace zq::billdata { class PublicData; }
namespace zq::ui { class FlexGrid; class ToolBands; }

namespace zq::bills {

class frmSearchBill : public QWidget {
    Q_OBJECT
public:
    explicit frmSearchBill(QWidget *parent = nullptr);
    ~frmSearchBill() override;

    // The kind listed; loads the window for it.
    Q_INVOKABLE void Init(int tranType);

    // What the filter dialog hands over.
    struct FilterChoice {
        db::Condition query;
        QString tip;
        bool showDetail = false;
        bool totalBill = false;
    };
    // Runs the filter dialog; when confirmed, applies its choice.
    void AskFilter();
    void applyFilter(const FilterChoice &choice);

    void LoadListLayout();
    void FillList();
    void actBar_ToolClick(const QString &key);

    void CheckSelectedBills();
    void UnCheckSelectedBills();
    void reportChecked(bool check, const QList<int> &ids);
    void DeleteCurrentBill(bool blankOut);
    void RestoreCurrentBill();
    void ModifyCurrentBill();
    void NewBill();
    void PrintBillList(bool printNow);
    // The bills of the selected rows, each once, in grid order.
    QList<int> GetSelectedIDs() const;

    int tranType() const { return m_kind; }
    bool showDetail() const { return m_showDetail; }
    bool costMode() const;

    ui::FlexGrid *Flex = nullptr;
    ui::ToolBands *actBar = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblFilter = nullptr;
    QLabel *lblBillTotal = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadWindow();
    int currentBill() const;
    void setToolStates(int row);
    void readToolRights();
    void columnMoved();
    void columnResized(int col);
    void toggleCostMode();
    void runAction(const std::function<void()> &action);

    int m_kind = 0;
    db::Condition m_query;
    bool m_showDetail = false;
    bool m_totalBill = false;
    bool m_filterPending = false;
    bool m_seePrices = false;
    bool m_headOffice = false;
    // The rights behind the tools, read at each filling (an operator
    // change reaches the list at its next refresh).
    struct ToolRights {
        bool add = false, remove = false, check = false, blankOut = false;
    } m_may;
    std::unique_ptr<billdata::PublicData> m_data;
};

}  // namespace zq::bills
