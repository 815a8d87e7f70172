#include "datamove.h"

#include "billdata/module.h"
#include "core/error.h"
#include "common/headoffice.h"
#include "database/accountsets.h"
#include "database/changemark.h"
#include "database/groups.h"
#include "database/rowwriter.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>

namespace zq::datamove {

namespace {

const QString App = QStringLiteral("ZqSyJxc");
const QString Section = QStringLiteral("DefaultValue");

database::ServerLogin loginOf(const Side &side)
{
    database::ServerLogin login;
    if (!side.server.isEmpty()) login.server = side.server;
    login.user = side.user;
    login.password = side.password;
    return login;
}

// The import side keeps the date of the last run from each export side
// (its server and name as the window names them) among its settings, so
// every user of the pair sees the same one and it commits with the data.
QString importDateKey(const Side &from)
{
    const QString source = from.server + QChar(0x1f) + from.account;
    return QStringLiteral("DataMove.ImportDate.")
           + QString::fromLatin1(QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha1).toHex().left(24));
}

// A mark as its text gives it, to the millisecond; invalid when it is no
// date.
QDateTime markTime(const QString &text)
{
    return text.size() > 19 ? QDateTime::fromString(text.left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                            : QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The mark of the last complete run of the pair, as text: the rows changed
// since are those of the shared "changed since" rule.
QString readImportMark(db::Connection &target, const Side &from)
{
    auto rs = target.OpenRecordset(QStringLiteral("select FValue from t_systemprofile where FKey = ?"), {importDateKey(from)});
    const QString text = rs->Eof() ? database::noChangeMark() : rs->Fields(0).toString().trimmed();
    if (!markTime(text).isValid()) zq::raise(QStringLiteral("上次迁移的时间“%1”不是有效的日期！").arg(text));
    return text;
}

QString ident(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString intArray(const QList<int> &ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (int id : ids) parts << QString::number(id);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

using BillKey = QPair<int, QString>;   // kind, number

// A column that holds the inner id of another bill.
struct RefColumn {
    QString column;          // lower-case, as to_jsonb names it
    QStringList tables;      // where the referenced bill may be, tried in order
    QString kindColumn = {}; // the row's column naming the referenced kind, if any
    QStringList clear = {};  // cleared too when no bill matches
};

struct BillTable {
    QString header;
    int counter = 0;
    QStringList lines;                   // joined to the header on FInterID
    QList<RefColumn> headerRefs;
    QHash<QString, QList<RefColumn>> lineRefs;
    bool origin = false;                 // FOriginSet, FOriginInterID
    bool ordered = false;                // by kind and number, as the stock bills
    QString statusText;
    QString number = QStringLiteral("FBillNo");   // the bill's number column
};

class Mover {
public:
    Mover(db::Connection &src, db::Connection &dst, const RunOptions &o, const QString &importDate)
        : m_src(src), m_dst(dst), m_o(o), m_importDate(importDate)
    {
    }

    void run(RunResult &r);
    // Why the import side cannot take the export side's opening data, or
    // nothing when it can; asked before anything is written.
    std::optional<QString> openingRefusal();

private:
    void status(const QString &text)
    {
        if (m_o.status) m_o.status(text);
    }
    void progress(int value, int max)
    {
        if (m_o.progress) m_o.progress(value, max);
    }

    // 'r' or 'p' for a table, 'v' for a view, empty when missing.
    static QString relKind(db::Connection &cn, const QString &table)
    {
        auto rs = cn.OpenRecordset(QStringLiteral("select c.relkind::text from pg_class c join pg_namespace n on "
                                                  "n.oid = c.relnamespace where n.nspname = current_schema() "
                                                  "and c.relname = lower(?)"),
                                   {table});
        return rs->Eof() ? QString() : rs->Fields(0).toString();
    }
    // The columns both sides have. A source column the import side lacks
    // stops the run before anything of the table is written; with
    // `nullsMayDrop` only when some row holds a value in it.
    QStringList commonColumns(const QString &table, bool nullsMayDrop, const QStringList &leaveOut = {})
    {
        const QStringList from = database::tableInfo(m_src, table).columns;
        if (from.isEmpty()) zq::raise(QStringLiteral("引出帐套没有表“%1”！").arg(table));
        const QStringList to = database::tableInfo(m_dst, table).columns;
        QStringList out;
        for (const QString &c : from) {
            if (leaveOut.contains(c)) continue;
            if (to.contains(c)) {
                out << c;
                continue;
            }
            if (nullsMayDrop
                && m_src.OpenRecordset(QStringLiteral("select not exists (select 1 from %1 where %2 is not null)")
                                           .arg(ident(table.toLower()), ident(c)))
                       ->Fields(0)
                       .toBool())
                continue;
            zq::raise(QStringLiteral("引入帐套的表“%1”没有“%2”列！").arg(table, c));
        }
        return out;
    }

    // Rows as JSON texts (by column name) into the import side's table.
    void insertRows(const QString &table, const QStringList &columns, const QStringList &rows)
    {
        if (rows.isEmpty() || columns.isEmpty()) return;
        database::RowWriter writer(m_dst, table, columns);
        for (const QString &row : rows) writer.addJson(row);
        writer.flush();
    }

    int copyArchive(const QString &table, const QString &key, const QString &rowText);
    int copyWhole(const QString &table, const QString &rowText);
    int copySelling();
    void copySettings();
    void copyMemberParts(const QList<int> &members, bool all);
    void copyPoints(const QList<int> &members, bool all);
    int copyBills(const BillTable &table);
    void copyOpening();
    void moveReferences(const QString &header, const QJsonArray &replaced);
    void copyTakings();
    int copyUsers();
    void raiseItemCounter();
    void raiseBillNumbers(const BillTable &table);

    // Maps source references of `refs` in `rows` (one JSON text each, the
    // reference columns read beside it) to the import side's ids.
    struct RefValues {
        QList<int> ids;     // per row
        QList<int> kinds;   // per row, the row's kind column (0 when none)
    };
    QHash<int, QJsonObject> mapRefs(const QList<RefColumn> &refs, const QList<RefValues> &values, int rowCount);

    QString billRange(const QString &alias, QVariantList &params) const
    {
        if (!m_o.fromDate && !m_o.toDate) return QStringLiteral("true");
        params << (m_o.fromDate ? *m_o.fromDate : QDate(1900, 1, 1)) << (m_o.toDate ? *m_o.toDate : QDate(9999, 12, 31));
        return QStringLiteral("%1.FDate::date between ? and ?").arg(alias);
    }

    // What one side holds of opening data: a fingerprint of the typed
    // opening tables and the start month, and what it has, for a message.
    struct Opening {
        bool any = false;
        QString fingerprint;
        QStringList has;
    };
    Opening openingOf(db::Connection &cn);

    db::Connection &m_src;
    db::Connection &m_dst;
    const RunOptions &m_o;
    bool m_bringOpening = false;
    QString m_importDate;
    // The bills this run wrote, by table and then kind and number.
    QHash<QString, QHash<BillKey, int>> m_copied;
    QHash<QString, QHash<int, int>> m_newIdOf;   // table → source id → new id
    QList<int> m_members;
};

int Mover::copyArchive(const QString &table, const QString &key, const QString &rowText)
{
    const QStringList columns = commonColumns(table, false);
    const bool incremental = !m_o.full && columns.contains(QStringLiteral("fedittime"));
    const QString name = ident(table.toLower());
    QVariantList params;
    QString where = QStringLiteral("true");
    if (incremental) {
        where = database::changedSince(QStringLiteral("t"));
        params << m_importDate;
    }
    auto rs = m_src.OpenRecordset(QStringLiteral("select t.%1, %2, to_jsonb(t)::text from %3 t where %4 order by t.%1")
                                      .arg(key, rowText, name, where),
                                  params);
    QList<int> keys;
    QStringList rows;
    QString last;
    for (; !rs->Eof(); rs->MoveNext()) {
        keys << rs->Fields(0).toInt();
        last = rs->Fields(1).toString();
        rows << rs->Fields(2).toString();
    }
    progress(0, int(rows.size()));
    if (incremental) {
        status(QStringLiteral("正在删除旧数据……"));
        m_dst.Execute(QStringLiteral("delete from %1 where %2 = any(?::int[])").arg(name, key), {intArray(keys)});
    } else {
        // Full mode empties every table it copies, an empty source's too.
        m_dst.Execute(QStringLiteral("delete from %1").arg(name));
    }
    if (table.compare(QStringLiteral("Vip"), Qt::CaseInsensitive) == 0) {
        // Groups travel by name: the member takes the import side's group
        // of that name, made there when missing.
        m_dst.Execute(QStringLiteral("insert into VipGroup (FGroupName, FZkRate) "
                                     "select x.n, x.r from jsonb_to_recordset(?::jsonb) as x(n text, r numeric) "
                                     "on conflict (FGroupName) do nothing"),
                      {m_src.OpenRecordset(QStringLiteral("select coalesce(jsonb_agg(jsonb_build_object('n', FGroupName, "
                                                          "'r', FZkRate)), '[]')::text from VipGroup where FGroupID in "
                                                          "(select t.FVipGroupID from Vip t where %1)")
                                               .arg(where),
                                           params)
                           ->Fields(0)
                           .toString()});
        QHash<int, int> groupOf;
        auto g = m_src.OpenRecordset(QStringLiteral("select FGroupID, FGroupName from VipGroup"));
        QHash<QString, int> targetGroups;
        auto tg = m_dst.OpenRecordset(QStringLiteral("select FGroupName, FGroupID from VipGroup"));
        for (; !tg->Eof(); tg->MoveNext()) targetGroups.insert(tg->Fields(0).toString(), tg->Fields(1).toInt());
        for (; !g->Eof(); g->MoveNext()) groupOf.insert(g->Fields(0).toInt(), targetGroups.value(g->Fields(1).toString()));
        // A card the import side holds under another member stops the run.
        QJsonArray cards;
        auto c = m_src.OpenRecordset(QStringLiteral("select t.FVipNo, coalesce(t.FVipGroupID, 0) from Vip t where %1 "
                                                    "order by t.FVipID")
                                         .arg(where),
                                     params);
        QList<int> groups;
        for (; !c->Eof(); c->MoveNext()) {
            if (!c->Fields(0).isNull()) cards.append(c->Fields(0).toString());
            groups << c->Fields(1).toInt();
        }
        auto taken = m_dst.OpenRecordset(
            QStringLiteral("select FVipNo from Vip where FVipNo in (select jsonb_array_elements_text(?::jsonb)) limit 1"),
            {database::jsonText(cards)});
        if (!taken->Eof())
            zq::raise(QStringLiteral("会员卡号“%1”在引入帐套中属于另一个会员！").arg(taken->Fields(0).toString()));
        for (int i = 0; i < rows.size(); ++i)
            if (groups[i] != 0) rows[i] = database::rowWith(rows[i], {{QStringLiteral("fvipgroupid"), groupOf.value(groups[i])}});
        m_members = keys;
    }
    if (!rows.isEmpty()) status(last);
    insertRows(table, columns, rows);
    progress(int(rows.size()), int(rows.size()));
    return int(rows.size());
}

int Mover::copyWhole(const QString &table, const QString &rowText)
{
    const QStringList columns = commonColumns(table, false);
    auto rs = m_src.OpenRecordset(QStringLiteral("select to_jsonb(t)::text from %1 t").arg(ident(table.toLower())));
    QStringList rows;
    for (; !rs->Eof(); rs->MoveNext()) rows << rs->Fields(0).toString();
    m_dst.Execute(QStringLiteral("delete from %1").arg(ident(table.toLower())));
    if (rows.isEmpty()) return 0;
    progress(0, int(rows.size()));
    status(rowText);
    insertRows(table, columns, rows);
    progress(int(rows.size()), int(rows.size()));
    return int(rows.size());
}

// What a store needs to sell the next minute besides its products, prices
// and members: the barcodes a scan finds, the split rules of composed
// codes, the points rates, the promotions, the tills' settings and the
// settings dialog's parameters. Whole, as sizes and colours: ids travel as
// they are.
int Mover::copySelling()
{
    status(QStringLiteral("正在导入商品条形码……"));
    const int barcodes = copyWhole(QStringLiteral("t_ICItem_BarCode"), QStringLiteral("正在导入商品条形码……"));
    status(QStringLiteral("正在导入收银和促销设置……"));
    for (const char *table : {"t_icitem_barcode_split", "VipJfRate", "PosParaSet", "t_CxStyle_1", "t_CxStyle_2",
                              "t_CxStyle_3", "t_CxStyle_4", "t_CxStyle_5", "t_CxStyle_PreSendItem"})
        copyWhole(QString::fromLatin1(table), QStringLiteral("正在导入收银和促销设置……"));
    copySettings();
    return barcodes;
}

// The settings dialog's parameters the export side holds replace the
// import side's of the same key (any letter case). The month and the
// initialisation go with the opening; the program version is each set's.
void Mover::copySettings()
{
    status(QStringLiteral("正在导入系统参数……"));
    static const QStringList own{QStringLiteral("currentyear"), QStringLiteral("currentperiod"),
                                 QStringLiteral("startyear"), QStringLiteral("startperiod"), QStringLiteral("exever")};
    QJsonArray keys;
    for (const QString &key : database::settingsDialogKeys())
        if (!own.contains(key.toLower())) keys.append(key.toLower());
    const QStringList columns = commonColumns(QStringLiteral("t_systemprofile"), false);
    auto rs = m_src.OpenRecordset(QStringLiteral("select lower(t.FKey), to_jsonb(t)::text from t_systemprofile t "
                                                 "where lower(t.FKey) in (select jsonb_array_elements_text(?::jsonb)) "
                                                 "order by t.FKey"),
                                  {database::jsonText(keys)});
    QJsonArray held;
    QStringList rows;
    for (; !rs->Eof(); rs->MoveNext()) {
        // One row per key: a second spelling of a key goes.
        if (held.contains(rs->Fields(0).toString())) continue;
        held.append(rs->Fields(0).toString());
        rows << rs->Fields(1).toString();
    }
    m_dst.Execute(QStringLiteral("delete from t_systemprofile where lower(FKey) in (select jsonb_array_elements_text(?::jsonb))"),
                  {database::jsonText(held)});
    insertRows(QStringLiteral("t_systemprofile"), columns, rows);

    // The import side carries on the export side's bills: it names that set
    // (and those it was moved from), so the copies its head office holds of
    // them are found as its own and never sent twice.
    const QString key = QString::fromLatin1(common::MovedFromSetsKey);
    const QString movedFrom = QStringLiteral("coalesce((select FValue from t_systemprofile where lower(FKey) = lower(?) "
                                             "order by FKey limit 1), '')");
    auto ids = m_src.OpenRecordset(QStringLiteral("select zq_AcctSetID()::text, ") + movedFrom, {key});
    QStringList sets = m_dst.OpenRecordset(QStringLiteral("select ") + movedFrom, {key})->Fields(0).toString().split(
        QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &set : ids->Fields(1).toString().split(QLatin1Char(','), Qt::SkipEmptyParts) + QStringList{ids->Fields(0).toString()})
        if (!set.isEmpty() && !sets.contains(set)) sets << set;
    sets.removeAll(m_dst.OpenRecordset(QStringLiteral("select zq_AcctSetID()::text"))->Fields(0).toString());
    m_dst.Execute(QStringLiteral("select zq_SetSetting(?, ?)"), {key, sets.join(QLatin1Char(','))});
}

// A member's family and sizes go with him; size headings by name.
void Mover::copyMemberParts(const QList<int> &members, bool all)
{
    const QString whose = all ? QStringLiteral("true") : QStringLiteral("FVipID = any(?::int[])");
    const QVariantList ids = all ? QVariantList{} : QVariantList{intArray(members)};
    m_dst.Execute(QStringLiteral("insert into VipSizeGroup (FSizeGroupName) select jsonb_array_elements_text(?::jsonb) "
                                 "on conflict (FSizeGroupName) do nothing"),
                  {m_src.OpenRecordset(QStringLiteral("select coalesce(jsonb_agg(FSizeGroupName), '[]')::text from VipSizeGroup "
                                                      "where FSizeGroupID in (select FSizeGroupID from VipSize where %1)")
                                           .arg(whose),
                                       ids)
                       ->Fields(0)
                       .toString()});
    QHash<QString, int> target;
    auto tg = m_dst.OpenRecordset(QStringLiteral("select FSizeGroupName, FSizeGroupID from VipSizeGroup"));
    for (; !tg->Eof(); tg->MoveNext()) target.insert(tg->Fields(0).toString(), tg->Fields(1).toInt());

    for (const QString &table : {QStringLiteral("VipFamily"), QStringLiteral("VipSize")}) {
        const QStringList columns = commonColumns(table, false);
        m_dst.Execute(QStringLiteral("delete from %1 where %2").arg(table, whose), ids);
        const bool sizes = table == QLatin1String("VipSize");
        auto rs = m_src.OpenRecordset(
            QStringLiteral("select %1, to_jsonb(t)::text from %2 t where %3")
                .arg(sizes ? QStringLiteral("(select g.FSizeGroupName from VipSizeGroup g where g.FSizeGroupID = t.FSizeGroupID)")
                           : QStringLiteral("null"),
                     table, whose),
            ids);
        QStringList rows;
        for (; !rs->Eof(); rs->MoveNext()) {
            QString row = rs->Fields(1).toString();
            if (sizes) row = database::rowWith(row, {{QStringLiteral("fsizegroupid"), target.value(rs->Fields(0).toString())}});
            rows << row;
        }
        insertRows(table, columns, rows);
    }
}

// The points journal of the copied members, replaced; each entry's sale
// is the import side's bill of its kind and number.
void Mover::copyPoints(const QList<int> &members, bool all)
{
    const QString whose = all ? QStringLiteral("true") : QStringLiteral("t.FVipID = any(?::int[])");
    const QVariantList ids = all ? QVariantList{} : QVariantList{intArray(members)};
    const QStringList columns = commonColumns(QStringLiteral("VipJf_History"), false, {QStringLiteral("fid")});
    m_dst.Execute(QStringLiteral("delete from VipJf_History t where %1").arg(whose), ids);
    auto rs = m_src.OpenRecordset(
        QStringLiteral("select coalesce(t.FBillInterID, 0), to_jsonb(t)::text from VipJf_History t where %1 order by t.FID")
            .arg(whose),
        ids);
    QStringList rows;
    RefValues refs;
    for (; !rs->Eof(); rs->MoveNext()) {
        refs.ids << rs->Fields(0).toInt();
        refs.kinds << 0;
        rows << rs->Fields(1).toString();
    }
    const auto mapped = mapRefs({{QStringLiteral("fbillinterid"), {QStringLiteral("ICStockBill")}}}, {refs}, int(rows.size()));
    for (auto it = mapped.begin(); it != mapped.end(); ++it) rows[it.key()] = database::rowWith(rows[it.key()], it.value());
    insertRows(QStringLiteral("VipJf_History"), columns, rows);
}

QHash<int, QJsonObject> Mover::mapRefs(const QList<RefColumn> &refs, const QList<RefValues> &values, int rowCount)
{
    QHash<int, QJsonObject> out;
    for (int c = 0; c < refs.size(); ++c) {
        const RefColumn &ref = refs[c];
        const RefValues &v = values[c];
        QSet<int> wanted;
        for (int id : v.ids)
            if (id > 0) wanted.insert(id);
        if (wanted.isEmpty()) continue;
        const QList<int> wantedList(wanted.begin(), wanted.end());
        // Source: the referenced bill's kind and number in each table.
        QHash<QString, QHash<int, BillKey>> found;
        for (const QString &table : ref.tables) {
            if (relKind(m_src, table).isEmpty()) continue;
            auto rs = m_src.OpenRecordset(QStringLiteral("select FInterID, FTranType, coalesce(FBillNo, '') from %1 "
                                                         "where FInterID = any(?::int[])")
                                              .arg(table),
                                          {intArray(wantedList)});
            for (; !rs->Eof(); rs->MoveNext())
                found[table].insert(rs->Fields(0).toInt(), {rs->Fields(1).toInt(), rs->Fields(2).toString()});
        }
        // Import side: the bill of that kind and number, this run's first.
        QHash<QString, QHash<BillKey, int>> targetId;
        for (const QString &table : ref.tables) {
            const auto &keys = found.value(table);
            if (keys.isEmpty()) continue;
            QJsonArray ask;
            for (const BillKey &k : keys)
                if (!k.second.isEmpty())
                    ask.append(QJsonObject{{QStringLiteral("k"), k.first}, {QStringLiteral("n"), k.second}});
            auto rs = m_dst.OpenRecordset(QStringLiteral("select b.FTranType, coalesce(b.FBillNo, ''), min(b.FInterID) from %1 b "
                                                         "join jsonb_to_recordset(?::jsonb) as x(k int, n text) "
                                                         "on b.FTranType = x.k and coalesce(b.FBillNo, '') = x.n group by 1, 2")
                                              .arg(table),
                                          {database::jsonText(ask)});
            for (; !rs->Eof(); rs->MoveNext())
                targetId[table].insert({rs->Fields(0).toInt(), rs->Fields(1).toString()}, rs->Fields(2).toInt());
            const auto copied = m_copied.constFind(table);
            if (copied != m_copied.constEnd())
                for (const BillKey &k : keys) {
                    const auto c = copied->constFind(k);
                    if (c != copied->constEnd()) targetId[table].insert(k, *c);
                }
        }
        for (int row = 0; row < rowCount; ++row) {
            const int id = v.ids.value(row);
            if (id <= 0) continue;
            const int kind = v.kinds.value(row);
            int mapped = 0;
            bool matched = false;
            for (const QString &table : ref.tables) {
                const auto it = found.value(table).constFind(id);
                if (it == found.value(table).constEnd()) continue;
                if (!ref.kindColumn.isEmpty() && kind != 0 && it->first != kind) continue;
                mapped = targetId.value(table).value(*it);
                matched = true;
                break;
            }
            QJsonObject &keys = out[row];
            keys.insert(ref.column, mapped);
            if (!matched || mapped == 0)
                for (const QString &c : ref.clear) keys.insert(c, 0);
        }
    }
    return out;
}

int Mover::copyBills(const BillTable &table)
{
    const QStringList columns = commonColumns(table.header, true);
    QVariantList params;
    const QString range = billRange(QStringLiteral("h"), params);
    QStringList extra;
    for (const RefColumn &r : table.headerRefs)
        extra << QStringLiteral("coalesce(h.%1, 0)").arg(r.column)
              << (r.kindColumn.isEmpty() ? QStringLiteral("0") : QStringLiteral("coalesce(h.%1, 0)").arg(r.kindColumn));
    auto rs = m_src.OpenRecordset(
        QStringLiteral("select h.FInterID, h.FTranType, coalesce(h.%6, ''), %1, %2 to_jsonb(h)::text from %3 h "
                       "where %4 order by %5")
            .arg(table.origin ? QStringLiteral("h.FOriginSet::text, h.FOriginInterID") : QStringLiteral("null, null"),
                 extra.isEmpty() ? QString() : extra.join(QStringLiteral(", ")) + QStringLiteral(", "), table.header,
                 range,
                 table.ordered ? QStringLiteral("h.FTranType, h.%1, h.FInterID").arg(table.number) : QStringLiteral("h.FInterID"),
                 table.number),
        params);
    struct Bill {
        int id;
        BillKey key;
        QVariant originSet, originId;
        QString row;
        QList<int> refIds, refKinds;
    };
    QList<Bill> read;
    for (; !rs->Eof(); rs->MoveNext()) {
        Bill b{rs->Fields(0).toInt(), {rs->Fields(1).toInt(), rs->Fields(2).toString()}, rs->Fields(3).Value(),
               rs->Fields(4).Value(), rs->Fields(5 + 2 * int(table.headerRefs.size())).toString(), {}, {}};
        for (int i = 0; i < table.headerRefs.size(); ++i) {
            b.refIds << rs->Fields(5 + 2 * i).toInt();
            b.refKinds << rs->Fields(6 + 2 * i).toInt();
        }
        read << b;
    }
    // Of two bills of one kind and number the later one stays, as it
    // would replace the first.
    // A bill without a number is nobody's namesake.
    QHash<BillKey, int> lastOf;
    for (int i = 0; i < read.size(); ++i)
        if (!read[i].key.second.isEmpty()) lastOf.insert(read[i].key, i);
    QList<Bill> bills;
    for (int i = 0; i < read.size(); ++i)
        if (read[i].key.second.isEmpty() || lastOf.value(read[i].key) == i) bills << read[i];
    progress(0, int(bills.size()));
    if (bills.isEmpty()) return 0;

    // Ids in this transaction, one block, in read order.
    const int n = int(bills.size());
    const int last = m_dst.OpenRecordset(QStringLiteral("select zq_NewInterID(?, ?)"), {table.counter, n})->Fields(0).toInt();
    auto &copied = m_copied[table.header];
    auto &newId = m_newIdOf[table.header];
    for (int i = 0; i < n; ++i) {
        if (!bills[i].key.second.isEmpty()) copied.insert(bills[i].key, last - n + 1 + i);
        newId.insert(bills[i].id, last - n + 1 + i);
    }

    // The import side's bills of the same kind and number, or of the same
    // origin, go with their lines.
    QJsonArray same, origins;
    for (const Bill &b : std::as_const(bills)) {
        if (!b.key.second.isEmpty())
            same.append(QJsonObject{{QStringLiteral("k"), b.key.first}, {QStringLiteral("n"), b.key.second}});
        if (!b.originSet.isNull())
            origins.append(QJsonObject{{QStringLiteral("s"), b.originSet.toString()}, {QStringLiteral("i"), b.originId.toInt()}});
    }
    QList<int> gone;
    QJsonArray replaced;   // {o: the import side's old id, n: the new one, k: its kind}
    auto del = m_dst.OpenRecordset(QStringLiteral("delete from %1 t using jsonb_to_recordset(?::jsonb) as x(k int, n text) "
                                                  "where t.FTranType = x.k and coalesce(t.%2, '') = x.n "
                                                  "returning t.FInterID, x.k, x.n")
                                       .arg(table.header, table.number),
                                   {database::jsonText(same)});
    for (; !del->Eof(); del->MoveNext()) {
        gone << del->Fields(0).toInt();
        replaced.append(QJsonObject{{QStringLiteral("o"), del->Fields(0).toInt()},
                                    {QStringLiteral("n"), copied.value({del->Fields(1).toInt(), del->Fields(2).toString()})},
                                    {QStringLiteral("k"), del->Fields(1).toInt()}});
    }
    if (!origins.isEmpty()) {
        QHash<QPair<QString, int>, int> byOrigin;
        for (int i = 0; i < n; ++i)
            if (!bills[i].originSet.isNull()) byOrigin.insert({bills[i].originSet.toString(), bills[i].originId.toInt()}, last - n + 1 + i);
        auto o = m_dst.OpenRecordset(QStringLiteral("delete from %1 t using jsonb_to_recordset(?::jsonb) as x(s text, i int) "
                                                    "where t.FOriginSet = x.s::uuid and t.FOriginInterID = x.i "
                                                    "returning t.FInterID, x.s, x.i, t.FTranType")
                                         .arg(table.header),
                                     {database::jsonText(origins)});
        for (; !o->Eof(); o->MoveNext()) {
            gone << o->Fields(0).toInt();
            replaced.append(QJsonObject{{QStringLiteral("o"), o->Fields(0).toInt()},
                                        {QStringLiteral("n"), byOrigin.value({o->Fields(1).toString(), o->Fields(2).toInt()})},
                                        {QStringLiteral("k"), o->Fields(3).toInt()}});
        }
    }
    for (const QString &lines : table.lines)
        m_dst.Execute(QStringLiteral("delete from %1 where FInterID = any(?::int[])").arg(lines), {intArray(gone)});
    moveReferences(table.header, replaced);

    // Headers, then lines, in blocks of bills.
    QList<RefValues> headerRefs(table.headerRefs.size());
    for (const Bill &b : std::as_const(bills))
        for (int i = 0; i < table.headerRefs.size(); ++i) {
            headerRefs[i].ids << b.refIds[i];
            headerRefs[i].kinds << b.refKinds[i];
        }
    const auto mapped = mapRefs(table.headerRefs, headerRefs, n);
    QStringList rows;
    for (int i = 0; i < n; ++i) {
        QJsonObject keys = mapped.value(i);
        keys.insert(QStringLiteral("finterid"), last - n + 1 + i);
        rows << database::rowWith(bills[i].row, keys);
    }
    insertRows(table.header, columns, rows);
    if (table.lines.isEmpty()) status(table.statusText + bills.last().key.second);

    for (const QString &lineTable : table.lines) {
        const QStringList lineColumns = commonColumns(lineTable, true);
        const QList<RefColumn> refs = table.lineRefs.value(lineTable);
        QStringList refSelect;
        for (const RefColumn &r : refs)
            refSelect << QStringLiteral("coalesce(l.%1, 0)").arg(r.column)
                      << (r.kindColumn.isEmpty() ? QStringLiteral("0") : QStringLiteral("coalesce(l.%1, 0)").arg(r.kindColumn));
        const QString sql = QStringLiteral("select l.FInterID, %1 to_jsonb(l)::text from %2 l where l.FInterID = any(?::int[]) "
                                           "order by l.FInterID")
                                .arg(refSelect.isEmpty() ? QString() : refSelect.join(QStringLiteral(", ")) + QStringLiteral(", "),
                                     lineTable);
        constexpr int Block = 500;
        for (int from = 0; from < n; from += Block) {
            QList<int> ids;
            for (int i = from; i < qMin(n, from + Block); ++i) ids << bills[i].id;
            if (lineTable == table.lines.first()) status(table.statusText + bills[qMin(n, from + Block) - 1].key.second);
            auto ls = m_src.OpenRecordset(sql, {intArray(ids)});
            QStringList lineRows;
            QList<int> owner;
            QList<RefValues> values(refs.size());
            for (; !ls->Eof(); ls->MoveNext()) {
                owner << newId.value(ls->Fields(0).toInt());
                for (int i = 0; i < refs.size(); ++i) {
                    values[i].ids << ls->Fields(1 + 2 * i).toInt();
                    values[i].kinds << ls->Fields(2 + 2 * i).toInt();
                }
                lineRows << ls->Fields(1 + 2 * int(refs.size())).toString();
            }
            const auto lineMapped = mapRefs(refs, values, int(lineRows.size()));
            for (int i = 0; i < lineRows.size(); ++i) {
                QJsonObject keys = lineMapped.value(i);
                keys.insert(QStringLiteral("finterid"), owner[i]);
                lineRows[i] = database::rowWith(lineRows[i], keys);
            }
            insertRows(lineTable, lineColumns, lineRows);
            progress(qMin(n, from + Block), n);
        }
    }
    progress(n, n);
    return n;
}

// The opening data: typed before the first month (stock with its colours
// and sizes, partners, cash), and the balances the close of the
// initialisation and the month closes wrote from them; the months' costs;
// and the state of the initialisation and of the open month. Ids travel as
// they are with the archives, so the rows need no mapping.
const char *const OpeningTables[] = {"ICInitData", "ICInitData_Entry", "WLInitData", "CashInitData"};
const char *const BalanceTables[] = {"ICBal", "ICBal_Entry", "WLBal", "CashBal", "t_icitem_cost"};
const char *const OpeningCaptions[] = {"期初库存", "期初库存尺码", "往来期初", "现金期初"};
const char *const BalanceCaptions[] = {"库存期初余额", "库存期初余额", "往来期初余额", "现金期初余额", nullptr};
const char *const OpeningSettings[] = {"StartYear", "StartPeriod", "CurrentYear", "CurrentPeriod", "Closed", "UpLoadInitDataOk"};

Mover::Opening Mover::openingOf(db::Connection &cn)
{
    Opening o;
    QStringList parts;
    for (size_t i = 0; i < std::size(OpeningTables); ++i) {
        auto rs = cn.OpenRecordset(QStringLiteral("select count(*), coalesce(md5(string_agg(x.r, '|' order by x.r)), '') "
                                                  "from (select to_jsonb(t)::text as r from %1 t) x")
                                       .arg(QLatin1String(OpeningTables[i])));
        if (rs->Fields(0).toLongLong() > 0) o.has << QString::fromUtf8(OpeningCaptions[i]);
        parts << rs->Fields(1).toString();
    }
    for (size_t i = 0; i < std::size(BalanceTables); ++i) {
        if (!BalanceCaptions[i]) continue;
        if (cn.OpenRecordset(QStringLiteral("select exists (select 1 from %1)").arg(QLatin1String(BalanceTables[i])))
                ->Fields(0)
                .toBool()
            && !o.has.contains(QString::fromUtf8(BalanceCaptions[i])))
            o.has << QString::fromUtf8(BalanceCaptions[i]);
    }
    auto st = cn.OpenRecordset(QStringLiteral("select coalesce(zq_SettingInt('Closed'), 0), concat_ws('/', "
                                              "zq_SettingInt('StartYear'), zq_SettingInt('StartPeriod'))"));
    if (st->Fields(0).toInt() == 1) o.has << QStringLiteral("初始化已关闭");
    parts << st->Fields(0).toString() << st->Fields(1).toString();
    o.any = !o.has.isEmpty();
    o.fingerprint = parts.join(QLatin1Char('/'));
    return o;
}

std::optional<QString> Mover::openingRefusal()
{
    const Opening from = openingOf(m_src);
    if (!from.any) return std::nullopt;
    const Opening to = openingOf(m_dst);
    // Opening data an earlier run brought from the same opening is taken
    // again with the months closed since; any other is the import side's
    // own, and two openings of one store cannot both stand.
    if (to.any && to.fingerprint != from.fingerprint)
        return QStringLiteral("引入帐套已有自己的期初数据（%1），与引出帐套的不同，不能迁入引出帐套的期初数据和库存，迁移未进行！")
            .arg(to.has.join(QStringLiteral("、")));
    m_bringOpening = true;
    return std::nullopt;
}

void Mover::copyOpening()
{
    if (!m_bringOpening) return;
    status(QStringLiteral("正在导入期初数据..."));
    QStringList tables;
    for (const char *t : OpeningTables) tables << QString::fromLatin1(t);
    for (const char *t : BalanceTables) tables << QString::fromLatin1(t);
    progress(0, int(tables.size()));
    for (int i = 0; i < tables.size(); ++i) {
        const QStringList columns = commonColumns(tables[i], false);
        QStringList rows;
        auto rs = m_src.OpenRecordset(QStringLiteral("select to_jsonb(t)::text from %1 t").arg(tables[i]));
        for (; !rs->Eof(); rs->MoveNext()) rows << rs->Fields(0).toString();
        m_dst.Execute(QStringLiteral("delete from %1").arg(tables[i]));
        insertRows(tables[i], columns, rows);
        progress(i + 1, int(tables.size()));
    }
    for (const char *key : OpeningSettings) {
        auto rs = m_src.OpenRecordset(QStringLiteral("select FValue from t_systemprofile where lower(FKey) = lower(?) "
                                                     "order by FKey limit 1"),
                                      {QString::fromLatin1(key)});
        if (!rs->Eof())
            m_dst.Execute(QStringLiteral("select zq_SetSetting(?, ?)"), {QString::fromLatin1(key), rs->Fields(0).Value()});
    }
}

// The import side's rows that this run does not copy and that name a bill
// it replaced now name the bill that replaced it, so they keep pointing at
// the same bill (its kind and number, or its origin).
void Mover::moveReferences(const QString &header, const QJsonArray &replaced)
{
    if (replaced.isEmpty()) return;
    struct Ref {
        const char *table, *column, *kind;   // kind: the column naming the referenced kind, if any
    };
    static const Ref stockRefs[] = {
        {"ICStockBillEntry", "FRefInterID", "FRefTranType"}, {"WLBill", "FStockBillID", nullptr},
        {"Qt_GetMoneyBill", "FInterID", nullptr},            {"VipJf_History", "FBillInterID", nullptr},
        {"ICPD_BackData", "FPyStockBillID", nullptr},        {"ICPD_BackData", "FPkStockBillID", nullptr},
    };
    static const Ref cashRefs[] = {{"CashBill", "FRefBillInterID", nullptr}, {"Fx_AssetsDept", "FExpenseBillID", nullptr}};
    QList<Ref> refs;
    if (header == QLatin1String("ICStockBill")) refs = QList<Ref>(std::begin(stockRefs), std::end(stockRefs));
    if (header == QLatin1String("CashBill")) refs = QList<Ref>(std::begin(cashRefs), std::end(cashRefs));
    const QString map = database::jsonText(replaced);
    for (const Ref &r : std::as_const(refs)) {
        const QString table = QString::fromLatin1(r.table);
        if (relKind(m_dst, table).isEmpty()) continue;
        const QString kind = r.kind ? QStringLiteral(" and coalesce(t.%1, 0) in (0, m.k)").arg(QLatin1String(r.kind)) : QString();
        m_dst.Execute(QStringLiteral("update %1 t set %2 = m.n from jsonb_to_recordset(?::jsonb) as m(o int, n int, k int) "
                                     "where t.%2 = m.o and m.n <> 0%3")
                          .arg(table, QLatin1String(r.column), kind),
                      {map});
    }
}

// Counter takings in the bill range go with the cash bills, under new ids,
// linked to the copied sales; takings of the same till and moment are
// replaced.
void Mover::copyTakings()
{
    if (relKind(m_src, QStringLiteral("Qt_GetMoney")).isEmpty() || relKind(m_dst, QStringLiteral("Qt_GetMoney")).isEmpty())
        return;
    const QStringList columns = commonColumns(QStringLiteral("Qt_GetMoney"), false);
    QVariantList params;
    const QString range = billRange(QStringLiteral("t"), params);
    auto rs = m_src.OpenRecordset(
        QStringLiteral("select t.FID, to_jsonb(t)::text from Qt_GetMoney t where %1 order by t.FID").arg(range), params);
    QList<int> sourceIds;
    QStringList rows;
    for (; !rs->Eof(); rs->MoveNext()) {
        sourceIds << rs->Fields(0).toInt();
        rows << rs->Fields(1).toString();
    }
    if (rows.isEmpty()) return;
    m_dst.Execute(QStringLiteral("delete from Qt_GetMoneyBill where FID in (select t.FID from Qt_GetMoney t "
                                 "join jsonb_populate_recordset(null::qt_getmoney, ?::jsonb) x on t.FDate = x.FDate "
                                 "and t.FDeptID is not distinct from x.FDeptID and t.FMachine is not distinct from x.FMachine)"),
                  {QLatin1Char('[') + rows.join(QLatin1Char(',')) + QLatin1Char(']')});
    m_dst.Execute(QStringLiteral("delete from Qt_GetMoney t using jsonb_populate_recordset(null::qt_getmoney, ?::jsonb) x "
                                 "where t.FDate = x.FDate and t.FDeptID is not distinct from x.FDeptID "
                                 "and t.FMachine is not distinct from x.FMachine"),
                  {QLatin1Char('[') + rows.join(QLatin1Char(',')) + QLatin1Char(']')});
    QHash<int, int> newFid;
    auto ids = m_dst.OpenRecordset(QStringLiteral("select nextval(pg_get_serial_sequence('qt_getmoney', 'fid')) "
                                                  "from generate_series(1, ?)"),
                                   {int(rows.size())});
    for (int i = 0; !ids->Eof(); ids->MoveNext(), ++i) {
        newFid.insert(sourceIds[i], ids->Fields(0).toInt());
        rows[i] = database::rowWith(rows[i], {{QStringLiteral("fid"), ids->Fields(0).toInt()}});
    }
    insertRows(QStringLiteral("Qt_GetMoney"), columns, rows);
    auto links = m_src.OpenRecordset(QStringLiteral("select FID, FInterID from Qt_GetMoneyBill where FID = any(?::int[]) "
                                                    "order by FID, FInterID"),
                                     {intArray(sourceIds)});
    RefValues refs;
    QList<int> owners;
    for (; !links->Eof(); links->MoveNext()) {
        owners << newFid.value(links->Fields(0).toInt());
        refs.ids << links->Fields(1).toInt();
        refs.kinds << 0;
    }
    const auto mapped = mapRefs({{QStringLiteral("finterid"), {QStringLiteral("ICStockBill")}}}, {refs}, int(owners.size()));
    QStringList linkRows;
    for (int i = 0; i < owners.size(); ++i) {
        const int sale = mapped.value(i).value(QStringLiteral("finterid")).toInt();
        if (sale == 0) continue;   // a sale not in the import side: no link
        linkRows << QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("fid"), owners[i]},
                                                                 {QStringLiteral("finterid"), sale}})
                                          .toJson(QJsonDocument::Compact));
    }
    insertRows(QStringLiteral("Qt_GetMoneyBill"), {QStringLiteral("fid"), QStringLiteral("finterid")}, linkRows);
}

// Users with every column both sides have (store binding, limits, the
// password hash as its bytes); rights are replaced whenever users are.
int Mover::copyUsers()
{
    const int count = m_src.OpenRecordset(QStringLiteral("select count(*) from t_User"))->Fields(0).toInt();
    if (count == 0) return 0;
    const QStringList users = commonColumns(QStringLiteral("t_User"), false);
    const QStringList grants = commonColumns(QStringLiteral("t_Grant"), false);
    QStringList userRows, grantRows;
    auto u = m_src.OpenRecordset(QStringLiteral("select to_jsonb(t)::text from t_User t order by t.FUserID"));
    for (; !u->Eof(); u->MoveNext()) userRows << u->Fields(0).toString();
    auto g = m_src.OpenRecordset(QStringLiteral("select to_jsonb(t)::text from t_Grant t"));
    for (; !g->Eof(); g->MoveNext()) grantRows << g->Fields(0).toString();
    m_dst.Execute(QStringLiteral("delete from t_Grant"));
    m_dst.Execute(QStringLiteral("delete from t_User"));
    insertRows(QStringLiteral("t_User"), users, userRows);
    insertRows(QStringLiteral("t_Grant"), grants, grantRows);
    return int(userRows.size());
}

// New archive ids (records, sizes) stay above every copied id; the
// counter is never set lower.
void Mover::raiseItemCounter()
{
    m_dst.Execute(QStringLiteral("insert into ICMaxNum (FTranType, FMaxNum) select 10, greatest("
                                 "(select coalesce(max(FItemID), 0) from t_Item), (select coalesce(max(FItemID), 0) from t_Size)) "
                                 "on conflict (FTranType) do update set FMaxNum = greatest(ICMaxNum.FMaxNum, excluded.FMaxNum)"));
}

// The copied bills keep their numbers, drawn from the export side's daily
// counters; the import side's counters of those days are raised past them,
// so its next bill of the day never takes a number a copied bill has.
void Mover::raiseBillNumbers(const BillTable &table)
{
    const QList<int> ids = m_newIdOf.value(table.header).values();
    if (ids.isEmpty()) return;
    auto rs = m_dst.OpenRecordset(QStringLiteral("select FTranType, n[1], n[2], n[3] from (select FTranType, "
                                                 "regexp_match(%2, '^(.*)([0-9]{6})-([0-9]{1,9})$') as n "
                                                 "from %1 where FInterID = any(?::int[])) b where n is not null")
                                      .arg(table.header, table.number),
                                  {intArray(ids)});
    QHash<QPair<QString, QDate>, int> highest;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString day = rs->Fields(2).toString();
        // Numbers carry the day as yyMMdd.
        const QDate date(2000 + day.left(2).toInt(), day.mid(2, 2).toInt(), day.right(2).toInt());
        if (!date.isValid()) continue;
        const QPair<QString, QDate> key{billdata::billSeqKey(rs->Fields(0).toInt(), rs->Fields(1).toString()), date};
        highest[key] = qMax(highest.value(key), rs->Fields(3).toInt());
    }
    QJsonArray counters;
    for (auto it = highest.cbegin(); it != highest.cend(); ++it)
        counters.append(QJsonObject{{QStringLiteral("k"), it.key().first},
                                    {QStringLiteral("d"), it.key().second.toString(Qt::ISODate)},
                                    {QStringLiteral("n"), it.value()}});
    if (counters.isEmpty()) return;
    m_dst.Execute(QStringLiteral("insert into ICBillNo (FTranType, FDate, FMaxNum) "
                                 "select x.k, x.d, x.n from jsonb_to_recordset(?::jsonb) as x(k varchar, d date, n int) "
                                 "on conflict (FTranType, FDate) do update set FMaxNum = excluded.FMaxNum "
                                 "where ICBillNo.FMaxNum < excluded.FMaxNum"),
                  {database::jsonText(counters)});
}

