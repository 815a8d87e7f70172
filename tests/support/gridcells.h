#pragma once
// The colour and size rows of a bill's lines as the stock bill grid hands
// them to the data layer, from short texts.

#include "core/currency.h"
#include "db/recordset.h"

#include <QStringList>

#include <memory>

namespace zqtest {

// One row a text: "item rowkey size colour qty del"; a colour "-" is empty,
// a delete flag "null" is NULL.
inline zq::db::RecordsetPtr gridCells(const QStringList &rows)
{
    using zq::db::DataType;
    auto rs = std::make_shared<zq::db::Recordset>();
    rs->Fields().Append(QStringLiteral("FRowKey"), DataType::VarChar, 255);
    rs->Fields().Append(QStringLiteral("FItemID"), DataType::Integer);
    rs->Fields().Append(QStringLiteral("FColor"), DataType::VarChar, 255);
    rs->Fields().Append(QStringLiteral("FColorEntryID"), DataType::Integer);
    rs->Fields().Append(QStringLiteral("FSizeID"), DataType::Integer);
    rs->Fields().Append(QStringLiteral("FQty"), DataType::Numeric, 0, zq::db::FieldAttribute::MayBeNull, 18, 4);
    rs->Fields().Append(QStringLiteral("FDel"), DataType::Integer);
    rs->Open();
    for (const QString &row : rows) {
        const QStringList p = row.split(QLatin1Char(' '));
        rs->AddNew();
        (*rs)["FItemID"] = p[0].toInt();
        (*rs)["FRowKey"] = p[1];
        (*rs)["FSizeID"] = p[2].toInt();
        (*rs)["FColor"] = p[3] == QLatin1String("-") ? QString() : p[3];
        (*rs)["FColorEntryID"] = 1;
        (*rs)["FQty"] = QVariant::fromValue(zq::Currency::fromString(p[4]));
        (*rs)["FDel"] = p[5] == QLatin1String("null") ? QVariant() : QVariant(p[5].toInt());
        rs->Update();
    }
    return rs;
}

}  // namespace zqtest
