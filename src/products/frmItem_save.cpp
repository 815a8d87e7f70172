// The product card: saving, a new product, moving between products and
// loading one.

#include "products/frmItem.h"

#include "archive/ViewPicture.h"
#include "archive/numbering.h"
#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "db/recordset.h"
#include "products/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScopedValueRollback>
#include <optional>
#include <utility>

namespace zq::products {

namespace {


// A stored number as the card shows it: exact, without trailing zeros;
// empty for zero.
QString shownNumber(const QString &stored)
{
    // The test for a point protects whole numbers: "100" keeps its zeros, while "12.50" becomes
    // "12.5" and "3.00" loses its zeros and then the bare point, giving "3".
    QString t = stored.trimmed();
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    // By now "0.00" has shrunk to "0" and "-0.0" to "-0"; both show as an empty box.
    return t == QLatin1String("0") || t == QLatin1String("-0") ? QString() : t;
}

QString shownDate(const QString &stored)
{
    QString t = stored.trimmed();
    // The nine characters are the blank and the midnight time. A value with another time of day
    // keeps it.
    if (t.endsWith(QLatin1String(" 00:00:00"))) t.chop(9);
    return t;
}

}  // namespace

// ------------------------------------------------------------------ saving

bool frmItem::SaveProduct(bool AskFirst)
{
    // An Error raised anywhere in saveSteps ends here as a message and false, so NewProduct and
    // MoveToProduct need only test the result.
    try {
        return saveSteps(AskFirst);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
        return false;
    }
}

// Returns false in every case, so a check in saveSteps can refuse and leave in one statement. The
// row is selected in the value column and scrolled into view; its editor opens only when
// openEditor is set.
bool frmItem::refuseAt(int row, const QString &message, bool openEditor)
{
    ui::MsgBox(message, ui::mb::Exclamation);
    m_flex->Select(row, 1);
    m_flex->ShowCell(row, 1);
    if (openEditor) {
        m_flex->setFocus();
        m_flex->EditCell();
    }
    return false;
}

// True means the caller may go on, not that something was stored: with askFirst, an unchanged card
// and the answer No both give true. False keeps the caller from going on: after a refusal or
// Cancel, but also after storing a new product on a card without a category, which closes itself.
bool frmItem::saveSteps(bool askFirst)
{
    // The open cell editor is finished first, so that the checks below see what was being typed.
    // An edit that cannot be finished stops the save.
    if (m_flex->isEditing() && !m_flex->FinishEditing()) return false;
    if (askFirst) {
        // Row 0 is the header, so fewer than 3 rows means the code (row 1) or the name (row 2) has
        // no row. Without both texts the question is skipped and the caller goes on.
        if (m_flex->Rows() < 3 || m_flex->TextMatrix(1, 1).isEmpty() || m_flex->TextMatrix(2, 1).isEmpty()) return true;
        if (!m_changed) return true;
        const int answer = ui::MsgBox(QStringLiteral("数据已经改变，是否保存修改！"), ui::mb::YesNoCancel | ui::mb::Question);
        if (answer == ui::mb::Cancel) return false;
        if (answer == ui::mb::No) return true;
    }
    // A server out of reach until the product is stored is told as not
    // saved; what the list does with it after is not.
    std::optional<db::SaveScope> saving(std::in_place, db::SaveAction::Save, QStringLiteral("商品"));
    for (int r = 1; r < m_flex->Rows(); ++r) {
        // The stored value is tested, not the shown text: a reference row can show a text and
        // still have no id behind it, as FillDefaults leaves it when the lookup finds nothing.
        if (vb::Val(m_grid.cell(r, QStringLiteral("Must"))) != 0 && m_grid.cell(r, kValue).isEmpty())
            return refuseAt(r, QStringLiteral("“") + m_grid.caption(r) + QStringLiteral("”必须输入！"), true);
    }
    if (const int quoted = m_grid.firstQuotedRow(); quoted > 0) return refuseAt(quoted, m_grid.quoteRefusal(quoted), true);
    if (const int row = ItemData::negativePriceRow(*m_flex))
        return refuseAt(row, ItemData::negativePriceMessage(m_grid.caption(row)), true);
    {
        // The checks that need the server come after those the grid alone can answer. The block
        // ends the life of this connection before the product is written.
        db::Connection cn(GetConnString());
        const QString codeTaken = ItemData::codeTakenInOtherCase(cn, m_flex->TextMatrix(1, 1).trimmed(), m_itemId);
        if (!codeTaken.isEmpty()) return refuseAt(1, codeTaken, true);
        if (m_styleRow > 0 && IsProductNoAlone(cn)) {
            const QString taken = ItemData::styleNumberTaken(cn, m_flex->TextMatrix(m_styleRow, 1), m_itemId);
            if (!taken.isEmpty()) return refuseAt(m_styleRow, taken, false);
        }
    }

    ItemData::Companions with;
    with.writeColors = true;
    with.colorText = m_txtColor->text();
    const bool adding = m_editMode != EditForModify;
    if (adding) {
        // The picture chosen for the new product goes with it.
        if (!m_chosenPicturePath.isEmpty() && m_pctImage->hasPicture()) with.picturePath = m_chosenPicturePath;
        int newId = 0;
        // On false the card keeps its contents and m_itemId its old value, so the clerk can
        // correct and save again.
        if (!m_clsItemData->AddItem(*m_flex, newId, with)) return false;
        saving.reset();
        m_itemId = newId;
        // Forgotten once used, or the next product added from this card could be given the same
        // picture file.
        m_chosenPicturePath.clear();
        emit AddItem(newId);
        if (m_parentId == 0) {
            // Opened without a category (from a bill, or the list's top):
            // the opener reads the new id once it closes.
            m_isOk = true;
            m_changed = false;
            close();
            return false;
        }
    } else {
        if (!m_clsItemData->ModifyItem(m_itemId, *m_flex, with)) return false;
        saving.reset();
        emit ModifyItem(m_itemId);
    }
    // Taken before the grid is made ready for the next product, which gives row 1 a new code and
    // may empty the other rows.
    m_lastCode = m_grid.cell(1, kValue);
    m_lastName = m_grid.cell(2, kValue);
    {
        // m_busy is raised while the program, not the clerk, changes the grid. The rollback
        // restores the earlier value on every way out, exceptions included, so the nested use in
        // ClearFieldGrid does not lower it too soon.
        const QScopedValueRollback busy(m_busy, true);
        if (adding) {
            // The next code only where counting on means something; else
            // the box is left empty for the clerk's own.
            if (m_chkNoClear->isChecked()) {
                // With the box ticked the other values stay for the next product; just the code
                // moves on and the name is composed again.
                setShownAndValue(1, m_clsItemData->NumberAfter(m_flex->TextMatrix(1, 1)));
                ComposeName();
            } else {
                ClearFieldGrid();
                setShownAndValue(1, m_clsItemData->NumberAfter(m_lastCode));
            }
            // From here m_lastCode is the code offered for the next product, no longer the one
            // just stored. NewProduct finds the category from it.
            m_lastCode = m_flex->TextMatrix(1, 1);
            m_itemId = 0;
            if (IsAutoProductNo() && m_styleRow > 0) setShownAndValue(m_styleRow, NewProductNo());
            if (m_flex->Rows() > 2) {
                m_flex->Select(2, 1);
                if (isVisible()) m_flex->EditCell();
            }
        } else {
            ui::MsgBox(QStringLiteral("保存数据成功！"), ui::mb::Information);
        }
    }
    // Reset after the refilling above, so that the card made ready for the next product starts as
    // unchanged.
    m_changed = false;
    m_textBeforeEdit = m_lastCode;
    m_isOk = true;
    return true;
}

// ------------------------------------------------------------------ new product

void frmItem::ClearFieldGrid()
{
    // Saving, NewProduct and LoadProduct each see to the code in row 1 themselves after this call.
    // Row 2 is selected where it exists, so entry goes on at the name.
    const QScopedValueRollback busy(m_busy, true);
    m_grid.clearValues(2);
    m_pctImage->ClearPicture();
    if (m_flex->Rows() > 2) m_flex->Select(2, 1);
}

// With ResolveReferences false, a reference row shows its default text but gets no id. With true
// the text is looked up, and an id of 0 (nothing found) leaves the stored value alone. An Error
// ends the loop: rows already passed keep their defaults.
void frmItem::FillDefaults(bool ResolveReferences)
{
    const QScopedValueRollback busy(m_busy, true);
    try {
        for (int r = 1; r < m_flex->Rows(); ++r) {
            if (r == m_styleRow) continue;
            const QString dflt = m_grid.cell(r, QStringLiteral("FDefaultValue"));
            if (m_grid.isBit(r)) {
                // "1" ticks the row and "0" unticks it, each stored as such. Another default also
                // unticks it but stores an empty value, so "not given" stays distinct from "no".
                m_grid.setBit(r, dflt == QLatin1String("1"));
                m_grid.setCell(r, kValue, dflt == QLatin1String("1") || dflt == QLatin1String("0") ? dflt : QString());
                continue;
            }
            m_flex->setTextMatrix(r, 1, dflt);
            const int ref = m_grid.refClass(r);
            if (ref > 0) {
                if (!ResolveReferences) continue;
                const int id = dflt.isEmpty() ? 0 : archive::findRecord(GetConnString(), ref, dflt);
                if (id != 0) m_grid.setCell(r, kValue, QString::number(id));
            } else {
                m_grid.setCell(r, kValue, dflt);
            }
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

// The current product is offered for saving before anything is cleared; a false from SaveProduct
// leaves the card as it is.
void frmItem::NewProduct()
{
    if (!SaveProduct(true)) return;
    try {
        const QScopedValueRollback busy(m_busy, true);
        if (m_editMode == EditForModify) {
            for (const char *k : {"previous", "next", "movespt"}) m_bands->tool(QLatin1String(k)).setVisible(false);
            m_editMode = EditForAdd;
        }
        if (m_flex->isEditing()) m_flex->FinishEditing(true);
        ClearFieldGrid();
        FillDefaults(false);
        // The next code of the last product's category, by whole segments.
        int categoryId = 0;
        // A code without a point belongs to the top level: category 0, known. If the code has a
        // point but its category is not found, known becomes false and no next code is suggested.
        bool known = true;
        if (m_lastCode.contains(QLatin1Char('.'))) {
            db::Recordset rs;
            rs.Open(QStringLiteral("select FItemID from t_CateGory where FTypeID = 1 and FNumber = ?"), GetConnString(),
                    {archive::parentCode(m_lastCode)});
            known = !rs.Eof();
            if (known) categoryId = rs.value(0).toInt();
        }
        newStore();
        const QString next = known ? m_clsItemData->NumberAfterLast(categoryId) : QString();
        if (!next.isEmpty()) m_flex->setTextMatrix(1, 1, next);
        // Row 1's stored value follows its shown text in either case, whether a number was
        // suggested or the default from FillDefaults stayed. The check for required fields reads
        // the stored value.
        m_grid.setCell(1, kValue, m_flex->TextMatrix(1, 1));
        m_editMode = EditForAdd;
        m_itemId = 0;
        m_pictureFile.clear();
        m_chosenPicturePath.clear();
        m_pictureIds.clear();
        m_hasPictureList = false;
        m_lblPicture->setText(QStringLiteral("图片：0"));
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

QString frmItem::NewProductNo()
{
    const QDate today = QDate::currentDate();
    // A random number in its general form ("0.7055475") without its point.
    const float r = float(QRandomGenerator::global()->generateDouble());
    // Seven significant digits turn 0.7055475 into "07055475", and its first six characters,
    // "070554", follow the yyMMdd part. A short fraction gives a shorter tail: 0.5 adds "05".
    // Whether the number is taken is tested in saveSteps, where IsProductNoAlone holds.
    QString tail = QString::number(double(r), 'g', 7);
    tail.remove(QLatin1Char('.'));
    return today.toString(QStringLiteral("yyMMdd")) + tail.left(6);
}

void frmItem::MoveToProduct(bool next)
{
    // Unsaved edits are offered for saving first, never dropped.
    if (!SaveProduct(true)) return;
    const QString code = m_flex->TextMatrix(1, 1);
    db::Recordset rs;
    // Both the comparison and the order use the "C" collation, that is, byte order: "A10" comes
    // before "A9". They must agree, or products would be skipped or repeated. The strict
    // comparison leaves out the current code itself.
    rs.Open(next ? QStringLiteral("select FItemID from t_ICItem where FNumber collate \"C\" > ? "
                                  "order by FNumber collate \"C\" limit 1")
                 : QStringLiteral("select FItemID from t_ICItem where FNumber collate \"C\" < ? "
                                  "order by FNumber collate \"C\" desc limit 1"),
            GetConnString(), {code});
    if (rs.Eof()) {
        ui::MsgBox(next ? QStringLiteral("已经到最后一条！") : QStringLiteral("已经到第一条！"), ui::mb::Exclamation);
        return;
    }
    // Set only when a neighbour was found, so at either end the card keeps its product.
    m_itemId = rs.value(0).toInt();
    LoadProduct();
}

// ------------------------------------------------------------------ loading

void frmItem::LoadProduct()
{
    // The rows of the grid decide which columns are read, so the query is built from them first.
    // The grid is cleared only once the product is found; then each row is filled by its data
    // type, and the colours and the picture list follow.
    const QScopedValueRollback busy(m_busy, true);
    m_pictureFile.clear();
    m_pctImage->ClearPicture();
    try {
        // Every field as text: numbers keep their exact decimals.
        QStringList columns;
        for (int r = 1; r < m_flex->Rows(); ++r) {
            // Column names cannot be bound as parameters, so each passes through sqlName before it
            // becomes part of the statement.
            const QString field = archive::sqlName(m_grid.cell(r, QStringLiteral("FieldName")).trimmed());
            columns << QStringLiteral("cast(t.%1 as text) as %1").arg(field);
        }
        db::Recordset rs;
        // The two-argument arg() replaces both marks in one pass. The second is the comma after
        // the field list, left out when the grid has no fields. The left join keeps products
        // without a size group, which then show '(无)' and the id 0.
        rs.Open(QStringLiteral("select %1%2coalesce(s.FName, '(无)') as FSize, coalesce(t.FSizeID, 0) as FSizeGroup "
                               "from t_ICItem t left join t_Size s on s.FItemID = t.FSizeID and t.FSizeID <> 0 "
                               "where t.FItemID = ?")
                    .arg(columns.join(QStringLiteral(", ")), columns.isEmpty() ? QString() : QStringLiteral(", ")),
                GetConnString(), {m_itemId});
        if (rs.Eof()) return;
        if (m_flex->isEditing()) m_flex->FinishEditing(true);
        ClearFieldGrid();
        for (int r = 1; r < m_flex->Rows(); ++r) {
            // This row shows the name of the size group but stores its id, so it cannot take the
            // common path, where one column supplies both.
            if (r == m_sizeRow) {
                m_flex->setTextMatrix(r, 1, rs.value(QStringLiteral("FSize")).toString());
                m_grid.setCell(r, kValue, rs.value(QStringLiteral("FSizeGroup")).toString());
                continue;
            }
            const QVariant v = rs.value(m_grid.cell(r, QStringLiteral("FieldName")).trimmed());
            const bool null = vb::isNull(v) || !v.isValid();
            const QString type = m_grid.dataType(r);
            if (type == QLatin1String("bit")) {
                // A null leaves the row as ClearFieldGrid made it, distinct from a stored "0".
                if (null) continue;
                const QString t = v.toString().toLower();
                // The cast to text gives "1" for a number column and "true" for a boolean one;
                // both count as ticked.
                const bool on = t == QLatin1String("1") || t == QLatin1String("true");
                m_grid.setBit(r, on);
                m_grid.setCell(r, kValue, on ? QStringLiteral("1") : QStringLiteral("0"));
            } else if (archive::PropertyGrid::isNumberType(type)) {
                setShownAndValue(r, null ? QString() : shownNumber(v.toString()));
            } else if (type == QLatin1String("char") || type == QLatin1String("varchar")) {
                setShownAndValue(r, null ? QString() : v.toString());
            } else if (type == QLatin1String("datetime")) {
                setShownAndValue(r, null ? QString() : shownDate(v.toString()));
            }
        }
        m_lastCode = m_flex->TextMatrix(1, 1);
        m_lastName = m_flex->TextMatrix(2, 1);
        std::vector<ColorEntry> colors;
        db::Recordset c;
        c.Open(QStringLiteral("select coalesce(FNumber, ''), coalesce(FColor, '') from t_Color where FItemID = ?"),
               GetConnString(), {m_itemId});
        for (; !c.Eof(); c.MoveNext()) colors.push_back({c.value(0).toString(), c.value(1).toString()});
        m_txtColor->setText(joinColors(colors));
        ReadPictureList();
        // Reset last, after the grid and the colour box have been filled, so a product just loaded
        // does not count as edited.
        m_changed = false;
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

}  // namespace zq::products
