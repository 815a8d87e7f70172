/*
 * Lists the picked products in a grid and lets the user type, for each, a number of pieces or a
 * total quantity. setRs must come before the first show, because Form_Load reads the recordset
 * into rows once and then drops the pointer. From then on the grid holds the data: Flex_AfterEdit
 * keeps the two entry cells of a row in step, and ConfirmQuantities copies the rows into
 * browserState(). Closing goes through done, which writes the window place that the next dialog
 * restores.
 */
#include "archive/frmQty.h"

#include "archive/browserstate.h"
#include "archive/library.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/colors.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"

#include <QCursor>
#include <QEvent>
#include <iterator>
#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

namespace zq::archive {

namespace {

const QString Section = QStringLiteral("DefaultValue");
const QString FormatKey = QStringLiteral("frmQty");

struct Column {
    const char *key;
    const char *caption;
    bool right;   // right-aligned
};
// The order counts: Form_Load tints the cells from column 0 through FStockQty as read-only, so the
// two entry columns must stay behind it. FStockMainQty, FMainQty and FQty are not read from the
// recordset.
const Column Columns[] = {
    {"FNumber", "商品代码", false},     {"FName", "商品名称", false},     {"FModel", "规格型号", false},
    {"FExchange", "每件数量", false},   {"FStockMainQty", "库存件数", true}, {"FStockQty", "库存总数量", true},
    {"FMainQty", "件数", false},        {"FQty", "数量", true},
};
constexpr int ColCount = int(std::size(Columns));
constexpr int ReturnKey = 13;

// A cell as a number: empty or not a number is 0.
Currency number(const QString &text) { return Currency::parse(text).value_or(Currency()); }

// The greatest whole number not above a / b (b not 0).
Currency wholePieces(Currency a, Currency b)
{
    // Both raw values carry the same scale, so it cancels and q is a plain whole number. C++
    // division cuts toward zero, hence the step down when a remainder is left and the signs
    // differ: 30 / 12 gives 2, but -30 / 12 goes from -2 to -3.
    const int64_t n = a.raw(), d = b.raw();
    int64_t q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
    return Currency(q);
}

// Units per piece of a row: 0 (or nothing) counts as one.
Currency unitsPerPiece(const QString &text)
{
    // Keeps a zero out of the divisor of wholePieces; a negative count passes unchanged.
    const Currency u = number(text);
    return u.isZero() ? Currency(1) : u;
}

}  // namespace

frmQty::frmQty(QWidget *parent) : frmQty(commonLibrary(), parent) {}

// library is kept by reference and must outlive the dialog.
frmQty::frmQty(Library &library, QWidget *parent) : QDialog(parent), m_lib(library) { buildUi(); }

frmQty::~frmQty() = default;

void frmQty::buildUi()
{
    setWindowTitle(QStringLiteral("请输入数量"));
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(ui::twipsToPixels(30), 0, ui::twipsToPixels(30), 0);
    layout->setSpacing(0);
    m_bar = new ui::ToolBands(this);
    m_bar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar);
    m_bar->addTool(QStringLiteral("main"), QStringLiteral("getdata"), QStringLiteral("获取数据"));
    m_bar->addTool(QStringLiteral("main"), QStringLiteral("delete"), QStringLiteral("删除行"));
    m_bar->addTool(QStringLiteral("main"), QStringLiteral("exit"), QStringLiteral("关闭"));
    m_bar->addBand(QStringLiteral("popup"), ui::BandKind::Popup);
    m_bar->addTool(QStringLiteral("popup"), QStringLiteral("restorewidth"), QStringLiteral("恢复预设列宽"));
    connect(m_bar, &ui::ToolBands::ToolClick, this, &frmQty::onTool);

    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    layout->addWidget(Flex);
    Flex->setRows(1);
    Flex->setCols(ColCount);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    Flex->setRowHeightMin(300);
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);

    // Esc closes the window unless a cell editor takes it first.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QDialog::reject);

    // Looks the columns up by key at each event, since Form_Load sets the keys only after these
    // handlers are connected.
    auto entryColumn = [this](int col) {
        return col == Flex->ColIndex(QStringLiteral("FMainQty")) || col == Flex->ColIndex(QStringLiteral("FQty"));
    };
    connect(Flex, &ui::FlexGrid::BeforeRowColChange, this,
            [entryColumn](int, int, int, int newCol, bool &cancel) { cancel = !entryColumn(newCol); });
    connect(Flex, &ui::FlexGrid::BeforeEdit, this, [this, entryColumn](int row, int col, bool &cancel) {
        cancel = row < Flex->FixedRows() || !entryColumn(col);
        if (!cancel) Library::TurnOffIme();
    });
    // Setting ascii to 0 swallows the key; 8 is the backspace. Single keys are checked here, not
    // the whole text: number() later takes one that is no number as 0.
    connect(Flex, &ui::FlexGrid::KeyPressEdit, this, [](int, int, int &ascii) {
        const bool allowed = (ascii >= '0' && ascii <= '9') || ascii == '.' || ascii == '-' || ascii == 8;
        if (!allowed) ascii = 0;
    });
    connect(Flex, &ui::FlexGrid::AfterEdit, this, &frmQty::Flex_AfterEdit);
    // The edit has to end before the move, so that the typed value and its arithmetic are in the
    // row; if FinishEditing returns false, the cursor stays.
    connect(Flex, &ui::FlexGrid::KeyDownEdit, this, [this](int, int, int &keyCode, int) {
        if (keyCode != ReturnKey) return;
        keyCode = 0;
        if (Flex->FinishEditing()) nextRowOrConfirm();
    });
    connect(Flex, &ui::FlexGrid::KeyDown, this, [this](int &keyCode, int) {
        if (keyCode != ReturnKey) return;
        keyCode = 0;
        nextRowOrConfirm();
    });
    connect(Flex, &ui::FlexGrid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2) m_bar->popupBand(QStringLiteral("popup"), QCursor::pos());
    });
    // A column dragged narrower than 100 is closed altogether with width 0, and the widths are
    // saved at once. The popup's restorewidth tool opens it again.
    connect(Flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int col) {
        if (col < 0) return;
        try {
            if (Flex->ColWidth(col) < 100) Flex->setColWidth(col, 0);
            m_lib.SaveGridWidths(Flex, FormatKey);
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
}

void frmQty::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded) Form_Load();
    Flex->setFocus();
}

