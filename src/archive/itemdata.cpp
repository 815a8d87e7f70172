/*
 * Stores, renames, deletes and lists archive records, whose node in t_Item and row in the class
 * table share one FItemID. A save asks its questions outside a transaction, then takes the class's
 * code lock, checks the code again, writes the rows, refreshes the stored group paths and commits;
 * retryOnLock may run that block again. Deletion locks and looks for uses first, then removes the
 * record or marks it deleted. Lists reuse a select head kept on the object, while conditions and
 * limits are put together for each call.
 */
#include "archive/itemdata.h"

#include "archive/codeshift.h"
#include "archive/limits.h"
#include "archive/numbering.h"
#include "archive/shortcode.h"
#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace zq::archive {

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// Frees a taken code: the run of this class's codes under the same parent,
// from the new code to the largest, moves up by one.
void shiftRunUnderParent(db::Connection &cn, int cls, int parentId, const QString &fromNumber)
{
    // The largest code is found in byte order, so the database's own collation has no say in where
    // the run ends. With 01.03 wanted and 01.07 the largest sibling, shiftCodes gets the range
    // 01.03 to 01.07 and a step of 1.
    auto last = cn.OpenRecordset(QStringLiteral("select max(FNumber collate \"C\") as FMax from t_Item "
                                                "where FParentID = ? and FItemClassID = ?"),
                                 {parentId, cls});
    // max over no rows gives NULL: a parent without children has no run to shift, so the save is
    // refused.
    if (last->Fields(QStringLiteral("FMax")).isNull()) raise(QStringLiteral("请修改代码！"));
    shiftCodes(cn, cls, fromNumber, last->Fields(QStringLiteral("FMax")).toString(), 1);
}

// One "column = value" of an insert or update; a later one for the same
// column replaces an earlier one.
struct Assignment {
    // Already passed through sqlName by Assignments::set, so it can be spliced into a statement as
    // it stands.
    QString column;
    QString expr;   // "?" or "cast(? as numeric)"…
    // Bound only when expr holds a "?"; setSql leaves it invalid because its expression needs no
    // value.
    QVariant value;
};

// Keeps the columns in the order they were first set, so that names, expressions and bound values
// line up by position in the statement it builds.
class Assignments {
public:
    // Names are compared without regard to case, and a replaced entry keeps its place. The saves
    // depend on this: the grid's fields go in first, and the FNumber, FName and FParentID set
    // afterwards win over what the grid held.
    void set(const QString &column, const QVariant &value, const QString &expr = QStringLiteral("?"))
    {
        const QString name = sqlName(column);
        for (Assignment &a : m_items) {
            if (a.column.compare(name, Qt::CaseInsensitive) == 0) {
                a = {name, expr, value};
                return;
            }
        }
        m_items.push_back({name, expr, value});
    }
    void setSql(const QString &column, const QString &expr) { set(column, QVariant(), expr); }

    // Values are appended to the caller's list, so a list used for an earlier statement must be
    // cleared first. One value is bound per entry, hence an expression may hold at most one "?".
    QString insertSql(const QString &table, QVariantList &values) const
    {
        QStringList cols, exprs;
        for (const Assignment &a : m_items) {
            cols << a.column;
            exprs << a.expr;
            if (a.expr.contains(QLatin1Char('?'))) values << a.value;
        }
        // Passing the three texts in one arg call replaces the markers in a single pass, so a "%1"
        // inside a column or expression is not taken for a marker.
        return QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table, cols.join(QStringLiteral(", ")), exprs.join(QStringLiteral(", ")));
    }
    // The statement has no where clause. The caller must append one and add its values after those
    // put in here, because placeholders are bound by position.
    QString updateSql(const QString &table, QVariantList &values) const
    {
        QStringList sets;
        for (const Assignment &a : m_items) {
            sets << a.column + QStringLiteral(" = ") + a.expr;
            if (a.expr.contains(QLatin1Char('?'))) values << a.value;
        }
        return QStringLiteral("update %1 set %2").arg(table, sets.join(QStringLiteral(", ")));
    }
    bool isEmpty() const { return m_items.empty(); }

private:
    std::vector<Assignment> m_items;
};

// Columns the store writes itself; a grid row naming one is not used.
bool isStoreColumn(const QString &name)
{
    // The entries are in lower case because the lookup lowers its argument; an entry with a
    // capital letter would never match.
    static const QSet<QString> own = {QStringLiteral("fitemid"), QStringLiteral("fparentid"),
                                      QStringLiteral("fquicknum"), QStringLiteral("fquicknum_wb"),
                                      QStringLiteral("fdel"), QStringLiteral("fedittime")};
    return own.contains(name.toLower());
}

// The number a cell's text stands for, as exact decimal text; "0" when the
// text is no number.
QString numberText(const QString &text)
{
    // Commas and blanks are taken out before the pattern is tried, so "1,234.50", once accepted as
    // numeric, goes on as "1234.50" and keeps its decimal digits. A form the pattern does not know
    // goes through a double instead, written with 17 significant digits so that the same double
    // can be read back.
    if (!vb::IsNumeric(text)) return QStringLiteral("0");
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (decimal.match(plain).hasMatch()) return plain;
    return QString::number(vb::cdbl(text), 'g', 17);
}

// The caption users know a field by: its description, else its name.
QString fieldCaption(db::Connection &cn, int itemClassId, const QString &fieldName)
{
    // Called while a refusal text is being put together, so a save with good values does not pay
    // for this query.
    auto rs = cn.OpenRecordset(QStringLiteral("select FFieldDesc from t_ItemDetail where FItemClassID = ? "
                                              "and lower(FFieldName) = lower(?)"),
                               {itemClassId, fieldName});
    const QString desc = rs->Eof() ? QString() : rs->Fields(QStringLiteral("FFieldDesc")).toString().trimmed();
    return desc.isEmpty() ? fieldName : desc;
}

// The class-table columns of the editor's grid rows with their values as
// their data types store them. With `refuseBad`, text that is no date in a
// date field or no number in a number field refuses the save naming the
// field; otherwise it is stored as NULL or 0. An empty cell stores NULL
// (dates) or 0 (numbers) either way.
Assignments gridAssignments(db::Connection &cn, int itemClassId, const FieldGrid &grid, bool refuseBad)
{
    Assignments out;
    for (const FieldRow &r : grid.rows) {
        const QString column = r.fieldName.trimmed();
        // Skipped before the data type is looked at, so a row without a field name or one for a
        // store column cannot refuse the save through its type.
        if (column.isEmpty() || isStoreColumn(column)) continue;
        const QString type = r.dataType.trimmed().toLower();
        const QString given = r.value.trimmed();
        if (type == QLatin1String("char") || type == QLatin1String("varchar") || type == QLatin1String("text")) {
            // Text is stored as typed: r.value is bound, not the trimmed copy that serves the
            // number and date checks.
            out.set(column, r.value);
        } else if (type == QLatin1String("int") || type == QLatin1String("smallint") ||
                   type == QLatin1String("tinyint") || type == QLatin1String("decimal")) {
            if (refuseBad && !given.isEmpty() && !vb::IsNumeric(given))
                raise(QStringLiteral("“%1”必须是数字，“%2”不是数字！").arg(fieldCaption(cn, itemClassId, column), given));
            // The number is bound as text and cast by the server, so its digits do not pass
            // through binary floating point here.
            out.set(column, numberText(r.value), QStringLiteral("cast(? as numeric)"));
        } else if (type == QLatin1String("bit")) {
            // Only the exact text "1" sets the bit; an empty cell, "0" or "true" stores 0.
            out.set(column, r.value == QLatin1String("1") ? 1 : 0);
        } else if (type == QLatin1String("datetime")) {
            // The parsed result decides both ways: with refuseBad a non-empty cell that gives no
            // date is refused, otherwise the missing date is bound as an invalid variant and
            // stored as NULL.
            const auto date = vb::parseDate(r.value);
            if (refuseBad && !given.isEmpty() && !date)
                raise(QStringLiteral("“%1”必须是日期，“%2”不是有效的日期！").arg(fieldCaption(cn, itemClassId, column), given));
            out.set(column, date ? QVariant(*date) : QVariant(), QStringLiteral("cast(? as timestamp)"));
        } else {
            // Raised whatever refuseBad says, since for an unknown type there is no rule by which
            // the value could be stored.
            raise(QStringLiteral("字段“%1”的数据类型“%2”无法保存！").arg(column, r.dataType));
        }
    }
    return out;
}

