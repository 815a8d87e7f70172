#pragma once
// ZqIkp_BaseItem.spitem: how other libraries open the product card. Each
// member stores the caller's account and user for the library first.

#include <QObject>
#include <QString>

namespace zq::products {

class SpItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool OK READ OK)
    Q_PROPERTY(int newItemID READ newItemID)
public:
    explicit SpItem(QObject *parent = nullptr);

    bool OK() const { return m_ok; }
    int newItemID() const { return m_newItemID; }

    // Opens the card on a new product with the given style number, modally.
    // Afterwards OK tells whether it was saved and newItemID its id.
    Q_INVOKABLE void AddItem(const QString &Cnstr, int newUserID, const QString &newProductNo);
    // Opens the card on the product, modally; OK tells whether it was saved.
    Q_INVOKABLE void ModifyItem(const QString &Cnstr, int newUserID, int ItemID);

private:
    bool m_ok = false;
    int m_newItemID = 0;
};

}  // namespace zq::products
