/*
 * Drives the dialog that maintains archive classes and the fields of the class picked in the combo
 * box. The first showing loads the classes, the display settings and the column widths, and
 * LoadClassFields then fills the grid; a later class choice or refresh goes through the same
 * routine. Class changes, field deletion and row moves are written to the database at once, while
 * edits to visibility, width, default value and choices stay in the grid until cmdSave_Click.
 * LoadClassFields sets m_itemClassId, which the field dialogs, the moves and the save then use, so
 * they act on the class on screen.
 */
#include "archive/frmDefineField.h"

#include "archive/classfields.h"
#include "archive/definitions.h"
#include "archive/frmSelfItem.h"
#include "archive/library.h"
#include "com/registry.h"
#include "core/error.h"
#include "db/connection.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>

namespace zq::archive {

namespace {

// The key is the name by which col() finds the column. A width of 0 only means that layoutGrid
// sets no width; hiding a column is a separate step there.
struct GridColumn {
    const char *key, *caption;
    int width;   // twips
};
// The field grid, in column order; the last two are hidden.
const GridColumn Columns[] = {
    {"FName", "项目名称", 1800},       {"FVisible", "显示", 600},
    {"FColWidth", "列宽", 800},        {"FDefaultValue", "默认值", 1500},
    {"FSelectText", "可选内容(|号分开)", 2600}, {"FFieldName", "字段名称", 2400},
    {"FSystem", "", 0},                {"FInterID", "", 0},
};
// Taken from the table, so an added entry widens the grid without a second edit.
constexpr int ColumnCount = int(std::size(Columns));

constexpr qint64 White = 0xFFFFFF;
constexpr qint64 CurrentRowColor = 0xEAEDDA;

// Form_Load reads and saveSettings writes under these names, so changing one cuts the user off
// from the value already stored.
const QString SettingsSection = QStringLiteral("DefaultValue");
const QString FontKey = QStringLiteral("ItemView.Font");
const QString RowHeightKey = QStringLiteral("ItemView.RowHeight");
const QString PriceDecimalKey = QStringLiteral("ItemView.PriceDecimal");

// Follows the class name on the tab, so a class called 商品 shows as 商品〖属性〗.
const QString CaptionSuffix = QStringLiteral("〖属性〗");

}  // namespace

// Builds and connects the widgets but reads nothing from the database. That waits for Form_Load,
// so a caller can set itemClassID between construction and the first showing.
frmDefineField::frmDefineField(Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    setObjectName(QStringLiteral("frmDefineField"));
    setWindowTitle(QStringLiteral("自定义项目"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text
        // box would then click one of them.
        b->setAutoDefault(false);
        return b;
    };
    auto label = [this](const char *name, const QString &caption) {
        auto *l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };

    Label1 = label("Label1", QStringLiteral("档案类别："));
    cmbItemClass = new QComboBox(this);
    cmbItemClass->setObjectName(QStringLiteral("cmbItemClass"));
    cmbItemClass->setMinimumWidth(180);
    cmdAddGrp = button("cmdAddGrp", QStringLiteral("增加分类"));
    cmdModifyGrp = button("cmdModifyGrp", QStringLiteral("修改分类"));
    cmdDeleteGrp = button("cmdDeleteGrp", QStringLiteral("删除分类"));

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(CaptionSuffix);
    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));

    cmdAdd = button("cmdAdd", QStringLiteral("新增(&A)..."));
    cmdModify = button("cmdModify", QStringLiteral("修改(&R)"));
    cmdDelete = button("cmdDelete", QStringLiteral("删除(&D)"));
    cmdRefresh = button("cmdRefresh", QStringLiteral("刷新(&R)"));
    cmdExit = button("cmdExit", QStringLiteral("关闭(&C)"));
    cmdUp = button("cmdUp", QStringLiteral("上"));
    cmdDown = button("cmdDown", QStringLiteral("下"));

