#pragma once
// "添加打印条码商品": labels for one product, counts typed by colour and size.
// A confirm takes each colour and size's stored barcode or makes one, all in
// one transaction, and hands the lines over (AddSuccess) after it commits.

#include "core/currency.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace zq::ui {
class FlexGrid;
class SuperTextbox;
}  // namespace zq::ui

namespace zq::bills {

class frmPrintBarCode_AddItem : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool OK READ OK)
    Q_PROPERTY(QString remoteCnstr READ remoteCnstr)
    Q_PROPERTY(QString RemoteCnstr READ remoteCnstr)
public:
    explicit frmPrintBarCode_AddItem(QWidget *parent = nullptr);

    bool OK() const { return m_ok; }
    QString remoteCnstr() const;
    int CurItemID() const { return m_curItemId; }

    // The product box lost the focus: names the product and builds the grid.
    void txtItem_LostFocus();
    void BuildQtyGrid();
    void SumQtyGrid();
    // True when the lines were stored and handed over.
    bool cmdOk_Click();

    ui::SuperTextbox *txtItem = nullptr;
    QLabel *lblProductNo = nullptr;
    ui::FlexGrid *Flex = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdExit = nullptr;

signals:
    void AddSuccess(int ItemID, const QString &strColor, const QString &strSize, const QString &strBarCode,
                    const zq::Currency &Qty);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SearchProduct();
    void showProduct(int itemId, const QString &productNo);
    bool sizeLayout() const;
    int totalColumn() const;
    void moveAfterEnter();
    void removeColourRow();
    void paintCross(int row, int col);

    QString m_takenText;   // the product code last taken
    int m_curItemId = 0;
    QString m_curProductNo;
    bool m_useEan8 = false;
    bool m_ok = false;
};

}  // namespace zq::bills
