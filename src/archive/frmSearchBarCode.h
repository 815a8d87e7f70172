#pragma once
// "多条码搜索": the records that carry a typed extra barcode
// (t_ICItem_BarCode). The dialog only builds the condition; the browser
// runs its list query with it.

#include "archive/condition.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zq::archive {

class frmSearchBarCode : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchBarCode(QWidget *parent = nullptr);

    bool OK() const { return m_ok; }
    // After a confirmation: the class-table record (alias t2) is one of the
    // products that have the barcode, compared whole, blanks included.
    // Empty otherwise.
    Condition QuerySql() const { return m_querySql; }

    void setBarCode(const QString &code);
    QLineEdit *txtBarCode() const { return m_txtBarCode; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdExit() const { return m_cmdExit; }

public slots:
    void cmdOK_Click();
    void cmdExit_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_txtBarCode = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdExit = nullptr;
    bool m_ok = false;
    Condition m_querySql;
};

}  // namespace zq::archive