    Label3 = label("Label3", QStringLiteral("表格字体："));
    txtFont = edit("txtFont");
    txtFont->setStyleSheet(QStringLiteral("background-color: #e0e0e0"));
    cmdFont = button("cmdFont", QStringLiteral("..."));
    Label2 = label("Label2", QStringLiteral("表格行高："));
    txtRowHeight = edit("txtRowHeight");
    Label4 = label("Label4", QStringLiteral("单价格式："));
    txtPriceDecimal = edit("txtPriceDecimal");
    // Stands until Form_Load puts the stored format here.
    txtPriceDecimal->setText(QStringLiteral("0.00"));
    cmdSave = button("cmdSave", QStringLiteral("保存修改"));

    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(cmbItemClass);
    top->addWidget(cmdAddGrp);
    top->addWidget(cmdModifyGrp);
    top->addWidget(cmdDeleteGrp);
    top->addStretch();
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {cmdAdd, cmdModify, cmdDelete, cmdRefresh, cmdExit}) side->addWidget(b);
    side->addStretch();
    side->addWidget(cmdUp);
    side->addWidget(cmdDown);
    auto *gridBox = new QVBoxLayout;
    gridBox->setSpacing(0);
    gridBox->addWidget(TabStrip1);
    gridBox->addWidget(Flex, 1);
    auto *middle = new QHBoxLayout;
    middle->addLayout(gridBox, 1);
    middle->addLayout(side);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label3);
    bottom->addWidget(txtFont);
    bottom->addWidget(cmdFont);
    bottom->addWidget(Label2);
    bottom->addWidget(txtRowHeight);
    bottom->addWidget(Label4);
    bottom->addWidget(txtPriceDecimal);
    bottom->addStretch();
    bottom->addWidget(cmdSave);
    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addLayout(middle, 1);
    box->addLayout(bottom);
    // At 15 twips to the pixel, 10350 / 15 = 690 and 6300 / 15 = 420.
    setFixedSize(690, 420);   // 10350 x 6300 twips
    // rect() starts at 0,0, so its centre is half the window's size. On an available area of 1920
    // x 1040 at the origin, (959, 519) minus (344, 209) puts the window at (615, 310).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The grid is shaped before its signals are connected, so none of the handlers below sees it
    // half built. It must also have its columns before Form_Load hands it over for the widths to
    // be read.
    layoutGrid();

    // activated is emitted for a choice made by the user, not for setCurrentIndex. Code that
    // selects a class itself therefore has to call LoadClassFields as well, as Form_Load and the
    // class handlers do.
    connect(cmbItemClass, &QComboBox::activated, this, &frmDefineField::cmbItemClass_Click);
    connect(cmdAddGrp, &QPushButton::clicked, this, &frmDefineField::cmdAddGrp_Click);
    connect(cmdModifyGrp, &QPushButton::clicked, this, &frmDefineField::cmdModifyGrp_Click);
    connect(cmdDeleteGrp, &QPushButton::clicked, this, &frmDefineField::cmdDeleteGrp_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmDefineField::cmdAdd_Click);
    connect(cmdModify, &QPushButton::clicked, this, &frmDefineField::cmdModify_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDefineField::cmdDelete_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmDefineField::cmdRefresh_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmDefineField::cmdExit_Click);
    connect(cmdUp, &QPushButton::clicked, this, &frmDefineField::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &frmDefineField::cmdDown_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmDefineField::cmdSave_Click);
    connect(cmdFont, &QPushButton::clicked, this, &frmDefineField::cmdFont_Click);
    // textChanged also reports setText, unlike textEdited, so a font filled in by cmdFont_Click
    // counts as a change just as typing does.
    connect(txtFont, &QLineEdit::textChanged, this, [this] { m_isOk = true; });
    connect(txtRowHeight, &QLineEdit::textChanged, this, [this] { m_isOk = true; });

    // Grid events.
    connect(Flex, &ui::FlexGrid::EnterCell, this, [this] {
        // Landing on a default value opens its editor without a further key or click. Row 0 is the
        // header and is left out.
        if (Flex->Row() >= 1 && Flex->Col() == col("FDefaultValue")) Flex->EditCell();
    });
    connect(Flex, &ui::FlexGrid::BeforeEdit, this, [this](int, int c, bool &cancel) {
        if (c == col("FName")) cancel = true;   // captions change through the field dialog
    });
    connect(Flex, &ui::FlexGrid::AfterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        // Moving sideways leaves the highlight where it is, so only a change of row needs the
        // repaint.
        if (oldRow != newRow) paintCurrentRow();
    });
    connect(Flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int c) {
        if (c < 0) return;
        // The error is handled inside the slot because Qt does not support exceptions that travel
        // out through signal delivery.
        try {
            auto formatGrid = com::createObject(QStringLiteral("XQDFmtGrid.FormatGrid"));
            // The cast makes the variant hold a plain QObject pointer instead of the grid's own
            // pointer type. FormatKey must be the one Form_Load passes to ReadWidth, or the widths
            // stored here would not be the ones read back.
            QVariantList args{QVariant::fromValue(static_cast<QObject *>(Flex)), m_lib.connString,
                              QString::fromLatin1(FormatKey), false};
            com::call(formatGrid.get(), QStringLiteral("WriteWidth"), args);
        } catch (const Error &e) {
            ui::MsgBox(e.description(), ui::mb::Information);
        }
    });
}

