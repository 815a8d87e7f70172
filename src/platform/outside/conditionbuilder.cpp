/*
 * Turns the rows a user fills into a grid into one SQL condition with separate bound values, and
 * into the same condition in words. SetFieldList sets two parallel lists: a row's caption is
 * looked up in the first, and its index picks the SQL expression from the second. The caption's
 * tail decides how the value is checked and cast. GetCondition reads the rows from top to bottom
 * and stops at the first it cannot accept. Saving and loading move raw cell texts through the
 * settings as JSON, so values are checked when the condition is asked for, not when they are
 * stored.
 */
#include "outside/conditionbuilder.h"

#include "db/condition.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QDate>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zq::outside {

namespace {

const QString BuilderApp = QStringLiteral("Zq_Filter");
const QString BuilderSection = QStringLiteral("Condition");
const QString AndWord = QStringLiteral("并且");
const QString OrWord = QStringLiteral("或者");

enum class ValueKind { Free, Number, Choice, Record, Date };

// The order of the tests matters: a caption with an @ is a choice whatever its listed texts end
// with. Date goes by the caption's ending alone, so 单据日期 is a date while 日期范围 is a free value.
ValueKind kindOf(const QString &caption)
{
    if (caption.contains(QLatin1Char('@'))) return ValueKind::Choice;
    if (caption.endsWith(QLatin1Char('('))) return ValueKind::Number;
    static const QRegularExpression record(QStringLiteral("\\d{3}\\)$"));
    if (record.match(caption).hasMatch()) return ValueKind::Record;
    if (caption.endsWith(QStringLiteral("日期"))) return ValueKind::Date;
    return ValueKind::Free;
}

// Exactly one of op and pattern is set in each entry, and GetCondition branches on op. In the
// pattern %%1% only the middle %1 is replaced, so the value 现金 gives %现金%, and %1% gives 现金%.
struct Comparison {
    const char *word;
    const char *op;      // for the plain comparisons
    const char *pattern; // for the LIKE ones: "%1" stands for the escaped value
    bool negate;
};

// The comparisons offered, in the order the list shows them.
const Comparison Comparisons[] = {
    {"等于", "=", nullptr, false},          {"不等于", "<>", nullptr, false},
    {"大于", ">", nullptr, false},          {"大于等于", ">=", nullptr, false},
    {"小于", "<", nullptr, false},          {"小于等于", "<=", nullptr, false},
    {"包含", nullptr, "%%1%", false},       {"不包含", nullptr, "%%1%", true},
    {"开头是", nullptr, "%1%", false},
};

// Returns a pointer into the static table, or nullptr for an unknown or empty word.
const Comparison *comparisonNamed(const QString &word)
{
    for (const Comparison &c : Comparisons)
        if (word == QString::fromUtf8(c.word)) return &c;
    return nullptr;
}

bool isDecimal(const QString &text)
{
    // Takes 12, -3. and .5, but not an empty text, 1e5 or 1,000.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return number.match(text).hasMatch();
}

// Only brackets of the one kind, possibly repeated.
bool onlyBrackets(const QString &text, QChar bracket)
{
    // An empty text passes, since most rows carry no bracket.
    for (const QChar c : text)
        if (c != bracket) return false;
    return true;
}

}  // namespace

ConditionBuilder::ConditionBuilder(QWidget *parent) : QWidget(parent)
{
    m_grid = new ui::FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("fgCondition"));
    // Six columns, matching the Column enum and the six cells per row that saving writes and
    // loading demands. The widget starts with the header alone; the first blank row comes with
    // SetFieldList.
    m_grid->setCols(6);
    m_grid->setRows(1);
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(0);
    const char *heads[] = {"关系", "(", "字段", "比较", "值", ")"};
    const int widths[] = {800, 400, 1800, 1100, 1800, 400};
    for (int c = 0; c < 6; ++c) {
        m_grid->setTextMatrix(0, c, QString::fromUtf8(heads[c]));
        m_grid->setColWidth(c, widths[c]);
    }
    m_grid->setColComboList(ColJoin, AndWord + QLatin1Char('|') + OrWord);
    QStringList words;
    for (const Comparison &c : Comparisons) words << QString::fromUtf8(c.word);
    // Built from the table that comparisonNamed searches, so a word picked from the list is always
    // found again.
    m_grid->setColComboList(ColCompare, words.join(QLatin1Char('|')));
    m_grid->setEditable(ui::FlexGrid::EditKeyboardMouse);

    auto *add = new QPushButton(QStringLiteral("增加条件"), this);
    add->setObjectName(QStringLiteral("cmdAddRow"));
    auto *remove = new QPushButton(QStringLiteral("删除条件"), this);
    remove->setObjectName(QStringLiteral("cmdRemoveRow"));
    connect(add, &QPushButton::clicked, this, &ConditionBuilder::AddRow);
    connect(remove, &QPushButton::clicked, this, [this] { RemoveRow(m_grid->Row()); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_grid);
    box->addLayout(buttons);
}

