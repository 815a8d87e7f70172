#pragma once
// A store's bills of products in colours and sizes, saved through the
// program's own routines as its windows and tills hand them in: an opening
// (期初库存), a stock take's gain or loss and a counter sale. They save on
// the account set of the bill module (billdata::InitModule). Header only:
// for test executables that link the bill library.

#include "billdata/OtherBill.h"
#include "billdata/PosData.h"
#include "billdata/PurRkd.h"
#include "core/currency.h"
#include "core/decimal6.h"
#include "db/recordset.h"
#include "dbcheck.h"

#include <QDate>

#include <utility>
#include <vector>

namespace zqtest::storebills {

// Pieces of a product in one colour and size, at a price.
struct Piece {
    int product;
    const char *colour;
    int size;
    const char *qty;
    const char *price;
};

inline zq::Currency cur(const char *text) { return zq::Currency::fromString(QString::fromLatin1(text)); }

inline void money(zq::db::Recordset &rs, const char *name, int scale = 4)
{
    rs.Fields().Append(QString::fromLatin1(name), zq::db::DataType::Numeric, 0, zq::db::FieldAttribute::MayBeNull, 18,
                       scale);
}

// A purchase or stock-take grid as its window hands it in: a line per
// piece, each with its colour and size row.
inline std::pair<zq::db::RecordsetPtr, zq::db::RecordsetPtr> stockGrid(const std::vector<Piece> &pieces)
{
    using zq::db::DataType;
    auto lines = std::make_shared<zq::db::Recordset>(), cells = std::make_shared<zq::db::Recordset>();
    zq::db::Recordset &l = *lines;
    l.Fields().Append(QStringLiteral("FItemID"), DataType::Integer);
    l.Fields().Append(QStringLiteral("FRowKey"), DataType::VarChar, 50);
    for (const char *name : {"FQty", "FZkRate", "FAmount", "FRetailPrice", "FRetailAmount", "FHisPrice"}) money(l, name);
    money(l, "FPrice", 6);
    l.Fields().Append(QStringLiteral("FMemo"), DataType::VarChar, 255);
    l.Open();
    zq::db::Recordset &c = *cells;
    c.Fields().Append(QStringLiteral("FItemID"), DataType::Integer);
    c.Fields().Append(QStringLiteral("FRowKey"), DataType::VarChar, 50);
    c.Fields().Append(QStringLiteral("FSizeID"), DataType::Integer);
    c.Fields().Append(QStringLiteral("FColor"), DataType::VarChar, 50);
    c.Fields().Append(QStringLiteral("FColorEntryID"), DataType::Integer);
    money(c, "FQty");
    c.Fields().Append(QStringLiteral("FDel"), DataType::Integer);
    c.Open();
    int key = 0;
    for (const Piece &p : pieces) {
        const zq::Currency q = cur(p.qty);
        const zq::Decimal6 price = zq::Decimal6::fromString(QString::fromLatin1(p.price));
        const QString rowKey = QString::number(key++);
        l.AddNew();
        l["FItemID"] = p.product;
        l["FRowKey"] = rowKey;
        l["FQty"] = QVariant::fromValue(q);
        l["FZkRate"] = QVariant::fromValue(zq::Currency(100));
        l["FPrice"] = QVariant::fromValue(price);
        l["FAmount"] = QVariant::fromValue(q * price.toCurrency());
        l["FRetailPrice"] = QVariant::fromValue(zq::Currency(50));
        l["FRetailAmount"] = QVariant::fromValue(q * zq::Currency(50));
        l["FHisPrice"] = QVariant::fromValue(price.toCurrency());
        l.Update();
        c.AddNew();
        c["FItemID"] = p.product;
        c["FRowKey"] = rowKey;
        c["FSizeID"] = p.size;
        c["FColor"] = QString::fromUtf8(p.colour);
        c["FColorEntryID"] = 1;
        c["FQty"] = QVariant::fromValue(q);
        c["FDel"] = 0;
        c.Update();
    }
    l.MoveFirst();
    return {lines, cells};
}

// The opening stock of `stock` from supplier `supplier`.
inline void opening(const QDate &date, int stock, const std::vector<Piece> &pieces, int clerk, int supplier)
{
    auto [lines, cells] = stockGrid(pieces);
    QString billNo;
    int id = 0;
    zq::Currency qty, amount;
    for (lines->MoveFirst(); !lines->Eof(); lines->MoveNext()) {
        qty += (*lines)["FQty"].toCurrency();
        amount += (*lines)["FAmount"].toCurrency();
    }
    lines->MoveFirst();
    zq::billdata::PurRkd().SaveData(112, date, billNo, stock, supplier, 0, QStringLiteral("期初库存"), clerk, 0, id, lines,
                                    qty, amount, cells);
}

// A stock take's gain (115) or loss (125) of one piece row.
inline void stockTake(int kind, const char *cause, const QDate &date, int stock, const Piece &piece, int clerk)
{
    auto [lines, cells] = stockGrid({piece});
    QString billNo;
    int id = 0;
    zq::billdata::OtherBill().SaveData(kind, date, billNo, stock, QString::fromUtf8(cause), 0,
                                       QStringLiteral("扎账标识：月盘"), clerk, id, lines, cells);
}

// What a counter sale hands the till's save besides its lines.
struct Sale {
    int vip = 0;
    const char *letOff = "0";   // taken off by a spend-and-get offer
    std::vector<Piece> gifts;   // the gift list
};

// A counter sale as the till saves it, on set `cs`: the lines at their
// prices (below 0 taken back), costed as the till reads it, the amount due
// less the offer rounded as the set's AmountDecimalBit tells the till.
// The sale's inner id.
inline int counterSale(const QString &cs, const QDate &day, int stock, const std::vector<Piece> &pieces, int clerk,
                       const Sale &how = {})
{
    using zq::Currency;
    using zq::db::DataType;
    auto rs = std::make_shared<zq::db::Recordset>();
    for (const char *name : {"FItemID", "FSizeID", "FSalerID", "FPreSend", "FRefInterID", "FRefEntryID", "FRefTranType"})
        rs->Fields().Append(QString::fromLatin1(name), DataType::Integer);
    rs->Fields().Append(QStringLiteral("FColor"), DataType::VarChar, 50);
    for (const char *name : {"FQty", "FPrice", "FAmount", "FZkRate", "FRetailPrice", "FRetailAmount", "FUnitCost"})
        money(*rs, name);
    rs->Open();
    const auto unitCost = [&](int product) {
        return Currency::fromVariant(zqtest::scalar(cs, QStringLiteral("select zq_SaleUnitCost(?, ?::date)"), {product, day}));
    };
    Currency lines;
    for (const Piece &p : pieces) {
        const Currency q = cur(p.qty), price = cur(p.price);
        rs->AddNew();
        for (const char *name : {"FSalerID", "FPreSend", "FRefInterID", "FRefEntryID", "FRefTranType"})
            (*rs)[QString::fromLatin1(name)] = 0;
        (*rs)["FItemID"] = p.product;
        (*rs)["FSizeID"] = p.size;
        (*rs)["FColor"] = QString::fromUtf8(p.colour);
        (*rs)["FQty"] = QVariant::fromValue(q);
        for (const char *name : {"FPrice", "FRetailPrice"}) (*rs)[QString::fromLatin1(name)] = QVariant::fromValue(price);
        for (const char *name : {"FAmount", "FRetailAmount"}) (*rs)[QString::fromLatin1(name)] = QVariant::fromValue(q * price);
        (*rs)["FZkRate"] = QVariant::fromValue(Currency(100));
        (*rs)["FUnitCost"] = QVariant::fromValue(unitCost(p.product));
        rs->Update();
        lines += q * price;
    }
    rs->MoveFirst();
    zq::db::RecordsetPtr given = zq::billdata::newGiftRecordset();
    for (const Piece &g : how.gifts) {
        given->AddNew();
        (*given)["FItemID"] = g.product;
        (*given)["FSizeID"] = g.size;
        (*given)["FColor"] = QString::fromUtf8(g.colour);
        (*given)["FQty"] = QVariant::fromValue(cur(g.qty));
        (*given)["FRetailPrice"] = QVariant::fromValue(cur(g.price));
        (*given)["FUnitCost"] = QVariant::fromValue(unitCost(g.product));
        (*given)["FMemo"] = QStringLiteral("赠品");
        given->Update();
    }
    if (given->RecordCount() > 0) given->MoveFirst();
    const int places =
        zqtest::scalar(cs, QStringLiteral("select FValue from t_SystemProfile where FKey = 'AmountDecimalBit'")).toInt();
    const Currency due = (lines - cur(how.letOff)).roundHalfAwayFromZero(places), oddMent = lines - due;
    return zq::billdata::PosData().SaveData(stock, day, rs, due, due, {}, {}, oddMent, QString(), QStringLiteral("早班"), {},
                                            how.vip, clerk, due, {}, {}, given,
                                            how.vip ? due / Currency(10) : Currency(), false, {}, {}, {},
                                            QStringLiteral("一号机"), 0, QString());
}

}  // namespace zqtest::storebills
