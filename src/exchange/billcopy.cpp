#include "exchange/billcopy.h"

#include "billdata/PurRkd.h"
#include "billdata/stockbill.h"
#include "common/boxlist.h"
#include "common/headoffice.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "exchange/rowwriter.h"
#include "exchange/runfailure.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <memory>
#include <optional>

namespace zq::exchange {

namespace {

QJsonArray idArray(const QSet<int> &ids)
{
    QJsonArray a;
    for (int id : ids) a.append(id);
    return a;
}

// The select list of `columns` over `alias` (c0, c1, …); fixed values are
// not read.
QString selectList(const QList<CopyColumn> &columns, const QString &alias)
{
    QStringList out;
    for (int i = 0; i < columns.size(); ++i) {
        const CopyColumn &c = columns[i];
        if (c.fixed.isValid()) continue;
        out << QStringLiteral("%1 as c%2").arg(c.source.isEmpty() ? alias + QLatin1Char('.') + c.name : c.source)
                   .arg(i);
    }
    return out.isEmpty() ? QString() : QStringLiteral(", ") + out.join(QStringLiteral(", "));
}

// A source row: its bill's id, ordering key and the column values read.
struct SourceRow {
    int bill = 0;
    int entry = 0;
    QVariantList values;   // by column index; fixed ones invalid here
};

QList<SourceRow> readRows(db::Connection &cn, const QString &sql, const QVariantList &params,
                          const QList<CopyColumn> &columns)
{
    QList<SourceRow> out;
    auto rs = cn.OpenRecordset(sql, params);
    while (!rs->Eof()) {
        SourceRow r;
        r.bill = rs->Fields(QStringLiteral("zq_bill")).toInt();
        r.entry = rs->Fields(QStringLiteral("zq_entry")).toInt();
        for (int i = 0; i < columns.size(); ++i)
            r.values << (columns[i].fixed.isValid() ? columns[i].fixed : rs->Fields(QStringLiteral("c%1").arg(i)).Value());
        out << r;
        rs->MoveNext();
    }
    return out;
}

struct SourceBill {
    int id = 0;
    int kind = 0;
    QString billNo;
    QDate date;
    bool blankedOut = false;
    QString xmin;
    QVariantList values;
};

QStringList names(const QList<CopyColumn> &columns)
{
    QStringList out;
    for (const CopyColumn &c : columns) out << c.name;
    return out;
}

// Source archive ids to codes: products by FNumber, sizes by their group's
// code and their own.
struct SourceCodes {
    QHash<int, QString> products;
    QHash<int, QPair<QString, QString>> sizes;
    QHash<int, QHash<int, QString>> coded;  // by int(Map): stores, employees, users, members
};

// The receiver's ids of those codes.
struct ReceiverIds {
    QHash<QString, int> products;
    QHash<QPair<QString, QString>, int> sizes;
    QHash<int, QHash<QString, QList<int>>> coded;  // by int(Map): every id of a code, lowest first
};

void collectIds(const QList<CopyColumn> &columns, const QList<SourceRow> &rows, QSet<int> &products, QSet<int> &sizes)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].map != CopyColumn::Map::Product && columns[i].map != CopyColumn::Map::Size) continue;
        QSet<int> &into = columns[i].map == CopyColumn::Map::Product ? products : sizes;
        for (const SourceRow &r : rows) {
            const int id = r.values[i].toInt();
            if (id != 0) into.insert(id);
        }
    }
}

SourceCodes readSourceCodes(db::Connection &cn, const QSet<int> &products, const QSet<int> &sizes)
{
    SourceCodes out;
    if (!products.isEmpty()) {
        auto rs = cn.OpenRecordset(QStringLiteral("select FItemID, FNumber from t_ICItem "
                                                  "where FItemID in (select (jsonb_array_elements_text(?::jsonb))::int)"),
                                   {jsonText(idArray(products))});
        for (; !rs->Eof(); rs->MoveNext())
            out.products.insert(rs->Fields(0).toInt(), rs->Fields(1).toString());
    }
    if (!sizes.isEmpty()) {
        auto rs = cn.OpenRecordset(
            QStringLiteral("select s.FItemID, coalesce(g.FNumber, ''), s.FNumber from t_Size s "
                           "left join t_Size g on g.FItemID = s.FParentID "
                           "where s.FItemID in (select (jsonb_array_elements_text(?::jsonb))::int)"),
            {jsonText(idArray(sizes))});
        for (; !rs->Eof(); rs->MoveNext())
            out.sizes.insert(rs->Fields(0).toInt(), {rs->Fields(1).toString(), rs->Fields(2).toString()});
    }
    for (int id : products)
        if (!out.products.contains(id)) zq::raise(QStringLiteral("发送帐套中没有内码为 %1 的商品！").arg(id));
    for (int id : sizes)
        if (!out.sizes.contains(id)) zq::raise(QStringLiteral("发送帐套中没有内码为 %1 的尺码！").arg(id));
    return out;
}

// Records mapped by one code column of their own table.
struct CodedTable {
    const char *table;
    const char *id;
    const char *code;
    const char *caption;
};

const CodedTable *codedTable(CopyColumn::Map map)
{
    static const CodedTable stores{"t_Stock", "FItemID", "FNumber", "仓库"};
    static const CodedTable employees{"t_Emp", "FItemID", "FNumber", "职员"};
    static const CodedTable users{"t_User", "FUserID", "FUserName", "用户"};
    static const CodedTable members{"Vip", "FVipID", "FVipNo", "会员卡"};
    static const CodedTable suppliers{"t_Supplier", "FItemID", "FNumber", "供应商"};
    switch (map) {
    case CopyColumn::Map::Store: return &stores;
    case CopyColumn::Map::Employee: return &employees;
    case CopyColumn::Map::User: return &users;
    case CopyColumn::Map::Member: return &members;
    case CopyColumn::Map::Supplier: return &suppliers;
    default: return nullptr;
    }
}

void collectCodedIds(const QList<CopyColumn> &columns, const QList<QVariantList> &rows,
                     QHash<int, QSet<int>> &into)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (!codedTable(columns[i].map)) continue;
        for (const QVariantList &r : rows) {
            const int id = r[i].toInt();
            if (id != 0) into[int(columns[i].map)].insert(id);
        }
    }
}

