#pragma once
// "套打设置": which template of a bill kind is its selected one, and the
// template's table settings (row height, rows per page, column widths,
// blank foot rows, offsets). A save writes the settings and the selection
// in one transaction; a box that is not one number is refused, naming it.

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zq::tdprint {

struct TemplateRow;

class frmPrintSet : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintSet(QWidget *parent = nullptr);
    // The garment build's window: also the unit, memo, retail amount and
    // retail price widths and the body font.
    frmPrintSet(bool garment, QWidget *parent = nullptr);

    // The bill kind, the connection string and the template the opener
    // prints with (may be empty); then the list is filled.
    void Init(int tranType, const QString &connString, const QString &tdBillName);

    bool IsOk() const { return m_ok; }
    QString TDBillName() const { return m_tdBillName; }

    void cmbTdBillName_Click();
    void cmdOk_Click();

    QComboBox *cmbTdBillName = nullptr;
    QLineEdit *txtRowHeight = nullptr, *txtRowsPerPage = nullptr, *txtMinCols = nullptr, *txtProductNo = nullptr,
              *txtProductName = nullptr, *txtColor = nullptr, *txtZkRate = nullptr, *txtQty = nullptr,
              *txtPrice = nullptr, *txtAmount = nullptr, *txtSize = nullptr, *txtBlankRows = nullptr,
              *txtAdjuctTop = nullptr, *txtAdjuctleft = nullptr, *txtAdjuctHeader = nullptr;
    QLineEdit *txtUnit = nullptr, *txtRemark = nullptr, *txtRetailAmount = nullptr, *txtRetailPrice = nullptr,
              *txtFontName = nullptr, *txtFontSize = nullptr;   // the garment build's
    QPushButton *cmdOk = nullptr, *cmdExit = nullptr;

private:
    void Form_Load();
    void ShowTemplate(const TemplateRow &t);
    // The box's number, or nullopt after refusing it (naming its label).
    std::optional<double> Number(QLineEdit *box, bool whole);

    int m_kind = 0;
    QString m_cs;
    QString m_tdBillName;
    bool m_ok = false;
};

}  // namespace zq::tdprint
