/*
 * Checks a product card held in a grid and saves it through the shared archive store, together
 * with its colours and picture. AddItem and ModifyItem first look for the parent category, then
 * call prepare, which refuses bad values and installs hooks, and last call the store. The hooks
 * carry the checks and writes that need the save's own connection, so prepare must run before
 * every save. Refusals travel as Error exceptions, while a missing parent category is reported in
 * a message box and returned as false. The remaining functions convert colour lists and propose
 * product codes.
 */
#include "products/itemdata.h"

#include "archive/fieldgrid.h"
#include "archive/numbering.h"
#include "common/columnlimits.h"
#include "core/currency.h"
#include "core/typednumber.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "products/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace zq::products {

namespace {

// The FItemClassID under which products are kept in t_Item; the store calls and code queries here
// pass it.
constexpr int Products = 4;

// The style number the grid holds: the shown text of its FProductNo row.
QString styleNumberOf(const ui::FlexGrid &flex)
{
    const int nameCol = flex.ColIndex(QStringLiteral("FieldName"));
    // Row 0 holds the headings, so the search starts at 1; a grid without a FieldName column gives
    // an empty style number.
    for (int r = 1; nameCol >= 0 && r < flex.Rows(); ++r) {
        if (flex.TextMatrix(r, nameCol).trimmed().compare(QLatin1String("FProductNo"), Qt::CaseInsensitive) == 0)
            return flex.TextMatrix(r, 1);
    }
    return {};
}

// Reads the Value column, not the shown text in column 1, because the id is wanted here. A missing
// row, a missing column or a text that is no integer gives 0.
int sizeGroupOf(const ui::FlexGrid &flex)
{
    const int nameCol = flex.ColIndex(QStringLiteral("FieldName"));
    const int valueCol = flex.ColIndex(QStringLiteral("Value"));
    for (int r = 1; nameCol >= 0 && valueCol >= 0 && r < flex.Rows(); ++r) {
        if (flex.TextMatrix(r, nameCol).trimmed().compare(QLatin1String("FSizeID"), Qt::CaseInsensitive) == 0)
            return flex.TextMatrix(r, valueCol).trimmed().toInt();
    }
    return 0;
}

}  // namespace

// Both type and name must fit, without regard to case: FPurPrice as “Decimal” is a price, while a
// varchar whose name contains “price” is not.
bool ItemData::isPriceField(const QString &fieldName, const QString &dataType)
{
    return dataType.trimmed().compare(QLatin1String("decimal"), Qt::CaseInsensitive) == 0
           && (fieldName.contains(QLatin1String("price"), Qt::CaseInsensitive)
               || fieldName.contains(QLatin1String("cost"), Qt::CaseInsensitive));
}

namespace {

// The price rows of a card-shaped grid, in order.
QList<int> priceRows(const ui::FlexGrid &flex)
{
    const int nameCol = flex.ColIndex(QStringLiteral("FieldName"));
    const int typeCol = flex.ColIndex(QStringLiteral("DataType"));
    QList<int> rows;
    if (nameCol < 0 || typeCol < 0) return rows;
    for (int r = 1; r < flex.Rows(); ++r)
        if (ItemData::isPriceField(flex.TextMatrix(r, nameCol), flex.TextMatrix(r, typeCol))) rows << r;
    return rows;
}

// Prefers the value stored in the caption cell and falls back to its displayed text when the cell
// stores none.
QString captionOf(const ui::FlexGrid &flex, int row)
{
    const QVariant plain = flex.Cell(row, 0);
    return (plain.isValid() ? plain.toString() : flex.TextMatrix(row, 0)).trimmed();
}

}  // namespace

// Returns the first offending row, or 0 for none; 0 is free for that use because priceRows starts
// at row 1.
int ItemData::negativePriceRow(const ui::FlexGrid &flex)
{
    for (const int r : priceRows(flex)) {
        // Thousands commas are dropped before parsing, so “-1,200.50” is caught as negative. Text
        // that does not parse is passed over here.
        const auto v = Currency::parse(flex.TextMatrix(r, 1).trimmed().remove(QLatin1Char(',')));
        if (v && *v < Currency()) return r;
    }
    return 0;
}

