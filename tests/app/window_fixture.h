/*
 * Gives each window test its own database and resets the process-wide state that the windows read.
 * SetUp takes a new connection string and hands it to the application module, and the SQL helpers
 * use the same string, so a test and the window it opens see the same rows. SetUp itself names no
 * user: a test adds one with addUser and passes the id to logIn. Components registered through
 * fake and message boxes caught by the hook outlive a test object, so TearDown removes them.
 */
#pragma once
// A fresh account set logged in as the module expects, with the few writes
// the main program's period, cost and colour tests need.

#include "dbcheck.h"
#include "fakes.h"
#include "testenv.h"

#include "app/module1.h"
#include "com/registry.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/msgbox.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace apptest {

struct Grant {
    const char *code;
    const char *value;
};

class AccountSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cn = zqtest::freshAccountSet();
        zq::app::SetConnString(cn);
        zq::app::SetAcctName(QStringLiteral("测试帐套"));
        zq::ui::MsgBoxHook::clear();
        calls().clear();
    }

    void TearDown() override
    {
        for (const QString &id : registered) zq::com::Registry::instance().remove(id);
        zq::ui::MsgBoxHook::clear();
    }

    template <class T>
    void fake(const QString &progId)
    {
        // The lambda runs at each creation, so T needs a default constructor and no two creations
        // share an object. The name is noted for TearDown, because the registry is one instance
        // for the whole process.
        zq::com::Registry::instance().add(progId, [] { return new T; });
        registered << progId;
    }

    void exec(const QString &sql, const QVariantList &params = {}) { zqtest::exec(cn, sql, params); }
    QVariant scalar(const QString &sql, const QVariantList &params = {}) { return zqtest::scalar(cn, sql, params); }

    // Rows of a query, each row's fields joined by "|" (Null as "-").
    QStringList rows(const QString &sql, const QVariantList &params = {})
    {
        QStringList out;
        zq::db::Recordset rs;
        rs.Open(sql, cn, params);
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList fields;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                fields << (rs.Fields(i).isNull() ? QStringLiteral("-") : rs.Fields(i).toString());
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }

    // One row per key, with the key spelled as given.
    void setSetting(const QString &key, const QVariant &value)
    {
        // The delete ignores case, so an existing "abc" gives way to a new "ABC" instead of
        // standing beside it.
        exec(QStringLiteral("delete from t_systemprofile where lower(FKey) = lower(?)"), {key});
        exec(QStringLiteral("insert into t_systemprofile (FKey, FValue) values (?, ?)"), {key, value});
    }

    int addUser(const QString &name, bool manager, std::initializer_list<Grant> grants = {})
    {
        // The insert returns the new id itself, and the grant rows below need that id, so the user
        // has to come first.
        const int id = scalar(QStringLiteral("insert into t_User (FUserName, FManager) values (?, ?) returning FUserID"),
                              {name, manager ? 1 : 0})
                           .toInt();
        for (const Grant &g : grants)
            exec(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, ?, ?)"),
                 {id, QString::fromLatin1(g.code), QString::fromLatin1(g.value)});
        return id;
    }

    // The module's login values for the user.
    void logIn(int id, const QString &name, bool manager)
    {
        zq::app::SetUserID(id);
        zq::app::SetUserName(name);
        zq::app::SetIsManager(manager);
    }

    static QStringList prompts()
    {
        QStringList out;
        for (const auto &m : zq::ui::MsgBoxHook::messages()) out << m.prompt;
        return out;
    }

    QString cn;
    QStringList registered;
};

}  // namespace apptest
