// The record card: its commands and the editing of the field grid, with
// the prices the formulas compute.

#include "archive/frmItem.h"
#include "archive/frmItem_p.h"
#include "archive/frmBarCode.h"
#include "archive/priceformula.h"
#include "archive/shortcode.h"
#include "com/registry.h"
#include "core/decimal6.h"
#include "core/error.h"
#include "db/recordset.h"
#include "ui/dateedit.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QScopedValueRollback>
#include <QToolButton>

namespace zq::archive {

// ---------------------------------------------------------------- commands

void frmItem::onTool(const QString &key)
{
    // Runs one command per key, then gives the focus back to the grid. "exit" returns early so
    // that nothing touches the grid after close().
    if (key == QLatin1String("new")) {
        NewRecord();
    } else if (key == QLatin1String("save")) {
        SaveCard();
    } else if (key == QLatin1String("group")) {
        // The key can arrive while the button is disabled, so the state is tested here as well.
        if (!m_bands->tool(key).Enabled()) return;
        switchGroupMode();
    } else if (const int to = moveTarget(key, CurModifyID, int(ModifyItemRange.size())); to >= 0) {
        moveTo(to);
    } else if (key == QLatin1String("exit")) {
        close();
        return;
    }
    // The current row's editor is reopened so typing can go on at once. Reference rows are left
    // closed, as in enterMovesDown.
    if (isVisible()) {
        m_flex->setFocus();
        if (m_grid.refClass(m_flex->Row()) == 0) m_flex->EditCell();
    }
}

void frmItem::switchGroupMode()
{
    ui::Tool g = m_bands->tool(QStringLiteral("group"));
    if (!m_blnGroup) {
        g.setChecked(true);
        m_blnGroup = true;
        // The class's own captions must be read before the two lines below overwrite them. They
        // are what the way back puts in place again.
        m_strCodeCaption = caption(1);
        m_strNameCaption = caption(2);
        m_flex->setTextMatrix(1, 0, QStringLiteral("类别代码"));
        m_flex->setTextMatrix(2, 0, QStringLiteral("类别名称"));
    } else {
        g.setChecked(false);
        // Both empty means no captions were set aside, and writing them back would blank the two
        // row headings.
        if (!m_strCodeCaption.isEmpty() || !m_strNameCaption.isEmpty()) {
            m_flex->setTextMatrix(1, 0, m_strCodeCaption);
            m_flex->setTextMatrix(2, 0, m_strNameCaption);
            m_strCodeCaption.clear();
            m_strNameCaption.clear();
        }
        m_blnGroup = false;
        // A card opened on a group built no pick lists.
        if (m_refPickLists.isEmpty()) {
            // A failure is only reported; the switch still completes, because m_blnGroup is
            // already false and ApplyGroupMode runs below.
            try {
                buildRefPickLists();
            } catch (const Error &e) {
                card::showInfo(e);
            }
        }
    }
    // Runs last because m_blnGroup and the pick lists must already be in their new state.
    ApplyGroupMode();
}

// ---------------------------------------------------------------- editing

bool frmItem::typeInto(int row, const QString &text)
{
    return m_grid.typeInto(row, text);
}

// Decides whether a cell may open its editor. Each test can only set cancel, so one refusal is
// enough and a later test can't lift it.
void frmItem::beforeEdit(int row, int col, bool &cancel)
{
    // afterEdit compares against this text to see whether anything changed, and also uses it to
    // find the renamed entry in the barcode list.
    m_strOldValue = m_flex->TextMatrix(row, col);
    if (m_grid.isBit(row)) cancel = true;
    if (cell(row, QStringLiteral("FieldName")) == QLatin1String("FShopNumber") && m_lib.shopNumberOn) cancel = true;
    // Row 0 is the heading and column 0 holds the captions; neither takes input.
    if (row <= 0 || col == 0) cancel = true;
    Library::TurnOffIme();
    if (cell(m_flex->Row(), QStringLiteral("FieldName")).startsWith(QLatin1String("FPrice_"))) {
        const bool kmr = Library::isKmrAccount();
        // Price style fields also need a user right, and which one is asked for depends on the
        // kind of account.
        if (!m_lib.CheckRight(kmr ? QStringLiteral("805") : QStringLiteral("705"), false)) cancel = true;
    }
}

void frmItem::prepareEditor(int row, int)
{
    // The drop-down list and the date picker are shared by all rows, so what the last row left is
    // cleared first. Then one source is chosen: the row's own SelectText, the date picker, or the
    // reference names.
    m_flex->setComboList({});
    m_dtpDate->hide();
    try {
        const QString select = cell(row, QStringLiteral("SelectText"));
        if (!select.isEmpty()) {
            m_flex->setComboList(select);
        } else if (cell(row, QStringLiteral("DataType")) == QLatin1String("datetime")) {
            const auto d = vb::parseDate(m_flex->TextMatrix(row, 1));
            // Set while hidden: no write-back. A cell without a date keeps the
            // date picked last, never a text typed for another field.
            m_dtpDate->setDate(d ? d->date() : m_dtpDate->date());
            if (auto *picker = qobject_cast<ui::DateEdit *>(m_dtpDate)) picker->setCaption(m_grid.plainCaption(row));
            m_grid.placeOverCell(m_dtpDate, row);
        } else if (m_grid.refClass(row) > 0 && options().refPickLists) {
            // A row without a stored list yields an empty text, the same as the reset above.
            m_flex->setComboList(m_refPickLists.value(row));
        }
    } catch (const Error &e) {
        card::showInfo(e);
    }
}

void frmItem::keyPressEdit(int row, int, int &keyAscii)
{
    m_grid.filterKey(row, keyAscii);
}

void frmItem::keyDownGrid(int row, int &keyCode)
{
    if (keyCode == 13) {
        // Zeroed through the reference, so the caller no longer sees Enter once the card has dealt
        // with it.
        keyCode = 0;
        // The picker key below works only where reference rows offer no drop-down list; with
        // lists, afterEdit accepts listed names only.
        enterMovesDown(row);
    } else if (keyCode == 118 && !options().refPickLists) {
        try {
            PickRefItem();
        } catch (const Error &e) {
            card::showInfo(e);
        }
    }
}

// Enter ends the edit and goes to the next shown row, opening its editor;
// after the last row the code row is current again.
void frmItem::enterMovesDown(int fromRow)
{
    try {
        // The open edit is committed while its own row is still current, before the selection
        // moves.
        if (m_flex->isEditing()) m_flex->FinishEditing();
        const int next = m_grid.nextVisibleRow(fromRow);
        if (next > 0) {
            m_flex->Select(next, 1);
            if (m_grid.refClass(next) == 0) m_flex->EditCell();
        } else {
            // The rollback restores m_busy to its former value even when Select throws.
            const QScopedValueRollback busy(m_busy, true);
            m_flex->Select(1, 1);
        }
    } catch (const Error &e) {
        card::showInfo(e);
    }
}

void frmItem::afterRowColChange(int newRow)
{
    // Everything belonging to the row just left is hidden first, so the early returns below can't
    // leave its button or picker standing.
    m_flex->setComboList({});
    m_cmdBarCode->hide();
    m_dtpDate->hide();
    // The row's button: the barcode list, or the picker of a reference.
    const bool bar = newRow > 0 && newRow == m_intBarCodeRow;
    // With drop-down lists on, a reference row needs no button.
    const bool ref = m_grid.refClass(newRow) > 0 && !options().refPickLists;
    if (!bar && !ref) return;
    const QRect r = m_flex->cellRectPx(newRow, 1);
    // An empty rectangle means the cell isn't on display, so there is no place for the button.
    if (r.isEmpty()) return;
    // The cell's corner is in viewport coordinates, but the button is placed in its parent's. It
    // ends at the cell's right edge: with the corner at x 300 and a button 20 wide, it starts at
    // 280.
    const QPoint at = m_flex->viewport()->mapTo(m_cmdBarCode->parentWidget(), r.topRight());
    m_cmdBarCode->setGeometry(at.x() - m_cmdBarCode->width(), at.y(), m_cmdBarCode->width(), r.height());
    m_cmdBarCode->setToolTip(bar ? QStringLiteral("点击编辑条码表") : QStringLiteral("点击引用档案"));
    m_cmdBarCode->show();
}

void frmItem::ToggleBitValue()
{
    // beforeEdit refuses an editor for bit rows, so a toggle has to set the changed flag itself.
    if (m_grid.toggleBit(m_flex->Row())) m_blnChanged = true;
}

// Takes a committed text through the card: barcode check digit, unit, size group, then either the
// reference look-up, which returns, or storing by type, the barcode list and the prices. An
// unchanged text ends it at once and leaves the changed flag alone.
void frmItem::afterEdit(int row, int col)
{
    QString text = m_flex->TextMatrix(row, col);
    if (text == m_strOldValue) return;
    m_blnChanged = true;
    try {
        const QString field = cell(row, QStringLiteral("FieldName"));
        const QString lower = field.toLower();
        // Twelve characters are taken as an EAN-13 without its last digit when the option is
        // ticked: 590123412345 becomes 5901234123457. Both the cell and `text` are updated, since
        // `text` is what gets stored below.
        if (row == m_intBarCodeRow && text.size() == 12 && m_chkEan13->isChecked()) {
            text = AddEan13CheckDigit(text);
            m_flex->setTextMatrix(row, col, text);
        }
        if (lower == QLatin1String("funit")) {
            // The product's own unit is the first line of the unit grid, with a quantity of 1.
            m_flexUnit->setTextMatrix(1, 1, text);
            m_flexUnit->setTextMatrix(1, 2, QStringLiteral("1"));
        }
        if (row == 1 && isProduct() && m_lib.garment) {
            const QString code = m_flex->TextMatrix(1, 1);
            // The parent's code is everything before the last dot: 01.02.003 gives 01.02. A code
            // without a dot gives an empty parent.
            const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
            const QString parent = dot < 0 ? QString() : code.left(dot);
            db::Recordset rs;
            rs.Open(QStringLiteral("select g.FName from t_Item g join t_Item p on g.FItemID = p.FSizeGroupID "
                                   "where g.FItemClassID = 15 and p.FItemClassID = 4 and p.FNumber = ? limit 1"),
                    m_lib.connString, {parent});
            if (!rs.Eof()) {
                const QString name = card::textOf(rs, "FName");
                // The parent's size group is preselected by name. Entry 0 is skipped, and a name
                // not in the list leaves the current choice.
                for (int i = 1; i < m_cmbSize->count(); ++i)
                    if (m_cmbSize->itemText(i) == name) {
                        m_cmbSize->setCurrentIndex(i);
                        break;
                    }
            }
        }
        const int refClass = m_grid.refClass(row);
        if (refClass != 0) {
            m_flex->setComboList({});
            const QString list = m_refPickLists.value(row);
            // The list starts with a bar, so mid(1) drops it: "|A|B" splits into A and B.
            // Otherwise an empty first entry would make an emptied cell count as a listed name.
            if (options().refPickLists && !list.isEmpty() && !list.mid(1).split(QLatin1Char('|')).contains(text)) {
                // Only a listed record can be chosen.
                setCell(row, card::Value, {});
                return;
            }
            QString name;
            // An empty text skips the query. Id 0 stands for no record and clears both the cell
            // and Value, so no unknown name stays on show; a hit replaces the typed text with the
            // record's name.
            const int id = text.isEmpty() ? 0 : findRecord(m_lib.connString, refClass, text, &name);
            m_flex->setTextMatrix(row, col, id != 0 ? name : QString());
            setCell(row, card::Value, id != 0 ? QString::number(id) : QString());
            return;
        }
        // Bad input names its field.
        switch (m_grid.storeEdited(row, text)) {
        case PropertyGrid::Stored::BadNumber:
            ui::refuseNumber(m_grid.plainCaption(row));
            break;
        case PropertyGrid::Stored::BadDate:
            ui::MsgBox((options().dateRefusalNamesField ? QStringLiteral("“") + m_grid.plainCaption(row) + QStringLiteral("”")
                                                        : QString()) +
                           QStringLiteral("非法的日期格式！"),
                       ui::mb::Exclamation);
            break;
        case PropertyGrid::Stored::Ok:
            break;
        }
        // The test against 0 matters because m_intBarCodeRow is 0 on a card without a barcode row.
        if (row == m_intBarCodeRow && row != 0) {
            ensureBarCodeList();
            bool found = false;
            if (m_rsBarCode->RecordCount() > 0) {
                for (m_rsBarCode->MoveFirst(); !m_rsBarCode->Eof(); m_rsBarCode->MoveNext()) {
                    if (m_rsBarCode->value(QStringLiteral("FBarCode")).toString() == m_strOldValue) {
                        // A renamed barcode keeps its pack quantity.
                        m_rsBarCode->setValue(QStringLiteral("FBarCode"), m_flex->TextMatrix(row, col));
                        m_rsBarCode->Update();
                        found = true;
                        break;
                    }
                }
            }
            // A barcode that replaced no listed one is added with pack quantity 1; an emptied cell
            // adds nothing.
            if (!found && !m_flex->TextMatrix(row, 1).isEmpty())
                card::appendBarCode(*m_rsBarCode, m_flex->TextMatrix(row, 1), 1, 0, 0);
            if (m_rsBarCode->RecordCount() > 0) m_rsBarCode->MoveFirst();
        }
        if (isProduct() && (field.startsWith(QLatin1String("FPrice_")) || lower == QLatin1String("fpurprice") ||
                            lower == QLatin1String("fpurprice_freight")))
            recomputePrices(row, col);
    } catch (const Error &e) {
        card::showInfo(e);
    }
}

void frmItem::ensureBarCodeList()
{
    if (!m_rsBarCode) m_rsBarCode = newBarCodeList();
}

void frmItem::ensurePriceRecord()
{
    // An existing record is kept, so prices noted by earlier edits stay in it. When one has to be
    // built, m_rsPriceStyle must already be loaded, which recomputePrices sees to.
    if (m_rsModifyPrice && m_rsModifyPrice->RecordCount() > 0) return;
    auto rs = std::make_shared<db::Recordset>();
    // One field per price style, named as in the grid: style 3 becomes FPrice_3. recomputePrices
    // finds its fields by these names.
    for (m_rsPriceStyle->MoveFirst(); !m_rsPriceStyle->Eof(); m_rsPriceStyle->MoveNext())
        rs->Fields().Append(QStringLiteral("FPrice_") + m_rsPriceStyle->value(0).toString(), db::DataType::Numeric,
                            0, card::PriceAttributes, 18, Decimal6::Decimals);
    // Without price styles a placeholder keeps the record from being opened with no fields.
    if (rs->Fields().Count() == 0)
        rs->Fields().Append(QStringLiteral("FNoPriceStyle"), db::DataType::Numeric, 0, card::PriceAttributes, 18,
                            Decimal6::Decimals);
    rs->Open();
    rs->AddNew();
    rs->Update();
    // Assigned only when complete, so an exception on the way leaves the member as it was.
    m_rsModifyPrice = rs;
}

// Works out the prices that depend on the edited row, shows them, and notes them with the typed
// price in m_rsModifyPrice.
void frmItem::recomputePrices(int row, int col)
{
    // Styles, formulas and decimals are read on the first use and kept for later edits.
    if (!m_rsPriceStyle) {
        m_rsPriceStyle = std::make_shared<db::Recordset>();
        m_rsPriceStyle->Open(QStringLiteral("select FItemID, FFormula from t_PriceStyle order by FItemID"),
                             m_lib.connString);
        m_rsPriceStyle->Detach();
        m_priceDecimals = card::priceDecimals(m_lib.connString);
    }
    // Prices shown on the card, by their captions.
    QMap<QString, Decimal6> prices;
    // Keys are in lower case, so look-ups must use "fprice_%1" in lower case too.
    QMap<QString, int> rowOfField;
    for (int r = 1; r < m_flex->Rows(); ++r) {
        const QString f = cell(r, QStringLiteral("FieldName"));
        rowOfField.insert(f.toLower(), r);
        // Matches by "price" anywhere in the name, so purchase prices can take part in formulas
        // too. Of two rows with the same caption, the later one counts.
        if (f.toLower().contains(QLatin1String("price")))
            prices.insert(m_grid.plainCaption(r), Decimal6::fromString(m_flex->TextMatrix(r, 1)));
    }
    std::vector<PriceStyleFormula> styles;
    for (m_rsPriceStyle->MoveFirst(); !m_rsPriceStyle->Eof(); m_rsPriceStyle->MoveNext()) {
        PriceStyleFormula s;
        s.id = m_rsPriceStyle->value(0).toInt();
        s.formula = vb::isNull(m_rsPriceStyle->value(1)) ? QString() : m_rsPriceStyle->value(1).toString();
        // A style without a row on the card gets -1 and keeps an empty caption, but still goes
        // into the calculation.
        const int r = rowOfField.value(QStringLiteral("fprice_%1").arg(s.id), -1);
        if (r > 0) s.caption = m_grid.plainCaption(r);
        styles.push_back(s);
    }
    const QMap<int, Decimal6> results =
        recomputePriceStyles(styles, prices, m_grid.plainCaption(row), m_priceDecimals);
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        const int r = rowOfField.value(QStringLiteral("fprice_%1").arg(it.key()), -1);
        if (r > 0) {
            // The shown text and the hidden Value are written together so that they can't differ.
            m_flex->setTextMatrix(r, 1, it.value().toString());
            setCell(r, QStringLiteral("Value"), it.value().toString());
        }
    }
    ensurePriceRecord();
    db::Recordset &rec = *m_rsModifyPrice;
    rec.MoveFirst();
    const QString edited = cell(row, QStringLiteral("FieldName"));
    // The record has fields for price styles only, so an edited purchase price is passed over here
    // and only its results are noted.
    if (rec.Fields().contains(edited))
        rec.setValue(edited, Decimal6::fromString(m_flex->TextMatrix(row, col)).toVariant());
    // Written after the typed price, so a computed result for the same style replaces it.
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        const QString name = QStringLiteral("FPrice_%1").arg(it.key());
        if (rec.Fields().contains(name)) rec.setValue(name, it.value().toVariant());
    }
    rec.Update();
}

