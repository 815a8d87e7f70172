/*
 * Builds the editor card for one archive record and fills it for adding, copying or modifying. The
 * constructor only creates the controls; the opener then sets the class, the mode and the presets,
 * and exec calls prepare, which reads the settings, lays out one grid row per field and loads or
 * presets the values. The visible grid text and the Value entry kept through setCell are separate
 * and must be written together. m_busy keeps the card's own cell moves from opening editors, and
 * m_blnChanged records edits. Closing goes through SaveCard, which can keep the window open.
 */
#include "archive/frmItem.h"
#include "archive/frmItem_p.h"
#include "archive/ViewPicture.h"
#include "archive/shortcode.h"
#include "core/error.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/dateedit.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zq::archive {

// Builds the window without any field rows, as the class and the mode aren't known yet; prepare
// adds those.
frmItem::frmItem(Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    buildWindow();
}

frmItem::~frmItem() = default;

const Options::Editor &frmItem::options() const { return m_lib.options().editor; }

// True only for class 4 in a library with product parts switched on. It depends on itemClassID, so
// buildWindow can't use it and tests the library option alone.
bool frmItem::isProduct() const { return itemClassID == 4 && options().productParts; }

void frmItem::buildWindow()
{
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_bands = new ui::ToolBands(this);
    addEditorTools(*m_bands);
    connect(m_bands, &ui::ToolBands::ToolClick, this, &frmItem::onTool);

    m_stbItem = new QTabWidget(this);
    layout->addWidget(m_stbItem);
    auto *fraMain = new QWidget;
    auto *mainLayout = new QVBoxLayout(fraMain);
    auto *sizeRow = new QHBoxLayout;
    m_lblSize = new QLabel(QStringLiteral("尺码组："));
    m_lblSize->setStyleSheet(QStringLiteral("color: red"));
    m_cmbSize = new QComboBox;
    sizeRow->addWidget(m_lblSize);
    sizeRow->addWidget(m_cmbSize, 1);
    mainLayout->addLayout(sizeRow);
    m_lblSize->hide();
    m_cmbSize->hide();
    // activated is sent only for a choice made by the user, so filling the list in prepare doesn't
    // mark the card as changed.
    connect(m_cmbSize, &QComboBox::activated, this, [this] { m_blnChanged = true; });

    m_flex = new ui::FlexGrid(fraMain);
    m_grid = PropertyGrid(m_flex);
    mainLayout->addWidget(m_flex, 1);
    m_flexUnit = new ui::FlexGrid(fraMain);
    m_flexUnit->setRows(5);
    m_flexUnit->setCols(3);
    m_flexUnit->setFixedRows(1);
    m_flexUnit->setFixedCols(1);
    m_flexUnit->setTextMatrix(0, 1, QStringLiteral("单位"));
    m_flexUnit->setTextMatrix(0, 2, QStringLiteral("包装数"));
    for (int r = 1; r <= 4; ++r) m_flexUnit->setTextMatrix(r, 0, QString::number(r));
    m_flexUnit->setColWidth(0, 705);
    m_flexUnit->setColWidth(1, 930);
    m_flexUnit->setColWidth(2, 1140);
    m_flexUnit->setEditable(ui::FlexGrid::EditKeyboardMouse);
    m_flexUnit->hide();
    mainLayout->addWidget(m_flexUnit);
    // Unit rows are filled from the top down. A pack count needs the unit in its own row, and rows
    // 2 to 4 need both cells of the row above: cell (3, 2) opens only when (3, 1), (2, 1) and (2,
    // 2) hold text. The pack count of row 1 is never typed, so row 2 stays shut until code has set
    // it.
    connect(m_flexUnit, &ui::FlexGrid::BeforeEdit, this, [this](int row, int col, bool &cancel) {
        if (col > 1 && m_flexUnit->TextMatrix(row, 1).isEmpty()) cancel = true;
        if (row >= 2 && (m_flexUnit->TextMatrix(row - 1, 1).isEmpty() || m_flexUnit->TextMatrix(row - 1, 2).isEmpty()))
            cancel = true;
        if (row == 1 && col == 2) cancel = true;
        Library::TurnOffIme();
    });
    // Shared by the grid and its cell editor. code is a reference: a return leaves the key to the
    // grid, while reaching the end sets it to 0, which swallows the key, and opens the current
    // cell again.
    auto unitKey = [this](int &code) {
        const int row = m_flexUnit->Row(), col = m_flexUnit->Col();
        const int lastRow = m_flexUnit->Rows() - 1, lastCol = m_flexUnit->Cols() - 1;
        if (code == 13) {
            // At the last cell there is nowhere to go on to, so Enter keeps its normal effect.
            if (row == lastRow && col == lastCol) return;
            // Ends the edit while the old cell is still current, before Select moves on. Enter
            // goes from (2, 1) to (2, 2), and from there to (3, 1).
            if (m_flexUnit->isEditing()) m_flexUnit->FinishEditing();
            if (col == lastCol) m_flexUnit->Select(row + 1, 1);
            else m_flexUnit->Select(row, col + 1);
        } else if (code == 37) {   // left: stays out of the row numbers
            // The key is swallowed only at the left edge, that is in column 1 with no editor open
            // or with the caret at 0. Inside a text it still moves the caret.
            if (col != 1 || (m_flexUnit->isEditing() && m_flexUnit->EditSelStart() != 0)) return;
        } else if (code == 38) {   // up: stays out of the header
            if (row != 1) return;
        } else if (code == 40) {
            // Down is swallowed in the last row only; elsewhere the grid moves as usual.
            if (row != lastRow) return;
        } else {
            return;
        }
        code = 0;
        m_flexUnit->EditCell();
    };
    connect(m_flexUnit, &ui::FlexGrid::KeyDown, this, [unitKey](int &code, int) { unitKey(code); });
    connect(m_flexUnit, &ui::FlexGrid::KeyDownEdit, this, [unitKey](int, int, int &code, int) { unitKey(code); });
    connect(m_flexUnit, &ui::FlexGrid::EnterCell, this, [this] {
        // The focus test keeps changes of the current cell made by code from opening an editor
        // while the user works in another control.
        if (m_flexUnit->Row() > 0 && m_flexUnit->Col() > 0 && m_flexUnit->hasFocus()) {
            m_flexUnit->EditCell();
            Library::TurnOffIme();
        }
    });
    // Marks the card at the first keystroke, so closing the window in the middle of an edit
    // already sees a change; AfterEdit below covers the finished edit.
    connect(m_flexUnit, &ui::FlexGrid::ChangeEdit, this, [this] { m_blnChanged = true; });
    connect(m_flexUnit, &ui::FlexGrid::AfterEdit, this, [this](int, int) { m_blnChanged = true; });

    auto *picker = new ui::DateEdit(fraMain);
    m_dtpDate = picker;
    m_dtpDate->setCalendarPopup(true);
    m_dtpDate->hide();
    const auto showInCell = [this](const QString &text) {
        // The picker also gets its date while hidden, as in prepare, and that must neither reach
        // the current row nor count as an edit.
        if (!m_dtpDate->isVisible()) return;   // set by the card, not picked
        const int r = m_flex->Row();
        // The cell's editor lies under the picker: it must not put the old
        // text back when the edit ends.
        if (m_flex->isEditing()) m_flex->setEditText(text);
        // Column 1 is what the user sees, and the Value entry is kept apart from it. Writing just
        // one of them would leave the card with two different dates.
        m_flex->setTextMatrix(r, 1, text);
        setCell(r, card::Value, text);
        m_blnChanged = true;
    };
    connect(m_dtpDate, &QDateEdit::dateChanged, this,
            [showInCell](const QDate &d) { showInCell(d.toString(QStringLiteral("yyyy-MM-dd"))); });
    // A typed text that is no date goes to the cell as typed, for the
    // card's check to refuse naming the field, never the date before it.
    connect(picker, &ui::DateEdit::textTyped, this, showInCell);
    m_cmdBarCode = new QToolButton(fraMain);
    m_cmdBarCode->setText(QStringLiteral("…"));
    m_cmdBarCode->setToolTip(QStringLiteral("修改条码表"));
    m_cmdBarCode->hide();
    connect(m_cmdBarCode, &QToolButton::clicked, this, &frmItem::onBarCodeButton);
    m_stbItem->addTab(fraMain, QStringLiteral("基础信息"));

    auto *fraPic = new QWidget;
    auto *picLayout = new QVBoxLayout(fraPic);
    m_viewPicture = new ViewPicture(fraPic);
    picLayout->addWidget(m_viewPicture, 1);
    auto *cmdReadPicture = new QToolButton;
    cmdReadPicture->setText(QStringLiteral("读入图片"));
    picLayout->addWidget(cmdReadPicture);
    picLayout->addWidget(new QLabel(QStringLiteral("路径：")));
    m_txtPicPath = new QLineEdit;
    m_txtPicPath->setEnabled(false);
    picLayout->addWidget(m_txtPicPath);
    connect(cmdReadPicture, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, {}, {}, QStringLiteral("图片文件(*.BMP *.jpg *.pcx *.Gif);;PCX文件(*.PCX);;JPG文件(*.JPG)"));
        // A cancelled file dialog returns an empty name, and the present picture is kept.
        if (!file.isEmpty()) choosePicture(file);
    });
    // This tab has index 1, and prepare shows or hides it by that number, so a tab put in front of
    // it would change which one is hidden.
    m_stbItem->addTab(fraPic, QStringLiteral("参考图片"));

    auto *frame1 = new QWidget;
    auto *optLayout = new QVBoxLayout(frame1);
    m_chkNoClear = new QCheckBox(QStringLiteral("保存数据后不清除表格"));
    m_chkMuliUnit = new QCheckBox(QStringLiteral("使用多级单位"));
    // For display only: prepare ticks it from the system profile, and the user can't change it
    // here.
    m_chkMuliUnit->setEnabled(false);
    m_chkEan13 = new QCheckBox(QStringLiteral("输入12位条码时自动补位（生成EAN-13码）"));
    optLayout->addWidget(m_chkNoClear);
    if (options().productParts) {
        optLayout->addWidget(m_chkMuliUnit);
        optLayout->addWidget(m_chkEan13);
        optLayout->addWidget(new QLabel(QStringLiteral("提示:ALT+U 移动光标到单位表格,ALT+I 移动到商品表格")));
    } else {
        // Without a layout to adopt them, the two boxes get their parent by hand. So frame1
        // deletes them, and their pointers stay valid although they are never shown.
        m_chkMuliUnit->setParent(frame1);
        m_chkEan13->setParent(frame1);
        m_chkMuliUnit->hide();
        m_chkEan13->hide();
    }
    optLayout->addStretch();
    // clicked is sent for the user's action and not for setChecked, so restoring the box in
    // prepare doesn't write the setting back.
    connect(m_chkEan13, &QCheckBox::clicked, this, [this](bool on) {
        settings::SaveSetting(m_lib.options().settingsApp, card::Default, QStringLiteral("UseEan13"),
                              on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    m_stbItem->addTab(frame1, options().optionsPage);

    // The window sees these keys before its controls; a tool that is off
    // or hidden does nothing.
    const struct { const char *seq; const char *tool; } keys[] = {
        {"Ctrl+A", "group"}, {"Ctrl+F", "first"}, {"Ctrl+P", "previous"}, {"Ctrl+N", "next"}, {"Ctrl+L", "last"}};
    for (const auto &k : keys) {
        const QString tool = QString::fromLatin1(k.tool);
        auto *sc = new QShortcut(QKeySequence(QString::fromLatin1(k.seq)), this);
        // The lambda takes its own copy of the tool's name, because the loop variable is gone when
        // the key is pressed.
        connect(sc, &QShortcut::activated, this, [this, tool] {
            // Looked up at each key press, since prepare switches tools by mode: in modify mode
            // the group tool is off, and Ctrl+A does nothing.
            ui::Tool t = m_bands->tool(tool);
            if (!t.Enabled() || !t.Visible()) return;
            onTool(tool);
        });
    }
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), this), &QShortcut::activated, this,
            [this] { SaveCard(); });
    // Goes through close, and so through closeEvent with its SaveCard call, like the window's own
    // close button.
    connect(new QShortcut(QKeySequence(QStringLiteral("Alt+X")), this), &QShortcut::activated, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(QStringLiteral("Alt+I")), this), &QShortcut::activated, this,
            [this] { m_flex->setFocus(); });
    connect(new QShortcut(QKeySequence(QStringLiteral("Alt+U")), this), &QShortcut::activated, this, [this] {
        if (m_flexUnit->isVisible()) m_flexUnit->setFocus();
    });

    connect(m_flex, &ui::FlexGrid::AfterEdit, this, &frmItem::afterEdit);
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this, &frmItem::beforeEdit);
    connect(m_flex, &ui::FlexGrid::StartEdit, this, [this](int row, int col, bool &) { prepareEditor(row, col); });
    connect(m_flex, &ui::FlexGrid::KeyPressEdit, this, &frmItem::keyPressEdit);
    connect(m_flex, &ui::FlexGrid::KeyDown, this, [this](int &code, int) { keyDownGrid(m_flex->Row(), code); });
    connect(m_flex, &ui::FlexGrid::KeyDownEdit, this, [this](int row, int, int &code, int) { keyDownGrid(row, code); });
    connect(m_flex, &ui::FlexGrid::KeyPress, this, [this](int &ascii) {
        if (ascii == ' ') ToggleBitValue();
    });
    // A click flips a yes/no field and then opens the editor only in rows that refer to no other
    // class.
    connect(m_flex, &ui::FlexGrid::Click, this, [this] {
        ToggleBitValue();
        if (m_grid.refClass(m_flex->Row()) == 0) m_flex->EditCell();
    });
    connect(m_flex, &ui::FlexGrid::EnterCell, this, [this] {
        // Moving by keys or mouse opens the editor; the card's own moves don't.
        if (!m_busy && m_flex->hasFocus() && m_flex->Row() > 0 && m_flex->Col() == 1) m_flex->EditCell();
    });
    connect(m_flex, &ui::FlexGrid::AfterRowColChange, this,
            [this](int, int, int newRow, int) { afterRowColChange(newRow); });
    // The library's options give the window size in twips, which have to be converted to pixels
    // for the screen.
    resize(ui::twipsToPixels(options().width), ui::twipsToPixels(options().height));
}