void Mover::run(RunResult &r)
{
    // 1. The archive tree and the class tables the import side knows,
    // largest class first; the tables later phases copy are left to them.
    status(QStringLiteral("正在导入档案资料基础表……"));
    r.archiveRows += copyArchive(QStringLiteral("t_Item"), QStringLiteral("FItemID"),
                                 QStringLiteral("'正在导入档案资料－－》' || coalesce(t.FNumber, '') || '  ' || coalesce(t.FName, '')"));
    const QStringList later{QStringLiteral("t_item"), QStringLiteral("t_icitem"), QStringLiteral("vip"),
                            QStringLiteral("t_size"), QStringLiteral("t_color")};
    QSet<QString> done;
    auto classes = m_dst.OpenRecordset(QStringLiteral("select FName, FTableName from t_ItemClass order by FItemClassID desc"));
    QList<QPair<QString, QString>> classList;
    for (; !classes->Eof(); classes->MoveNext()) classList << qMakePair(classes->Fields(0).toString(), classes->Fields(1).toString());
    for (const auto &[className, table] : std::as_const(classList)) {
        const QString lower = table.trimmed().toLower();
        if (lower.isEmpty() || later.contains(lower) || done.contains(lower)) continue;
        done.insert(lower);
        const QString kind = relKind(m_dst, lower);
        // Views (categories) follow their records; a table only the
        // export side lacks stops the run.
        if (kind != QLatin1String("r") && kind != QLatin1String("p")) continue;
        status(QStringLiteral("正在导入表 ") + className + QStringLiteral("..."));
        r.archiveRows += copyArchive(lower, QStringLiteral("FItemID"),
                                     QStringLiteral("'正在导入%1   -->' || coalesce(t.FNumber, '') || '  ' || coalesce(t.FName, '')")
                                         .arg(QString(className).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }
    raiseItemCounter();

    // 2. Products, members with their groups, family and sizes.
    status(QStringLiteral("正在导入商品档案..."));
    r.products = copyArchive(QStringLiteral("t_ICItem"), QStringLiteral("FItemID"),
                             QStringLiteral("'正在处理商品档案-->' || coalesce(t.FNumber, '') || '  ' || coalesce(t.FName, '')"));
    status(QStringLiteral("正在转移会员档案..."));
    r.members = copyArchive(QStringLiteral("Vip"), QStringLiteral("FVipID"),
                            QStringLiteral("'正在导入会员档案-->' || coalesce(t.FOwner, '')"));
    copyMemberParts(m_members, m_o.full);

    // 3. Sizes and colours, always whole.
    status(QStringLiteral("正在转移其他档案..."));
    copyWhole(QStringLiteral("t_Size"), QStringLiteral("正在导入尺码档案……"));
    status(QStringLiteral("正在转移颜色集合..."));
    copyWhole(QStringLiteral("t_Color"), QStringLiteral("正在导入 颜色档案……"));
    raiseItemCounter();
    r.barcodes = copySelling();

    // 4. Stock bills; references to other bills by kind and number. The
    // lines' figures are summed in one pass after the bills, not one a
    // statement (see zq_DeferLineFigures).
    const bool deferFigures =
        m_dst.OpenRecordset(QStringLiteral("select to_regprocedure('zq_deferlinefigures()') is not null"))->Fields(0).toBool();
    if (deferFigures) m_dst.Execute(QStringLiteral("select zq_DeferLineFigures()"));
    const RefColumn lineRef{QStringLiteral("frefinterid"),
                            {QStringLiteral("ICStockBill"), QStringLiteral("ICOrder")},
                            QStringLiteral("freftrantype"),
                            {QStringLiteral("frefentryid")}};
    BillTable stock{QStringLiteral("ICStockBill"),
                    0,
                    {QStringLiteral("ICStockBillEntry"), QStringLiteral("ICStockBillEntry_1")},
                    {},
                    {{QStringLiteral("ICStockBillEntry"), {lineRef}}},
                    true,
                    true,
                    QStringLiteral("正在导入单据-->>")};
    r.stockBills = copyBills(stock);
    raiseBillNumbers(stock);
    if (deferFigures) {
        status(QStringLiteral("正在统计单据明细……"));
        m_dst.Execute(QStringLiteral("select zq_LineFiguresNow()"));
    }
    copyPoints(m_members, m_o.full);

    // 5. Receipts and payments, cash bills with their lines, takings.
    BillTable partner{QStringLiteral("WLBill"),
                      4,
                      {},
                      {{QStringLiteral("forderbillid"), {QStringLiteral("ICOrder")}},
                       {QStringLiteral("fstockbillid"), {QStringLiteral("ICStockBill")}}},
                      {},
                      false,
                      false,
                      QStringLiteral("正在导入应收应付款单据-->>")};
    if (relKind(m_src, QStringLiteral("WLBillEntry")) == QLatin1String("r")) partner.lines << QStringLiteral("WLBillEntry");
    r.partnerBills = copyBills(partner);
    raiseBillNumbers(partner);
    BillTable cash{QStringLiteral("CashBill"),
                   2,
                   {QStringLiteral("CashBillEntry")},
                   {{QStringLiteral("frefbillinterid"), {QStringLiteral("CashBill")}}},
                   {},
                   false,
                   false,
                   QStringLiteral("正在导入财务单据...")};
    r.cashBills = copyBills(cash);
    raiseBillNumbers(cash);
    // Deferred expenses share the cash bills' counter; the expense bills
    // their write-offs made are named by the cash bills' new ids.
    BillTable assets{QStringLiteral("Fx_Assets"),
                     2,
                     {QStringLiteral("Fx_AssetsDept")},
                     {},
                     {{QStringLiteral("Fx_AssetsDept"), {{QStringLiteral("fexpensebillid"), {QStringLiteral("CashBill")}}}}},
                     false,
                     false,
                     QStringLiteral("正在导入财务单据..."),
                     QStringLiteral("FNumber")};
    copyBills(assets);
    raiseBillNumbers(assets);
    copyTakings();

    // 6. Users and rights; the opening data and the state of the
    // initialisation when the import side takes them.
    r.users = copyUsers();
    copyOpening();
}

}  // namespace

QString movedContents()
{
    return QStringLiteral("迁移内容：档案资料、商品档案（含价格、条形码）、会员（含积分）、尺码和颜色、"
                          "条码拆分规则、积分比率、促销方案、收银参数、系统参数、库存单据、收付款单、"
                          "现金单据、期初数据、操作员和权限。");
}

QString sameAccountMessage()
{
    return QStringLiteral("引出帐套不允许和引入帐套一样！");
}

// The server's superuser on its socket reads and writes a set as its work
// login: the set's triggers and defaults fire on the move's rows.
QString masterConnString(const Side &side)
{
    const QString master = database::masterDatabaseName();
    return database::connectionString(database::workLogin(loginOf(side), master), master);
}

QString accountConnString(const Side &side, const QString &database)
{
    return database::connectionString(database::workLogin(loginOf(side), database), database);
}

QStringList accountNames(const Side &side)
{
    db::Connection cn(masterConnString(side));
    QStringList names;
    auto rs = cn.OpenRecordset(QStringLiteral("select FDbName from zq_DbList"));
    for (; !rs->Eof(); rs->MoveNext()) names << rs->Fields(0).toString();
    return names;
}

std::optional<QString> accountDatabase(const Side &side)
{
    db::Connection cn(masterConnString(side));
    auto rs = cn.OpenRecordset(QStringLiteral("select FDbFileName from zq_DbList where FDbName = ?"), {side.account});
    if (rs->Eof()) return std::nullopt;
    return rs->Fields(0).toString();
}

Sides loadSides()
{
    Sides s;
    Side *sides[] = {&s.from, &s.to};
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i);
        sides[i]->server = settings::GetSetting(App, Section, QStringLiteral("DownLoad.Server.") + n);
        sides[i]->user = settings::GetSetting(App, Section, QStringLiteral("DownLoad.User.") + n);
        sides[i]->password = settings::GetSecret(App, Section, QStringLiteral("DownLoad.Pwd.") + n);
        sides[i]->account = settings::GetSetting(App, Section, QStringLiteral("DownLoad.Account.") + n);
    }
    return s;
}