// An empty price is allowed; anything else is judged by typedNumberRefusal, and an empty result
// means no objection.
QString ItemData::priceRefusal(const QString &caption, const QString &text)
{
    return text.trimmed().isEmpty() ? QString() : typedNumberRefusal(caption, text);
}

QString ItemData::textRefusal(const QString &caption, const QString &text, int length)
{
    // Counts whole characters, not UTF-16 units: an emoji outside the basic plane counts 1 here
    // but 2 in QString::size(). A length of 0 or less means no limit.
    const qsizetype n = text.toUcs4().size();
    if (length <= 0 || n <= length) return {};
    return QStringLiteral("“%1”太长：最多%2个字，现在是%3个字！").arg(caption).arg(length).arg(n);
}

namespace {

// What the product's columns cannot hold is refused naming its field, so
// that the server never cuts a text or rounds a figure unsaid, whoever
// hands the grid: a text too long, a number with more decimals than the
// column keeps. A number field holding no number keeps the library's rule
// (stored as 0).
void refuseUnkeptValues(const ui::FlexGrid &flex)
{
    // Accepts “12”, “12.”, “.5” and “-3.20”, but not “1e5” or an empty text; what fails the
    // pattern is left out of the check.
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const archive::FieldGrid grid = archive::FieldGrid::fromFlexGrid(flex);
    QList<common::ColumnValue> values;
    for (size_t i = 0; i < grid.rows.size(); ++i) {
        const archive::FieldRow &r = grid.rows[i];
        const QString type = r.dataType.trimmed().toLower();
        // Entry 0 of the field grid is row 1 of the FlexGrid, below the headings, hence the added
        // 1.
        const QString caption = captionOf(flex, int(i) + 1);
        if (type == QLatin1String("varchar") || type == QLatin1String("char")) {
            values.append({r.fieldName.trimmed(), r.value, caption});
        } else if (type == QLatin1String("decimal")) {
            const QString number = r.value.trimmed().remove(QLatin1Char(','));
            if (plain.match(number).hasMatch()) values.append({r.fieldName.trimmed(), number, caption});
        }
    }
    // Text and decimal fields are collected first and tested in one call against the columns of
    // t_ICItem; fields of other types are not passed on.
    common::refuseBadValues(QStringLiteral("t_ICItem"), values);
}

}  // namespace

QString ItemData::negativePriceMessage(const QString &caption)
{
    return QStringLiteral("“%1”不能为负数！").arg(caption);
}

// Returns the refusal text, or an empty string when the number is free. selfId keeps a product
// from colliding with itself, and the byte-wise order makes the product named in the message
// predictable when several match.
QString ItemData::styleNumberTaken(db::Connection &cn, const QString &styleNumber, int selfId)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select FNumber, FName from t_ICItem where lower(FProductNo) = lower(?) and FItemID <> ? "
                                              "order by FNumber collate \"C\" limit 1"),
                               {styleNumber, selfId});
    if (rs->Eof()) return {};
    return QStringLiteral("禁止货号重复！货号“%1”已是商品“%2 %3”的货号。")
        .arg(styleNumber, rs->Fields(QStringLiteral("FNumber")).toString(), rs->Fields(QStringLiteral("FName")).toString());
}

// Finds codes that differ in letter case alone: with “AB01” stored, “ab01” is refused. An
// identical spelling is excluded by the FNumber <> ? condition and gives no message here.
QString ItemData::codeTakenInOtherCase(db::Connection &cn, const QString &code, int selfId)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select FNumber, FName from t_Item where FItemClassID = ? and FDetail = 1 "
                                              "and lower(FNumber) = lower(?) and FNumber <> ? and FItemID <> ? "
                                              "order by FNumber collate \"C\" limit 1"),
                               {Products, code, code, selfId});
    if (rs->Eof()) return {};
    return QStringLiteral("禁止代码重复！代码“%1”已是商品“%2 %3”的代码（代码不分大小写）。")
        .arg(code, rs->Fields(QStringLiteral("FNumber")).toString(), rs->Fields(QStringLiteral("FName")).toString());
}

