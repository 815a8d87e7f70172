// The offline counter's download stages of the master-data copy: the
// archive classes the counter's own list names, their class rows, colours,
// barcodes, members, users, settings, rights and receipt templates.
#include "exchange/mastercopy_p.h"

namespace zq::exchange::master_copy {

// Reads the columns of the main set's tables in one query on the first call and answers later
// calls from memory. The lookup lower-cases the name, as PostgreSQL does for unquoted names. A
// name that is not found gives a default TableInfo, which mappedCopy turns into an error through
// exists().
TableInfo Run::sourceTable(const QString &table)
{
    if (!m_sourceTables) {
        m_sourceTables.emplace();
        // Views are left out by relkind. System columns have attnum below 1, dropped columns keep
        // their catalogue row, and generated columns cannot be given a value, so none of these
        // three may reach the list of columns to copy.
        auto rs = m_src.OpenRecordset(QStringLiteral(
            "select c.relname::text, a.attname::text, format_type(a.atttypid, a.atttypmod) "
            "from pg_class c join pg_namespace n on n.oid = c.relnamespace "
            "join pg_attribute a on a.attrelid = c.oid "
            "where n.nspname = current_schema() and c.relkind in ('r', 'p') "
            "and a.attnum > 0 and not a.attisdropped and a.attgenerated = '' order by c.relname, a.attnum"));
        for (; !rs->Eof(); rs->MoveNext()) {
            // The first column of a table creates its entry and the following ones add to it,
            // which keeps the columns in attnum order.
            TableInfo &t = (*m_sourceTables)[rs->Fields(0).toString()];
            t.name = rs->Fields(0).toString();
            t.columns << rs->Fields(1).toString();
            t.types.insert(rs->Fields(1).toString(), rs->Fields(2).toString());
        }
    }
    return m_sourceTables->value(table.toLower());
}

// Starts from the counter's own class list and keeps a class only if the main set has the same id
// with the same table name, and both tables have the five columns tested below. A class that fails
// either test is passed over without an error.
QList<ArchiveClass> Run::archiveClasses()
{
    QList<ArchiveClass> out;
    step(QStringLiteral("classes"), QStringLiteral("正在读取主帐套的档案类别……"));
    QHash<int, QString> sourceTables;
    for (auto rs = m_src.OpenRecordset(QStringLiteral("select FItemClassID, FTableName from t_ItemClass")); !rs->Eof();
         rs->MoveNext())
        sourceTables.insert(rs->Fields(0).toInt(), rs->Fields(1).toString().trimmed());
    auto rs = m_tgt.OpenRecordset(QStringLiteral("select FItemClassID, FName, FTableName from t_ItemClass order by FItemClassID"));
    for (; !rs->Eof(); rs->MoveNext()) {
        ArchiveClass c{rs->Fields(0).toInt(), rs->Fields(1).toString(), {}, {}};
        const QString table = rs->Fields(2).toString().trimmed();
        // An id the main set does not list gives an empty name here, which differs from a named
        // table and so drops the class.
        if (sourceTables.value(c.id).compare(table, Qt::CaseInsensitive) != 0) continue;
        c.target = tableInfo(m_tgt, table);
        c.source = sourceTable(table);
        auto isClassTable = [](const TableInfo &t) {
            return t.has(QStringLiteral("fitemid")) && t.has(QStringLiteral("fnumber")) && t.has(QStringLiteral("fname"))
                   && t.has(QStringLiteral("fedittime")) && t.has(QStringLiteral("fparentid"));
        };
        if (!isClassTable(c.target) || !isClassTable(c.source)) continue;
        out << c;
    }
    // Sizes first: a product's size group is mapped by their codes.
    std::stable_sort(out.begin(), out.end(), [](const ArchiveClass &a, const ArchiveClass &b) {
        // With bools, a > b is true only when a is the size class and b is not. The stable sort
        // leaves the others in id order: A, B, Size, C becomes Size, A, B, C.
        return (a.id == SizeClass) > (b.id == SizeClass);
    });
    return out;
}

// Brings the t_Item records of one class to the counter. Records are matched by a key built from
// class, parent and code, because the two sides number their items independently. New ids enter
// m_maps at once, while the rows are written by the step handed to later(), so copyClassRows can
// already map to them.
void Run::copyRecords(const ArchiveClass &c)
{
    step(QStringLiteral("classes"), QStringLiteral("正在下载") + c.name + QStringLiteral("..."));
    QString sql = QStringLiteral("select i.FItemID, coalesce(i.FParentID, 0), coalesce(i.FNumber, ''), to_jsonb(i)::text "
                                 "from t_Item i where i.FItemClassID = ?");
    QVariantList params{c.id};
    if (!m_full) {
        // A record also counts as changed when only its row in the class table changed. Each
        // changed() condition takes one mark, so the parameters are the class id, then the mark
        // twice.
        sql += QStringLiteral(" and (%1 or exists (select 1 from %2 x where x.FItemID = i.FItemID and %3))")
                   .arg(changed(QStringLiteral("i")), c.source.quoted(), changed(QStringLiteral("x")));
        params << m_mark << m_mark;
    }
    // A record waiting to be placed. A parent of 0 means top level, as the query turns null into
    // 0.
    struct Row {
        int id, parent;
        QString code, json;
    };
    QList<Row> pending;
    for (auto rs = m_src.OpenRecordset(sql + QStringLiteral(" order by i.FItemID"), params); !rs->Eof(); rs->MoveNext())
        pending << Row{rs->Fields(0).toInt(), rs->Fields(1).toInt(), rs->Fields(2).toString(), rs->Fields(3).toString()};
    if (pending.isEmpty()) return;

    const TableInfo items = tableInfo(m_tgt, QStringLiteral("t_Item"));
    const TableInfo sourceItems = sourceTable(QStringLiteral("t_Item"));
    QStringList overrides{QStringLiteral("fitemid"), QStringLiteral("fitemclassid"), QStringLiteral("fparentid")};
    const bool sizeGroups = items.has(QStringLiteral("fsizegroupid")) && sourceItems.has(QStringLiteral("fsizegroupid"));
    if (sizeGroups) overrides << QStringLiteral("fsizegroupid");
    auto writer = std::make_shared<KeyedRows>(items, KeyedRows::common(items, sourceItems, overrides),
                                              QStringList{QStringLiteral("fitemid"), QStringLiteral("fitemclassid")});
    // The main set's size group for each record of the class, read apart because its id has to be
    // mapped to the counter's before it is written.
    QHash<int, QVariant> sizeGroupOf;
    if (sizeGroups) {
        auto rs = m_src.OpenRecordset(QStringLiteral("select FItemID, FSizeGroupID from t_Item where FItemClassID = ?"), {c.id});
        for (; !rs->Eof(); rs->MoveNext()) sizeGroupOf.insert(rs->Fields(0).toInt(), rs->Fields(1).Value());
    }

    // The ids of the records the counter lacks, drawn in one statement.
    QSet<QString> lacking;
    // This is a set, so two records with the same key draw one id: the first one takes it below
    // and the second finds it in m_maps.
    for (const Row &r : std::as_const(pending)) {
        const QString key = m_maps.keyOf(c.id, r.parent, r.code);
        if (!m_maps.hasTarget(c.id, key)) lacking.insert(key);
    }
    QList<int> fresh;
    // The number returned is used as the first of a consecutive block: with 3 lacking and 101
    // returned, fresh holds 101, 102 and 103.
    if (!lacking.isEmpty())
        for (int id = drawItemIds(m_tgt, int(lacking.size())), last = id + int(lacking.size()); id < last; ++id) fresh << id;

    const int total = int(pending.size());
    int done = 0;
    // Each pass places the records whose parent already has a counter id and puts the rest off to
    // the next. Id order alone is not enough: if record 5 has the new record 9 as parent, the
    // first pass puts 5 off and places 9, and the second places 5.
    while (!pending.isEmpty()) {
        QList<Row> later;
        for (const Row &r : pending) {
            const QString parentKey = r.parent ? m_maps.sourceKey(c.id, r.parent) : QString();
            if (r.parent && !m_maps.hasTarget(c.id, parentKey)) {
                later << r;
                continue;
            }
            // The same call with the same arguments as in the count above, so fresh holds exactly
            // as many ids as are taken here.
            const QString key = m_maps.keyOf(c.id, r.parent, r.code);
            int id = m_maps.targetId(c.id, key);
            if (!m_maps.hasTarget(c.id, key)) {
                id = fresh.takeFirst();
                m_maps.addTarget(c.id, key, id);
            }
            // The values must stand in the order of overrides, with the size group last in both.
            QVariantList values{id, c.id, r.parent ? m_maps.targetId(c.id, parentKey) : 0};
            if (sizeGroups) values << m_maps.map(SizeClass, sizeGroupOf.value(r.id));
            writer->add(r.json, KeyedRows::over(overrides, values));
            step(QStringLiteral("classes"), QStringLiteral("正在下载") + c.name + QStringLiteral("   -->") + r.code, ++done, total);
        }
        // A pass that places nothing would repeat for ever. It means that a parent is neither at
        // the counter nor among the pending records, or that parents point at each other in a
        // circle.
        if (later.size() == pending.size())
            throw downloadError(QStringLiteral("下载中止：%1“%2”的上级在主帐套中不存在。").arg(c.name, later.first().code));
        pending = later;
    }
    // The shared pointer is copied into the step, so the collected rows outlive this function.
    this->later([this, writer] { writer->write(m_tgt); });
}

// Gives, for each lower-cased column of the table, the archive class its ids belong to, as
// t_ReferenceTable lists them. The query compares with table.name as it stands, so that name must
// be lower case.
QHash<QString, int> Run::referenceColumns(const TableInfo &table)
{
    QHash<QString, int> out;
    QHash<QString, int> count;
    auto rs = m_tgt.OpenRecordset(QStringLiteral("select lower(FFieldRef), FItemClassID from t_ReferenceTable "
                                                 "where lower(FTableRef) = ?"),
                                  {table.name});
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString column = rs->Fields(0).toString();
        out.insert(column, rs->Fields(1).toInt());
        ++count[column];
    }
    // A column listed more than once has no single class to map through and is dropped: one listed
    // for classes 1 and 4 has a count of 2 and gets no mapping from here.
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > 1) out.remove(it.key());
    return out;
}

