#pragma once
// "定义小票打印格式": the receipt template of a store and bill kind (text,
// row counts, print widths, printer switches) and the receipt printer's
// port. One window for the bill windows, the main program and the counter.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace zq::bills {

class frmDefPrint : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString DefaultStockName READ DefaultStockName WRITE setDefaultStockName)
public:
    explicit frmDefPrint(QWidget *parent = nullptr);

    // The account set and user: the main window and the counter open this
    // window by its program id, without RunBill, and hand them over here.
    Q_INVOKABLE void Init(const QString &connString, int userId, const QString &userName);

    // One store instead of every store; set before the window shows.
    QString DefaultStockName() const { return m_defaultStockName; }
    void setDefaultStockName(const QString &name);

    // The bill kind of the chosen list position.
    int tranType() const;
    void LoadPosTemplate();
    // True when saved.
    bool xpcmdbutton1_Click();
    void xpcmdbutton2_Click();
    void lstField_DblClick();
    // Reads "pos58.txt" (58) or "pos76.txt" (76) after asking.
    void readPreset(int width);
    // The folder of the preset templates, beside the program.
    static QString presetFolder();

    QComboBox *cmbBillType = nullptr;
    QComboBox *cmbStock = nullptr;
    QLabel *lblStock = nullptr;
    QPlainTextEdit *txtConText = nullptr;
    QListWidget *lstField = nullptr;
    QLineEdit *txtHdrRows = nullptr;
    QLineEdit *txtTableHdrRows = nullptr;
    QLineEdit *txtBdyRows = nullptr;
    QCheckBox *chkZsPrint = nullptr;
    QCheckBox *chkRowHeight = nullptr;
    QLineEdit *txtItemNameLen = nullptr;
    QLineEdit *txtBarcodeLen = nullptr;
    QLineEdit *txtAmountLen = nullptr;
    QLineEdit *txtColorLen = nullptr;
    QLineEdit *txtSizeLen = nullptr;
    QComboBox *cmbPort = nullptr;
    QPushButton *xpcmdbutton1 = nullptr;
    QPushButton *xpcmdbutton2 = nullptr;
    QPushButton *xpcmdbutton3 = nullptr;
    QPushButton *cmdDftFormat = nullptr;
    QMenu *MnuFormat = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Stores, kinds and ports; stores and fields only once the account set is known.
    void load();
    void fillStores();
    void fillFields();
    // The store id of the choice (0 for VIP orders); none when no store.
    bool storeId(int &id);

    QString m_defaultStockName;
    bool m_firstActivation = true;
};

}  // namespace zq::bills
