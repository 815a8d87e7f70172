/*
 * Lists barcode labels in a grid and hands those with a count to a printing component. The
 * constructor builds the window and Form_Load fills printers and formats; the rows follow after
 * the first show, when BuildLabelList reads them for the bill or the initial data. The picker
 * opened by addItems adds further rows through AddPickedLabelRow. PrintLabels copies the grid into
 * a record set in memory, so what is printed is what the grid holds, edits included. Toolbar and
 * shortcuts meet in actBar_ToolClick, and changes to rows or counts must be followed by
 * updateCounts.
 */
#include "bills/frmPrintBarCode.h"

#include "archive/shortcode.h"
#include "bills/billwindows.h"
#include "bills/frmPrintBarCode_AddItem.h"
#include "bills/labeldata.h"
#include "bills/module.h"
#include "bills/serialcodes.h"
#include "com/registry.h"
#include "common/gridformat.h"
#include "core/error.h"
#include "db/recordset.h"
#include "print/gridprint.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/gridfit.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace zq::bills {

namespace {

// The name under which the grid's layout is stored. Saving widths, applying the format and the
// format dialog all use it, so they work on the same layout.
const char *const LabelListFormatKey = "frmPrintBarCode";
const char *const LabelSettingsApp = "ZqSyJxc";
const char *const LabelSettingsSection = "DefaultValue";

struct LabelColumn {
    const char *key;
    const char *caption;
};

// The fixed columns, numbered from 0 in this order. Other methods find them by key, so the order
// can change freely, but a key is also used by appendLine, PrintFields and the edit checks.
const LabelColumn LabelColumns[] = {
    {"FBarCode", "条形码"}, {"FName", "商品名称"},     {"FShortName", "商品简称"}, {"FUnit", "单位"},
    {"FPp", "品牌"},        {"FSupNum", "供应商代号"}, {"FProductNo", "货号"},     {"FColor", "色号"},
    {"FSize", "尺码"},      {"FQty", "标签数"},        {"FPrice_1", "零售价1"},    {"FPrice_2", "零售价2"},
};

// The print record: field, size, the grid column it comes from.
struct PrintField {
    const char *field;
    // Longest text in characters; longer values are cut. 0 makes an integer field, and PrintLabels
    // writes the label count into any such field.
    int size;
    const char *column;   // empty: made from other cells
};

// The fields the printing component receives, with the user's own fields added behind them.
// FProductColorSize and FDate have no grid column and are put together in PrintLabels.
const PrintField PrintFields[] = {
    {"FBarCode", 255, "FBarCode"},  {"FName", 280, "FName"},           {"FShortName", 255, "FShortName"},
    {"Fpp", 255, "FPp"},            {"FQty", 0, "FQty"},               {"FPrice_1", 20, "FPrice_1"},
    {"FPrice_2", 255, "FPrice_2"},  {"FProductNo", 40, "FProductNo"}, {"FProductColorSize", 80, ""},
    {"FDate", 20, ""},              {"FColor", 25, "FColor"},          {"FSize", 25, "FSize"},
    {"FUnit", 10, "FUnit"},         {"FSupNum", 10, "FSupNum"},
};

constexpr qint64 LabelRowWhite = 0xFFFFFF;
constexpr qint64 LabelRowMarked = 0xD1EEC1;   // light green

QString labelSetting(const char *key, const QString &fallback)
{
    return settings::GetSetting(QString::fromLatin1(LabelSettingsApp), QString::fromLatin1(LabelSettingsSection),
                                QString::fromLatin1(key), fallback);
}

void saveLabelSetting(const QString &key, const QString &value)
{
    settings::SaveSetting(QString::fromLatin1(LabelSettingsApp), QString::fromLatin1(LabelSettingsSection), key, value);
}

// A price as the list shows it; empty stays empty.
QString labelPriceText(const QString &value)
{
    if (value.isEmpty()) return {};
    return Currency::fromString(value).toString(2);
}

// A saved index of a choice list, when it is one of its entries (-1: none).
void restoreLabelChoice(QComboBox *box, const char *key)
{
    // An index is kept, not a name, so it is tested against the present list: a saved 4 with three
    // entries left is ignored and the box stays as it was. With nothing saved, the first entry is
    // taken if there is one.
    bool ok = false;
    const int index = labelSetting(key, QStringLiteral("0")).trimmed().toInt(&ok);
    if (ok && index >= -1 && index < box->count()) box->setCurrentIndex(index);
}

}  // namespace

