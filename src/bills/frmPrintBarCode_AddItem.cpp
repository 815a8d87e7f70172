/*
 * Lets the user choose one product and type how many labels to print for each colour and size,
 * then hands the counts over with their barcodes. A product code typed or searched for sets the
 * current product, and from it BuildQtyGrid lays out either a colour by size table with totals or
 * a single count cell. sizeLayout tells the two layouts apart, and the key, edit and total
 * handlers depend on it. cmdOk_Click reads the grid back, finds or creates a barcode for each pick
 * in one transaction, and emits AddSuccess once that has been committed.
 */
#include "bills/frmPrintBarCode_AddItem.h"

#include "billgrid/module.h"
#include "bills/labeldata.h"
#include "bills/module.h"
#include "bills/serialcodes.h"
#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/typededits.h"
#include "ui/button.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/supertextbox.h"
#include "ui/twips.h"

#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>

namespace zq::bills {

namespace {

// The bytes run blue, green, red: C0 blue with full green and red is light yellow, while read as
// RGB the same value would be light cyan.
constexpr qint64 PickerTotalBack = 0xC0FFFF;   // light yellow
constexpr qint64 PickerWhite = 0xFFFFFF;
constexpr qint64 PickerCrossBack = 0xFFF4F0;   // the current row and column
constexpr int PickerCtrl = 2;
// Virtual key codes as the grid's KeyDown and KeyDownEdit report them. Decimal is the point on the
// keypad, Period the one on the main keyboard, and both are accepted.
constexpr int PickerVkTab = 9, PickerVkReturn = 13, PickerVkD = 68, PickerVkAdd = 107, PickerVkDecimal = 110, PickerVkPeriod = 190;

// The column key carries the size id through to cmdOk_Click: size 12 becomes "F_12", and
// pickerSizeIdOfKey drops the first two characters to get 12 back. "F_0" marks a count column that
// stands for no size.
QString pickerSizeKey(int sizeId) { return QStringLiteral("F_%1").arg(sizeId); }
int pickerSizeIdOfKey(const QString &key) { return key.mid(2).toInt(); }

}  // namespace

frmPrintBarCode_AddItem::frmPrintBarCode_AddItem(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintBarCode_AddItem"));
    setWindowTitle(QStringLiteral("添加打印条码商品"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The 400 twips taken off here are also taken off the height of Flex, so change both together.
    // The grid ends at 750 + 2285 = 3035 twips in a window 3155 high, which leaves a margin of
    // 120.
    setFixedSize(ui::twipsToPixels(10335), ui::twipsToPixels(3555) - ui::twipsToPixels(400));
    setStyleSheet(QStringLiteral("QDialog { background: rgb(254, 243, 247); }"));

    txtItem = new ui::SuperTextbox(this);
    txtItem->setObjectName(QStringLiteral("txtItem"));
    txtItem->setCaption(QStringLiteral("打印商品："));
    txtItem->setRefObjectName(QStringLiteral("XqdItemGy.ViewItem"));
    txtItem->setIkpoSoft(QStringLiteral("ikpo"));
    txtItem->setShowType(1);
    txtItem->setSelectWhenGotFocus(2);
    txtItem->setGeometry(ui::twipsRect(180, 240, 3135, 315));
    lblProductNo = new QLabel(QStringLiteral("货号："), this);
    lblProductNo->setObjectName(QStringLiteral("lblProductNo"));
    lblProductNo->setGeometry(ui::twipsRect(3660, 300, 2500, 255));
    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setGeometry(ui::twipsRect(180, 750, 10065 - 180, 2685 - 400));
    cmdOk = ui::namedButton(this, "cmdOk", "确定(&O)");
    cmdOk->setGeometry(ui::twipsRect(6300, 150, 1605, 465));
    cmdExit = ui::namedButton(this, "cmdExit", "取消(&C)");
    cmdExit->setGeometry(ui::twipsRect(8310, 150, 1605, 465));

    // Before a product: the header row alone.
    Flex->setCols(2);
    Flex->setRows(1);
    Flex->setFixedRows(1);
    // With no fixed column sizeLayout() is false, so the total, cross and Enter handling stays
    // idle until a product has been laid out.
    Flex->setFixedCols(0);
    Flex->setTextMatrix(0, 0, QStringLiteral("颜色"));
    Flex->setTextMatrix(0, 1, QStringLiteral("尺码"));

    connect(txtItem, &ui::SuperTextbox::LostFocus, this, &frmPrintBarCode_AddItem::txtItem_LostFocus);
    // Enter takes the typed product code as Tab does: on to the counts.
    if (auto *edit = txtItem->findChild<QLineEdit *>()) {
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            txtItem_LostFocus();
            // The single-cell layout leaves BuildQtyGrid before its own setFocus, so focus is
            // moved to the grid here.
            if (m_curItemId != 0) Flex->setFocus();
        });
    }
    connect(cmdOk, &QPushButton::clicked, this, &frmPrintBarCode_AddItem::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });
    // In the size layout the colour names and the row totals are not typed. The single-cell layout
    // keeps its count in column 0, so the check must ask for the layout first.
    connect(Flex, &ui::FlexGrid::BeforeEdit, this, [this](int, int col, bool &cancel) {
        if (sizeLayout() && (col == 0 || col == totalColumn())) cancel = true;
    });
    // A count is a number: "1.2.3" or a lone "-" is refused, the cell kept.
    connect(Flex, &ui::FlexGrid::ValidateEdit, this, [this](int row, int col, bool &) {
        if (col > 0) ui::refuseNonNumericEdit(*Flex, row, col, QStringLiteral("数量"));
    }, Qt::DirectConnection);
    connect(Flex, &ui::FlexGrid::AfterEdit, this, [this](int, int) {
        if (sizeLayout()) SumQtyGrid();
    });
    // Keeps the current cell off the colour column. A grid of one column is let through, because
    // there column 0 is the count itself.
    connect(Flex, &ui::FlexGrid::BeforeRowColChange, this, [this](int, int, int, int newCol, bool &cancel) {
        if (newCol == 0 && Flex->Cols() > 1) cancel = true;
    });
    connect(Flex, &ui::FlexGrid::AfterRowColChange, this, [this](int, int, int row, int col) {
        paintCross(row, col);
        if (Flex->Editable() != ui::FlexGrid::EditNone) Flex->EditCell();
    });
    connect(Flex, &ui::FlexGrid::KeyPressEdit, this, [](int, int col, int &key) {
        // An ideographic full stop, as a Chinese input method types it, counts as a decimal point.
        // Past column 0, digits, minus, point, Backspace (8) and Escape (27) get through; setting
        // the key to 0 drops the rest.
        if (key == 0x3002) key = '.';
        if (col == 0) return;
        const bool allowed = (key >= '0' && key <= '9') || key == '-' || key == '.' || key == 8 || key == 27;
        if (!allowed) key = 0;
    });
    // Shared by KeyDown and KeyDownEdit, so the shortcuts work both on a selected cell and inside
    // an open cell editor. Setting code to 0 marks the key as used up.
    auto keys = [this](int &code, int shift) {
        if (code == PickerVkReturn) {
            code = 0;
            moveAfterEnter();
        } else if (code == PickerVkD && shift == PickerCtrl) {
            code = 0;
            removeColourRow();
        } else if ((code == PickerVkPeriod || code == PickerVkDecimal) && shift == 0 && sizeLayout()) {
            code = 0;
            // The period goes to the first size of the next colour. Rows() - 2 is the last colour
            // row, so from there the selection stays: with two colours (four rows) it moves from
            // row 1 to row 2 and no further.
            if (Flex->Row() >= 1 && Flex->Row() < Flex->Rows() - 2) {
                Flex->FinishEditing();
                Flex->Select(Flex->Row() + 1, 1);
            }
        } else if (code == PickerVkTab && sizeLayout()) {
            if (billgrid::TabAcrossSizeRows(*Flex, shift, 1)) code = 0;
        } else if (code == PickerVkAdd) {
            code = 0;
            // As 确定: the count still typed is taken first, or refused.
            if (ui::takeTypedEdits(this)) cmdOk_Click();
        }
    };
    connect(Flex, &ui::FlexGrid::KeyDown, this, keys);
    connect(Flex, &ui::FlexGrid::KeyDownEdit, this, [keys](int, int, int &code, int shift) { keys(code, shift); });

