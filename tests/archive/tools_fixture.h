/*
 * Gives each archive test a database of its own and puts the process-wide helpers back to a known
 * state. SetUp creates the account set first, because the connection, the library and the seeded
 * users all depend on its connection string. The registry, commonLibrary, MsgBoxHook and the
 * recorded grid calls outlive a test, so they are set or cleared again each time. Tests build data
 * with put and grant, run a window or function on lib, then read the result through cn.
 */
#pragma once
// A fresh account set with a manager (user 1) and a clerk (user 2), the
// archive library pointed at it, the grid-format component replaced by a
// recorder, and helpers that write archive records directly.

#include "dbcheck.h"
#include "archive/library.h"
#include "archive/sqlnames.h"
#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "testenv.h"
#include "ui/msgbox.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace toolstest {

// Keeps what the windows ask of the grid-format component.
class FakeFormatGrid : public QObject {
    Q_OBJECT
public:
    // Static, because the registry's factory makes the instances and a test has no pointer to
    // them. SetUp empties it.
    static inline QStringList calls;
    // Invokable so that a caller holding only a QObject can reach it by name; the signature has to
    // fit the arguments such a caller passes.
    Q_INVOKABLE void ReadWidth(QObject *, const QString &, const QString &key) { calls << "ReadWidth:" + key; }
    Q_INVOKABLE void WriteWidth(QObject *, const QString &, const QString &key, bool)
    {
        calls << "WriteWidth:" + key;
    }
};

constexpr int Customers = 1, Suppliers = 2, Products = 4;
constexpr int Manager = 1, Clerk = 2;

class ArchiveTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        lib.connString = zqtest::freshAccountSet();
        cn = std::make_unique<zq::db::Connection>(lib.connString);
        cn->Execute(QStringLiteral("insert into t_User (FUserID, FUserName, FManager) "
                                   "values (1, '管理员', 1), (2, '店员', 0)"));
        lib.userId = Manager;
        zq::com::Registry::instance().add(QStringLiteral("XQDFmtGrid.FormatGrid"), [] { return new FakeFormatGrid; });
        FakeFormatGrid::calls.clear();
        zq::archive::commonLibrary().dropComponents();
        zq::ui::MsgBoxHook::clear();
    }
    void TearDown() override { zq::ui::MsgBoxHook::clear(); }

    QVariant scalar(const QString &sql, const QVariantList &values = {}) { return zqtest::scalar(*cn, sql, values); }
    QStringList column(const QString &sql, const QVariantList &values = {}) { return zqtest::column(*cn, sql, values); }
    // Both names are lowered because the catalog holds unquoted names in lower case, so t_Supplier
    // is found as t_supplier.
    bool columnExists(const QString &table, const QString &col)
    {
        return scalar(QStringLiteral("select count(*) from information_schema.columns "
                                     "where table_name = lower(?) and column_name = lower(?)"),
                      {table, col})
                   .toInt() > 0;
    }
    // A code is B, the class number and a digit for the action; B22, for example, is the right to
    // modify suppliers (class 2).
    void grant(int user, const QString &code, const char *value = "1")
    {
        cn->Execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, ?, ?)"),
                    {user, code, QString::fromLatin1(value)});
    }

    // A record written as the data layer leaves it: t_Item, and for a
    // detail record its class-table row too. Returns its id.
    int put(int cls, int parentId, const QString &code, const QString &name, bool group = false)
    {
        // Ids start at 1001 in each test, since GoogleTest builds a new fixture object for each
        // one.
        const int id = ++m_lastId;
        // FLevel is the number of dots: "01" gives 0 and "01.0001" gives 1. Nothing compares the
        // code with the parent's, so the caller must pass a matching pair, and the parent first to
        // have its id.
        cn->Execute(QStringLiteral("insert into t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FLevel, "
                                   "FDetail) values (?, ?, ?, ?, ?, ?, ?)"),
                    {id, cls, code, name, parentId, int(code.count(QLatin1Char('.'))), group ? 0 : 1});
        if (!group)
            cn->Execute(QStringLiteral("insert into %1 (FItemID, FNumber, FName, FParentID) values (?, ?, ?, ?)")
                            .arg(zq::archive::classTableOf(*cn, cls)),
                        {id, code, name, parentId});
        return id;
    }
    // code -> its t_Item code now, by id.
    QString codeOf(int id) { return scalar(QStringLiteral("select FNumber from t_Item where FItemID = ?"), {id}).toString(); }
    // A detail record's code is stored twice, here and in t_Item. Tests compare both to see that a
    // change reached each table.
    QString tableCodeOf(int cls, int id)
    {
        return scalar(QStringLiteral("select FNumber from %1 where FItemID = ?").arg(zq::archive::classTableOf(*cn, cls)),
                      {id})
            .toString();
    }
    QStringList codes(int cls)
    {
        // The "C" collation sorts by bytes, so the order does not depend on the database's locale:
        // "01" comes before "01.0001".
        return column(QStringLiteral("select FNumber from t_Item where FItemClassID = ? order by FNumber collate \"C\""),
                      {cls});
    }
    static QStringList prompts()
    {
        QStringList out;
        for (const auto &m : zq::ui::MsgBoxHook::messages()) out << m.prompt;
        return out;
    }

    zq::archive::Library lib;
    std::unique_ptr<zq::db::Connection> cn;

private:
    int m_lastId = 1000;
};

using zqtest::errorNumberOf;

}  // namespace toolstest
