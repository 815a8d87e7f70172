#pragma once
// The master-data copy's shared pieces: the helpers, the keyed row writer,
// the archive id maps and the run itself, whose head-office stages live in
// mastercopy.cpp and whose offline counter's stages in countercopy.cpp.

#include "exchange/mastercopy.h"

#include "common/headoffice.h"
#include "core/error.h"
#include "database/changemark.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "exchange/rowwriter.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <vector>

namespace zq::exchange::master_copy {

inline const QString NoMark = database::noChangeMark();

constexpr int ProductClass = 4;
constexpr int StoreClass = 5;
constexpr int SizeClass = 15;

inline Error downloadError(const QString &text) { return Error(err::DataLayer, text); }

inline QVariant scalar(db::Connection &cn, const QString &sql, const QVariantList &params = {})
{
    auto rs = cn.OpenRecordset(sql, params);
    return rs->Eof() ? QVariant() : rs->Fields(0).Value();
}

inline QString q(const QString &column) { return QLatin1Char('"') + column + QLatin1Char('"'); }

// Rows of one receiver table found by a key and written in two statements
// (update what the receiver holds, insert what it lacks); its other rows
// and columns stay. Each row is the sender's row as JSON (by column name,
// "{}" when the caller gives every value) with the receiver's values over
// it (mapped ids, exact columns), bound as the row writer binds its rows
// (database/rowwriter.h): numbers stay exact on the way.
class KeyedRows {
public:
    // The columns a copy by name writes: those both tables have, less
    // `skip`, and the receiver's values given over them.
    static QStringList common(const TableInfo &target, const TableInfo &source, const QStringList &over,
                              const QStringList &skip = {})
    {
        QStringList out;
        for (const QString &c : source.columns)
            if (target.has(c) && !skip.contains(c) && !over.contains(c)) out << c;
        for (const QString &c : over) {
            if (!target.has(c)) throw downloadError(QStringLiteral("表%1没有列%2").arg(target.name, c));
            out << c;
        }
        return out;
    }
    static QJsonObject over(const QStringList &names, const QVariantList &values)
    {
        QJsonObject o;
        for (int i = 0; i < names.size(); ++i) o.insert(names[i], jsonCell(values.value(i)));
        return o;
    }

    KeyedRows(TableInfo table, QStringList columns, QStringList key)
        : m_table(std::move(table)), m_columns(std::move(columns)), m_key(std::move(key))
    {
    }
    void add(const QString &rowJson, const QJsonObject &over) { m_rows << database::rowWith(rowJson, over); }
    int size() const { return int(m_rows.size()); }

    // `onlyDiffering`: the rows the receiver holds are updated only where a
    // column written differs, so that rows unchanged are not locked.
    void write(db::Connection &cn, bool onlyDiffering = false) const
    {
        if (m_rows.isEmpty()) return;
        const QString rows = QLatin1Char('[') + m_rows.join(QLatin1Char(',')) + QLatin1Char(']');
        const QString from = QStringLiteral("jsonb_populate_recordset(null::%1, cast(? as jsonb)) x").arg(m_table.quoted());
        QStringList set, names, values, match, keys;
        for (const QString &c : m_columns) {
            set << q(c) + QStringLiteral(" = x.") + q(c);
            names << q(c);
            values << QStringLiteral("x.") + q(c);
        }
        // Compared as text, so that a hash join serves a large table.
        for (const QString &k : m_key) {
            match << QStringLiteral("coalesce(r.%1::text, '') = coalesce(x.%1::text, '')").arg(q(k));
            keys << QStringLiteral("x.") + q(k);
        }
        QString differs;
        if (onlyDiffering) {
            QStringList mine;
            for (const QString &c : m_columns) mine << QStringLiteral("r.") + q(c);
            differs = QStringLiteral(" and (%1) is distinct from (%2)").arg(mine.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
        }
        cn.Execute(QStringLiteral("update %1 r set %2 from %3 where %4%5")
                       .arg(m_table.quoted(), set.join(QLatin1Char(',')), from, match.join(QStringLiteral(" and ")), differs),
                   {rows});
        cn.Execute(QStringLiteral("insert into %1 (%2) select distinct on (%3) %4 from %5 "
                                  "where not exists (select 1 from %1 r where %6)")
                       .arg(m_table.quoted(), names.join(QLatin1Char(',')), keys.join(QLatin1Char(',')),
                            values.join(QLatin1Char(',')), from, match.join(QStringLiteral(" and "))),
                   {rows});
    }

private:
    TableInfo m_table;
    QStringList m_columns, m_key;
    QStringList m_rows;
};

// The ids of archive records on both sides, by class and code: a size by
// its group's code and its own (sizes repeat codes across groups), every
// other record by its code.
class ArchiveMaps {
public:
    ArchiveMaps(db::Connection &source, db::Connection &target) : m_src(source), m_tgt(target) {}