// The short codes of a record: for products, when the build says so, its
// name, model and the user fields that take part, joined in grid order;
// else its name.
ShortCodes recordShortCodes(const FieldGrid &grid, int itemClassId, bool productFromFields)
{
    ShortCodes out;
    QString wubi;
    // Row 1 of the grid is taken to be the name, row 0 being the code. A grid with fewer than two
    // rows gives the codes of an empty text instead of reading past its end.
    if (itemClassId != 4 || !productFromFields) {
        out.pinyin = GetQuickNum(grid.rows.size() > 1 ? grid.rows[1].value : QString(), wubi);
        out.wubi = wubi;
        return out;
    }
    // Starts at 1 so that the code in row 0 stays out of the short codes. The pinyin and wubi
    // texts grow together, row by row, so both cover the same fields.
    for (size_t r = 1; r < grid.rows.size(); ++r) {
        const QString name = grid.rows[r].fieldName.trimmed();
        if (name.compare(QLatin1String("FName"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("FModel"), Qt::CaseInsensitive) == 0 || isShortCodeUserField(name)) {
            out.pinyin += GetQuickNum(grid.rows[r].value, wubi);
            out.wubi += wubi;
        }
    }
    return out;
}

// What the class holds of a code: the group that would be its parent (0 at
// the top level, -1 when no group of the class carries the parent code)
// and whether a node other than `selfId` already holds it. Case-sensitive;
// groups, records and the recycle bin alike.
struct CodeState {
    int parentId = -1;
    bool taken = false;
};

// One query answers both questions. For "01.02" it fetches other nodes coded "01.02" and groups
// coded "01"; selfId keeps a node from clashing with itself or becoming its own parent, and an add
// passes 0. The answer holds for a save only while the class's code lock is held.
CodeState readCodeState(db::Connection &cn, int cls, const QString &code, int selfId)
{
    CodeState state;
    const bool dotted = code.contains(QLatin1Char('.'));
    const QString parent = dotted ? parentCode(code) : QString();
    // A code without a dot belongs at the top, so its parent is known to be 0 and the query need
    // not look for a group.
    if (!dotted) state.parentId = 0;
    QVariantList values{cls, code, selfId};
    QString sql = QStringLiteral("select FItemID, FNumber, FDetail from t_Item where FItemClassID = ? "
                                 "and ((FNumber = ? and FItemID <> ?)");
    if (dotted) {
        sql += QStringLiteral(" or (FDetail = 0 and FNumber = ? and FItemID <> ?)");
        // These two must follow the first three values, in the same order as the placeholders just
        // added to the text.
        values << parent << selfId;
    }
    sql += QStringLiteral(") order by FItemID");
    for (auto rs = cn.OpenRecordset(sql, values); !rs->Eof(); rs->MoveNext()) {
        const QString number = rs->Fields(QStringLiteral("FNumber")).toString();
        // The rows come in FItemID order, so if more than one group carried the parent code, the
        // one with the highest id would be kept.
        if (dotted && number == parent && rs->Fields(QStringLiteral("FDetail")).toInt() == 0)
            state.parentId = rs->Fields(QStringLiteral("FItemID")).toInt();
        if (number == code) state.taken = true;
    }
    return state;
}

// The level of a node added under `groupId` (0: the top) of a class whose
// parents are given, not read from the code; the group must exist.
int groupLevelBelow(db::Connection &cn, int cls, int groupId)
{
    if (groupId == 0) return 0;
    // Class and FDetail = 0 belong to the test, so an id of another class or of a detail record is
    // refused just like a missing one. A parent at level 1 gives 2.
    auto rs = cn.OpenRecordset(
        QStringLiteral("select FLevel from t_Item where FItemID = ? and FItemClassID = ? and FDetail = 0"), {groupId, cls});
    if (rs->Eof()) raise(QStringLiteral("保存失败，上级组不存在！"));
    return rs->Fields(QStringLiteral("FLevel")).toInt() + 1;
}

}  // namespace

// Serialises the code checks and writes of one class: the check of a save
// holds until its transaction ends, so two saves never both find a code free.
void lockClassCodes(db::Connection &cn, int cls)
{
    // The two keys are a hash of a fixed text and the class id, so saves of different classes do
    // not wait for each other. PostgreSQL releases the lock when the transaction ends; the call
    // therefore has to come inside the transaction that checks and writes the code.
    cn.Execute(QStringLiteral("select pg_advisory_xact_lock(hashtext('t_Item.FNumber'), ?)"), {cls});
}

namespace {

// A build's message about a code, the code put in where it has "%1".
QString withCode(const QString &message, const QString &code)
{
    // A message without "%1" is returned unchanged, because QString::arg would print a warning
    // about the marker it could not find.
    return message.contains(QLatin1String("%1")) ? message.arg(code) : message;
}

// The code constraint of t_Item, checked at commit.
bool isCodeConflict(const Error &e) { return e.sqlState() == QLatin1String("23P01"); }

// The product's size group named in the editor: a group of class 15.
int sizeGroupId(db::Connection &cn, const QString &sizeName)
{
    // An empty name and “(无)” both mean no size group. They give 0, and so does a name that no
    // group of class 15 carries.
    if (sizeName.isEmpty() || sizeName == QStringLiteral("(无)")) return 0;
    auto rs = cn.OpenRecordset(
        QStringLiteral("select FItemID from t_Item where FItemClassID = 15 and FDetail = 0 and FName = ?"), {sizeName});
    return rs->Eof() ? 0 : rs->Fields(QStringLiteral("FItemID")).toInt();
}

// The barcode rows from `start` (the recordset's row when the save began,
// so a retried transaction reads the same rows) on, numbered from 1; empty
// barcodes are passed over and still counted.
void insertBarCodes(db::Connection &cn, int itemId, db::Recordset &rs, int start)
{
    // A start of 0 means there were no rows, and nothing is inserted. Otherwise the cursor goes
    // back to the first row of the save, since an earlier attempt of the same transaction has left
    // it at the end.
    if (start > 0) rs.setAbsolutePosition(start);
    // The entry number moves with the cursor, even past an empty barcode: rows "A", "" and "B"
    // store A as entry 1 and B as entry 3.
    for (int entry = 1; start > 0 && !rs.Eof(); rs.MoveNext(), ++entry) {
        const QString code = rs[QStringLiteral("FBarCode")].toString();
        if (code.trimmed().isEmpty()) continue;
        // A null exchange rate becomes 1, a null price style or price becomes 0. The style id is
        // cast to numeric before integer, so a text such as "3.0" is accepted where a direct cast
        // to integer would fail.
        cn.Execute(QStringLiteral("insert into t_ICItem_BarCode (FItemID, FBarCode, FExchange, FPriceStyleID, FPrice, "
                                  "FEntryID) values (?, ?, coalesce(cast(? as numeric), 1), "
                                  "coalesce(cast(cast(? as numeric) as integer), 0), coalesce(cast(? as numeric), 0), ?)"),
                   {itemId, code, rs.value(QStringLiteral("FExchange")), rs.value(QStringLiteral("FPriceStyleID")),
                    rs.value(QStringLiteral("FPrice")), entry});
    }
}

// The product's prices carried by the price recordset's current row: the
// price-style columns and the two purchase prices; Null leaves a column.
void writePrices(db::Connection &cn, int itemId, db::Recordset &rs)
{
    if (rs.Eof() || rs.Bof()) return;
    Assignments prices;
    for (int i = 0; i < rs.Fields().Count(); ++i) {
        const QString name = rs.Fields(i).Name();
        const QString lower = name.toLower();
        // The columns are chosen by name because their set is open: each price style has its own,
        // such as FPrice_12. Other columns of the recordset are ignored, so it may carry more than
        // prices.
        if (!(lower.startsWith(QLatin1String("fprice_")) || lower == QLatin1String("fpurprice") ||
              lower == QLatin1String("fpurprice_freight")))
            continue;
        const QVariant v = rs.value(i);
        if (vb::isNull(v)) continue;
        prices.set(name, v, QStringLiteral("cast(? as numeric)"));
    }
    // With no price to write, the update would have an empty set list, which is not valid SQL.
    if (prices.isEmpty()) return;
    QVariantList values;
    const QString sql = prices.updateSql(QStringLiteral("t_ICItem"), values) + QStringLiteral(" where FItemID = ?");
    // Appended after updateSql has filled the list, to match the where placeholder at the end of
    // the text.
    values << itemId;
    cn.Execute(sql, values);
}

// The in-store number of a new product: "3" + the id in 11 digits + the
// EAN-13 check digit, or "7" + the id in 6 digits + the EAN-8 check digit.
QString shopNumber(int itemId, int shopNumberLength)
{
    // Id 1234 gives "3" + "00000001234", 12 digits before the check digit, when the length setting
    // is 1, and "7" + "001234", 7 digits, for other settings. qMax keeps the count of filling
    // zeros from going below 0.
    const QString id = QString::number(itemId);
    if (shopNumberLength == 1)
        return AddEan13CheckDigit(QStringLiteral("3") + QString(qMax<qsizetype>(0, 11 - id.size()), QLatin1Char('0')) + id);
    return AddEan8CheckDigit(QStringLiteral("7") + QString(qMax<qsizetype>(0, 6 - id.size()), QLatin1Char('0')) + id);
}

// Only the number is replaced. Text, kind and SQL state go along, so a caller can still tell a
// time-out or a conflict from other failures.
Error rethrowAs(const Error &e, qint64 number) { return Error(number, e.description(), e.kind(), e.sqlState()); }

}  // namespace

