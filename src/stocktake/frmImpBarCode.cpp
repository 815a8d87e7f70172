/*
 * Shows the barcodes of an imported collector file with what each one resolved to, and turns them
 * into count lines for the caller. Toolbar clicks and the Delete key all pass through
 * actBar_ToolClick, which also shows the errors thrown by the actions. An import replaces m_codes
 * and redraws the grid from it; deleting a row changes both. The final step reads the status from
 * the grid but builds the recordsets from m_codes, so the two must stay in step. The dialog
 * accepts only after that build succeeds.
 */
#include "stocktake/frmImpBarCode.h"

#include "com/registry.h"
#include "core/error.h"
#include "stocktake/frmImpData.h"
#include "stocktake/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"
#include "ui/windowplace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zq::stocktake {

namespace {

const QString WindowName = QStringLiteral("frmImpBarCode");

// The order of this table is the order of the grid's columns; the code finds a column by its key
// through col(). A width of 0 leaves the grid's own width.
struct Column {
    const char *key, *caption;
    int twips;   // width until the user saves his own
};
constexpr Column Columns[] = {
    {"FBarCode", "条形码", 2400}, {"FNumber", "商品代码", 1500}, {"FName", "商品名称", 2400},
    {"FProductNo", "货号", 1500}, {"FColor", "颜色", 1200},      {"FSize", "尺码", 900},
    {"FQty", "件数", 1000},       {"FStatus", "状态", 900},      {"FItemID", "", 0},
    {"FSizeID", "", 0},           {"FSizeGroupID", "", 0},
};
// Must equal the number of id columns at the end of the table. The page setup gets 11 - 3 = 8
// columns, which works only while the hidden ones come last.
constexpr int HiddenColumns = 3;
constexpr qint64 Red = 0x0000FF;   // RGB(255, 0, 0) as the grid takes colours

}  // namespace

