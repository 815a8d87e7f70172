// The record card: showing a record or a group, a new one, the defaults.

#include "archive/frmItem.h"
#include "archive/frmItem_p.h"
#include "archive/ViewPicture.h"
#include "archive/frmBarCode.h"
#include "archive/shortcode.h"
#include "core/decimal6.h"
#include "core/error.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace zq::archive {

// Fills the card from a stored record, readies it for a new one and steps between the records of a
// list. A load reads the record at CurModifyID first, then empties the card, sets group or
// single-record mode and only after that writes the cells, so nothing of the former record stays
// behind. A grid row carries two texts, the one shown in column 1 and the one under card::Value,
// which the save tests for missing input. NewRecord and moveTo go through SaveCard first and stop
// when it returns false.
bool frmItem::LoadRecord()
{
    // The move buttons are updated before the range check, so they follow the position even when
    // the load then fails. With an empty list count is 0 and no CurModifyID passes the check.
    const int count = int(ModifyItemRange.size());
    enableMoveTools(*m_bands, CurModifyID, count);
    if (CurModifyID < 0 || CurModifyID >= count) return false;
    const int id = ModifyItemRange.at(CurModifyID);
    const QScopedValueRollback busy(m_busy, true);
    try {
        bool group = false;
        std::shared_ptr<db::Recordset> data;
        // The first query only settles the kind: an FDetail of 0 or null marks a group, which is
        // then read straight from t_Item. A single record is read through GetItemDetail below, and
        // so is an id that was not found here, since group is then still false.
        m_lib.guarded([&] {
            db::Recordset node;
            node.Open(QStringLiteral("select coalesce(FDetail, 0) as FDetail from t_Item "
                                     "where FItemID = ? and FItemClassID = ?"),
                      m_lib.connString, {id, itemClassID});
            if (node.Eof()) return;
            group = node.value(QStringLiteral("FDetail")).toInt() == 0;
            if (group) {
                data = std::make_shared<db::Recordset>();
                data->Open(QStringLiteral("select * from t_Item where FItemID = ?"), m_lib.connString, {id});
            }
        });
        if (!group) data = m_clsItemData->GetItemDetail(itemClassID, true, Condition{QStringLiteral("t2.FItemID = ?"), {id}});
        // No cell has been touched up to here, so a vanished record leaves the former one on the
        // card together with its m_loadedId.
        if (!data || data->Eof()) {
            ui::MsgBox(QStringLiteral("该记录已经不存在！"), ui::mb::Information);
            return false;
        }
        if (m_flex->isEditing()) m_flex->FinishEditing(true);
        ClearCard();
        // The save changes the record with this id and does not look at ModifyItemRange again, so
        // it has to name the record the card shows.
        m_loadedId = id;
        const bool product = isProduct();
        if (product) {
            // This has to follow ClearCard, which drops m_rsModifyPrice. The detached copy keeps
            // price changes in memory until the save passes it to the data class.
            m_rsModifyPrice = std::make_shared<db::Recordset>();
            m_rsModifyPrice->Open(QStringLiteral("select * from t_ICItem where FItemID = ?"), m_lib.connString, {id},
                                  db::LockType::BatchOptimistic);
            m_rsModifyPrice->Detach();
        }
        // ApplyGroupMode reads m_blnGroup, so it is set first. The code and name are written
        // further down, so the shortening in ApplyGroupMode does not change the stored code that
        // is shown.
        m_blnGroup = group;
        m_bands->tool(QStringLiteral("group")).setChecked(group);
        ApplyGroupMode();
        if (product && !group) {
            LoadItemPicture(id);
            if (m_intBarCodeRow != 0) {
                m_rsBarCode = newBarCodeList();
                db::Recordset rs;
                rs.Open(QStringLiteral("select FBarCode, FExchange, FPriceStyleID, FPrice from t_ICItem_BarCode "
                                       "where FItemID = ? and FBarCode is not null "
                                       "order by coalesce(FEntryID, 0), FBarCode, FPriceStyleID"),
                        m_lib.connString, {id});
                // A null FExchange counts as 1 and a null FPriceStyleID becomes 0, while the price
                // is handed on as it is.
                for (; !rs.Eof(); rs.MoveNext())
                    card::appendBarCode(*m_rsBarCode, rs[QStringLiteral("FBarCode")].toString(),
                                  rs[QStringLiteral("FExchange")].isNull() ? QVariant(1) : rs[QStringLiteral("FExchange")].Value(),
                                  rs[QStringLiteral("FPriceStyleID")].toInt(), rs[QStringLiteral("FPrice")].Value());
                // Appending leaves the list on its last entry. The condition keeps MoveFirst away
                // from an empty list.
                if (!m_rsBarCode->Eof() || m_rsBarCode->RecordCount() > 0) m_rsBarCode->MoveFirst();
            }
        }
        if (m_multiUnit && product && !group) {
            // Writes one unit row, the name even when the rate is skipped. With onlyPositive an
            // FExchange1 of 0 leaves column 2 blank, and the save turns that blank into 0 again.
            auto put = [&](int r, const char *unit, const char *rate, bool onlyPositive) {
                m_flexUnit->setTextMatrix(r, 1, card::textOf(*data, unit));
                if (!rate) return;
                const QVariant v = data->value(QLatin1String(rate));
                if (vb::isNull(v)) return;
                const Decimal6 number = Decimal6::fromVariant(v);
                if (onlyPositive && number <= Decimal6()) return;
                m_flexUnit->setTextMatrix(r, 2, number.toString());
            };
            for (int r = 1; r <= 4; ++r) m_flexUnit->setTextMatrix(r, 1, {}), m_flexUnit->setTextMatrix(r, 2, {});
            put(1, "FUnit", nullptr, false);
            // The first unit has no rate column in the table; its 1 is fixed and the save does not
            // write it.
            m_flexUnit->setTextMatrix(1, 2, QStringLiteral("1"));
            put(2, "FMainUnit", "FExchange", false);
            put(3, "FUnit1", "FExchange1", true);
            put(4, "FUnit2", "FExchange2", true);
        }
        if (group) {
            for (int r = 1; r <= 2 && r < m_flex->Rows(); ++r) {
                const QString v = card::textOf(*data, r == 1 ? "FNumber" : "FName");
                m_flex->setTextMatrix(r, 1, v);
                setCell(r, card::Value, v);
            }
        } else {
            for (int r = 1; r < m_flex->Rows(); ++r) {
                const QString field = cell(r, QStringLiteral("FieldName"));
                const QString type = m_grid.dataType(r);
                // A grid field that the recordset lacks is treated like a null one.
                const QVariant v = data->Fields().contains(field) ? data->value(field) : QVariant();
                const bool null = vb::isNull(v) || !v.isValid();
                if (type == QLatin1String("bit")) {
                    // A null bit writes nothing and so stays different from a stored 0, which is
                    // kept as "0".
                    if (!null) {
                        const bool on = v.toString() == QLatin1String("1") ||
                                        v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                        setBit(r, on);
                        setCell(r, card::Value, on ? QStringLiteral("1") : QStringLiteral("0"));
                    }
                } else if (PropertyGrid::isNumberType(type)) {
                    const Decimal6 number = null ? Decimal6() : Decimal6::fromVariant(v);
                    // Zero and null both leave the row blank, and the save's Must test takes such
                    // a row as empty.
                    if (!number.isZero()) {
                        const QString text = number.toString();
                        m_flex->setTextMatrix(r, 1, text);
                        setCell(r, card::Value, text);
                    }
                } else if (type == QLatin1String("char") || type == QLatin1String("varchar") ||
                           type == QLatin1String("datetime")) {
                    const QString text = null ? QString() : type == QLatin1String("datetime") ? card::dateText(v) : v.toString();
                    m_flex->setTextMatrix(r, 1, text);
                    setCell(r, card::Value, text);
                }
                const int ref = m_grid.refClass(r);
                // A reference row stores an id but shows a name, so what the type branch wrote is
                // replaced by both. When the id leads to no record, the text written above stays.
                if (ref > 0 && r > 2) {
                    const int n = null ? 0 : int(vb::Val(v.toString()));
                    auto referred = m_clsItemData->GetItemDetail(ref, false, Condition{QStringLiteral("t2.FItemID = ?"), {n}});
                    if (!referred->Eof()) {
                        m_flex->setTextMatrix(r, 1, card::textOf(*referred, "FName"));
                        setCell(r, card::Value, card::textOf(*referred, "FItemID"));
                    }
                }
            }
        }
        if (m_lib.garment && product) {
            const int sizeGroup = data->Fields().contains(QStringLiteral("FSizeGroupID"))
                                      ? data->value(QStringLiteral("FSizeGroupID")).toInt()
                                      : 0;
            db::Recordset rs;
            rs.Open(QStringLiteral("select FName from t_Item where FItemID = ?"), m_lib.connString, {sizeGroup});
            // The combo box is searched by the group's name, exactly and by letter case. An
            // unknown id and a name that is not in the list both end as -1. The name remembered
            // below is what the save compares with to notice a change.
            const int index = rs.Eof() ? -1 : m_cmbSize->findText(card::textOf(rs, "FName"), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0) {
                m_cmbSize->setCurrentIndex(index);
                m_cmbSize->setEnabled(true);
                m_lngSizeGroupID = sizeGroup;
                m_strSizeGroupName = m_cmbSize->itemText(index);
            } else {
                // Never carry another record's group into a later save.
                m_cmbSize->setCurrentIndex(-1);
                m_cmbSize->setEnabled(false);
                m_lngSizeGroupID = 0;
                m_strSizeGroupName.clear();
            }
        }
        // ModifyItem receives these as the record's former number and name, so they are taken
        // before the user can edit the cells.
        m_strOldNumber = m_flex->TextMatrix(1, 1);
        m_strOldName = m_flex->Rows() > 2 ? m_flex->TextMatrix(2, 1) : QString();
        m_strOldValue = m_strOldNumber;
        if (isVisible() && m_grid.refClass(m_flex->Row()) == 0) m_flex->EditCell();
        // Cleared last, so that whatever the filling did to the flag, a freshly loaded record does
        // not bring up the question about saving.
        m_blnChanged = false;
        return true;
    } catch (const Error &e) {
        card::showInfo(e);
        return false;
    }
}

