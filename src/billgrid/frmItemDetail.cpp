/*
 * Adds typed colours and new sizes to the base dialog's colour-by-size grid. The base builds the
 * grids, loads and saves; its constructor runs first, and this one then replaces the toolbar and
 * sets its own short-stock kinds. During the base's load, loadToolStates reads the three checkable
 * tools from the settings, and the colour functions called from the base's key, edit and cursor
 * handlers go by those tools and by the stock grid. A new size is first saved to the database and
 * then becomes a column keyed by its id.
 */
#include "billgrid/frmItemDetail_SelColor.h"

#include "billgrid/module.h"
#include "core/error.h"
#include "db/connection.h"
#include "products/sizes.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QAction>
#include <QPalette>
#include <QToolBar>
#include <algorithm>

namespace zq::billgrid {

namespace {

// The tool states are stored under this name, while the base stores the window size under another.
// A changed spelling would bring every tool back to its fallback.
const QString kToolSettingsApp = QStringLiteral("ZqSyJxc_Ikpo");

// Chinese text under the Chinese code page is double-byte; no ASCII
// character is.
bool holdsDoubleByteText(const QString &text)
{
    // One character above 0x7F is enough: "红A" passes, "A01" does not, and an empty text does not
    // either.
    return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() > 0x7F; });
}

}  // namespace

frmItemDetail::frmItemDetail(QWidget *parent) : frmItemDetail_SelColor(parent)
{
    setObjectName(QStringLiteral("frmItemDetail"));
    // checkShortStock compares an entry with the stock for these transaction kinds and returns at
    // once for others.
    setShortStockKinds({14, 22, 25, 26});
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor(254, 243, 247));
    setPalette(look);
    // Its own tools in place of the colour list's.
    qDeleteAll(m_actBar->actions());
    // The base's save action was deleted with the rest just above, so m_save has to be set again:
    // load() calls setEnabled on it.
    m_save = addTool(QStringLiteral("save"), QStringLiteral("保存"));
    connect(m_save, &QAction::triggered, this, &frmItemDetail::SaveDetail);
    connect(addTool(QStringLiteral("newsize"), QStringLiteral("新尺码")), &QAction::triggered, this,
            &frmItemDetail::AddNewSize);
    // The same as Ctrl+D.
    connect(addTool(QStringLiteral("delete"), QStringLiteral("删行")), &QAction::triggered, this, [this] {
        // True drops the text being typed, as its row is about to go.
        if (m_flex->isEditing()) m_flex->FinishEditing(true);
        removeColorRow();
    });
    // These three have no action of their own. A toggle stores the new state, and the colour code
    // looks it up when needed.
    addTool(QStringLiteral("autocolor"), QStringLiteral("智能输入色号"), QStringLiteral("AutoColor"));
    addTool(QStringLiteral("mustchinese"), QStringLiteral("色号必须包含中文"), QStringLiteral("MustChinese"));
    addTool(QStringLiteral("selectcolor"), QStringLiteral("选用色号"), QStringLiteral("SelectColor"));
    connect(addTool(QStringLiteral("esc"), QStringLiteral("放弃")), &QAction::triggered, this, [this] { reject(); });
}

// With a setting key the tool becomes checkable and stores 1 or 0 on each toggle; without one it
// is a plain button for the caller to connect. The object name is what toolChecked and
// loadToolStates find it by.
QAction *frmItemDetail::addTool(const QString &name, const QString &caption, const QString &settingKey)
{
    QAction *tool = m_actBar->addAction(caption);
    tool->setObjectName(name);
    if (!settingKey.isEmpty()) {
        tool->setCheckable(true);
        connect(tool, &QAction::toggled, this, [settingKey](bool on) {
            settings::SaveSetting(kToolSettingsApp, QStringLiteral("DefaultValue"), settingKey,
                                  on ? QStringLiteral("1") : QStringLiteral("0"));
        });
    }
    return tool;
}