// Works out which columns of a table hold item ids that must be translated. The classes in own win
// over those from t_ReferenceTable, and skip holds back only the latter. A table absent on either
// side stops the run here, before its rows are read.
Run::MappedCopy Run::mappedCopy(const QString &table, const QHash<QString, int> &own, const QStringList &skip)
{
    MappedCopy m{tableInfo(m_tgt, table), sourceTable(table), {}, own};
    if (!m.target.exists() || !m.source.exists()) throw downloadError(QStringLiteral("表%1不存在，不能下载。").arg(table));
    const QHash<QString, int> refs = referenceColumns(m.target);
    for (auto it = refs.cbegin(); it != refs.cend(); ++it)
        if (!m.classes.contains(it.key()) && !skip.contains(it.key())) m.classes.insert(it.key(), it.value());
    // Only columns present on both sides are mapped. The hash gives them in no set order, so
    // positions must be taken from m.overrides, which mappedSelect and mappedValues both follow.
    for (auto it = m.classes.cbegin(); it != m.classes.cend(); ++it)
        if (m.target.has(it.key()) && m.source.has(it.key())) m.overrides << it.key();
    return m;
}

// Lists the mapped columns for a select, such as x.a,x.b for alias x. The callers set it between
// commas, so at least one column must be mapped for their SQL to be valid.
QString Run::mappedSelect(const MappedCopy &m, const QString &alias)
{
    QStringList cols;
    for (const QString &c : m.overrides) cols << alias + QLatin1Char('.') + q(c);
    return cols.join(QLatin1Char(','));
}