// Empties the grid, picture, units, bar codes and prices. The loaded id, the old number and name
// and the edit mode are left alone, so a caller that changes records sets them itself; NewRecord
// relies on the old number surviving.
void frmItem::ClearCard()
{
    const QScopedValueRollback busy(m_busy, true);
    m_grid.clearValues(2);
    m_txtPicPath->clear();
    m_viewPicture->ClearPicture();
    for (int r = 1; r < m_flexUnit->Rows(); ++r)
        for (int c = 1; c < m_flexUnit->Cols(); ++c) m_flexUnit->setTextMatrix(r, c, {});
    // The loop above has blanked the fixed rate of the first unit as well.
    m_flexUnit->setTextMatrix(1, 2, QStringLiteral("1"));
    if (m_flex->Rows() > 2) m_flex->Select(2, 1);
    m_rsBarCode.reset();
    m_rsModifyPrice.reset();
}

// Shows the rows that suit m_blnGroup, which the caller sets beforehand. A group keeps only rows 1
// and 2, its code and name; the other rows are hidden but not emptied, and they reappear when the
// mode changes back.
void frmItem::ApplyGroupMode()
{
    const QScopedValueRollback busy(m_busy, true);
    if (m_flex->Rows() > 2) m_flex->Select(2, 1);
    if (!m_blnGroup) {
        for (int r = 1; r < m_flex->Rows(); ++r) m_flex->setRowHidden(r, false);
        m_flexUnit->setEnabled(true);
        return;
    }
    for (int r = 3; r < m_flex->Rows(); ++r) m_flex->setRowHidden(r, true);
    m_flexUnit->setEnabled(false);
    if (!options().shortGroupCodes) return;
    // A group's code keeps two characters of its last segment.
    const QString code = cell(1, card::Value);
    const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString head = code.left(dot), tail = code.mid(dot + 1, 20);
        // Only a tail that begins with 0 and is not two characters long is cut: "01.0012" becomes
        // "01.12", while "01.05" and "01.123" stay. A code without a dot is not touched.
        if (tail.startsWith(QLatin1Char('0')) && tail.size() != 2) {
            const QString shortCode = head + QLatin1Char('.') + tail.right(2);
            setCell(1, card::Value, shortCode);
            m_flex->setTextMatrix(1, 1, shortCode);
        }
    }
}

