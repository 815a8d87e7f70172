#pragma once
// "读入数据采集器": which collector file to read and in which comma-separated
// field of a line the barcode and the quantity stand; the last answers are
// kept for the user.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zq::stocktake {

class frmImpData : public QDialog {
    Q_OBJECT
public:
    explicit frmImpData(QWidget *parent = nullptr);

    QLineEdit *txtFileName = nullptr;
    QLineEdit *txtBarCode = nullptr;
    QLineEdit *txtQty = nullptr;
    QPushButton *cmdSelect = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    bool isok() const { return m_ok; }
    QString FileName() const { return m_fileName; }
    int BarCodePostion() const { return m_barCodePosition; }
    int QtyPostion() const { return m_qtyPosition; }

    void cmdSelect_Click();
    void cmdOK_Click();
    void cmdExit_Click();

private:
    bool m_ok = false;
    QString m_fileName;
    int m_barCodePosition = 0;
    int m_qtyPosition = 0;
};

}  // namespace zq::stocktake