void readSourceCoded(db::Connection &cn, const QHash<int, QSet<int>> &wanted, SourceCodes &codes)
{
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it) {
        const CodedTable &t = *codedTable(CopyColumn::Map(it.key()));
        QHash<int, QString> &found = codes.coded[it.key()];
        auto rs = cn.OpenRecordset(QStringLiteral("select %1, coalesce(%2, '') from %3 "
                                                  "where %1 in (select (jsonb_array_elements_text(?::jsonb))::int)")
                                       .arg(QLatin1String(t.id), QLatin1String(t.code), QLatin1String(t.table)),
                                   {jsonText(idArray(it.value()))});
        for (; !rs->Eof(); rs->MoveNext()) found.insert(rs->Fields(0).toInt(), rs->Fields(1).toString());
        for (int id : it.value())
            if (!found.contains(id))
                zq::raise(QStringLiteral("发送帐套中没有内码为 %1 的%2！").arg(id).arg(QString::fromUtf8(t.caption)));
    }
}

// The receiver's ids of every code the rows name, in one statement: the
// copy may reach its receiver over a long link.
ReceiverIds readReceiverIds(db::Connection &cn, const SourceCodes &codes)
{
    ReceiverIds out;
    QStringList parts;
    QVariantList values;
    if (!codes.products.isEmpty()) {
        QJsonArray wanted;
        for (const QString &code : codes.products) wanted.append(code);
        parts << QStringLiteral("select -2 as w, FNumber::text as a, ''::text as b, FItemID as id, 0 as o1, 0 as o2 "
                                "from t_ICItem where FNumber in (select jsonb_array_elements_text(?::jsonb))");
        values << jsonText(wanted);
    }
    if (!codes.sizes.isEmpty())
        parts << QStringLiteral("select -1, coalesce(g.FNumber, '')::text, s.FNumber::text, s.FItemID, "
                                "coalesce(s.FDel, 0)::integer, s.FItemID from t_Size s "
                                "join t_Size g on g.FItemID = s.FParentID where s.FParentID <> 0");
    for (auto it = codes.coded.constBegin(); it != codes.coded.constEnd(); ++it) {
        const CodedTable &t = *codedTable(CopyColumn::Map(it.key()));
        QJsonArray wanted;
        for (const QString &code : it.value()) wanted.append(code);
        parts << QStringLiteral("select %4, %2::text, '', %1, 0, %1 from %3 "
                                "where %2 in (select jsonb_array_elements_text(?::jsonb))")
                     .arg(QLatin1String(t.id), QLatin1String(t.code), QLatin1String(t.table))
                     .arg(it.key());
        values << jsonText(wanted);
    }
    if (parts.isEmpty()) return out;
    auto rs = cn.OpenRecordset(parts.join(QStringLiteral(" union all ")) + QStringLiteral(" order by 1, 5, 6"), values);
    for (; !rs->Eof(); rs->MoveNext()) {
        const int what = rs->Fields(0).toInt();
        const QString a = rs->Fields(1).toString();
        const int id = rs->Fields(3).toInt();
        if (what == -2) {
            out.products.insert(a, id);
        } else if (what == -1) {
            const QPair<QString, QString> key{a, rs->Fields(2).toString()};
            if (!out.sizes.contains(key)) out.sizes.insert(key, id);
        } else {
            out.coded[what][a] << id;
        }
    }
    return out;
}

// A member is named by his card: the card must name exactly one member of
// the receiver, else nothing goes and the message names card and bill.
void checkMemberCards(const QList<CopyColumn> &columns, const QList<const SourceBill *> &bills,
                      const SourceCodes &codes, const ReceiverIds &ids)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].map != CopyColumn::Map::Member) continue;
        for (const SourceBill *b : bills) {
            const int id = b->values[i].toInt();
            if (id == 0) continue;
            const QString card = codes.coded.value(int(CopyColumn::Map::Member)).value(id);
            const qsizetype held = ids.coded.value(int(CopyColumn::Map::Member)).value(card).size();
            if (held == 0)
                zq::raise(QStringLiteral("接收帐套中没有会员卡“%1”，单据“%2”未能上传！").arg(card, b->billNo));
            if (held > 1)
                zq::raise(QStringLiteral("接收帐套中会员卡“%1”不止一个会员，单据“%2”未能上传！").arg(card, b->billNo));
        }
    }
}

// The source row's values with archive ids mapped; an id the receiver has
// no record for stops the copy, naming class, code and bill.
QVariantList mapped(const QList<CopyColumn> &columns, const QVariantList &values, const SourceCodes &codes,
                    const ReceiverIds &ids, const QString &billNo)
{
    const auto refuse = [&](const QString &what) {
        zq::raise(what + QStringLiteral("，单据“%1”未能上传/下载！").arg(billNo));
    };
    QVariantList out = values;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].map == CopyColumn::Map::None) continue;
        const int id = values[i].toInt();
        if (const CodedTable *t = codedTable(columns[i].map)) {
            if (id == 0) continue;  // none stays none
            const QString code = codes.coded.value(int(columns[i].map)).value(id);
            const QList<int> found = ids.coded.value(int(columns[i].map)).value(code);
            if (found.isEmpty())
                refuse(QStringLiteral("接收帐套中没有%1“%2”").arg(QString::fromUtf8(t->caption), code));
            out[i] = found.first();
        } else if (id == 0) {
            out[i] = 0;
        } else if (columns[i].map == CopyColumn::Map::Product) {
            const QString code = codes.products.value(id);
            const auto it = ids.products.constFind(code);
            if (it == ids.products.constEnd())
                refuse(QStringLiteral("接收帐套中没有代码为“%1”的商品").arg(code));
            out[i] = *it;
        } else {
            const auto key = codes.sizes.value(id);
            const auto it = ids.sizes.constFind(key);
            if (it == ids.sizes.constEnd())
                refuse(QStringLiteral("接收帐套中没有尺码组“%1”下代码为“%2”的尺码").arg(key.first, key.second));
            out[i] = *it;
        }
    }
    return out;
}