// Overwrites every row, so a row without a default ends up blank. NewRecord and the save therefore
// put the next code into row 1 after this call. An error in a lookup is shown here and ends the
// filling, but the caller carries on.
void frmItem::FillDefaultValues()
{
    const QScopedValueRollback busy(m_busy, true);
    try {
        for (int r = 1; r < m_flex->Rows(); ++r) {
            const QString dflt = cell(r, QStringLiteral("FDefaultValue"));
            if (m_grid.isBit(r)) {
                // A bit default is stored as it is given: "1" ticked, "0" not.
                setBit(r, dflt == QLatin1String("1"));
                setCell(r, card::Value, dflt == QLatin1String("1") || dflt == QLatin1String("0") ? dflt : QString());
                continue;
            }
            m_flex->setTextMatrix(r, 1, dflt);
            const int ref = m_grid.refClass(r);
            if (ref <= 0) {
                setCell(r, card::Value, dflt);
            } else {
                // The default names a record (by code or name); its id is stored.
                const int id = dflt.isEmpty() ? 0 : findRecord(m_lib.connString, ref, dflt);
                setCell(r, card::Value, id != 0 ? QString::number(id) : QString());
            }
        }
    } catch (const Error &e) {
        card::showInfo(e);
    }
}

// Continues from the highest code in the branch of oldNumber, not from oldNumber itself. For
// "01.02.003" the prefix is "01.02" and the highest code beginning with it goes to NextNumber;
// without a dot the top-level codes of the class are searched. The result is empty when no code is
// found.
QString frmItem::proposeAfter(const QString &oldNumber) const
{
    db::Recordset rs;
    const qsizetype dot = oldNumber.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        rs.Open(QStringLiteral("select FNumber from t_Item where FParentID = 0 and FItemClassID = ? "
                               "order by FNumber collate \"C\" desc limit 1"),
                m_lib.connString, {itemClassID});
    } else {
        const QString prefix = oldNumber.left(dot);
        // Comparing left() with the prefix keeps a % or _ in a code from acting as a wildcard, as
        // it would with LIKE.
        rs.Open(QStringLiteral("select FNumber from t_Item where left(FNumber, ?) = cast(? as varchar) and "
                               "FItemClassID = ? order by FNumber collate \"C\" desc limit 1"),
                m_lib.connString, {int(prefix.size()), prefix, itemClassID});
    }
    return rs.Eof() ? QString() : ItemData::NextNumber(rs.value(0).toString());
}

