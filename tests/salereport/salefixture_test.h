#pragma once
// The shared test class of the sales reports: one account set with the
// sales fixture, the components the windows create, and a row reader.

#include "sale_fixture.h"

#include "db/recordset.h"
#include "outside/registry.h"
#include "pageset/formatgrid.h"
#include "pageset/pageset.h"
#include "salereport/module.h"
#include "salereport/salereport.h"
#include "testenv.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

class SaleReports : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        connString = zqtest::freshAccountSet(&dbName);
        zq::database::AdminSession s({}, dbName);
        salefixture::loadSaleFixture(s);
        zq::outside::registerComponents();
        zq::pageset::registerFormatGrid();
        zq::pageset::registerPageSet();
        zq::salereport::registerSaleReportComponents();
    }
    void SetUp() override { login(salefixture::Manager); zq::ui::MsgBoxHook::clear(); }

    static void login(int user)
    {
        auto &m = zq::salereport::Internal::saleModule();
        m.SetConnString(connString);
        m.SetUserID(user);
        m.reset();
    }

public:
    // The named fields of every row, joined by "|" (numbers as their
    // shortest text).
    static QStringList rows(const std::shared_ptr<zq::db::Recordset> &rs, std::initializer_list<const char *> fields)
    {
        QStringList out;
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (const char *f : fields) {
                const zq::db::Field v = (*rs)[QString::fromLatin1(f)];
                const QVariant value = v.Value();
                cells << (v.isNull() ? QString()
                          : value.typeId() == QMetaType::QString ? value.toString()
                                                                 : v.toCurrency().toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList sorted(QStringList l)
    {
        std::sort(l.begin(), l.end());
        return l;
    }
    // The body rows of a grid, the given columns (by key) joined by "|".
    static QStringList gridRows(const zq::ui::FlexGrid &g, const QStringList &keys)
    {
        QStringList out;
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            QStringList cells;
            for (const QString &k : keys) cells << g.TextMatrix(r, g.ColIndex(k));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

protected:
    static inline QString dbName, connString;
    static inline const QDate March1{2024, 3, 1}, March31{2024, 3, 31};
};
