#include "billgrid/bill.h"

#include "billgrid/barcode.h"
#include "billgrid/billrecordsets.h"
#include "billgrid/module.h"
#include "billgrid/totalgrid.h"
#include "common/exactnumber.h"
#include "core/error.h"
#include "db/connection.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "vb/vb.h"

#include <QLabel>
#include <QMenu>
#include <QResizeEvent>

namespace zq::billgrid {

namespace {

// The 17 columns of the line grid, in their order; every other place finds
// a column by its key.
constexpr GridColumn kBillColumns[] = {
    {"FOrder", ""},         {"FNumber", "商品代码"},     {"FProductNo", "商品货号"}, {"FName", "商品名称"},
    {"FUnit", "单位"},      {"FRetailPrice_1", "零售价"}, {"FZkRate", "折率(%)"},     {"FQty", "数量"},
    {"FPrice", "单价"},     {"FAmount", "金额"},          {"FRetailAmount", "零售金额"}, {"FHisPrice", "上次进价"},
    {"FMemo", "备注"},      {"FPurYear", "采购年度"},     {"FItemID", ""},            {"FRowKey", ""},
    {"FAskSize", ""},
};
constexpr int kBillCols = 17;
constexpr int kTotalGridHeightPx = 24;

bool isPurchaseKind(int kind) { return kind == 112 || kind == 114; }
// Bills whose lines carry a price typed for the partner: purchases, and the
// head office's dispatches (22, 24), priced from the purchase price.
bool isPricedKind(int kind) { return isPurchaseKind(kind) || kind == 22 || kind == 24; }

}  // namespace

std::optional<Currency> NewLinePrice(int tranType, int costStyle, const Currency &purPrice, const Currency &pjCost)
{
    const bool byCost = !isPricedKind(tranType) && costStyle != 0;
    if (byCost && !pjCost.isZero()) return pjCost;
    if (!purPrice.isZero()) return purPrice;
    return std::nullopt;
}

Bill::Bill(QWidget *parent) : QWidget(parent)
{
    m_flex = new ui::FlexGrid(this);
    m_flex->setObjectName(QStringLiteral("Flex"));
    m_total = NewTotalGrid(this, kTotalGridHeightPx);
    m_total->setFontBold(true);
    m_detail = NewBillDetailRs();

    m_menu = new QMenu(QStringLiteral("工具"), this);
    m_menu->setObjectName(QStringLiteral("MnuTool"));
    auto add = [this](const char *name, const QString &caption, auto slot) {
        QAction *a = m_menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
    };
    add("MnuFind", QStringLiteral("查找货号"), &Bill::FindProductNo);
    add("MnuModify", QStringLiteral("修改货号"), &Bill::ModifyProduct);
    m_menu->addSeparator();
    add("MnuInsertRow", QStringLiteral("插入行"), &Bill::InsertTableRow);
    add("MnuDelete", QStringLiteral("删除行"), &Bill::DeleteTableRow);

    connect(m_flex, &ui::FlexGrid::BeforeRowColChange, this, &Bill::onBeforeRowColChange, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::AfterRowColChange, this, &Bill::onAfterRowColChange);
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this, &Bill::onBeforeEdit, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::AfterEdit, this, &Bill::AfterCellEdit);
    connect(m_flex, &ui::FlexGrid::KeyDown, this, [this](int &code, int) { onKey(code); }, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::KeyDownEdit, this, [this](int, int, int &code, int) { onKey(code); },
            Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::KeyPressEdit, this, &Bill::onKeyPressEdit, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::KeyPress, this, &Bill::onKeyPress, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::ValidateEdit, this, &Bill::onValidateEdit, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::DblClick, this, &Bill::onDblClick);
    connect(m_flex, &ui::FlexGrid::MouseDown, this, &Bill::onMouseDown);
    connect(m_flex, &ui::FlexGrid::AfterScroll, this, [this] { showTypedKeys(); });
    FollowLineGrid(m_flex, m_total, true, [this] { SaveGridWidths(m_flex, formatKey(), true); });
    connect(m_flex, &ui::FlexGrid::StartEdit, this, [](int, int, bool &) { TurnOffIme(); });
}

Bill::~Bill() = default;

QObject *Bill::BillGrid() const { return m_flex; }
QObject *Bill::BillTotal() const { return m_total; }

int Bill::col(const char *key) const { return m_flex->ColIndex(QLatin1String(key)); }

