#pragma once
// The grid fixture with stores and stock: bills of today into or out of a
// store, one line each with its colour and size rows.

#include "billgrid_fixture.h"

#include <tuple>

namespace billgridtest {

class GridData : public BillGridTest {
protected:
    // A store of that name (class 5 in both of its tables).
    int addStore(const QString &name)
    {
        const int id = zqtest::scalar(*cn, QStringLiteral("select zq_NewItemID()")).toInt();
        cn->Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                                   "values (?, 5, ?, ?, 0, 1)"),
                    {id, QString::number(id), name});
        cn->Execute(QStringLiteral("insert into t_Stock (FItemID, FNumber, FName) values (?, ?, ?)"),
                    {id, QString::number(id), name});
        return id;
    }
    // A bill of today into (or, for issues, out of) the store, one line of
    // the product with its colour and size rows.
    void addBill(int interId, int kind, int store, int item, QList<std::tuple<const char *, int, int>> rows,
                 int orga = 0, const char *amount = "0")
    {
        const bool issue = kind == 125 || kind == 99 || kind == 27;
        cn->Execute(QStringLiteral("insert into ICStockBill (FInterID, FTranType, FDate, FInStockID, FOutStockID, "
                                   "FOrgaID, FSettleID, FSumAmount, FDeleted) values (?, ?, current_date, ?, ?, ?, 1, "
                                   "cast(? as numeric), 0)"),
                    {interId, kind, issue ? 0 : store, issue ? store : 0, orga, QLatin1String(amount)});
        int qty = 0;
        for (const auto &[color, size, q] : rows) {
            qty += q;
            cn->Execute(QStringLiteral("insert into ICStockBillEntry_1 (FInterID, FItemID, FRowKey, FSizeID, FColor, "
                                       "FColorEntryID, FQty) values (?, ?, 'K', ?, ?, 1, ?)"),
                        {interId, item, size, QString::fromUtf8(color), q});
        }
        cn->Execute(QStringLiteral("insert into ICStockBillEntry (FInterID, FEntryID, FItemID, FRowKey, FQty) "
                                   "values (?, 1, ?, 'K', ?)"),
                    {interId, item, qty});
    }
    QStringList stockRows(int item, const QString &store, int leaveOut)
    {
        QStringList out;
        for (auto rs = cn->OpenRecordset(QStringLiteral("select * from sp_GetStockQty_EditBill(?, ?, ?)"),
                                         {item, store, leaveOut});
             !rs->Eof(); rs->MoveNext())
            out << QStringLiteral("%1/%2=%3")
                       .arg(rs->value("FColor").toString())
                       .arg(rs->value("FSizeID").toInt() == size31 ? 31 : 32)
                       .arg(zq::Currency::fromVariant(rs->value("FQty")).toString());
        return out;
    }
};

}  // namespace billgridtest
