#pragma once
// The counter's stock query: the stock of the styles whose number contains
// the typed text, in a store or all stores together, as a size matrix (one
// row per style and colour, one header row per size group), with a
// subtotal per style of several colours and a grand total.

#include "common/sizematrix.h"

#include <QDialog>
#include <QString>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zq::ui { class FlexGrid; }

namespace zq::pos {

// What one query brings: a record per product, colour and size (ordered by
// style number, colour, size order) and the size groups of the result, read
// on the connection that ran the stock procedure.
struct StockQueryRows {
    std::vector<common::MatrixRecord> records;
    std::vector<common::SizeName> sizes;
};
StockQueryRows GetStockRows(const QString &cnStr, int userId, const QString &productNo, const QString &stockName);

class frmQueryStockBal : public QDialog {
    Q_OBJECT
public:
    explicit frmQueryStockBal(QWidget *parent = nullptr);

    // The store the window opens on.
    void setStockname(const QString &name);

    // The query of the button, and of Enter in the style number or store box.
    void cmdOK_Click();

    ui::FlexGrid *flex() const { return FlexStock; }

private:
    void BuildSizeHeader(const std::vector<common::SizeName> &sizes);

    QLineEdit *txtProductNo;
    QComboBox *cmbStock;
    QPushButton *cmdOK, *cmdExit;
    ui::FlexGrid *FlexStock;
    common::SizeHeader m_header;
};

}  // namespace zq::pos