// Translates the ids of the current row. The argument first is the field where mappedSelect's
// columns begin: 1 in the callers here, as field 0 holds the row's JSON.
QVariantList Run::mappedValues(const MappedCopy &m, db::Recordset &rs, int first)
{
    QVariantList values;
    for (int i = 0; i < m.overrides.size(); ++i) values << m_maps.map(m.classes.value(m.overrides[i]), rs.Fields(first + i).Value());
    return values;
}

// Copies the rows of the class's own table, with both the item and its parent mapped through the
// class itself. It has to follow copyRecords for the same class, which is what gives new items
// their counter ids in m_maps.
void Run::copyClassRows(const ArchiveClass &c)
{
    step(QStringLiteral("classes"), QStringLiteral("正在下载") + c.name + QStringLiteral("资料..."));
    MappedCopy m = mappedCopy(c.target.name, {{QStringLiteral("fitemid"), c.id}, {QStringLiteral("fparentid"), c.id}});
    QString sql = QStringLiteral("select to_jsonb(x)::text, %1 from %2 x").arg(mappedSelect(m, QStringLiteral("x")), c.source.quoted());
    QVariantList params;
    if (!m_full) {
        // The mirror of the test in copyRecords: a change to the t_Item record alone also brings
        // the class row. The parameters follow the text, so the class id stands between the two
        // marks.
        sql += QStringLiteral(" where %1 or exists (select 1 from t_Item i where i.FItemID = x.FItemID and i.FItemClassID = ? and %2)")
                   .arg(changed(QStringLiteral("x")), changed(QStringLiteral("i")));
        params << m_mark << c.id << m_mark;
    }
    auto writer = std::make_shared<KeyedRows>(m.target, KeyedRows::common(m.target, m.source, m.overrides),
                                              QStringList{QStringLiteral("fitemid")});
    auto rs = m_src.OpenRecordset(sql, params);
    const int total = rs->RecordCount();
    int done = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        writer->add(rs->Fields(0).toString(), KeyedRows::over(m.overrides, mappedValues(m, *rs, 1)));
        // Progress is told at every fiftieth row only: 120 rows give reports at 50 and 100.
        if (++done % 50 == 0) step(QStringLiteral("classes"), QStringLiteral("正在下载") + c.name + QStringLiteral("..."), done, total);
    }
    later([this, writer] { writer->write(m_tgt); });
}

