/*
 * Collects scanned bar codes in a grid and turns them into bill data on save. Scan decodes a code,
 * then raises the quantity of a matching row or appends a new one; the quantity can also be typed
 * over. Saving sums the rows by item into a fresh item recordset and appends the size and colour
 * split to the detail recordset given to init. Nothing leaves the grid before that, and every way
 * of cancelling goes through the same question when rows exist.
 */
#include "billgrid/frmInputBarcode.h"

#include "billgrid/barcode.h"
#include "billgrid/billrecordsets.h"
#include "billgrid/module.h"
#include "common/exactnumber.h"
#include "core/error.h"
#include "db/connection.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace zq::billgrid {

namespace {

// A column's lookup key and its UTF-8 heading.
struct BarcodeColumn {
    const char *key, *caption;
};
// Code reaches the columns through col() by key, so their order only decides what the user sees.
// The four without a heading are hidden working data and must also stand in the hidden list in the
// constructor.
constexpr BarcodeColumn kBarcodeColumns[] = {
    {"FProductNo", "货号"}, {"FName", "品名"}, {"FColor", "颜色"}, {"FSize", "尺码"}, {"FQty", "数量"},
    {"FRetailPrice_1", "零售价"}, {"FSizeID", ""}, {"FItemID", ""}, {"FOK", ""}, {"FChooses", ""},
};

}  // namespace