frmPrintBarCode::frmPrintBarCode(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrintBarCode"));
    setWindowTitle(QStringLiteral("打印条形码"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    actBar = new ui::ToolBands(this);
    actBar->setObjectName(QStringLiteral("actBar"));
    actBar->addBand(QStringLiteral("tools"), ui::BandKind::ToolBar);
    const struct {
        const char *key, *caption, *shortcut;
    } tools[] = {{"printset", "打印设置", ""},   {"print", "打印", "Ctrl+P"},      {"pageset", "设置表格格式", ""},
                 {"add", "添加新货号", "Ctrl+N"}, {"deleterow", "删除行", "DEL"}, {"excel", "导出excel", ""},
                 {"exit", "关闭", "ESC"}};
    for (const auto &t : tools) {
        ui::Tool tool = actBar->addTool(QStringLiteral("tools"), QString::fromLatin1(t.key), QString::fromUtf8(t.caption));
        // The shortcut text serves the tooltip alone. The keys themselves are bound further down,
        // and DEL in the grid's KeyDown.
        if (*t.shortcut) tool.setToolTip(QString::fromUtf8(t.caption) + QStringLiteral(" (%1)").arg(QLatin1String(t.shortcut)));
    }

    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("NuvctlLable1"));
    auto *bandBox = new QVBoxLayout(band);
    auto *heading = new QLabel(QStringLiteral("打印商品条形码"), band);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    auto *choices = new QHBoxLayout;
    cmbPrint = new QComboBox(band);
    cmbPrint->setObjectName(QStringLiteral("cmbPrint"));
    cmbPrint->setMinimumContentsLength(20);
    cmbFmt = new QComboBox(band);
    cmbFmt->setObjectName(QStringLiteral("cmbFmt"));
    cmbFmt->setMinimumContentsLength(14);
    chkTSC = new QCheckBox(QStringLiteral("TSC命令驱动打印"), band);
    chkTSC->setObjectName(QStringLiteral("chkTSC"));
    choices->addWidget(new QLabel(QStringLiteral("打印机："), band));
    choices->addWidget(cmbPrint);
    choices->addSpacing(12);
    choices->addWidget(new QLabel(QStringLiteral("打印格式："), band));
    choices->addWidget(cmbFmt);
    choices->addSpacing(12);
    choices->addWidget(chkTSC);
    choices->addStretch();
    auto *note = new QLabel(QStringLiteral("注:商品档案中输入了条码的货号将不被打印"), band);
    note->setStyleSheet(QStringLiteral("color: red"));
    Label1 = new QLabel(band);
    Label1->setObjectName(QStringLiteral("Label1"));
    bandBox->addWidget(heading);
    bandBox->addLayout(choices);
    bandBox->addWidget(note);
    bandBox->addWidget(Label1);
    box->addWidget(band);

    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setRows(1);
    Flex->setCols(2);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    box->addWidget(Flex, 1);

    connect(actBar, &ui::ToolBands::ToolClick, this, &frmPrintBarCode::actBar_ToolClick);
    // clicked comes from the user alone and not from setChecked, so Form_Load can set the box
    // without writing the setting back.
    connect(chkTSC, &QCheckBox::clicked, this,
            [](bool on) { saveLabelSetting(QStringLiteral("UseTsc"), on ? QStringLiteral("1") : QStringLiteral("0")); });
    // Counts and prices take numbers only, and a count whole labels.
    connect(Flex, &ui::FlexGrid::ValidateEdit, this, [this](int row, int col, bool &) {
        const QString key = Flex->ColKey(col).toLower();
        if (key != QLatin1String("fqty") && !key.contains(QLatin1String("price"))) return;
        // A refused entry ends here, and so does a valid price; a valid count goes on to the test
        // for whole labels.
        if (ui::refuseNonNumericEdit(*Flex, row, col) || key != QLatin1String("fqty")) return;
        const QString typed = Flex->EditText().trimmed();
        if (!typed.isEmpty() && !wholeLabels(Currency::fromString(typed))) {
            ui::MsgBox(QStringLiteral("标签数“%1”不是整数！").arg(typed), ui::mb::Exclamation);
            Flex->FinishEditing(true);
        }
    }, Qt::DirectConnection);
    connect(Flex, &ui::FlexGrid::AfterEdit, this, &frmPrintBarCode::FinishCellEdit);
    // The row marks move before the change of cell takes effect, so both row numbers come from the
    // signal and not from the grid.
    connect(Flex, &ui::FlexGrid::BeforeRowColChange, this,
            [this](int oldRow, int, int newRow, int, bool &) { markRows(oldRow, newRow); });
    connect(Flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int) {
        try {
            common::SaveGridWidths(Flex, GetConnString(), QString::fromLatin1(LabelListFormatKey), true);
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
    connect(Flex, &ui::FlexGrid::KeyDown, this, [this](int &keyCode, int) {
        // While a cell is being edited, Delete belongs to the text. That is why it is handled here
        // and not as a window shortcut like the three below.
        if (keyCode == Qt::Key_Delete && !Flex->isEditing()) deleteCurrentRow();
    });
    const struct {
        QKeySequence keys;
        const char *tool;
    } keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_P), "print"},
                {QKeySequence(Qt::CTRL | Qt::Key_N), "add"},
                {QKeySequence(Qt::Key_Escape), "exit"}};
    for (const auto &k : keys) {
        auto *shortcut = new QShortcut(k.keys, this);
        // Copied into the lambda by value, because the shortcut fires long after this loop has
        // ended.
        const QString tool = QString::fromLatin1(k.tool);
        connect(shortcut, &QShortcut::activated, this, [this, tool] { actBar_ToolClick(tool); });
    }
    // Comes last, as it fills boxes made above.
    Form_Load();
}

