#pragma once
// ZqIkp_CashMan.TDPrint: an expense bill printed or previewed on a page
// template through ZqTdPrinter.Printer: one row per line, each carrying
// the bill's head, the line number from 1 and the total in capitals.

#include "db/recordset.h"

#include <QObject>

namespace zq::cash {

class CashTDPrint : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString RemoteCnstr READ RemoteCnstr WRITE setRemoteCnstr)
public:
    explicit CashTDPrint(QObject *parent = nullptr) : QObject(parent) {}

    QString RemoteCnstr() const { return m_connString; }
    void setRemoteCnstr(const QString &connString) { m_connString = connString; }

    // The rows of expense bill BillInterID (none for another kind or an id
    // that is no number).
    db::RecordsetPtr printRows(const QString &BillInterID) const;
    // DoPrint true prints, false previews, on template TDName of TranType.
    // Always false.
    Q_INVOKABLE bool TDPrint(bool DoPrint, int TranType, const QString &BillInterID, const QString &TDName);

private:
    QString m_connString;
};

}  // namespace zq::cash
