/*
 * Checks values against the column declarations of the schema and raises on the first one that
 * does not fit. limitOf turns a type text into a Limit, and limits() keeps the results by
 * lower-case table and column name. The two public checks look up the limits there and have fault
 * test each value; fault returns the words of the refusal, or an empty text when the value fits.
 * refuse then puts the place and the field's caption before those words and raises.
 */
#include "common/columnlimits.h"

#include "core/error.h"
#include "db/datatypes.h"
#include "db/recordset.h"
#include "database/schema.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <vector>

namespace zq::common {

namespace {

// A default of -1, or a range whose ends are equal, means that the rule is not set. fault tries
// length, digits, range and date in this order and applies only the first that is set, so a column
// with none of them is checked for null alone.
struct Limit {
    int length = -1;        // characters of varchar(n) / char(n)
    int wholeDigits = -1;   // digits before the point of numeric(p,s)
    int decimals = -1;      // digits after it (s)
    qint64 low = 0, high = 0;   // range of an integer column (high > low when set)
    bool date = false;
    bool notNull = false;
    bool pieces = false;    // a quantity of pieces: whole
};

// Examples: varchar(50) gives length 50, numeric(12,2) gives 10 whole digits and 2 decimals, and
// numeric(5) gives 5 and 0. A type that matches no branch, such as text or bigint, keeps the
// defaults and accepts whatever is not a forbidden null.
Limit limitOf(const QString &typeText)
{
    const QString type = typeText.trimmed().toLower();
    Limit l;
    l.notNull = type.contains(QLatin1String("not null"));
    static const QRegularExpression text(QStringLiteral(R"(^(?:varchar|character varying|char|character)\s*\((\d+)\))"));
    static const QRegularExpression number(QStringLiteral(R"(^(?:numeric|decimal)\s*\((\d+)\s*(?:,\s*(\d+))?\))"));
    // The patterns are tied to the start of the text only, so a default or a constraint after the
    // type does not disturb the match.
    if (const auto m = text.match(type); m.hasMatch()) {
        l.length = m.captured(1).toInt();
    } else if (const auto n = number.match(type); n.hasMatch()) {
        l.decimals = n.captured(2).isEmpty() ? 0 : n.captured(2).toInt();
        l.wholeDigits = n.captured(1).toInt() - l.decimals;
    } else if (type.startsWith(QLatin1String("smallint"))) {
        l.low = -32768;
        l.high = 32767;
    } else if (type.startsWith(QLatin1String("integer")) || type.startsWith(QLatin1String("int "))
               || type == QLatin1String("int")) {
        // The short name is matched with a blank after it or as the whole text, because a bare
        // "int" prefix would also take interval for an integer column.
        l.low = -2147483648LL;
        l.high = 2147483647LL;
    } else if (type.startsWith(QLatin1String("date")) || type.startsWith(QLatin1String("timestamp"))) {
        l.date = true;
    }
    return l;
}

// Lower-case table → lower-case column → limit, from the declarations.
const QHash<QString, QHash<QString, Limit>> &limits()
{
    // Built on the first call and never changed afterwards, so references and pointers into it
    // stay valid while the program runs; refuseBadRows relies on this.
    static const QHash<QString, QHash<QString, Limit>> all = [] {
        QHash<QString, QHash<QString, Limit>> out;
        for (const database::Group &g : database::accountSetGroups())
            for (const database::Table &t : g.tables) {
                auto &columns = out[t.name.toLower()];
                for (const database::Column &c : t.columns) columns.insert(c.name.toLower(), limitOf(c.type));
            }
        // The quantities of the stock, order and count lines are pieces,
        // whole as every total of them is.
        for (const char *table : {"icstockbillentry", "icstockbillentry_1", "icinitdata", "icinitdata_entry", "icpd_data",
                                  "icpd_dataentry", "icorderentry", "icorderentry_1"}) {
            // Table and column are written in lower case here because the keys of the map are. A
            // declaration without this column is passed over.
            const auto qty = out[QLatin1String(table)].find(QStringLiteral("fqty"));
            if (qty != out[QLatin1String(table)].end()) qty->pieces = true;
        }
        return out;
    }();
    return all;
}

// The value as plain decimal text ("" when it is not a number).
QString decimalText(const QVariant &v)
{
    // An exact decimal keeps its own digits; taking it through a double could add or lose some.
    if (db::isExactDecimal(v)) return db::valueText(v);
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        return v.toString();
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        // Infinity and NaN become an empty text, which the later checks refuse as no number.
        if (!std::isfinite(d)) return {};
        // Six places hide the binary noise of a double: 0.1 + 0.2 becomes "0.300000", which
        // decimalsOf counts as one decimal.
        return QString::number(d, 'f', 6);
    }
    default:
        return v.toString().trimmed();
    }
}