// The select list and tables of a class's list, kept between lists of the
// same class, account set and edition. The user's limits are read for every
// list, never kept.
struct ItemData::ListHead {
    // Class, connection string and garment flag together are the key of the kept head;
    // GetItemDetail builds a new one as soon as one of the three differs.
    int classId = -1;
    QString connString;
    bool garment = false;
    QString select;            // select list and tables
    bool stockJoin = false;    // the select holds the stock join's "?"
    Condition where;           // always-true condition of the class
};

ItemData::ItemData(Library &library, QObject *parent) : QObject(parent), m_lib(library) {}

int ItemData::productSizeGroup(db::Connection &cn, const QString &sizeName) const
{
    // The hook is tested for being set, not for its value, so a hook holding 0 means no size group
    // and does not fall back to the lookup by name.
    return m_hooks.sizeGroupId ? *m_hooks.sizeGroupId : sizeGroupId(cn, sizeName);
}
// Defaulted here, below the definition of ListHead, because destroying a std::unique_ptr needs the
// complete type.
ItemData::~ItemData() = default;

// ------------------------------------------------------------------ insertion

bool ItemData::AddItem(const FieldGrid &grid, bool blnGroup, int lngItemClassID, int &lngParentID, int &lngItemID,
                       const QString &SizeName, db::Recordset *rs_BarCode, db::Recordset *rsModifyPrice)
{
    const int cls = lngItemClassID;
    const Options &opt = m_lib.options();
    // For these classes the caller's lngParentID names the parent. For the others it is output
    // only, and the parent is derived from the code.
    const bool byGroup = opt.parentByGroupClasses.contains(cls);
    const int givenParent = byGroup ? lngParentID : 0;
    // The given parent has been copied above, since this overwrites it. A save that ends in the
    // question stage leaves -1 with the caller.
    lngParentID = -1;
    // Repeatable classes are neither asked about a taken code nor refused because of one.
    const bool repeatable = byGroup || opt.repeatableCodeClasses.contains(cls);
    try {
        db::Connection cn(m_lib.connString);
        QString table;
        retryOnLock([&] { table = classTableOf(cn, cls); });
        m_lib.SetCurTableName(table);

        const QString N = grid.code(), M = grid.name();
        QString D;
        // The model joins the name in the duplicate test for products. It is taken from the cell's
        // text, trimmed, and not from its value.
        if (cls == 4) {
            for (const FieldRow &r : grid.rows) {
                if (r.fieldName.trimmed().compare(QLatin1String("FModel"), Qt::CaseInsensitive) == 0)
                    D = r.text.trimmed();
            }
        }
        const bool dotted = N.contains(QLatin1Char('.'));
        const QString P = dotted ? parentCode(N) : QString();

        // Questions first, outside the transaction, so none is left open
        // while the user answers; the transaction checks the code again.
        bool shift = false;
        const bool askCode = opt.askToShiftTakenCode && !repeatable;
        const bool askNames = opt.checkNames && !m_lib.garment && !blnGroup;
        if (askCode || askNames) {
            short answer = 0;
            bool duplicateProductMet = false;
            // 0 stands for the top level, which needs no parent row; -1 means the parent group has
            // not been met among the rows yet.
            int parentSeen = dotted ? -1 : 0;
            std::shared_ptr<db::Recordset> rows;
            retryOnLock([&] {
                // Byte order puts a code ahead of the longer codes it begins, so the group "01" is
                // read before "01.02" and parentSeen is settled when the taken code comes up. For
                // an undotted code the third placeholder just repeats N, which keeps the statement
                // and its value count the same.
                rows = cn.OpenRecordset(QStringLiteral("select FItemID, FNumber, FName, FDetail from t_Item "
                                                       "where FItemClassID = ? and (FNumber = ? or FName = ? or FNumber = ?) "
                                                       "order by FNumber collate \"C\""),
                                        {cls, N, M, dotted ? P : N});
            });
            for (; !rows->Eof(); rows->MoveNext()) {
                const QString number = rows->Fields(QStringLiteral("FNumber")).toString();
                if (dotted && number == P && rows->Fields(QStringLiteral("FDetail")).toInt() == 0)
                    parentSeen = rows->Fields(QStringLiteral("FItemID")).toInt();
                if (askCode && number == N && !shift) {
                    // The answer comes back through the reference before emit returns, so the
                    // receiver has to be connected directly. Anything but Yes ends the save here.
                    emit AskDuplicate(QStringLiteral("代码“%1”已经存在，是否进行插入操作").arg(N) + LineBreak +
                                          QStringLiteral("（自动将“%1”之后的代码后移一位）？").arg(N),
                                      answer);
                    if (answer != ui::mb::Yes) return false;
                    // A shift moves a run of codes below one parent, so it cannot be done while
                    // that parent is unknown.
                    if (parentSeen == -1) raise(QStringLiteral("请修改代码！"));
                    shift = true;
                }
                if (!askNames) continue;
                if (cls != 4) {
                    // The name is compared again because a row may have been fetched for its code
                    // or as the parent group.
                    if (rows->Fields(QStringLiteral("FName")).toString() == M) {
                        ui::MsgBox(QStringLiteral("名称不允许重复！"), ui::mb::Exclamation);
                        return false;
                    }
                } else if (!duplicateProductMet) {
                    // Products may share a name as long as the model differs, so name and model
                    // are joined for the test. It runs when the query above returned a row, and
                    // the flag stops it once a duplicate has been found, so the user is asked
                    // once.
                    std::shared_ptr<db::Recordset> same;
                    retryOnLock([&] {
                        same = cn.OpenRecordset(QStringLiteral("select count(*) as n from t_ICItem "
                                                               "where coalesce(FName, '') || coalesce(FModel, '') = ?"),
                                                {M + D});
                    });
                    if (same->Fields(QStringLiteral("n")).toInt() > 0) {
                        duplicateProductMet = true;
                        emit AskDuplicate(QStringLiteral("名称“%1 %2”重复，是否继续？").arg(M, D), answer);
                        if (answer == ui::mb::No) return false;
                    }
                }
            }
        }
        // The values are checked before anything is written.
        const Assignments fields = blnGroup ? Assignments() : gridAssignments(cn, cls, grid, opt.refuseBadValues);

        const bool product = cls == 4;
        // Taken once, before the transaction can be retried, because insertBarCodes moves the
        // cursor to the end. 0 is kept for "no rows", and qMax lifts a position below 1 so that it
        // is not mistaken for that.
        const int barCodeStart = rs_BarCode && !rs_BarCode->Eof() ? qMax(1, rs_BarCode->AbsolutePosition()) : 0;
        const bool categorySet = !vb::isNull(m_lib.category) && m_lib.category.isValid();
        const bool writeInputer = (cls == 1 || product) && opt.recordInputer && !Library::isKmrAccount() && !blnGroup;
        // Looked up before the transaction, so this query on a connection of its own is not made
        // while the class's code lock is held.
        const QString inputer = writeInputer ? UserName() : QString();
        try {
            // The whole transaction runs again after a deadlock: the check,
            // the shift, the new id and every row.
            retryOnLock([&] {
                db::Transaction tx(cn);
                // The lock must come before the read. In the other order another save could take
                // the code after it was found free.
                lockClassCodes(cn, cls);
                const CodeState state = readCodeState(cn, cls, N, 0);
                int level = levelOf(N);
                // With a given parent the level counts from that parent's row, and the parent
                // found through the code is not used.
                if (byGroup) {
                    lngParentID = givenParent;
                    level = groupLevelBelow(cn, cls, givenParent);
                } else {
                    lngParentID = state.parentId;
                    if (lngParentID == -1) raise(QStringLiteral("保存失败，上级组“%1”不存在！").arg(P));
                }
                // A taken code gets past this only after a Yes to the shift or in a repeatable
                // class. One that was free when the questions were asked and has been taken since
                // is refused here, as shift is still false.
                if (state.taken && !shift && !repeatable) raise(withCode(opt.takenCodeOnAdd, N));
                // Runs under the code lock and ahead of the shift and the inserts, so a refusal
                // comes before these writes. The id is 0 because the record has none yet;
                // ModifyItem passes the real one.
                if (m_hooks.check) m_hooks.check(cn, 0);
                // The code is judged again, since it may have become free while the user was
                // answering; then there is nothing to shift.
                if (shift && state.taken) shiftRunUnderParent(cn, cls, lngParentID, N);
                lngItemID = Library::GetNewItemID(cn);
                const int sizeGroup = product && m_lib.garment ? productSizeGroup(cn, SizeName) : 0;

                Assignments item;
                item.set(QStringLiteral("FItemID"), lngItemID);
                item.set(QStringLiteral("FItemClassID"), cls);
                item.set(QStringLiteral("FNumber"), N);
                item.set(QStringLiteral("FParentID"), lngParentID);
                item.set(QStringLiteral("FDetail"), blnGroup ? 0 : 1);
                item.set(QStringLiteral("FName"), M);
                item.set(QStringLiteral("FLevel"), level);
                item.setSql(QStringLiteral("FEditTime"), QStringLiteral("localtimestamp(0)"));
                if (categorySet) item.set(QStringLiteral("FCateGory"), m_lib.category.toString());
                if (product && m_lib.garment) item.set(QStringLiteral("FSizeGroupID"), sizeGroup);
                QVariantList values;
                cn.Execute(item.insertSql(QStringLiteral("t_Item"), values), values);

                if (!blnGroup || opt.groupRowClasses.contains(cls)) {
                    // A copy for each attempt, so a retry starts from the checked grid values and
                    // not from a row already filled with the id of the failed attempt.
                    Assignments row = fields;
                    // The class-table copy of the code and name is the t_Item one.
                    row.set(QStringLiteral("FNumber"), N);
                    row.set(QStringLiteral("FName"), M);
                    row.set(QStringLiteral("FItemID"), lngItemID);
                    row.set(QStringLiteral("FParentID"), lngParentID);
                    // The column is tested for in the class table first, because naming a missing
                    // one would fail the whole insert.
                    if (categorySet && tableExists(cn, table, QStringLiteral("FCateGory")))
                        row.set(QStringLiteral("FCateGory"), m_lib.category.toString());
                    if (writeInputer) row.set(QStringLiteral("FInputer"), inputer);
                    const ShortCodes codes = recordShortCodes(grid, cls, opt.productShortCodeFromFields);
                    row.set(QStringLiteral("FQuickNum"), codes.pinyin);
                    row.set(QStringLiteral("FQuickNum_Wb"), codes.wubi);
                    if (product && m_lib.garment) row.set(QStringLiteral("FSizeID"), sizeGroup);
                    row.setSql(QStringLiteral("FEditTime"), QStringLiteral("localtimestamp(0)"));
                    // insertSql appends, so the values of the t_Item insert have to go before the
                    // class-table row is built.
                    values.clear();
                    cn.Execute(row.insertSql(table, values), values);

                    if (rs_BarCode) insertBarCodes(cn, lngItemID, *rs_BarCode, barCodeStart);
                }
                // A new price style brings its own price column to the products: id 12 adds
                // FPrice_12. PostgreSQL runs alter table inside the transaction, so if the save is
                // rolled back the column goes with it.
                if (table.compare(QLatin1String("t_PriceStyle"), Qt::CaseInsensitive) == 0)
                    cn.Execute(QStringLiteral("alter table t_ICItem add column if not exists FPrice_%1 numeric(18,6)")
                                   .arg(lngItemID));
                // The number is derived from the new id and written to the row inserted above, so
                // this has to follow the insert.
                if (product && !blnGroup && !m_lib.garment && m_lib.shopNumberOn)
                    cn.Execute(QStringLiteral("update t_ICItem set FShopNumber = ? where FItemID = ?"),
                               {shopNumber(lngItemID, m_lib.shopNumberLength), lngItemID});
                if (product && rsModifyPrice) writePrices(cn, lngItemID, *rsModifyPrice);
                // Comes after both inserts: the path is found by comparing the record's code in
                // the class table with the codes of the groups in t_Item.
                if (!blnGroup) updateGroupPaths(cn, cls, {GroupPathScope::Item, lngItemID, {}});
                if (m_hooks.write) m_hooks.write(cn, lngItemID);
                // Marked, as every record change is: an answer lost at the commit is
                // looked up, so the clerk is told saved or not, never a false refusal.
                tx.markSave();
                tx.commit();
            });
        } catch (const Error &e) {
            // Another user's save took the code between check and commit.
            if (isCodeConflict(e)) raise(withCode(opt.takenCodeOnAdd, N));
            // Other failures go on unchanged to the outer handler, which gives them the dataError
            // number.
            throw;
        }
        return true;
    } catch (const Error &e) {
        throw rethrowAs(e, m_lib.options().dataError);
    }
}

