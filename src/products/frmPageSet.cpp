/*
 * Edits how product fields appear: their order, visibility, width and choices, kept in
 * t_ItemDetail, along with the font and row height of the list, kept in the settings. The
 * constructor builds the grid and Fill loads one row per field, whose row number stands for its
 * place. Moving a field up or down and deleting one are stored at once, while the other cell edits
 * wait for cmdOK_Click. Font and row height are written in done, whichever way the dialog closes.
 * m_ok records that something was changed.
 */
#include "products/frmPageSet.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "products/frmSelfItem.h"
#include "products/module.h"
#include "settings/settings.h"
#include "ui/button.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "vb/vb.h"

#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace zq::products {

namespace {

const QString LayoutApp = QStringLiteral("ZqSyJxc");
const QString LayoutSection = QStringLiteral("DefaultValue");
// The order must match the table of keys and captions in the constructor, which is indexed by
// these values. ColCount stays last, as it gives the number of columns.
enum LayoutColumn { ColName, ColVisible, ColEdit, ColWidth, ColSelect, ColField, ColId, ColCount };
constexpr qint64 CurrentRowColour = 0xEAEDDA;

}  // namespace

frmPageSet::frmPageSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPageSet"));
    setWindowTitle(QStringLiteral("设置表格格式"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto *tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("TabStrip1"));
    tabs->addTab(QStringLiteral("项目(&I)"));
    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    const auto button = [this](const char *name, const char *caption) { return ui::namedButton(this, name, caption); };
    cmdOK = button("cmdOK", "确定(&O)");
    cmdExit = button("cmdExit", "关闭(&C)");
    cmdAdd = button("cmdAdd", "增加(&A)");
    cmdDel = button("cmdDel", "删除(&D)");
    cmdEdit = button("cmdEdit", "修改(&M)");
    cmdUp = button("cmdUp", "上");
    cmdDown = button("cmdDown", "下");
    cmdFont = button("cmdFont", "...");
    txtFont = new QLineEdit(this);
    txtFont->setObjectName(QStringLiteral("txtFont"));
    txtFont->setReadOnly(true);
    txtFont->setStyleSheet(QStringLiteral("background: #d4d0c8"));
    txtRowHeight = new QLineEdit(this);
    txtRowHeight->setObjectName(QStringLiteral("txtRowHeight"));

    auto *side = new QVBoxLayout;
    for (QPushButton *b : {cmdOK, cmdExit, cmdAdd, cmdDel, cmdEdit, cmdUp, cmdDown}) side->addWidget(b);
    side->addStretch();
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *settingsRow = new QHBoxLayout(frame);
    settingsRow->addWidget(new QLabel(QStringLiteral("表格字体："), frame));
    settingsRow->addWidget(txtFont, 1);
    settingsRow->addWidget(cmdFont);
    settingsRow->addWidget(new QLabel(QStringLiteral("表格行高："), frame));
    settingsRow->addWidget(txtRowHeight);
    auto *left = new QVBoxLayout;
    left->addWidget(tabs);
    left->addWidget(Flex, 1);
    left->addWidget(frame);
    auto *box = new QHBoxLayout(this);
    box->addLayout(left, 1);
    box->addLayout(side);
    resize(ui::twipsToPixels(10410), ui::twipsToPixels(6720));

    connect(cmdOK, &QPushButton::clicked, this, &frmPageSet::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });
    connect(cmdAdd, &QPushButton::clicked, this, &frmPageSet::cmdAdd_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmPageSet::cmdDel_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmPageSet::cmdEdit_Click);
    connect(cmdUp, &QPushButton::clicked, this, &frmPageSet::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &frmPageSet::cmdDown_Click);
    connect(cmdFont, &QPushButton::clicked, this, &frmPageSet::cmdFont_Click);
    // Moving sideways within a row needs no repainting.
    connect(Flex, &ui::FlexGrid::AfterRowColChange, this,
            [this](int oldRow, int, int newRow, int) {
                if (oldRow != newRow) paintCurrentRow();
            });

    try {
        QString font = settings::GetSetting(LayoutApp, LayoutSection, QStringLiteral("ItemView.Font"), QStringLiteral("宋体,10"));
        // A setting that exists but is empty would bypass the default given to GetSetting, so it
        // is replaced here.
        txtFont->setText(font.isEmpty() ? QStringLiteral("宋体,10") : font);
        QString height = settings::GetSetting(LayoutApp, LayoutSection, QStringLiteral("ItemView.RowHeight"), QStringLiteral("320"));
        txtRowHeight->setText(height.isEmpty() ? QStringLiteral("300") : height);
        Flex->setCols(ColCount);
        Flex->setRows(1);
        Flex->setFixedRows(1);
        Flex->setFixedCols(0);
        const char *cols[][2] = {{"FName", "项目名称"}, {"FVisible", "显示"}, {"FVisible_Edit", "编辑"},
                                 {"FColWidth", "列宽"}, {"FSelectText", "可选内容(“|”分隔开)"},
                                 {"FFieldName", "字段名称"}, {"FInterID", ""}};
        for (int c = 0; c < ColCount; ++c) {
            Flex->setColKey(c, QLatin1String(cols[c][0]));
            // The captions are narrow literals with Chinese text, so they are decoded as UTF-8.
            Flex->setTextMatrix(0, c, QString::fromUtf8(cols[c][1]));
            Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
        }
        Flex->setColDataType(ColVisible, ui::FlexGrid::TypeBoolean);
        Flex->setColDataType(ColEdit, ui::FlexGrid::TypeBoolean);
        Flex->setColWidth(ColName, 1800);
        Flex->setColWidth(ColSelect, 2600);
        Flex->setColWidth(ColField, 1800);
        // Hidden but needed: saving, deleting and editing find the record by this id.
        Flex->setColHidden(ColId, true);
        Flex->setRowHeight(0, 500);
        Flex->setRowHeightMin(320);
        Flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
        // The name and the field name identify the field and cannot be typed over here; the other
        // visible columns can.
        connect(Flex, &ui::FlexGrid::BeforeEdit, this, [](int, int col, bool &cancel) {
            if (col == ColName || col == ColField) cancel = true;
        });
        Fill();
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
    // Typing in either box marks the layout as changed.
    connect(txtFont, &QLineEdit::textChanged, this, [this] { m_ok = true; });
    // Both boxes are connected after they got their stored values, so opening the dialog does not
    // count as a change. The font box is read-only and changes through cmdFont_Click.
    connect(txtRowHeight, &QLineEdit::textChanged, this, [this] { m_ok = true; });
}