// The empty stage makes copyKeyed take every colour row even when the run is not a full one, and
// tell no progress for single rows. A row is known by product and colour together.
void Run::copyColours()
{
    step(QStringLiteral("colours"), QStringLiteral("正在下载颜色档案……"));
    copyKeyed(QStringLiteral("t_Color"), {QStringLiteral("fitemid"), QStringLiteral("fcolor")}, QString(), QString());
}

// The barcode alone is the key, so a code that has moved to another product is still the same row.
void Run::copyBarcodes()
{
    copyKeyed(QStringLiteral("t_ICItem_BarCode"), {QStringLiteral("fbarcode")}, QStringLiteral("barcodes"),
              QStringLiteral("正在下载商品条码--->"));
}

// Copies a table whose fitemid is a product, with rows matched by key. An empty stage has two
// effects: the change mark is not applied, and no row is reported.
void Run::copyKeyed(const QString &table, const QStringList &key, const QString &stage, const QString &caption)
{
    MappedCopy m = mappedCopy(table, {{QStringLiteral("fitemid"), ProductClass}});
    auto out = std::make_shared<KeyedRows>(m.target, KeyedRows::common(m.target, m.source, m.overrides), key);
    // The last key column is selected once more after the mapped ones to serve as progress text.
    // With two mapped columns the fields are 0 for the JSON, 1 and 2 for the ids and 3 for the
    // code, which is codeAt.
    QString sql = QStringLiteral("select to_jsonb(x)::text, %1, x.%2 from %3 x")
                      .arg(mappedSelect(m, QStringLiteral("x")), q(key.last()), m.source.quoted());
    QVariantList params;
    if (!m_full && !stage.isEmpty()) {
        sql += QStringLiteral(" where ") + changed(QStringLiteral("x"));
        params << m_mark;
    }
    auto rs = m_src.OpenRecordset(sql, params);
    const int codeAt = 1 + int(m.overrides.size());
    const int total = rs->RecordCount();
    for (; !rs->Eof(); rs->MoveNext()) {
        out->add(rs->Fields(0).toString(), KeyedRows::over(m.overrides, mappedValues(m, *rs, 1)));
        if (!stage.isEmpty()) step(stage, caption + rs->Fields(codeAt).toString(), out->size(), total);
    }
    later([this, out] { out->write(m_tgt); });
}

