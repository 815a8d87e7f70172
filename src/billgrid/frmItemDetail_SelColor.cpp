/*
 * Shows one product as a grid of colours by sizes, takes typed quantities, and writes them to the
 * caller's detail recordset or, when given a connection, to tmp_BillDetail. Call init, and
 * keepInWorkTable if wanted, before the window is first shown, since the first showEvent loads
 * everything once. Row 0 holds captions, column 0 colours, and the last row and column totals;
 * column keys made of F_ and the size id link a column to its size in both grids, in loading and
 * in saving. A cursor move finds the stock of the current cell in the lower grid, and the edit
 * handler checks the entry against it. A successful save sets m_qty and m_isOk before it accepts.
 */
#include "billgrid/frmItemDetail_SelColor.h"

#include "billgrid/billrecordsets.h"
#include "billgrid/module.h"
#include "com/registry.h"
#include "common/exactnumber.h"
#include "core/error.h"
#include "db/connection.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace zq::billgrid {

namespace {

// The tints carry blue in the high byte: C0 FF FF is blue 192, green 255, red 255.
constexpr int kTotalTint = 0xC0FFFF;        // RGB(255, 255, 192)
constexpr int kCrossTint = 0xFFF4F0;        // RGB(240, 244, 255)
constexpr int kStockRowTint = 0xA4FFF7;     // RGB(247, 255, 164)
const QString kSettingsApp = QStringLiteral("ZqJxc_Ikpo");
const QString kSettingsSection = QStringLiteral("DefaultValue");

// "F_12" gives 12. "F_0", the column of a product without sizes, gives 0, and so does a key
// without the prefix.
int sizeIdOfKey(const QString &key) { return key.startsWith(QLatin1String("F_")) ? key.mid(2).toInt() : 0; }

}  // namespace

frmItemDetail_SelColor::frmItemDetail_SelColor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmItemDetail_SelColor"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_actBar = new QToolBar(this);
    m_actBar->setObjectName(QStringLiteral("actBar"));
    m_save = m_actBar->addAction(QStringLiteral("保存"), this, &frmItemDetail_SelColor::SaveDetail);
    m_save->setObjectName(QStringLiteral("save"));
    m_actBar->addAction(QStringLiteral("添加色号"), this, &frmItemDetail_SelColor::AddColor)
        ->setObjectName(QStringLiteral("color"));
    m_actBar->addAction(QStringLiteral("放弃"), this, [this] {
        m_isOk = false;
        reject();
    })->setObjectName(QStringLiteral("esc"));
    layout->addWidget(m_actBar);
    m_flex = new ui::FlexGrid(this);
    m_flex->setObjectName(QStringLiteral("Flex"));
    layout->addWidget(m_flex, 1);
    auto *legend = new QHBoxLayout;
    m_lblShortCut = new QLabel(
        QStringLiteral("快捷键：+ 保存； * 增加尺码； Ctrl+D 删除行； . 立即换行； ESC 放弃"), this);
    m_lblShortCut->setObjectName(QStringLiteral("lblShortCut"));
    m_lblStockQty = new QLabel(QStringLiteral("库存："), this);
    m_lblStockQty->setObjectName(QStringLiteral("lblStockQty"));
    legend->addWidget(m_lblShortCut, 1);
    legend->addWidget(m_lblStockQty);
    layout->addLayout(legend);
    m_flexStock = new ui::FlexGrid(this);
    m_flexStock->setObjectName(QStringLiteral("FlexStock"));
    m_flexStock->setEditable(ui::FlexGrid::EditNone);
    m_flexStock->setFixedHeight(ui::twipsToPixels(1755));
    layout->addWidget(m_flexStock);

    // Handlers that answer through a reference (cancel, key code) are connected directly, because
    // the grid reads the answer as soon as the signal returns.
    connect(m_flex, &ui::FlexGrid::BeforeRowColChange, this, &frmItemDetail_SelColor::onBeforeRowColChange,
            Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::AfterRowColChange, this, &frmItemDetail_SelColor::onAfterRowColChange);
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this, &frmItemDetail_SelColor::onBeforeEdit, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::KeyPressEdit, this, &frmItemDetail_SelColor::onKeyPressEdit,
            Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::AfterEdit, this, &frmItemDetail_SelColor::onAfterEdit);
    // A size cell takes a number only, named by its colour and size; an
    // opening quantity below zero is asked about first. No cell holds
    // 100 000 pieces: a figure that large is a barcode scanned into the
    // cell the cursor stands in, refused, never taken as the quantity.
    connect(m_flex, &ui::FlexGrid::ValidateEdit, this, [this](int row, int c, bool &) {
        // Column 0 is a colour, which is free text and is looked at after the edit.
        if (c == 0) return;
        const QString cell = m_flex->TextMatrix(row, 0) + QLatin1Char(' ') + m_flex->TextMatrix(0, c);
        if (ui::refuseNonNumericEdit(*m_flex, row, c, cell)) {
            // Tells onKey and SaveDetail that the edit they have just ended was refused; both
            // clear the flag before FinishEditing and read it after.
            m_editRefused = true;
            return;
        }
        const QString typed = m_flex->EditText().trimmed();
        // Without a parsed value the reason stays empty and the entry goes through. The range is
        // tested before wholeness, so a figure failing both is refused for its range.
        const auto qty = Currency::parse(typed);
        const QString why = !qty ? QString()
                            : !common::inFigureRange(*qty, common::Figure::Quantity)
                                ? common::figureRangeRefusal(QStringLiteral("数量"), typed, common::Figure::Quantity)
                            : !common::isWholeQuantity(*qty) ? common::wholeQuantityRefusal(QStringLiteral("数量"), typed)
                                                             : QString();
        if (!why.isEmpty()) {
            m_editRefused = true;
            m_flex->FinishEditing(true);   // the cell keeps what it had
            ui::MsgBox(cell + QStringLiteral("的") + why, ui::mb::Exclamation);
            return;
        }
        // No is the default button and ends the edit with the cell's earlier content.
        if (m_tranType == 0 && qty && *qty < Currency()
            && ui::MsgBox(QStringLiteral("期初数量“%1”是负数，是否继续？").arg(m_flex->EditText().trimmed()),
                          ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2)
                   != ui::mb::Yes)
            m_flex->FinishEditing(true);
    }, Qt::DirectConnection);
    // KeyDown comes from the grid and KeyDownEdit from its open editor; both go to onKey so that a
    // shortcut works in either state. A code of 0 marks the key as used up.
    connect(m_flex, &ui::FlexGrid::KeyDown, this, [this](int &code, int shift) {
        if (onKey(code, shift)) code = 0;
    }, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::KeyDownEdit, this, [this](int, int, int &code, int shift) {
        if (onKey(code, shift)) code = 0;
    }, Qt::DirectConnection);
}