frmDefineField::frmDefineField(QWidget *parent) : frmDefineField(commonLibrary(), parent) {}

// Defined here because the header only forward declares frmSelfItem, and unique_ptr needs the
// complete type to destroy it.
frmDefineField::~frmDefineField() = default;

// Depends on the keys that layoutGrid gives the columns, so it is of no use before that has run.
int frmDefineField::col(const char *key) const { return Flex->ColIndex(QString::fromLatin1(key)); }

// Row 0 is the header: a grid with Rows() of 1 holds no fields, and a current row below 1 is not a
// field. The handlers that act on the current row ask this first.
bool frmDefineField::dataRowCurrent() const { return Flex->Rows() > 1 && Flex->Row() >= 1; }

// The loop that sets the keys has to come before the calls to col() further down, which find their
// columns by those keys.
void frmDefineField::layoutGrid()
{
    Flex->setCols(ColumnCount);
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    Flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
    Flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
    Flex->setRowHeightMin(320);
    Flex->setRowHeight(0, 420);
    for (int c = 0; c < ColumnCount; ++c) {
        Flex->setColKey(c, QString::fromLatin1(Columns[c].key));
        Flex->setTextMatrix(0, c, QString::fromUtf8(Columns[c].caption));
        Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
        if (Columns[c].width > 0) Flex->setColWidth(c, Columns[c].width);
    }
    // Makes the cell a check box, which is why its state is set and read with the CellChecked
    // calls and not as text.
    Flex->setColDataType(col("FVisible"), ui::FlexGrid::TypeBoolean);
    Flex->setColAlignment(col("FDefaultValue"), ui::FlexGrid::AlignLeftCenter);
    Flex->setColHidden(col("FSystem"), true);
    Flex->setColHidden(col("FInterID"), true);
}

void frmDefineField::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Hiding and showing the window again does not reload, so edits not yet saved survive. A
    // caller that has already run Form_Load itself does not get a second load here.
    if (!m_loaded) Form_Load();
}