// Rebuilds the grid from the header down, so it can be called again. An Error is left to the
// caller; the constructor shows it as a message.
void frmPageSet::Fill()
{
    Flex->setRows(1);
    db::Connection cn(GetConnString());
    // Declared outside the lambda so that the result outlives it. A repeated attempt replaces the
    // recordset with a fresh one.
    std::shared_ptr<db::Recordset> rs;
    retryOnLock([&] {
        rs = cn.OpenRecordset(QStringLiteral("select FInterID, FFieldDesc, FVisibleForView, FVisibleForEdit, FColWidth, "
                                             "FSelectText, FFieldName from t_ItemDetail where FItemClassID = 4 "
                                             "and lower(FFieldName) <> 'fitemid' order by FFieldID, FInterID"));
    });
    // FFieldID sets the order and FInterID settles ties, so fields sharing a place still come out
    // in a fixed order.
    for (; !rs->Eof(); rs->MoveNext()) {
        const int r = Flex->Rows();
        Flex->setRows(r + 1);
        Flex->setTextMatrix(r, ColName, rs->Fields(QStringLiteral("FFieldDesc")).toString());
        Flex->setCellChecked(r, ColVisible, vb::toBool(rs->Fields(QStringLiteral("FVisibleForView"))));
        Flex->setCellChecked(r, ColEdit, vb::toBool(rs->Fields(QStringLiteral("FVisibleForEdit"))));
        Flex->setTextMatrix(r, ColWidth, rs->Fields(QStringLiteral("FColWidth")).toString());
        Flex->setTextMatrix(r, ColSelect, rs->Fields(QStringLiteral("FSelectText")).toString());
        Flex->setTextMatrix(r, ColField, rs->Fields(QStringLiteral("FFieldName")).toString());
        Flex->setTextMatrix(r, ColId, rs->Fields(QStringLiteral("FInterID")).toString());
    }
    if (Flex->Rows() > 1) {
        Flex->setRow(1);
        Flex->setCol(ColVisible);
    }
    // Called directly, since the signal that normally repaints depends on the current row having
    // changed.
    paintCurrentRow();
}