frmImpBarCode::frmImpBarCode(QWidget *parent) : QDialog(parent)
{
    setObjectName(WindowName);
    setWindowTitle(QStringLiteral("引入数据"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    actBar = new ui::ToolBands(this);
    actBar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar, QStringLiteral("工具栏"));
    const std::pair<const char *, const char *> tools[] = {
        {"import", "导入文件"}, {"ok", "生成结果"}, {"deleterow", "删除行"}, {"pageset", "页面设置"},
        {"excel", "导出"},      {"print", "打印"},  {"exit", "关闭"}};
    for (const auto &[key, caption] : tools)
        actBar->addTool(QStringLiteral("main"), QString::fromLatin1(key), QString::fromUtf8(caption));
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmImpBarCode::actBar_ToolClick);

    nuvTip = new ui::TitleLabel(QStringLiteral("引入外部数据"), this);
    nuvTip->setObjectName(QStringLiteral("nuvTip"));
    auto *tipRow = new QHBoxLayout(nuvTip);
    tipRow->addStretch();
    lblCount = new QLabel(QStringLiteral("失败行数：            成功行数："), nuvTip);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    tipRow->addWidget(lblCount);
    outer->addWidget(nuvTip);

    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setCols(int(std::size(Columns)));
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    for (int c = 0; c < Flex->Cols(); ++c) {
        Flex->setColKey(c, QLatin1String(Columns[c].key));
        Flex->setTextMatrix(0, c, QString::fromUtf8(Columns[c].caption));
        if (Columns[c].twips > 0) Flex->setColWidth(c, Columns[c].twips);
        // Codes are text, whatever digits they hold.
        Flex->setColAlignment(c, QLatin1String(Columns[c].key) == QLatin1String("FQty") ? ui::FlexGrid::AlignRightCenter
                                                                                         : ui::FlexGrid::AlignLeftCenter);
    }
    outer->addWidget(Flex, 1);
    connect(Flex, &ui::FlexGrid::KeyDown, this, [this](int &keyCode, int) {
        // While a cell is being edited the key belongs to the editor, so no row is removed then.
        if (keyCode == Qt::Key_Delete && !Flex->isEditing()) actBar_ToolClick(QStringLiteral("deleterow"));
    });
    connect(Flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int) {
        try {
            SaveGridWidths(Flex, WindowName, true);
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
    resize(900, 600);
    ui::setMaximized(this);

    // The layout and the split rules are loaded in separate try blocks: a failure of either is
    // shown, but the window still opens.
    try {
        SetGridFormat(Flex, WindowName);
    } catch (const Error &e) {
        ui::showError(e);
    }
    // Done after the stored layout is applied, so that hiding these columns has the last word.
    for (const char *key : {"FItemID", "FSizeID", "FSizeGroupID"}) Flex->setColHidden(col(key), true);
    try {
        // If this fails, m_splitRules stays null and the next import reads the rules again.
        m_splitRules = ReadImportSplitRules(GetConnString());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

int frmImpBarCode::col(const char *key) const { return Flex->ColIndex(QLatin1String(key)); }

// The detail set given here is held only until BuildCountLines puts its own in its place.
void frmImpBarCode::init(int, const QString &workKey, int, int, const db::RecordsetPtr &detail)
{
    m_workKey = workKey;
    m_detail = detail;
}

void frmImpBarCode::actBar_ToolClick(const QString &key)
{
    try {
        if (key == QLatin1String("import")) {
            ImportCollectorFile();
        } else if (key == QLatin1String("ok")) {
            BuildCountLines();
        } else if (key == QLatin1String("deleterow")) {
            DeleteRow();
        } else if (key == QLatin1String("pageset")) {
            ShowPageSet(Flex, Flex->Cols() - HiddenColumns, WindowName);
        } else if (key == QLatin1String("excel")) {
            ExportGrid(Flex, QString());
        } else if (key == QLatin1String("print")) {
            auto printer = com::createObject(QStringLiteral("XQDPrinter.DoPrint"));
            com::call(printer.get(), QStringLiteral("DoPrint"),
                      {false, GetConnString(), WindowName, QVariant(), QVariantList{},
                       QVariant::fromValue(static_cast<QObject *>(Flex))});
        } else if (key == QLatin1String("exit")) {
            m_ok = false;
            reject();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmImpBarCode::ImportCollectorFile()
{
    frmImpData dialog(this);
    dialog.exec();
    if (!dialog.isok()) return;
    ImportCollectorFile(dialog.FileName(), dialog.BarCodePostion(), dialog.QtyPostion());
}

// The codes are gathered in a local list, and m_codes and the grid change only after reading and
// decoding have both succeeded. A refused file therefore leaves the previous import as it was.
void frmImpBarCode::ImportCollectorFile(const QString &fileName, int barCodePosition, int qtyPosition)
{
    ui::WaitCursor wait;
    std::vector<ImportedCode> codes;
    try {
        if (!m_splitRules) m_splitRules = ReadImportSplitRules(GetConnString());
        const auto lines = ReadCollectorFile(fileName, barCodePosition, qtyPosition);
        codes = ResolveCollectorLines(GetConnString(), lines, *m_splitRules);
    } catch (const Error &e) {
        // The normal cursor comes back before the message box, which would otherwise wait for the
        // user under the busy one.
        wait.restore();
        ui::showError(e);
        return;
    }
    m_codes = std::move(codes);
    fillGrid();
    int failed = 0, resolved = 0;
    for (const ImportedCode &c : m_codes) (c.resolved() ? resolved : failed) += 1;
    lblCount->setText(QStringLiteral("失败：%1行         成功：%2行").arg(failed).arg(resolved));
    wait.restore();
    ui::MsgBox(QStringLiteral("引入数据成功!"), ui::mb::Information);
}

void frmImpBarCode::fillGrid()
{
    // Cutting the grid down to its heading first drops the old rows with their texts and red
    // marks, before the new ones are added.
    Flex->setRows(1);
    Flex->setRows(int(m_codes.size()) + 1);
    int r = 1;
    for (const ImportedCode &c : m_codes) {
        auto set = [&](const char *key, const QString &text) { Flex->setTextMatrix(r, col(key), text); };
        set("FBarCode", c.barCode);
        set("FQty", c.qty.toString());
        // Tests the product, not the status: a sized product with an unknown size still shows its
        // name and number, so the user can see what failed. A code without a product shows only
        // its barcode, quantity, status and id 0.
        if (c.itemId > 0) {
            set("FNumber", c.number);
            set("FName", c.name);
            set("FProductNo", c.productNo);
            set("FColor", c.color);
            set("FSize", c.size);
            set("FItemID", QString::number(c.itemId));
            set("FSizeID", QString::number(c.sizeId));
            set("FSizeGroupID", QString::number(c.sizeGroupId));
        } else {
            set("FItemID", QStringLiteral("0"));
        }
        set("FStatus", c.status());
        if (!c.resolved()) Flex->setCellForeColor(r, col("FStatus"), r, col("FStatus"), Red);
        ++r;
    }
    if (Flex->Rows() > 1) Flex->Select(1, 0, Flex->Rows() - 1, Flex->Cols() - 1);
}

void frmImpBarCode::DeleteRow()
{
    const int r = Flex->Row();
    // Row 0 is the heading and cannot be deleted; with no data rows the method ends here as well.
    if (r < 1 || r >= Flex->Rows()) return;
    if (ui::MsgBox(QStringLiteral("是否要删除选定的行?"), ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes) return;
    const QString barCode = Flex->TextMatrix(r, col("FBarCode"));
    // The barcode is enough to find the entry, since ResolveCollectorLines gives each distinct
    // barcode once. Removing it here too is what keeps it out of the count lines.
    std::erase_if(m_codes, [&](const ImportedCode &c) { return c.barCode == barCode; });
    Flex->RemoveItem(r);
}

void frmImpBarCode::BuildCountLines()
{
    const int rows = Flex->Rows();
    // One failed row blocks the whole result. The first is named and scrolled into view, and the
    // user has to delete it or import again before going on.
    for (int r = 1; r < rows; ++r) {
        if (Flex->TextMatrix(r, col("FStatus")) == QStringLiteral("失败")) {
            ui::MsgBox(QStringLiteral("第%1行分解的货号或尺码不正确!").arg(r), ui::mb::Exclamation);
            Flex->Select(r, 0);
            Flex->ShowCell(r, 0);
            return;
        }
    }
    // An error thrown here is shown by actBar_ToolClick. The results and m_ok are set only
    // afterwards, so the window stays open with its list intact.
    const CountLines built = BuildCountLineSets(GetConnString(), m_codes);
    m_bill = built.lines;
    m_detail = built.details;
    m_ok = true;
    accept();
}

}  // namespace zq::stocktake
