/*
 * Steps dotted codes as text and finds free ones in t_Item. NextNumber is the single step that the
 * searches share: NextFreeCode repeats it against a list in memory, while InitNumber and
 * FreeNumber go through firstFreeCode, which repeats it against the database. A code found this
 * way is looked up but not reserved. GenParentID and SetParentID tie a code to its parent by
 * cutting off the last segment, and database work that starts from a Library runs inside
 * library.guarded.
 */
#include "archive/numbering.h"

#include "archive/library.h"
#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "vb/vb.h"

#include <QSet>

#include <algorithm>

#include <cmath>

namespace zq::archive {

namespace {

// Digits with at most one point between them ("0009", "01.0001"): the
// codes that count up as numbers.
bool readsAsNumber(const QString &code)
{
    qsizetype dots = 0, digits = 0;
    for (const QChar ch : code) {
        if (ch == QLatin1Char('.')) {
            // The count restarts at the point, so both sides need a digit: ".5" fails here and
            // "01." fails at the end. "01.01.0001" fails at its second point.
            if (++dots > 1 || digits == 0) return false;
            digits = 0;
        } else if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            ++digits;
        } else {
            return false;
        }
    }
    return digits > 0;
}

// The digits a segment starts with, without leading zeros ("" for none).
QString leadingDigits(const QString &segment)
{
    qsizetype n = 0;
    while (n < segment.size() && segment.at(n) >= QLatin1Char('0') && segment.at(n) <= QLatin1Char('9')) ++n;
    // Dropping the zeros lets compareDigits go by length. "0009" gives "9", and "0000" gives "",
    // which stands for 0.
    QString digits = segment.left(n);
    while (digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    return digits;
}

// The number after a run of digits, written out ("" reads as 0).
QString plusOne(QString digits)
{
    qsizetype i = digits.size() - 1;
    // Trailing nines become 0 and carry on: "199" gives "200". When the carry runs past the first
    // digit, or there are no digits, a 1 goes in front, so "99" gives "100" and "" gives "1".
    for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i) digits[i] = QLatin1Char('0');
    if (i < 0) return QLatin1Char('1') + digits;
    digits[i] = QChar(digits.at(i).unicode() + 1);
    return digits;
}

// Two runs of digits without leading zeros, as numbers.
int compareDigits(const QString &a, const QString &b)
{
    // Without leading zeros the longer run is the larger number, so "10" is above "9"; text order
    // decides only between equal lengths.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// `proposal`, or the first code after it that no node of the class holds,
// under the parent or anywhere else; `known` are codes already known taken.
QString firstFreeCode(db::Connection &cn, int itemClassId, QString proposal, QSet<QString> known)
{
    for (int round = 0; round < 1000; ++round) {
        // Known codes are passed over in memory, so a query is spent only on a code not yet seen.
        // The counter keeps the loop finite.
        for (qsizetype n = 0; n <= known.size() && known.contains(proposal); ++n) proposal = NextNumber(proposal);
        auto taken = cn.OpenRecordset(QStringLiteral("select 1 from t_Item where FItemClassID = ? and FNumber = ?"),
                                      {itemClassId, proposal});
        if (taken->Eof()) break;
        // Remembering the taken code makes the next round step past it.
        known.insert(proposal);
    }
    return proposal;
}

}  // namespace

QString RepeatString(const QString &text, int count)
{
    return count > 0 ? text.repeated(count) : QString();
}

int CountChar(const QString &text, QChar ch) { return int(text.count(ch)); }

QString GenShortNumber(const QString &code) { return QString(code).remove(QLatin1Char('.')); }

QString parentCode(const QString &code)
{
    const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : code.left(dot);
}

QString lastSegment(const QString &code)
{
    const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? code : code.mid(dot + 1);
}

QString NextNumber(const QString &code)
{
    const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
    const QString head = dot < 0 ? QString() : code.left(dot + 1);
    const QString tail = dot < 0 ? code : code.mid(dot + 1);
    // Codes are text: only their digits count, so "01.E500" is no 1.0E500
    // and a long run of digits never overflows a number.
    if (readsAsNumber(code) || code.endsWith(QLatin1Char('9'))) {
        // "01.0009" has the tail "0009", which reduces to "9", steps to "10" and is padded back to
        // "0010". A final 9 comes here even in a code that is no number, because stepping that
        // character would give ":"; "A9" has no leading digits, so it becomes "01".
        QString next = plusOne(leadingDigits(tail));
        if (next.size() < tail.size()) next.prepend(RepeatString(QStringLiteral("0"), int(tail.size() - next.size())));
        return head + next;
    }
    if (code.isEmpty()) return QStringLiteral("0001");
    // Stepping the last character needs one: "01." has an empty tail and ends here, also when a
    // search reaches this point with such a code.
    if (tail.isEmpty()) throw Error(5, QStringLiteral("无效的过程调用或参数"));
    return head + tail.left(tail.size() - 1) + QChar(char16_t(tail.back().unicode() + 1));
}

QString NextFreeCode(const QStringList &codes)
{
    if (codes.isEmpty()) return QString();
    // Text order would put "03.9" above "03.10".
    auto below = [](const QString &a, const QString &b) {
        // Only the last segments are compared as numbers, which suits codes under one parent; the
        // whole text just breaks ties, such as "03.9" against "03.09".
        const int order = compareDigits(leadingDigits(lastSegment(a)), leadingDigits(lastSegment(b)));
        return order != 0 ? order < 0 : a < b;
    };
    QString next = NextNumber(*std::max_element(codes.begin(), codes.end(), below));
    const QSet<QString> held(codes.begin(), codes.end());
    for (qsizetype n = 0; n <= held.size() && held.contains(next); ++n) next = NextNumber(next);
    return next;
}

QString shiftedCode(const QString &code, int steps)
{
    const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
    const QString prefix = dot < 0 ? QString() : code.left(dot);
    const QString seg = dot < 0 ? code : code.mid(dot + 1);
    // The last character is never counted as a leading zero, so "0000" still leaves "0" to
    // calculate with.
    qsizetype zeros = 0;
    while (zeros < seg.size() - 1 && seg.at(zeros) == QLatin1Char('0')) ++zeros;
    const QString numberPart = seg.mid(zeros);
    qsizetype digits = 0;
    while (digits < numberPart.size() && numberPart.at(digits).isDigit()) ++digits;
    const qint64 value = (digits ? numberPart.left(digits).toLongLong() : 0) + steps;
    const QString number = QString::number(value);
    const qsizetype growth = number.size() - numberPart.size();
    // Growth uses up leading zeros. "0009" +1 has three zeros and grows by one digit, so two stay:
    // "0010". "0100" -1 shrinks, so its one zero stays: "099". "99" +1 has none to give and widens
    // to "100".
    const qsizetype kept = growth > zeros ? 0 : (growth < 0 ? zeros : zeros - growth);
    return (dot < 0 ? QString() : prefix + QLatin1Char('.')) + QString(kept, QLatin1Char('0')) + number;
}

int GenParentID(const Library &library, const QString &number, int itemClassId)
{
    if (!number.contains(QLatin1Char('.'))) return 0;
    // -1 means no such group and differs from the 0 of a top-level code, which is returned without
    // a query.
    int id = -1;
    library.guarded([&] {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FItemID from t_Item where FDetail = 0 and FNumber = ? and FItemClassID = ?"),
                library.connString, {parentCode(number), itemClassId});
        id = rs.Eof() ? -1 : rs["FItemID"].toInt();
    });
    return id;
}

