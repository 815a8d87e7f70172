#pragma once
// "添加货号": shows or makes the barcode of one style number in one colour and
// size, stores a new one, and hands the result to its owner (AddSuccess).

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zq::bills {

class frmNewBarCode : public QDialog {
    Q_OBJECT
public:
    explicit frmNewBarCode(QWidget *parent = nullptr);

    void txtProductNo_Change();
    void cmbColor_Click();
    void cmbSize_Click();
    void cmdGetBarCode_Click();
    // True when the code was stored (or was already this combination's) and
    // handed over.
    bool cmdOK_Click();

    QLineEdit *txtProductNo = nullptr;
    QComboBox *cmbColor = nullptr;
    QComboBox *cmbSize = nullptr;
    QLineEdit *txtBarCode = nullptr;
    QPushButton *cmdGetBarCode = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

signals:
    void AddSuccess(int ItemID, const QString &Color, const QString &Size, const QString &BarCode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowExistingBarCode();

    int m_itemId = 0;
    int m_sizeId = 0;
    int m_sizeGroupId = 0;
    bool m_useEan8 = false;
};

}  // namespace zq::bills