// Splits at commas, then each entry at its first star: “01*红,蓝,,02*a*b” gives 01 with 红, 蓝 without
// a number, and 02 with “a*b”. Empty entries are dropped and blanks are kept.
std::vector<ColorEntry> splitColors(const QString &text)
{
    std::vector<ColorEntry> out;
    for (const QString &entry : text.split(QLatin1Char(','))) {
        if (entry.isEmpty()) continue;
        const qsizetype star = entry.indexOf(QLatin1Char('*'));
        if (star < 0)
            out.push_back({QString(), entry});
        else
            out.push_back({entry.left(star), entry.mid(star + 1)});
    }
    return out;
}

// The counterpart of splitColors: a colour without a number is written as its bare name, so
// “01*红,蓝” survives a round trip unchanged.
QString joinColors(const std::vector<ColorEntry> &colors)
{
    QStringList entries;
    for (const ColorEntry &c : colors)
        entries << (c.number.isEmpty() ? c.name : c.number + QLatin1Char('*') + c.name);
    return entries.join(QLatin1Char(','));
}

// Fills in number and name for colours typed as one word. The result keeps the length and order of
// the input, which the merge in prepare relies on.
std::vector<ColorEntry> archiveColors(db::Connection &cn, std::vector<ColorEntry> colors)
{
    for (ColorEntry &c : colors) {
        if (!c.number.isEmpty() || c.name.isEmpty()) continue;
        // The word may be a name or a number. A name match sorts first, since true comes before
        // false in descending order, so a colour named “10” wins over one numbered 10.
        auto rs = cn.OpenRecordset(QStringLiteral("select coalesce(FNumber, '') as FNumber, coalesce(FName, '') as FName "
                                                  "from t_Item where FItemClassID = 21 and (FName = ? or FNumber = ?) "
                                                  "order by (FName = ?) desc, FNumber collate \"C\" limit 1"),
                                   {c.name, c.name, c.name});
        // Without a match, or with a nameless one, the typed word stays as it is and has no
        // number.
        if (rs->Eof() || rs->Fields(QStringLiteral("FName")).toString().isEmpty()) continue;
        c.number = rs->Fields(QStringLiteral("FNumber")).toString();
        c.name = rs->Fields(QStringLiteral("FName")).toString();
    }
    return colors;
}

ItemData::ItemData(QObject *parent)
    : QObject(parent), m_store(std::make_unique<archive::ItemData>(productLibrary()))
{
    // The answer is passed on by reference, so what a receiver writes into it reaches the store
    // when the emit returns.
    connect(m_store.get(), &archive::ItemData::AskDuplicate, this,
            [this](const QString &msg, short &answer) { emit AskDuplicate(msg, answer); });
}

ItemData::~ItemData() = default;

// A code without a dot has no parent to look for and passes at once. A missing parent is reported
// to the user here, so callers just return false.
bool ItemData::categoryExists(const QString &code) const
{
    if (!code.contains(QLatin1Char('.'))) return true;
    const QString parent = archive::parentCode(code);
    bool found = false;
    productLibrary().guarded([&] {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FItemID from t_CateGory where FTypeID = 1 and FNumber = ?"), GetConnString(),
                {parent});
        found = !rs.Eof();
    });
    if (!found) ui::MsgBox(QStringLiteral("上级代码“%1”不存在！").arg(parent), ui::mb::Exclamation);
    return found;
}

