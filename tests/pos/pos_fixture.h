#pragma once
// A fresh account set per suite with a manager (1) and a cashier (2), the
// store 一店 with its till settings, products A1 (10.00) and B2 (25.50) in
// red, and the counter's ports pointed at files: the pole display (COM1)
// and the receipt printer.

#include "accountsettest.h"
#include "com/registry.h"
#include "core/currency.h"
#include "db/connection.h"
#include "dbcheck.h"
#include "testenv.h"
#include "ui/msgbox.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace zq::pos { class frmMain; }

namespace postest {

constexpr int Manager = 1, Cashier = 2;

inline zq::Currency cur(const char *text) { return zq::Currency::fromString(QLatin1String(text)); }

class PosTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    int addProduct(const QString &productNo, const char *retail);
    void setProfile(const char *key, const char *value)
    {
        zqtest::StoreBuilder(*cn).profile(QLatin1String(key), QLatin1String(value));
    }
    void exec(const QString &sql, const QVariantList &values = {}) { cn->Execute(sql, values); }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return zqtest::scalar(*cn, sql, values); }
    QStringList column(const QString &sql, const QVariantList &values = {}) { return zqtest::column(*cn, sql, values); }
    // The till's settings row (print style 1: straight to the port).
    void setTill(int printStyle = 1, bool muliPrint = false, bool moneyBox = false);
    // A receipt template of the store.
    void setTemplate(const QString &text, int hdrRows, int tableHdrRows, int bdyRows, bool dotMatrix = false,
                     bool wideRows = false);
    // Logs the module in as `user` on the account set.
    void login(int user);

    // Lent bill 901 (JC1) to member `vipId`: 3 pieces of A1 in red, 1 sold
    // since and 1 returned.
    void lendThreeA1(int vipId);
    // Scans `code` into the first line of the sale screen without a product.
    static void scan(zq::pos::frmMain *screen, const QString &code);
    // Pays `cash` in the payment window once it opens.
    static void payWith(const char *cash);

    // A store of the given code and name (bill-number letters null when
    // empty); its id.
    static int addStore(const char *number, const char *name, const char *begChar);
    static QByteArray readFile(const QString &path);
    static void clearFile(const QString &path);

    static inline QString cs;
    static inline std::unique_ptr<zq::db::Connection> cn;
    static inline int store = 0, itemA = 0, itemB = 0;
    static inline QString displayFile, printFile;
};

}  // namespace postest
