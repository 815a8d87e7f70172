#pragma once
// Points for goods: the member's points buy one piece of a points plan's
// goods; the goods are listed by colour and size for the cashier to pick.

#include "core/currency.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;

namespace zq::ui { class FlexGrid; }

namespace zq::pos {

class frmJfExchange : public QDialog {
    Q_OBJECT
public:
    explicit frmJfExchange(QWidget *parent = nullptr);
    void init(const QString &StockName, int VipID);

    bool IsOk() const { return m_ok; }
    Currency JfExchange() const { return m_points; }
    int PreSendItemID() const { return m_itemId; }
    int PreSendQty() const { return m_qty; }
    QString ProductNo() const { return m_productNo; }
    QString ProductName() const { return m_name; }
    QString SelColor() const { return m_color; }
    QString SelSize() const { return m_size; }
    int SelSizeID() const { return m_sizeId; }
    Currency RetailPrice() const { return m_retail; }
    Currency UnitCost() const { return m_unitCost; }

    void FillExchangeItems();
    void cmdGet_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *txtSumJf, *txtJf, *txtJfBal;
    QComboBox *cmbValue;
    ui::FlexGrid *Flex;
    QString m_stockName;
    Currency m_available;
    QList<Currency> m_levels;

    bool m_ok = false;
    Currency m_points, m_retail, m_unitCost;
    int m_itemId = 0, m_qty = 0, m_sizeId = 0;
    QString m_productNo, m_name, m_color, m_size;
};

}  // namespace zq::pos