// Whitens all data rows and then colours the current one, so the row left behind needs no
// tracking. With just the header there is no range from row 1 on to paint, hence the early return.
void frmPageSet::paintCurrentRow()
{
    if (Flex->Rows() < 2) return;
    Flex->setCellBackColor(1, 0, Flex->Rows() - 1, ColCount - 1, 0xFFFFFF);
    if (Flex->Row() >= 1) Flex->setCellBackColor(Flex->Row(), 0, Flex->Row(), ColCount - 1, CurrentRowColour);
}

void frmPageSet::swapRows(int a, int b)
{
    // The new order is stored first, both rows or neither; the grid follows.
    const QString fieldA = Flex->TextMatrix(a, ColField), fieldB = Flex->TextMatrix(b, ColField);
    // A place is simply a grid row number. Moving row 5 up calls this with a = 5 and b = 4: the
    // field from row 4 gets place 5 and the field from row 5 gets place 4. The names are read
    // before the transaction, so a repeated attempt writes the same values.
    db::Connection cn(GetConnString());
    retryOnLock([&] {
        db::Transaction tx(cn);
        for (const auto &[place, field] : {std::pair{a, fieldB}, std::pair{b, fieldA}})
            cn.Execute(QStringLiteral("update t_ItemDetail set FFieldID = ? where FItemClassID = 4 and FFieldName = ?"),
                       {place, field});
        tx.markSave();
        tx.commit();
    });
    // Reached only after the commit: if storing fails, the Error leaves before the grid has
    // changed. The hidden id moves with the other columns, so each row still points to its own
    // record.
    for (int c = 0; c < ColCount; ++c) {
        // The tick columns are read and written as check states, the others as text.
        if (c == ColVisible || c == ColEdit) {
            const bool x = Flex->CellChecked(a, c);
            Flex->setCellChecked(a, c, Flex->CellChecked(b, c));
            Flex->setCellChecked(b, c, x);
        } else {
            const QString x = Flex->TextMatrix(a, c);
            Flex->setTextMatrix(a, c, Flex->TextMatrix(b, c));
            Flex->setTextMatrix(b, c, x);
        }
    }
    m_ok = true;
}

