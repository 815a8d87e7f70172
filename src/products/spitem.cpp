#include "products/spitem.h"

#include "products/frmItem.h"
#include "products/module.h"

namespace zq::products {

SpItem::SpItem(QObject *parent) : QObject(parent) {}

void SpItem::AddItem(const QString &Cnstr, int newUserID, const QString &newProductNo)
{
    SetConnString(Cnstr);
    SetUserID(newUserID);
    frmItem card;
    card.init(0, 0, QString(), EditForAdd, newProductNo);
    card.exec();
    m_ok = card.Isok();
    m_newItemID = m_ok ? card.ItemID() : 0;
}

void SpItem::ModifyItem(const QString &Cnstr, int newUserID, int ItemID)
{
    SetConnString(Cnstr);
    SetUserID(newUserID);
    frmItem card;
    card.init(ItemID, 0, QString(), EditForModify, QString());
    card.exec();
    m_ok = card.Isok();
}

}  // namespace zq::products
