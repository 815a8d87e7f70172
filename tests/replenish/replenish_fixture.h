#pragma once
// Two fresh account sets: the store's own, and the head office's, where the
// store is customer A店 (and a second store B店), with a product in two
// colours and two sizes, a product without sizes, and head-office stock of
// the sized one in two stores.

#include "core/currency.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "dbcheck.h"
#include "testenv.h"
#include "textprint.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace replenishtest {

struct Line {
    int item;
    const char *key;
    const char *qty;
    const char *price = "10";
};

class ReplenishTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return zqtest::scalar(ho, sql, values); }
    QStringList column(const QString &sql, const QVariantList &values = {})
    {
        return zqtest::column(zqtest::testConnection(ho), sql, values);
    }
    void exec(const QString &sql, const QVariantList &values = {}) { zqtest::exec(ho, sql, values); }

    // The grid's line recordset of these lines.
    static zq::db::RecordsetPtr lines(const QList<Line> &rows);
    // A colour and size work row on `cn` under `workKey`.
    static void workRow(zq::db::Connection &cn, const QString &workKey, int item, const QString &lineKey,
                        const QString &color, int size, const char *qty);
    // Saves a new request of the module's store (or over `interId`); its id.
    int save(zq::db::Connection &cn, const QDate &date, const QList<Line> &rows, const QString &workKey,
             QString *billNo = nullptr, int interId = 0);
    void useStore(int orgaId, const QString &name);

    static QString ho, store;
    static int storeA, storeB, sized, plain, nullDel, size31, size32, stockX, stockY;
};

}  // namespace replenishtest
