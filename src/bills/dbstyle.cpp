/*
 * Reads and changes transfer schemes in t_DbStyle, and lists the store names. Reads turn rows into
 * DbScheme through schemeOf, while writes go through run, one statement on a connection of its
 * own. The scheme name is the key throughout, and nothing is cached, so a read after a write goes
 * to the database again.
 */
#include "bills/dbstyle.h"

#include "bills/module.h"
#include "db/connection.h"
#include "db/recordset.h"

namespace zq::bills {

namespace {
DbScheme schemeOf(db::Recordset &rs)
{
    DbScheme s;
    s.name = rs.value("FName").toString();
    // A null column and an empty string both become empty text, so the has flags are taken from
    // the variants first to keep them apart.
    const QVariant caption = rs.value("FCaption"), in = rs.value("FInStock"), out = rs.value("FOutStock");
    s.hasCaption = !caption.isNull();
    s.hasInStock = !in.isNull();
    s.hasOutStock = !out.isNull();
    s.caption = caption.toString();
    s.inStock = in.toString();
    s.outStock = out.toString();
    return s;
}

// Returns no row count, so a caller does not learn from it whether a name matched.
void run(const QString &sql, const QVariantList &values)
{
    db::Connection cn(GetConnString());
    cn.Execute(sql, values);
}
}  // namespace

QList<DbScheme> readSchemes()
{
    QList<DbScheme> out;
    db::Recordset rs;
    rs.Open(QStringLiteral("select FName, FCaption, FInStock, FOutStock from t_DbStyle"), GetConnString());
    for (; !rs.Eof(); rs.MoveNext()) out << schemeOf(rs);
    return out;
}

std::optional<DbScheme> readScheme(const QString &name)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select FName, FCaption, FInStock, FOutStock from t_DbStyle where FName = ?"),
            GetConnString(), {name});
    // With several rows of one name, the first one read is used.
    if (rs.Eof()) return std::nullopt;
    return schemeOf(rs);
}

bool schemeExists(const QString &name) { return readScheme(name).has_value(); }

void addScheme(const QString &name) { run(QStringLiteral("insert into t_DbStyle (FName) values (?)"), {name}); }

void renameScheme(const QString &name, const QString &newName)
{
    // The new name is bound first because SET comes before WHERE; swapping the two would rename
    // the wrong way round.
    run(QStringLiteral("update t_DbStyle set FName = ? where FName = ?"), {newName, name});
}

void deleteScheme(const QString &name) { run(QStringLiteral("delete from t_DbStyle where FName = ?"), {name}); }

void setSchemeField(const QString &name, SchemeField field, const QString &value)
{
    // A column name cannot be bound as a value, so it is picked from three fixed texts by the
    // enum. A field added to the enum would fall through to FOutStock until it is named here.
    const QString column = field == SchemeField::Caption   ? QStringLiteral("FCaption")
                           : field == SchemeField::InStock ? QStringLiteral("FInStock")
                                                           : QStringLiteral("FOutStock");
    run(QStringLiteral("update t_DbStyle set %1 = ? where FName = ?").arg(column), {value, name});
}

QStringList storeNames()
{
    QStringList out;
    db::Recordset rs;
    rs.Open(QStringLiteral("select FName from t_Stock order by FNumber"), GetConnString());
    for (; !rs.Eof(); rs.MoveNext()) out << rs.value("FName").toString();
    return out;
}

}  // namespace zq::bills