frmItemDetail_SelColor::~frmItemDetail_SelColor() = default;

// Stores the arguments and loads nothing, so it has to run before the window is first shown.
// rowKey picks out the rows of the bill line being edited, and SaveDetail writes into the
// recordset behind detail.
void frmItemDetail_SelColor::init(int tranType, int interId, const QString &productName, int itemId,
                                  const QString &rowKey, bool readOnly, const QString &stockName,
                                  const db::RecordsetPtr &detail)
{
    m_tranType = tranType;
    m_interId = interId;
    m_productName = productName;
    m_itemId = itemId;
    m_rowKey = rowKey;
    m_readOnly = readOnly;
    m_stockName = stockName;
    m_detail = detail;
}

// A connection here switches loading and saving to tmp_BillDetail. It is used through a bare
// pointer, so it must stay open until the window has finished with it. The colour tool may be
// absent, as in a form that brings its own tools, hence the test.
void frmItemDetail_SelColor::keepInWorkTable(db::Connection *cn, const QString &workKey)
{
    m_workCn = cn;
    m_workKey = workKey;
    if (QAction *color = m_actBar->findChild<QAction *>(QStringLiteral("color"))) color->setVisible(cn == nullptr);
}

QString frmItemDetail_SelColor::RemoteCnstr() const { return m_workCn ? m_workCn->ConnectionString() : GetConnString(); }

// Leaves out the caption row and the total row. As colours start at row 1, the count is also the
// index of the last colour row: 5 rows give 3, rows 1 to 3. sizeColCount works the same way for
// columns.
int frmItemDetail_SelColor::colorRowCount() const { return m_flex->Rows() - 2; }
int frmItemDetail_SelColor::sizeColCount() const { return m_flex->Cols() - 2; }

void frmItemDetail_SelColor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // load() empties the grid, so a second run after hiding and showing would lose what was typed.
    if (m_loaded) return;
    m_loaded = true;
    load();
}

// ---------------------------------------------------------------- loading