// Turns the card into one for adding, after the user has had the chance to save. The group mode
// stays as it was, and the next code is looked for in the branch of the last number the card held.
void frmItem::NewRecord()
{
    if (!SaveCard(true)) return;
    const QScopedValueRollback busy(m_busy, true);
    try {
        if (EditMode == EditForModify) {
            m_bands->tool(QStringLiteral("group")).setEnabled(true);
            m_bands->tool(QStringLiteral("groupspt")).setEnabled(true);
            showMoveTools(*m_bands, false);
        }
        if (m_flex->isEditing()) m_flex->FinishEditing(true);
        ClearCard();
        FillDefaultValues();
        const QString next = proposeAfter(m_strOldNumber);
        // Without a proposal the default code stays. Either way the value is copied from the shown
        // text, so the two agree.
        if (!next.isEmpty()) m_flex->setTextMatrix(1, 1, next);
        setCell(1, card::Value, m_flex->TextMatrix(1, 1));
        EditMode = EditForAdd;
        CurModifyID = -1;
        m_loadedId = 0;
        // The pick lists are built once, while still empty, and not for a group, whose reference
        // rows are hidden.
        if (m_refPickLists.isEmpty() && !m_blnGroup) buildRefPickLists();
    } catch (const Error &e) {
        card::showInfo(e);
    }
}

// LoadRecord takes its position from CurModifyID, so that is set before the call and put back if
// the load fails. At position 2 of 3 records, moveTo(3) fails the range check and returns to 2;
// the buttons are then updated again, because LoadRecord had set them for 3.
void frmItem::moveTo(int index)
{
    // Unsaved edits are not dropped silently: the user is asked first.
    if (!SaveCard(true)) return;
    const int was = CurModifyID;
    CurModifyID = index;
    if (LoadRecord()) return;
    CurModifyID = was;
    enableMoveTools(*m_bands, CurModifyID, int(ModifyItemRange.size()));
}

}  // namespace zq::archive