QString frmItem::cell(int row, const QString &key) const
{
    return m_grid.cell(row, key);
}

void frmItem::setCell(int row, const QString &key, const QString &text)
{
    m_grid.setCell(row, key, text);
}

QString frmItem::caption(int row) const
{
    return m_grid.caption(row);
}

int frmItem::rowOf(const QString &fieldName) const
{
    return m_grid.rowOf(fieldName);
}

QString frmItem::valueOf(const QString &fieldName) const
{
    return m_grid.valueOf(fieldName);
}

QString frmItem::picturePath() const
{
    return m_txtPicPath->text();
}

void frmItem::setBit(int row, bool on)
{
    m_grid.setBit(row, on);
}

QVariantList frmItem::modifyItemRange() const { return variantsOf(ModifyItemRange); }

void frmItem::setModifyItemRange(const QVariantList &ids) { ModifyItemRange = idsOf(ids); }

// The card is filled before the base class shows it, because showEvent selects row 2 and needs the
// rows to exist.
int frmItem::exec()
{
    prepare();
    return QDialog::exec();
}

// ---------------------------------------------------------------- opening

void frmItem::prepare()
{
    // The filling happens once per window, and a second exec finds it done. Everything the opener
    // sets, such as itemClassID, EditMode, InitNumber and ItemName, therefore has to be in place
    // before the first call.
    if (m_prepared) return;
    m_prepared = true;
    m_blnFirstShow = true;
    // Puts the old value back on every way out, including an error, so the guard can't remain set.
    const QScopedValueRollback busy(m_busy, true);
    const bool product = isProduct();
    setWindowTitle((EditMode == EditForAdd || EditMode == EditForCopy ? QStringLiteral("新增〖")
                                                                      : QStringLiteral("修改〖")) +
                   CaptionName + QStringLiteral("〗"));
    try {
        m_stbItem->setTabVisible(1, product);
        const bool kmr = settings::GetSetting(QStringLiteral("Quorvel"), QStringLiteral("LoginAcctAttrib"),
                                              QStringLiteral("KMR"), {}) == QLatin1String("KMR");
        // Has to be known before buildFieldRows, which leaves out the purchase price row when this
        // right is missing. Which right is asked for depends on the login setting read above.
        m_purchaseRight = m_lib.CheckRight(kmr ? QStringLiteral("803") : QStringLiteral("703"), false);
        if (product)
            m_chkEan13->setChecked(settings::GetSetting(m_lib.options().settingsApp, card::Default, QStringLiteral("UseEan13"),
                                                        QStringLiteral("0")) == QLatin1String("1"));
        if (itemClassID == 4)
            m_chkNoClear->setChecked(settings::GetSetting(QStringLiteral("ZqSoft"), card::Default,
                                                          QStringLiteral("ItemView.NoClearData"),
                                                          QStringLiteral("0")) == QLatin1String("1"));
        // Read before the rows are built, because the multi-unit switch decides whether the single
        // unit fields get rows. Keys are compared in lower case on both sides, so their spelling
        // in the table doesn't matter. A key that isn't there leaves its value as it was.
        if (product && !m_lib.garment) {
            db::Recordset rs;
            rs.Open(QStringLiteral("select FKey, FValue from t_systemprofile where lower(FKey) in "
                                   "('sysgenshopnum', 'usemuliunit', 'shopnumberlen')"),
                    m_lib.connString);
            for (; !rs.Eof(); rs.MoveNext()) {
                const QString key = card::textOf(rs, "FKey").toLower();
                const QString value = card::textOf(rs, "FValue");
                if (key == QLatin1String("usemuliunit") && value == QLatin1String("1")) {
                    m_multiUnit = true;
                    m_chkMuliUnit->setChecked(true);
                    m_flexUnit->show();
                } else if (key == QLatin1String("sysgenshopnum")) {
                    // This and the length below are stored in the shared library object, so they
                    // also apply outside this card.
                    m_lib.shopNumberOn = value == QLatin1String("1");
                } else if (key == QLatin1String("shopnumberlen")) {
                    m_lib.shopNumberLength = int(vb::Val(value));
                }
            }
        }
        m_blnChanged = false;
        // Creates the data object and its connections together, so that each signal is answered
        // once.
        if (!m_clsItemData) {
            m_clsItemData = std::make_unique<ItemData>(m_lib);
            // The reply goes back through the reference, so the slot has to run before the emit
            // returns, as a direct connection does. Any result other than Yes, such as a closed
            // box, counts as No.
            connect(m_clsItemData.get(), &ItemData::AskDuplicate, this, [](const QString &msg, short &answer) {
                answer = short(ui::MsgBox(msg, ui::mb::YesNo | ui::mb::Question) == ui::mb::Yes ? ui::mb::Yes : ui::mb::No);
            });
            connect(m_clsItemData.get(), &ItemData::AddGroup, this, &frmItem::AddGroup);
        }
        m_dtpDate->setDate(QDate::currentDate());
        if (product && m_lib.garment) {
            m_lblSize->show();
            m_cmbSize->show();
            m_cmbSize->clear();
            // The first entry stands for no size group; after it come the groups of class 15, in
            // order of their codes.
            m_cmbSize->addItem(QStringLiteral("(无)"));
            db::Recordset rs;
            rs.Open(QStringLiteral("select FName from t_Item where FItemClassID = 15 and FDetail = 0 "
                                   "order by FNumber"),
                    m_lib.connString);
            for (; !rs.Eof(); rs.MoveNext()) m_cmbSize->addItem(card::textOf(rs, "FName"));
        }
        // From here on the rows exist. Loading, presets and the writes to rows 1 and 2 below all
        // depend on that.
        buildFieldRows();
        m_grid.restorePlacement(this);
        m_blnGroup = false;
        if (EditMode == EditForModify) {
            m_bands->tool(QStringLiteral("group")).setEnabled(false);
            m_bands->tool(QStringLiteral("groupspt")).setEnabled(false);
            showMoveTools(*m_bands, true);
            LoadRecord();
        } else if (EditMode == EditForCopy) {
            LoadRecord();
            db::Recordset rs;
            // Takes the highest code under the same parent as the copied record, whose code
            // LoadRecord has put into row 1. Groups and records both count, as FDetail isn't
            // tested. The C collation compares byte by byte, whatever the database's locale: of
            // 0103 and 0112 the second is the higher.
            rs.Open(QStringLiteral("select max(FNumber collate \"C\") from t_Item where FItemClassID = ? and FParentID = "
                                   "(select FParentID from t_Item where FItemClassID = ? and FNumber = ? limit 1)"),
                    m_lib.connString, {itemClassID, itemClassID, m_flex->TextMatrix(1, 1)});
            // max returns one row even when nothing matches, with a null in it, so Eof alone isn't
            // enough. In that case the copied code stays in row 1.
            if (!rs.Eof() && !vb::isNull(rs.value(0)))
                m_flex->setTextMatrix(1, 1, ItemData::NextNumber(rs.value(0).toString()));
            setCell(1, card::Value, m_flex->TextMatrix(1, 1));
            // The source is loaded by now, and from here on the card acts as a new record. The
            // window title was chosen earlier and already treats copying as adding.
            EditMode = EditForAdd;
            m_loadedId = 0;   // a copy is a new node
        } else {
            FillDefaultValues();
            m_flex->setTextMatrix(1, 1, InitNumber);
            setCell(1, card::Value, InitNumber);
        }
        // The opener's name, as on the first activation.
        if (!ItemName.isEmpty() && m_flex->Rows() > 2) {
            m_flex->setTextMatrix(2, 1, ItemName);
            setCell(2, card::Value, ItemName);
            // A name handed in by the opener counts as an edit, although the user hasn't typed
            // anything.
            m_blnChanged = true;
        }
        if (!m_blnGroup) buildRefPickLists();
    } catch (const Error &e) {
        card::showInfo(e);
    }
}