// Cuts off just the tail that kindOf recognised: 年度( loses one character, 供应商代码020) loses four,
// and 付款方式@现金|欠款 keeps what stands before the @. A date caption has no tail to cut.
QString ConditionBuilder::shownCaption(const QString &caption)
{
    switch (kindOf(caption)) {
    case ValueKind::Choice: return caption.section(QLatin1Char('@'), 0, 0);
    case ValueKind::Number: return caption.chopped(1);
    case ValueKind::Record: return caption.chopped(4);
    case ValueKind::Free:
    case ValueKind::Date: break;
    }
    return caption;
}

void ConditionBuilder::SetFieldList(const QString &connString, const QStringList &captions,
                                    const QStringList &expressions, const QString &key, const QString &edition)
{
    m_connString = connString;
    m_key = key;
    m_edition = edition;
    // Surplus entries of the longer list are dropped, so that one index is valid in both lists.
    const qsizetype n = std::min(captions.size(), expressions.size());
    m_captions = captions.mid(0, n);
    m_expressions = expressions.mid(0, n);
    QStringList shown;
    for (const QString &c : m_captions) shown << shownCaption(c);
    m_grid->setColComboList(ColField, shown.join(QLatin1Char('|')));
    ClearCondition();
}

void ConditionBuilder::ClearCondition()
{
    m_grid->setRows(1);
    m_tip.clear();
    AddRow();
}

void ConditionBuilder::AddRow()
{
    const int row = m_grid->Rows();
    m_grid->setRows(row + 1);
    // Row 1 is the first below the header and has nothing before it to be joined to.
    if (row > 1) m_grid->setTextMatrix(row, ColJoin, AndWord);
}

void ConditionBuilder::RemoveRow(int row)
{
    // Refuses the header and a row number outside the grid, which the button can pass when no row
    // is current.
    if (row < 1 || row >= m_grid->Rows()) return;
    m_grid->RemoveItem(row);
    if (m_grid->Rows() == 1) AddRow();
}

// Accepts the full caption as well as the shown one, because the grid's list offers captions
// without their tails. When two fields show the same caption, the first is taken.
int ConditionBuilder::fieldIndex(const QString &caption) const
{
    for (int i = 0; i < m_captions.size(); ++i)
        if (caption == m_captions.at(i) || caption == shownCaption(m_captions.at(i))) return i;
    return -1;
}