frmPrintBarCode::~frmPrintBarCode() = default;

frmPrintBarCode_AddItem *frmPrintBarCode::lastPicker() const { return m_frmAdd; }

// Gives the one window shared by its callers. Closing deletes it, the QPointer then turns null by
// itself, and the next call makes a new one that reads its list afresh. A window made directly
// through the constructor does not get this attribute here.
frmPrintBarCode *frmPrintBarCode::shared()
{
    static QPointer<frmPrintBarCode> instance;
    if (!instance) {
        instance = new frmPrintBarCode;
        instance->setAttribute(Qt::WA_DeleteOnClose);
    }
    return instance;
}

// Fills the choices that do not depend on the bill and reads m_useEan8, which BuildLabelList needs
// later. An Error leaves the window usable with whatever was filled by then.
void frmPrintBarCode::Form_Load()
{
    m_firstActivation = true;
    try {
        const QString wanted = labelSetting("BarCode.PrintName", {});
        for (const QString &name : print::printerNames()) {
            cmbPrint->addItem(name);
            if (name == wanted) cmbPrint->setCurrentIndex(cmbPrint->count() - 1);
        }
        chkTSC->setChecked(labelSetting("UseTsc", QStringLiteral("0")) == QLatin1String("1"));
        db::Recordset rs;
        // The formats of both tables go into one list, whatever chkTSC says. union all keeps
        // doubles, so a name found in both tables appears twice.
        rs.Open(QStringLiteral("select FFmtName from ICBarCode_PrnSet group by FFmtName "
                               "union all select FCateGory from BarCode_PrintSet group by FCateGory"),
                GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) cmbFmt->addItem(rs.value(0).toString());
        // A combo box selects its first entry by itself when it is filled. This clears it, so that
        // a saved index that no longer fits leaves no format chosen.
        cmbFmt->setCurrentIndex(-1);
        restoreLabelChoice(cmbFmt, "frmPrintBarCode.Fmt");
        restoreLabelChoice(cmbPrint, "frmPrintBarCode.Print");
        m_useEan8 = ReadUseEan8(GetConnString());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmPrintBarCode::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_firstActivation) return;
    // The window gets a show event each time it is shown again, and a second build would throw
    // away edited counts and added rows. The flag is cleared before the call is queued, so two
    // events close together still queue one build.
    m_firstActivation = false;
    // Once the window is drawn.
    QMetaObject::invokeMethod(this, [this] { BuildLabelList(); }, Qt::QueuedConnection);
}

