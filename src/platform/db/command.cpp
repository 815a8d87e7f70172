/*
 * Runs a text statement or a stored procedure over a shared connection and carries values in and
 * out through a parameter list. Execute in both forms ends in run, which fills and converts the
 * inputs, sends the statement, and for a procedure reads the result row back into the output
 * parameters. Text commands leave output parameters untouched. A connection must be set and open,
 * and the command text filled in, before Execute; otherwise it throws.
 */
#include "db/command.h"

#include "db/connection.h"
#include "db/connection_p.h"
#include "db/connectionstring.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "db/rowset_p.h"

#include <QRegularExpression>

namespace zq::db {

namespace {

// Returns a view into the caller's text, which must outlive it. One leading '@' goes, so " @Qty"
// gives "Qty".
QStringView bareName(QStringView name)
{
    name = name.trimmed();
    if (name.startsWith(u'@')) name = name.mid(1);
    return name;
}

bool sameName(const QString &a, QAnyStringView b)
{
    // Held in a local because bareName returns a view into it.
    const QString other = b.toString();
    return QStringView(bareName(a)).compare(bareName(other), Qt::CaseInsensitive) == 0;
}

// "dbo.sp_GetStock" as written for the old server names the function sp_GetStock.
QString procedureName(const QString &text)
{
    // The name goes into the SQL text itself and cannot be bound as a value, so only a plain
    // identifier with at most one schema before it passes: "sales.f" does, "a.b.c" and "f(1)" do
    // not.
    QString name = text.trimmed();
    if (name.startsWith(u"dbo.", Qt::CaseInsensitive)) name = name.mid(4);
    static const QRegularExpression valid(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_$]*(\.[A-Za-z_][A-Za-z0-9_$]*)?$)"));
    if (!valid.match(name).hasMatch())
        throw Error(errc::InvalidArgument, QStringLiteral("存储过程名“%1”不正确。").arg(text));
    return name;
}

// Logs a failed rollback instead of throwing, so the caller still gets the error that caused it.
// The level check covers a transaction that has already ended.
void rollbackQuietly(detail::ConnectionImpl &conn)
{
    try {
        if (conn.level() > 0) conn.rollback();
    } catch (const Error &e) {
        qWarning("zq::db: rollback after a failed call failed: %s", qPrintable(e.description()));
    }
}

}  // namespace

Parameter::Parameter(QString name, DataType type, ParameterDirection direction, int size, QVariant value)
    : m_name(std::move(name)), m_type(type), m_direction(direction), m_size(size), m_value(std::move(value))
{
}

// ---------------------------------------------------------------- ParameterList

int ParameterList::indexOf(QAnyStringView name) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (sameName(m_items[i].Name(), name)) return int(i);
    return -1;
}

// The reference points into the vector: a later Append or Delete may leave it dangling.
Parameter &ParameterList::Item(int index)
{
    if (index < 0 || index >= Count())
        throw Error(errc::ItemNotFound,
                    QStringLiteral("在对应所需名称或序数的集合中，未找到项目：%1").arg(index));
    return m_items[size_t(index)];
}

Parameter &ParameterList::Item(QAnyStringView name)
{
    const int i = indexOf(name);
    if (i < 0)
        throw Error(errc::ItemNotFound,
                    QStringLiteral("在对应所需名称或序数的集合中，未找到项目：%1").arg(name.toString()));
    return m_items[size_t(i)];
}

void ParameterList::Append(const Parameter &p)
{
    // Parameters without a name may repeat; they are told apart by position only.
    if (!p.Name().isEmpty() && indexOf(p.Name()) >= 0)
        throw Error(errc::InvalidArgument, QStringLiteral("参数“%1”已经存在。").arg(p.Name()));
    m_items.push_back(p);
}

void ParameterList::Delete(QAnyStringView name)
{
    const int i = indexOf(name);
    if (i < 0)
        throw Error(errc::ItemNotFound,
                    QStringLiteral("在对应所需名称或序数的集合中，未找到项目：%1").arg(name.toString()));
    m_items.erase(m_items.begin() + i);
}

// ---------------------------------------------------------------- Command

Command::Command() = default;

Command::Command(Connection &connection)
{
    setActiveConnection(connection);
}

Command::Command(Connection &connection, const QString &text, db::CommandType type)
    : m_text(text), m_type(type)
{
    setActiveConnection(connection);
}

Command::~Command() = default;

void Command::setActiveConnection(Connection &connection)
{
    // Shares the connection's inner object, so the command does not depend on the Connection
    // wrapper staying alive.
    m_conn = connection.impl();
}

void Command::setActiveConnection(const QString &connectionString)
{
    auto conn = std::make_shared<detail::ConnectionImpl>();
    // Opened through a local first: if this throws, the command keeps the connection it had.
    detail::openAsked(*conn, connectionString, ConnectionString(connectionString).connectionTimeout());
    m_conn = std::move(conn);
}

