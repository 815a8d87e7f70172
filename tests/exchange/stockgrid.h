/*
 * Turns a list of colour and size cells into two recordsets filled side by side. Each cell adds
 * one row to the lines, which carry prices and amounts, and one to the cells, which carry colour,
 * size and pieces. The two rows are tied by the same FItemID and FRowKey, so both must be written
 * with the same key.
 */
#pragma once
// A purchase or other bill's grid as its window hands it in: one line of
// `product` at `price` per cell, each with its colour and size row.

#include "core/currency.h"
#include "core/decimal6.h"
#include "db/recordset.h"

#include <memory>
#include <vector>

namespace exchangetest {

// One colour and size of a bill's product and its pieces.
struct Cell {
    const char *colour;
    int size;
    // Kept as text so that a decimal such as 0.1 is parsed straight into Currency and never passes
    // through a double.
    const char *qty;
};

struct StockGrid {
    zq::db::RecordsetPtr lines, cells;
};

inline StockGrid stockGrid(int product, const char *price, const zq::Currency &retailPrice, const std::vector<Cell> &cells)
{
    using zq::Currency;
    using zq::db::DataType;
    // Appends a nullable numeric column of 18 digits; only the scale differs between columns.
    const auto money = [](zq::db::Recordset &rs, const char *name, int scale) {
        rs.Fields().Append(QString::fromLatin1(name), DataType::Numeric, 0, zq::db::FieldAttribute::MayBeNull, 18, scale);
    };
    StockGrid g{std::make_shared<zq::db::Recordset>(), std::make_shared<zq::db::Recordset>()};
    zq::db::Recordset &l = *g.lines;
    l.Fields().Append(QStringLiteral("FItemID"), DataType::Integer);
    l.Fields().Append(QStringLiteral("FRowKey"), DataType::VarChar, 50);
    for (const char *name : {"FQty", "FZkRate", "FAmount", "FRetailPrice", "FRetailAmount", "FHisPrice"}) money(l, name, 4);
    // The price alone keeps six decimals, to match the Decimal6 written into it.
    money(l, "FPrice", 6);
    l.Fields().Append(QStringLiteral("FMemo"), DataType::VarChar, 255);
    l.Open();
    zq::db::Recordset &c = *g.cells;
    c.Fields().Append(QStringLiteral("FItemID"), DataType::Integer);
    c.Fields().Append(QStringLiteral("FRowKey"), DataType::VarChar, 50);
    c.Fields().Append(QStringLiteral("FSizeID"), DataType::Integer);
    c.Fields().Append(QStringLiteral("FColor"), DataType::VarChar, 50);
    c.Fields().Append(QStringLiteral("FColorEntryID"), DataType::Integer);
    money(c, "FQty", 4);
    c.Fields().Append(QStringLiteral("FDel"), DataType::Integer);
    c.Open();
    const zq::Decimal6 p = zq::Decimal6::fromString(QString::fromLatin1(price));
    int key = 0;
    for (const Cell &cell : cells) {
        const Currency q = Currency::fromString(QString::fromLatin1(cell.qty));
        // Keys count up from "0" in list order, so two cells of the same colour and size still get
        // a line each.
        const QString rowKey = QString::number(key++);
        l.AddNew();
        l["FItemID"] = product;
        l["FRowKey"] = rowKey;
        l["FQty"] = QVariant::fromValue(q);
        l["FZkRate"] = QVariant::fromValue(Currency(100));
        l["FPrice"] = QVariant::fromValue(p);
        // The price becomes Currency before it is multiplied, so the amount follows the converted
        // price, not the six-decimal one in FPrice: 3 pieces at 40.6667 give 122.0001.
        l["FAmount"] = QVariant::fromValue(q * p.toCurrency());
        l["FRetailPrice"] = QVariant::fromValue(retailPrice);
        l["FRetailAmount"] = QVariant::fromValue(q * retailPrice);
        l["FHisPrice"] = QVariant::fromValue(p.toCurrency());
        l.Update();
        c.AddNew();
        c["FItemID"] = product;
        c["FRowKey"] = rowKey;
        c["FSizeID"] = cell.size;
        c["FColor"] = QString::fromUtf8(cell.colour);
        // The same for every cell, whatever its colour, even an empty one.
        c["FColorEntryID"] = 1;
        c["FQty"] = QVariant::fromValue(q);
        c["FDel"] = 0;
        c.Update();
    }
    l.MoveFirst();
    return g;
}

}  // namespace exchangetest