    QString className(int cls)
    {
        if (!m_names.contains(cls))
            m_names.insert(cls, scalar(m_tgt, QStringLiteral("select FName from t_ItemClass where FItemClassID = ?"), {cls})
                                    .toString());
        const QString name = m_names.value(cls);
        return name.isEmpty() ? QString::number(cls) : name;
    }

    // The source record's key; empty when the source holds no such record.
    QString sourceKey(int cls, int sourceId) { return of(cls).sourceKey.value(sourceId); }
    QString sourceCode(int cls, int sourceId) { return of(cls).sourceCode.value(sourceId); }
    QString keyOf(int cls, int sourceParent, const QString &code)
    {
        if (cls != SizeClass) return code;
        return (sourceParent ? sourceCode(cls, sourceParent) : QString()) + QChar(0x1f) + code;
    }

    bool hasTarget(int cls, const QString &key) { return of(cls).targetId.contains(key); }
    int targetId(int cls, const QString &key) { return of(cls).targetId.value(key); }
    void addTarget(int cls, const QString &key, int id) { of(cls).targetId.insert(key, id); }
    // The counter's records of a class whose key the main set does not hold.
    QList<int> targetOnly(int cls)
    {
        Map &m = of(cls);
        const QSet<QString> source(m.sourceKey.cbegin(), m.sourceKey.cend());
        QList<int> out;
        for (auto it = m.targetId.cbegin(); it != m.targetId.cend(); ++it)
            if (!source.contains(it.key())) out << it.value();
        return out;
    }

    // The counter's id of a source record; 0 and NULL stay as they are.
    QVariant map(int cls, const QVariant &sourceId)
    {
        if (sourceId.isNull()) return sourceId;
        const int id = sourceId.toInt();
        if (id == 0) return 0;
        Map &m = of(cls);
        if (!m.sourceKey.contains(id))
            throw downloadError(QStringLiteral("下载中止：主帐套的%1资料（内码%2）不存在。").arg(className(cls)).arg(id));
        const QString key = m.sourceKey.value(id);
        if (!m.targetId.contains(key))
            throw downloadError(QStringLiteral("下载中止：%1“%2”在本帐套中找不到。").arg(className(cls), m.sourceCode.value(id)));
        return m.targetId.value(key);
    }

private:
    struct Map {
        QHash<int, QString> sourceKey;
        QHash<int, QString> sourceCode;
        QHash<QString, int> targetId;
    };

    Map &of(int cls)
    {
        auto it = m_maps.find(cls);
        if (it != m_maps.end()) return it->second;
        Map &m = m_maps[cls];
        const QString sql = QStringLiteral(
            "select i.FItemID, i.FNumber, coalesce(p.FNumber, '') from t_Item i "
            "left join t_Item p on p.FItemID = i.FParentID and p.FItemClassID = i.FItemClassID and i.FParentID <> 0 "
            "where i.FItemClassID = ?");
        auto key = [cls](const QString &parentCode, const QString &code) {
            return cls == SizeClass ? parentCode + QChar(0x1f) + code : code;
        };
        for (auto rs = m_src.OpenRecordset(sql, {cls}); !rs->Eof(); rs->MoveNext()) {
            m.sourceKey.insert(rs->Fields(0).toInt(), key(rs->Fields(2).toString(), rs->Fields(1).toString()));
            m.sourceCode.insert(rs->Fields(0).toInt(), rs->Fields(1).toString());
        }
        for (auto rs = m_tgt.OpenRecordset(sql + QStringLiteral(" order by i.FItemID desc"), {cls}); !rs->Eof(); rs->MoveNext())
            m.targetId.insert(key(rs->Fields(2).toString(), rs->Fields(1).toString()), rs->Fields(0).toInt());
        return m;
    }

