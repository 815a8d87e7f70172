/*
 * Gives the record-store tests a common start and short ways to write and read items. SetUp points
 * the shared garment library at a new database first, since both the test's connection and the
 * ItemData are built from it. Tests then write through ItemData and check the tables by plain SQL
 * over cn, so a result is not judged by the code that produced it. The free addRecord serves a
 * test that holds an ItemData of its own.
 */
#pragma once
// A fresh account set with a manager (user 1) and a clerk (user 2), the
// garment build's library pointed at it, and its record store.

#include "dbcheck.h"
#include "archive/fieldgrid.h"
#include "archive/itemdata.h"
#include "archive_garment/library.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "testenv.h"
#include "ui/msgbox.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace garmentdata {

constexpr int Customers = 1, Suppliers = 2, Employees = 10, Departments = 14, Colours = 21;
constexpr int Manager = 1, Clerk = 2;

// The editor's grid: the code, the name and further fields.
inline zq::archive::FieldGrid recordGrid(const QString &code, const QString &name,
                                         std::vector<zq::archive::FieldRow> more = {})
{
    zq::archive::FieldGrid g;
    // Row 0 is the code and row 1 the name; further fields follow. The value stands both first and
    // last in these rows, but the last is what gets stored: the lists test puts "x" first and the
    // department id last.
    g.rows = {{code, QStringLiteral("FNumber"), QStringLiteral("varchar"), code},
              {name, QStringLiteral("FName"), QStringLiteral("varchar"), name}};
    g.rows.insert(g.rows.end(), more.begin(), more.end());
    return g;
}

// A record or group added as the editor adds one; its id.
inline int addRecord(zq::archive::ItemData &data, int cls, const QString &code, const QString &name,
                     bool group = false, std::vector<zq::archive::FieldRow> more = {})
{
    // Parent 0 leaves the place in the tree to the code: "03.001" lands below group "03". A failed
    // add is reported without stopping the test, and the id stays 0 unless AddItem set it.
    int parent = 0, id = 0;
    EXPECT_TRUE(data.AddItem(recordGrid(code, name, std::move(more)), group, cls, parent, id)) << code.toStdString();
    return id;
}

class GarmentData : public ::testing::Test {
protected:
    void SetUp() override
    {
        lib().connString = zqtest::freshAccountSet();
        // The library outlives a test, so the user and table name an earlier one left there are
        // reset.
        lib().userId = Manager;
        lib().SetCurTableName(QString());
        cn = std::make_unique<zq::db::Connection>(lib().connString);
        cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) "
                                   "values (1, '管理员', 1), (2, '店员', 0)"));
        data = std::make_unique<zq::archive::ItemData>(lib());
        QObject::connect(data.get(), &zq::archive::ItemData::AskDuplicate,
                         [this](const QString &msg, short &) { asked << msg; });
        zq::ui::MsgBoxHook::clear();
    }
    void TearDown() override { zq::ui::MsgBoxHook::clear(); }

    static zq::archive::Library &lib() { return zq::garment::garmentLibrary(); }

    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return zqtest::scalar(*cn, sql, values); }
    QStringList column(const QString &sql, const QVariantList &values = {}) { return zqtest::column(*cn, sql, values); }
    QStringList codes(int cls)
    {
        // Collation "C" compares bytes, so the order does not hang on the database locale: "01",
        // "01.001", "012", as the dot sorts before the digits.
        return column(QStringLiteral("select FNumber from t_Item where FItemClassID = ? order by FNumber collate \"C\""),
                      {cls});
    }
    // "code/level/parent id" of a node.
    QString node(int id)
    {
        return scalar(QStringLiteral("select FNumber || '/' || FLevel || '/' || FParentID from t_Item where FItemID = ?"),
                      {id})
            .toString();
    }

    static zq::archive::FieldGrid grid(const QString &code, const QString &name,
                                       std::vector<zq::archive::FieldRow> more = {})
    {
        return recordGrid(code, name, std::move(more));
    }

    int add(int cls, const QString &code, const QString &name, bool group = false,
            std::vector<zq::archive::FieldRow> more = {})
    {
        return addRecord(*data, cls, code, name, group, std::move(more));
    }

    std::unique_ptr<zq::db::Connection> cn;
    std::unique_ptr<zq::archive::ItemData> data;
    QStringList asked;   // AskDuplicate never comes in this build
};

using zqtest::errorNumberOf;

}  // namespace garmentdata
