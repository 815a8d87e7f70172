#pragma once
// The creatable entry classes of the record card: XqdItemGy.NewItem and
// XqdItemGy.ModifyItem, called by member name.

#include "archive/library.h"

#include <QObject>
#include <QString>
#include <functional>

namespace zq::archive {

class frmItem;

// Shows a prepared card modally; tests replace it to drive the card.
using CardRunner = std::function<void(frmItem &)>;
void setCardRunner(CardRunner runner);   // empty: exec()

class NewItemEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Isok READ Isok)
public:
    explicit NewItemEntry(Library &library = commonLibrary(), QObject *parent = nullptr);

    Q_INVOKABLE void SetNewItem_ParentName(int New_ItemClassID, const QString &PromptString, int &RtnParentID);
    Q_INVOKABLE void NewItem(int New_ItemClassID, int New_ParentID, const QString &New_PromptString, int New_UserID,
                             const QString &ItemClassName, const QString &NewTableName,
                             const QString &New_Name = QString());
    bool Isok() const { return m_isOk; }
    // Stores a detail record under the parent without the card: the level
    // follows the parent, and the card's save checks run (duplicates through
    // the data layer, required fields without a default). Returns the id,
    // 0 when the user declined a duplicate.
    Q_INVOKABLE int AutoSaveItem(int New_ItemClassID, int New_ParentID, const QString &New_PromptString,
                                 const QString &NewTableName, const QString &New_Name);

private:
    Library &m_lib;
    bool m_isOk = false;
};

class ModifyItemEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Isok READ Isok)
public:
    explicit ModifyItemEntry(Library &library = commonLibrary(), QObject *parent = nullptr);

    Q_INVOKABLE void ModifyItem(int New_ItemClassID, int New_ItemID, const QString &New_PromptString, int New_UserID,
                                const QString &ItemClassName, bool IsIkpoSoft = false);
    bool Isok() const { return m_isOk; }

private:
    Library &m_lib;
    bool m_isOk = false;
};

}  // namespace zq::archive
