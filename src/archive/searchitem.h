#pragma once
// XqdItemGy.SearchItem: the item picker a bill form opens to pick archive
// records, products above all, into its lines. DoSearch opens the picker
// window modally; afterwards the form reads Isok and the results. A pick
// made while the window stays open reaches the form at once through
// MuliSelectItem of the form's own SearchItem (passed as objItem).
//
// The results are the library's (BrowserState), so ViewItem and every
// SearchItem of the process report the last pick made through any of them.

#include "core/currency.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zq::archive {

class Library;

// What a caller sets for the picker's next opening and the price typed with
// the last pick; one copy per process beside BrowserState. Closing the
// picker clears the first three.
struct PickerState {
    int supplierId = 0;               // the bill's supplier, or its customer for bill types 22 and 24
    int tranType = 0;                 // the caller's bill type
    bool purchasePriceRight = false;  // purchase prices may be shown
    bool isQt = false;                // kept for callers; nothing reads it
    Currency selectPrice;             // the price typed with the last pick
};

PickerState &pickerState();

class SearchItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(int SupplierID READ SupplierID WRITE setSupplierID)
    Q_PROPERTY(QStringList SelectItem_Number READ SelectItem_Number)
    Q_PROPERTY(QList<zq::Currency> SelectItem_Qty READ SelectItem_Qty)
    Q_PROPERTY(bool Isok READ Isok)
    Q_PROPERTY(QString ItemNumber READ ItemNumber)
    Q_PROPERTY(QString ItemName READ ItemName)
    Q_PROPERTY(int ItemID READ ItemID)
    Q_PROPERTY(zq::Currency SelectPrice READ SelectPrice)
    Q_PROPERTY(int TranType READ TranType WRITE setTranType)
    Q_PROPERTY(bool GrantViewPurPrice READ GrantViewPurPrice WRITE setGrantViewPurPrice)
    Q_PROPERTY(bool SingleSelect READ SingleSelect WRITE setSingleSelect)

public:
    explicit SearchItem(QObject *parent = nullptr);
    SearchItem(Library &library, QObject *parent = nullptr);
    ~SearchItem() override;

    // Opens the picker on the account set `PromptString` for one item class
    // and returns when it closes. Arguments a caller leaves out arrive as
    // invalid variants. `objItem` is the caller's own SearchItem (or
    // nothing); any other object raises a type mismatch and no window opens.
    Q_INVOKABLE void DoSearch(const QString &PromptString, int itemClassID, QVariant &objItem,
                              const QVariant &strName = {}, const QVariant &New_UserID = {},
                              const QVariant &IsQt = {}, const QVariant &IkpoSoft = {},
                              const QVariant &StockName = {});
    Q_INVOKABLE void DoSearch(const QString &PromptString, int itemClassID);

    // Raises MuliSelectItem with the picked lists; UnloadForm is true when
    // the user's keep-open setting is off.
    Q_INVOKABLE void DoMuliSelectItem();

    int SupplierID() const;
    void setSupplierID(int id);
    QStringList SelectItem_Number() const;
    QList<Currency> SelectItem_Qty() const;
    bool Isok() const;
    QString ItemNumber() const;
    QString ItemName() const;
    int ItemID() const;
    Currency SelectPrice() const;
    int TranType() const;
    void setTranType(int type);
    bool GrantViewPurPrice() const;
    void setGrantViewPurPrice(bool on);
    bool SingleSelect() const { return m_singleSelect; }
    void setSingleSelect(bool on) { m_singleSelect = on; }

signals:
    void MuliSelectItem(const QStringList &strNumber, const QList<zq::Currency> &dblQty, bool UnloadForm);

private:
    Library &m_lib;
    bool m_singleSelect = false;
};

}  // namespace zq::archive
