#pragma once
// Shared by the data access tests: one account set for the whole run and a
// fixture with an open connection on it.

#include "db/connection.h"
#include "db/recordset.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace dbtest {

// One fresh account set for every test of this executable.
const QString &connString();

class DbTest : public ::testing::Test {
protected:
    void SetUp() override { cn.Open(connString()); }
    zq::db::Connection cn;
};

// The values of one field over the rows of a recordset from the current
// position on, as text.
QStringList column(zq::db::Recordset &rs, const char *field);

}  // namespace dbtest

// Catches the error a statement raises so its number, kind and text can be checked.
#define EXPECT_ZQ_ERROR(stmt, matcher)                                        \
    do {                                                                      \
        bool thrown_ = false;                                                 \
        try {                                                                 \
            stmt;                                                             \
        } catch (const zq::Error &e_) {                                       \
            thrown_ = true;                                                   \
            const zq::Error &error = e_;                                      \
            matcher;                                                          \
        }                                                                     \
        EXPECT_TRUE(thrown_) << "no error from: " #stmt;                      \
    } while (0)