void frmQty::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Flex->setFocus();
}

void frmQty::Form_Load()
{
    // Set before the work starts, so a load that fails is not repeated by the next show, nor are
    // the rows added twice after a direct call.
    if (m_loaded) return;
    m_loaded = true;
    m_ok = false;
    ui::WaitCursor wait;
    try {
        auto place = [this](const char *key, int pixels) {
            const QString saved = settings::GetSetting(m_lib.options().settingsApp, Section, QLatin1String(key),
                                                       QString::number(qRound(ui::pixelsToTwips(pixels))));
            return saved.toDouble();
        };
        const double left = place("frmQty.WinLeft", x()), top = place("frmQty.WinTop", y());
        double w = place("frmQty.WinWidth", width()), h = place("frmQty.WinHeight", height());
        if (w < 100) w = 1000;
        if (h < 100) h = 1000;
        setGeometry(ui::twipsRect(left, top, w, h));

        for (int c = 0; c < ColCount; ++c) {
            Flex->setColKey(c, QLatin1String(Columns[c].key));
            Flex->setTextMatrix(0, c, QString::fromUtf8(Columns[c].caption));
            Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
            Flex->setColAlignment(c, Columns[c].right ? ui::FlexGrid::AlignRightCenter : ui::FlexGrid::AlignLeftCenter);
        }
        try {
            m_lib.SetGridFormat(Flex, FormatKey);
        } catch (const Error &e) {
            // The saved look only; the products are still listed.
            wait.restore();
            ui::showError(e);
        }

        const int colExchange = Flex->ColIndex(QStringLiteral("FExchange"));
        const int colStock = Flex->ColIndex(QStringLiteral("FStockQty"));
        const int colStockPieces = Flex->ColIndex(QStringLiteral("FStockMainQty"));
        // Reads from the record the set stands on to its end, without rewinding. With no recordset
        // the grid keeps only its header.
        if (m_rs) {
            for (; !m_rs->Eof(); m_rs->MoveNext()) {
                const int row = Flex->Rows();
                Flex->setRows(row + 1);
                for (const char *key : {"FNumber", "FName", "FModel", "FExchange", "FStockQty"})
                    Flex->setTextMatrix(row, Flex->ColIndex(QLatin1String(key)),
                                        (*m_rs)[QLatin1String(key)].toString());
                if (number(Flex->TextMatrix(row, colExchange)).isZero())
                    Flex->setTextMatrix(row, colExchange, QStringLiteral("1"));
                const Currency stock = number(Flex->TextMatrix(row, colStock));
                // A stock of 100 with 12 per piece shows 8 pieces; the 4 left over appear only in
                // the total.
                Flex->setTextMatrix(row, colStockPieces,
                                    wholePieces(stock, unitsPerPiece(Flex->TextMatrix(row, colExchange))).toString());
            }
        }
        m_rs = nullptr;
        Flex->setColHidden(-1, false);
        Flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
        if (Flex->Rows() > 1) {
            // Entry columns keep the grid's colour; the read-only ones are tinted.
            Flex->setCellBackColor(1, 0, Flex->Rows() - 1, Flex->ColIndex(QStringLiteral("FStockQty")),
                                   ui::rgb(240, 244, 255));
            Flex->Select(1, Flex->ColIndex(QStringLiteral("FQty")));
        }
    } catch (const Error &e) {
        // Drops the pointer only, since the recordset is the caller's. The rows read so far stay
        // in the grid.
        m_rs = nullptr;
        wait.restore();
        ui::showError(e);
    }
}