// Does the work that must precede a save: grid checks and reading the picture run at once, while
// checks and writes that need the database are left to the hooks. Raising an Error here stops the
// save before the store is called.
void ItemData::prepare(const ui::FlexGrid &flex, const Companions &with)
{
    archive::SaveHooks hooks;
    hooks.sizeGroupId = sizeGroupOf(flex);
    // Checked under the code lock, so two stations never both take it.
    const QString styleNumber = styleNumberOf(flex);
    if (const int row = negativePriceRow(flex)) raise(negativePriceMessage(captionOf(flex, row)));
    refuseUnkeptValues(flex);
    const QString code = archive::FieldGrid::fromFlexGrid(flex).code();
    // The strings are captured by value because the store runs the hook after prepare has
    // returned.
    hooks.check = [styleNumber, code](db::Connection &cn, int selfId) {
        if (const QString taken = codeTakenInOtherCase(cn, code, selfId); !taken.isEmpty()) raise(taken);
        // Style numbers need be unique only when IsProductNoAlone says so; the code check above
        // applies regardless.
        if (!IsProductNoAlone(cn)) return;
        const QString taken = styleNumberTaken(cn, styleNumber, selfId);
        if (!taken.isEmpty()) raise(taken);
    };
    QByteArray picture;
    if (!with.picturePath.isEmpty()) {
        QFile file(with.picturePath);
        // An unreadable file refuses the save now, before the store has written anything.
        if (!file.open(QIODevice::ReadOnly)) raise(QStringLiteral("无法读取图片文件：%1").arg(with.picturePath));
        picture = file.readAll();
    }
    // The captures are copies again; the item id comes from the store, as a new product has none
    // while prepare runs.
    hooks.write = [with, picture](db::Connection &cn, int itemId) {
        // Without writeColors the stored colours are left alone; with it, an empty colour text
        // removes them all.
        if (with.writeColors) {
            // A colour the product already holds under that word stays as it
            // is: its bills carry the word.
            QSet<QString> held;
            for (auto rs = cn.OpenRecordset(QStringLiteral("select FColor from t_Color where FItemID = ? "
                                                           "and coalesce(FNumber, '') = ''"),
                                            {itemId});
                 !rs->Eof(); rs->MoveNext())
                held.insert(rs->Fields(QStringLiteral("FColor")).toString());
            // Only words not yet held go to the colour archive. If the product holds 红 without a
            // number and “红,蓝” is typed, fresh contains 蓝 alone.
            std::vector<ColorEntry> typed = splitColors(with.colorText), fresh;
            for (const ColorEntry &c : typed)
                if (!c.number.isEmpty() || !held.contains(c.name)) fresh.push_back(c);
            fresh = archiveColors(cn, fresh);
            std::vector<ColorEntry> colors;
            auto next = fresh.begin();
            // Puts the looked-up colours back in their typed places. The condition must stay the
            // same as in the loop that filled fresh, or next would slip out of step or run past
            // the end.
            for (const ColorEntry &c : typed)
                colors.push_back(!c.number.isEmpty() || !held.contains(c.name) ? *next++ : c);
            // The list is replaced as a whole, so colours missing from the typed text disappear;
            // held had to be read before this.
            cn.Execute(QStringLiteral("delete from t_Color where FItemID = ?"), {itemId});
            for (const ColorEntry &c : colors)
                cn.Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor, FEditTime) "
                                          "values (?, ?, ?, localtimestamp(0))"),
                           {itemId, c.number, c.name});
            // The product's stock cells follow its colours in the same
            // save, or the save is refused naming the stock they would lose.
            cn.Execute(QStringLiteral("select zq_FollowItemCells(?)"), {itemId});
        }
        if (!with.picturePath.isEmpty())
            cn.Execute(QStringLiteral("insert into t_icitem_Picture (FItemID, FPicture, FPicPath, FMemo) values (?, ?, ?, '')"),
                       {itemId, picture, with.picturePath});
    };
    // Installed last, so a refusal above leaves the store's earlier hooks unchanged.
    m_store->setSaveHooks(std::move(hooks));
}