// The bills of the run that go to the receiver; a bill dated in a month
// the receiver has closed stops the run, naming it and the bills held back
// with it. Under `closedMonthLeavesTheRest` such a bill stays behind alone,
// unmarked, and is named in `left` with the month it must move to.
QList<const SourceBill *> billsToStore(const BillCopyOptions &o, const QList<SourceBill> &bills, int openMonth,
                                       QList<const SourceBill *> *left = nullptr,
                                       QList<const SourceBill *> *taken = nullptr)
{
    QList<const SourceBill *> toStore;
    QStringList closed, heldBack;
    for (const SourceBill &b : bills) {
        if (o.skipBlankedOut && b.blankedOut) continue;
        const bool inClosedMonth = b.date.isValid() && b.date.year() * 12 + b.date.month() < openMonth;
        if (inClosedMonth && o.closedMonthLeavesTheRest) {
            if (left) *left << &b;
            continue;
        }
        if (inClosedMonth && o.closedMonthTaken) {
            if (taken) *taken << &b;
        } else if (inClosedMonth) {
            closed << b.billNo;
        } else {
            heldBack << b.billNo;
        }
        toStore << &b;
    }
    if (!closed.isEmpty()) {
        // The run is one: the bills of open months wait with them.
        QString text = o.closedMonthText + QLatin1Char('\n') + common::boxList(closed);
        if (!heldBack.isEmpty())
            text += QStringLiteral("\n以下单据随之未能上传/下载：\n") + common::boxList(heldBack);
        zq::raise(text);
    }
    return toStore;
}

// The receiver's ids of every code, the member cards checked and every
// row mapped before anything is cleared or an id drawn, so a run refused
// for a missing record moves no counter.
ReceiverIds mapAtReceiver(db::Connection &rc, const BillCopyOptions &o, const SourceCodes &codes,
                          const QList<const SourceBill *> &toStore, const QList<SourceRow> &lines,
                          const QList<SourceRow> &details)
{
    ReceiverIds ids = readReceiverIds(rc, codes);
    checkMemberCards(o.header, toStore, codes, ids);
    QHash<int, QString> numberOf;
    for (const SourceBill *b : toStore) numberOf.insert(b->id, b->billNo);
    for (const SourceBill *b : toStore) mapped(o.header, b->values, codes, ids, b->billNo);
    for (const SourceRow &l : lines)
        if (numberOf.contains(l.bill)) mapped(o.lines, l.values, codes, ids, numberOf.value(l.bill));
    for (const SourceRow &r : details)
        if (numberOf.contains(r.bill)) mapped(o.details, r.values, codes, ids, numberOf.value(r.bill));
    return ids;
}

// What the receiver is told of the bills left in its closed months: each by
// number and date, and what the sender must change for them to follow.
QString leftInClosedMonthsText(const QList<const SourceBill *> &left, int openMonth)
{
    if (left.isEmpty()) return {};
    QStringList named;
    for (const SourceBill *b : left)
        named << QStringLiteral("%1（%2）").arg(b->billNo, b->date.toString(QStringLiteral("yyyy-MM-dd")));
    const int year = (openMonth - 1) / 12, month = (openMonth - 1) % 12 + 1;
    return QStringLiteral("以下单据的日期在本店已结账的月份，本次没有下载：\n%1\n"
                          "请总部把这些单据的日期改到%2年%3月或以后，改后下次交互时自动下载。")
        .arg(common::boxList(named))
        .arg(year)
        .arg(month);
}

}  // namespace

struct BillCopy::Data {
    BillCopyOptions o;
    BillCopyResult result;
    int dateColumn = -1;
    QString origin;
    // The sets the source was moved from (Zq_DataMove): copies the receiver
    // holds of their bills are the source's, found by kind and number.
    QStringList movedFrom;
    QList<SourceBill> bills;
    QList<SourceRow> lines, details;
    SourceCodes codes;
    QList<int> storedIds;
    bool costRun = false;   // bills stored that the cost run after the commit covers
    // Of a set stored in parts, the source bills committed; the others stay
    // unmarked.
    std::optional<QSet<int>> committed;
    // Bills left in the receiver's closed months: stored nowhere, unmarked.
    QSet<int> left;
    // The first closed month (year * 12 + month) a stored bill or a copy it
    // replaced is dated in, under closedMonthTaken.
    std::optional<int> firstClosedMonth;
};

BillCopy::BillCopy(BillCopyOptions options) : d(std::make_unique<Data>())
{
    d->o = std::move(options);
    for (int i = 0; i < d->o.header.size(); ++i)
        if (d->o.header[i].name.compare(QStringLiteral("FDate"), Qt::CaseInsensitive) == 0) d->dateColumn = i;
    if (d->dateColumn < 0) zq::raise(QStringLiteral("复制单据：表头没有日期列。"));
}

BillCopy::~BillCopy() = default;

const BillCopyResult &BillCopy::result() const { return d->result; }