// Digits before the point, without a sign or leading zeros; -1 when the
// text is no plain decimal number.
int wholeDigitsOf(const QString &text)
{
    // "007.50" has 1 whole digit and ".5" has 0. A form with an exponent or thousands separators
    // does not match and gives -1. An empty text and a lone point do match the pattern, so they
    // are ruled out separately.
    static const QRegularExpression plain(QStringLiteral(R"(^[+-]?(\d*)(?:\.\d*)?$)"));
    const auto m = plain.match(text);
    if (!m.hasMatch() || text == QLatin1String(".") || text.isEmpty()) return -1;
    QString whole = m.captured(1);
    while (whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    return int(whole.size());
}

// Digits after the point that are not trailing zeros, of a text
// wholeDigitsOf reads.
int decimalsOf(const QString &text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0) return 0;
    // In "12.500" the end moves back from 6 to 4, which leaves 1 decimal; in "12.00" it stops
    // right after the point and leaves 0. Zeros typed for looks therefore never cause a refusal.
    qsizetype end = text.size();
    while (end > point + 1 && text[end - 1] == QLatin1Char('0')) --end;
    return int(end - point - 1);
}

// Does not return, so the loops that call it stop at the first bad value. With where "第3行" and
// column FRemark the message starts 第3行“备注”. A caption that is given replaces the one found by
// column name.
void refuse(const QString &where, const QString &column, const QString &what, const QString &caption = {})
{
    zq::raise(where + QStringLiteral("“%1”").arg(caption.isEmpty() ? fieldCaption(column) : caption) + what);
}

}  // namespace

QString fieldCaption(const QString &column)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("fremark"), QStringLiteral("备注")},      {QStringLiteral("fmemo"), QStringLiteral("备注")},
        {QStringLiteral("fbillno"), QStringLiteral("单据编号")},  {QStringLiteral("fcause"), QStringLiteral("事由")},
        {QStringLiteral("fowner"), QStringLiteral("姓名")},       {QStringLiteral("fphone"), QStringLiteral("电话")},
        {QStringLiteral("fdate"), QStringLiteral("日期")},        {QStringLiteral("fqty"), QStringLiteral("数量")},
        {QStringLiteral("fprice"), QStringLiteral("单价")},       {QStringLiteral("famount"), QStringLiteral("金额")},
        {QStringLiteral("fzkrate"), QStringLiteral("折扣")},      {QStringLiteral("fretailprice"), QStringLiteral("零售价")},
        {QStringLiteral("fretailamount"), QStringLiteral("零售金额")},
        {QStringLiteral("fsumqty"), QStringLiteral("合计数量")},  {QStringLiteral("fsumamount"), QStringLiteral("合计金额")},
        {QStringLiteral("fhisprice"), QStringLiteral("上次进价")}, {QStringLiteral("fcolor"), QStringLiteral("颜色")},
        {QStringLiteral("fitemid"), QStringLiteral("商品")},      {QStringLiteral("fclassname"), QStringLiteral("班次")},
        {QStringLiteral("fmachine"), QStringLiteral("机器名")},   {QStringLiteral("frowkey"), QStringLiteral("行标识")},
        {QStringLiteral("fsettleamount"), QStringLiteral("结算金额")}, {QStringLiteral("foddment"), QStringLiteral("抹零")},
        {QStringLiteral("fexp"), QStringLiteral("摘要")},
        {QStringLiteral("fvipno"), QStringLiteral("会员卡号")},  {QStringLiteral("fsex"), QStringLiteral("性别")},
        {QStringLiteral("fmovephone"), QStringLiteral("手机")},   {QStringLiteral("faddress"), QStringLiteral("地址")},
        {QStringLiteral("fcompany"), QStringLiteral("工作单位")}, {QStringLiteral("fpostcode"), QStringLiteral("邮编")},
        {QStringLiteral("femail"), QStringLiteral("电子邮件")},   {QStringLiteral("fsize"), QStringLiteral("尺码")},
        {QStringLiteral("fname"), QStringLiteral("名称")},        {QStringLiteral("frelation"), QStringLiteral("关系")},
        {QStringLiteral("fmemo1"), QStringLiteral("备注1")},      {QStringLiteral("fmemo2"), QStringLiteral("备注2")},
        {QStringLiteral("fmemo3"), QStringLiteral("备注3")},      {QStringLiteral("fsumjf_un"), QStringLiteral("可用积分")},
        {QStringLiteral("funit"), QStringLiteral("单位")},        {QStringLiteral("fmainunit"), QStringLiteral("单位")},
        {QStringLiteral("funit1"), QStringLiteral("单位")},       {QStringLiteral("funit2"), QStringLiteral("单位")},
        {QStringLiteral("fexchange"), QStringLiteral("包装数")},  {QStringLiteral("fexchange1"), QStringLiteral("包装数")},
        {QStringLiteral("fexchange2"), QStringLiteral("包装数")},
    };
    // The keys are lower case, so the column may come in whatever case the caller uses; an unknown
    // one is returned as it was written.
    return captions.value(column.toLower(), column);
}