// A name that matches no tool reads as off.
bool frmItemDetail::toolChecked(const char *name) const
{
    const auto *tool = m_actBar->findChild<QAction *>(QLatin1String(name));
    return tool && tool->isChecked();
}

void frmItemDetail::loadToolStates()
{
    // With nothing stored yet, completion starts on and the other two start off.
    const struct {
        const char *tool, *key, *fallback;
    } states[] = {{"autocolor", "AutoColor", "1"}, {"mustchinese", "MustChinese", "0"}, {"selectcolor", "SelectColor", "0"}};
    for (const auto &s : states) {
        auto *tool = m_actBar->findChild<QAction *>(QLatin1String(s.tool));
        // Without the blocker, setChecked would emit toggled and write the value just read back to
        // the settings.
        const QSignalBlocker quiet(tool);
        tool->setChecked(settings::GetSetting(kToolSettingsApp, QStringLiteral("DefaultValue"), QLatin1String(s.key),
                                              QLatin1String(s.fallback))
                         == QLatin1String("1"));
    }
    // Copied once per load: a later toggle is stored for the next window, while colorDropDown
    // keeps to this copy.
    m_colorListBuilt = toolChecked("selectcolor");
    for (const char *tool : {"newsize", "delete"})
        m_actBar->findChild<QAction *>(QLatin1String(tool))->setEnabled(!m_readOnly);
}

// The colours in stock, "|" before each: the list may be picked from or typed over.
QString frmItemDetail::colorDropDown() const
{
    // An empty list tells the cursor handler to leave the colour column as it is. Stock rows A01
    // and B02 give "|A01|B02".
    if (!m_colorListBuilt) return {};
    QString list;
    for (int r = 1; r < m_flexStock->Rows(); ++r) list += QLatin1Char('|') + m_flexStock->TextMatrix(r, 0);
    return list;
}

void frmItemDetail::afterColorEdit(int row)
{
    const QString text = m_flex->TextMatrix(row, 0);
    // A blank colour passes unchecked; the row may simply not be in use yet.
    if (text.trimmed().isEmpty()) return;
    if (toolChecked("mustchinese") && !holdsDoubleByteText(text)) {
        ui::MsgBox(QStringLiteral("色号“") + text + QStringLiteral("”必须包含中文文字！"), ui::mb::Exclamation);
        m_flex->setTextMatrix(row, 0, QString());
        return;
    }
    // Kind 22 alone asks about a colour missing from the stock grid. The comparison is exact, so
    // case and spaces count.
    if (m_tranType != 22) return;
    for (int r = 1; r < m_flexStock->Rows(); ++r)
        if (m_flexStock->TextMatrix(r, 0) == text) return;
    if (ui::MsgBox(QStringLiteral("色号“") + text + QStringLiteral("”不存在，是否继续？"),
                   ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2)
        != ui::mb::Yes)
        m_flex->setTextMatrix(row, 0, QString());
}

// An upper-case letter or a digit completes the colour typed so far to the
// first colour in stock that begins with it, the rest selected.
void frmItemDetail::completeColor(int &keyAscii)
{
    // Other keys, such as lower-case letters and Backspace, go on to the editor unchanged.
    const bool completes = (keyAscii >= 'A' && keyAscii <= 'Z') || (keyAscii >= '0' && keyAscii <= '9');
    if (!completes || !toolChecked("autocolor")) return;
    QString typed = m_flex->EditText();
    // The new key would overwrite the selection, so that part goes first: "A01" with "01" selected
    // and 0 typed gives "A", then "A0".
    if (m_flex->EditSelLength() > 0) typed.remove(m_flex->EditSelStart(), m_flex->EditSelLength());
    typed += QChar(keyAscii);
    // The text is set in full below; a key left standing would enter its character a second time.
    keyAscii = 0;
    QString completed = typed;
    for (int r = 1; r < m_flexStock->Rows(); ++r) {
        if (m_flexStock->TextMatrix(r, 0).startsWith(typed)) {
            completed = m_flexStock->TextMatrix(r, 0);
            break;
        }
    }
    m_flex->setEditText(completed);
    // Typed "A0" with A01 in stock shows "A01" with the last character selected, so the next key
    // replaces it. Without a match the selection is empty and the cursor stands at the end.
    m_flex->setEditSelStart(int(typed.size()));
    m_flex->setEditSelLength(int(completed.size() - typed.size()));
}