void frmItem::buildFieldRows()
{
    m_grid.layOut();
    // Row 0 is the header, so 0 serves as the mark for a field that has no row.
    m_intBarCodeRow = m_intExchangeRow = 0;

    auto desc = m_clsItemData->ReadItemDesc(itemClassID, true, false);
    for (; !desc->Eof(); desc->MoveNext()) {
        db::Recordset &d = *desc;
        const QString name = card::textOf(d, "FFieldName").trimmed();
        const QString lower = name.toLower();
        // A skipped field has no row at all, so code that looks for it by name must be ready to
        // find none. The two unit fields are left out when the multi-unit table takes their place.
        if (lower == QLatin1String("fpurprice") && !m_purchaseRight) continue;
        if ((lower == QLatin1String("fmainunit") || lower == QLatin1String("fexchange")) && m_multiUnit) continue;
        if (!PropertyGrid::shownInEditor(d)) continue;
        const int r = m_grid.addField(d, true);
        // Without product parts both remembered rows stay 0. The same happens to the exchange row
        // when multi-unit has skipped that field above.
        if (!options().productParts) continue;
        if (lower == QLatin1String("fbar_code")) m_intBarCodeRow = r;
        if (lower == QLatin1String("fexchange")) m_intExchangeRow = r;
    }
    m_flex->setColAlignment(-1, ui::FlexGrid::AlignLeftCenter);
}

