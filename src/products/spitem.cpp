#include "products/spitem.h"

#include "products/frmItem.h"
#include "products/frmItemList.h"
#include "products/frmSearchItem.h"
#include "products/frmSizeGroup.h"
#include "products/module.h"

namespace zq::products {

SpItem::SpItem(QObject *parent) : QObject(parent) {}

// A browsing list outlives the object that opened it, as the window the
// user works in; a list kept only for picks goes with the object.
SpItem::~SpItem()
{
    if (m_list && !m_list->isVisible()) delete m_list.data();
}

void SpItem::ShowItem(const QString &Cnstr, int newUserID, bool RefItem)
{
    SetUserID(newUserID);
    SetConnString(Cnstr);
    if (!m_list) {
        m_list = new frmItemList;
        m_list->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_list->SelectItemToBill = RefItem;
    if (!RefItem) {
        m_list->setModal(false);
        m_list->show();
        m_list->raise();
        return;
    }
    m_list->setAttribute(Qt::WA_DeleteOnClose, false);
    m_list->exec();
    m_list->setAttribute(Qt::WA_DeleteOnClose);
    if (m_list->OK()) emit SelectItem(m_list->ItemID());
}

void SpItem::ShowSize(const QString &Cnstr, int newUserID)
{
    SetUserID(newUserID);
    SetConnString(Cnstr);
    frmSizeGroup window;
    window.exec();
}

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

void SpItem::SearchItem(const QString &Cnstr, const QString &newProductNo)
{
    // The search reads the module's account set; a caller searching another
    // set (a store's request into the head office's) must not leave the
    // library's other windows pointing there.
    const QString previous = GetConnString();
    SetConnString(Cnstr);
    frmSearchItem dialog;
    dialog.init(newProductNo);
    dialog.exec();
    if (!previous.isEmpty()) SetConnString(previous);
    m_ok = dialog.OK();
    m_newItemID = m_ok ? dialog.ItemID() : 0;
    if (!m_ok) return;
    m_itemNumber = dialog.ItemNumber();
    m_productNo = dialog.ProductNo();
}

}  // namespace zq::products
