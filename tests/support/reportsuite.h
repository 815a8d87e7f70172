#pragma once
// What the report libraries' tests share: one account set per suite, loaded
// as the administrator, and readers that turn a recordset or a grid into
// rows of text to compare.

#include "accountsettest.h"
#include "core/currency.h"
#include "database/accountsets.h"
#include "db/recordset.h"
#include "testenv.h"
#include "ui/flexgrid.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>

namespace zqtest {

// The sum of a column over a recordset's rows (those `keep` accepts).
inline zq::Currency columnSum(const std::shared_ptr<zq::db::Recordset> &rs, const char *field,
                              const std::function<bool(zq::db::Recordset &)> &keep = {})
{
    zq::Currency total;
    for (; !rs->Eof(); rs->MoveNext())
        if (!keep || keep(*rs)) total += (*rs)[QString::fromLatin1(field)].toCurrency();
    return total;
}

// The named fields of every row, joined by "|" (numbers as their shortest
// text, texts and dates as they read, null empty).
inline QStringList recordRows(const std::shared_ptr<zq::db::Recordset> &rs, std::initializer_list<const char *> fields)
{
    QStringList out;
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        for (const char *f : fields) {
            const zq::db::Field v = (*rs)[QString::fromLatin1(f)];
            const QVariant value = v.Value();
            const int type = value.typeId();
            const bool text = type == QMetaType::QString || type == QMetaType::QDate || type == QMetaType::QDateTime ||
                              type == QMetaType::QTime;
            cells << (v.isNull() ? QString() : text ? value.toString() : v.toCurrency().toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The body rows of a grid, the given columns (by key) joined by "|".
inline QStringList gridRows(const zq::ui::FlexGrid &g, const QStringList &keys)
{
    QStringList out;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        QStringList cells;
        for (const QString &k : keys) cells << g.TextMatrix(r, g.ColIndex(k));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Every cell of the rows from `from` on, joined by "|".
inline QStringList allCells(const zq::ui::FlexGrid &g, int from)
{
    QStringList out;
    for (int r = from; r < g.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.Cols(); ++c) cells << g.TextMatrix(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A report library's suite; `Suite` keeps each suite's account set apart.
template <class Suite>
class ReportSuite : public ::testing::Test {
public:
    static QStringList rows(const std::shared_ptr<zq::db::Recordset> &rs, std::initializer_list<const char *> fields)
    {
        return recordRows(rs, fields);
    }
    static QStringList gridRows(const zq::ui::FlexGrid &g, const QStringList &keys) { return zqtest::gridRows(g, keys); }
    static QStringList allCells(const zq::ui::FlexGrid &g, int from) { return zqtest::allCells(g, from); }
    static QStringList sorted(QStringList l)
    {
        std::sort(l.begin(), l.end());
        return l;
    }

protected:
    // A fresh account set filled by `load`, for the whole suite.
    static void openAccountSet(void (*load)(zq::database::AdminSession &))
    {
        connString = freshAccountSet(&dbName);
        zq::database::AdminSession s({}, dbName);
        load(s);
    }
    // Points a library's module at the suite's account set as `user`.
    template <class Module>
    static void loginTo(Module &m, int user)
    {
        m.SetConnString(connString);
        m.SetUserID(user);
        m.reset();
    }

    static inline QString dbName, connString;
    static inline const QDate March1{2024, 3, 1}, March31{2024, 3, 31};
};

}  // namespace zqtest