// The names each reference row offers, when the library picks references
// from lists.
void frmItem::buildRefPickLists()
{
    if (!options().refPickLists) return;
    // The lists are keyed by grid row, so they fit only the present layout and have to be made
    // again when the rows change.
    m_refPickLists.clear();
    for (int r = 1; r < m_flex->Rows(); ++r) {
        const int cls = m_grid.refClass(r);
        if (cls <= 0) continue;
        db::Recordset rs;
        rs.Open(QStringLiteral("select FName from t_Item where FItemClassID = ? and FDetail = 1 "
                               "order by FNumber collate \"C\""),
                m_lib.connString, {cls});
        QString list;
        // Each name gets a bar in front, the first one too: A and B give |A|B. A class without
        // records gives an empty list, which is still stored for its row.
        for (; !rs.Eof(); rs.MoveNext()) list += QLatin1Char('|') + card::textOf(rs, "FName");
        m_refPickLists.insert(r, list);
    }
}

void frmItem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can be shown several times, but only the first show after prepare puts the cursor
    // into row 2, the name.
    if (m_blnFirstShow) {
        m_blnFirstShow = false;
        if (m_flex->Rows() > 2) {
            // Select enters the cell, and the EnterCell handler would open the editor as well;
            // with m_busy set, only the call below does.
            const QScopedValueRollback busy(m_busy, true);
            m_flex->Select(2, 1);
            m_flex->EditCell();
        }
    }
    m_flex->setFocus();
}

void frmItem::closeEvent(QCloseEvent *event)
{
    // A false result keeps the window open with everything as it is; the clean-up below runs only
    // when closing goes ahead.
    if (!SaveCard(true)) {
        event->ignore();
        return;
    }
    m_grid.savePlacement(this);
    if (itemClassID == 4)
        settings::SaveSetting(QStringLiteral("ZqSoft"), card::Default, QStringLiteral("ItemView.NoClearData"),
                              m_chkNoClear->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    event->accept();
    // Drops the record id, the mode and the bar code set, so nothing of this record is left in a
    // window object that lives on.
    CurModifyID = -1;
    EditMode = 0;
    m_rsBarCode.reset();
    // Ends exec. This path reports Rejected even after a successful save, so the result of exec
    // doesn't tell whether anything was stored.
    done(QDialog::Rejected);
}

void frmItem::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Escape with reject, which sends no close event, and SaveCard would be
    // passed over. Calling close takes the same path as the window's close button.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zq::archive