void frmPageSet::cmdUp_Click()
{
    const int r = Flex->Row();
    // The field in row 1 keeps its place, so row 2 cannot go up either. The first row that can is
    // row 3, which changes places with row 2.
    if (r <= 2) {
        ui::MsgBox(QStringLiteral("对不起,不能移动该行!"), ui::mb::Exclamation);
        return;
    }
    try {
        swapRows(r, r - 1);
        // The selection follows the moved field, so pressing the button again moves the same one
        // further.
        Flex->setRow(r - 1);
        // Shows the row above the new position as well. r is at least 3 here, so r - 2 is a data
        // row.
        Flex->ShowCell(r - 2, Flex->Col());
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmPageSet::cmdDown_Click()
{
    const int r = Flex->Row();
    if (r <= 2) {
        ui::MsgBox(QStringLiteral("对不起,不能移动该行!"), ui::mb::Exclamation);
        return;
    }
    // The last row has nothing below to change places with, so the click does nothing.
    if (r >= Flex->Rows() - 1) return;
    try {
        swapRows(r, r + 1);
        Flex->setRow(r + 1);
        Flex->ShowCell(r + 1, Flex->Col());
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

// Stores each row under its hidden id and numbers the places afresh from 1 in grid order, which
// also closes gaps left by deleted fields. If storing fails, the dialog stays open with the edits
// still in the grid.
void frmPageSet::cmdOK_Click()
{
    try {
        db::Connection cn(GetConnString());
        // The whole layout or none of it.
        retryOnLock([&] {
            // The transaction is created inside the lambda, so an attempt repeated after a lock
            // starts with one of its own.
            db::Transaction tx(cn);
            for (int r = 1; r < Flex->Rows(); ++r) {
                cn.Execute(QStringLiteral("update t_ItemDetail set FFieldID = ?, FVisibleForView = ?, FVisibleForEdit = ?, "
                                          "FColWidth = ?, FSelectText = ? where FItemClassID = 4 and FInterID = ?"),
                           {r, Flex->CellChecked(r, ColVisible) ? 1 : 0, Flex->CellChecked(r, ColEdit) ? 1 : 0,
                            int(vb::Val(Flex->TextMatrix(r, ColWidth))), Flex->TextMatrix(r, ColSelect),
                            int(vb::Val(Flex->TextMatrix(r, ColId)))});
            }
            tx.markSave();
            tx.commit();
        });
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    m_ok = true;
    accept();
}

void frmPageSet::cmdDel_Click()
{
    const int r = Flex->Row();
    if (r < 1) return;
    if (ui::MsgBox(QStringLiteral("是否删除所选项目？"), ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes) return;
    try {
        db::Connection cn(GetConnString());
        // Set again by each attempt, so after the retries it tells the result of the last one.
        bool deleted = false;
        retryOnLock([&] {
            db::Transaction tx(cn);
            // The condition on FSystem keeps the system's own fields: for such a row the delete
            // matches nothing, deleted stays false, and both the label variable and the grid row
            // remain. A null FSystem counts as 0.
            deleted = cn.Execute(QStringLiteral("delete from t_ItemDetail where FItemClassID = 4 and FInterID = ? "
                                                "and coalesce(FSystem, 0) = 0"),
                                 {int(vb::Val(Flex->TextMatrix(r, ColId)))}) > 0;
            // The column and its values stay; only its description and label variable go.
            if (deleted)
                cn.Execute(QStringLiteral("delete from barcode_fieldname where FVarName = ?"), {Flex->TextMatrix(r, ColField)});
            tx.markSave();
            tx.commit();
        });
        // The grid row goes only after the commit, so a failed delete leaves it in view.
        if (deleted) Flex->RemoveItem(r);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmPageSet::cmdAdd_Click()
{
    frmSelfItem dialog(this);
    dialog.exec();
}

void frmPageSet::cmdEdit_Click()
{
    const int r = Flex->Row();
    if (r < 1) return;
    frmSelfItem dialog(this);
    // The hidden id tells the dialog which field to open, and the name comes from the grid without
    // another query.
    dialog.init(int(vb::Val(Flex->TextMatrix(r, ColId))), Flex->TextMatrix(r, ColName));
    dialog.exec();
}

void frmPageSet::cmdFont_Click()
{
    // The text holds family, size and an optional bold mark, as in "宋体,10,粗体". value() gives an
    // empty string for a part that is absent, so "宋体" alone yields size 0 and not bold.
    const QStringList parts = txtFont->text().split(QLatin1Char(','));
    QFont preset(parts.value(0));
    const double size = vb::Val(parts.value(1));
    // A point size must be above zero; without one the font keeps its default size.
    if (size > 0) preset.setPointSizeF(size);
    preset.setBold(parts.value(2) == QStringLiteral("粗体"));
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, preset, this);
    if (!chosen) return;
    // Written back in the form read above, so the next call can take it apart again. Changing the
    // text also sets m_ok through the box's signal.
    txtFont->setText(font.family() + QLatin1Char(',') + QString::number(font.pointSizeF()) +
                     (font.bold() ? QStringLiteral(",粗体") : QString()));
}

// Accepting and rejecting a dialog both pass through done, so the font and row height are saved
// after the close button too, not just after OK.
void frmPageSet::done(int result)
{
    // The flag keeps a second call from writing the settings again.
    if (!m_unloaded) {
        m_unloaded = true;
        settings::SaveSetting(LayoutApp, LayoutSection, QStringLiteral("ItemView.Font"), txtFont->text());
        settings::SaveSetting(LayoutApp, LayoutSection, QStringLiteral("ItemView.RowHeight"), txtRowHeight->text());
    }
    QDialog::done(result);
}

}  // namespace zq::products
