#pragma once
// Prints the receipt of one of the cashier's sales of today again, found
// by its amount.

#include <QDialog>

class QLineEdit;

namespace zq::ui { class FlexGrid; }

namespace zq::pos {

class frmPrintHis : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintHis(QWidget *parent = nullptr);
    void init(int StockID, int PrintStyle, const QString &PrintFmt);

    ui::FlexGrid *flex() const { return Flex; }
    void SearchReceipts();
    void PrintReceipt();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *txtAmount;
    ui::FlexGrid *Flex;
    int m_stockId = 0, m_printStyle = 1;
    QString m_printFmt;
};

}  // namespace zq::pos
