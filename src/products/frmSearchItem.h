#pragma once
// frmSearchItem: finds live products by style number, name or retail price
// and lets the user pick one (Enter or a double click in the results).
// Callers (SpItem.SearchItem) give the text typed so far with init, show
// the dialog modally and read OK, ItemID, ItemNumber and ProductNo after
// it has closed. The first activation searches with the remembered
// criterion; the dialog only reads.

#include "db/condition.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::products {

class frmSearchItem : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchItem(QWidget *parent = nullptr);

    void init(const QString &productNo) { m_productNo = productNo; }

    bool OK() const { return m_ok; }
    int ItemID() const { return m_itemId; }
    QString ItemNumber() const { return m_itemNumber; }
    QString ProductNo() const { return m_productNo; }

    // The condition of a criterion (0 style number contains, 1 name
    // contains, 2 retail price at most, 3 at least) over t_ICItem as t1.
    static db::Condition criterion(int index, const QString &text);

    void cmdQuery_Click();
    // Takes the current row; stays open when it holds no product.
    void pick();

    QRadioButton *opt[4] = {};
    QComboBox *cmbValue = nullptr;
    QPushButton *cmdQuery = nullptr;
    QPushButton *cmdCancel = nullptr;
    ui::FlexGrid *Flex = nullptr;
    ui::ToolBands *actBar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void Form_Load();
    void Form_Unload();
    void onTool(const QString &key);
    int chosenCriterion() const;

    QString m_productNo, m_itemNumber;
    int m_itemId = 0;
    bool m_ok = false;
    bool m_firstShow = true;
    bool m_unloaded = false;
};

}  // namespace zq::products
