#pragma once
// "标记货号": asks for the style number whose lines the grid marks.

#include <QDialog>

class QLineEdit;

namespace zq::billgrid {

class frmFind : public QDialog {
    Q_OBJECT
public:
    explicit frmFind(QWidget *parent = nullptr);

    bool OK() const { return m_ok; }
    QString ProductNo() const { return m_productNo; }

    void cmdOK_Click();
    void cmdExit_Click();

private:
    QLineEdit *m_txtProductNo = nullptr;
    bool m_ok = false;
    QString m_productNo;
};

}  // namespace zq::billgrid