void frmPrintBarCode::closeEvent(QCloseEvent *event)
{
    saveLabelSetting(QStringLiteral("frmPrintBarCode.Print"), QString::number(cmbPrint->currentIndex()));
    // The printer is saved even when none is chosen, as -1, which restoreLabelChoice accepts. An
    // empty format is not saved, so the last real choice stays.
    if (cmbFmt->currentIndex() >= 0)
        saveLabelSetting(QStringLiteral("frmPrintBarCode.Fmt"), QString::number(cmbFmt->currentIndex()));
    QWidget::closeEvent(event);
}

// Sets up the 12 fixed columns and behind them one for each of the user's fields; with two such
// fields the grid has 14 columns and m_firstUserColumn is 12. The rows are dropped first, so this
// has to run before appendLine.
void frmPrintBarCode::buildColumns()
{
    const auto userFields = ReadLabelUserFields(GetConnString());
    Flex->setRows(1);
    Flex->setCols(int(std::size(LabelColumns)) + int(userFields.size()));
    int c = 0;
    for (const LabelColumn &column : LabelColumns) {
        Flex->setColKey(c, QString::fromLatin1(column.key));
        Flex->setTextMatrix(0, c++, QString::fromUtf8(column.caption));
    }
    // From here to the last column the keys come from the database. appendLine and PrintLabels use
    // this limit to treat them apart from the fixed ones.
    m_firstUserColumn = c;
    for (const auto &field : userFields) {
        Flex->setColKey(c, field.first);
        Flex->setTextMatrix(0, c++, field.second);
    }
    for (c = 0; c < Flex->Cols(); ++c) {
        Flex->setColAlignment(c, ui::FlexGrid::AlignLeftCenter);
        Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
}

void frmPrintBarCode::setCell(int row, const char *key, const QString &text)
{
    // A key without a column is passed over, so callers need not test for it.
    const int col = Flex->ColIndex(QString::fromLatin1(key));
    if (col >= 0) Flex->setTextMatrix(row, col, text);
}

// Adds one row at the end and fills it from the line and its product. Product values are looked up
// by lower-case field names, which is why the keys of the user's columns are lowered as well.
// Without withUnit the unit cell stays empty. The total is not updated here, so that a long list
// is counted once at its end.
void frmPrintBarCode::appendLine(const LabelLine &line, bool withUnit)
{
    const LabelProduct &p = line.product;
    const int r = Flex->Rows();
    Flex->setRows(r + 1);
    setCell(r, "FBarCode", line.barCode);
    setCell(r, "FName", p.value(QStringLiteral("fname")));
    setCell(r, "FColor", line.color);
    setCell(r, "FPp", p.value(QStringLiteral("fpp")));
    setCell(r, "FShortName", p.value(QStringLiteral("fshortname")));
    setCell(r, "FSize", line.size);
    setCell(r, "FProductNo", p.value(QStringLiteral("fproductno")));
    setCell(r, "FQty", line.qty.toString());
    setCell(r, "FSupNum", p.value(QStringLiteral("fsupnum")));
    setCell(r, "FPrice_1", labelPriceText(p.value(QStringLiteral("fretailprice_1"))));
    setCell(r, "FPrice_2", labelPriceText(p.value(QStringLiteral("fretailprice_2"))));
    if (withUnit) setCell(r, "FUnit", p.value(QStringLiteral("funit")));
    for (int c = m_firstUserColumn; c < Flex->Cols(); ++c)
        Flex->setTextMatrix(r, c, p.value(Flex->ColKey(c).toLower()));
}

// Reads the lines before touching the grid, so an Error while reading leaves the old contents
// standing. Without a bill and without initial data the list stays empty, but the columns are
// still made, ready for rows from the picker.
void frmPrintBarCode::BuildLabelList()
{
    ui::WaitCursor wait;
    try {
        QList<LabelLine> lines;
        if (m_interId >= 1 || m_readInitData)
            lines = FillLabelLines(GetConnString(), {m_interId, m_readOrderData, m_readInitData, m_stockId}, m_useEan8);
        buildColumns();
        for (const LabelLine &line : lines) appendLine(line, true);
        Flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
        Flex->setRowHeight(0, 340);
        Flex->setRowHeight(-1, 280);
        // Needs the columns and rows in place, and must come before the widening below, which
        // would otherwise be undone by the stored widths.
        common::SetGridFormat(Flex, GetConnString(), QString::fromLatin1(LabelListFormatKey));
        // Barcodes, names and style numbers show whole whatever the layout.
        for (int c = 0; c < Flex->Cols(); ++c)
            if (!Flex->ColHidden(c)) ui::widenToFit(Flex, c);
        updateCounts();
    } catch (const Error &e) {
        // The message box waits for the user, so the normal cursor has to be back before it opens.
        wait.restore();
        ui::showError(e);
    }
}

// Counts the rows without the heading and adds up the labels afresh from the grid. A count that
// cannot be read is taken as zero: 2, empty and 3 count as 2, 0 and 3 over three rows.
void frmPrintBarCode::updateCounts()
{
    QList<Currency> counts;
    const int qtyCol = Flex->ColIndex(QStringLiteral("FQty"));
    for (int r = 1; r < Flex->Rows() && qtyCol >= 0; ++r)
        counts << Currency::parse(Flex->TextMatrix(r, qtyCol)).value_or(Currency());   // an empty count prints none
    Label1->setText(QStringLiteral("行数：%1   标签数量：%2").arg(Flex->Rows() - 1).arg(LabelTotal(counts)));
}

// Brings a finished entry into its stored form, after ValidateEdit has had its say on numbers.
void frmPrintBarCode::FinishCellEdit(int row, int col)
{
    if (row < 1 || col < 0) return;
    const QString key = Flex->ColKey(col).toLower();
    const QString text = Flex->TextMatrix(row, col);
    if (key == QLatin1String("fbarcode")) {
        // Twelve characters are taken as an EAN-13 code still without its check digit:
        // 690123456789 becomes 6901234567892. Other lengths stay as typed.
        if (text.size() == 12) Flex->setTextMatrix(row, col, archive::eanWithCheckDigit(text, 12));
    } else if (key == QLatin1String("fqty") || key.contains(QLatin1String("price"))) {
        // What is no number leaves the cell empty, never 0 or a part of it.
        const auto v = Currency::parse(text);
        if (!v) Flex->setTextMatrix(row, col, QString());
        else Flex->setTextMatrix(row, col, key == QLatin1String("fqty") ? v->toString() : v->toString(2));
        // Prices do not enter the total, so a new count alone calls for it.
        if (key == QLatin1String("fqty")) updateCounts();
    }
}

// A move within one row, or one that starts on the heading, changes no colours. The old row may
// have been deleted in the meantime, so both rows are tested against the present number of rows.
void frmPrintBarCode::markRows(int oldRow, int newRow)
{
    if (oldRow < 1 || oldRow == newRow || Flex->Cols() == 0) return;
    if (oldRow < Flex->Rows()) Flex->setCellBackColor(oldRow, 0, oldRow, Flex->Cols() - 1, LabelRowWhite);
    if (newRow >= 1 && newRow < Flex->Rows()) Flex->setCellBackColor(newRow, 0, newRow, Flex->Cols() - 1, LabelRowMarked);
}

// Receives AddSuccess from the picker, which gives the item's ID; names, prices and the user's
// fields are read here.
void frmPrintBarCode::AddPickedLabelRow(int ItemID, const QString &strColor, const QString &strSize,
                                        const QString &strBarCode, const Currency &Qty)
{
    try {
        const std::optional<LabelProduct> product = ReadLabelProduct(GetConnString(), ItemID);
        // An item that is not found adds no row and shows no message.
        if (!product) return;
        appendLine({strBarCode, strColor, strSize, Qty, *product}, false);
        updateCounts();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmPrintBarCode::deleteCurrentRow()
{
    // The heading at row 0 is never removed, nor is anything when no row is current.
    if (Flex->Row() >= 1 && Flex->Row() < Flex->Rows()) Flex->RemoveItem(Flex->Row());
    updateCounts();
}

// Year, month and day without separators: 5 March 2024 gives 20240305.
QString frmPrintBarCode::labelDate(const QDate &day) { return day.toString(QStringLiteral("yyyyMMdd")); }

// Works in three steps: set up the fields, test every count, then fill one record for each row to
// be printed. The printing component is created after all this, so an early return prints nothing.
void frmPrintBarCode::PrintLabels()
{
    auto noData = [] { ui::MsgBox(QStringLiteral("没有打印数据!"), ui::mb::Exclamation); };
    if (Flex->Rows() <= 1) return noData();
    auto records = std::make_shared<db::Recordset>();
    // The fields are laid down before Open, in the order of PrintFields and then of the user's
    // columns.
    for (const PrintField &f : PrintFields)
        records->Fields().Append(QString::fromLatin1(f.field), f.size ? db::DataType::VarChar : db::DataType::Integer,
                                 f.size);
    for (int c = m_firstUserColumn; c < Flex->Cols(); ++c)
        records->Fields().Append(Flex->ColKey(c), db::DataType::VarChar, 255);
    records->Open();
    auto cell = [this](int r, const char *key) {
        const int c = Flex->ColIndex(QString::fromLatin1(key));
        return c < 0 ? QString() : Flex->TextMatrix(r, c);
    };
    const QString today = labelDate(QDate::currentDate());
    // Whole labels only: a part of one would print fewer than the total shows.
    for (int r = 1; r < Flex->Rows(); ++r) {
        // All rows pass this test before the first record is made, so one bad count stops the
        // whole print and not just its own row. The message names the row as counted from 1 below
        // the heading.
        const Currency qty = Currency::fromString(cell(r, "FQty"));
        if (!wholeLabels(qty)) {
            ui::MsgBox(QStringLiteral("第%1行的标签数“%2”不是整数！").arg(r).arg(cell(r, "FQty")), ui::mb::Exclamation);
            return;
        }
    }
    for (int r = 1; r < Flex->Rows(); ++r) {
        const Currency qty = Currency::fromString(cell(r, "FQty"));
        // An empty or zero count is a way to leave a row out, not a mistake. If no row remains,
        // the same message appears as for an empty grid.
        if (qty <= Currency(0)) continue;
        records->AddNew();
        for (const PrintField &f : PrintFields) {
            QString value;
            if (*f.column) {
                value = cell(r, f.column);
            } else if (QLatin1String(f.field) == QLatin1String("FDate")) {
                value = today;
            } else {
                // Joins style number, colour and size by hyphens and leaves out empty parts: A100,
                // 红 and 38 give A100-红-38, and without a size A100-红. Every field without a column
                // other than FDate lands here, so a new one needs its own branch above.
                value = cell(r, "FProductNo");
                for (const char *part : {"FColor", "FSize"})
                    if (!cell(r, part).isEmpty()) value += QLatin1Char('-') + cell(r, part);
            }
            if (f.size)
                records->setValue(QString::fromLatin1(f.field), value.left(f.size));
            else
                records->setValue(QString::fromLatin1(f.field), int(qty.toInt64Truncated()));
        }
        for (int c = m_firstUserColumn; c < Flex->Cols(); ++c)
            records->setValue(Flex->ColKey(c), Flex->TextMatrix(r, c).left(255));
        records->Update();
    }
    if (records->RecordCount() == 0) return noData();
    // After filling, the current record is the last one added; the component is handed the set
    // standing at the first.
    records->MoveFirst();
    const QVariant rs = QVariant::fromValue(db::RecordsetPtr(records));
    // The two components take the same four values in a different order: here the records come
    // before the format, in the other branch after it.
    if (chkTSC->isChecked()) {
        auto printer = com::createObject(QStringLiteral("Zq_PrintBarcode.BarCode_TSC"));
        com::call(printer.get(), QStringLiteral("PrnBarCode"), {GetConnString(), rs, cmbFmt->currentText(), cmbPrint->currentText()});
    } else {
        auto printer = com::createObject(QStringLiteral("Zq_PrintBarcode.PrintBarCode"));
        com::call(printer.get(), QStringLiteral("startprint"), {GetConnString(), cmbFmt->currentText(), rs, cmbPrint->currentText()});
    }
}

// Opens the settings of the same component that PrintLabels would use, so chkTSC has to be set
// before either.
void frmPrintBarCode::printerSetup()
{
    if (chkTSC->isChecked()) {
        auto setup = com::createObject(QStringLiteral("Zq_PrintBarcode.BarCode_TSC"));
        com::call(setup.get(), QStringLiteral("BarCodePrnSet"), {GetConnString()});
    } else {
        auto setup = com::createObject(QStringLiteral("Zq_PrintBarcode.PrintBarCode"));
        com::call(setup.get(), QStringLiteral("PrintSet"), {GetConnString()});
    }
}

void frmPrintBarCode::addItems()
{
    // The former picker is deleted when the next one is opened and not when it closes, so
    // lastPicker still gives it after exec has returned.
    delete m_frmAdd;
    m_frmAdd = new frmPrintBarCode_AddItem(this);
    // Connected before exec, because rows are added while the picker is still open.
    connect(m_frmAdd, &frmPrintBarCode_AddItem::AddSuccess, this, &frmPrintBarCode::AddPickedLabelRow);
    m_frmAdd->exec();
}

// Carries out a tool by its key, in any case of letters, for the toolbar and the shortcuts alike.
// The methods called from here let an Error pass unless they show it themselves, and it is shown
// here. An unknown key does nothing.
void frmPrintBarCode::actBar_ToolClick(const QString &key)
{
    try {
        const QString k = key.toLower();
        if (k == QLatin1String("printset")) printerSetup();
        else if (k == QLatin1String("print")) PrintLabels();
        else if (k == QLatin1String("pageset"))
            common::ShowPageSet(Flex, GetConnString(), Flex->Cols(), QString::fromLatin1(LabelListFormatKey));
        else if (k == QLatin1String("add")) addItems();
        else if (k == QLatin1String("deleterow")) deleteCurrentRow();
        else if (k == QLatin1String("excel")) common::ExportGrid(Flex, QStringLiteral("barcode"));
        else if (k == QLatin1String("exit")) close();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::bills