frmInputBarcode::frmInputBarcode(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInputBarcode"));
    setWindowTitle(QStringLiteral("条形码输入"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("条形码："), this));
    m_txtBarCode = new QLineEdit(this);
    m_txtBarCode->setObjectName(QStringLiteral("txtBarCode"));
    top->addWidget(m_txtBarCode, 1);
    m_lblQty = new QLabel(QStringLiteral("合计数量："), this);
    m_lblQty->setObjectName(QStringLiteral("lblQty"));
    top->addWidget(m_lblQty);
    auto *save = new QPushButton(QStringLiteral("保存(&S)"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    // Push buttons in a QDialog are auto-default, so without this the Enter that ends a scan could
    // also press save or close.
    save->setAutoDefault(false);
    auto *exit = new QPushButton(QStringLiteral("关闭(&C)"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    exit->setAutoDefault(false);
    top->addWidget(save);
    top->addWidget(exit);
    layout->addLayout(top);
    m_flex = new ui::FlexGrid(this);
    m_flex->setObjectName(QStringLiteral("Flex"));
    m_flex->setCols(int(std::size(kBarcodeColumns)));
    // Row 0 is the heading, so scans start at row 1 and Rows() <= 1 means an empty list.
    m_flex->setRows(1);
    m_flex->setFixedCols(0);
    for (int c = 0; c < m_flex->Cols(); ++c) {
        m_flex->setColKey(c, QLatin1String(kBarcodeColumns[c].key));
        m_flex->setTextMatrix(0, c, QString::fromUtf8(kBarcodeColumns[c].caption));
    }
    for (const char *hidden : {"FSizeID", "FItemID", "FOK", "FChooses"}) m_flex->setColHidden(col(hidden), true);
    m_flex->setColAlignment(col("FSize"), ui::FlexGrid::AlignCenterCenter);
    m_flex->setColAlignment(col("FQty"), ui::FlexGrid::AlignCenterCenter);
    m_flex->setColAlignment(col("FRetailPrice_1"), ui::FlexGrid::AlignRightCenter);
    m_flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
    // The direct connection matters: cancel is a reference that must be set before the emitting
    // grid reads it.
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this,
            [this](int, int c, bool &cancel) { cancel = c != col("FQty"); }, Qt::DirectConnection);
    // A quantity typed over a scan's is a number of whole pieces, or
    // refused naming the row; the cell keeps what it had.
    connect(m_flex, &ui::FlexGrid::ValidateEdit, this, [this](int row, int c, bool &) {
        if (c != col("FQty")) return;
        // EditText is what is being typed, not yet the cell's value; an empty answer means the
        // figure is acceptable.
        const QString why = common::figureRefusal(QStringLiteral("数量"), m_flex->EditText(), common::Figure::Quantity);
        if (why.isEmpty()) return;
        // The edit is dropped first, so the message does not open over a live editor.
        m_flex->FinishEditing(true);
        ui::MsgBox(QStringLiteral("第%1行的").arg(row) + why, ui::mb::Exclamation);
    }, Qt::DirectConnection);
    connect(m_flex, &ui::FlexGrid::AfterEdit, this, [this](int, int) { showTotal(); });
    layout->addWidget(m_flex, 1);
    resize(640, 400);

    connect(m_txtBarCode, &QLineEdit::returnPressed, this, [this] { Scan(m_txtBarCode->text()); });
    connect(save, &QPushButton::clicked, this, &frmInputBarcode::cmdSave_Click);
    connect(exit, &QPushButton::clicked, this, &frmInputBarcode::cmdExit_Click);
}

frmInputBarcode::~frmInputBarcode() = default;

int frmInputBarcode::col(const char *key) const { return m_flex->ColIndex(QLatin1String(key)); }

// The recordset is shared with the caller, and saving appends to it. It may be null, in which case
// the split is skipped and only item totals are produced.
void frmInputBarcode::init(const db::RecordsetPtr &detail, bool /*keep*/)
{
    m_detail = detail;
}

// Adds up all rows afresh instead of keeping a running sum, so scans and typed figures cannot
// drift apart: rows of 2 and 3 give 5.
void frmInputBarcode::showTotal()
{
    Currency total;
    for (int r = 1; r < m_flex->Rows(); ++r) total += m_flex->ValueMatrixCurrency(r, col("FQty"));
    m_lblQty->setText(QStringLiteral("总数量：") + total.toString());
}

// Checks run before the grid is touched, so a refused code changes no row. Only an accepted scan
// clears the box.
void frmInputBarcode::Scan(const QString &code)
{
    if (code.isEmpty()) return;
    auto backToBox = [this] {
        m_txtBarCode->setFocus();
        showTotal();
    };
    try {
        // Read at the first scan and reused afterwards. If reading throws, nothing is stored and
        // the next scan tries again.
        if (!m_rules) m_rules = ReadSplitRules();
        auto found = DecodeBarCode(code, *m_rules);
        if (!found) {
            ui::MsgBox(QStringLiteral("找不到条码！"), ui::mb::Exclamation);
            backToBox();
            return;
        }
        // A sized product needs a size that resolved: no size part, or one
        // the group does not know, is refused like a code without size.
        if (found->sizeGroupId > 0 && found->sizeId.value_or(0) == 0) {
            ui::MsgBox(QStringLiteral("货号“") + found->productNo
                           + QStringLiteral("”有采用尺码管理，但是扫入的条码不包含尺码信息，被取消！"),
                       ui::mb::Exclamation);
            return;
        }
        // A product without sizes of several colours is stocked by colour:
        // a scan that names none is refused as a sized one without size is,
        // and equal scans of one colour are counted on one row.
        bool choosesColour = false;
        if (found->sizeGroupId <= 0) {
            // Asked only for products without a size group. A returned row means a colour has to
            // be chosen; the item id is bound twice, so the SQL fragment must hold its placeholder
            // twice.
            RunDataStep([&] {
                db::Connection cn(GetConnString());
                choosesColour = !cn.OpenRecordset(QStringLiteral("select 1 where %1").arg(ChoosesColourSql(QStringLiteral("?"))),
                                                  {found->itemId, found->itemId})
                                     ->Eof();
            });
        }
        if (choosesColour) {
            if (found->color.trimmed().isEmpty()) {
                ui::MsgBox(QStringLiteral("货号“") + found->productNo
                               + QStringLiteral("”有多种颜色，但是扫入的条码不包含颜色信息，被取消！"),
                           ui::mb::Exclamation);
                return;
            }
            // Gives the size a definite value so the row search can match. Two scans of item 7 in
            // one colour then share a row with quantity 2, where an unset size would give two
            // rows.
            found->sizeId = 0;
        }
        const int qtyCol = col("FQty");
        // The search needs item, size and colour to agree, and ends with r equal to Rows() when
        // nothing does. The empty-cell test keeps a row with an unresolved size from passing for
        // size 0.
        int r = 1;
        // An unresolved size never equals a row: such scans take a row each.
        while (r < m_flex->Rows()
               && !(found->sizeId && m_flex->ValueMatrix(r, col("FItemID")) == found->itemId
                    && !m_flex->TextMatrix(r, col("FSizeID")).isEmpty()
                    && m_flex->ValueMatrix(r, col("FSizeID")) == *found->sizeId
                    && m_flex->TextMatrix(r, col("FColor")) == found->color))
            ++r;
        if (r < m_flex->Rows()) {
            // Counts on from whatever the cell holds, so a typed 5 becomes 6.
            m_flex->setTextMatrix(r, qtyCol, (m_flex->ValueMatrixCurrency(r, qtyCol) + Currency(1)).toString());
        } else {
            // r is the old row count here: with 3 rows r is 3, and the grid grows to 4.
            m_flex->setRows(r + 1);
            m_flex->setTextMatrix(r, col("FProductNo"), found->productNo);
            m_flex->setTextMatrix(r, col("FName"), found->name);
            m_flex->setTextMatrix(r, col("FColor"), found->color);
            m_flex->setTextMatrix(r, col("FSize"), found->size);
            m_flex->setTextMatrix(r, qtyCol, QStringLiteral("1"));
            m_flex->setTextMatrix(r, col("FRetailPrice_1"), FormatAmount(found->retailPrice));
            // An unresolved size stays an empty cell, distinct from the 0 of a product kept by
            // colour.
            m_flex->setTextMatrix(r, col("FSizeID"), found->sizeId ? QString::number(*found->sizeId) : QString());
            m_flex->setTextMatrix(r, col("FItemID"), QString::number(found->itemId));
            // Tells saving to write a detail record for this row although its size is 0.
            if (choosesColour) m_flex->setTextMatrix(r, col("FChooses"), QStringLiteral("1"));
        }
        m_txtBarCode->clear();
        backToBox();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Works in two passes: the grid is first gathered into plain vectors, then the recordsets are
// filled from them. The dialog closes only when both passes succeed.
void frmInputBarcode::cmdSave_Click()
{
    if (m_flex->Rows() <= 1) {
        ui::MsgBox(QStringLiteral("没有保存数据！"), ui::mb::Information);
        return;
    }
    try {
        // Ends an open edit so that the figure being typed is settled before the cells are read.
        if (m_flex->isEditing()) m_flex->FinishEditing();
        // Every row is built before anything reaches a recordset, so a
        // failure leaves the caller's detail and the list as they were.
        struct ItemRow {
            int itemId;
            Currency qty;
            QString key;
        };
        // One grid row of the split, carrying the key of the item it belongs to.
        struct DetailRow {
            QString key, color;
            int itemId, sizeId;
            Currency qty;
        };
        std::vector<ItemRow> items;
        std::vector<DetailRow> details;
        const int itemCol = col("FItemID"), sizeCol = col("FSizeID"), qtyCol = col("FQty");
        // Indexed by grid row, with slot 0 for the heading left unused.
        std::vector<bool> handled(size_t(m_flex->Rows()), false);
        // Groups rows by item in order of first appearance. Rows with items 7, 9, 7 and quantities
        // 2, 1, 3 become item 7 with 5 and item 9 with 1; the third row is already handled when
        // the outer loop reaches it.
        for (int first = 1; first < m_flex->Rows(); ++first) {
            if (handled[size_t(first)]) continue;
            const int itemId = int(m_flex->ValueMatrix(first, itemCol));
            // One key per item, shared by its total and all its detail records, which is what
            // links the two recordsets.
            ItemRow item{itemId, Currency(), GetBarcodeRowKey(itemId)};
            for (int r = first; r < m_flex->Rows(); ++r) {
                if (int(m_flex->ValueMatrix(r, itemCol)) != itemId) continue;
                const Currency qty = m_flex->ValueMatrixCurrency(r, qtyCol);
                item.qty += qty;
                handled[size_t(r)] = true;
                const int sizeId = int(m_flex->ValueMatrix(r, sizeCol));
                // A row with neither a size nor a colour choice counts in the item total only.
                if ((sizeId != 0 || m_flex->ValueMatrix(r, col("FChooses")) != 0) && m_detail)
                    details.push_back({item.key, m_flex->TextMatrix(r, col("FColor")), itemId, sizeId, qty});
            }
            items.push_back(item);
        }
        // Filled as a local and handed to m_rsItem at the end, so an error on the way does not
        // leave a half-filled result there.
        auto rsItem = std::make_shared<db::Recordset>();
        rsItem->Fields().Append(QStringLiteral("FItemID"), db::DataType::Integer);
        rsItem->Fields().Append(QStringLiteral("FQty"), db::DataType::Currency);
        rsItem->Fields().Append(QStringLiteral("FRowKey"), db::DataType::VarChar, 255);
        rsItem->Open();
        for (const ItemRow &item : items) {
            rsItem->AddNew();
            rsItem->setValue("FItemID", item.itemId);
            rsItem->setValue("FQty", item.qty.toVariant());
            rsItem->setValue("FRowKey", item.key);
            rsItem->Update();
        }
        // At least one record exists, since an empty grid returned at the top.
        rsItem->MoveFirst();
        // The colour entry id is 1 for every record; the colour itself travels as text.
        for (const DetailRow &d : details) AddDetailRecord(*m_detail, d.key, d.itemId, d.color, 1, d.sizeId, d.qty);
        // The detail can still be empty when no row had a size or colour choice, hence the count
        // test.
        if (m_detail && m_detail->RecordCount() > 0) m_detail->MoveFirst();
        for (int r = 1; r < m_flex->Rows(); ++r) m_flex->setTextMatrix(r, col("FOK"), QStringLiteral("OK"));
        m_rsItem = rsItem;
        m_ok = true;
        m_closing = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Asks only when rows would be lost. The second button is the default, so a stray Enter keeps the
// dialog open.
void frmInputBarcode::cmdExit_Click()
{
    if (m_flex->Rows() > 1
        && ui::MsgBox(QStringLiteral("数据还没有保存，是否现在退出？"),
                      ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2)
               != ui::mb::Yes)
        return;
    m_ok = false;
    // Must be set before reject(), which would otherwise call this method again and repeat the
    // question.
    m_closing = true;
    reject();
}

// Runs twice for Esc: the first call hands over to cmdExit_Click, and if the user agrees, that
// calls back with m_closing set and the dialog really closes.
void frmInputBarcode::reject()
{
    // Esc and the close box ask as 关闭 does.
    if (!m_closing) {
        cmdExit_Click();
        return;
    }
    QDialog::reject();
}

}  // namespace zq::billgrid
