#pragma once
// A fresh account set whose start month, September 2011, is the open one,
// the initialisation open, the opening library pointed at it as the main
// program's init leaves it, and helpers to add stores, products, partners.

#include "accountsettest.h"

namespace openingtest {

void registerOnce();

class OpeningTest : public zqtest::AccountSetTest {
protected:
    void SetUp() override;

    void setSetting(const char *key, const QVariant &value) { build().setting(QLatin1String(key), value); }
    // The same, sorted by code point (the server's collation may differ).
    QStringList sorted(const QString &sql, const QVariantList &values = {})
    {
        QStringList out = column(sql, values);
        out.sort();
        return out;
    }
    // A t_Item row of the class.
    int newItem(int itemClass, const QString &number, const QString &name)
    {
        return build().item(itemClass, number, name);
    }
    // An archive record of a class table (t_Stock, t_Supplier, t_Emp ...).
    int addRecord(int itemClass, const char *table, const QString &number, const QString &name)
    {
        return build().record(itemClass, QLatin1String(table), number, name);
    }
    // A product; with sizes, in a new size group of the sizes 31 and 32.
    int addProduct(const QString &productNo, bool sized, const QVariant &purPrice = 0);

    int sizeGroup = 0, size31 = 0, size32 = 0;
};

}  // namespace openingtest