void frmItemDetail_SelColor::load()
{
    m_isOk = false;
    // Height and width are stored in twips, as done() writes them; the numbers here serve until a
    // size has been stored.
    const int h = settings::GetSetting(kSettingsApp, kSettingsSection, QStringLiteral("ItemDetail_Height"),
                                       QString::number(6690)).toDouble();
    const int w = settings::GetSetting(kSettingsApp, kSettingsSection, QStringLiteral("ItemDetail_Width"),
                                       QString::number(10290)).toDouble();
    resize(ui::twipsToPixels(w), ui::twipsToPixels(h));
    setWindowTitle(m_productName + QStringLiteral("〖货品明细〗"));
    loadToolStates();
    m_save->setEnabled(!m_readOnly);
    m_lblShortCut->setEnabled(!m_readOnly);
    m_flex->setEditable(m_readOnly ? ui::FlexGrid::EditNone : ui::FlexGrid::EditKeyboardMouse);

    // Drawing is switched on again after the catch, so a failed load does not leave the grid
    // frozen.
    m_flex->setRedraw(false);
    // Shrinks the grid to its caption cell; the loaders below append their columns and rows to
    // that.
    m_flex->setRows(1);
    m_flex->setFixedRows(1);
    m_flex->setFixedCols(0);
    m_flex->setCols(1);
    m_flex->setTextMatrix(0, 0, QStringLiteral("色号/尺码"));
    try {
        // Opened just when no work-table connection was given; the optional keeps it alive to the
        // end of the try block.
        std::optional<db::Connection> own;
        if (!m_workCn) own.emplace(GetConnString());
        db::Connection &cn = m_workCn ? *m_workCn : *own;
        // The sizes have to come first: saved rows find their column by its key, and a row without
        // a column is skipped.
        loadSizes(cn);
        if (!freeColors()) loadColors(cn);
        if (m_workCn)
            placeWorkRows();
        else
            placeDetail();
        // An empty grid gets one blank row, and typed entry gets one more for the next colour.
        // This precedes the total row because appendColorRow adds at the very end.
        if (m_flex->Rows() == 1 || freeColors()) appendColorRow(QString());
        m_flex->setRows(m_flex->Rows() + 1);
        m_flex->setTextMatrix(m_flex->Rows() - 1, 0, QStringLiteral("合计"));
        for (int c = 0; c < m_flex->Cols(); ++c) {
            m_flex->setColAlignment(c, ui::FlexGrid::AlignCenterCenter);
            m_flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
        }
        tintTotals();
        CalcTotals();
        // Copies the size columns of the upper grid, so it can run only once they are complete.
        QueryStock();
    } catch (const Error &e) {
        ui::showError(e);
    }
    m_flex->setRedraw(true);
    m_flex->setFocus();
    // Typed entry starts in the colour cell; otherwise the cursor starts in the first size of the
    // first colour, if there is one.
    if (freeColors() && m_flex->Rows() > 1 && m_flex->Cols() > 1) {
        m_flex->Select(1, 0);
        onAfterRowColChange(1, 0, 1, 0);   // also when (1, 0) was current already
    } else if (m_flex->Rows() > 2 && m_flex->Cols() > 2) {
        m_flex->Select(1, 1);
    }
}

// Takes the last row and column as the totals, so it is called again after either has moved.
void frmItemDetail_SelColor::tintTotals()
{
    const int lastRow = m_flex->Rows() - 1, sumCol = m_flex->Cols() - 1;
    m_flex->setCellBackColor(1, sumCol, lastRow, sumCol, kTotalTint);
    m_flex->setCellBackColor(lastRow, 0, lastRow, sumCol, kTotalTint);
}

// Appends a column per size of the product's group in code order, then the total column. A group
// that has no sizes yet leaves just the colours and the total.
void frmItemDetail_SelColor::loadSizes(db::Connection &cn)
{
    auto rs = cn.OpenRecordset(QStringLiteral("select s.FItemID, s.FName from t_Size s "
                                              "join t_ICItem i on i.FSizeID = s.FParentID "
                                              "where i.FItemID = ? and i.FSizeID > 0 order by s.FNumber, s.FItemID"),
                               {m_itemId});
    m_flex->setColKey(0, QStringLiteral("FColor"));
    m_flex->setColWidth(0, 1200);
    for (; !rs->Eof(); rs->MoveNext()) {
        const int c = m_flex->Cols();
        m_flex->setCols(c + 1);
        m_flex->setColKey(c, QStringLiteral("F_") + rs->value("FItemID").toString());
        m_flex->setTextMatrix(0, c, rs->value("FName").toString());
        m_flex->setColWidth(c, 600);
    }
    // A product without sizes that chooses its colour: one column of pieces
    // (size 0) beside its colours.
    if (m_flex->Cols() == 1
        && !cn.OpenRecordset(QStringLiteral("select 1 from t_ICItem where FItemID = ? and coalesce(FSizeID, 0) = 0"),
                             {m_itemId})
                ->Eof()) {
        m_flex->setCols(2);
        // With this key sizeIdOfKey gives 0, so the pieces are saved, found again and matched with
        // stock under size 0.
        m_flex->setColKey(1, QStringLiteral("F_0"));
        m_flex->setTextMatrix(0, 1, QString::fromUtf8(kColourOnlyCaption));
        m_flex->setColWidth(1, 900);
    }
    const int sum = m_flex->Cols();
    m_flex->setCols(sum + 1);
    m_flex->setColKey(sum, QStringLiteral("FSum"));
    m_flex->setTextMatrix(0, sum, QStringLiteral("合计"));
}

// Colours become rows before any quantity is placed, so those without a quantity can be filled in
// as well.
void frmItemDetail_SelColor::loadColors(db::Connection &cn)
{
    for (auto rs = cn.OpenRecordset(QStringLiteral("select FColor from t_Color where FItemID = ? order by FColor"),
                                    {m_itemId});
         !rs->Eof(); rs->MoveNext())
        appendColorRow(rs->value("FColor").toString());
}