namespace {

// A recordset's own refusals (a line's "12a" as 数量) name the field so too.
[[maybe_unused]] const bool g_fieldCaptions = (db::setFieldCaptions(&fieldCaption), true);

// What is wrong with a value for its column (empty when nothing).
QString fault(const Limit &l, const QVariant &value)
{
    // Null is settled first, so the tests below can count on a value.
    if (db::isNull(value)) return l.notNull ? QStringLiteral("不能为空！") : QString();
    if (l.length >= 0) {
        // Counts code points, as the server counts characters for varchar(n). A rare character
        // that takes two QChars is one here, while QString::size() would count it as two.
        const qsizetype n = value.toString().toUcs4().size();
        if (n > l.length) return QStringLiteral("太长：最多%1个字，现在是%2个字！").arg(l.length).arg(n);
    } else if (l.wholeDigits >= 0) {
        const QString text = decimalText(value);
        // The text must be known to be a plain number before decimalsOf reads it, so the -1 case
        // is handled first.
        const int digits = wholeDigitsOf(text);
        if (digits < 0) return QStringLiteral("“%1”不是数字！").arg(value.toString());
        if (digits > l.wholeDigits) return QStringLiteral("“%1”超出范围：整数部分最多%2位！").arg(text).arg(l.wholeDigits);
        // The server would round the rest away without a word.
        if (decimalsOf(text) > l.decimals)
            return QStringLiteral("“%1”的小数太多：最多%2位小数！").arg(text).arg(l.decimals);
        // Reached when the declaration itself allows decimals: 1.5 pieces would fit numeric(10,2)
        // but is refused here, while 1.00 passes.
        if (l.pieces && decimalsOf(text) > 0) return QStringLiteral("“%1”不是整数：数量以件计！").arg(text);
    } else if (l.high > l.low) {
        bool ok = false;
        // A text such as "12a" or "1.5" converts to no whole number and gets the same words as a
        // number outside the range.
        const qint64 n = decimalText(value).toLongLong(&ok);
        if (!ok || n < l.low || n > l.high) return QStringLiteral("“%1”超出范围！").arg(value.toString());
    } else if (l.date) {
        // A date-time is judged by its date part alone. A text goes through QVariant's ISO
        // reading, so "2012-02-30" gives an invalid date and is refused.
        const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (!d.isValid() || d.year() < 1 || d.year() > 9999)
            return QStringLiteral("“%1”不是可能的日期！").arg(value.toString());
    }
    return {};
}

}  // namespace

void refuseBadValues(const QString &table, const QList<ColumnValue> &values, const QString &where)
{
    const auto t = limits().constFind(table.toLower());
    // A table the schema does not declare passes as a whole, just as a single undeclared column
    // does below.
    if (t == limits().constEnd()) return;
    for (const ColumnValue &cv : values) {
        const auto c = t->constFind(cv.column.toLower());
        if (c == t->constEnd()) continue;
        const QString what = fault(*c, cv.value);
        if (!what.isEmpty()) refuse(where, cv.column, what, cv.caption);
    }
}

void refuseBadRows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    const auto t = limits().constFind(table.toLower());
    if (t == limits().constEnd()) return;
    // Each column's limit found once, not once a row: a counter sale checks
    // its lines at every settle.
    std::vector<const Limit *> limit;
    limit.reserve(size_t(columns.size()));
    for (const QString &column : columns) {
        const auto c = t->constFind(column.toLower());
        // A null pointer marks an undeclared column, whose values are skipped in every row. The
        // entries must stay in step with columns, since both are read by the same index.
        limit.push_back(c == t->constEnd() ? nullptr : &*c);
    }
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < columns.size() && c < rows[r].size(); ++c) {
            // Rows are gone through from the top, so the refusal names the uppermost bad row. A
            // row shorter than columns is checked only as far as it reaches; its absent values are
            // not reported, even for a column that allows no null.
            if (!limit[size_t(c)]) continue;
            const QString what = fault(*limit[size_t(c)], rows[r][c]);
            if (!what.isEmpty()) refuse(QStringLiteral("第%1行").arg(r + 1), columns[c], what);
        }
}

}  // namespace zq::common
