#pragma once
// The rows a test's account set starts from, written as the archive windows
// would have left them: users, settings, stores, records of the archive
// classes, size groups and products. Each adder returns the new record's id.
// Values travel untyped, so the server takes each column's own type and a
// null value is written as NULL.

#include "db/connection.h"
#include "dbcheck.h"

#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace zqtest {

// A column and its value.
using Cells = std::vector<std::pair<QString, QVariant>>;

// A product of the archive: t_Item (class 4) and t_ICItem. A price left
// unset keeps the column's default; one set to an invalid QVariant is NULL.
struct Product {
    QString productNo;
    QString number;  // "P" + the style number when empty
    QString name;    // "品" + the style number when empty
    QString unit = QStringLiteral("件");
    std::optional<QVariant> retail, purPrice, pjCost;
    int sizeGroup = 0;
    QString purYear, quarter, brand;  // left out when empty (brand: Fpp)
    int id = 0;                       // 0: from the account set's id counter
};

// A size group and its sizes, in the order given.
struct SizeGroup {
    int group = 0;
    std::vector<int> sizes;
};

class StoreBuilder {
public:
    explicit StoreBuilder(zq::db::Connection &cn) : m_cn(cn) {}

    // One row of `table`.
    void insert(const QString &table, const Cells &cells)
    {
        QStringList names, marks;
        QVariantList values;
        for (const auto &[name, value] : cells) {
            names << name;
            marks << QStringLiteral("?");
            values << value;
        }
        m_cn.Execute(QStringLiteral("insert into %1 (%2) values (%3)")
                         .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     values);
    }

    // A user; `more` names further columns (FStockID, FMaxOddMent ...).
    void user(int id, const QString &name, bool manager, const Cells &more = {})
    {
        Cells cells{{QStringLiteral("FUserID"), id}, {QStringLiteral("FUserName"), name},
                    {QStringLiteral("FManager"), manager ? 1 : 0}};
        cells.insert(cells.end(), more.begin(), more.end());
        insert(QStringLiteral("t_User"), cells);
    }

    void grant(int userId, const QString &code, const QString &value)
    {
        insert(QStringLiteral("t_Grant"), {{QStringLiteral("FUserID"), userId},
                                           {QStringLiteral("FSubSystemID"), code},
                                           {QStringLiteral("FGrant"), value}});
    }

    // A setting through the account set's own routine.
    void setting(const QString &key, const QVariant &value)
    {
        m_cn.Execute(QStringLiteral("select zq_SetSetting(?, ?)"), {key, value.toString()});
    }

    // A t_systemprofile row written straight, replacing the key's value.
    void profile(const QString &key, const QString &value)
    {
        m_cn.Execute(QStringLiteral("insert into t_systemprofile (FKey, FValue) values (?, ?) "
                                    "on conflict (FKey) do update set FValue = excluded.FValue"),
                     {key, value});
    }

    // A t_Item row of the class, its id from the account set's id counter
    // unless `fixedId` names one (a fixture whose tests name their ids).
    int item(int itemClass, const QString &number, const QString &name, int parent = 0, bool detail = true,
             int fixedId = 0)
    {
        const int id = fixedId ? fixedId : scalar(m_cn, QStringLiteral("select zq_NewItemID()")).toInt();
        insert(QStringLiteral("t_Item"),
               {{QStringLiteral("FItemID"), id}, {QStringLiteral("FItemClassID"), itemClass},
                {QStringLiteral("FNumber"), number}, {QStringLiteral("FName"), name},
                {QStringLiteral("FParentID"), parent}, {QStringLiteral("FDetail"), detail ? 1 : 0}});
        return id;
    }

    // A record of an archive class with its class-table row (t_Account,
    // t_Emp, t_Supplier ...); `more` names further columns of that row.
    int record(int itemClass, const QString &table, const QString &number, const QString &name,
               const Cells &more = {}, int fixedId = 0)
    {
        const int id = item(itemClass, number, name, 0, true, fixedId);
        Cells cells{{QStringLiteral("FItemID"), id}, {QStringLiteral("FNumber"), number},
                    {QStringLiteral("FName"), name}};
        cells.insert(cells.end(), more.begin(), more.end());
        insert(table, cells);
        return id;
    }

    // A store; bill-number letters NULL when empty.
    int store(const QString &number, const QString &name, const QString &begChar = {}, int fixedId = 0)
    {
        return record(5, QStringLiteral("t_Stock"), number, name,
                      {{QStringLiteral("FBegChar"), begChar.isEmpty() ? QVariant() : QVariant(begChar)}}, fixedId);
    }

    // A size group (parent 0) or a size of one, in t_Item and t_Size.
    int size(int parent, const QString &code, const QString &name, int fixedId = 0)
    {
        const int id = item(15, code, name, parent, parent != 0, fixedId);
        insert(QStringLiteral("t_Size"), {{QStringLiteral("FItemID"), id}, {QStringLiteral("FNumber"), code},
                                          {QStringLiteral("FName"), name}, {QStringLiteral("FParentID"), parent}});
        return id;
    }

    // A size group coded `code` and its sizes coded code.01, code.02 ...
    SizeGroup sizeGroup(const QString &code, const QString &name, const QStringList &sizes)
    {
        SizeGroup g{size(0, code, name), {}};
        for (int i = 0; i < sizes.size(); ++i)
            g.sizes.push_back(size(g.group, QStringLiteral("%1.%2").arg(code).arg(i + 1, 2, 10, QLatin1Char('0')),
                                   sizes[i]));
        return g;
    }

    int product(const Product &p)
    {
        const QString number = p.number.isEmpty() ? QStringLiteral("P") + p.productNo : p.number;
        const QString name = p.name.isEmpty() ? QStringLiteral("品") + p.productNo : p.name;
        const int id = item(4, number, name, 0, true, p.id);
        Cells cells{{QStringLiteral("FItemID"), id}, {QStringLiteral("FNumber"), number},
                    {QStringLiteral("FName"), name}, {QStringLiteral("FProductNo"), p.productNo},
                    {QStringLiteral("FUnit"), p.unit}};
        if (!p.purYear.isEmpty()) cells.emplace_back(QStringLiteral("FPurYear"), p.purYear);
        if (!p.quarter.isEmpty()) cells.emplace_back(QStringLiteral("FQuarter"), p.quarter);
        if (!p.brand.isEmpty()) cells.emplace_back(QStringLiteral("Fpp"), p.brand);
        const std::pair<const char *, const std::optional<QVariant> *> prices[] = {
            {"FRetailPrice_1", &p.retail}, {"FPurPrice", &p.purPrice}, {"FPjCost", &p.pjCost}};
        for (const auto &[column, value] : prices)
            if (*value)
                cells.emplace_back(QLatin1String(column),
                                   value->value().isValid() ? QVariant(value->value().toString()) : QVariant());
        cells.emplace_back(QStringLiteral("FSizeID"), p.sizeGroup);
        cells.emplace_back(QStringLiteral("FDel"), 0);
        insert(QStringLiteral("t_ICItem"), cells);
        return id;
    }

private:
    zq::db::Connection &m_cn;
};

}  // namespace zqtest