// Compares exactly and gives -1 when nothing matches. Once the total row exists it is searched
// too, so a caller must check that the row found lies above it, as AddColor does.
int frmItemDetail_SelColor::findColorRow(const QString &color) const
{
    for (int r = 1; r < m_flex->Rows(); ++r)
        if (m_flex->TextMatrix(r, 0) == color) return r;
    return -1;
}

// Adds below the last row, which is right only while the total row has not been added;
// insertEntryRow serves after that.
int frmItemDetail_SelColor::appendColorRow(const QString &color)
{
    const int r = m_flex->Rows();
    m_flex->setRows(r + 1);
    m_flex->setTextMatrix(r, 0, color);
    return r;
}

// Puts the saved rows of this bill line into the grid and leaves the recordset on its first row.
// Rows of other lines and rows marked deleted are passed over.
void frmItemDetail_SelColor::placeDetail()
{
    if (!m_detail || m_detail->RecordCount() == 0) return;
    int lastEntry = 0;
    for (m_detail->MoveFirst(); !m_detail->Eof(); m_detail->MoveNext()) {
        if (m_detail->value("FRowKey").toString() != m_rowKey || m_detail->value("FDel").toInt() != 0) continue;
        const QString color = m_detail->value("FColor").toString();
        const int entry = m_detail->value("FColorEntryID").toInt();
        const int c = m_flex->ColIndex(QStringLiteral("F_") + m_detail->value("FSizeID").toString());
        if (c < 0) continue;   // a size the group no longer has
        int r;
        if (freeColors()) {
            // Typed colours may repeat: a row per colour entry as saved.
            r = m_flex->Rows() - 1;
            // Only the last row is compared, so the rows of one entry must follow each other.
            // Entries 1, 1 and 2, all in red, give two red rows: the second row of entry 1 joins
            // the first, and entry 2 starts its own.
            if (r < 1 || entry != lastEntry || m_flex->TextMatrix(r, 0) != color) r = appendColorRow(color);
            lastEntry = entry;
        } else {
            // A saved colour missing from the product's list still gets a row. Saving rewrites the
            // line from the grid, so a colour not shown would be lost.
            r = findColorRow(color);
            if (r < 0) r = appendColorRow(color);
        }
        m_flex->setTextMatrix(r, c, Currency::fromVariant(m_detail->value("Fqty")).toString());
    }
    m_detail->MoveFirst();
}

// The work-table counterpart of placeDetail. Nulls are read as a blank colour and size 0, so they
// match a blank row and the F_0 column. Rows are joined by colour name here, whatever their entry
// number.
void frmItemDetail_SelColor::placeWorkRows()
{
    auto rs = m_workCn->OpenRecordset(
        QStringLiteral("select coalesce(FColor, '') as FColor, coalesce(FSizeID, 0) as FSizeID, FQty, "
                       "coalesce(FEntryID, 0) as FEntryID from tmp_BillDetail "
                       "where FID = ? and FItemID = ? and coalesce(FItemIDKey, '') = ? "
                       "order by FEntryID, FColor, FSizeID"),
        {m_workKey, m_itemId, m_rowKey});
    for (; !rs->Eof(); rs->MoveNext()) {
        const int c = m_flex->ColIndex(QStringLiteral("F_") + rs->value("FSizeID").toString());
        if (c < 0) continue;   // a size outside the group is not shown
        const QString color = rs->value("FColor").toString();
        int r = findColorRow(color);
        if (r < 0) r = appendColorRow(color);
        m_flex->setTextMatrix(r, c, Currency::fromVariant(rs->value("FQty")).toString());
    }
}

void frmItemDetail_SelColor::saveWorkRows()
{
    struct Row {
        QString color;
        int entry;
        int size;
        Currency qty;
    };
    // Collected before the database step, so that a repeated attempt after a lock writes the same
    // list and does not add to it.
    QList<Row> rows;
    Currency qty;
    const int sumCol = m_flex->Cols() - 1;
    for (int r = 1; r <= colorRowCount(); ++r) {
        const QString color = m_flex->TextMatrix(r, 0).trimmed();
        for (int c = 1; c < sumCol; ++c) {
            // An empty cell is not stored, while a typed 0 is.
            if (m_flex->TextMatrix(r, c).isEmpty()) continue;
            rows.append({color, r, sizeIdOfKey(m_flex->ColKey(c)), m_flex->ValueMatrixCurrency(r, c)});
        }
        // Read from the total column, so CalcTotals must have run; SaveDetail calls it just
        // before.
        qty += m_flex->ValueMatrixCurrency(r, sumCol);
    }
    // The line's rows are replaced all or nothing.
    zq::retryOnLock([&] {
        // Opened inside the retried step, so each attempt begins with its own transaction and its
        // own delete.
        db::Transaction transaction(*m_workCn);
        m_workCn->Execute(QStringLiteral("delete from tmp_BillDetail where FID = ? and FItemID = ? and FItemIDKey = ?"),
                          {m_workKey, m_itemId, m_rowKey});
        for (const Row &row : rows)
            m_workCn->Execute(QStringLiteral("insert into tmp_BillDetail (FID, FItemID, FItemIDKey, FEntryID, FSizeID, "
                                             "FColor, FQty) values (?, ?, ?, ?, ?, ?, ?)"),
                              {m_workKey, m_itemId, m_rowKey, row.entry, row.size, row.color, row.qty.toVariant()});
        transaction.commit();
    });
    // Set after the step has gone through; a failed save leaves the earlier quantity.
    m_qty = qty;
}