// ------------------------------------------------------------------ update

bool ItemData::ModifyItem(int lngItemClassID, bool blnGroup, int lngModifyItemID, const QString &strOldNumber,
                          const QString & /*strOldName*/, const FieldGrid &grid, const QString &SizeName,
                          db::Recordset *rs_BarCode, db::Recordset *rs_Ikpo_NewSizeRelation,
                          db::Recordset *rsModifyPrice)
{
    const int cls = lngItemClassID, id = lngModifyItemID;
    const QString &O = strOldNumber;
    const Options &opt = m_lib.options();
    const bool byGroup = opt.parentByGroupClasses.contains(cls);
    try {
        db::Connection cn(m_lib.connString);
        cn.setCommandTimeout(240);
        QString table;
        retryOnLock([&] { table = classTableOf(cn, cls); });
        m_lib.SetCurTableName(table);

        const QString N = grid.code(), M = grid.name();
        const bool dotted = N.contains(QLatin1Char('.'));
        const QString P = dotted ? parentCode(N) : QString();
        // As in AddItem, 0 is the top level and -1 a parent not met yet. The transaction sets this
        // again from its own read.
        int parentId = dotted ? -1 : 0;
        // A group never goes under itself or one of its own descendants.
        if (blnGroup && N != O && N.startsWith(O + QLatin1Char('.')))
            raise(QStringLiteral("保存失败，“%1”不能成为自己的下级！").arg(O));

        // Questions first, outside the transaction; the transaction checks
        // the code again.
        bool shift = false;
        const bool askNames = opt.checkNames && !m_lib.garment;
        // The shift question needs both of its options, while the name check stands on its own.
        // Classes with a given parent skip the whole block, names included.
        if (!byGroup && ((opt.askToShiftTakenCode && opt.shiftTakenCodeOnModify) || askNames)) {
            short answer = 0;
            bool nameAnswered = false;
            std::shared_ptr<db::Recordset> rows;
            retryOnLock([&] {
                const QString parentClause =
                    dotted ? QStringLiteral(" or (FDetail = 0 and FNumber = cast(? as varchar))") : QString();
                QVariantList values{cls, id, N, M};
                if (dotted) values << P;
                // The record itself is left out of the code and name matches. The byte order
                // brings the parent group before the codes below it, which the test of parentId
                // after a Yes relies on.
                rows = cn.OpenRecordset(QStringLiteral("select FItemID, FNumber, FName, FDetail from t_Item where "
                                                       "FItemClassID = ? and ((FItemID <> ? and (FNumber = ? or FName = ?))%1) "
                                                       "order by FNumber collate \"C\"")
                                            .arg(parentClause),
                                        values);
            });
            for (; !rows->Eof(); rows->MoveNext()) {
                const QString number = rows->Fields(QStringLiteral("FNumber")).toString();
                const int rowId = rows->Fields(QStringLiteral("FItemID")).toInt();
                if (dotted && number == P && rows->Fields(QStringLiteral("FDetail")).toInt() == 0 && rowId != id)
                    parentId = rowId;
                if (opt.askToShiftTakenCode && opt.shiftTakenCodeOnModify && number == N && rowId != id && !shift) {
                    emit AskDuplicate(QStringLiteral("代码“%1”已经存在，是否进行插入操作").arg(N) + LineBreak +
                                          QStringLiteral("（自动将“%1”之后的代码后移一位）？").arg(N),
                                      answer);
                    if (answer != ui::mb::Yes) return false;
                    if (parentId == -1) raise(QStringLiteral("请修改代码！"));
                    shift = true;
                }
                if (askNames && rows->Fields(QStringLiteral("FName")).toString() == M && !nameAnswered) {
                    // Classes 4 and 15 may repeat a name once the user agrees; in other classes a
                    // repeated name is refused outright.
                    if (cls != 4 && cls != 15) raise(QStringLiteral("名称“%1”已经存在,修改失败！").arg(M));
                    emit AskDuplicate(QStringLiteral("名称“%1”重复，是否继续？").arg(M), answer);
                    if (answer == ui::mb::No) return false;
                    // One agreement covers the further rows of the same name, so the user is not
                    // asked again for each of them.
                    nameAnswered = true;
                }
            }
        }
        // The values are checked before anything is written.
        const Assignments fields = blnGroup ? Assignments() : gridAssignments(cn, cls, grid, opt.refuseBadValues);

        const bool product = cls == 4;
        const int barCodeStart = rs_BarCode && !rs_BarCode->Eof() ? qMax(1, rs_BarCode->AbsolutePosition()) : 0;
        try {
            // The whole transaction runs again after a deadlock.
            retryOnLock([&] {
                db::Transaction tx(cn);
                lockClassCodes(cn, cls);
                // An empty text switches this test off. With a text, a record deleted by someone
                // else in the meantime refuses the save, where the updates below would just match
                // no row.
                if (!opt.goneOnModify.isEmpty()) {
                    auto self = cn.OpenRecordset(
                        QStringLiteral("select 1 from t_Item where FItemID = ? and FItemClassID = ?"), {id, cls});
                    if (self->Eof()) raise(opt.goneOnModify);
                }
                // Passing the record's own id keeps its unchanged code from counting as taken.
                const CodeState state = readCodeState(cn, cls, N, id);
                int level = levelOf(N);
                if (byGroup) {
                    // A size stays in its group whatever its code.
                    auto self = cn.OpenRecordset(QStringLiteral("select FParentID, FLevel from t_Item where FItemID = ?"), {id});
                    // Parent and level are read from the stored node and written back as they are,
                    // so a changed code does not move it. A missing row gives 0 for both.
                    parentId = self->Eof() ? 0 : self->Fields(QStringLiteral("FParentID")).toInt();
                    level = self->Eof() ? 0 : self->Fields(QStringLiteral("FLevel")).toInt();
                } else {
                    parentId = state.parentId;
                    if (state.taken && !shift) raise(withCode(opt.takenCodeOnModify, N));
                    if (parentId == -1) raise(QStringLiteral("保存失败，上级组“%1”不存在！").arg(P));
                }
                if (m_hooks.check) m_hooks.check(cn, id);
                // Must come before the record's own update. Moving 01.05 to 01.03 shifts the run
                // from 01.03 on, and the record then takes the freed 01.03 by its id; written
                // first, it would stand at 01.03 itself and be shifted along with the run.
                if (shift && state.taken) shiftRunUnderParent(cn, cls, parentId, N);
                const int sizeGroup = product && m_lib.garment ? productSizeGroup(cn, SizeName) : 0;

                Assignments item;
                item.set(QStringLiteral("FNumber"), N);
                item.set(QStringLiteral("FParentID"), parentId);
                item.set(QStringLiteral("FName"), M);
                item.set(QStringLiteral("FLevel"), level);
                item.setSql(QStringLiteral("FEditTime"), QStringLiteral("localtimestamp(0)"));
                // Only groups are handled here; for a single product the column is written further
                // down, together with FSizeID.
                if (blnGroup && product && m_lib.garment) item.set(QStringLiteral("FSizeGroupID"), sizeGroup);
                QVariantList values;
                QString sql = item.updateSql(QStringLiteral("t_Item"), values) + QStringLiteral(" where FItemID = ?");
                values << id;
                cn.Execute(sql, values);

                if (!blnGroup || opt.groupRowClasses.contains(cls)) {
                    const ShortCodes codes = recordShortCodes(grid, cls, opt.productShortCodeFromFields);
                    Assignments row = fields;
                    row.set(QStringLiteral("FNumber"), N);
                    row.set(QStringLiteral("FName"), M);
                    row.set(QStringLiteral("FParentID"), parentId);
                    row.set(QStringLiteral("FQuickNum"), codes.pinyin);
                    row.set(QStringLiteral("FQuickNum_Wb"), codes.wubi);
                    row.setSql(QStringLiteral("FEditTime"), QStringLiteral("localtimestamp(0)"));
                    values.clear();
                    sql = row.updateSql(table, values) + QStringLiteral(" where FItemID = ?");
                    values << id;
                    cn.Execute(sql, values);

                    if (product && m_lib.garment) {
                        cn.Execute(QStringLiteral("update t_ICItem set FSizeID = ? where FItemID = ?"), {sizeGroup, id});
                        cn.Execute(QStringLiteral("update t_Item set FSizeGroupID = ? where FItemID = ?"), {sizeGroup, id});
                        if (rs_Ikpo_NewSizeRelation) {
                            QList<QPair<int, int>> moves;
                            db::Recordset &map = *rs_Ikpo_NewSizeRelation;
                            // The map is read from its first row in each attempt, since the one
                            // before has left the cursor at the end. The count is asked first so
                            // that an empty map is not rewound.
                            if (map.RecordCount() > 0) map.MoveFirst();
                            for (; !map.Eof(); map.MoveNext())
                                moves.append({map.value(QStringLiteral("FOldItemID")).toInt(),
                                              map.value(QStringLiteral("FNewItemID")).toInt()});
                            moveProductSizes(cn, id, moves);
                        }
                    }
                    if (rs_BarCode) {
                        // The barcodes are replaced as a whole. A null recordset leaves the stored
                        // ones alone, while one without rows removes them all.
                        cn.Execute(QStringLiteral("delete from t_ICItem_BarCode where FItemID = ?"), {id});
                        insertBarCodes(cn, id, *rs_BarCode, barCodeStart);
                    }
                    if (product && rsModifyPrice) writePrices(cn, id, *rsModifyPrice);
                }
                if (N != O) {
                    // The descendants take the new code and level; they are the
                    // codes that go on with a "." after the old one, so "10…"
                    // stays when "1" changes.
                    const QString oldPrefix = O + QLatin1Char('.');
                    // Moving "01.02" to "03" gives -1, which takes a descendant from level 2 to
                    // level 1 in the statement below.
                    const int levelShift = levelOf(N) - levelOf(O);
                    // With "01.02" becoming "03", the code "01.02.05" is cut from its 6th
                    // character, leaving ".05", and becomes "03.05". The level is counted from the
                    // dots of the old code, since an update's expressions see the row as it was.
                    // Comparing with left() instead of like keeps "%" and "_" in a code from
                    // acting as wildcards.
                    cn.Execute(QStringLiteral("update t_Item set FNumber = cast(? as varchar) || substr(FNumber, ?), "
                                              "FLevel = length(FNumber) - length(replace(FNumber, '.', '')) + ?, "
                                              "FEditTime = localtimestamp(0) "
                                              "where FItemClassID = ? and left(FNumber, ?) = cast(? as varchar)"),
                               {N, int(O.size()) + 1, levelShift, cls, int(oldPrefix.size()), oldPrefix});
                    // The class table keeps its own copy of each code, so the same rewrite is
                    // needed there; otherwise the two tables would disagree about the descendants.
                    cn.Execute(QStringLiteral("update %1 set FNumber = cast(? as varchar) || substr(FNumber, ?), "
                                              "FEditTime = localtimestamp(0) where left(FNumber, ?) = cast(? as varchar)")
                                   .arg(table),
                               {N, int(O.size()) + 1, int(oldPrefix.size()), oldPrefix});
                }
                // The subtree is addressed by the new code because the descendants have been
                // rewritten by now. It is refreshed even when the code stayed the same, as the
                // stored paths hold the group's name too.
                if (blnGroup)
                    updateGroupPaths(cn, cls, {GroupPathScope::Subtree, 0, N + QLatin1Char('.')});
                else
                    updateGroupPaths(cn, cls, {GroupPathScope::Item, id, {}});
                if (m_hooks.write) m_hooks.write(cn, id);
                tx.markSave();
                tx.commit();
            });
        } catch (const Error &e) {
            // Another user's save took the code between check and commit.
            if (isCodeConflict(e)) raise(withCode(opt.takenCodeOnModify, N));
            throw;
        }
        return true;
    } catch (const Error &e) {
        throw rethrowAs(e, m_lib.options().updateError);
    }
}