void frmItemDetail::AddNewSize()
{
    try {
        if (m_flex->isEditing()) m_flex->FinishEditing();
        CheckRight(QStringLiteral("B41"), true);
        const QString name = ui::InputBox(QStringLiteral("请输入新尺码名称："), QStringLiteral("增加新尺码"));
        if (name.isEmpty()) return;
        // The bounds leave out the colour column and the total column; names are compared exactly.
        for (int c = 1; c < m_flex->Cols() - 1; ++c) {
            if (m_flex->TextMatrix(0, c) == name) {
                ui::MsgBox(QStringLiteral("增加的尺码重复！"), ui::mb::Information);
                return;
            }
        }
        int sizeId = 0;
        RunDataStep([&] {
            db::Connection cn(GetConnString());
            // The group the matrix shows: the product's own.
            auto item = cn.OpenRecordset(QStringLiteral("select g.FItemID, g.FNumber from t_ICItem i "
                                                        "join t_Item g on g.FItemID = i.FSizeID and g.FItemClassID = 15 "
                                                        "where i.FItemID = ? and i.FSizeID > 0"),
                                         {m_itemId});
            // A product without a size group gives no row here, so there is nothing to hang the
            // size on.
            if (item->Eof()) zq::raise(QStringLiteral("请选择尺码组！"));
            const int group = item->value("FItemID").toInt();
            QStringList codes;
            for (auto rs = cn.OpenRecordset(QStringLiteral("select FNumber from t_Size where FParentID = ?"), {group});
                 !rs->Eof(); rs->MoveNext())
                codes << rs->value(0).toString();
            // The first size of a group numbered 05 gets 05.01; later ones take the next free code
            // among the group's sizes.
            const QString code = codes.isEmpty() ? item->value("FNumber").toString() + QStringLiteral(".01")
                                                 : archive::NextFreeCode(codes);
            sizeId = products::saveSize(cn, {0, group, false, code, name, QString()}, GetUserID());
        });
        appendSizeColumn(sizeId, name);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// The total column becomes the new size's, and a new total column follows.
void frmItemDetail::appendSizeColumn(int sizeId, const QString &name)
{
    // Both are taken before the grid grows. With colour, two sizes and total, col is 3: the new
    // size takes column 3 and the total moves to 4.
    const int col = m_flex->Cols() - 1, lastRow = m_flex->Rows() - 1;
    m_flex->setCols(col + 2);
    m_flex->setColKey(col, QStringLiteral("F_") + QString::number(sizeId));
    m_flex->setTextMatrix(0, col, name);
    m_flex->setColWidth(col, 600);
    // This column still holds the old row sums, which would otherwise be counted and saved as
    // quantities of the new size.
    for (int r = 1; r <= lastRow; ++r) m_flex->setTextMatrix(r, col, QString());
    // Takes the total tint off the colour rows; the total row below them stays tinted.
    if (lastRow > 1) m_flex->setCellBackColor(1, col, lastRow - 1, col, kWhite);
    m_flex->setColKey(col + 1, QStringLiteral("FSum"));
    m_flex->setTextMatrix(0, col + 1, QStringLiteral("合计"));
    for (int c = 0; c < m_flex->Cols(); ++c) {
        m_flex->setColAlignment(c, ui::FlexGrid::AlignCenterCenter);
        m_flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
    // Both take the last column as the total, so they have to wait until the new one is in place.
    tintTotals();
    CalcTotals();
}

}  // namespace zq::billgrid