// An empty condition comes back both on failure and when no row names a field, so the caller has
// to look at valid to tell them apart. A failure leaves the previous tip in place.
db::Condition ConditionBuilder::GetCondition(bool &valid)
{
    valid = false;
    const auto fail = [this](const QString &why) {
        emit ShowMessage(why, ui::mb::Exclamation);
        return db::Condition{};
    };
    QString sql, tip;
    QVariantList values;
    int depth = 0;
    // Marks the first row that names a field, which need not be row 1: blank rows are passed over,
    // and the connective of the first used row is ignored.
    bool first = true;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        const QString caption = m_grid->TextMatrix(r, ColField).trimmed();
        if (caption.isEmpty()) continue;
        const QString open = m_grid->TextMatrix(r, ColOpen).trimmed();
        const QString close = m_grid->TextMatrix(r, ColClose).trimmed();
        const QString word = m_grid->TextMatrix(r, ColCompare).trimmed();
        const QString value = m_grid->TextMatrix(r, ColValue).trimmed();
        const QString join = m_grid->TextMatrix(r, ColJoin).trimmed();
        const int field = fieldIndex(caption);
        const Comparison *cmp = comparisonNamed(word);
        if (field < 0) return fail(QStringLiteral("第%1行的字段“%2”不可选！").arg(r).arg(caption));
        if (!cmp) return fail(QStringLiteral("第%1行没有选择比较方式！").arg(r));
        if (!onlyBrackets(open, QLatin1Char('(')) || !onlyBrackets(close, QLatin1Char(')')))
            return fail(QStringLiteral("第%1行的括号不正确！").arg(r));
        const QString full = m_captions.at(field);
        const ValueKind kind = kindOf(full);
        if (kind == ValueKind::Number && !isDecimal(value))
            return fail(QStringLiteral("第%1行的值必须是数字！").arg(r));
        const QDate date = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
        // A whole date is needed only for the plain comparisons. The LIKE ones work on text, so
        // 开头是 accepts a part such as 2011-09.
        if (kind == ValueKind::Date && cmp->op && !date.isValid())
            return fail(QStringLiteral("第%1行的值必须是日期（如2011-09-01）！").arg(r));
        if (kind == ValueKind::Choice && !full.section(QLatin1Char('@'), 1).split(QLatin1Char('|')).contains(value))
            return fail(QStringLiteral("第%1行的值不在可选范围内！").arg(r));
        if (!first && join != AndWord && join != OrWord)
            return fail(QStringLiteral("第%1行没有选择关系！").arg(r));

        depth += int(open.size());
        depth -= int(close.size());
        // Checked after each row, because a closing bracket in row 1 and an opening one in row 2
        // would add up to 0 at the end and still be in the wrong order.
        if (depth < 0) return fail(QStringLiteral("括号不配对！"));

        const QString expr = m_expressions.at(field);
        QString term;
        // The casts make the database compare by number or date; as texts, 9 would sort after 10.
        if (cmp->op) {
            if (kind == ValueKind::Number)
                term = QStringLiteral("%1 %2 cast(? as numeric)").arg(expr, QLatin1String(cmp->op));
            else if (kind == ValueKind::Date)
                term = QStringLiteral("%1 %2 cast(? as date)").arg(expr, QLatin1String(cmp->op));
            else
                term = QStringLiteral("%1 %2 ?").arg(expr, QLatin1String(cmp->op));
            values << (kind == ValueKind::Date ? QVariant(date) : QVariant(value));
        } else {
            // The cast lets LIKE work on columns that are not text. A NULL becomes an empty text,
            // so that 不包含 also finds rows without a value; NULL itself would satisfy neither form.
            term = QStringLiteral("coalesce(cast(%1 as varchar), '') %2like ?")
                       .arg(expr, cmp->negate ? QStringLiteral("not ") : QString());
            values << QString::fromUtf8(cmp->pattern).replace(QStringLiteral("%1"), db::likeLiteral(value));
        }
        if (!first) {
            sql += join == OrWord ? QStringLiteral(" or ") : QStringLiteral(" and ");
            tip += QLatin1Char(' ') + join + QLatin1Char(' ');
        }
        sql += open + term + close;
        tip += open + shownCaption(full) + QLatin1Char(' ') + word + QLatin1Char(' ') + value + close;
        first = false;
    }
    if (depth != 0) return fail(QStringLiteral("括号不配对！"));
    valid = true;
    m_tip = tip;
    if (sql.isEmpty()) return {};
    // The outer brackets hold an "or" together when the caller joins this with conditions of its
    // own.
    return {QLatin1Char('(') + sql + QLatin1Char(')'), values};
}

// A scheme's rows stand under the key and the scheme name (hex, so any
// name makes a plain setting key).
QString ConditionBuilder::storageKey(const QString &scheme) const
{
    // The unnamed set lies under the key itself. A scheme called A is stored under the key
    // followed by .Scheme.41.
    if (scheme.isEmpty()) return m_key;
    return m_key + QStringLiteral(".Scheme.") + QString::fromLatin1(scheme.toUtf8().toHex());
}

// Stores the rows without checking them, so half-finished ones survive. With no row that names a
// field an empty array is written, replacing what was remembered before.
void ConditionBuilder::SaveCondition(const QString &scheme)
{
    if (m_key.isEmpty()) return;
    QJsonArray rows;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        if (m_grid->TextMatrix(r, ColField).trimmed().isEmpty()) continue;
        QJsonArray cells;
        for (int c = 0; c < 6; ++c) cells.append(m_grid->TextMatrix(r, c));
        rows.append(cells);
    }
    settings::SaveSetting(BuilderApp, BuilderSection, storageKey(scheme),
                          QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
}

void ConditionBuilder::LoadCondition(const QString &scheme)
{
    if (m_key.isEmpty()) return;
    const QJsonArray rows = QJsonDocument::fromJson(
                                settings::GetSetting(BuilderApp, BuilderSection, storageKey(scheme), QString()).toUtf8())
                                .array();
    // From here the current rows are gone, even when nothing was remembered: a missing or
    // unreadable setting parses to an empty array, and one blank row is left.
    m_grid->setRows(1);
    for (const QJsonValue &row : rows) {
        const QJsonArray cells = row.toArray();
        if (cells.size() != 6 || fieldIndex(cells.at(ColField).toString()) < 0) continue;
        const int at = m_grid->Rows();
        m_grid->setRows(at + 1);
        for (int c = 0; c < 6; ++c) m_grid->setTextMatrix(at, c, cells.at(c).toString());
    }
    if (m_grid->Rows() == 1) AddRow();
}

}  // namespace zq::outside