bool ItemData::RenameItem(int itemClassId, int itemId, const QString &name)
{
    // Builds a small editor grid from the stored record and hands it to ModifyItem, so a rename
    // goes through the same lock, checks and path refresh as an edit. Columns that are not in the
    // grid do not appear in the update and keep their values.
    FieldGrid grid;
    QString code, oldName, sizeName;
    bool group = false;
    m_lib.guarded([&] {
        db::Connection cn(m_lib.connString);
        auto current = cn.OpenRecordset(
            QStringLiteral("select t1.FNumber, t1.FName, t1.FDetail, s.FName as FSizeGroupName, t2.* from t_Item t1 "
                           "join %1 t2 on t2.FItemID = t1.FItemID left join t_Item s on s.FItemID = t1.FSizeGroupID "
                           "and s.FItemClassID = 15 where t1.FItemID = ?")
                .arg(classTableOf(cn, itemClassId)),
            {itemId});
        if (current->Eof()) zq::raise(QStringLiteral("数据已经被删除!"));
        code = current->value(QStringLiteral("FNumber")).toString();
        oldName = current->value(QStringLiteral("FName")).toString();
        group = current->value(QStringLiteral("FDetail")).toInt() == 0;
        // The garment edition stores the size group the card names.
        sizeName = current->value(QStringLiteral("FSizeGroupName")).toString();
        grid.rows.clear();
        // The order is fixed: recordShortCodes takes row 0 for the code and row 1 for the name.
        grid.rows.push_back({code, QStringLiteral("FNumber"), QStringLiteral("varchar"), code});
        grid.rows.push_back({name, QStringLiteral("FName"), QStringLiteral("varchar"), name});
        // Leaves the lambda only; the rename goes on with the two rows above, which is enough for
        // the other classes.
        if (itemClassId != 4) return;
        // The product's short code also takes its model and the user
        // fields that join it; they go back as they are, each as its type.
        QHash<QString, QString> types;
        // Keyed by lower-case name, because the column names of the recordset may differ in case
        // from the metadata.
        for (auto d = cn.OpenRecordset(QStringLiteral("select lower(FFieldName), FDataType from t_ItemDetail "
                                                      "where FItemClassID = 4"));
             !d->Eof(); d->MoveNext())
            types.insert(d->value(0).toString().trimmed(), d->value(1).toString().trimmed());
        for (int i = 0; i < current->Fields().Count(); ++i) {
            const QString field = current->Fields(i).Name();
            if (field.compare(QLatin1String("FModel"), Qt::CaseInsensitive) != 0 && !isShortCodeUserField(field))
                continue;
            const QVariant stored = current->value(i);
            // A null stays out of the grid so that the column remains null; sent as an empty cell
            // it would be stored as '' or 0, depending on its type.
            if (vb::isNull(stored)) continue;
            // A column without metadata is treated as varchar, which gridAssignments stores as it
            // is.
            const QString type = types.value(field.toLower(), QStringLiteral("varchar"));
            // A date is written in one fixed form, which gridAssignments then parses back into a
            // date.
            const QString v = type.compare(QLatin1String("datetime"), Qt::CaseInsensitive) == 0
                                  ? stored.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                  : stored.toString();
            grid.rows.push_back({v, field, type, v});
        }
    });
    // The stored code goes in both as the old number and in the grid, so the rename moves no
    // descendants.
    return ModifyItem(itemClassId, group, itemId, code, oldName, grid, sizeName);
}