void BillCopy::read(db::Connection &src)
{
    const BillCopyOptions &o = d->o;
    QList<SourceBill> &bills = d->bills;
    QList<SourceRow> &lines = d->lines, &details = d->details;
    d->origin = src.OpenRecordset(QStringLiteral("select zq_AcctSetID()::text"))->Fields(0).toString();
    if (d->origin.isEmpty()) zq::raise(QStringLiteral("发送帐套没有标识，请先升级帐套！"));
    d->movedFrom = src.OpenRecordset(QStringLiteral("select coalesce((select FValue from t_systemprofile "
                                                    "where lower(FKey) = lower(?) order by FKey limit 1), '')"),
                                     {QString::fromLatin1(common::MovedFromSetsKey)})
                       ->Fields(0)
                       .toString()
                       .split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString where = o.select.isEmpty() ? QStringLiteral("true") : o.select.sql;
    auto rs = src.OpenRecordset(
        QStringLiteral("select h.FInterID as zq_bill, h.FTranType as zq_kind, coalesce(h.FBillNo, '') as zq_no, "
                       "h.FDate as zq_date, coalesce(h.FDeleted, 0) as zq_del, h.xmin::text as zq_xmin%1 "
                       "from ICStockBill h where %2 order by h.FBillNo, h.FInterID")
            .arg(selectList(o.header, QStringLiteral("h")), where),
        o.select.values);
    for (; !rs->Eof(); rs->MoveNext()) {
        SourceBill b;
        b.id = rs->Fields(QStringLiteral("zq_bill")).toInt();
        b.kind = rs->Fields(QStringLiteral("zq_kind")).toInt();
        b.billNo = rs->Fields(QStringLiteral("zq_no")).toString();
        b.date = rs->Fields(QStringLiteral("zq_date")).toDate();
        b.blankedOut = rs->Fields(QStringLiteral("zq_del")).toInt() != 0;
        b.xmin = rs->Fields(QStringLiteral("zq_xmin")).toString();
        for (int i = 0; i < o.header.size(); ++i)
            b.values << (o.header[i].fixed.isValid() ? o.header[i].fixed
                                                     : rs->Fields(QStringLiteral("c%1").arg(i)).Value());
        bills << b;
    }
    QSet<int> stored;
    for (const SourceBill &b : bills)
        if (!(o.skipBlankedOut && b.blankedOut)) stored.insert(b.id);
    const QString ids = jsonText(idArray(stored));
    if (!stored.isEmpty()) {
        lines = readRows(src,
                         QStringLiteral("select e.FInterID as zq_bill, coalesce(e.FEntryID, 0) as zq_entry%1 "
                                        "from ICStockBillEntry e where e.FInterID in "
                                        "(select (jsonb_array_elements_text(?::jsonb))::int) "
                                        // Price adjustment lines revalue the sender's own stock.
                                        "and coalesce(e.FEntryID, 0) >= 0 "
                                        "order by e.FInterID, e.FEntryID")
                             .arg(selectList(o.lines, QStringLiteral("e"))),
                         {ids}, o.lines);
        details = readRows(src,
                           QStringLiteral("select d.FInterID as zq_bill, 0 as zq_entry%1 "
                                          "from ICStockBillEntry_1 d where d.FInterID in "
                                          "(select (jsonb_array_elements_text(?::jsonb))::int)%2 "
                                          "order by d.FInterID, d.FRowKey")
                               .arg(selectList(o.details, QStringLiteral("d")),
                                    o.skipEmptyDetails ? QStringLiteral(" and coalesce(d.FQty, 0) <> 0") : QString()),
                           {ids}, o.details);
    }
    QSet<int> products, sizes;
    collectIds(o.lines, lines, products, sizes);
    collectIds(o.details, details, products, sizes);
    d->codes = readSourceCodes(src, products, sizes);
    QHash<int, QSet<int>> coded;
    QList<QVariantList> headerValues;
    for (const SourceBill &b : std::as_const(bills)) headerValues << b.values;
    collectCodedIds(o.header, headerValues, coded);
    QList<QVariantList> lineValues, detailValues;
    for (const SourceRow &l : std::as_const(lines)) lineValues << l.values;
    for (const SourceRow &r : std::as_const(details)) detailValues << r.values;
    collectCodedIds(o.lines, lineValues, coded);
    collectCodedIds(o.details, detailValues, coded);
    readSourceCoded(src, coded, d->codes);
    d->result.read = int(bills.size());
}

