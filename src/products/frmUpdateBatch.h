#pragma once
// frmUpdateBatch ("批量更新数据"): one field of many products set to one
// value. The window checks the choice and hands back the column, the value
// and the range; the product list runs the update and then logs it.

#include <QDialog>
#include <QString>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zq::products {

class frmUpdateBatch : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdateBatch(QWidget *parent = nullptr);

    bool OK() const { return m_ok; }
    // 0 every product, 1 the listed ones, 2 the selected rows.
    int UpdateRange() const { return m_range; }
    QString FieldKey() const { return m_column; }
    QString FieldCaption() const { return m_caption; }
    // Text as typed, or an exact decimal text for a number field.
    QVariant FieldValue() const { return m_value; }
    bool NumberField() const { return m_number; }
    QString TypedValue() const { return m_typed; }

    void cmdOK_Click();

    QComboBox *cmbItem = nullptr;
    QLineEdit *txtValue = nullptr;
    QRadioButton *optRange[3] = {};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    bool m_ok = false, m_number = false;
    int m_range = 2;
    QString m_column, m_caption, m_typed;
    QVariant m_value;
};

}  // namespace zq::products
