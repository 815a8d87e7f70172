#pragma once
// frmSearch ("搜索条件"): one search field and a text, handed back as a
// condition over t_ICItem as t1 for the product list. The last confirmed
// field and text come back at the next opening.

#include "db/condition.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zq::products {

class frmSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmSearch(QWidget *parent = nullptr);

    // The condition of the last confirmed search; empty otherwise.
    db::Condition QuerySql() const { return m_query; }
    bool OK() const { return m_ok; }

    // The condition for a field of the list (0 货号, 1 品名, 2 零售价1, 3 品牌).
    static db::Condition conditionFor(int field, const QString &text);

    void cmdQuery_Click();

    QComboBox *cmbField = nullptr;
    QLineEdit *txtValue = nullptr;
    QPushButton *cmdQuery = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    db::Condition m_query;
    bool m_ok = false;
};

}  // namespace zq::products
