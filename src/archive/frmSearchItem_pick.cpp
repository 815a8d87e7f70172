/*
 * Turns double-clicks, keys and toolbar commands into a pick and hands it over through the shared
 * browser and picker state. The routes meet in PickCurrentRow, which reads one grid row, runs the
 * stock and price checks that apply to the current tranType, and has FillSelectItems write the
 * code and quantity lists. It clears pickOk at the start and sets it after its checks, so that
 * flag decides whether the other pick fields count. The window then closes, or notifies its caller
 * and stays open. Adding and modifying items goes through COM editor objects, and ShowStockByStore
 * only fills the stock box.
 */
#include "archive/frmSearchItem.h"
#include "archive/frmSearchItem_p.h"

#include "archive/browserstate.h"
#include "archive/searchitem.h"
#include "com/registry.h"
#include "core/error.h"
#include "core/textcodec.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

#include <cmath>

// Picking from the grid with its checks, the toolbar, and the stock box.

namespace zq::archive {

using namespace picker;

// ---------------------------------------------------------------- picking

void frmSearchItem::Flex_DblClick()
{
    const int row = m_flex->Row();
    if (row < firstDataRow() || row < 1) return;
    const QString key = m_flex->ColKey(m_flex->Col());
    // In input mode a price column is a source to copy from: its text goes into FBillPrice and
    // nothing is picked yet.
    if (m_inputMode && isPriceStyleKey(key)) {
        m_flex->setTextMatrix(row, col(QStringLiteral("FBillPrice")), m_flex->TextMatrix(row, m_flex->Col()));
        return;
    }
    // A double-click in the two entry columns does not pick, so the user can work in those cells
    // without closing the window.
    if (!keyIs(key, "FBillQty") && !keyIs(key, "FBillPrice")) PickCurrentRow();
}

// Outside input mode Enter picks the row. In input mode it walks to the next visible column on the
// right; past the last one it moves to FBillQty of the next row and opens that cell for editing.
// On the last row it then does nothing.
void frmSearchItem::gridEnter()
{
    try {
        if (!m_inputMode) {
            PickCurrentRow();
            return;
        }
        const int row = m_flex->Row();
        for (int c = m_flex->Col() + 1; c < m_flex->Cols(); ++c) {
            if (m_flex->ColHidden(c)) continue;
            m_flex->Select(row, c);
            m_flex->ShowCell(row, c);
            return;
        }
        if (row < m_flex->Rows() - 1) {
            const int qc = col(QStringLiteral("FBillQty"));
            m_flex->Select(row + 1, qc);
            m_flex->ShowCell(row + 1, qc);
            if (!m_flex->isEditing()) m_flex->EditCell();
        }
    } catch (const Error &e) {
        tell(e);
    }
}

void frmSearchItem::gridPlus() { PickCurrentRow(); }

// Copies the price under the cursor, FHisPrice or an FPrice_ column, into FBillPrice. It works in
// input mode only and leaves a cell that is being edited alone.
void frmSearchItem::gridSpace()
{
    if (!m_inputMode || m_flex->isEditing()) return;
    const int row = m_flex->Row(), c = m_flex->Col();
    if (row < firstDataRow()) return;
    const QString key = m_flex->ColKey(c);
    if (keyIs(key, "FHisPrice") || isPriceStyleKey(key))
        m_flex->setTextMatrix(row, col(QStringLiteral("FBillPrice")), m_flex->TextMatrix(row, c));
}

void frmSearchItem::PickCurrentRow()
{
    BrowserState &st = browserState();
    PickerState &ps = pickerState();
    try {
        // An open cell editor is finished first, because all the checks below read the grid's
        // cells.
        if (m_flex->isEditing()) m_flex->FinishEditing();
        // Cleared before the first early return, so a refused or abandoned pick does not leave an
        // earlier pick's flag standing.
        st.pickOk = false;
        const int row = m_flex->Row();
        if (row < firstDataRow() || row < 1 || row >= m_flex->Rows()) return;
        if (rowPicked(row) &&
            ask(QStringLiteral("该商品已经选择过，是否再选一次？"),
                       ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2) != ui::mb::Yes)
            return;

        const int tran = ps.tranType;
        const QString product = QStringLiteral("“") + cell(row, QStringLiteral("FName")) + QLatin1Char(' ') +
                                cell(row, QStringLiteral("FModel")) + QStringLiteral("”");
        // Only these four tranType values check stock. With 12 entered and 10 in FQty, action 2
        // asks and, on anything but yes, puts the cursor back on FBillQty; action 3 refuses
        // outright; other actions let the row through.
        if (hasCol(QStringLiteral("FBillQty")) && num(row, QStringLiteral("FBillQty")) > num(row, QStringLiteral("FQty")) &&
            (tran == 31 || tran == 25 || tran == 22 || tran == 14)) {
            if (m_shortStockAction == 2) {
                if (ask(product + QStringLiteral(" 库存不足出库，是否继续？"),
                               ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2) != ui::mb::Yes) {
                    m_flex->Select(row, col(QStringLiteral("FBillQty")));
                    return;
                }
            } else if (m_shortStockAction == 3) {
                ask(product + QStringLiteral(" 库存不足出库"), ui::mb::Exclamation);
                return;
            }
        }

        // These fields are filled before the price questions, so after a "no" they already
        // describe this row while pickOk is still false.
        st.pickName = cell(row, QStringLiteral("FName"));
        st.pickNumber = cell(row, QStringLiteral("FNumber"));
        st.pickId = int(num(row, QStringLiteral("FItemID")).toInt64Truncated());
        ps.selectPrice = hasCol(QStringLiteral("FBillPrice")) ? num(row, QStringLiteral("FBillPrice")) : Currency();

        // A single selection ends here: it skips the price checks below and leaves the code and
        // quantity lists untouched.
        if (m_singleSelect) {
            st.pickOk = true;
            done(QDialog::Accepted);
            return;
        }

        // The whole price block, floor prices included, runs only when the grid has an FHisPrice
        // column. A last price of zero counts as no last price and raises no question.
        if (hasCol(QStringLiteral("FHisPrice"))) {
            const Currency h = num(row, QStringLiteral("FHisPrice")), p = ps.selectPrice;
            const int yesFirst = ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton1;
            auto confirm = [&](const QString &text) { return ask(text, yesFirst) == ui::mb::Yes; };
            if (h > 0 && p > h && tran == 24 && !confirm(QStringLiteral("您输入的价格高于上次售价，是否继续？"))) return;
            if (h > 0 && p < h && tran == 14 && !confirm(QStringLiteral("您输入的价格低于上次进价，是否继续？"))) return;
            if (h > 0 && p > h && tran == 12 && !confirm(QStringLiteral("您输入的价格高于上次进价，是否继续？"))) return;
            // Under the purchase price, then under the minimum sale price.
            auto underPrice = [&](Currency floor, const QString &refused) {
                // Handle 1 accepts a price below the floor silently, 2 asks, and any other value,
                // the initial 0 included, shows the refusal and stops the pick.
                if (m_underPriceHandle == 1) return true;
                if (m_underPriceHandle == 2)
                    return confirm(QStringLiteral("建议该商品不低于“") + floor.toString() +
                                   QStringLiteral("”销售，是否继续？"));
                ask(refused, ui::mb::Exclamation);
                return false;
            };
            if (tran == 22 && hasCol(QStringLiteral("FPurPrice"))) {
                const Currency c = num(row, QStringLiteral("FPurPrice"));
                if (c > 0 && p < c &&
                    !underPrice(c, QStringLiteral("建议该商品不低于“") + c.toString() + QStringLiteral("”销售！")))
                    return;
            }
            // The setting chooses which price column is the minimum: 3 means FPrice_3, and 0
            // switches the check off. A floor of zero in the row is ignored too.
            const int m = int(vb::Val(settings::GetSetting(App, QStringLiteral("TempValue"),
                                                           QStringLiteral("AllowUnderSalePriceID"), QStringLiteral("0"))));
            const QString minKey = QStringLiteral("FPrice_%1").arg(m);
            if (tran == 22 && m > 0 && hasCol(minKey)) {
                const Currency l = num(row, minKey);
                if (l > 0 && p < l &&
                    !underPrice(l, QStringLiteral("该商品不低于“") + l.toString() + QStringLiteral("”销售!")))
                    return;
            }
        }

        st.pickOk = true;
        const int last = m_flex->Cols() - 1;
        m_flex->setCellBackColor(row, 0, row, last, PickedGreen);
        FillSelectItems();
        // Staying open is possible for item class 4 only, and only while the caller still exists;
        // otherwise the dialog closes as accepted.
        if (m_classId == 4 && m_chkUnClose->isChecked() && m_caller) {
            m_caller->DoMuliSelectItem();
            // The caller has been notified by now, so the flag is reset; closing the window later
            // without a new pick must not count as one.
            st.pickOk = false;
            m_flex->setCellForeColor(row, 0, row, last, PickedBlue);
        } else {
            done(QDialog::Accepted);
        }
    } catch (const Error &e) {
        tell(e);
    }
}

// Writes two parallel lists, one quantity per code. Input mode gives the current row with its
// FBillQty; otherwise each marked row is listed with quantity zero, so three marked rows give
// three codes and three zeros.
void frmSearchItem::FillSelectItems()
{
    try {
        QStringList codes;
        QList<Currency> qtys;
        if (m_inputMode) {
            const int row = m_flex->Row();
            codes << cell(row, QStringLiteral("FNumber"));
            qtys << num(row, QStringLiteral("FBillQty"));
        } else {
            const int n = m_flex->SelectedRows();
            for (int i = 0; i < n; ++i) {
                codes << cell(m_flex->SelectedRow(i), QStringLiteral("FNumber"));
                qtys << Currency();
            }
            // No row marked: the current one.
            if (n == 0 && m_flex->Row() >= firstDataRow()) {
                codes << cell(m_flex->Row(), QStringLiteral("FNumber"));
                qtys << Currency();
            }
        }
        BrowserState &st = browserState();
        st.pickedCodes = codes;
        st.pickedQtys = qtys;
        st.pickOk = true;
    } catch (const Error &e) {
        tell(e);
    }
}

// ---------------------------------------------------------------- toolbar

void frmSearchItem::ToolClick(const QString &key)
{
    // An unknown key does nothing. ModifyCurItem has no handler of its own for errors, so they are
    // reported by the one here.
    try {
        if (keyIs(key, "select")) {
            PickCurrentRow();
        } else if (keyIs(key, "pageset")) {
            m_lib.ShowPageSet(m_flex, m_flex->Cols() - 1, formatKey());
        } else if (keyIs(key, "new")) {
            AddNewItem();
        } else if (keyIs(key, "modify")) {
            ModifyCurItem();
        } else if (keyIs(key, "exit")) {
            done(QDialog::Rejected);
        }
    } catch (const Error &e) {
        tell(e);
    }
}

void frmSearchItem::AddNewItem()
{
    try {
        // The right's name is built from class and action: for class 4, adding needs B41 and
        // modifying needs B42.
        m_lib.CheckRight(QStringLiteral("B%1%2").arg(m_classId).arg(1));
        QString table;
        int group = 0;
        {
            db::Recordset rs;
            rs.Open(QStringLiteral("select FTableName, coalesce(FDefaultCategory, 0) as FDefaultCategory "
                                   "from t_ItemClass where FItemClassID = ?"),
                    m_connString, {m_classId});
            if (rs.Eof()) zq::raise(QStringLiteral("项目类别不存在！"));
            table = rs["FTableName"].toString();
            group = rs["FDefaultCategory"].toInt();
        }
        // Without a default category the new item goes beside the current row's item, under the
        // same parent. With no current row the code is empty, and if the lookup finds nothing the
        // group stays 0.
        if (group == 0) {
            const int row = m_flex->Row();
            const QString code = row >= firstDataRow() && row < m_flex->Rows() ? cell(row, QStringLiteral("FNumber"))
                                                                                : QString();
            db::Recordset rs;
            rs.Open(QStringLiteral("select FParentID from t_Item where FNumber = ? and FItemClassID = ?"),
                    m_connString, {code, m_classId});
            if (!rs.Eof()) group = rs["FParentID"].toInt();
        }
        const bool garment = m_lib.garment;
        auto entry = com::createObject(QStringLiteral("XqdItemGy.NewItem"));
        com::call(entry.get(), QStringLiteral("NewItem"),
                  {m_classId, group, m_connString, m_lib.userId, QString(), table, m_cmbValue->currentText()});
        m_lib.garment = garment;
        // If the editor does not report success, the grid is left as it is. Otherwise the search
        // runs again and the current row is handled like a double-click, which normally picks it.
        if (!com::property(entry.get(), QStringLiteral("Isok")).toBool()) return;
        RunSearch();
        Flex_DblClick();
    } catch (const Error &e) {
        tell(e);
    }
}

void frmSearchItem::ModifyCurItem()
{
    m_lib.CheckRight(QStringLiteral("B%1%2").arg(m_classId).arg(2));
    const int row = m_flex->Row();
    if (row < firstDataRow() || row >= m_flex->Rows()) return;
    const int id = int(num(row, QStringLiteral("FItemID")).toInt64Truncated());
    // The editor resets the library's garment flag; this window keeps its own.
    const bool garment = m_lib.garment;
    auto entry = com::createObject(QStringLiteral("XqdItemGy.ModifyItem"));
    // The flag has to be restored on failure as well, so the exception is caught, the flag put
    // back and the same exception passed on.
    try {
        com::call(entry.get(), QStringLiteral("ModifyItem"), {m_classId, id, m_connString, m_lib.userId, QString(), false});
    } catch (...) {
        m_lib.garment = garment;
        throw;
    }
    m_lib.garment = garment;
}

// ---------------------------------------------------------------- stock by store

int frmSearchItem::GetTextWidth(const QString &text) { return text::gbkLength(text); }

// Builds name, quantity and unit, adding whole main units when the exchange rate is neither 0 nor
// 1. Quantity 25 at a rate of 12 gives 25 and, in brackets, floor(25 / 12) = 2. Skipping 0 also
// avoids dividing by it.
QString frmSearchItem::stockEntry(const QString &store, const QString &qty, const QString &unit,
                                  const QString &mainUnit, double exchange)
{
    const double q = vb::Val(qty);
    QString tail = QStringLiteral("：") + plainNumber(q) + unit;
    if (exchange != 1 && exchange != 0)
        tail += QLatin1Char('(') + plainNumber(std::floor(q / exchange)) + mainUnit + QLatin1Char(')');
    QString name = store;
    // A store name too long for the widest entry is shown cut.
    while (!name.isEmpty() && GetTextWidth(name + tail) > 50) name.chop(1);
    QString entry = name + tail;
    const int width = GetTextWidth(entry);
    // An entry of up to 24 cells is padded to 25 and so ends in at least one blank; one of exactly
    // 25 already takes the 50-cell slot.
    const int target = width > 24 ? 50 : 25;
    if (width < target) entry += QString(target - width, QLatin1Char(' '));
    return entry;
}

void frmSearchItem::ShowStockByStore()
{
    try {
        const int row = m_flex->Row();
        auto rs = stockByStore(m_lib, m_connString, int(num(row, QStringLiteral("FItemID")).toInt64Truncated()));
        const double exchange = num(row, QStringLiteral("FExchange")).toDouble();   // shown only
        m_txtStockQty->clear();
        QString text, line;
        int stores = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            line += stockEntry((*rs)["FStockName"].toString(), cellText((*rs)["FQty"].Value()),
                               (*rs)["FUnit"].toString(), (*rs)["FMainUnit"].toString(), exchange);
            // Three entries make a line. With seven stores, two full lines are shown inside the
            // loop and the seventh entry is added after it.
            if (++stores % 3 == 0) {
                text += line + QLatin1Char('\n');
                line.clear();
                m_txtStockQty->setPlainText(text);
            }
        }
        text += line;
        m_txtStockQty->setPlainText(text);
    } catch (const Error &e) {
        tell(e);
    }
}

}  // namespace zq::archive