// Rebuilds the stock grid from nothing. With a freeze id the figures come from that freeze;
// otherwise from the stock function, which gets bill id 0 for a work-table window and the bill's
// own id for the others.
void frmItemDetail_SelColor::QueryStock()
{
    ui::FlexGrid *s = m_flexStock;
    s->setRows(1);
    s->setFixedRows(1);
    s->setFixedCols(0);
    // The total column is left out and the others keep their order, so a column index means the
    // same size in both grids, which the cursor handler relies on.
    const int cols = m_flex->Cols() - 1;
    s->setCols(cols);
    for (int c = 0; c < cols; ++c) {
        s->setColKey(c, m_flex->ColKey(c));
        s->setTextMatrix(0, c, m_flex->TextMatrix(0, c));
        s->setColWidth(c, m_flex->ColWidth(c));
        s->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
    s->setColAlignment(0, ui::FlexGrid::AlignCenterCenter);
    RunDataStep([&] {
        std::optional<db::Connection> own;
        if (!m_workCn) own.emplace(GetConnString());
        db::Connection &cn = m_workCn ? *m_workCn : *own;
        cn.setCommandTimeout(240);
        // The work-table form shows the stock of the store it names (every
        // store when none); the count sheet the freeze's own figures (its
        // id is no bill's).
        auto rs = m_freezeId > 0
                      ? cn.OpenRecordset(QStringLiteral("select coalesce(FColor, '') as FColor, coalesce(FSizeID, 0) as FSizeID, "
                                                        "sum(FQty) as FQty from ICPD_BackDataDetail "
                                                        "where FInterID = ? and FItemID = ? group by 1, 2 "
                                                        "having sum(FQty) <> 0 order by 1, 2"),
                                         {m_freezeId, m_itemId})
                      : cn.OpenRecordset(
                            QStringLiteral("select FColor, FSizeID, FQty from sp_GetStockQty_EditBill(?, ?, ?, ?)"),
                            {m_itemId, m_stockName, m_workCn ? 0 : m_interId, m_workCn && m_stockName.isEmpty() ? 1 : 0});
        QString current;
        for (bool first = true; !rs->Eof(); rs->MoveNext(), first = false) {
            const QString color = rs->value("FColor").toString();
            // A new row starts whenever the colour changes. The first flag is needed for a blank
            // colour at the top: it equals the still empty current, and without the flag its
            // figures would land in the caption row.
            if (first || color.trimmed() != current.trimmed()) {
                s->setRows(s->Rows() + 1);
                s->setTextMatrix(s->Rows() - 1, 0, color);
                current = color;
            }
            const int c = s->ColIndex(QStringLiteral("F_") + rs->value("FSizeID").toString());
            const Currency qty = Currency::fromVariant(rs->value("FQty"));
            // A size without a column is passed over, and a zero stays blank.
            if (c > 0 && !qty.isZero()) s->setTextMatrix(s->Rows() - 1, c, qty.toString());
        }
    });
}

// ---------------------------------------------------------------- totals

void frmItemDetail_SelColor::CalcTotals()
{
    // Works from the last row and column as totals. With rows 2, 3 and 1, 4 the row sums are 5 and
    // 5, then the column sums are 3, 7 and 10.
    const int lastRow = m_flex->Rows() - 1, sumCol = m_flex->Cols() - 1;
    // This pass also reaches the total row and adds up its old figures; the second pass replaces
    // that sum.
    for (int r = 1; r <= lastRow; ++r) {
        Currency sum;
        for (int c = 1; c < sumCol; ++c) sum += m_flex->ValueMatrixCurrency(r, c);
        m_flex->setTextMatrix(r, sumCol, sum.toString());
    }
    // Runs through the total column as well, which yields the grand total, so the row sums have to
    // be ready.
    for (int c = 1; c <= sumCol; ++c) {
        Currency sum;
        for (int r = 1; r < lastRow; ++r) sum += m_flex->ValueMatrixCurrency(r, c);
        m_flex->setTextMatrix(lastRow, c, sum.toString());
    }
}

// ---------------------------------------------------------------- moving and editing

void frmItemDetail_SelColor::onBeforeRowColChange(int, int, int newRow, int newCol, bool &cancel)
{
    // Keeps the cursor off both totals, and off the colours unless they are typed. cancel is only
    // ever set to true, so a refusal made earlier stands.
    if (newRow + 1 == m_flex->Rows() || newCol == m_flex->Cols() - 1 || (newCol == 0 && !freeColors())) cancel = true;
}

void frmItemDetail_SelColor::onAfterRowColChange(int, int, int newRow, int newCol)
{
    // Fewer than three rows means there is no colour row between caption and totals.
    if (m_flex->Rows() < 3) return;
    const int m = colorRowCount(), n = sizeColCount();
    // Wipes the previous cross before drawing the new one. The ranges end before the totals, which
    // keep their tint.
    m_flex->setCellBackColor(1, 0, m, n, kWhite);
    m_flex->setCellBackColor(newRow, 0, newRow, n, kCrossTint);
    m_flex->setCellBackColor(1, newCol, m, newCol, kCrossTint);

    ui::FlexGrid *s = m_flexStock;
    if (s->Rows() > 1) s->setCellBackColor(1, 0, s->Rows() - 1, s->Cols() - 1, kWhite);
    // A colour without a stock row has no stock.
    const QString color = m_flex->TextMatrix(newRow, 0);
    // Reset before the search: checkShortStock reads this value, and a colour that is not found
    // must count as zero, not as the previous cell's stock.
    m_curStock = Currency();
    for (int r = 1; r < s->Rows(); ++r) {
        if (s->TextMatrix(r, 0) != color) continue;
        // A size column added since the stock grid was built is not in it; its stock stays at
        // zero.
        if (newCol < s->Cols()) {
            s->Select(r, newCol);
            s->ShowCell(r, newCol);
            m_curStock = s->ValueMatrixCurrency(r, newCol);
        }
        s->setCellBackColor(r, 0, r, s->Cols() - 1, kStockRowTint);
        break;
    }
    m_lblStockQty->setText(QStringLiteral("库存：") + m_curStock.toString());
    // The rest is for typed entry: offer the stock colours as a list and open the editor at once,
    // so that typing can go straight on.
    if (!freeColors()) return;
    const QString list = colorDropDown();
    if (newCol == 0 && !list.isEmpty()) m_flex->setColComboList(0, list);
    if (!m_readOnly && !m_flex->isEditing()) m_flex->EditCell();
}

// Guards the same cells as the cursor handler, and every cell of a read-only window.
void frmItemDetail_SelColor::onBeforeEdit(int row, int col, bool &cancel)
{
    if (row + 1 == m_flex->Rows() || col == m_flex->Cols() - 1 || m_readOnly) cancel = true;
    if (col == 0 && !freeColors()) cancel = true;
    if (col == 0 && !cancel) TurnOffIme();
}

void frmItemDetail_SelColor::onKeyPressEdit(int, int col, int &keyAscii)
{
    // The Chinese full stop counts as a plain one, so a decimal point typed under a Chinese input
    // method is understood.
    if (keyAscii == 0x3002) keyAscii = '.';
    if (col == 0) {
        completeColor(keyAscii);
        return;
    }
    // Letters reach the cell and are refused, named, when it is left.
}

void frmItemDetail_SelColor::onAfterEdit(int row, int col)
{
    try {
        if (col == 0) {
            // No total depends on a colour, so they are not worked out again.
            afterColorEdit(row);
            return;
        }
        const Currency value = m_flex->ValueMatrixCurrency(row, col);
        // Zero is left as typed: an emptied cell stays empty and is skipped when saving, where a
        // written 0 would become a row.
        if (!value.isZero()) {
            m_flex->setTextMatrix(row, col, value.toString());
            // Comes before the totals because it may cut the figure down to the stock.
            checkShortStock(row, col);
        }
        CalcTotals();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// What an entry above the stock does on the checked kinds: cut to the stock, or asked.
void frmItemDetail_SelColor::checkShortStock(int row, int col)
{
    // m_curStock belongs to the cell the cursor last moved to, so the check holds for an edit in
    // that cell. With 5 in stock and 8 typed, action 1 sets the cell to 5 with a message; action 2
    // asks, and No keeps 8. An entry equal to the stock passes.
    if (!m_shortKinds.contains(m_tranType)) return;
    const int action = GetActionWhenShortStock();
    const Currency value = m_flex->ValueMatrixCurrency(row, col);
    if ((action != 1 && action != 2) || value <= m_curStock) return;
    const QString where = QStringLiteral("货号：") + m_productName + QStringLiteral("，颜色：")
                          + m_flex->TextMatrix(row, 0) + QStringLiteral("，尺码：") + m_flex->TextMatrix(0, col)
                          + QStringLiteral("，库存只剩下“") + m_curStock.toString() + QStringLiteral("”，");
    if (action == 1) {
        // The text ends in a comma and the added part begins with one, so the first is cut off.
        ui::MsgBox(where.chopped(1) + QStringLiteral("，不足出库！"), ui::mb::Information);
        m_flex->setTextMatrix(row, col, m_curStock.toString());
    } else if (ui::MsgBox(where + QStringLiteral("\r\n不足出库，是否用现有库存出库?"),
                          ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2)
               == ui::mb::Yes) {
        m_flex->setTextMatrix(row, col, m_curStock.toString());
    }
}

// Goes right through the sizes, then to the next row: to its first size in the fixed matrix, to
// its colour in typed entry. At the very end the fixed matrix stays where it is, while typed entry
// opens a new row.
void frmItemDetail_SelColor::enterNext()
{
    const int row = m_flex->Row(), col = m_flex->Col(), lastSize = sizeColCount();
    if (col < lastSize) {
        m_flex->ShowCell(row, col + 1);
        m_flex->Select(row, col + 1);
    } else if (!freeColors()) {
        if (row < colorRowCount()) m_flex->Select(row + 1, 1);
    } else if (row == colorRowCount()) {
        insertEntryRow();
    } else {
        m_flex->Select(row + 1, 0);
    }
}

// The free entry's "." key: the next row, or a new one after a filled last row.
void frmItemDetail_SelColor::NextLine()
{
    const int row = m_flex->Row();
    if (row < colorRowCount()) {
        m_flex->ShowCell(row + 1, 0);
        m_flex->Select(row + 1, 0);
    } else if (!m_flex->TextMatrix(row, 0).isEmpty()) {
        insertEntryRow();
    }
}

// The new row takes the index of the total row and pushes it down: with rows 0 to 3 it becomes row
// 3 and the totals move to row 4. The colour goes in at the cursor, which is put in its first
// cell.
void frmItemDetail_SelColor::insertEntryRow()
{
    const int row = m_flex->Rows() - 1;
    m_flex->AddItem(QString(), row);
    tintTotals();
    m_flex->ShowCell(row, 0);
    m_flex->Select(row, 0);
}

void frmItemDetail_SelColor::removeColorRow()
{
    const int row = m_flex->Row();
    // The caption and total rows cannot be removed.
    if (row < 1 || row > colorRowCount()) return;
    m_flex->RemoveItem(row);
    // Two rows left are the caption and the totals. A blank colour row goes back in, since the
    // cursor needs a row to stand in.
    if (m_flex->Rows() == 2) {
        m_flex->AddItem(QString(), 1);
        if (freeColors()) m_flex->Select(1, 0);
    }
    // The free entry's totals follow at once; the matrix's wait for the next edit.
    if (freeColors()) CalcTotals();
}

// Returns true when the key has been dealt with, and the callers then clear it. A read-only window
// leaves every key to the grid.
bool frmItemDetail_SelColor::onKey(int keyCode, int shift)
{
    if (m_readOnly) return false;
    try {
        if (keyCode == 13) {
            // A refused figure keeps the cursor on its cell: the next one
            // typed goes where the refusal named, not into the next size.
            if (m_flex->isEditing()) {
                // FinishEditing runs the validation before it returns, and that may set the flag.
                // It is cleared first so that an older refusal does not count, and the exchange
                // below clears it again. An editor still open also means the entry was not taken.
                m_editRefused = false;
                m_flex->FinishEditing();
                if (std::exchange(m_editRefused, false) || m_flex->isEditing()) return true;
            }
            enterNext();
            return true;
        }
        // The last argument is the first column Tab may stop in: the colour in typed entry, the
        // first size otherwise.
        if (keyCode == 9) return TabAcrossSizeRows(*m_flex, shift, freeColors() ? 0 : 1);
        // "+" saves, the keypad's and the main keyboard's alike (Shift and
        // the = key), as the hint under the grid says: no cell takes a "+".
        if (keyCode == 107 || (keyCode == 187 && (shift & 1))) {
            SaveDetail();
            return true;
        }
        // Ctrl has to be the only modifier held. The text being typed is dropped, as its row goes
        // with it.
        if (keyCode == 68 && shift == 2) {
            if (m_flex->isEditing()) m_flex->FinishEditing(true);
            removeColorRow();
            return true;
        }
        if (keyCode == 106 && freeColors()) {
            // Unlike Ctrl+D, this keeps the text being typed: the row stays and just gains a
            // column.
            if (m_flex->isEditing()) m_flex->FinishEditing();
            addSize();
            return true;
        }
        // A size cell being typed takes the full stop as its decimal point.
        if ((keyCode == 190 || keyCode == 110) && !(m_flex->isEditing() && m_flex->Col() > 0)) {
            // Reached with a colour being typed or with no editor open. A full stop in a colour
            // cell therefore ends the colour and moves on to the next row.
            if (m_flex->isEditing()) m_flex->FinishEditing();
            if (freeColors())
                NextLine();
            else if (m_flex->Row() < colorRowCount())
                m_flex->Select(m_flex->Row() + 1, 1);
            // The key is used up even on the last row, where there is nowhere further to go.
            return true;
        }
    } catch (const Error &e) {
        ui::showError(e);
        return true;
    }
    return false;
}

void frmItemDetail_SelColor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // A read-only window of the typed-entry kind ignores Escape; it is closed in other ways.
        if (freeColors() && m_readOnly) return;
        m_isOk = false;
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// However the window ends, its size is kept for the next opening.
void frmItemDetail_SelColor::done(int result)
{
    settings::SaveSetting(kSettingsApp, kSettingsSection, QStringLiteral("ItemDetail_Height"),
                          QString::number(ui::pixelsToTwips(height())));
    settings::SaveSetting(kSettingsApp, kSettingsSection, QStringLiteral("ItemDetail_Width"),
                          QString::number(ui::pixelsToTwips(width())));
    QDialog::done(result);
}

// ---------------------------------------------------------------- saving and colours

void frmItemDetail_SelColor::SaveDetail()
{
    // With nothing to save, the call closes the window as a cancel does.
    if (m_readOnly) {
        m_isOk = false;
        reject();
        return;
    }
    try {
        // A cell still being typed and refused keeps the window open on it:
        // the clerk saves what he sees, never the cell's older figure.
        if (m_flex->isEditing()) {
            m_editRefused = false;
            m_flex->FinishEditing();
            if (std::exchange(m_editRefused, false) || m_flex->isEditing()) return;
        }
        // The quantity handed back is read from the total column, and removing a row of the fixed
        // matrix leaves that column's sums and the total row as they were.
        CalcTotals();
        if (m_workCn) {
            saveWorkRows();
            m_isOk = true;
            accept();
            return;
        }
        // The line's earlier rows are marked first and the grid's figures then added as new rows.
        // In the other order the new rows, which carry the same key, would be open to the marking
        // too.
        MarkDetailDeleted(*m_detail, m_rowKey);
        Currency qty;
        const int sumCol = m_flex->Cols() - 1;
        for (int r = 1; r <= colorRowCount(); ++r) {
            const QString color = m_flex->TextMatrix(r, 0).trimmed();
            for (int c = 1; c < sumCol; ++c) {
                if (m_flex->TextMatrix(r, c).isEmpty()) continue;
                // The grid row is saved as the entry number, by which placeDetail tells repeated
                // typed colours apart.
                AddDetailRecord(*m_detail, m_rowKey, m_itemId, color, r, sizeIdOfKey(m_flex->ColKey(c)),
                                m_flex->ValueMatrixCurrency(r, c));
            }
            qty += m_flex->ValueMatrixCurrency(r, sumCol);
        }
        m_detail->MoveFirst();
        m_qty = qty;
        m_isOk = true;
        accept();
    } catch (const Error &e) {
        // After a failure the window stays open with the figures still in the grid.
        m_isOk = false;
        ui::showError(e);
    }
}

void frmItemDetail_SelColor::AddColor()
{
    try {
        CheckRight(QStringLiteral("B41"), true);
        auto browser = com::createObject(QStringLiteral("ZqItem_Ikpo.ViewItem"));
        com::call(browser.get(), QStringLiteral("ShowItem"), {21, GetConnString(), false, GetUserID()});
        if (!browser->property("Isok").toBool()) return;
        const QString color = browser->property("ItemName").toString();
        const int colorId = browser->property("ItemID").toInt();
        // A colour already in the grid is not added again. A match on the total row's caption is
        // no colour, hence the second test.
        if (findColorRow(color) > 0 && findColorRow(color) < m_flex->Rows() - 1) return;
        RunDataStep([&] {
            db::Connection cn(GetConnString());
            auto rs = cn.OpenRecordset(QStringLiteral("select FNumber from t_colorlist where FItemID = ?"), {colorId});
            // A colour without an entry in the list is stored with an empty code.
            const QString code = rs->Eof() ? QString() : rs->value(0).toString();
            // The colour and the stock that follows it are committed together, so one is not kept
            // without the other.
            db::Transaction t(cn);
            cn.Execute(QStringLiteral("insert into t_Color (FItemID, FColor, FNumber) values (?, ?, ?)"),
                       {m_itemId, color, code});
            // The product's stock cells follow its colours in the same save,
            // as in the product card and its colour set: a first colour takes
            // the stock held in none, or the colour is refused naming it.
            cn.Execute(QStringLiteral("select zq_FollowItemCells(?)"), {m_itemId});
            t.markSave();
            t.commit();
        });
        // The first colour of a product without sizes is the row it held
        // without one: what is typed there is in that colour now, as its
        // stock is.
        const bool sizeless = m_flex->ColIndex(QStringLiteral("F_0")) > 0;
        // The blank row is renamed only when it is the sole one and the product has the F_0
        // column. In other cases the colour is inserted as row 1, above those already there.
        if (!freeColors() && sizeless && colorRowCount() == 1 && findColorRow(QString()) == 1)
            m_flex->setTextMatrix(1, 0, color);
        else
            m_flex->AddItem(color, 1);
        // The stock below now stands in the colour it was moved to.
        QueryStock();
        // Called by hand because the cursor need not have moved, though the colour and stock
        // beneath it may have changed; it renews the tints, the stock label and m_curStock.
        onAfterRowColChange(m_flex->Row(), m_flex->Col(), m_flex->Row(), m_flex->Col());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::billgrid