void BillCopy::store(db::Connection &rc, db::Connection &draws)
{
    const BillCopyOptions &o = d->o;
    const QList<SourceBill> &bills = d->bills;
    const QList<SourceRow> &lines = d->lines, &details = d->details;
    const SourceCodes &codes = d->codes;
    const QString &origin = d->origin;
    QList<int> &storedIds = d->storedIds;

    const int openMonth = rc.OpenRecordset(QStringLiteral("select zq_LockOpenMonth()"))->Fields(0).toInt();
    QList<const SourceBill *> left, taken;
    const QList<const SourceBill *> toStore = billsToStore(o, bills, openMonth, &left, &taken);
    d->left.clear();
    d->firstClosedMonth.reset();
    d->result.takenInClosedMonths.clear();
    for (const SourceBill *b : left) d->left.insert(b->id);
    d->result.leftInClosedMonths = leftInClosedMonthsText(left, openMonth);
    const ReceiverIds ids = mapAtReceiver(rc, o, codes, toStore, lines, details);

    // Earlier copies, locked; each keeps its id and is cleared first.
    QHash<int, int> receiverId, earlierKind;
    if (!toStore.isEmpty()) {
        QJsonArray sent;
        for (const SourceBill *b : toStore) sent.append(b->id);
        auto rs = rc.OpenRecordset(QStringLiteral("select FOriginInterID, FInterID, coalesce(FTranType, 0), FDate "
                                                  "from ICStockBill "
                                                  "where FOriginSet = ?::uuid and FOriginInterID in "
                                                  "(select (jsonb_array_elements_text(?::jsonb))::int) "
                                                  "order by FInterID for update"),
                                   {origin, jsonText(sent)});
        for (; !rs->Eof(); rs->MoveNext()) {
            receiverId.insert(rs->Fields(0).toInt(), rs->Fields(1).toInt());
            earlierKind.insert(rs->Fields(1).toInt(), rs->Fields(2).toInt());
            // A copy of a closed month replaced moves that month's balances too.
            const QDate was = rs->Fields(3).toDate();
            if (o.closedMonthTaken && was.isValid() && was.year() * 12 + was.month() < openMonth)
                d->firstClosedMonth = d->firstClosedMonth ? std::min(*d->firstClosedMonth, was.year() * 12 + was.month())
                                                          : was.year() * 12 + was.month();
        }
    }
    if (!d->movedFrom.isEmpty()) {
        // A bill the source's earlier set sent before the move: its copy
        // here names that set and that set's id, so it is found by the kind
        // and number it was stored under and replaced as any earlier copy,
        // never held twice.
        QJsonArray wanted;
        QHash<QString, int> byNumber;   // receiver kind and number → source id
        for (const SourceBill *b : toStore) {
            if (receiverId.contains(b->id)) continue;
            const int kind = o.kinds.value(b->kind, b->kind);
            const QString no = o.billNoPrefix + b->billNo;
            wanted.append(QJsonArray{kind, no});
            byNumber.insert(QString::number(kind) + QLatin1Char('|') + no, b->id);
        }
        if (!wanted.isEmpty()) {
            auto rs = rc.OpenRecordset(QStringLiteral("select h.FTranType, h.FBillNo, h.FInterID, h.FDate from ICStockBill h "
                                                      "join jsonb_array_elements(?::jsonb) w "
                                                      "on h.FTranType = (w->>0)::int and h.FBillNo = w->>1 "
                                                      "where h.FOriginSet = any(?::uuid[]) order by h.FInterID for update of h"),
                                       {jsonText(wanted), QLatin1Char('{') + d->movedFrom.join(QLatin1Char(',')) + QLatin1Char('}')});
            for (; !rs->Eof(); rs->MoveNext()) {
                const int source = byNumber.take(rs->Fields(0).toString() + QLatin1Char('|') + rs->Fields(1).toString());
                if (source == 0) continue;
                receiverId.insert(source, rs->Fields(2).toInt());
                earlierKind.insert(rs->Fields(2).toInt(), rs->Fields(0).toInt());
                const QDate was = rs->Fields(3).toDate();
                if (o.closedMonthTaken && was.isValid() && was.year() * 12 + was.month() < openMonth)
                    d->firstClosedMonth = d->firstClosedMonth ? std::min(*d->firstClosedMonth, was.year() * 12 + was.month())
                                                              : was.year() * 12 + was.month();
            }
        }
    }
    for (const SourceBill *b : std::as_const(taken)) {
        const int month = b->date.year() * 12 + b->date.month();
        d->firstClosedMonth = d->firstClosedMonth ? std::min(*d->firstClosedMonth, month) : month;
    }
    QHash<int, int> kindOf;   // source id → receiver kind
    for (const SourceBill *b : std::as_const(toStore)) kindOf.insert(b->id, o.kinds.value(b->kind, b->kind));
    const auto asPurchase = [&](int kind) { return o.purchaseKinds.contains(kind); };
    // The earlier copies' products, which the new ones may lack, are costed
    // after the commit with the new ones'.
    billdata::markCostWaiting(rc, receiverId.values());
    for (const int id : std::as_const(receiverId)) {
        // A purchase copy leaves as a purchase does, its cost chain with it.
        if (asPurchase(earlierKind.value(id)))
            billdata::clearPurchaseForSaveOver(rc, id);
        else
            rc.Execute(QStringLiteral("delete from ICStockBill where FInterID = ?"), {id});
    }
    d->result.replaced = int(receiverId.size());
    const int fresh = int(toStore.size()) - int(receiverId.size());
    if (fresh > 0) {
        // Drawn in one statement of its own on the connection opened before
        // the receiver's transaction: the counter row stays locked only for
        // that moment, so the tills go on selling while the copy runs, and
        // no login happens while the transaction waits. A failed copy
        // leaves a gap.
        int next = draws.OpenRecordset(QStringLiteral("select zq_NewInterID(0, ?)"), {fresh})->Fields(0).toInt() - fresh;
        for (const SourceBill *b : toStore)
            if (!receiverId.contains(b->id)) receiverId.insert(b->id, ++next);
    }

    // The line figures in one pass once the rows are written, not one a
    // statement (see zq_DeferLineFigures).
    rc.Execute(QStringLiteral("select zq_DeferLineFigures()"));
    QStringList headerColumns{QStringLiteral("FInterID"), QStringLiteral("FTranType"), QStringLiteral("FBillNo"),
                              QStringLiteral("FYear"), QStringLiteral("FPeriod"), QStringLiteral("FOriginSet"),
                              QStringLiteral("FOriginInterID")};
    headerColumns += names(o.header);
    RowWriter headers(rc, QStringLiteral("ICStockBill"), headerColumns);
    QStringList lineColumns{QStringLiteral("FInterID")};
    if (o.renumberLines) lineColumns << QStringLiteral("FEntryID");
    lineColumns += names(o.lines);
    RowWriter lineWriter(rc, QStringLiteral("ICStockBillEntry"), lineColumns);
    QStringList detailColumns{QStringLiteral("FInterID")};
    detailColumns += names(o.details);
    RowWriter detailWriter(rc, QStringLiteral("ICStockBillEntry_1"), detailColumns);

    // Lines and rows arrive ordered by bill; walk them alongside.
    QHash<int, int> order;   // source id → position in `toStore`
    for (int i = 0; i < toStore.size(); ++i) order.insert(toStore[i]->id, i);
    QList<QList<const SourceRow *>> linesOf(toStore.size()), detailsOf(toStore.size());
    for (const SourceRow &l : lines)
        if (order.contains(l.bill)) linesOf[order.value(l.bill)] << &l;
    for (const SourceRow &r : details)
        if (order.contains(r.bill)) detailsOf[order.value(r.bill)] << &r;

    QList<QPair<int, int>> purchases;   // receiver id and kind
    for (int i = 0; i < toStore.size(); ++i) {
        const SourceBill &b = *toStore[i];
        if (o.progress) o.progress(b.billNo, i, int(toStore.size()));
        const int id = receiverId.value(b.id);
        const int kind = kindOf.value(b.id);
        const QDate date = b.values[d->dateColumn].toDate();
        QVariantList row{id, kind, o.billNoPrefix + b.billNo,
                         date.isValid() ? QVariant(date.year()) : QVariant(),
                         date.isValid() ? QVariant(date.month()) : QVariant(), origin, b.id};
        row += mapped(o.header, b.values, codes, ids, b.billNo);
        headers.add(row);
        int entry = 0;
        for (const SourceRow *l : linesOf[i]) {
            QVariantList r{id};
            if (o.renumberLines) r << ++entry;
            r += mapped(o.lines, l->values, codes, ids, b.billNo);
            lineWriter.add(r);
        }
        for (const SourceRow *r : detailsOf[i]) {
            QVariantList v{id};
            v += mapped(o.details, r->values, codes, ids, b.billNo);
            detailWriter.add(v);
        }
        storedIds << id;
        if (asPurchase(kind)) purchases << qMakePair(id, kind);
    }
    headers.flush();
    lineWriter.flush();
    detailWriter.flush();
    rc.Execute(QStringLiteral("select zq_LineFiguresNow()"));
    billdata::markCostWaiting(rc, storedIds);

    // Each purchase as the purchase window saves it, in the order stored.
    for (const auto &[id, kind] : std::as_const(purchases)) {
        // The price in force before the bill, as the purchase window
        // hands it in, so its adjustment lines revalue only the change.
        rc.Execute(QStringLiteral("update ICStockBillEntry e set FHisPrice = coalesce(i.FPurPrice, 0) "
                                  "from t_ICItem i where e.FInterID = ? and e.FEntryID > 0 "
                                  "and i.FItemID = e.FItemID"),
                   {id});
        const bool setsPrice = o.purchasePriceKinds.contains(kind);
        billdata::costPurchaseSave(rc, id, setsPrice, setsPrice && o.purchaseSupplier);
    }
    // Bills of months the receiver has closed were taken: those months'
    // balances and every later one's are carried again from them for the
    // stores they name, in this transaction, as the close derives them.
    if (d->firstClosedMonth) {
        QStringList stores;
        for (int id : o.closedMonthStores) stores << QString::number(id);
        const int first = *d->firstClosedMonth - 1;
        rc.Execute(QStringLiteral("select zq_RederiveStockBalances(make_date(?, ?, 1), "
                                  "nullif(string_to_array(?, ','), '{}')::integer[])"),
                   {first / 12, first % 12 + 1, stores.join(QLatin1Char(','))});
        QStringList named;
        for (const SourceBill *b : std::as_const(taken))
            named << QStringLiteral("%1（%2）").arg(b->billNo, b->date.toString(QStringLiteral("yyyy-MM-dd")));
        d->result.takenInClosedMonths =
            o.closedMonthTakenText.arg(first / 12).arg(first % 12 + 1) + (named.isEmpty() ? QString() : QLatin1Char('\n') + common::boxList(named));
    }
    // Every bill stored is costed at the receiver's average after the
    // commit, its sales too: an upload's sales carry the store's costs.
    d->costRun = !storedIds.isEmpty();
    d->result.stored = int(storedIds.size());
    d->result.storedIds = storedIds;
}