void SetParentID(const Library &library, const QString &number, db::Connection &connection, int itemClassId)
{
    if (!number.contains(QLatin1Char('.'))) return;
    const QString parent = parentCode(number);
    library.guarded([&] {
        // The parent is matched by code within the class; when no node has that code, the update
        // changes nothing.
        connection.Execute(QStringLiteral("update t_Item set FDetail = 0 where FNumber = ? and FItemClassID = ?"),
                           {parent, itemClassId});
        // The class's own table, whatever class the library was last used for.
        const QString table = classTableOf(connection, itemClassId);
        connection.Execute(QStringLiteral("delete from %1 where FNumber = ?").arg(table), {parent});
    });
}

QString InitNumber(const Library &library, int itemClassId, int parentId)
{
    const NumberingRules &rules = library.options().numbering;
    QString proposal;
    library.guarded([&] {
        db::Connection cn(library.connString);
        // Byte order, so the maximum does not depend on the server's collation.
        auto rs = cn.OpenRecordset(QStringLiteral("select max(FNumber collate \"C\") as FMax from t_Item "
                                                  "where FItemClassID = ? and FParentID = ?"),
                                   {itemClassId, parentId});
        QSet<QString> siblings;
        // max over no rows still returns one row holding Null, so Null and not Eof tells that
        // there are no children.
        if (!rs->Fields(QStringLiteral("FMax")).isNull()) {
            // A highest code that cannot step ("01.") proposes nothing: the
            // clerk types the code.
            const QString highest = rs->Fields(QStringLiteral("FMax")).toString();
            // This leaves only the lambda; InitNumber then returns the still empty proposal.
            if (highest.endsWith(QLatin1Char('.'))) return;
            proposal = NextNumber(highest);
            auto all = cn.OpenRecordset(
                QStringLiteral("select FNumber from t_Item where FItemClassID = ? and FParentID = ?"),
                {itemClassId, parentId});
            // The siblings' codes spare a query for each one stepped over: with "9" and "10" the
            // maximum is "9", the proposal "10" is known, and "11" is the first one looked up.
            for (; !all->Eof(); all->MoveNext()) siblings.insert(all->Fields(QStringLiteral("FNumber")).toString());
        } else {
            auto parent = cn.OpenRecordset(
                QStringLiteral("select FNumber from t_Item where FItemClassID = ? and FItemID = ?"),
                {itemClassId, parentId});
            // No parent row is taken as the top level. Under the group "01" the default rules give
            // "01.0001".
            proposal = parent->Eof() ? rules.firstTopCode
                                     : parent->Fields(QStringLiteral("FNumber")).toString() + QLatin1Char('.') +
                                           rules.firstChildSegment;
        }
        // The text maximum need not be the last code ("9" sorts after "10").
        proposal = firstFreeCode(cn, itemClassId, proposal, siblings);
    });
    return proposal;
}

QString FreeNumber(const Library &library, int itemClassId, const QString &code)
{
    QString free;
    library.guarded([&] {
        db::Connection cn(library.connString);
        free = firstFreeCode(cn, itemClassId, code, {});
    });
    return free;
}

}  // namespace zq::archive
