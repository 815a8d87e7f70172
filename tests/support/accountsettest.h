#pragma once
// What the library fixtures share: their components registered once per
// executable, the prompts the message boxes showed, readable text in
// failures, and a test class over an account set of each test's own.

#include "dbcheck.h"
#include "storebuilder.h"
#include "testenv.h"
#include "textprint.h"
#include "ui/msgbox.h"

#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>

namespace zqtest {

// Runs each registration once in the executable, however many fixtures ask.
inline void registerOnce(std::initializer_list<void (*)()> steps)
{
    static std::set<void (*)()> done;
    for (auto step : steps)
        if (done.insert(step).second) step();
}

// The prompts shown since the test began or the last clear.
inline QStringList prompts()
{
    QStringList out;
    for (const auto &m : zq::ui::MsgBoxHook::messages()) out << m.prompt;
    return out;
}

// A test on a fresh account set (`cs`, made by the fixture's SetUp), read
// and written on the test's own connection; the message-box record is
// cleared when it ends.
class AccountSetTest : public ::testing::Test {
protected:
    void TearDown() override { zq::ui::MsgBoxHook::clear(); }

    void exec(const QString &sql, const QVariantList &values = {}) { zqtest::exec(cs, sql, values); }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return zqtest::scalar(cs, sql, values); }
    QStringList column(const QString &sql, const QVariantList &values = {})
    {
        return zqtest::column(testConnection(cs), sql, values);
    }
    StoreBuilder build() { return StoreBuilder(testConnection(cs)); }
    static QStringList prompts() { return zqtest::prompts(); }

    QString cs;
};

}  // namespace zqtest
