#pragma once
// ZqIkp_BaseItem.spitem: how other libraries open the product card and pick
// products. Each member stores the caller's account (and user) for the
// library first.

#include "products/frmItemList.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace zq::products {

class SpItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool OK READ OK)
    Q_PROPERTY(int newItemID READ newItemID)
    Q_PROPERTY(QString ItemNumber READ ItemNumber)
    Q_PROPERTY(QString ProductNo READ ProductNo)
public:
    explicit SpItem(QObject *parent = nullptr);
    ~SpItem() override;

    bool OK() const { return m_ok; }
    int newItemID() const { return m_newItemID; }
    QString ItemNumber() const { return m_itemNumber; }
    QString ProductNo() const { return m_productNo; }

    // Opens the product list: browsing, returns at once; picking (RefItem),
    // modally, and a pick raises SelectItem. The object keeps its list
    // window, so a later call shows it again as the user left it.
    Q_INVOKABLE void ShowItem(const QString &Cnstr, int newUserID, bool RefItem = false);
    // The size groups and sizes, modally.
    Q_INVOKABLE void ShowSize(const QString &Cnstr, int newUserID);
    // Opens the card on a new product with the given style number, modally.
    // Afterwards OK tells whether it was saved and newItemID its id.
    Q_INVOKABLE void AddItem(const QString &Cnstr, int newUserID, const QString &newProductNo);
    // Opens the card on the product, modally; OK tells whether it was saved.
    Q_INVOKABLE void ModifyItem(const QString &Cnstr, int newUserID, int ItemID);

    // Lets the user pick a product found from the typed text, modally; the
    // module's user stays as it was. Afterwards OK, newItemID and, after a
    // pick, ItemNumber and ProductNo.
    Q_INVOKABLE void SearchItem(const QString &Cnstr, const QString &newProductNo);

    frmItemList *listWindow() const { return m_list; }

signals:
    void SelectItem(int ItemID);

private:
    QPointer<frmItemList> m_list;
    bool m_ok = false;
    int m_newItemID = 0;
    QString m_itemNumber, m_productNo;
};

}  // namespace zq::products