// The typed cell leads and the other is recomputed. With 12 per piece, 3 pieces set the quantity
// to 36; a quantity of 30 sets the pieces to 2 and itself stays 30. An edit in another column
// changes nothing.
void frmQty::Flex_AfterEdit(int row, int col)
{
    if (row < Flex->FixedRows()) return;
    const int colPieces = Flex->ColIndex(QStringLiteral("FMainQty"));
    const int colQty = Flex->ColIndex(QStringLiteral("FQty"));
    try {
        const Currency units = unitsPerPiece(Flex->TextMatrix(row, Flex->ColIndex(QStringLiteral("FExchange"))));
        if (col == colPieces) {
            Flex->setTextMatrix(row, colQty, (units * number(Flex->TextMatrix(row, colPieces))).toString());
        } else if (col == colQty) {
            Flex->setTextMatrix(row, colPieces, wholePieces(number(Flex->TextMatrix(row, colQty)), units).toString());
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmQty::setQuantity(int index, const QString &text)
{
    const int row = index + Flex->FixedRows();
    const int col = Flex->ColIndex(QStringLiteral("FQty"));
    Flex->setTextMatrix(row, col, text);
    Flex_AfterEdit(row, col);
}

// Enter goes on to the FQty cell of the next row, even when pieces were being typed.
void frmQty::nextRowOrConfirm()
{
    const int row = Flex->Row();
    if (row < Flex->Rows() - 1) {
        const int col = Flex->ColIndex(QStringLiteral("FQty"));
        Flex->Select(row + 1, col);
        Flex->ShowCell(row + 1, col);
    } else {
        ConfirmQuantities();
    }
}

void frmQty::ConfirmQuantities()
{
    const int first = Flex->FixedRows();
    // Checked before the lists are cleared, so confirming an empty grid leaves an earlier pick
    // untouched and the dialog open.
    if (Flex->Rows() <= first) {
        ui::MsgBox(QStringLiteral("没有可以获取数量的商品！"), ui::mb::Information);
        return;
    }
    BrowserState &st = browserState();
    st.pickedCodes.clear();
    st.pickedQtys.clear();
    const int colQty = Flex->ColIndex(QStringLiteral("FQty"));
    // Ends an edit in progress, its arithmetic included.
    Flex->FinishEditing();
    Flex->Select(first, colQty);
    const int colNumber = Flex->ColIndex(QStringLiteral("FNumber"));
    // Each row adds to both lists, so one index means the same product in both. A row without a
    // quantity goes in as 0 instead of being skipped.
    for (int r = first; r < Flex->Rows(); ++r) {
        st.pickedCodes << Flex->TextMatrix(r, colNumber);
        st.pickedQtys << number(Flex->TextMatrix(r, colQty));
    }
    // Set before accept(), which ends in done(), where m_ok survives only for Accepted.
    m_ok = true;
    accept();
}

// -1 stands for all columns. This method does not save the widths; the user-resize handler does
// that.
void frmQty::RestoreColumnWidths() { Flex->setColWidth(-1, 1000); }

void frmQty::onTool(const QString &key)
{
    if (key == QLatin1String("getdata")) {
        ConfirmQuantities();
    } else if (key == QLatin1String("delete")) {
        const int row = Flex->Row();
        if (row >= Flex->FixedRows() && row < Flex->Rows()) Flex->RemoveItem(row);
    } else if (key == QLatin1String("exit")) {
        reject();
    } else if (key == QLatin1String("restorewidth")) {
        RestoreColumnWidths();
    }
}

void frmQty::saveWindowPlace()
{
    // geometry() leaves out the window frame, as does the setGeometry call in Form_Load, so the
    // window does not creep from one opening to the next. Negative positions are stored as 0.
    const QRect at = geometry();
    const std::pair<const char *, int> keys[] = {{"frmQty.WinLeft", qMax(0, at.x())},
                                                  {"frmQty.WinTop", qMax(0, at.y())},
                                                  {"frmQty.WinWidth", at.width()},
                                                  {"frmQty.WinHeight", at.height()}};
    for (const auto &[key, pixels] : keys)
        settings::SaveSetting(m_lib.options().settingsApp, Section, QLatin1String(key),
                              QString::number(qRound(ui::pixelsToTwips(pixels))));
}

void frmQty::done(int result)
{
    // A dialog confirmed once, shown again and then cancelled must not still report the earlier
    // success.
    if (result != Accepted) m_ok = false;
    saveWindowPlace();
    QDialog::done(result);
}

}  // namespace zq::archive