// ------------------------------------------------------------------ deletion

QString lockAndFindUse(db::Connection &cn, int itemClassId, int itemId)
{
    // Has to run inside the caller's transaction: the class lock and the row lock below end with
    // it, and only until then does the answer "not used" hold.
    lockClassCodes(cn, itemClassId);
    // The row lock makes other transactions that want to update, delete or lock this node wait.
    cn.Execute(QStringLiteral("select 1 from t_Item where FItemID = ? for update"), {itemId});
    auto refs = cn.OpenRecordset(QStringLiteral("select FTableRef, FFieldRef from t_ReferenceTable "
                                                "where FItemClassID = ?"),
                                 {itemClassId});
    for (; !refs->Eof(); refs->MoveNext()) {
        const QString table = refs->Fields(QStringLiteral("FTableRef")).toString().trimmed();
        const QString field = refs->Fields(QStringLiteral("FFieldRef")).toString().trimmed();
        // A table that this account set does not have uses nothing.
        if (!tableExists(cn, table, field)) continue;
        // The search stops at the first hit, since one use is enough. A field holding 0 counts as
        // no reference, so id 0 is never reported as used.
        auto used = cn.OpenRecordset(QStringLiteral("select 1 from %1 where %2 = ? and %2 <> 0 limit 1")
                                         .arg(sqlName(table), sqlName(field)),
                                     {itemId});
        // The table's name is the answer, and DelItem may show it to the user; an empty text means
        // that no use was found.
        if (!used->Eof()) return table;
    }
    return {};
}

void moveProductSizes(db::Connection &cn, int itemId, const QList<QPair<int, int>> &oldToNew)
{
    static const char *const sizeTables[] = {"ICStockBillEntry_1", "ICBillEntry_1",   "ICOrderEntry_1",
                                              "ICBal_Entry",        "ICInitData_Entry", "t_ICItem_BarCode",
                                              "ICPD_DataEntry",     "ICPD_BillEntry",   "ICPD_BackDataDetail"};
    // Tables without the column are sorted out once, ahead of the pairs, because an update naming
    // a missing table or column would fail the whole save.
    QStringList present;
    for (const char *t : sizeTables)
        if (tableExists(cn, QLatin1String(t), QStringLiteral("FSizeID"))) present << QLatin1String(t);
    // The pairs run in list order, each on the result of the one before. With 5 to 6 followed by 6
    // to 7, a row of size 5 would end at 7, so a new size should not return as a later old size.
    for (const auto &[from, to] : oldToNew)
        for (const QString &t : present)
            cn.Execute(QStringLiteral("update %1 set FSizeID = ? where FItemID = ? and FSizeID = ?").arg(t),
                       {to, itemId, from});
}

void deleteForGood(db::Connection &cn, int itemClassId, const QString &table, int itemId)
{
    // Neither checks nor commits: the caller must have found the record unused and without
    // members, and must hold the transaction that makes these deletes one step.
    cn.Execute(QStringLiteral("delete from t_Item where FItemID = ?"), {itemId});
    cn.Execute(QStringLiteral("delete from %1 where FItemID = ?").arg(sqlName(table)), {itemId});
    if (tableExists(cn, QStringLiteral("t_ICItem_BarCode")))
        cn.Execute(QStringLiteral("delete from t_ICItem_BarCode where FItemID = ?"), {itemId});
    if (itemClassId == 4) {
        // A product removed for good takes its colours and picture along.
        cn.Execute(QStringLiteral("delete from t_Color where FItemID = ?"), {itemId});
        cn.Execute(QStringLiteral("delete from t_icitem_Picture where FItemID = ?"), {itemId});
    }
}

bool ItemData::DelItem(int lngItemClassID, int lngItemID, QString &strRtnInFo, bool blnIsCheck)
{
    const int cls = lngItemClassID, id = lngItemID;
    try {
        db::Connection cn(m_lib.connString);
        // The record is locked, checked and deleted in one transaction, so
        // no use and no member can appear between the check and the delete.
        QString usedIn;
        bool hasMembers = false, deleted = false;
        retryOnLock([&] {
            db::Transaction tx(cn);
            usedIn = lockAndFindUse(cn, cls, id);
            // Reset in each attempt, so that an attempt broken off by a deadlock leaves no answer
            // behind.
            hasMembers = deleted = false;
            // Nothing has been written up to here, so leaving without a commit loses nothing. A
            // check ends here as well, whatever was found.
            if (!usedIn.isEmpty() || blnIsCheck) return;
            // Nodes at the top have FParentID 0, so without the last condition an id of 0 would
            // find them all as its members.
            auto members = cn.OpenRecordset(QStringLiteral("select 1 from t_Item where FItemClassID = ? and "
                                                           "FParentID = ? and FParentID <> 0 limit 1"),
                                            {cls, id});
            hasMembers = !members->Eof();
            if (hasMembers) return;
            const QString table = classTableOf(cn, cls);
            m_lib.SetCurTableName(table);
            deleteForGood(cn, cls, table, id);
            tx.markSave();
            tx.commit();
            // Set after the commit, so a commit that fails is not reported as a deletion.
            deleted = true;
        });
        if (usedIn.isEmpty()) {
            if (hasMembers) strRtnInFo = QStringLiteral("您要删除的资料存在下级，请先删除其下级资料！");
            return blnIsCheck || deleted;
        }
        // A check only reports: a node in use cannot simply be deleted.
        if (blnIsCheck) return false;
        const QString usedText = m_lib.options().inUseQuestionNamesTable
                                     ? QStringLiteral("您要删除的数据已经被使用过（表“%1”)，如果选择删除,").arg(usedIn)
                                     : QStringLiteral("您要删除的数据已经被使用过，如果选择删除,");
        // The first transaction is over by now, so no lock is held while the user decides.
        const int answer =
            ui::MsgBox(usedText + LineBreak + QStringLiteral("系统将自动将其放入垃圾桶，以后将不可再使用该项目,") +
                           LineBreak + QStringLiteral("是否真的要删除？"),
                       ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2);
        if (answer != ui::mb::Yes) return false;
        // Both marks or neither.
        retryOnLock([&] {
            db::Transaction tx(cn);
            cn.Execute(QStringLiteral("update t_Item set FDeleted = 1 where FItemID = ? and FItemClassID = ?"),
                       {id, cls});
            // A class that is not listed in t_ItemClass gets the mark in t_Item alone, without a
            // class table being looked up.
            auto known = cn.OpenRecordset(QStringLiteral("select 1 from t_ItemClass where FItemClassID = ?"), {cls});
            if (!known->Eof())
                cn.Execute(QStringLiteral("update %1 set FDel = 1 where FItemID = ?").arg(classTableOf(cn, cls)), {id});
            tx.markSave();
            tx.commit();
        });
        return true;
    } catch (const Error &e) {
        throw rethrowAs(e, m_lib.options().dataError);
    }
}

