// The record card: storing what it holds.

#include "archive/frmItem.h"
#include "archive/frmItem_p.h"
#include "archive/fieldgrid.h"
#include "archive/frmModifySizeGroup.h"
#include "archive/priceformula.h"
#include "common/columnlimits.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "db/recordset.h"
#include "ui/dateedit.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <optional>
#include <utility>

namespace zq::archive {

// Checks the card and stores it as a new or a changed record. SaveCard turns an Error raised by
// saveSteps into a message and false. The steps run in a fixed order: open edits are ended, the
// user is asked, the input is checked, the data class stores the record, and then the signals, the
// picture and the card's own state follow. True tells the caller that it may leave the record,
// which includes the cases where nothing was changed or the user chose not to save.
bool frmItem::SaveCard(bool askFirst)
{
    try {
        return saveSteps(askFirst);
    } catch (const Error &e) {
        // A missing value never lets a check pass: every failure stops the save.
        card::showInfo(e);
        return false;
    }
}

bool frmItem::saveSteps(bool askFirst)
{
    // A date field's picker holding a text that is no date: the save stops
    // there, naming the field, before the edit ends and empties the cell.
    if (!ui::refuseImpossibleDates(this)) return false;
    // The edits end before m_blnChanged is tested, so that a text still being typed counts as a
    // change.
    if (m_flex->isEditing()) m_flex->FinishEditing();
    if (m_flexUnit->isEditing()) m_flexUnit->FinishEditing();
    if (!m_blnChanged) return true;
    const int rows = m_flex->Rows();
    if (rows < 3) return true;   // no grid to save
    if (askFirst) {
        // When the user is leaving, a record without code or name is let go without a question.
        // With askFirst false the same gap reaches the checks below.
        if (m_flex->TextMatrix(1, 1).isEmpty() || m_flex->TextMatrix(2, 1).isEmpty()) return true;
        const int answer = ui::MsgBox(QStringLiteral("数据已经改变，是否保存修改！"), ui::mb::YesNoCancel | ui::mb::Question);
        if (answer == ui::mb::Cancel) return false;
        // No lets the caller go on without storing, while Cancel above keeps it on this record.
        if (answer == ui::mb::No) return true;
    }
    // A server out of reach until the data class has stored the record is
    // told as the record not saved; what follows it is not.
    std::optional<db::SaveScope> saving(std::in_place, db::SaveAction::Save, QStringLiteral("资料"));
    // Returns false so that a check can refuse and leave in one statement, with the cell in
    // question selected.
    auto refuse = [&](int r, const QString &message, bool openEditor) {
        ui::MsgBox(message, ui::mb::Exclamation);
        m_flex->Select(r, 1);
        if (openEditor) {
            m_flex->setFocus();
            m_flex->EditCell();
        }
        return false;
    };
    // Colours and class 13 may go without a code.
    if (cell(1, card::Value).isEmpty() && itemClassID != 13 && itemClassID != 21)
        return refuse(1, QStringLiteral("“") + caption(1) + QStringLiteral("”必须输入！"), true);
    if (cell(2, card::Value).isEmpty()) return refuse(2, QStringLiteral("“") + caption(2) + QStringLiteral("”必须输入！"), true);
    // What the holder is told: element i is grid row i + 1.
    const bool stored = options().eventsCarryStoredValues;
    QStringList names;
    QVariantList values;
    // One pass tests the required rows, tries the price formula and collects the names and values
    // for the signals. Nothing has been written yet, so a refusal at any row leaves the stored
    // record as it was.
    for (int r = 1; r < rows; ++r) {
        // Must is not applied to a group, whose rows from 3 on are hidden.
        if (r >= 3 && !m_blnGroup && cell(r, QStringLiteral("Must")) == QLatin1String("1") && cell(r, card::Value).isEmpty())
            return refuse(r, QStringLiteral("“") + caption(r) + QStringLiteral("”必须录入！"), false);
        const QString field = cell(r, QStringLiteral("FieldName"));
        // Without stored values a reference row reports the shown name instead of the id, so the
        // last two characters of its field name are dropped to match: FUnitID would be passed as
        // FUnit.
        names << (!stored && r >= 3 && m_grid.refClass(r) != 0 ? field.left(field.size() - 2) : field);
        if (m_grid.isBit(r))
            values << (vb::Val(cell(r, card::Value)) != 0 ? QStringLiteral("√") : QString());
        else
            values << (!stored || r <= 2 ? m_flex->TextMatrix(r, 1) : cell(r, card::Value));
        // The formula is tried with the names it may use replaced by 1: "[进价]*1.2" is evaluated as
        // 1*1.2 and accepted, while a result of 0 or less is refused.
        if (r >= 3 && itemClassID == 6 && m_grid.plainCaption(r) == QStringLiteral("计算公式") &&
            !m_flex->TextMatrix(r, 1).trimmed().isEmpty()) {
            QString formula = m_flex->TextMatrix(r, 1);
            for (const char *c : {"[进价比率]", "[含运费进价]", "[进价]"}) formula.replace(QString::fromUtf8(c), QStringLiteral("1"));
            db::Recordset rs;
            // The record's own name is left out, so a formula that refers to itself keeps that
            // name in brackets and is not made valid by the replacement.
            rs.Open(QStringLiteral("select FName from t_PriceStyle where FName <> ?"), m_lib.connString,
                    {m_flex->TextMatrix(2, 1)});
            for (; !rs.Eof(); rs.MoveNext())
                formula.replace(QLatin1Char('[') + card::textOf(rs, "FName") + QLatin1Char(']'), QStringLiteral("1"));
            if (evaluatePriceExpression(formula) <= 0) return refuse(r, QStringLiteral("公式不对！"), false);
        }
    }
    // What the data layer cannot store is refused here, naming the field.
    if (const int quoted = m_grid.firstQuotedRow(); quoted > 0) return refuse(quoted, m_grid.quoteRefusal(quoted), false);
    if (!m_blnGroup) {
        const int bad = m_grid.firstUnstorableRow(3);
        if (bad > 0) {
            const bool date = m_grid.dataType(bad) == QLatin1String("datetime");
            return refuse(bad, QStringLiteral("“") + m_grid.plainCaption(bad) + QStringLiteral("”") +
                                   (date ? QStringLiteral("非法的日期格式！") : QStringLiteral("非法的数字格式！")),
                          false);
        }
    }
    // The units and their pack quantities, read exactly ("12a" is no 12)
    // and checked before anything is written; they are written inside the
    // record's own transaction, so they commit or fail with it.
    const bool product = isProduct();
    // Stays without a value unless a single product has the multi-unit box ticked. The write hook
    // below is extended only when it has one.
    std::optional<QVariantList> units;
    if (product && !m_blnGroup && m_chkMuliUnit->isChecked()) {
        const auto text = [&](int r, int c) { return m_flexUnit->TextMatrix(r, c).trimmed(); };
        // Row 2 takes 1 for a blank or for any form of zero, such as "0.00". Rows 3 and 4 replace
        // only a blank, by 0. Other text, "12a" included, goes on unchanged to the check below.
        const auto rate = [&](int r, const char *none) {
            const QString t = text(r, 2);
            static const QRegularExpression zero(QStringLiteral(R"(^[+-]?0*\.?0*$)"));
            return t.isEmpty() || (r == 2 && zero.match(t).hasMatch()) ? QString::fromLatin1(none) : t;
        };
        // The order has to match columns, rowOf and the question marks of the update below.
        units = QVariantList{text(1, 1), text(2, 1), rate(2, "1"), text(3, 1), rate(3, "0"), text(4, 1), rate(4, "0")};
        static const char *const columns[] = {"FUnit", "FMainUnit", "FExchange", "FUnit1", "FExchange1", "FUnit2",
                                              "FExchange2"};
        static const int rowOf[] = {1, 2, 2, 3, 3, 4, 4};
        // The columns are checked one at a time so that a message can name the unit row: i = 4 is
        // FExchange1, which stands in row 3.
        for (int i = 0; i < 7; ++i)
            common::refuseBadValues(QStringLiteral("t_ICItem"), {{QLatin1String(columns[i]), units->at(i)}},
                                    QStringLiteral("多级单位第%1行").arg(rowOf[i]));
    }
    SaveHooks hooks = m_clsItemData->saveHooks();
    if (units) {
        // The former hook is copied into the lambda before hooks.write is replaced, so the new
        // hook calls that one and not itself. The unit values are copied too, and the update uses
        // the connection the hook is given.
        hooks.write = [write = hooks.write, values = *units](db::Connection &cn, int itemId) {
            if (write) write(cn, itemId);
            cn.Execute(QStringLiteral("update t_ICItem set FUnit = ?, FMainUnit = ?, FExchange = cast(? as numeric), "
                                      "FUnit1 = ?, FExchange1 = cast(? as numeric), FUnit2 = ?, "
                                      "FExchange2 = cast(? as numeric) where FItemID = ?"),
                       values + QVariantList{itemId});
        };
    }
    // The guard puts the former hooks back on every way out, exceptions included. Otherwise the
    // next save would write these units to another record.
    const SaveHooks before = m_clsItemData->saveHooks();
    m_clsItemData->setSaveHooks(hooks);
    const auto restoreHooks = qScopeGuard([&] { m_clsItemData->setSaveHooks(before); });

    const bool adding = EditMode == EditForAdd;
    const int id = adding ? 0 : m_loadedId;
    // An id of 0 means that no record is loaded, and then there is nothing to change.
    if (!adding && id == 0) return false;
    if (m_rsBarCode && m_rsBarCode->RecordCount() > 0 && !m_blnGroup) {
        QVariantList codes;
        for (m_rsBarCode->MoveFirst(); !m_rsBarCode->Eof(); m_rsBarCode->MoveNext())
            codes << m_rsBarCode->value(QStringLiteral("FBarCode")).toString();
        // The loop has run to the end, and the list is still to be handed to AddItem or
        // ModifyItem.
        m_rsBarCode->MoveFirst();
        const Condition in = inList(QStringLiteral("b.FBarCode"), codes);
        // The parameters follow the question marks: first the codes, then the record's own id.
        QVariantList params = in.values;
        QString sql = QStringLiteral("select b.FBarCode, i.FNumber, i.FName from t_ICItem_BarCode b "
                                     "join t_ICItem i on i.FItemID = b.FItemID where ") + in.sql;
        // Without this the unchanged codes of a stored record would be reported as duplicates of
        // themselves.
        if (!adding) {
            sql += QStringLiteral(" and b.FItemID <> ?");
            params << id;
        }
        db::Recordset rs;
        rs.Open(sql + QStringLiteral(" limit 1"), m_lib.connString, params);
        // One clash is enough for the question, even if several codes clash. The user may accept
        // the duplicate.
        if (!rs.Eof()) {
            const QString q = QStringLiteral("条形码“") + card::textOf(rs, "FBarCode") + QStringLiteral("”与商品“") +
                              card::textOf(rs, "FNumber") + QLatin1Char(' ') + card::textOf(rs, "FName") +
                              QStringLiteral("”的条形码重复，是否继续？");
            if (ui::MsgBox(q, ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes) return false;
        }
    }
    const QString sizeName = product && m_lib.garment ? m_cmbSize->currentText() : QString();
    const FieldGrid grid = FieldGrid::fromFlexGrid(*m_flex);
    int storedId = id;
    // The record is committed once the data class returns; a failure of the
    // holder's handlers after that is reported apart and does not undo it.
    AfterCommit events;
    if (adding) {
        // AddItem hands back the parent and the new id. The id is still needed below for the
        // picture, since id is 0 when adding.
        int parentId = 0, newId = 0;
        if (!m_clsItemData->AddItem(grid, m_blnGroup, itemClassID, parentId, newId, sizeName, m_rsBarCode.get(),
                                    m_rsModifyPrice.get()))
            return false;
        saving.reset();
        storedId = newId;
        if (m_blnGroup) {
            const QString label = card::groupLabel(m_flex->TextMatrix(1, 1), m_flex->TextMatrix(2, 1));
            events.raise([&] { emit AddGroup(newId, parentId, label); });
        } else {
            events.raise([&] { emit AddItem(true, newId, names, values); });
        }
    } else {
        std::shared_ptr<db::Recordset> sizeMap;
        // A product without a size group has both an empty combo box text and an empty remembered
        // name, so it passes by. A group may be exchanged for another but not removed, nor given
        // to a product that had none. For an exchange, the relation from the dialog goes to
        // ModifyItem; otherwise sizeMap stays null.
        if (product && m_lib.garment && !m_blnGroup && m_cmbSize->currentText() != m_strSizeGroupName) {
            const QString now = m_cmbSize->currentText();
            if (!m_strSizeGroupName.isEmpty() && now == QStringLiteral("(无)")) {
                ui::MsgBox(QStringLiteral("原来已经设置尺码组的商品不允许将尺码组设置为空！"), ui::mb::Information);
                return false;
            }
            if (m_strSizeGroupName.isEmpty() && !now.isEmpty() && now != QStringLiteral("(无)")) {
                ui::MsgBox(QStringLiteral("原来没有设置尺码组的不允许修改为有尺码组！"), ui::mb::Exclamation);
                return false;
            }
            frmModifySizeGroup dialog(m_lib, this);
            QString newName = now;
            dialog.init(m_lngSizeGroupID, m_strSizeGroupName, newName);
            dialog.exec();
            if (!dialog.Isok()) return false;
            sizeMap = dialog.SizeRelation();
        }
        if (!m_clsItemData->ModifyItem(itemClassID, m_blnGroup, id, m_strOldNumber, m_strOldName, grid, sizeName,
                                       m_rsBarCode.get(), sizeMap.get(), m_rsModifyPrice.get()))
            return false;
        saving.reset();
        // The AddItem signal serves changes as well, with false as its first argument. A changed
        // group raises ModifyGroup in addition.
        events.raise([&] { emit AddItem(false, id, names, values); });
        if (m_blnGroup) {
            // The lambda refers to these locals, so it has to run before this block ends.
            const QString newCode = cell(1, card::Value), newName = cell(2, card::Value), oldCode = m_strOldNumber;
            events.raise([&] { emit ModifyGroup(newCode, oldCode, newName); });
        }
    }
    // The picture needs the id of the stored record, and it has to be saved before ClearCard below
    // empties the path it is read from.
    if (product && !m_blnGroup) {
        SaveItemPicture(storedId);
    }
    // Replaced only now, because ModifyItem and the ModifyGroup signal needed the former number.
    m_strOldNumber = cell(1, card::Value);
    m_strOldName = cell(2, card::Value);
    if (adding) {
        const QScopedValueRollback busy(m_busy, true);
        // Ready for the next record: the code after this one, the values
        // kept or back to their defaults.
        QString saved = m_strOldNumber;
        if (m_chkNoClear->isChecked()) {
            saved = m_flex->TextMatrix(1, 1);
            // With the values kept, ClearCard does not run, so the price data of the stored
            // product is dropped here.
            m_rsModifyPrice.reset();
        } else {
            ClearCard();
            FillDefaultValues();
        }
        // Written after FillDefaultValues, which fills row 1 as well and would overwrite the code.
        const QString next = ItemData::NextNumber(saved);
        m_flex->setTextMatrix(1, 1, next);
        setCell(1, card::Value, next);
        m_strOldNumber = next;
        m_flex->Select(2, 1);
        if (isVisible()) m_flex->EditCell();
    }
    // Cleared after the card has been readied, so that the values put in for the next record do
    // not count as an edit.
    m_blnChanged = false;
    m_strOldValue = m_strOldNumber;
    m_isOk = true;
    // Reported once the flags are set, so the card already counts as saved whatever a handler ran
    // into.
    events.report();
    if (!ItemName.isEmpty() && isVisible()) close();
    return true;
}

}  // namespace zq::archive