// Lets the user pick a record for the current reference row. Errors are left to the caller;
// keyDownGrid shows them.
void frmItem::PickRefItem()
{
    const int refClass = cell(m_flex->Row(), QStringLiteral("RefClassID")).toInt();
    const int userId = m_lib.userId;
    const bool garment = m_lib.garment;
    KeepLibraryState keep(m_lib);
    auto viewer = com::createObject(QStringLiteral("XqdItemGy.ViewItem"));
    QVariantList args{refClass, m_lib.connString, QString(), false, false, QVariant(), userId, false, QString(), garment};
    com::call(viewer.get(), QStringLiteral("ShowItem"), args);
    // A cancelled pick leaves the cell, Value and the changed flag untouched.
    if (!com::property(viewer.get(), QStringLiteral("Isok")).toBool()) return;
    // Column 0 holds the caption, so from there the name goes into column 1.
    m_flex->setTextMatrix(m_flex->Row(), m_flex->Col() > 0 ? m_flex->Col() : 1,
                          com::property(viewer.get(), QStringLiteral("ItemName")).toString());
    // The viewer supplies the id itself, so no look-up by name is needed.
    setCell(m_flex->Row(), QStringLiteral("Value"), com::property(viewer.get(), QStringLiteral("ItemID")).toString());
    m_blnChanged = true;
}

}  // namespace zq::archive
