#pragma once
// A fresh account set with November 2011 open, a manager (1) and a clerk
// (2), accounts 现金 and 银行, employees, and the cash library's
// components registered.

#include "accountsettest.h"
#include "cash/module.h"

namespace cashtest {

class CashTest : public zqtest::AccountSetTest {
protected:
    void SetUp() override;

    void setSetting(const char *key, const QVariant &value) { build().setting(QLatin1String(key), value); }
    // A t_Item record of the class with its class-table row.
    int addRecord(int itemClass, const char *table, const QString &number, const QString &name)
    {
        return build().record(itemClass, QLatin1String(table), number, name);
    }
    // A cash bill row, as another workstation would have left it.
    void addBill(int id, int kind, const char *date, const char *amount, int in, int out, int manager = 0,
                 int checker = 0, int deleted = 0, int system = 0);
    zq::cash::CashContext context(int userId = 1) const;

    int cash = 0, bank = 0, emp = 0, emp2 = 0;
};

}  // namespace cashtest
