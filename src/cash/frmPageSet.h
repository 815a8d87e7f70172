#pragma once
// "设置清单格式" of the cash bill list: the bill lists' layout dialog on the
// cash kind's list layout (category 1) and the account set the list shows;
// an alignment left empty keeps the column's own.

#include "bills/frmPageSet.h"

namespace zq::cash {

class frmPageSet : public bills::frmPageSet {
    Q_OBJECT
    Q_PROPERTY(bool isok READ IsOk)
    Q_PROPERTY(QString RemoteCnstr READ RemoteCnstr WRITE setRemoteCnstr)
public:
    explicit frmPageSet(QWidget *parent = nullptr);

    QString RemoteCnstr() const { return m_connString; }
    // Before Init: the account set whose layout is edited.
    void setRemoteCnstr(const QString &connString);

    // The list's kind; loads its layout.
    Q_INVOKABLE void Init(int TranType) { bills::frmPageSet::Init(TranType, false); }

private:
    QString m_connString;
};

}  // namespace zq::cash
