#pragma once
// What the gift window and the points-for-goods window share: a list of
// goods by colour and size, searched by style number, and the row picked.

#include "core/currency.h"
#include "db/recordset.h"

#include <QDialog>

class QComboBox;
class QHBoxLayout;
class QVBoxLayout;

namespace zq::ui { class FlexGrid; }

namespace zq::pos {

class GiftPicker : public QDialog {
    Q_OBJECT
public:
    bool IsOk() const { return m_ok; }
    int PreSendItemID() const { return m_itemId; }
    int PreSendQty() const { return m_qty; }
    QString ProductNo() const { return m_productNo; }
    QString ProductName() const { return m_name; }
    QString SelColor() const { return m_color; }
    QString SelSize() const { return m_size; }
    int SelSizeID() const { return m_sizeId; }
    Currency RetailPrice() const { return m_retail; }
    Currency UnitCost() const { return m_unitCost; }

    ui::FlexGrid *flex() const { return Flex; }
    // Fills the list (the search button, Enter in the search box).
    virtual void FillList() = 0;
    void cmdGet_Click();

protected:
    GiftPicker(const QString &formName, const QString &caption, QWidget *parent);
    // Lays the search row and the list out under what the window put first.
    void addSearchAndList(QVBoxLayout *layout);
    // The search box's text as a "contains" pattern.
    QString productNoPattern() const;
    // The goods: one row per product, colour and size, with FItemID,
    // FProductNo, FName, Fpp, FSupplier, FPurYear, FQuarter, FRetailPrice_1,
    // FQty, FUnitCost, FColor, FSize_ID, FSize.
    void showGoods(db::Recordset &rs);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Enter in a box of the window's own, before the search row.
    virtual bool enterIn(QObject *) { return false; }

    QComboBox *cmbValue = nullptr;
    ui::FlexGrid *Flex = nullptr;

private:
    QString m_form;
    bool m_ok = false;
    Currency m_retail, m_unitCost;
    int m_itemId = 0, m_qty = 0, m_sizeId = 0;
    QString m_productNo, m_name, m_color, m_size;
};

// The product, supplier, colour and size joins of a goods list, over the
// products of `from`; its first placeholder is the store's name, whose stock
// of each colour and size is the list's 库存数.
QString goodsQuery(const QString &quantity, const QString &unitCost, const QString &from);
// A gift goes out at the unit cost a sale of the product takes, so the
// day's cost of sales holds it as the month's costing does.
inline const QString SaleUnitCost = QStringLiteral("zq_SaleUnitCost(i.FItemID, current_date)");

}  // namespace zq::pos