BillSet BillCopy::stage(db::Connection &rc)
{
    const BillCopyOptions &o = d->o;
    BillSet set;
    set.origin = d->origin;
    // The open month as it stands and the copies sent before, in one
    // statement; the store call holds the month and locks the copies.
    QJsonArray sent;
    for (const SourceBill &b : std::as_const(d->bills))
        if (!(o.skipBlankedOut && b.blankedOut)) sent.append(b.id);
    auto rs = rc.OpenRecordset(
        QStringLiteral("select coalesce(zq_SettingInt('CurrentYear'), 0) * 12 + coalesce(zq_SettingInt('CurrentPeriod'), 0), "
                       "(select coalesce(jsonb_agg(jsonb_build_array(FOriginInterID, FInterID, coalesce(FBillNo, ''))), '[]') "
                       " from ICStockBill where FOriginSet = ?::uuid "
                       " and FOriginInterID in (select (jsonb_array_elements_text(?::jsonb))::int))::text"),
        {d->origin, jsonText(sent)});
    set.openMonth = rs->Fields(0).toInt();
    QHash<int, QPair<int, QString>> earlier;   // source id → copy's id and number
    for (const QJsonValue &v : QJsonDocument::fromJson(rs->Fields(1).toString().toUtf8()).array()) {
        const QJsonArray a = v.toArray();
        earlier.insert(a.at(0).toInt(), {a.at(1).toInt(), a.at(2).toString()});
    }
    const QList<const SourceBill *> toStore = billsToStore(o, d->bills, set.openMonth);
    const ReceiverIds ids = mapAtReceiver(rc, o, d->codes, toStore, d->lines, d->details);

    const auto lower = [](QStringList names) {
        for (QString &n : names) n = n.toLower();
        return names;
    };
    set.headerColumns = lower(QStringList{QStringLiteral("FInterID"), QStringLiteral("FTranType"), QStringLiteral("FBillNo"),
                                          QStringLiteral("FYear"), QStringLiteral("FPeriod"), QStringLiteral("FOriginSet"),
                                          QStringLiteral("FOriginInterID")}
                                 + names(o.header));
    set.lineColumns = lower(QStringList{QStringLiteral("FInterID")}
                            + (o.renumberLines ? QStringList{QStringLiteral("FEntryID")} : QStringList()) + names(o.lines));
    set.detailColumns = lower(QStringList{QStringLiteral("FInterID")} + names(o.details));
    const auto row = [](const QStringList &columns, const QVariantList &values) {
        QJsonObject out;
        for (int i = 0; i < columns.size(); ++i) out.insert(columns[i], i < values.size() ? jsonCell(values[i]) : QJsonValue());
        return out;
    };

    QHash<int, int> order;   // source id → position in `toStore`
    for (int i = 0; i < toStore.size(); ++i) order.insert(toStore[i]->id, i);
    for (int i = 0; i < toStore.size(); ++i) {
        const SourceBill &b = *toStore[i];
        BillSet::Bill x;
        x.sourceId = b.id;
        x.kind = o.kinds.value(b.kind, b.kind);
        x.sourceNo = b.billNo;
        x.date = b.values[d->dateColumn].toDate();
        if (const auto it = earlier.constFind(b.id); it != earlier.constEnd()) {
            x.replaces = true;
            x.receiverId = it->first;
            x.earlierNo = it->second;
        }
        QVariantList values{0, x.kind, o.billNoPrefix + b.billNo,
                            x.date.isValid() ? QVariant(x.date.year()) : QVariant(),
                            x.date.isValid() ? QVariant(x.date.month()) : QVariant(), d->origin, b.id};
        values += mapped(o.header, b.values, d->codes, ids, b.billNo);
        x.header = row(set.headerColumns, values);
        set.bills << x;
    }
    QList<int> entries(toStore.size(), 0);
    for (const SourceRow &l : std::as_const(d->lines)) {
        if (!order.contains(l.bill)) continue;
        const int at = order.value(l.bill);
        QVariantList values{0};
        if (o.renumberLines) values << ++entries[at];
        values += mapped(o.lines, l.values, d->codes, ids, toStore[at]->billNo);
        set.lines << qMakePair(at, row(set.lineColumns, values));
    }
    for (const SourceRow &r : std::as_const(d->details)) {
        if (!order.contains(r.bill)) continue;
        const int at = order.value(r.bill);
        QVariantList values{0};
        values += mapped(o.details, r.values, d->codes, ids, toStore[at]->billNo);
        set.details << qMakePair(at, row(set.detailColumns, values));
    }
    return set;
}

void BillCopy::setStored(const BillSet &set, qsizetype count)
{
    d->result.stored = int(count);
    d->result.replaced = 0;
    d->costRun = false;
    d->storedIds.clear();
    d->committed = QSet<int>();
    for (qsizetype i = 0; i < count && i < set.bills.size(); ++i) {
        const BillSet::Bill &b = set.bills[i];
        d->committed->insert(b.sourceId);
        d->storedIds << b.receiverId;
        if (b.replaces) ++d->result.replaced;
        if (d->o.purchaseKinds.contains(b.kind)) d->costRun = true;
    }
}

QJsonArray BillSet::headerRows(qsizetype from, qsizetype to) const
{
    QJsonArray out;
    for (qsizetype i = from; i < to && i < bills.size(); ++i) {
        QJsonObject h = bills[i].header;
        h.insert(QStringLiteral("finterid"), bills[i].receiverId);
        out.append(h);
    }
    return out;
}