// ------------------------------------------------------------------ codes

int ItemData::GenParentID(const QString &strNumber, int lngItemClassID) const
{
    // The qualification is needed: inside the class the plain name finds this member and not the
    // free function. The same holds for the four forwarding methods below.
    return archive::GenParentID(m_lib, strNumber, lngItemClassID);
}

void ItemData::SetParentID(const QString &strNumber, db::Connection &Cn, int lngItemClassID) const
{
    archive::SetParentID(m_lib, strNumber, Cn, lngItemClassID);
}

QString ItemData::InitNumber(int lngItemClassID, int lngParentID) const
{
    return archive::InitNumber(m_lib, lngItemClassID, lngParentID);
}

QString ItemData::NextNumber(const QString &strNumber) { return archive::NextNumber(strNumber); }
QString ItemData::GenShortNumber(const QString &strNumber) { return archive::GenShortNumber(strNumber); }

// ------------------------------------------------------------------ group paths

void ItemData::UpdateGroupNumber(int itemClassID, int ItemID, int NewGroupID) const
{
    // Only t_Organization and t_ICItem are given group paths by updateGroupPaths, so other classes
    // return before a connection is opened.
    if (itemClassID != 1 && itemClassID != 4) return;
    db::Connection cn(m_lib.connString);
    cn.setCommandTimeout(0);
    GroupPathScope scope;
    // The single record goes first; the group counts only without a record id, and then just its
    // direct children are refreshed. With neither, the scope keeps its default.
    if (ItemID > 0)
        scope = {GroupPathScope::Item, ItemID, {}};
    else if (NewGroupID > 0)
        scope = {GroupPathScope::Children, NewGroupID, {}};
    db::Transaction tx(cn);
    updateGroupPaths(cn, itemClassID, scope);
    tx.commit();
}

void ItemData::UpdateGroupNumber(int itemClassID, int ItemID, const QString &GroupNumber) const
{
    if (itemClassID != 1 && itemClassID != 4) return;
    GroupPathScope scope;
    // Here the code goes before the record id, the other way round from the overload above. The
    // added "." limits "01" to codes such as "01.02" and leaves out "010.1" and the group itself.
    if (!GroupNumber.isEmpty())
        scope = {GroupPathScope::Subtree, 0, GroupNumber + QLatin1Char('.')};
    else if (ItemID > 0)
        scope = {GroupPathScope::Item, ItemID, {}};
    db::Connection cn(m_lib.connString);
    cn.setCommandTimeout(0);
    db::Transaction tx(cn);
    updateGroupPaths(cn, itemClassID, scope);
    tx.commit();
}

void ItemData::updateGroupPaths(db::Connection &cn, int itemClassId, const GroupPathScope &scope) const
{
    QString table;
    if (itemClassId == 1)
        table = QStringLiteral("t_Organization");
    else if (itemClassId == 4)
        table = QStringLiteral("t_ICItem");
    else
        return;

    QString where;
    QVariantList scopeValues;
    // Each case supplies a condition on the alias r and its values in matching order, because the
    // same pair is used by all the statements below.
    switch (scope.kind) {
    case GroupPathScope::Item:
        where = QStringLiteral("r.FItemID = ?");
        scopeValues << scope.id;
        break;
    case GroupPathScope::Children:
        where = QStringLiteral("r.FParentID = ?");
        scopeValues << scope.id;
        break;
    case GroupPathScope::Subtree:
        where = QStringLiteral("left(r.FNumber, ?) = cast(? as varchar)");
        scopeValues << int(scope.codePrefix.size()) << scope.codePrefix;
        break;
    case GroupPathScope::All:
        where = QStringLiteral("1=1");
        break;
    }
    // The statements below touch only records that have an ancestor at the level in question.
    // Without this clearing, a record moved from three groups deep to one would keep its old
    // FGroup2 and FGroup3.
    cn.Execute(QStringLiteral("update %1 r set FGroup1 = '', FGroup2 = '', FGroup3 = '' where %2").arg(table, where),
               scopeValues);
    // A group is an ancestor of a record when its code and a "." begin the
    // record's code; levels 1 to 3 are found through the group's parents.
    const QString ancestors[] = {
        QStringLiteral("from t_Item g where g.FParentID = 0"),
        QStringLiteral("from t_Item g join t_Item p on p.FItemID = g.FParentID where p.FParentID = 0"),
        QStringLiteral("from t_Item g join t_Item p on p.FItemID = g.FParentID "
                       "join t_Item pp on pp.FItemID = p.FParentID where pp.FParentID = 0"),
    };
    for (int level = 1; level <= 3; ++level) {
        // The order follows the placeholders: separator in the set clause, class id in the
        // conditions, then the values of the scope.
        QVariantList values{m_lib.options().groupPathSeparator, itemClassId};
        values += scopeValues;
        // For the record 01.02.005 below "01" (A) and "01.02" (B), with "/" as separator, level 1
        // stores "01/A" and level 2 "01.02/B"; level 3 finds no group and stays empty. Comparing
        // one character more than the group's code, with its ".", keeps "01" from passing as an
        // ancestor of "010.1".
        cn.Execute(QStringLiteral("update %1 r set FGroup%2 = g.FNumber || cast(? as varchar) || coalesce(g.FName, '') "
                                  "%3 and g.FItemClassID = ? and g.FDetail = 0 "
                                  "and left(r.FNumber, length(g.FNumber) + 1) = g.FNumber || '.' and %4")
                       .arg(table)
                       .arg(level)
                       .arg(ancestors[level - 1], where),
                   values);
    }
}

// ------------------------------------------------------------------ lists

