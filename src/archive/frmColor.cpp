/*
 * Edits the set of colours of one product in a single-column grid whose heading row carries the
 * product number. init() loads the set, the tools and cell edits change only the grid and raise
 * m_changed, and SaveColors() replaces the stored set in one transaction. Closing passes through
 * the same SaveColors(), which then asks first and can keep the window open. init() has to run
 * before a save, since it sets the product id that the statements use.
 */
#include "archive/frmColor.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/typededits.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace zq::archive {

frmColor::frmColor(Library &library, QWidget *parent)
    : QDialog(parent), m_lib(library), m_flex(new ui::FlexGrid(this)), m_bands(new ui::ToolBands(this))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // No title bar shows it; it names the window in the exit's question.
    setWindowTitle(QStringLiteral("颜色集"));
    auto *layout = new QVBoxLayout(this);
    m_bands->addBand(QStringLiteral("tBar"), ui::BandKind::ToolBar);
    const char *const tools[][2] = {{"save", "保存"}, {"add", "增加"}, {"modify", "修改"}, {"delete", "删除"}, {"exit", "关闭"}};
    for (const auto &t : tools)
        m_bands->addTool(QStringLiteral("tBar"), QLatin1String(t[0]), QString::fromUtf8(t[1]));
    connect(m_bands, &ui::ToolBands::ToolClick, this, &frmColor::onTool);
    layout->addWidget(m_flex);
    m_flex->setCols(1);
    m_flex->setRows(1);
    m_flex->setFixedRows(1);
    m_flex->setFixedCols(0);
    m_flex->setColWidth(0, 3825);
    m_flex->setColAlignment(0, ui::FlexGrid::AlignLeftCenter);
    m_flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
    // The text is noted on entering a cell and again when an edit starts, so AfterEdit can tell a
    // real change from an edit that left the text alone.
    connect(m_flex, &ui::FlexGrid::EnterCell, this, [this] { m_oldText = m_flex->TextMatrix(m_flex->Row(), 0); });
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this, [this](int row, int, bool &) { m_oldText = m_flex->TextMatrix(row, 0); });
    connect(m_flex, &ui::FlexGrid::AfterEdit, this, [this](int row, int col) {
        if (m_flex->TextMatrix(row, col) != m_oldText) m_changed = true;
    });
}