namespace {

QJsonArray rowsOf(const QList<BillSet::Bill> &bills, const QList<QPair<int, QJsonObject>> &rows, qsizetype from,
                  qsizetype to)
{
    QJsonArray out;
    for (const auto &[at, r] : rows) {
        if (at < from || at >= to) continue;
        QJsonObject v = r;
        v.insert(QStringLiteral("finterid"), bills[at].receiverId);
        out.append(v);
    }
    return out;
}

}  // namespace

QJsonArray BillSet::lineRows(qsizetype from, qsizetype to) const { return rowsOf(bills, lines, from, to); }
QJsonArray BillSet::detailRows(qsizetype from, qsizetype to) const { return rowsOf(bills, details, from, to); }

void BillCopy::finish(db::Connection &src, db::Connection &rc)
{
    const BillCopyOptions &o = d->o;
    QList<SourceBill> bills = d->bills;
    if (d->committed) bills.removeIf([this](const SourceBill &b) { return !d->committed->contains(b.id); });
    bills.removeIf([this](const SourceBill &b) { return d->left.contains(b.id); });
    BillCopyResult &result = d->result;
    // Marks on the source, only on headers as they were read.
    if (o.clearSent && !bills.isEmpty()) {
        // The bills' lines and rows go with their headers.
        QJsonArray sent;
        for (const SourceBill &b : bills) sent.append(QJsonObject{{QStringLiteral("id"), b.id}, {QStringLiteral("x"), b.xmin}});
        try {
            db::Transaction t(src);
            result.marked = int(src.Execute(QStringLiteral("delete from ICStockBill h "
                                                           "using jsonb_to_recordset(?::jsonb) as m(id integer, x text) "
                                                           "where h.FInterID = m.id and h.xmin::text = m.x"),
                                            {jsonText(sent)}));
            t.markSave();
            t.commit();
        } catch (const zq::Error &e) {
            result.markError = e.description();
        }
    } else if (!o.markColumn.isEmpty() && !bills.isEmpty()) {
        QJsonArray marks;
        for (const SourceBill &b : bills) marks.append(QJsonObject{{QStringLiteral("id"), b.id}, {QStringLiteral("x"), b.xmin}});
        try {
            db::Transaction t(src);
            result.marked = int(src.Execute(QStringLiteral("update ICStockBill h set %1 = 1 "
                                                           "from jsonb_to_recordset(?::jsonb) as m(id integer, x text) "
                                                           "where h.FInterID = m.id and h.xmin::text = m.x")
                                                .arg(o.markColumn),
                                            {jsonText(marks)}));
            t.markSave();
            t.commit();
        } catch (const zq::Error &e) {
            result.markError = e.description();
        }
    }

    if (d->costRun) {
        try {
            billdata::costAfterCommit(rc, d->storedIds);
        } catch (const zq::Error &e) {
            qWarning("zq: the cost run after an exchange failed: %s", qPrintable(e.description()));
            result.costError = e.description();
        }
    }
}

BillCopyResult copyBills(const QString &sourceConn, const QString &receiverConn, const BillCopyOptions &o)
{
    BillCopy copy(o);
    RunStage stage{serverOf(sourceConn), {}};
    try {
        // 1. Everything from the source in one snapshot, closed before the
        // receiver is written.
        db::Connection src(sourceConn);
        {
            stage.doing = o.readingText;
            db::Transaction snapshot(src);
            beginReadSnapshot(src);
            copy.read(src);
            snapshot.commit();
        }
        // 2. The receiver in one transaction; the ids and numbers drawn on a
        // connection opened before it.
        stage = {serverOf(receiverConn), {}};
        db::Connection rc(receiverConn);
        db::Connection draws;
        if (copy.result().read > 0) draws.Open(receiverConn);
        {
            stage.doing = o.writingText;
            db::Transaction t(rc);
            copy.store(rc, draws);
            t.markSave();
            t.commit();
        }
        // 3. Marks on the source, then the cost run: failures are reported,
        // the bills are stored.
        copy.finish(src, rc);
    } catch (const zq::Error &e) {
        throw runFailure(e, stage, o.notDone);
    }
    return copy.result();
}

void beginReadSnapshot(db::Connection &cn)
{
    cn.Execute(QStringLiteral("set transaction isolation level repeatable read, read only"));
    // Read-only, it holds no row a till waits for; a dead link is still
    // ended by the keepalives. The writes that follow it must not meet
    // the idle-in-transaction limit while the client works between reads.
    cn.Execute(QStringLiteral("set local idle_in_transaction_session_timeout = 0"));
}

