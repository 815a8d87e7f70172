#pragma once
// frmSelfItem ("项目属性") of the product library: adds user-defined product
// fields (a column of t_ICItem, its field row and its barcode-label
// variable, made together) or changes a field's caption.

#include <QDateTime>
#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zq::products {

class frmSelfItem : public QDialog {
    Q_OBJECT
public:
    explicit frmSelfItem(QWidget *parent = nullptr);

    // A field row's id and caption change that caption; without it, adds.
    void init(int lngInterID, const QString &strName);
    void cmdOk_Click();
    // The clock the column names are made from (tests set it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    QLineEdit *txtName = nullptr;
    QComboBox *cmbDataType = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_interId = 0;
    int m_counter = 0;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};

}  // namespace zq::products