void frmColor::init(int itemId, const QString &productNo)
{
    m_itemId = itemId;
    // Drops the rows of a product shown earlier and keeps the heading, which is then rewritten.
    m_flex->setRows(1);
    m_flex->setTextMatrix(0, 0, QStringLiteral("〖颜色集〗") + productNo);
    try {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FColor from t_Color where FItemID = ?"), m_lib.connString, {itemId});
        for (; !rs.Eof(); rs.MoveNext()) {
            const int r = m_flex->Rows();
            m_flex->setRows(r + 1);
            m_flex->setTextMatrix(r, 0, rs.value(0).toString());
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
    // Cleared last, so a freshly loaded set closes without a question.
    m_changed = false;
}

// Returns the first data row holding exactly this text, with case and spaces counting, or -1. The
// row given as except is passed over; -1 passes over none.
int frmColor::rowWith(const QString &code, int except) const
{
    for (int r = 1; r < m_flex->Rows(); ++r)
        if (r != except && m_flex->TextMatrix(r, 0) == code) return r;
    return -1;
}

// True means that the window may close: the set was saved, nothing had changed, or the user chose
// not to save. False means that an edit was not taken, the question was cancelled or the save
// failed.
bool frmColor::SaveColors(bool ask)
{
    // This comes before the test of m_changed, because an edit still open in the grid raises the
    // flag only when it ends.
    if (!ui::takeTypedEdits(this)) return false;
    if (!m_changed) return true;
    if (ask) {
        // 取消 keeps the window as it is.
        const int answer =
            ui::MsgBox(QStringLiteral("是否保存修改？"), ui::mb::YesNoCancel | ui::mb::Question | ui::mb::DefaultButton2);
        if (answer == ui::mb::No) return true;
        if (answer != ui::mb::Yes) return false;
    }
    try {
        // The set is replaced as a whole or not at all.
        db::Connection cn(m_lib.connString);
        db::Transaction tx(cn);
        // A word the product already held stays as it was: its bills carry it.
        QStringList held;
        // These are the stored colours without an archive number. They must be read before the
        // delete below removes them.
        for (auto rs = cn.OpenRecordset(QStringLiteral("select FColor from t_Color where FItemID = ? "
                                                       "and coalesce(FNumber, '') = ''"),
                                        {m_itemId});
             !rs->Eof(); rs->MoveNext())
            held << rs->Fields(QStringLiteral("FColor")).toString();
        cn.Execute(QStringLiteral("delete from t_Color where FItemID = ?"), {m_itemId});
        for (int r = 1; r < m_flex->Rows(); ++r) {
            // Blank rows are dropped on saving.
            const QString code = m_flex->TextMatrix(r, 0);
            if (code.trimmed().isEmpty()) continue;
            // A colour of the colour archive, typed by its code or name, is
            // kept with both, so every window shows its name.
            auto known = held.contains(code) ? db::RecordsetPtr() : cn.OpenRecordset(
                QStringLiteral("select FNumber, FName from t_Item where FItemClassID = 21 and (FName = ? or FNumber = ?) "
                               "and coalesce(FName, '') <> '' order by (FName = ?) desc, FNumber collate \"C\" limit 1"),
                {code, code, code});
            // A held word skips the lookup and leaves known null, so that is tested first.
            // Otherwise a match by name ranks before one by number: typing 01 finds a colour named
            // 01 before one numbered 01. A colour found by its number is stored under its name,
            // which init() then shows the next time.
            if (!known || known->Eof())
                cn.Execute(QStringLiteral("insert into t_Color (FItemID, FColor) values (?, ?)"), {m_itemId, code});
            else
                cn.Execute(QStringLiteral("insert into t_Color (FItemID, FNumber, FColor) values (?, ?, ?)"),
                           {m_itemId, known->Fields(QStringLiteral("FNumber")).Value(),
                            known->Fields(QStringLiteral("FName")).toString()});
        }
        // The product's stock cells follow its colours in the same save, or
        // the save is refused naming the stock they would lose.
        cn.Execute(QStringLiteral("select zq_FollowItemCells(?)"), {m_itemId});
        tx.markSave();
        tx.commit();
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
        return false;
    }
    // Reached only after the commit, so a failed save leaves the changes marked and closing asks
    // again.
    m_changed = false;
    return true;
}

void frmColor::onTool(const QString &key)
{
    const int row = m_flex->Row();
    const bool onData = row >= 1 && row < m_flex->Rows();
    if (key == QLatin1String("add")) {
        const QString code = ui::InputBox(QStringLiteral("请输入要增加的色号："), QStringLiteral("增加色号"));
        if (code.trimmed().isEmpty()) return;   // no blank code
        // A new code is compared with every row, hence -1.
        if (rowWith(code, -1) >= 0) {
            ui::MsgBox(QStringLiteral("色号重复，增加失败！"), ui::mb::Exclamation);
            return;
        }
        const int r = m_flex->Rows();
        m_flex->setRows(r + 1);
        m_flex->setTextMatrix(r, 0, code);
        m_changed = true;
    } else if (key == QLatin1String("modify")) {
        if (!onData) return;
        const QString code =
            ui::InputBox(QStringLiteral("请输入新的色号名称："), QStringLiteral("修改色号"), m_flex->TextMatrix(row, 0));
        if (code.trimmed().isEmpty()) return;
        // The edited row itself is passed over, so confirming the old name is not taken for a
        // duplicate.
        if (rowWith(code, row) >= 0) {
            ui::MsgBox(QStringLiteral("色号重复，修改失败！"), ui::mb::Exclamation);
            return;
        }
        m_flex->setTextMatrix(row, 0, code);
        m_changed = true;
    } else if (key == QLatin1String("delete")) {
        if (!onData) return;
        // Only the grid loses the row; the stored colour goes when the set is saved.
        m_flex->RemoveItem(row);
        m_changed = true;
    } else if (key == QLatin1String("save")) {
        // The result is not needed, as the window stays open either way and a failure has shown
        // its own message.
        SaveColors(false);
    } else if (key == QLatin1String("exit")) {
        // Leads to closeEvent(), which asks about unsaved changes.
        close();
    }
}

// A false result keeps the window open. Otherwise done() ends the dialog with Rejected even after
// a save, so the result code does not tell whether colours were stored.
void frmColor::closeEvent(QCloseEvent *event)
{
    if (!SaveColors(true)) {
        event->ignore();
        return;
    }
    event->accept();
    done(QDialog::Rejected);
}

void frmColor::keyPressEvent(QKeyEvent *event)
{
    // QDialog itself would answer Escape with reject(), so the key is swallowed before it gets
    // there.
    if (event->key() == Qt::Key_Escape) return;   // closed only through its tool
    QDialog::keyPressEvent(event);
}

}  // namespace zq::archive
