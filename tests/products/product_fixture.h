/*
 * Gives each product test its own database state and a few helpers to write and read it. SetUp
 * points the library at the new set before it opens cn or writes categories, since both work on
 * the set the library names. Tests then build a grid, hand it to store, and check the outcome with
 * SQL through cn. Questions the store asks about taken codes go to asked and are answered from
 * answerYes, so no dialog is needed.
 */
#pragma once
// A fresh account set with a manager (1) and a clerk (2), the product
// library pointed at it, two categories (01 男装 and 01.02 衬衫, the latter
// with the size group 男装码), and a card-shaped grid to hand the store.

#include "archive/itemdata.h"
#include "archive/propertygrid.h"
#include "dbcheck.h"
#include "db/connection.h"
#include "products/itemdata.h"
#include "products/module.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <gtest/gtest.h>
#include <memory>

namespace producttest {

constexpr int Manager = 1, Clerk = 2;

class ProductData : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::products::SetConnString(zqtest::freshAccountSet());
        zq::products::SetUserID(Manager);
        cn = std::make_unique<zq::db::Connection>(zq::products::GetConnString());
        cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) values (1, '管理员', 1), (2, '店员', 0)"));
        zq::ui::MsgBoxHook::clear();
        // Order matters: the size group's id is passed to the shirts category, and 01 is written
        // before 01.02, which lies under it.
        sizeGroup = addSizeGroup(QStringLiteral("01"), QStringLiteral("男装码"));
        menswear = addCategory(QStringLiteral("01"), QStringLiteral("男装"));
        shirts = addCategory(QStringLiteral("01.02"), QStringLiteral("衬衫"), sizeGroup);
        store = std::make_unique<zq::products::ItemData>();
        // The handler reads answerYes when the question comes, not when it is connected, so a test
        // can flip the answer between two saves.
        QObject::connect(store.get(), &zq::products::ItemData::AskDuplicate, [this](const QString &msg, short &answer) {
            asked << msg;
            answer = short(answerYes ? zq::ui::mb::Yes : zq::ui::mb::No);
        });
    }
    void TearDown() override { zq::ui::MsgBoxHook::clear(); }

    // A category: a class-4 group written through the archive data layer.
    int addCategory(const QString &code, const QString &name, int sizeGroupId = 0)
    {
        // The group is written first and its size group set by a separate update, because the grid
        // carries code and name only. With no size group given, 0 is stored.
        zq::archive::ItemData groups(zq::products::productLibrary());
        zq::archive::FieldGrid g;
        g.rows = {{code, QStringLiteral("FNumber"), QStringLiteral("varchar"), code},
                  {name, QStringLiteral("FName"), QStringLiteral("varchar"), name}};
        int parent = 0, id = 0;
        // EXPECT rather than ASSERT, as gtest's ASSERT macros cannot be used in a function that
        // returns a value; after a failure the test runs on.
        EXPECT_TRUE(groups.AddItem(g, true, 4, parent, id));
        cn->Execute(QStringLiteral("update t_Item set FSizeGroupID = ? where FItemID = ?"), {sizeGroupId, id});
        return id;
    }
    // A size group in both of its tables.
    int addSizeGroup(const QString &code, const QString &name)
    {
        // One id is drawn and used for both rows, so either table can be joined by FItemID.
        const int id = zqtest::scalar(*cn, QStringLiteral("select zq_NewItemID()")).toInt();
        cn->Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) "
                                   "values (?, 15, ?, ?, 0, 0)"),
                    {id, code, name});
        cn->Execute(QStringLiteral("insert into t_Size (FItemID, FNumber, FName, FParentID) values (?, ?, ?, 0)"),
                    {id, code, name});
        return id;
    }

    struct Row {
        const char *field, *type, *text;
    };
    // The card's grid as the store reads it: code, name, style number,
    // size group, retail price.
    std::unique_ptr<zq::ui::FlexGrid> grid(const QString &code, const QString &name, const QString &styleNo = {},
                                           const QString &price = QStringLiteral("0"), int sizeGroupId = 0)
    {
        auto flex = std::make_unique<zq::ui::FlexGrid>();
        zq::archive::PropertyGrid pg(flex.get());
        pg.layOut();
        const QString size = QString::number(sizeGroupId);
        const struct {
            const char *field, *type;
            QString text;
        } rows[] = {{"FNumber", "varchar", code},     {"FName", "varchar", name},
                    {"FProductNo", "varchar", styleNo}, {"FSizeID", "int", size},
                    {"FRetailPrice_1", "decimal", price}};
        for (const auto &r : rows) {
            // The old row count is the index of the row about to be added: with 1 row present, at
            // is 1 and the grid grows to 2. The text goes both into column 1 and into the Value
            // cell, so the two agree.
            const int at = flex->Rows();
            flex->setRows(at + 1);
            flex->setTextMatrix(at, 1, r.text);
            pg.setCell(at, QStringLiteral("FieldName"), QLatin1String(r.field));
            pg.setCell(at, QStringLiteral("DataType"), QLatin1String(r.type));
            pg.setCell(at, QStringLiteral("Value"), r.text);
        }
        return flex;
    }
    int add(const QString &code, const QString &name, const QString &styleNo = {})
    {
        auto g = grid(code, name, styleNo);
        int id = 0;
        EXPECT_TRUE(store->AddItem(*g, id)) << code.toStdString();
        return id;
    }

    // Inserts the key or overwrites its value, so a test may set the same key twice.
    void setProfile(const char *key, const char *value)
    {
        cn->Execute(QStringLiteral("insert into t_systemprofile (FKey, FValue) values (?, ?) "
                                   "on conflict (FKey) do update set FValue = excluded.FValue"),
                    {QLatin1String(key), QLatin1String(value)});
    }

    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return zqtest::scalar(*cn, sql, values); }
    QStringList column(const QString &sql, const QVariantList &values = {}) { return zqtest::column(*cn, sql, values); }
    QStringList productCodes()
    {
        // Byte order keeps the result independent of the server's locale: the point sorts before
        // digits, so 01.1.0001 comes before 01.10.0005.
        return column(QStringLiteral("select FNumber from t_ICItem order by FNumber collate \"C\""));
    }

    // Declared before store, so it is destroyed after it.
    std::unique_ptr<zq::db::Connection> cn;
    std::unique_ptr<zq::products::ItemData> store;
    int sizeGroup = 0, menswear = 0, shirts = 0;
    bool answerYes = true;
    // Grows over the whole test and is not emptied between saves, so a size check counts all
    // questions so far.
    QStringList asked;
};

using zqtest::errorNumberOf;

}  // namespace producttest
