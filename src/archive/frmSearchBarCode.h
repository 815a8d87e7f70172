#pragma once
// "多条码搜索": the records that carry a typed barcode.

#include "archive/condition.h"

#include <QDialog>

class QLineEdit;

namespace zq::archive {

class frmSearchBarCode : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchBarCode(QWidget *parent = nullptr);

    bool OK() const { return m_ok; }
    // Records whose FItemID has the barcode in t_ICItem_BarCode.
    Condition QuerySql() const;
    void setBarCode(const QString &code);

public slots:
    void cmdOK_Click();

private:
    QLineEdit *txtBarCode = nullptr;
    bool m_ok = false;
};

}  // namespace zq::archive
