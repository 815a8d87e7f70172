#pragma once
// XqdItemGy.ViewItem: opens the archive browser on an item class, to look
// through it (modeless) or to pick a record from it (modal). The pick goes
// to the library-wide result read through Isok, ItemID, ItemNumber and
// ItemName, and a multiple pick also to MuliSelectItem of the caller's own
// object passed as objItem. The item picker (searchitem.h) shares that result.

#include "archive/condition.h"
#include "core/currency.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace zq::db { class Recordset; }

namespace zq::archive {

class FrmView;
class Library;

enum EditMode { EditForAdd = 1, EditForModify = 2, EditForDel = 3, EditForPrint = 4, EditForCopy = 5 };

// What every build's browser entry offers: the latest pick, the check and
// grant events a caller may answer, and the list of a class without a
// window, on the build's library.
class ViewItemBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ItemNumber READ ItemNumber)
    Q_PROPERTY(QString ItemName READ ItemName)
    Q_PROPERTY(int ItemID READ ItemID)
    Q_PROPERTY(bool Isok READ Isok)

public:
    explicit ViewItemBase(Library &library, QObject *parent = nullptr) : QObject(parent), m_lib(library) {}

    QString ItemNumber() const;
    QString ItemName() const;
    int ItemID() const;
    bool Isok() const;

    Q_INVOKABLE void DoCheck(const QString &strNumber, QString &rtnMsg) { emit CheckLegality(strNumber, rtnMsg); }
    Q_INVOKABLE void DoSelectItem();
    Q_INVOKABLE void DoCheckGrant(QString &rtnMsg, int CheckType, int lngItemClassID)
    {
        emit CheckGrant(rtnMsg, CheckType, lngItemClassID);
    }

    // The list of a class without a window; the connection string stays the
    // library's for later calls.
    std::shared_ptr<db::Recordset> GetDetail(int lngClassID, bool bContailGroup, const QString &cConStr,
                                             const Condition &cFilter = {});

signals:
    void SelectItem(const QString &strNumber);
    void CheckLegality(const QString &strNumber, QString &cReturnMsg);
    void UserButtonClick();
    void CheckGrant(QString &strRtnMsg, int CheckType, int lngItemClassID);

protected:
    Library &m_lib;
};

class ViewItem : public ViewItemBase {
    Q_OBJECT
    Q_PROPERTY(QString SoftType READ softType WRITE setSoftType)
    Q_PROPERTY(QVariant UserField READ userField WRITE setUserField)
    Q_PROPERTY(QVariant UserFieldValue READ userFieldValue WRITE setUserFieldValue)
    Q_PROPERTY(QVariant UserButtonCaption READ userButtonCaption WRITE setUserButtonCaption)
    Q_PROPERTY(QString OtherCondition READ otherCondition WRITE setOtherCondition)
    Q_PROPERTY(QVariant MuliSelect READ MuliSelect WRITE setMuliSelect)

public:
    explicit ViewItem(QObject *parent = nullptr);
    // The browser of another build of the library (its own state, its own
    // record card).
    ViewItem(Library &library, const QString &cardProgId, QObject *parent = nullptr);
    ~ViewItem() override;

    // Arguments left out arrive as invalid variants.
    Q_INVOKABLE void ShowItem(int ingItemClassID, const QString &strRemoteCnStr, const QVariant &strLocalCnStr = {},
                              const QVariant &blnDupSelect = {}, const QVariant &blnViewStatus = {},
                              const QVariant &objItem = {}, int UserID = 0, bool AskInputQty = false,
                              const QString &SearchValue = {}, bool IkpoSoft = false);

    void setSoftType(const QString &type);
    void setUserField(const QVariant &value);
    void setUserFieldValue(const QVariant &value);
    void setUserButtonCaption(const QVariant &value);
    void setOtherCondition(const QString &) {}
    QString softType() const;
    QVariant userField() const;
    QVariant userFieldValue() const;
    QVariant userButtonCaption() const;
    QString otherCondition() const { return {}; }
    Q_INVOKABLE void UserButton_Click() { emit UserButtonClick(); }

    void setMuliSelect(const QVariant &value) { m_muliSelect = value; }
    QVariant MuliSelect() const;
    Q_INVOKABLE void DoMuliSelectItem();

    FrmView *window() const { return m_window.get(); }

signals:
    void MuliSelectItem(const QStringList &strNumber, const QList<zq::Currency> &dblQty, bool UnloadForm);

private:
    QString m_cardProgId;
    std::unique_ptr<FrmView> m_window;
    int m_windowClass = 0;   // the class m_window was made for
    QVariant m_muliSelect;
};

}  // namespace zq::archive