// Only reads: the members stay in m_members, and the layout of the main set's table in
// m_vipSource, until writeMembers uses both.
void Run::readMembers()
{
    step(QStringLiteral("members"), QStringLiteral("正在下载会员档案……"));
    m_vipSource = sourceTable(QStringLiteral("Vip"));
    // The left join keeps members whose group does not exist, with a null group name. Members
    // without a card number are left out because the card is what matches them at the counter. The
    // rate is read as text so that its decimals are not rounded on the way.
    QString sql = QStringLiteral("select to_jsonb(x)::text, x.FVipNo, g.FGroupName, g.FZkRate::text from Vip x "
                                 "left join VipGroup g on g.FGroupID = x.FVipGroupID where x.FVipNo is not null");
    QVariantList params;
    if (!m_full) {
        sql += QStringLiteral(" and ") + changed(QStringLiteral("x"));
        params << m_mark;
    }
    for (auto rs = m_src.OpenRecordset(sql, params); !rs->Eof(); rs->MoveNext()) {
        m_members << Member{rs->Fields(0).toString(), rs->Fields(1).toString(), rs->Fields(2).Value(), rs->Fields(3).Value()};
        step(QStringLiteral("members"), QStringLiteral("正在下载会员--->") + m_members.last().card,
             int(m_members.size()), rs->RecordCount());
    }
}

// Writes what readMembers collected, in an order that matters: groups first, then their ids, then
// the members. A card the counter knows is updated, any other is inserted with a newly drawn id.
void Run::writeMembers()
{
    if (m_members.isEmpty()) return;
    const TableInfo target = tableInfo(m_tgt, QStringLiteral("Vip"));
    const TableInfo &source = m_vipSource;
    QSet<QString> known;
    for (auto rs = m_tgt.OpenRecordset(QStringLiteral("select FVipNo from Vip where FVipNo is not null")); !rs->Eof(); rs->MoveNext())
        known.insert(rs->Fields(0).toString());
    // The members' groups come with them, by name and with the main set's
    // rate: a group the counter lacks would leave its members at no
    // discount, the counter's own groups stay.
    QJsonArray wanted;
    for (const Member &v : std::as_const(m_members))
        if (!v.group.isNull()) wanted.append(QJsonObject{{QStringLiteral("n"), v.group.toString()},
                                                         {QStringLiteral("r"), v.groupRate.toString()}});
    // PostgreSQL refuses to update the same row twice in one upsert, and many members share a
    // group, so distinct on leaves one row for each name. The last condition avoids rewriting a
    // rate that has not changed.
    if (!wanted.isEmpty())
        m_tgt.Execute(QStringLiteral("insert into VipGroup (FGroupName, FZkRate) "
                                     "select distinct on (x.n) x.n, x.r::numeric "
                                     "from jsonb_to_recordset(?::jsonb) as x(n text, r text) order by x.n "
                                     "on conflict (FGroupName) do update set FZkRate = excluded.FZkRate "
                                     "where VipGroup.FZkRate is distinct from excluded.FZkRate"),
                      {jsonText(wanted)});
    // Read after the upsert, so that groups just added have their ids here too.
    QHash<QString, int> groups;
    for (auto rs = m_tgt.OpenRecordset(QStringLiteral("select FGroupName, FGroupID from VipGroup")); !rs->Eof(); rs->MoveNext())
        groups.insert(rs->Fields(0).toString(), rs->Fields(1).toInt());
    int fresh = 0;
    for (const Member &v : std::as_const(m_members))
        if (!known.contains(v.card)) ++fresh;
    // The number returned is used as the last of the block: with 3 new members and 50 returned,
    // nextId starts at 48 and the members get 48, 49 and 50. Without new members no number is
    // drawn.
    int nextId = fresh ? scalar(m_tgt, QStringLiteral("select zq_NewInterID(62, ?)"), {fresh}).toInt() - fresh + 1 : 0;

    // An update supplies only the group, while an insert supplies the counter's own fvipid as
    // well. Member ids of the main set mean nothing at the counter.
    const QStringList groupOnly{QStringLiteral("fvipgroupid")}, groupAndId{QStringLiteral("fvipgroupid"), QStringLiteral("fvipid")};
    KeyedRows update(target, KeyedRows::common(target, source, groupOnly, {QStringLiteral("fvipid")}), {QStringLiteral("fvipno")});
    KeyedRows insert(target, KeyedRows::common(target, source, groupAndId), {QStringLiteral("fvipno")});
    for (const Member &v : std::as_const(m_members)) {
        // A member without a group, or with a name not found, gets group 0.
        const QVariant group = v.group.isNull() ? QVariant(0) : QVariant(groups.value(v.group.toString(), 0));
        if (known.contains(v.card))
            update.add(v.json, KeyedRows::over(groupOnly, {group}));
        else
            insert.add(v.json, KeyedRows::over(groupAndId, {group, nextId++}));
    }
    update.write(m_tgt, true);
    insert.write(m_tgt);
}