void frmDefineField::Form_Load()
{
    // Set before the work starts, so a load that failed is not repeated at the next showing. The
    // method does not test the flag itself, and a direct call loads again.
    m_loaded = true;
    m_isOk = false;
    try {
        // 2: the classes, remembering the one to open with.
        std::vector<ClassEntry> classes;
        // The connection is opened inside the lambda and the result is assigned, not appended, so
        // running the lambda again starts afresh and leaves no doubled classes.
        retryOnLock([&] {
            db::Connection cn(m_lib.connString);
            classes = readClasses(cn);
        });
        cmbItemClass->clear();
        // Stays 0 when no class has the wanted id, so the first one opens. With ids 1, 4 and 7, an
        // m_itemClassId of 4 gives start 1, and 9 gives 0.
        int start = 0;
        for (size_t i = 0; i < classes.size(); ++i) {
            cmbItemClass->addItem(classes[i].name);
            if (classes[i].id == m_itemClassId) start = int(i);
        }

        // 3: the display settings.
        const QString app = m_lib.options().settingsApp;
        QString font = settings::GetSetting(app, SettingsSection, FontKey, QStringLiteral("宋体,10"));
        // saveSettings stores the box as it stands, even when emptied, so an empty text can come
        // back and is replaced by the default again.
        if (font.isEmpty()) font = QStringLiteral("宋体,10");
        txtFont->setText(font);
        QString rowHeight = settings::GetSetting(app, SettingsSection, RowHeightKey, QStringLiteral("280"));
        if (rowHeight.isEmpty()) rowHeight = QStringLiteral("300");
        txtRowHeight->setText(rowHeight);
        txtPriceDecimal->setText(settings::GetSetting(app, SettingsSection, PriceDecimalKey, QStringLiteral("0.00")));

        // 4: the widths kept for this window; without them the fields still load.
        try {
            auto formatGrid = com::createObject(QStringLiteral("XQDFmtGrid.FormatGrid"));
            QVariantList args{QVariant::fromValue(static_cast<QObject *>(Flex)), m_lib.connString,
                              QString::fromLatin1(FormatKey)};
            com::call(formatGrid.get(), QStringLiteral("ReadWidth"), args);
        } catch (const Error &e) {
            ui::MsgBox(e.description(), ui::mb::Information);
        }

        // 5: the class to open with.
        if (cmbItemClass->count() > 0) {
            cmbItemClass->setCurrentIndex(start);
            LoadClassFields(cmbItemClass->currentText());
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
    // 6: what loading wrote into the boxes does not count as a change.
    m_isOk = false;
}

// Finds the class by name, the only thing the combo box keeps about it, and rebuilds the data rows
// from the database; cell edits that were not saved are lost. An unknown name returns before the
// current class or the rows are touched.
void frmDefineField::LoadClassFields(const QString &className)
{
    TabStrip1->setTabText(0, className + CaptionSuffix);
    std::optional<ClassEntry> cls;
    std::vector<FieldLayoutRow> fields;
    retryOnLock([&] {
        db::Connection cn(m_lib.connString);
        cls = classNamed(cn, className);
        if (cls) fields = readFieldLayout(cn, cls->id);
    });
    if (!cls) return;
    // Taken over only once the class and its fields have been read. After a failed read the id
    // still belongs to the rows in the grid, so a save or a move cannot hit another class.
    m_itemClassId = cls->id;
    m_classTable = cls->table;

    // The database work is finished before redrawing goes off, so a failed read cannot leave the
    // grid frozen.
    Flex->setRedraw(false);
    Flex->setRows(1);
    const int cName = col("FName"), cVisible = col("FVisible"), cWidth = col("FColWidth"),
              cDefault = col("FDefaultValue"), cSelect = col("FSelectText"), cField = col("FFieldName"),
              cSystem = col("FSystem"), cInter = col("FInterID");
    for (const FieldLayoutRow &f : fields) {
        const int r = Flex->Rows();
        Flex->setRows(r + 1);
        Flex->setTextMatrix(r, cName, f.caption);
        Flex->setCellChecked(r, cVisible, f.visible);
        Flex->setTextMatrix(r, cWidth, QString::number(f.colWidth));
        Flex->setTextMatrix(r, cDefault, f.defaultValue);
        Flex->setTextMatrix(r, cSelect, f.selectText);
        Flex->setTextMatrix(r, cField, f.fieldName);
        // cmdDelete_Click compares this hidden cell with "1" to refuse deleting a preset field.
        Flex->setTextMatrix(r, cSystem, f.system ? QStringLiteral("1") : QString());
        // The hidden id is how the handlers tell the database which field a row stands for. Modify
        // and delete take 0 as no stored field and do nothing.
        Flex->setTextMatrix(r, cInter, QString::number(f.interId));
    }
    Flex->setRedraw(true);
    if (Flex->Rows() > 1) {
        Flex->setRow(1);
        Flex->setCol(1);
    }
    // The current row can be 1 both before and after a reload, and the row change handler ignores
    // an unchanged row, so the fresh rows are painted here.
    paintCurrentRow();
}

// Turns all data rows white and then tints the current one, so nobody has to remember which row
// was tinted before. With Rows() of 5 and row 3 current, rows 1 to 4 go white and 3 gets the
// colour; the header is left alone.
void frmDefineField::paintCurrentRow()
{
    if (Flex->Rows() <= 1) return;
    Flex->setCellBackColor(1, 0, Flex->Rows() - 1, Flex->Cols() - 1, White);
    if (Flex->Row() >= 1) Flex->setCellBackColor(Flex->Row(), 0, Flex->Row(), Flex->Cols() - 1, CurrentRowColor);
}

void frmDefineField::cmbItemClass_Click()
{
    try {
        LoadClassFields(cmbItemClass->currentText());
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmDefineField::cmdRefresh_Click() { cmbItemClass_Click(); }

// ---------------------------------------------------------------- classes

void frmDefineField::cmdAddGrp_Click()
{
    bool cancelled = false;
    // Trimming makes a name of spaces alone count as empty, which ends the action without a
    // message.
    const QString name =
        ui::InputBox(QStringLiteral("请输入新的类别名称："), QStringLiteral("增加类别"), {}, &cancelled).trimmed();
    if (cancelled || name.isEmpty()) return;
    ui::WaitCursor wait;
    try {
        // The connection and the transaction are both created inside the lambda, so each run of it
        // begins with its own and carries nothing over from an earlier attempt.
        retryOnLock([&] {
            db::Connection cn(m_lib.connString);
            db::Transaction tx(cn);
            createUserClass(cn, name);
            tx.markSave();
            tx.commit();
        });
        // The list changes only after the commit, so a class that could not be created never
        // appears in it. LoadClassFields then finds the new id by the name.
        cmbItemClass->addItem(name);
        cmbItemClass->setCurrentIndex(cmbItemClass->count() - 1);
        LoadClassFields(name);
    } catch (const Error &e) {
        // The wait cursor goes first, so it does not stay over the message the user has to answer.
        wait.restore();
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmDefineField::cmdModifyGrp_Click()
{
    const QString oldName = cmbItemClass->currentText();
    if (oldName.isEmpty()) return;
    try {
        std::optional<ClassEntry> target;
        // The id is needed before anything else: the name of the right contains it, and the rename
        // goes by id and not by the old name.
        retryOnLock([&] {
            db::Connection cn(m_lib.connString);
            target = classNamed(cn, oldName);
        });
        // The list is filled once by Form_Load, so the class may have been removed elsewhere since
        // then.
        if (!target) zq::raise(QStringLiteral("档案类别“%1”不存在！").arg(oldName));
        // The first arg fills in the class id and the second the action: class 4 asks for "B42"
        // here, and for "B43" when deleting. An Error thrown here skips the input box.
        m_lib.CheckRight(QStringLiteral("B%1%2").arg(target->id).arg(2));

        bool cancelled = false;
        const QString newName = ui::InputBox(QStringLiteral("请输入新的类别名称（原名称：") + oldName + QStringLiteral("）："),
                                             QStringLiteral("修改类别名称"), oldName, &cancelled)
                                    .trimmed();
        if (cancelled || newName.isEmpty()) return;
        retryOnLock([&] {
            db::Connection cn(m_lib.connString);
            db::Transaction tx(cn);
            renameClass(cn, target->id, newName);
            tx.markSave();
            tx.commit();
        });
        // The entry is removed and added again, so the renamed class moves to the end of the list.
        // It must be selected and loaded under the new name, since the old one is no longer
        // stored.
        cmbItemClass->removeItem(cmbItemClass->currentIndex());
        cmbItemClass->addItem(newName);
        cmbItemClass->setCurrentIndex(cmbItemClass->count() - 1);
        LoadClassFields(newName);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmDefineField::cmdDeleteGrp_Click()
{
    const QString name = cmbItemClass->currentText();
    if (name.isEmpty()) return;
    try {
        std::optional<ClassEntry> target;
        // The lookup, the right and both questions come before the deleting transaction opens, so
        // nothing stays locked while the user thinks.
        retryOnLock([&] {
            db::Connection cn(m_lib.connString);
            target = classNamed(cn, name);
        });
        if (!target) zq::raise(QStringLiteral("档案类别“%1”不存在！").arg(name));
        m_lib.CheckRight(QStringLiteral("B%1%2").arg(target->id).arg(3));

        if (ui::MsgBox(QStringLiteral("您是否真的要删除类别“") + name + QStringLiteral("”？"),
                       ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
            return;
        if (ui::MsgBox(QStringLiteral("注意，删除类别将连同其录入的数据一起删除，\n并且不可恢复，是否继续？"),
                       ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
            return;
        // Table, field rows, records and the class go together or not at all.
        retryOnLock([&] {
            db::Connection cn(m_lib.connString);
            db::Transaction tx(cn);
            deleteUserClass(cn, target->id);
            tx.markSave();
            tx.commit();
        });
        cmbItemClass->removeItem(cmbItemClass->currentIndex());
        if (cmbItemClass->count() > 0) {
            cmbItemClass->setCurrentIndex(0);
            LoadClassFields(cmbItemClass->currentText());
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
        // Leaves here so that the success message below appears only when nothing has thrown.
        return;
    }
    ui::MsgBox(QStringLiteral("删除成功！"), ui::mb::Information);
}

// ---------------------------------------------------------------- fields

void frmDefineField::cmdAdd_Click()
{
    // The dialog stays in m_objItem after exec(), which lets objItem() still return it; the next
    // add or modify destroys it. It is a Qt child of this window too, but the member is destroyed
    // before the base class deletes its children, and a destroyed child drops off its parent's
    // list, so it is deleted once.
    m_objItem = std::make_unique<frmSelfItem>(m_lib, this);
    connect(m_objItem.get(), &frmSelfItem::AddSuccess, this,
            [this](const QString &caption, const QString &, const QString &fieldName, int interId) {
                // The row is built from the signal's arguments instead of a reload, which would
                // throw away unsaved edits in the other rows. FSystem stays empty, so the new
                // field can be deleted again.
                const int r = Flex->Rows();
                Flex->setRows(r + 1);
                Flex->setTextMatrix(r, col("FName"), caption);
                Flex->setTextMatrix(r, col("FFieldName"), fieldName);
                Flex->setCellChecked(r, col("FVisible"), true);
                Flex->setTextMatrix(r, col("FColWidth"), QStringLiteral("1000"));
                Flex->setTextMatrix(r, col("FInterID"), QString::number(interId));
                Flex->setRow(r);
                Flex->ShowCell(r, 0);
                m_isOk = true;
            });
    // Id 0 with an empty caption opens the dialog for a new field, while cmdModify_Click passes
    // the stored id and caption. The signal is connected beforehand because exec() returns only
    // when the dialog is closed.
    m_objItem->init(m_itemClassId, 0, {});
    m_objItem->exec();
}

void frmDefineField::cmdModify_Click()
{
    if (!dataRowCurrent()) return;
    m_objItem = std::make_unique<frmSelfItem>(m_lib, this);
    const int r = Flex->Row();
    const int interId = Flex->TextMatrix(r, col("FInterID")).toInt();
    if (interId == 0) return;
    // The row number is captured by value and stays right, because the modal dialog keeps the user
    // from moving or deleting rows meanwhile.
    connect(m_objItem.get(), &frmSelfItem::ModifySuccess, this, [this, r](const QString &caption) {
        Flex->setTextMatrix(r, col("FName"), caption);
        m_isOk = true;
    });
    m_objItem->init(m_itemClassId, interId, Flex->TextMatrix(r, col("FName")));
    m_objItem->exec();
}

void frmDefineField::cmdDelete_Click()
{
    if (!dataRowCurrent()) return;
    const int r = Flex->Row();
    if (Flex->TextMatrix(r, col("FSystem")) == QLatin1String("1")) {
        ui::MsgBox(QStringLiteral("不能删除系统预设项目！"), ui::mb::Exclamation);
        return;
    }
    const int interId = Flex->TextMatrix(r, col("FInterID")).toInt();
    if (interId == 0) return;
    if (ui::MsgBox(QStringLiteral("您是否真的要删除自定义列“") + Flex->TextMatrix(r, col("FName")) +
                       QStringLiteral("”？"),
                   ui::mb::YesNo | ui::mb::Question) != ui::mb::Yes)
        return;
    try {
        // The column named by the stored row, not by the grid's text; the
        // row and the column go together.
        retryOnLock([&] {
            db::Connection cn(m_lib.connString);
            db::Transaction tx(cn);
            dropUserField(cn, interId);
            tx.markSave();
            tx.commit();
        });
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    // Done only after the commit, so a field that could not be dropped stays listed. Removing the
    // one row keeps unsaved edits in the others.
    Flex->RemoveItem(r);
    paintCurrentRow();
    m_isOk = true;
}

void frmDefineField::cmdUp_Click() { moveRow(-1); }
void frmDefineField::cmdDown_Click() { moveRow(1); }

// Swaps the current row with its neighbour and stores both positions at once. Row 3 cannot go up,
// since it would land on row 2, and row 2 cannot go down, but row 4 can become 3. The last row
// moved down ends quietly at the check against Rows().
void frmDefineField::moveRow(int step)
{
    if (!dataRowCurrent()) return;
    const int r = Flex->Row();
    // The code and the name keep the first two places.
    if ((step < 0 && r <= 3) || (step > 0 && r <= 2)) {
        ui::MsgBox(QStringLiteral("对不起,不能移动该行!"), ui::mb::Exclamation);
        return;
    }
    const int other = r + step;
    if (other >= Flex->Rows()) return;
    // An open editor is closed first, so its text belongs to the row it was typed in before the
    // cells change places.
    Flex->FinishEditing();
    for (int c = 0; c < Flex->Cols(); ++c) {
        const QString t = Flex->TextMatrix(r, c);
        Flex->setTextMatrix(r, c, Flex->TextMatrix(other, c));
        Flex->setTextMatrix(other, c, t);
    }
    // The selection follows the moved field, so repeated clicks carry the same one further.
    Flex->setRow(other);
    Flex->ShowCell(other, Flex->Col());
    paintCurrentRow();
    try {
        const int cInter = col("FInterID");
        retryOnLock([&] {
            db::Connection cn(m_lib.connString);
            db::Transaction tx(cn);
            // The grid row number is the stored position, counted from 1. Moving row 4 up writes 4
            // for the field that was pushed down and 3 for the one that moved. One transaction
            // holds both, so a single half of the swap is never committed.
            setFieldPosition(cn, m_itemClassId, Flex->TextMatrix(r, cInter).toInt(), r);
            setFieldPosition(cn, m_itemClassId, Flex->TextMatrix(other, cInter).toInt(), other);
            tx.markSave();
            tx.commit();
        });
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    m_isOk = true;
}

void frmDefineField::cmdSave_Click()
{
    // A cell still being edited has to be finished, or its new text would be missing from the rows
    // read below.
    Flex->FinishEditing();
    std::vector<FieldLayoutRow> rows;
    for (int r = 1; r < Flex->Rows(); ++r) {
        // Carries only what is edited in the grid, plus the id that says which field it belongs
        // to. Caption and field name are left out, as captions change through the field dialog.
        FieldLayoutRow f;
        f.interId = Flex->TextMatrix(r, col("FInterID")).toInt();
        f.selectText = Flex->TextMatrix(r, col("FSelectText"));
        f.visible = Flex->CellChecked(r, col("FVisible"));
        // int() cuts off a fraction, so 850.7 is saved as 850.
        f.colWidth = int(Flex->ValueMatrix(r, col("FColWidth")));
        f.defaultValue = Flex->TextMatrix(r, col("FDefaultValue"));
        rows.push_back(std::move(f));
    }
    try {
        retryOnLock([&] {
            db::Connection cn(m_lib.connString);
            db::Transaction tx(cn);
            saveFieldLayout(cn, m_itemClassId, rows);
            tx.markSave();
            tx.commit();
        });
    } catch (const Error &e) {
        // The window stays open with the edits in place, so the user can try again.
        ui::MsgBox(e.description(), ui::mb::Information);
        return;
    }
    m_isOk = true;
    accept();
}

// Drops unsaved cell edits, but moves, deletions and class changes are already in the database and
// stay. The settings are still stored, because reject() passes through done().
void frmDefineField::cmdExit_Click() { reject(); }

// ---------------------------------------------------------------- display settings

void frmDefineField::cmdFont_Click()
{
    // The text has the form family,size with an optional ,粗体 for bold. value() yields an empty
    // string for a missing part, so "宋体" alone gives that family at size 10, not bold.
    const QStringList parts = txtFont->text().split(QLatin1Char(','));
    const QString family = parts.value(0).trimmed();
    bool sized = false;
    double size = parts.value(1).trimmed().toDouble(&sized);
    if (!sized || size <= 0) size = 10;   // no size, or not a number: the lists' own default
    const bool bold = parts.value(2).trimmed() == QStringLiteral("粗体");

    QFont initial(family);
    initial.setPointSizeF(size);
    initial.setBold(bold);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, this);
    const QFont &f = ok ? chosen : initial;
    // After a cancel the text is rebuilt from the parsed parts, so "宋体" becomes "宋体,10". The
    // family then comes from the text itself and not from the QFont. An unchanged text emits no
    // textChanged and so does not count as a change.
    QString text = (ok ? f.family() : family) + QLatin1Char(',') + QString::number(f.pointSizeF());
    if (f.bold()) text += QStringLiteral(",粗体");
    txtFont->setText(text);
}

void frmDefineField::saveSettings()
{
    const QString app = m_lib.options().settingsApp;
    settings::SaveSetting(app, SettingsSection, FontKey, txtFont->text());
    settings::SaveSetting(app, SettingsSection, RowHeightKey, txtRowHeight->text());
    settings::SaveSetting(app, SettingsSection, PriceDecimalKey, txtPriceDecimal->text());
}

// Every way of closing (关闭, Esc, the close box, a save) keeps the settings
// as typed.
void frmDefineField::done(int result)
{
    // accept() and reject() both end in this virtual method, and QDialog sends Esc and the close
    // box to reject(), so one override covers them.
    saveSettings();
    QDialog::done(result);
}

}  // namespace zq::archive