BillCopyOptions storeUploadOptions(int storeId, const QString &storeName, bool manual)
{
    using M = CopyColumn::Map;
    BillCopyOptions o;
    o.select = {QStringLiteral("coalesce(h.FUpLoad, 0) = 0 and (h.FTranType in (99, 115, 125) "
                               "or (h.FTranType = 112 and h.FRemark = ?))"),
                {QStringLiteral("期初库存")}};
    o.kinds = {{115, 15}, {125, 25}};
    o.header = {{QStringLiteral("FDate")},         {QStringLiteral("FSeason")},    {QStringLiteral("FMonth")},
                {QStringLiteral("FRemark")},       {QStringLiteral("FSumQty")},    {QStringLiteral("FSumAmount")},
                {QStringLiteral("FSysTime")},      {QStringLiteral("FDeleted"), QStringLiteral("case when h.FDeleted <> 0 then 1 else h.FDeleted end")},
                {QStringLiteral("FSumZkAmount")},  {QStringLiteral("FSumCost")},   {QStringLiteral("FSumProfit")},
                {QStringLiteral("FSumRetailAmount")}, {QStringLiteral("FSumOddMent")},
                // A sale's own figures, so that the head office's sale reports
                // show what was due, paid in each way, owed and given back.
                {QStringLiteral("FBzkBillAmount")},   {QStringLiteral("FGetAmount")}, {QStringLiteral("FGetCash")},
                {QStringLiteral("FGetBlank")},        {QStringLiteral("FGetDyq")},    {QStringLiteral("FQkAmount")},
                {QStringLiteral("FGetQk")},           {QStringLiteral("FChange")},    {QStringLiteral("FSumJf")},
                {QStringLiteral("FJfExchange")},      {QStringLiteral("FGetJfAmount")},
                {QStringLiteral("FSettleID"), QStringLiteral("case when h.FTranType = 99 then h.FSettleID else 0 end")},
                // The head office's stock, its reports and its month close
                // take a bill's store from its header: the store's id there,
                // as on the lines, whichever of the store's own it names.
                {QStringLiteral("FInStockID"), {}, storeId},
                {QStringLiteral("FOutStockID"), {}, storeId},
                // Costed by the store at its own average, of the goods it took
                // at the dispatches' prices: the head office's costing leaves
                // them, and a cost run at the store that changes them sends
                // the bill again.
                {QStringLiteral("FCostsKept"), {}, 1}};
    if (manual) {
        o.header << CopyColumn{QStringLiteral("FBillerID")};
        o.header << CopyColumn{QStringLiteral("FCheckID_1"), {}, 1};
    }
    o.lines = {{QStringLiteral("FEntryID")},
               {QStringLiteral("FItemID"), {}, {}, M::Product},
               {QStringLiteral("FQty")},
               {QStringLiteral("FPrice"), QStringLiteral("coalesce(e.FPrice, 0)")},
               {QStringLiteral("FAmount"), QStringLiteral("coalesce(e.FAmount, 0)")},
               {QStringLiteral("FUnitCost"), QStringLiteral("coalesce(e.FUnitCost, 0)")},
               {QStringLiteral("FCost"), QStringLiteral("coalesce(e.FCost, 0)")},
               {QStringLiteral("FZkRate"), QStringLiteral("coalesce(e.FZkRate, 0)")},
               {QStringLiteral("FPreSend"), QStringLiteral("case when coalesce(e.FPreSend, 0) <> 0 then 1 else 0 end")},
               {QStringLiteral("FOddMentEntry"), QStringLiteral("coalesce(e.FOddMentEntry, 0)")},
               {QStringLiteral("FRetailPrice")},
               {QStringLiteral("FRetailAmount")},
               {QStringLiteral("FRowKey"), QStringLiteral("coalesce(e.FRowKey, '')")},
               {QStringLiteral("FInStockID"), {}, storeId},
               {QStringLiteral("FOutStockID"), {}, storeId}};
    o.details = {{QStringLiteral("FItemID"), {}, {}, M::Product},
                 {QStringLiteral("FColor"), QStringLiteral("coalesce(d.FColor, '')")},
                 {QStringLiteral("FColorEntryID")},
                 {QStringLiteral("FSizeID"), QStringLiteral("coalesce(d.FSizeID, 0)"), {}, M::Size},
                 {QStringLiteral("FQty")},
                 {QStringLiteral("FRowKey"), QStringLiteral("coalesce(d.FRowKey, '')")}};
    o.billNoPrefix = storeName + QLatin1Char('_');
    // The store's bills are its books: one dated in a month the head office
    // has closed is taken, and the store's balances carried again from it.
    o.closedMonthTaken = true;
    o.closedMonthStores = {storeId};
    o.closedMonthTakenText = QStringLiteral("以下单据的日期在总部已结账的月份，已上传到总部，"
                                            "总部已从%1年%2月起重算本店各月的库存结存：");
    o.markColumn = QStringLiteral("FUpLoad");
    o.readingText = QStringLiteral("正在读取本店要上传的单据");
    o.writingText = QStringLiteral("正在上传单据");
    o.notDone = QStringLiteral("本次没有上传任何单据");
    return o;
}

BillCopyOptions dispatchOptions(int customerId, int supplierId, int stockId, int userId, bool noPrices)
{
    using M = CopyColumn::Map;
    BillCopyOptions o;
    o.select = {QStringLiteral("h.FTranType in (22, 24) and h.FOrgaID = ? and coalesce(h.FDownLoad, 0) = 0"),
                {customerId}};
    o.kinds = {{22, 112}, {24, 114}};
    o.header = {{QStringLiteral("FDate")},
                {QStringLiteral("FOrgaID"), {}, supplierId},
                {QStringLiteral("FSettleID")},
                {QStringLiteral("FBillerID"), {}, userId},
                {QStringLiteral("FSumQty")},
                {QStringLiteral("FSumRetailAmount")},
                {QStringLiteral("FInStockID"), {}, stockId},
                {QStringLiteral("FSeason"), QStringLiteral("h.FSeason")},
                {QStringLiteral("FMonth"), QStringLiteral("h.FMonth")},
                {QStringLiteral("FSysTime"), QStringLiteral("localtimestamp(0)")},
                {QStringLiteral("FDeleted"), {}, 0}};
    if (!noPrices) o.header << CopyColumn{QStringLiteral("FSumAmount")};
    o.lines = {{QStringLiteral("FItemID"), {}, {}, M::Product},
               {QStringLiteral("FRowKey"), QStringLiteral("coalesce(e.FRowKey, '')")},
               {QStringLiteral("FQty")},
               {QStringLiteral("FRetailPrice")},
               {QStringLiteral("FRetailAmount")}};
    if (noPrices) {
        o.lines << CopyColumn{QStringLiteral("FPrice"), {}, 0} << CopyColumn{QStringLiteral("FAmount"), {}, 0}
                << CopyColumn{QStringLiteral("FZkRate"), {}, 0};
    } else {
        o.lines << CopyColumn{QStringLiteral("FPrice")} << CopyColumn{QStringLiteral("FAmount")}
                << CopyColumn{QStringLiteral("FZkRate")};
    }
    o.details = {{QStringLiteral("FItemID"), {}, {}, M::Product},
                 {QStringLiteral("FRowKey"), QStringLiteral("coalesce(d.FRowKey, '')")},
                 {QStringLiteral("FColor"), QStringLiteral("coalesce(d.FColor, '')")},
                 {QStringLiteral("FColorEntryID")},
                 {QStringLiteral("FSizeID"), QStringLiteral("coalesce(d.FSizeID, 0)"), {}, M::Size},
                 {QStringLiteral("FQty")}};
    o.skipEmptyDetails = true;
    o.renumberLines = true;
    o.skipBlankedOut = true;
    // The head office makes these bills and the store cannot change them: one
    // dated in a month the store has closed must not hold back the others.
    o.closedMonthLeavesTheRest = true;
    o.purchaseKinds = {112, 114};
    if (!noPrices) o.purchasePriceKinds = {112, 114};
    o.markColumn = QStringLiteral("FDownLoad");
    o.readingText = QStringLiteral("正在读取总部的配货单");
    o.writingText = QStringLiteral("正在下载配货单");
    o.notDone = QStringLiteral("本次没有下载任何单据");
    return o;
}

}  // namespace zq::exchange