    db::Connection &m_src;
    db::Connection &m_tgt;
    std::map<int, Map> m_maps;
    QHash<int, QString> m_names;
};

struct ArchiveClass {
    int id;
    QString name;
    TableInfo target;
    TableInfo source;
};

// The exact columns: the head office's rows read into memory, staged in
// temporary tables of the store's transaction and merged by code.

// A source table read whole into memory, its rows in the order of the
// select list.
inline QList<QVariantList> readAll(db::Connection &cn, const QString &sql, const QVariantList &params = {})
{
    QList<QVariantList> out;
    auto rs = cn.OpenRecordset(sql, params);
    const int n = rs->Fields().Count();
    for (; !rs->Eof(); rs->MoveNext()) {
        QVariantList row;
        for (int i = 0; i < n; ++i) row << rs->Fields(i).Value();
        out << row;
    }
    return out;
}

inline QList<int> ids(db::Connection &cn, const QString &sql)
{
    QList<int> out;
    for (auto rs = cn.OpenRecordset(sql); !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toInt();
    return out;
}

// `n` new archive ids in one statement (as n calls of zq_NewItemID() would
// hand them out, the counter row updated once: thousands of updates of one
// row in a transaction each walk the versions before them); the first.
inline int drawItemIds(db::Connection &cn, int n)
{
    return scalar(cn,
                  QStringLiteral("insert into ICMaxNum (FTranType, FMaxNum) "
                                 "values (10, (select coalesce(max(FItemID), 0) from t_Item) + ?) "
                                 "on conflict (FTranType) do update set FMaxNum = "
                                 "greatest(ICMaxNum.FMaxNum, (select coalesce(max(FItemID), 0) from t_Item)) + ? "
                                 "returning FMaxNum"),
                  {n, n})
               .toInt()
           - n + 1;
}

// The rows of a work table matching `where` given new ids (rid) from one
// block, and marked fresh.
inline void newIds(db::Connection &cn, const QString &table, const QString &where = QStringLiteral("rid is null"))
{
    const int n = scalar(cn, QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toInt();
    if (n == 0) return;
    cn.Execute(QStringLiteral("update %1 x set rid = ? + r.k - 1, fresh = true from "
                              "(select ctid as c, row_number() over () as k from %1 where %2) r where x.ctid = r.c")
                   .arg(table, where),
               {drawItemIds(cn, n)});
}

// A work table of the receiver's transaction holding the source's rows.
inline void stage(db::Connection &cn, const QString &table, const QString &columns, const QStringList &names,
           const QList<QVariantList> &rows)
{
    cn.Execute(QStringLiteral("create temp table %1 (%2, rid integer, fresh boolean default false) on commit drop")
                   .arg(table, columns));
    RowWriter w(cn, table, names);
    for (const QVariantList &r : rows) w.add(r);
    w.flush();
    // Figures for the planner: the merges join it with tables of a chain's size.
    cn.Execute(QStringLiteral("analyze %1").arg(table));
}


class Run {
public:
    // `newMark`: the sender's change mark, read before its snapshot began
    // (database::readChangeMark), kept with a time-marked run's commit.
    Run(db::Connection &src, db::Connection &tgt, const MasterCopyOptions &o, QString newMark)
        : m_src(src), m_tgt(tgt), m_o(o), m_full(!o.changedOnly), m_maps(src, tgt), m_newMark(std::move(newMark))
    {
    }

    // Everything the run needs from the sender, in its snapshot, with the
    // receiver's ids drawn and mapped; then the receiver's writes, in the
    // order of the stages, once the sender's snapshot may be closed.
    void read();
    MasterCopyResult write();

private:
    // A write of the receiver kept for write(), after every read.
    void later(std::function<void()> step) { m_writes.push_back(std::move(step)); }

    void step(const QString &stage, const QString &caption, int value = 0, int maximum = 0);

    // Records only the receiver holds go when nothing uses them, the
    // deepest first so that a group emptied here can go too; products
    // stay (bills name them).
    void removeUnused(int cls, const QString &classTable, QList<int> ids);

    // The source's identity and the receiver's mark of the last run.
    void readMark();

    void writeMark();

    // Changed since the mark; a row without a change time counts as
    // changed in every stage.
    QString changed(const QString &alias) const { return database::changedSince(alias); }

    // A table of the sender as its catalog has it: every table's columns
    // read in one statement at the first call (over a long link each read
    // is a round trip, and the counter's stages ask for dozens).
    TableInfo sourceTable(const QString &table);

    // Every class the counter's own list names whose table is a class
    // table on both sides (the same table for the same class): a row
    // naming another table (t_User, a view) copies nothing.
    QList<ArchiveClass> archiveClasses();

    // The record tree rows of a class, parents before children.
    void copyRecords(const ArchiveClass &c);

    // The columns of a target table that hold records of one class, as
    // its reference rows say (one class only: a column whose class the
    // row's kind decides is not mapped here).
    QHash<QString, int> referenceColumns(const TableInfo &table);

    // Copies rows of a table with mapped id columns: `own` maps the row's
    // own ids (column → class), the reference rows map the rest.
    struct MappedCopy {
        TableInfo target, source;
        QStringList overrides;
        QHash<QString, int> classes;  // override column → class
    };
    MappedCopy mappedCopy(const QString &table, const QHash<QString, int> &own, const QStringList &skip = {});
    // The source columns the statement reads beside the row's JSON: the
    // mapped ones, in the order of `overrides`.
    static QString mappedSelect(const MappedCopy &m, const QString &alias);
    QVariantList mappedValues(const MappedCopy &m, db::Recordset &rs, int first);

    // The class table's rows of the records copied, by the counter's ids.
    void copyClassRows(const ArchiveClass &c);

    // Product colours, whole: by product and colour name.
    void copyColours();

    // Barcodes by FBarCode: the counter's own (in-store labels) stay.
    void copyBarcodes();

    // A table's rows by column name, found by `key`, their product and the
    // other id columns mapped (whole, or changed since the mark).
    void copyKeyed(const QString &table, const QStringList &key, const QString &stage, const QString &caption);

    // Members by card number, read here and written at the very end of the
    // run (writeMembers): a till selling to a member updates his row, and
    // must not wait for the rest of the download.
    void readMembers();

    // The members read, in a few statements and no call-back: rows that
    // differ are updated, a card new to the counter gets an id of the
    // counter's member counter; their group is matched by name,
    // brought over first when the counter lacks it. Their
    // locks last only until the commit that follows.
    void writeMembers();

    // Users by name, their store mapped by code; a user the main set does
    // not hold goes with his rights. A main set without users leaves the
    // counter's alone.
    void copyUsers();

    // The main set's settings: its keys and values, nothing else, less its
    // head-office link: the counter's sales go to the main set, which alone
    // exchanges with the head office (a link on the counter goes).
    void copySettings();

    // Rights of the main set's users, given to the counter's users of the
    // same names.
    void copyRights();

    // Receipt templates by store code and kind, every store's.
    void copyTemplates();

    db::Connection &m_src;
    db::Connection &m_tgt;
    const MasterCopyOptions &m_o;
    bool m_full;
    std::vector<std::function<void()>> m_writes;
    std::shared_ptr<const struct SourceData> m_exact;
    MasterCopyResult m_result;
    TableInfo m_vipSource;
    std::optional<QHash<QString, TableInfo>> m_sourceTables;
    ArchiveMaps m_maps;
    QString m_sourceSet;
    QString m_mark;
    QString m_newMark;
    struct Member {
        QString json, card;
        QVariant group, groupRate;
    };
    QList<Member> m_members;
};

}  // namespace zq::exchange::master_copy