std::shared_ptr<db::Recordset> ItemData::GetItemDetail(int lngClassID, bool bContailGroup, const Condition &cFilter,
                                                       bool blnOrderByName, bool ShowStockQty,
                                                       bool /*JoinBarCodeTable*/)
{
    const bool product = lngClassID == 4;
    const Options &opt = m_lib.options();
    // With groups the node is the t_Item row (t1) and its class-table row
    // (t2) may be missing; without them t2 leads.
    const bool groups = opt.listGroups;
    const QString node = groups ? QStringLiteral("t1") : QStringLiteral("t2");
    std::shared_ptr<db::Recordset> result;
    m_lib.guarded([&] {
        const QString disabled = settings::GetSetting(opt.settingsApp, QStringLiteral("TempValue"),
                                                      QStringLiteral("DisabledViewOrgaGroupID"));
        if (!m_head || m_head->classId != lngClassID || m_head->connString != m_lib.connString ||
            m_head->garment != m_lib.garment) {
            auto head = std::make_unique<ListHead>();
            head->classId = lngClassID;
            head->connString = m_lib.connString;
            head->garment = m_lib.garment;
            db::Connection cn(m_lib.connString);
            const QString table = classTableOf(cn, lngClassID);
            QString select = QStringLiteral("t2.*");
            QString from = QStringLiteral("%1 t2 join t_Item t1 on t1.FItemID = t2.FItemID").arg(table);
            if (groups) {
                select += QStringLiteral(", t1.FName as FGroupName, t1.FNumber as FGroupNumber, "
                                         "t1.FItemID as FGroupItemID, t1.FDetail");
                // Starting from t_Item with a left join keeps groups that have no class-table row.
                // Their t2 columns are null, which is why the test on FDel further down uses
                // coalesce.
                from = QStringLiteral("t_Item t1 left join %1 t2 on t2.FItemID = t1.FItemID").arg(table);
            }
            auto refs = cn.OpenRecordset(QStringLiteral("select d.FFieldName, d.FAials, d.FConSQL, c.FTableName "
                                                        "from t_ItemDetail d join t_ItemClass c "
                                                        "on c.FItemClassID = d.FRefItemClassID "
                                                        "where d.FItemClassID = ? and d.FRefItemClassID > 0 "
                                                        "order by d.FFieldID, d.FInterID"),
                                         {lngClassID});
            for (; !refs->Eof(); refs->MoveNext()) {
                const QString alias = sqlName(refs->Fields(QStringLiteral("FAials")).toString().trimmed());
                // FConSQL is SQL text kept in the metadata, so it passes through
                // checkedSelectItems before it becomes part of the select list.
                const QString shown =
                    selectListText(checkedSelectItems(refs->Fields(QStringLiteral("FConSQL")).toString()));
                if (!shown.isEmpty()) select += QStringLiteral(", ") + shown;
                // A left join, so a record whose reference is empty or points to a missing row
                // stays in the list with nulls in the shown columns.
                from += QStringLiteral(" left join %1 %2 on t2.%3 = %2.FItemID")
                            .arg(sqlName(refs->Fields(QStringLiteral("FTableName")).toString().trimmed()), alias,
                                 sqlName(refs->Fields(QStringLiteral("FFieldName")).toString().trimmed()));
            }
            head->where = groups ? Condition{QStringLiteral("t1.FItemClassID = ?"), {lngClassID}}
                                 : Condition{QStringLiteral("1=1"), {}};
            if (product && !m_lib.garment) {
                // The whole main units in stock: 25 with an exchange rate of 12 give 2. A rate of
                // 0 or null counts as 1, which avoids a division by zero.
                select += QStringLiteral(", Stock.FStockQty, floor(Stock.FStockQty / cast(case when "
                                         "coalesce(t2.FExchange, 0) = 0 then 1 else t2.FExchange end "
                                         "as numeric(18,6))) as FStockMainQty");
                from += QStringLiteral(" left join sp_GetItemDetail(4, ?) Stock on Stock.FItemID = t2.FItemID");
                head->stockJoin = true;
            }
            if (product) {
                // The size group by its name, not its inner id.
                select += QStringLiteral(", SizeOf.FName as FSizeID_Name");
                from += QStringLiteral(" left join (select FItemID, FName from t_Item where FItemClassID = 15) SizeOf "
                                       "on SizeOf.FItemID = t2.FSizeID");
            }
            if (product && m_lib.garment) {
                select += QStringLiteral(", t1.FSizeGroupID, Size.FName as FSizeGroup");
                from += QStringLiteral(" left join (select FItemID, FName from t_Item where FItemClassID = 15) Size "
                                       "on Size.FItemID = t1.FSizeGroupID");
            }
            head->select = QStringLiteral("select %1 from %2").arg(select, from);
            // The head is stored once it is complete; if reading the metadata fails, the one kept
            // before stays in place.
            m_head = std::move(head);
        }

        QVariantList values;
        // The stock join stands in the from clause, ahead of the where placeholders, so its value
        // must be bound first.
        if (m_head->stockJoin) values << (ShowStockQty ? 1 : 0);
        Condition where = m_head->where;
        if (product && !m_lib.garment) where &= GetGoodsLimitSql(m_lib, QStringLiteral("t2."));
        if (groups && !bContailGroup) where &= Condition{QStringLiteral("t1.FDetail = 1"), {}};
        if (!m_lib.numberPrefix.isEmpty()) {
            where &= Condition{QStringLiteral("left(%1.FNumber, length(cast(? as varchar))) = cast(? as varchar)").arg(node),
                               {m_lib.numberPrefix, m_lib.numberPrefix}};
            // The prefix serves a single list: it is cleared as soon as it is used, and for that
            // list it takes the place of the caller's filter, which is not applied.
            m_lib.numberPrefix.clear();
        } else {
            where &= cFilter;
        }
        if (lngClassID == 1 && (!opt.deptLimitKmrOnly || Library::isKmrAccount())) where &= GetDeptLimitSql(m_lib);
        if (!disabled.trimmed().isEmpty()) {
            QVariantList ids;
            // Entries that are no integers are dropped, so "5, x,7" leaves 5 and 7. If nothing is
            // left, no condition is added.
            for (const QString &e : disabled.split(QLatin1Char(','))) {
                bool ok = false;
                const int v = e.trimmed().toInt(&ok);
                if (ok) ids << v;
            }
            if (!ids.isEmpty()) where &= inList(node + QStringLiteral(".FItemID"), ids, true);
        }
        where &= Condition{QStringLiteral("coalesce(t2.FDel, 0) = 0"), {}};
        // Collected after the last condition has been joined, so the values follow the text from
        // left to right behind the stock value.
        values += where.values;
        QString order;
        // With groups, FDetail leads the order by code, which puts groups (0) ahead of records
        // (1). Ordering by name mixes the two.
        if (groups)
            order = blnOrderByName ? QStringLiteral("t1.FName") : QStringLiteral("t1.FDetail, t1.FNumber");
        else
            order = blnOrderByName ? QStringLiteral("t2.FName") : QStringLiteral("t2.FNumber");
        m_lastStatement = QStringLiteral("%1 where %2 order by %3").arg(m_head->select, where.sql, order);
        auto rs = std::make_shared<db::Recordset>();
        // Opened through the connection string, so the recordset returned does not hang on the
        // local connection used for the metadata.
        rs->Open(m_lastStatement, m_lib.connString, values);
        result = rs;
    });
    return result;
}

std::shared_ptr<db::Recordset> ItemData::ReadItemDesc(int lngItemClassID, bool /*AskCheckGrant*/, bool ForView) const
{
    std::shared_ptr<db::Recordset> result;
    m_lib.guarded([&] {
        // The setting's key holds the user id, so each user has a list of hidden price styles of
        // their own.
        const QString hiddenPrices =
            settings::GetSetting(m_lib.options().settingsApp, QStringLiteral("TempValue"),
                                 QStringLiteral("DisViewPriceID:%1").arg(m_lib.userId));
        // The four fields named here are returned whatever their visibility flag says; the other
        // fields depend on the flag for viewing or for editing.
        QString sql = QStringLiteral("select * from t_ItemDetail where FItemClassID = ? and (%1 = 1 or "
                                     "upper(FFieldName) in ('FITEMID', 'FNUMBER', 'FNAME', 'FEXCHANGE'))")
                          .arg(ForView ? QStringLiteral("FVisibleForUse") : QStringLiteral("FVisibleForEdit"));
        QVariantList values{lngItemClassID};
        if (!m_lib.purchasePriceVisible)
            sql += QStringLiteral(" and lower(FFieldName) not in ('fpurprice', 'fpjcost', 'fpurprice_freight')");
        QVariantList styles;
        for (const QString &e : hiddenPrices.split(QLatin1Char(','))) {
            if (!e.trimmed().isEmpty()) styles << e.trimmed();
        }
        if (!styles.isEmpty()) {
            // The price field of a style is "FPrice_" followed by its id.
            const Condition hidden = inList(QStringLiteral("substr(FFieldName, 8, 10)"), styles);
            // The backslash makes the underscore a literal character; as a wildcard it would let
            // another character stand after "fprice". The seven characters of "FPrice_" are
            // skipped by starting at the 8th, so FPrice_12 is compared as "12".
            sql += QStringLiteral(" and not (lower(FFieldName) like 'fprice\\_%' and ") + hidden.sql +
                   QLatin1Char(')');
            values += hidden.values;
        }
        if (!m_lib.garment) sql += QStringLiteral(" and lower(FFieldName) <> 'fsizegroup'");
        sql += QStringLiteral(" order by FFieldID, FInterID");
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(sql, m_lib.connString, values);
        result = rs;
    });
    return result;
}

// ------------------------------------------------------------------ user

QString ItemData::UserName()
{
    // Kept after the first successful lookup. An unknown user gives an empty text, which is not
    // taken as an answer, so the next call asks the database again.
    if (!m_userName.isEmpty()) return m_userName;
    db::Recordset rs;
    rs.Open(QStringLiteral("select FUserName from t_User where FUserID = ?"), m_lib.connString, {m_lib.userId});
    if (!rs.Eof()) m_userName = rs["FUserName"].toString();
    return m_userName;
}

int ItemData::UserDeptID() const
{
    db::Recordset rs;
    // The user's department is matched by its name, because the join runs over FDeptName. The
    // result is 0 when the user is unknown or no department has that name.
    rs.Open(QStringLiteral("select d.FItemID from t_User u join t_DepartMent d on d.FName = u.FDeptName "
                           "where u.FUserID = ?"),
            m_lib.connString, {m_lib.userId});
    return rs.Eof() ? 0 : rs["FItemID"].toInt();
}

}  // namespace zq::archive