bool Bill::hasProduct(int row) const
{
    return row >= 1 && row < m_flex->Rows() && m_flex->ValueMatrix(row, col("FItemID")) > 0;
}

bool Bill::asksSize(int row) const { return m_flex->ValueMatrix(row, col("FAskSize")) > 0; }
bool Bill::choosesColour(int row) const { return m_flex->ValueMatrix(row, col("FAskSize")) == 2; }

QString Bill::formatKey() const
{
    const QWidget *host = window();
    return (host && host != this ? host->objectName() : QString()) + QString::number(m_tranType);
}

void Bill::setDisableEdit(bool on)
{
    m_disableEdit = on;
    m_flex->setEditable(on ? ui::FlexGrid::EditNone : ui::FlexGrid::EditKeyboardMouse);
}

bool Bill::Enabled() const { return m_flex->isEnabled(); }
void Bill::setEnabledGrid(bool on) { m_flex->setEnabled(on); }
void Bill::setActionWhenShortStock(int action) { SetActionWhenShortStock(action); }
int Bill::actionWhenShortStock() const { return GetActionWhenShortStock(); }

void Bill::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceLineAndTotalGrids(this, m_flex, m_total);
}

// ---------------------------------------------------------------- set-up

void Bill::init(int TranType, const QString &NewPromptString, int &New_UserID, const QString &tmp_BillID,
                bool DisEditPrice)
{
    SetUserID(New_UserID);
    SetConnString(NewPromptString);
    m_detail = NewBillDetailRs();
    m_tranType = TranType;
    m_tmpBillId = tmp_BillID;
    try {
        m_canAddProduct = CheckRight(QStringLiteral("B41"), false);
        setUpGrid(DisEditPrice);
        readSettings();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void Bill::setUpGrid(bool disEditPrice)
{
    ui::FlexGrid *g = m_flex;
    StartLineGrid(g, kBillColumns, kGridRows, m_disableEdit);

    m_editable.assign(kBillCols + 1, 0);
    m_editable[size_t(col("FProductNo"))] = 1;
    m_editable[size_t(col("FQty"))] = 1;
    if ((isPricedKind(m_tranType) || m_tranType == 0) && !disEditPrice) {
        m_editable[size_t(col("FPrice"))] = 1;
        m_editable[size_t(col("FZkRate"))] = 1;
    }
    m_editable[size_t(col("FMemo"))] = 1;

    SetGridFormat(g, formatKey());
    for (int c = 0; c < kBillCols; ++c) g->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    for (const char *hidden : {"FItemID", "FRowKey", "FAskSize"}) g->setColHidden(col(hidden), true);
    NumberGridRows(g);
    const int last = g->Rows() - 1;
    g->setTextMatrix(last, 1, QStringLiteral("合计"));
    g->setCellAlignment(last, 1, last, 1, ui::FlexGrid::AlignCenterCenter);
    HideTotalsRow(g);
    g->setRowHeight(0, 420);
    g->Select(1, col("FProductNo"));
    g->ShowCell(1, col("FProductNo"));

    SetGridFormat(m_total, formatKey());
    SyncTotalGrid(g, m_total);
    ShowAmountsWithTwoDecimals(g, {"FAmount", "FRetailAmount"});
    ShowAmountsWithTwoDecimals(m_total, {"FAmount", "FRetailAmount"});
    m_total->setTextMatrix(last, 1, QStringLiteral("合计"));
    m_total->setCellAlignment(last, 1, last, 1, ui::FlexGrid::AlignCenterCenter);

    HideFlexCol();
    ColorEditableCols(g, m_total, m_editable);
    g->setCellBackColor(1, 0, 1, kBillCols - 1, kTintCurrentLine);
    g->setRedraw(true);
}

void Bill::readSettings()
{
    RunDataStep([this] {
        db::Connection cn(GetConnString());
        auto rs = cn.OpenRecordset(QStringLiteral("select FKey, FValue from t_systemprofile "
                                                  "where lower(FKey) in ('coststyle', 'alloweditcolor')"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString key = rs->value("FKey").toString().toLower();
            const QString value = rs->value("FValue").toString().trimmed();
            if (key == QLatin1String("coststyle"))
                m_costStyle = int(vb::Round(vb::Val(value)));
            else if (key == QLatin1String("alloweditcolor"))
                m_allowEditColor = value == QLatin1String("1");
        }
    });
}

void Bill::HideFlexCol()
{
    if (!CheckRight(QStringLiteral("702"), false)) {
        for (const char *key : {"FZkRate", "FPrice", "FAmount", "FHisPrice"}) m_flex->setColHidden(col(key), true);
    }
    if (!isPurchaseKind(m_tranType)) m_flex->setColHidden(col("FHisPrice"), true);
    for (int c = 0; c < m_flex->Cols() && c < m_total->Cols(); ++c) {
        m_total->setColHidden(c, m_flex->ColHidden(c));
        m_total->setColWidth(c, m_flex->ColWidth(c));
    }
}

QString Bill::priceText(const Currency &price) const
{
    return isPricedKind(m_tranType) ? FormatPrice(price) : FormatCost(price);
}

QString Bill::keptPriceText(const Currency &price) { return FormatCost(price); }

void Bill::Reinit(int TranType, const QString &NewPromptString, int New_UserID, const QString &tmp_BillID)
{
    SetUserID(New_UserID);
    SetConnString(NewPromptString);
    m_tranType = TranType;
    m_tmpBillId = tmp_BillID;
}

// ---------------------------------------------------------------- grid events

void Bill::onBeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool &cancel)
{
    if (oldRow == m_typedRow && oldCol == m_typedCol && (newRow != oldRow || newCol != oldCol) &&
        !m_typedKeys.trimmed().isEmpty()) {
        // Keys kept on the cell are taken before the cursor leaves it, and
        // it stays, as after their Enter.
        cancel = true;
        takeTypedKeysOnLeaving();
        return;
    }
    if (newRow == 1 || hasProduct(newRow - 1)) {
        if (oldRow > 0 && oldRow < m_flex->Rows())
            m_flex->setCellBackColor(oldRow, 0, oldRow, m_flex->Cols() - 1, kWhite);
        ColorEditableCols(m_flex, m_total, m_editable);
        if (newRow > 0) m_flex->setCellBackColor(newRow, 0, newRow, m_flex->Cols() - 1, kTintCurrentLine);
        if (newCol == 0) cancel = true;
    } else {
        // The cursor never goes below the first empty line.
        cancel = true;
    }
}

void Bill::onAfterRowColChange(int oldRow, int oldCol, int newRow, int newCol)
{
    emit AfterRowColChange(oldRow, oldCol, newRow, newCol);
    // Only blanks were kept (anything else stopped the move): they go.
    if (m_typedRow >= 0 && (newRow != m_typedRow || newCol != m_typedCol)) dropTypedKeys();
    try {
        const bool oldIsLine = oldRow > 0 && oldRow < m_flex->Rows() - 1;
        if (oldIsLine && !hasProduct(oldRow)) m_flex->setTextMatrix(oldRow, col("FProductNo"), QString());
        // An empty line left between lines goes when the cursor leaves it.
        if (!m_removingEmptyLine && newRow != oldRow && oldIsLine && !hasProduct(oldRow) && hasProduct(oldRow + 1)) {
            m_removingEmptyLine = true;
            m_flex->setRow(oldRow);
            m_removingEmptyLine = false;
            DeleteTableRow();
        }
        m_enteredCellText = m_flex->TextMatrix(m_flex->Row(), m_flex->Col());
        TurnOffIme();
    } catch (const Error &e) {
        m_removingEmptyLine = false;
        ui::showError(e);
    }
}

bool Bill::opensEditor(int row, int c) const
{
    const bool product = hasProduct(row);
    const int productCol = col("FProductNo");
    if (c < 0 || c >= int(m_editable.size()) || !m_editable[size_t(c)]) return false;
    if (m_disableEdit) return false;
    if (row > 1 && !hasProduct(row - 1)) return false;
    if (product && c == productCol) return false;
    if (!product && c != productCol) return false;
    return !(asksSize(row) && c == col("FQty"));
}

void Bill::onBeforeEdit(int row, int c, bool &cancel)
{
    if (!opensEditor(row, c)) cancel = true;
    if (c == col("FMemo")) TurnOffIme();
}

void Bill::onKey(int &keyCode)
{
    try {
        const int row = m_flex->Row();
        if (keyCode == 13) {
            if (takeTypedKeys()) {
                keyCode = 0;
                return;
            }
            if (hasProduct(row) || m_flex->Col() != col("FProductNo")) {
                keyCode = 0;
                MoveToNextCell();
            }
        } else if (keyCode >= 96 && keyCode <= 105 && asksSize(row) && m_flex->Col() == col("FQty")) {
            keyCode = 0;
            if (m_flex->isEditing()) m_flex->FinishEditing(true);
            ShowColorSizeDialog();
            bringHostForward();
            m_flex->Select(row, col("FPrice"));
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void Bill::onKeyPress(int &keyAscii)
{
    ui::FlexGrid *g = m_flex;
    const int row = g->Row(), c = g->Col(), productCol = col("FProductNo");
    if (g->isEditing() || m_disableEdit || row < 1 || row >= g->Rows() - 1) return;
    if (!hasProduct(row)) {
        // An empty line takes what is typed in 货号, whatever cell of it
        // the cursor stands in (商品代码 opens no editor of its own).
        if (keyAscii < 32 || c == productCol || (row > 1 && !hasProduct(row - 1))) return;
        const QChar first(keyAscii);
        keyAscii = 0;
        g->Select(row, productCol);
        g->ShowCell(row, productCol);
        g->EditCell();
        if (!g->isEditing()) return;
        g->setEditText(first);
        g->setEditSelStart(1);
        return;
    }
    if (opensEditor(row, c)) return;
    if (m_typedRow != row || m_typedCol != c) m_typedKeys.clear();
    if (keyAscii == 8) {
        m_typedKeys.chop(1);
    } else if (keyAscii == 27) {
        m_typedKeys.clear();
    } else if (keyAscii >= 32) {
        m_typedKeys += QChar(keyAscii);
    } else {
        return;
    }
    m_typedRow = row;
    m_typedCol = c;
    keyAscii = 0;
    showTypedKeys();
}

void Bill::showTypedKeys()
{
    if (m_typedKeys.isEmpty()) {
        if (m_typedShown) m_typedShown->hide();
        return;
    }
    if (!m_typedShown) {
        m_typedShown = new QLabel(m_flex->viewport());
        m_typedShown->setObjectName(QStringLiteral("typedKeys"));
        m_typedShown->setAutoFillBackground(true);
        m_typedShown->setFrameShape(QFrame::Box);
        m_typedShown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_typedShown->setText(m_typedKeys);
    // Over its cell wherever the grid is scrolled; out of sight with it.
    m_flex->placeOverCell(m_typedShown, m_typedRow, m_typedCol);
}

void Bill::dropTypedKeys()
{
    m_typedKeys.clear();
    m_typedRow = m_typedCol = -1;
    showTypedKeys();
}

// The cursor leaving a cell that kept keys takes them as their Enter would
// (a code is its own line, anything else is refused naming it), except a
// quantity on a sized line: its Enter opens the colour by size dialog, which
// an arrow key or a click elsewhere must not, so it stays kept and named
// until its Enter or Esc.
void Bill::takeTypedKeysOnLeaving()
{
    try {
        const QString typed = m_typedKeys.trimmed();
        const int row = m_typedRow, c = m_typedCol;
        const QString caption = m_flex->TextMatrix(0, c).trimmed();
        if (c == col("FQty") && asksSize(row) &&
            common::figureRefusal(caption, typed, common::Figure::Quantity).isEmpty()) {
            ui::MsgBox(QStringLiteral("第%1行的%2“%3”还没有分到颜色尺码：按回车键分配，或按Esc键放弃！")
                           .arg(row)
                           .arg(caption, typed),
                       ui::mb::Exclamation);
            return;
        }
        takeTypedKeys();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// What was typed where no editor opens, at its Enter: on a sized line's
// 数量 a quantity opens the dialog where the pieces are typed; anything
// else that is a code of a product is that product's line, in the code's
// colour and size, as the scanning window gives it, and the rest is
// refused naming the line and the cell.
bool Bill::takeTypedKeys()
{
    const QString typed = m_typedKeys.trimmed();
    const int row = m_typedRow, c = m_typedCol;
    dropTypedKeys();
    if (typed.isEmpty() || row != m_flex->Row() || c != m_flex->Col()) return false;
    const int qtyCol = col("FQty");
    const QString caption = m_flex->TextMatrix(0, c).trimmed();
    const bool sizedQty = c == qtyCol && asksSize(row);
    const QString refusal = sizedQty ? common::figureRefusal(caption, typed, common::Figure::Quantity)
                                     : QStringLiteral("%1“%2”未被接受：这一格不能输入！").arg(caption, typed);
    if (!refusal.isEmpty()) {
        const ScannedCell scan = productOfScan(typed);
        if (scan.itemId > 0)
            scanIntoNewLine(scan);
        else
            ui::MsgBox(QStringLiteral("第%1行的").arg(row) + refusal, ui::mb::Exclamation);
        return true;
    }
    ShowColorSizeDialog();
    bringHostForward();
    m_flex->Select(row, col("FPrice"));
    return true;
}

bool Bill::takeTypedInput()
{
    if (m_typedKeys.trimmed().isEmpty()) return true;
    try {
        return !takeTypedKeys();
    } catch (const Error &e) {
        ui::showError(e);
        return false;
    }
}

void Bill::onKeyPressEdit(int, int c, int &keyAscii)
{
    if (m_flex->ColKey(c).toLower() != QLatin1String("fprice")) return;
    // The input method's full stop; anything else not a number is refused,
    // named, when the cell is left (onValidateEdit), never dropped unseen.
    if (keyAscii == 0x3002) keyAscii = '.';
}

// Quantities, prices, rates and amounts take numbers only (a pasted "8x"
// is not 8); a negative opening quantity is asked about first. A figure no
// quantity, price or rate reaches is a scanned barcode (the cursor stands in
// 数量 after a code, so a second scan lands there): a new line when it names
// a product (in its barcode's colour and size), else refused naming the
// cell, so it never reaches the save.
void Bill::onValidateEdit(int row, int c, bool &)
{
    const QString key = m_flex->ColKey(c).toLower();
    if (key != QLatin1String("fqty") && key != QLatin1String("fprice") && key != QLatin1String("fzkrate")
        && key != QLatin1String("famount"))
        return;
    if (ui::refuseNonNumericEdit(*m_flex, row, c)) {
        m_editTaken = true;
        return;
    }
    const QString typed = m_flex->EditText().trimmed();
    if (key == QLatin1String("fqty") || key == QLatin1String("fprice") || key == QLatin1String("fzkrate")) {
        // The range every quantity, price and rate keeps (common/exactnumber.h).
        using common::Figure;
        const Figure figure = key == QLatin1String("fqty") ? Figure::Quantity
                              : key == QLatin1String("fprice") ? Figure::Price : Figure::Rate;
        const std::optional<Currency> value = Currency::parse(typed);
        if (value && !common::inFigureRange(*value, figure)) {
            ScannedCell scan;
            try {
                scan = productOfScan(typed);
            } catch (const Error &) {
            }
            m_editTaken = true;
            m_flex->FinishEditing(true);   // the cell keeps what it had
            if (scan.itemId > 0) {
                scanIntoNewLine(scan);
            } else {
                ui::MsgBox(QStringLiteral("第%1行的").arg(row)
                               + common::figureRangeRefusal(m_flex->TextMatrix(0, c).trimmed(), typed, figure),
                           ui::mb::Exclamation);
            }
            return;
        }
        // Pieces are whole, as every total of them is.
        if (value && figure == Figure::Quantity && !common::isWholeQuantity(*value)) {
            m_editTaken = true;
            m_flex->FinishEditing(true);
            ui::MsgBox(QStringLiteral("第%1行的").arg(row)
                           + common::wholeQuantityRefusal(m_flex->TextMatrix(0, c).trimmed(), typed),
                       ui::mb::Exclamation);
            return;
        }
    }
    if (m_tranType != 0 || key != QLatin1String("fqty")) return;
    const auto qty = Currency::parse(typed);
    if (qty && *qty < Currency() && !(Currency::parse(m_flex->TextMatrix(row, c)).value_or(Currency()) < Currency())
        && ui::MsgBox(QStringLiteral("期初数量“%1”是负数，是否继续？").arg(typed),
                      ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2)
               != ui::mb::Yes)
        m_flex->FinishEditing(true);
}

bool Bill::TakeTypedCell()
{
    if (!m_flex->isEditing()) return true;
    m_editTaken = false;
    const bool finished = m_flex->FinishEditing();
    const bool taken = m_editTaken;
    m_editTaken = false;
    return finished && !taken && !m_flex->isEditing();
}

Bill::ScannedCell Bill::productOfScan(const QString &code)
{
    // As the scanning window decodes it first: a composed code under its
    // split rule, the barcode table, the product's own barcode.
    std::optional<ScanResult> decoded;
    RunDataStep([&] {
        db::RecordsetPtr rules = ReadSplitRules();
        decoded = DecodeBarCode(code, *rules);
        if (decoded) {
            db::Connection cn(GetConnString());
            if (!cn.OpenRecordset(QStringLiteral("select 1 from t_icitem where FItemID = ? and coalesce(FDel, 0) = 0"),
                                  {decoded->itemId})
                     ->Eof())
                return;
            decoded.reset();
        }
    });
    if (decoded) return {decoded->itemId, decoded->color, decoded->sizeId.value_or(0)};
    // The barcode table's rows come first: a code that is also the product's
    // style number or own barcode still names the row's colour and size.
    QList<ScannedCell> found;
    int tableRows = 0;
    RunDataStep([&] {
        found.clear();
        tableRows = 0;
        db::Connection cn(GetConnString());
        auto rs = cn.OpenRecordset(
            QStringLiteral("select b.FItemID, coalesce(b.FColor, '') as FColor, coalesce(b.FSizeID, 0) as FSizeID, "
                           "0 as FFromTable from t_ICItem_BarCode b join t_icitem i on i.FItemID = b.FItemID "
                           "where b.FBarCode = ? and coalesce(i.FDel, 0) = 0 "
                           "union all select FItemID, '', 0, 1 from t_icitem "
                           "where (lower(FProductNo) = lower(?) or FBarCode_Ikpo = ?) and coalesce(FDel, 0) = 0 "
                           "order by 4"),
            {code, code, code});
        for (; !rs->Eof(); rs->MoveNext()) {
            found << ScannedCell{rs->value(0).toInt(), rs->value(1).toString(), rs->value(2).toInt()};
            if (rs->value(3).toInt() == 0) ++tableRows;
        }
    });
    if (found.isEmpty()) return {};
    for (const ScannedCell &other : found)
        if (other.itemId != found.first().itemId) return {};
    // Rows of the one product that disagree name the product, no cell of it.
    if (tableRows != 1) return {found.first().itemId, QString(), 0};
    return found.first();
}

void Bill::scanIntoNewLine(const ScannedCell &scan)
{
    ui::FlexGrid *g = m_flex;
    const int productCol = col("FProductNo");
    int r = 1;
    while (r < g->Rows() - 1 && hasProduct(r)) ++r;
    if (r >= g->Rows() - 1) {
        InsertGridRow(g, m_total);
        r = g->Rows() - 2;
    }
    g->Select(r, productCol);
    if (g->Row() != r) return;
    g->ShowCell(r, productCol);
    takeScanOnLine(r, scan);
}

void Bill::takeScanOnLine(int r, const ScannedCell &scan)
{
    ui::FlexGrid *g = m_flex;
    const int productCol = col("FProductNo");
    g->setTextMatrix(r, productCol, QLatin1Char('@') + QString::number(scan.itemId));
    AfterCellEdit(r, productCol);
    // A barcode that names one cell of a sized product (or the colour of one
    // that chooses its colour): the line holds that piece, in the split
    // beside the grid, as the scanning window gives it.
    if (!hasProduct(r) || !asksSize(r)) return;
    if (choosesColour(r) ? scan.color.trimmed().isEmpty() : scan.sizeId <= 0) return;
    const Currency qty(1);
    AddDetailRecord(*m_detail, g->TextMatrix(r, col("FRowKey")), scan.itemId, scan.color, 1,
                    choosesColour(r) ? 0 : scan.sizeId, qty);
    g->setTextMatrix(r, col("FQty"), PlainNumber(qty));
    g->setTextMatrix(r, col("FAmount"), FormatLineAmount(qty * g->ValueMatrixCurrency(r, col("FPrice"))));
    g->setTextMatrix(r, col("FRetailAmount"), FormatLineAmount(qty * g->ValueMatrixCurrency(r, col("FRetailPrice_1"))));
    m_changed = true;
    emit Changed();
    TotalAmount();
}

void Bill::onDblClick()
{
    const int row = m_flex->Row();
    if (!asksSize(row) || m_flex->Col() != col("FQty")) return;
    try {
        ShowColorSizeDialog();
        bringHostForward();
        m_flex->Select(row, col("FPrice"));
        m_flex->setFocus();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void Bill::onMouseDown(int button, int shift, int x, int y)
{
    emit MouseDown(button, shift, x, y);
    if (button == 2 && !m_disableEdit) m_menu->popup(QCursor::pos());
}

void Bill::bringHostForward()
{
    if (QWidget *host = window()) {
        host->raise();
        host->activateWindow();
    }
}

}  // namespace zq::billgrid