// Returns false without an exception when the parent category is missing; otherwise the result is
// the store's, and lngItemID is handed to it by reference.
bool ItemData::AddItem(ui::FlexGrid &Flex, int &lngItemID, const Companions &with)
{
    const archive::FieldGrid grid = archive::FieldGrid::fromFlexGrid(Flex);
    if (!categoryExists(grid.code())) return false;
    try {
        prepare(Flex, with);
    } catch (const Error &e) {
        // The text is kept but the code becomes DataLayer, where ModifyItem uses RecordUpdate, so
        // callers can tell a failed add from a failed change.
        throw Error(err::DataLayer, e.description());
    }
    int parentId = 0;
    return m_store->AddItem(grid, false, Products, parentId, lngItemID);
}

// Follows the same order as AddItem, but also gives the store the number the product has now, read
// before the save.
bool ItemData::ModifyItem(int lngModifyItemID, ui::FlexGrid &Flex, const Companions &with)
{
    const archive::FieldGrid grid = archive::FieldGrid::fromFlexGrid(Flex);
    if (!categoryExists(grid.code())) return false;
    try {
        prepare(Flex, with);
    } catch (const Error &e) {
        throw Error(err::RecordUpdate, e.description());
    }
    QString oldNumber;
    productLibrary().guarded([&] {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FNumber from t_Item where FItemID = ? and FItemClassID = ?"), GetConnString(),
                {lngModifyItemID, Products});
        // If the product's row is not found, the grid's code stands in for the old number.
        oldNumber = rs.Eof() ? grid.code() : rs.value(0).toString();
    });
    return m_store->ModifyItem(Products, false, lngModifyItemID, oldNumber, QString(), grid);
}

// The class argument is ignored; the number is always sought among products.
QString ItemData::InitNumber(int /*lngItemClassID*/, int lngParentID) const
{
    return archive::InitNumber(productLibrary(), Products, lngParentID);
}

QString ItemData::NextNumber(const QString &strNumber) { return archive::NextNumber(strNumber); }

// Proposes a code after the highest one directly under the category, or an empty text when it has
// no products or the code cannot be stepped.
QString ItemData::NumberAfterLast(int categoryId) const
{
    QString last;
    productLibrary().guarded([&] {
        db::Recordset rs;
        // The byte-wise maximum ranks “01.9” above “01.10”. Over no rows, max still returns one
        // row holding null, hence the isNull test below.
        rs.Open(QStringLiteral("select max(FNumber collate \"C\") from t_Item where FItemClassID = ? and FDetail = 1 "
                               "and FParentID = ?"),
                GetConnString(), {Products, categoryId});
        if (!rs.Eof() && !rs.value(0).isNull()) last = rs.value(0).toString();
    });
    return last.isEmpty() ? QString() : NumberAfter(last);
}

// Works on the last segment: “099” passes as all digits, and “A08” because its 8 can rise without
// a carry. “A09” and “AZ” would need a carry in a mixed segment and give an empty text.
QString ItemData::NumberAfter(const QString &code) const
{
    const QString segment = archive::lastSegment(code);
    if (segment.isEmpty()) return {};
    const QChar last = segment.back();
    const bool digits = std::all_of(segment.begin(), segment.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const bool steps = (last >= u'0' && last <= u'8') || (last >= u'A' && last <= u'Y') || (last >= u'a' && last <= u'y');
    // The stepped code is only a candidate; it goes through FreeNumber before it is offered.
    return digits || steps ? FreeNumber(archive::NextNumber(code)) : QString();
}

QString ItemData::FreeNumber(const QString &code) const
{
    return archive::FreeNumber(productLibrary(), Products, code);
}

std::shared_ptr<db::Recordset> ItemData::ReadItemDesc(int lngItemClassID, bool AskCheckGrant, bool ForView) const
{
    return m_store->ReadItemDesc(lngItemClassID, AskCheckGrant, ForView);
}

}  // namespace zq::products