Parameter Command::CreateParameter(const QString &name, DataType type, ParameterDirection direction, int size,
                                   const QVariant &value)
{
    return Parameter(name, type, direction, size, value);
}

std::shared_ptr<Recordset> Command::Execute(qint64 *recordsAffected)
{
    return run(nullptr, recordsAffected);
}

std::shared_ptr<Recordset> Command::Execute(const QVariantList &values, qint64 *recordsAffected)
{
    return run(&values, recordsAffected);
}

std::shared_ptr<Recordset> Command::run(const QVariantList *values, qint64 *recordsAffected)
{
    if (!m_conn || !m_conn->isOpen())
        throw Error(errc::ObjectClosed, QStringLiteral("对象关闭时，不允许操作：命令没有连接。"));
    if (m_text.trimmed().isEmpty()) throw Error(errc::InvalidArgument, QStringLiteral("命令文本为空。"));

    // Values given to Execute take the input parameters' places in order.
    if (values && m_params.Count() > 0) {
        // `k` moves on only at input parameters: with input A, output B and input C, the values
        // (1, 2) give A = 1 and C = 2. When fewer values come, the remaining inputs keep what they
        // held, and values given here stay set for the next Execute.
        int k = 0;
        for (Parameter &p : m_params)
            if (p.isInput() && k < values->size()) p.setValue(values->at(k++));
    }
    // Without parameters the values are bound as given; with them, each input is first converted
    // to its declared type.
    QVariantList bound;
    if (values && m_params.Count() == 0) {
        bound = *values;
    } else {
        for (Parameter &p : m_params) {
            if (!p.isInput()) continue;
            const ValueKind kind = valueKindOf(p.Type(), p.NumericScale());
            bound << bindValue(coerceValue(p.Value(), kind), metaTypeOf(p.Type(), p.NumericScale()));
        }
    }

    detail::Results r;
    if (m_type == db::CommandType::StoredProc) {
        // One mark per bound value, so two inputs give "SELECT * FROM f(?, ?)" and output-only
        // parameters take no place in the call.
        QStringList marks;
        for (qsizetype i = 0; i < bound.size(); ++i) marks << QStringLiteral("?");
        const QString sql =
            QStringLiteral("SELECT * FROM %1(%2)").arg(procedureName(m_text), marks.join(QStringLiteral(", ")));
        // Cursors a procedure returns live only inside a transaction.
        const bool own = m_conn->level() == 0;
        // A transaction the caller already has open is neither committed nor rolled back here;
        // that stays the caller's decision.
        if (own) m_conn->begin();
        try {
            // The results must be fetched before the commit, which closes the cursors.
            r = detail::runAndFetch(m_conn, sql, bound, m_timeout);
            if (own) m_conn->commit();
        } catch (const Error &) {
            if (own) rollbackQuietly(*m_conn);
            throw;
        }

        // Output parameters from the row's columns: by name first, then the
        // rest in order.
        const detail::RowSet &main = *r.main;
        std::vector<int> columns;
        for (int c = 0; c < main.columnCount(); ++c) {
            const int t = main.fields[size_t(c)].serverType;
            if (t != 1790 && t != 2278) columns.push_back(c);   // not cursors, not void
        }
        // Marks columns already taken, so that no column fills two parameters.
        std::vector<bool> used(size_t(main.columnCount()), false);
        std::vector<Parameter *> unmatched;
        // With no row, each output parameter is set to an empty QVariant, so no value from an
        // earlier run remains.
        const QVariant *row = main.rowCount() > 0 ? main.row(0) : nullptr;
        auto assign = [&](Parameter &p, int c) {
            used[size_t(c)] = true;
            p.setValue(row ? coerceValue(row[c], valueKindOf(p.Type(), p.NumericScale())) : QVariant());
        };
        // All name matches are settled before any column is given out by order; otherwise an
        // unnamed parameter early in the list could take a column that a later one names.
        for (Parameter &p : m_params) {
            if (!p.isOutput()) continue;
            const QString name = bareName(p.Name()).toString();
            int found = -1;
            for (int c : columns)
                if (!used[size_t(c)] && main.fields[size_t(c)].name.compare(name, Qt::CaseInsensitive) == 0) {
                    found = c;
                    break;
                }
            if (found >= 0) assign(p, found);
            else unmatched.push_back(&p);
        }
        // With columns (total, rtnvalue) and outputs "@Msg" and "@RtnValue", the second has taken
        // rtnvalue by name, so "@Msg" gets total, the first column still free. When none is left,
        // the parameter becomes empty.
        for (Parameter *p : unmatched) {
            const auto c = std::find_if(columns.begin(), columns.end(), [&](int i) { return !used[size_t(i)]; });
            if (c == columns.end()) p->setValue(QVariant());
            else assign(*p, *c);
        }
    } else {
        // No transaction is opened for a text command.
        r = detail::runAndFetch(m_conn, m_text, bound, m_timeout);
    }
    if (recordsAffected) *recordsAffected = r.rowsAffected;

    return Recordset::readOnly(r);
}

}  // namespace zq::db