void saveSides(const Sides &s)
{
    const Side *sides[] = {&s.from, &s.to};
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i);
        settings::SaveSetting(App, Section, QStringLiteral("DownLoad.Server.") + n, sides[i]->server);
        settings::SaveSetting(App, Section, QStringLiteral("DownLoad.User.") + n, sides[i]->user);
        settings::SaveSecret(App, Section, QStringLiteral("DownLoad.Pwd.") + n, sides[i]->password);
        settings::SaveSetting(App, Section, QStringLiteral("DownLoad.Account.") + n, sides[i]->account);
    }
}

QDateTime lastImportDate(const Side &from, const Side &to)
{
    const auto toDb = accountDatabase(to);
    if (!toDb) return markTime(database::noChangeMark());
    db::Connection cn(accountConnString(to, *toDb));
    return markTime(readImportMark(cn, from));
}

RunResult runDataMove(const Side &from, const Side &to, const RunOptions &options)
{
    RunResult result;
    const auto fromDb = accountDatabase(from);
    if (!fromDb) {
        result.refused = Refusal{0, QStringLiteral("引出帐套“") + from.account + QStringLiteral("”不存在！")};
        return result;
    }
    const auto toDb = accountDatabase(to);
    if (!toDb) {
        result.refused = Refusal{1, QStringLiteral("引入帐套“") + to.account + QStringLiteral("”不存在！")};
        return result;
    }

    db::Connection dst(accountConnString(to, *toDb));
    db::Connection src(accountConnString(from, *fromDb));
    dst.setCommandTimeout(0);
    src.setCommandTimeout(0);
    const QString startedAt = database::readChangeMark(src);
    db::Transaction snapshot(src);
    src.Execute(QStringLiteral("set transaction isolation level repeatable read, read only"));
    // Advisory locks are per cluster and database: a lock the export side
    // holds that the import side cannot take means both are one database,
    // whatever the two sides call it.
    const qint64 key = qint64(QRandomGenerator::global()->generate64() & 0x3fffffffffffffffULL);
    src.Execute(QStringLiteral("select pg_advisory_xact_lock(?::bigint)"), {key});
    db::Transaction work(dst);
    if (!dst.OpenRecordset(QStringLiteral("select pg_try_advisory_xact_lock(?::bigint)"), {key})->Fields(0).toBool()) {
        result.refused = Refusal{0, sameAccountMessage()};
        return result;
    }

    Mover mover(src, dst, options, readImportMark(dst, from));
    if (auto why = mover.openingRefusal()) {
        result.refused = Refusal{1, *why};
        return result;
    }
    mover.run(result);
    dst.Execute(QStringLiteral("insert into t_systemprofile (FKey, FValue, FDescription) values (?, ?, ?) "
                               "on conflict (FKey) do update set FValue = excluded.FValue, FDescription = excluded.FDescription, "
                               "FEditTime = localtimestamp"),
                {importDateKey(from), startedAt, QStringLiteral("数据迁移自 %1 %2").arg(from.server, from.account).left(255)});
    work.markSave();
    work.commit();
    snapshot.commit();
    result.importDate = markTime(startedAt);
    if (options.status) options.status(QStringLiteral("迁移数据完成！"));
    if (options.progress) options.progress(1, 1);
    return result;
}

}  // namespace zq::datamove
