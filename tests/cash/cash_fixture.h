#pragma once
// A fresh account set with November 2011 open, a manager (1) and a clerk
// (2), accounts 现金 and 银行, employees, and the cash library's
// components registered.

#include "cash/module.h"
#include "dbcheck.h"
#include "testenv.h"
#include "ui/msgbox.h"

#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include <ostream>

// Readable failures for text values.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace cashtest {

class CashTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString &sql, const QVariantList &values = {}) { zqtest::exec(cs, sql, values); }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return zqtest::scalar(cs, sql, values); }
    QStringList column(const QString &sql, const QVariantList &values = {})
    {
        return zqtest::column(zqtest::testConnection(cs), sql, values);
    }
    void setSetting(const char *key, const QVariant &value);
    // A t_Item record of the class with its class-table row.
    int addRecord(int itemClass, const char *table, const QString &number, const QString &name);
    // A cash bill row, as another workstation would have left it.
    void addBill(int id, int kind, const char *date, const char *amount, int in, int out, int manager = 0,
                 int checker = 0, int deleted = 0, int system = 0);
    zq::cash::CashContext context(int userId = 1) const;
    // The prompts shown since the test began or the last clear.
    QStringList prompts() const;

    QString cs;
    int cash = 0, bank = 0, emp = 0, emp2 = 0;
};

}  // namespace cashtest