    // A failed read of the setting is shown, and the dialog still opens.
    try {
        m_useEan8 = ReadUseEan8(GetConnString());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

QString frmPrintBarCode_AddItem::remoteCnstr() const { return GetConnString(); }

int frmPrintBarCode_AddItem::totalColumn() const { return Flex->Cols() - 1; }

// BuildQtyGrid fixes one column for the colour by size table and none for the single cell, so the
// fixed column count doubles as the layout flag. Changing FixedCols elsewhere would switch the
// handlers over.
bool frmPrintBarCode_AddItem::sizeLayout() const { return Flex->FixedCols() == 1; }

void frmPrintBarCode_AddItem::showProduct(int itemId, const QString &productNo)
{
    m_curItemId = itemId;
    m_curProductNo = productNo;
    lblProductNo->setText(QStringLiteral("货号：") + productNo);
}

// Runs when the field loses focus and also on Enter, so one code can arrive twice. An empty field
// drops the product; an unknown code goes on to SearchProduct, whose errors are caught here as
// well.
void frmPrintBarCode_AddItem::txtItem_LostFocus()
{
    const QString text = txtItem->Text().toString();
    if (text.isEmpty()) {
        m_curItemId = 0;
        m_curProductNo.clear();
        return;
    }
    // Taken already (by Enter, then left): the counts typed since stay.
    if (m_curItemId != 0 && text == m_takenText) return;
    try {
        db::Recordset rs;
        rs.Open(QStringLiteral("select FItemID, coalesce(FProductNo, '') as FProductNo from t_ICItem where FNumber = ?"),
                GetConnString(), {text});
        if (rs.Eof()) return SearchProduct();
        showProduct(rs.value("FItemID").toInt(), rs.value("FProductNo").toString());
        // Recorded before BuildQtyGrid, which may move focus to the grid: a second call for the
        // same text then returns early and does not rebuild the grid over typed counts.
        m_takenText = text;
        BuildQtyGrid();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Has no error handling of its own and relies on the try block of txtItem_LostFocus. Cancelling
// the search clears the product, the typed code and the label together.
void frmPrintBarCode_AddItem::SearchProduct()
{
    auto picker = com::createObject(QStringLiteral("ZqIkp_BaseItem.spitem"));
    com::call(picker.get(), QStringLiteral("SearchItem"), {GetConnString(), txtItem->Text().toString()});
    if (!picker->property("OK").toBool()) {
        m_curItemId = 0;
        txtItem->setText(QString());
        lblProductNo->setText(QStringLiteral("货号："));
        return;
    }
    showProduct(picker->property("newItemID").toInt(), picker->property("ProductNo").toString());
    txtItem->setText(picker->property("ItemNumber").toString());
    // Read back from the control after setText, so that the later comparison is with the text the
    // field really holds.
    m_takenText = txtItem->Text().toString();
    BuildQtyGrid();
}

// Rebuilds the grid from nothing, so counts typed for the previous product are lost. A table for
// three sizes and two colours has five columns (colour, three sizes, total) and four rows (header,
// two colours, total).
void frmPrintBarCode_AddItem::BuildQtyGrid()
{
    if (m_curItemId == 0) {
        ui::MsgBox(QStringLiteral("请先输入货号！"), ui::mb::Information);
        txtItem->SetFocus();
        return;
    }
    try {
        Flex->setEditable(ui::FlexGrid::EditKeyboard);
        // The fixed column is released before the grid shrinks to a single column, and
        // sizeLayout() stays false until it is set again below.
        Flex->setFixedCols(0);
        Flex->setRows(1);
        Flex->setCols(1);
        Flex->setTextMatrix(0, 0, QStringLiteral("色号/尺码"));
        db::Connection cn(GetConnString());
        auto sizes = cn.OpenRecordset(QStringLiteral("select s.FItemID, s.FName from t_Size s join t_ICItem i "
                                                     "on s.FParentID = i.FSizeID where i.FItemID = ? and s.FParentID > 0 "
                                                     "order by s.FNumber"),
                                      {m_curItemId});
        // A product without sizes of several colours is counted by colour:
        // a label in no colour would carry none of them.
        const bool byColour = sizes->Eof()
                              && !cn.OpenRecordset(QStringLiteral("select 1 where %1")
                                                       .arg(billgrid::ChoosesColourSql(QStringLiteral("?::integer"))),
                                                   {m_curItemId, m_curItemId})
                                      ->Eof();
        // With neither sizes nor a choice of colours, one cell at row 1, column 0 takes the count.
        // Returning here leaves out the totals and the fixed column.
        if (sizes->Eof() && !byColour) {
            Flex->setRows(2);
            Flex->setColKey(0, QStringLiteral("FQty"));
            Flex->setTextMatrix(0, 0, QStringLiteral("数量"));
            Flex->setTextMatrix(1, 0, QString());
            Flex->Select(1, 0);
            return;
        }
        Flex->setFixedCols(1);
        Flex->setColKey(0, QStringLiteral("FColor"));
        if (byColour) {
            Flex->setCols(2);
            // Size id 0 tells cmdOk_Click that the header is only a caption and not a size name.
            // The size loop below then adds nothing, since there are no sizes.
            Flex->setColKey(1, pickerSizeKey(0));
            Flex->setTextMatrix(0, 1, QStringLiteral("数量"));
            Flex->setColWidth(1, 600);
        }
        for (; !sizes->Eof(); sizes->MoveNext()) {
            const int c = Flex->Cols();
            Flex->setCols(c + 1);
            Flex->setColKey(c, pickerSizeKey(sizes->value("FItemID").toInt()));
            Flex->setTextMatrix(0, c, sizes->value("FName").toString());
            Flex->setColWidth(c, 600);
        }
        const int total = Flex->Cols();
        Flex->setCols(total + 1);
        Flex->setColKey(total, QStringLiteral("FSum"));
        Flex->setTextMatrix(0, total, QStringLiteral("合计"));
        Flex->setColWidth(0, 1200);
        auto colours = cn.OpenRecordset(QStringLiteral("select distinct FColor from t_Color where FItemID = ? "
                                                       "and FColor is not null order by FColor"),
                                        {m_curItemId});
        for (; !colours->Eof(); colours->MoveNext()) Flex->AddItem(colours->value("FColor").toString());
        // A product without recorded colours still needs a row to type in, so it gets one with an
        // empty colour name. This must come before the total row is added, as the last row is
        // taken to be the total.
        if (Flex->Rows() == 1) Flex->AddItem(QString());
        Flex->AddItem(QStringLiteral("合计"));
        for (int c = 0; c < Flex->Cols(); ++c) {
            Flex->setColAlignment(c, ui::FlexGrid::AlignCenterCenter);
            Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
        }
        Flex->setCellBackColor(1, total, Flex->Rows() - 1, total, PickerTotalBack);
        Flex->setCellBackColor(Flex->Rows() - 1, 0, Flex->Rows() - 1, total, PickerTotalBack);
        Flex->Select(1, 1);
        Flex->setFocus();
        SumQtyGrid();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Row totals are written first, because the column pass includes the total column and so gets the
// grand total from them. Rows of 2, 3 and 4, 0 give row totals 5 and 4, column totals 6 and 3, and
// 9 in the corner.
void frmPrintBarCode_AddItem::SumQtyGrid()
{
    if (!sizeLayout()) return;
    const int last = Flex->Rows() - 1;
    const int total = totalColumn();
    for (int r = 1; r < last; ++r) {
        Currency sum;
        // The running sum is rounded to a whole number after each addition, halves to the even
        // side: 1.5 then 1 gives 2, then 3.
        for (int c = 1; c < total; ++c) sum = (sum + Currency::fromString(Flex->TextMatrix(r, c))).roundHalfEven(0);
        Flex->setTextMatrix(r, total, sum.toString());
    }
    for (int c = 1; c <= total; ++c) {
        Currency sum;
        for (int r = 1; r < last; ++r) sum = (sum + Currency::fromString(Flex->TextMatrix(r, c))).roundHalfEven(0);
        Flex->setTextMatrix(last, c, sum.toString());
    }
}

void frmPrintBarCode_AddItem::paintCross(int row, int col)
{
    // Three rows are the least that hold a header, a colour and the total. While the table is
    // being built there are fewer, and the ranges below would be empty.
    if (!sizeLayout() || Flex->Rows() < 3) return;
    const int lastColour = Flex->Rows() - 2;
    const int lastSize = totalColumn() - 1;
    // The whole colour and size area is cleared to white first, which wipes the previous cross.
    // The total row and column lie outside it and keep their yellow.
    Flex->setCellBackColor(1, 0, lastColour, lastSize, PickerWhite);
    if (row >= 1 && row <= lastColour) Flex->setCellBackColor(row, 0, row, lastSize, PickerCrossBack);
    if (col >= 0 && col <= lastSize) Flex->setCellBackColor(1, col, lastColour, col, PickerCrossBack);
}

void frmPrintBarCode_AddItem::moveAfterEnter()
{
    if (!sizeLayout()) return;
    // The edit is closed before the move, so the typed count belongs to the cell being left.
    Flex->FinishEditing();
    const int row = Flex->Row(), col = Flex->Col();
    // The last size stands just before the total column. With three sizes the total is column 4,
    // so Enter steps from 2 to 3, and from 3 to column 1 of the next row.
    if (col < totalColumn() - 1) {
        Flex->ShowCell(row, col + 1);
        Flex->Select(row, col + 1);
    } else if (row < Flex->Rows() - 1) {
        Flex->ShowCell(row + 1, 1);
        Flex->Select(row + 1, 1);
    }
}

void frmPrintBarCode_AddItem::removeColourRow()
{
    if (!sizeLayout()) return;
    const int row = Flex->Row();
    // The header and the total row cannot be removed.
    if (row < 1 || row >= Flex->Rows() - 1) return;
    Flex->FinishEditing(true);
    Flex->RemoveItem(row);
    // Two rows mean that only header and total are left, so an empty colour row goes in between to
    // keep a place for typing and the row layout the other methods count on.
    if (Flex->Rows() == 2) {
        Flex->AddItem(QString(), 1);
        Flex->Select(1, 1);
    }
}

void frmPrintBarCode_AddItem::keyPressEvent(QKeyEvent *event)
{
    // Only the keypad plus confirms; the plus on the main keyboard goes on to QDialog.
    if (event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier)) {
        if (ui::takeTypedEdits(this)) cmdOk_Click();
        return;
    }
    // Enter takes the typed product code as Tab does: on to the counts.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && txtItem->isAncestorOf(focusWidget())) {
        // Returning here keeps Enter away from QDialog, which would click the default button.
        Flex->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returns true once the dialog has been accepted. Without a product, or after an error, it returns
// false and the dialog stays open with its counts.
bool frmPrintBarCode_AddItem::cmdOk_Click()
{
    if (m_curItemId == 0) {
        ui::MsgBox(QStringLiteral("请先输入货号！"), ui::mb::Information);
        txtItem->SetFocus();
        return false;
    }
    struct Pick {
        QString color, size;
        int sizeId = 0;
        Currency qty;
        QString code;
    };
    QList<Pick> picks;
    try {
        // Closes an open cell editor first, so the cells are read with the edit finished.
        Flex->FinishEditing();
        if (!sizeLayout()) {
            if (Flex->Rows() >= 2) picks.append({{}, {}, 0, Currency::fromString(Flex->TextMatrix(1, 0)), {}});
        } else {
            // Stops short of the total row and total column, so sums are not taken for counts.
            // Cells at zero or below give no pick.
            for (int r = 1; r < Flex->Rows() - 1; ++r)
                for (int c = 1; c < totalColumn(); ++c) {
                    const Currency qty = Currency::fromString(Flex->TextMatrix(r, c));
                    // For "F_0" the id is 0 and the size name is left empty; otherwise the column
                    // caption would go out as a size.
                    const int sizeId = pickerSizeIdOfKey(Flex->ColKey(c));
                    if (qty > Currency(0))
                        picks.append({Flex->TextMatrix(r, 0), sizeId ? Flex->TextMatrix(0, c) : QString(), sizeId, qty, {}});
                }
        }
        db::Connection cn(GetConnString());
        db::Transaction transaction(cn);
        // Taken before the first StoredBarCode, so looking up a code and creating a missing one
        // both happen after the product lock, within the same transaction.
        LockLabelProduct(cn, m_curItemId);
        for (Pick &pick : picks) {
            const std::optional<QString> stored = StoredBarCode(cn, m_curItemId, pick.color, pick.sizeId);
            // A code already stored for this product, colour and size is reused; a new one is made
            // only where none exists.
            pick.code = stored ? *stored
                               : StoreNewBarCode(cn, m_curItemId, m_curProductNo, pick.color, pick.sizeId, pick.size,
                                                 m_useEan8);
        }
        transaction.markSave();
        transaction.commit();
    } catch (const Error &e) {
        ui::showError(e);
        return false;
    }
    // Only committed codes reach the list.
    for (const Pick &pick : picks) emit AddSuccess(m_curItemId, pick.color, pick.size, pick.code, pick.qty);
    m_ok = true;
    accept();
    return true;
}

}  // namespace zq::bills