// Brings the users over by name, then removes the counter's users whom the main set does not have.
void Run::copyUsers()
{
    step(QStringLiteral("users"), QStringLiteral("正在下载操作员档案..."));
    // Without this return an empty main list would leave names empty, and the step below would
    // delete every user of the counter.
    if (scalar(m_src, QStringLiteral("select count(*) from t_User")).toInt() <= 0) return;
    MappedCopy m = mappedCopy(QStringLiteral("t_User"), {{QStringLiteral("fstockid"), StoreClass}});
    auto users = std::make_shared<KeyedRows>(
        m.target, KeyedRows::common(m.target, m.source, m.overrides, {QStringLiteral("fuserid")}),
        QStringList{QStringLiteral("fusername")});
    QSet<QString> names;
    auto rs = m_src.OpenRecordset(QStringLiteral("select to_jsonb(x)::text, %1, x.FUserName from t_User x").arg(mappedSelect(m, QStringLiteral("x"))));
    const int nameAt = 1 + int(m.overrides.size());
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString name = rs->Fields(nameAt).toString();
        names.insert(name);
        users->add(rs->Fields(0).toString(), KeyedRows::over(m.overrides, mappedValues(m, *rs, 1)));
    }
    later([this, users, names] {
        users->write(m_tgt);
        // The ids are gathered first and deleted afterwards, so the table is not changed while it
        // is being read.
        QList<QVariant> gone;
        for (auto t = m_tgt.OpenRecordset(QStringLiteral("select FUserID, FUserName from t_User")); !t->Eof(); t->MoveNext())
            if (!names.contains(t->Fields(1).toString())) gone << t->Fields(0).Value();
        for (const QVariant &id : gone) {
            // The rights go before the user, as they refer to the user by id.
            m_tgt.Execute(QStringLiteral("delete from t_Grant where FUserID = ?"), {id});
            m_tgt.Execute(QStringLiteral("delete from t_User where FUserID = ?"), {id});
        }
    });
}

void Run::copySettings()
{
    step(QStringLiteral("settings"), QStringLiteral("正在下载系统参数..."));
    const QStringList &link = common::headOfficeLinkKeys();
    QSet<QString> keys;
    QList<QPair<QString, QVariant>> values;
    auto rs = m_src.OpenRecordset(QStringLiteral("select FKey, FValue from t_systemprofile"));
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString key = rs->Fields(0).toString();
        if (link.contains(key.toLower())) continue;
        // Keys are held in lower case because the two sides may spell the same key with different
        // capitals.
        keys.insert(key.toLower());
        values << qMakePair(key, rs->Fields(1).Value());
    }
    later([this, keys, values] {
        for (const auto &[key, value] : values) {
            // Only a value that differs is written, so that settings left
            // as they were stay unlocked for the rest of the run.
            m_tgt.Execute(QStringLiteral("update t_systemprofile set FValue = ? where lower(FKey) = lower(?) "
                                         "and FValue is distinct from ?"),
                          {value, key, value});
            // This covers a key the update did not find. The test is for the key alone, so a
            // setting that was present and already equal is not added a second time.
            m_tgt.Execute(QStringLiteral("insert into t_systemprofile (FKey, FValue) select ?, ? where not exists "
                                         "(select 1 from t_systemprofile where lower(FKey) = lower(?))"),
                          {key, value, key});
        }
        QList<QVariant> gone;
        for (auto t = m_tgt.OpenRecordset(QStringLiteral("select FKey from t_systemprofile")); !t->Eof(); t->MoveNext())
            if (!keys.contains(t->Fields(0).toString().toLower())) gone << t->Fields(0).Value();
        for (const QVariant &key : gone) m_tgt.Execute(QStringLiteral("delete from t_systemprofile where FKey = ?"), {key});
    });
}

// Carries the rights over by user name, because user ids differ between the two sides. The
// counter's whole list is replaced, so a right withdrawn in the main set goes here too.
void Run::copyRights()
{
    step(QStringLiteral("rights"), QStringLiteral("正在下载权限..."));
    QList<QVariantList> grants;
    auto rs = m_src.OpenRecordset(QStringLiteral("select u.FUserName, g.FSubSystemID, g.FGrant from t_Grant g "
                                                 "join t_User u on u.FUserID = g.FUserID"));
    for (; !rs->Eof(); rs->MoveNext()) grants << QVariantList{rs->Fields(0).Value(), rs->Fields(1).Value(), rs->Fields(2).Value()};
    // After the users: the counter's users of the same names.
    later([this, grants] {
        // The names are looked up when the step runs, not when it is queued, so users added by the
        // step of copyUsers are found with their ids.
        QHash<QString, int> users;
        for (auto t = m_tgt.OpenRecordset(QStringLiteral("select FUserName, FUserID from t_User")); !t->Eof(); t->MoveNext())
            users.insert(t->Fields(0).toString(), t->Fields(1).toInt());
        m_tgt.Execute(QStringLiteral("delete from t_Grant"));
        for (const QVariantList &g : grants) {
            const auto user = users.constFind(g[0].toString());
            // A right whose user is not at the counter has no id to be stored under and is passed
            // over.
            if (user == users.cend()) continue;
            m_tgt.Execute(QStringLiteral("insert into t_Grant (FUserID, FSubSystemID, FGrant) values (?, ?, ?)"),
                          {user.value(), g[1], g[2]});
        }
    });
}

// Makes the counter's receipt templates match the main set's, with one template for each pair of
// store and kind. Templates are read in full on every run, because the pairs found also decide
// what is deleted.
void Run::copyTemplates()
{
    step(QStringLiteral("templates"), QStringLiteral("正在下载小票格式..."));
    MappedCopy m = mappedCopy(QStringLiteral("TDPosBill"), {{QStringLiteral("fstockid"), StoreClass}});
    auto writer = std::make_shared<KeyedRows>(m.target, KeyedRows::common(m.target, m.source, m.overrides),
                                              QStringList{QStringLiteral("fstockid"), QStringLiteral("ftrantype")});
    // The position of the store within the mapped values, which depends on the hash order in
    // mappedCopy. The column must exist on both sides to be among them.
    const int storeAt = int(m.overrides.indexOf(QStringLiteral("fstockid")));
    QSet<QPair<int, int>> kept;
    auto rs = m_src.OpenRecordset(QStringLiteral("select to_jsonb(x)::text, %1, x.FTranType from TDPosBill x").arg(mappedSelect(m, QStringLiteral("x"))));
    const int kindAt = 1 + int(m.overrides.size());
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariantList values = mappedValues(m, *rs, 1);
        // This is already the counter's store id: store 3 mapped to 12, with kind 1, is kept as
        // (12, 1). It can therefore be compared directly with the counter's rows below.
        const int store = values.at(storeAt).toInt();
        const int kind = rs->Fields(kindAt).toInt();
        kept.insert({store, kind});
        writer->add(rs->Fields(0).toString(), KeyedRows::over(m.overrides, values));
    }
    later([this, writer, kept] {
        writer->write(m_tgt);
        // Pairs are collected before any delete, and after the write, so the rows just written are
        // seen and found in kept.
        QList<QPair<int, int>> gone;
        for (auto t = m_tgt.OpenRecordset(QStringLiteral("select FStockID, FTranType from TDPosBill")); !t->Eof(); t->MoveNext())
            if (!kept.contains({t->Fields(0).toInt(), t->Fields(1).toInt()}))
                gone << qMakePair(t->Fields(0).toInt(), t->Fields(1).toInt());
        for (const auto &k : gone)
            m_tgt.Execute(QStringLiteral("delete from TDPosBill where FStockID = ? and FTranType = ?"), {k.first, k.second});
    });
}

}  // namespace zq::exchange::master_copy
