/*
 * Lets the user manage the named templates of one kind and edit the objects in each as rows of a
 * grid. The first dialog writes an addition, renaming, deletion or default choice at once and then
 * refills its list; the second holds its edits in the grid until they are saved together. A
 * successful write in either one sets the changed mark that RunDesiger returns after the window
 * closes. The column table here, templateObjectColumns and the values of a TemplateObject share
 * one order, so a column index means the same in all three.
 */
#include "outside/designer.h"

#include "core/error.h"
#include "outside/templatestore.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zq::outside {

namespace {

QPushButton *designerButton(QWidget *owner, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), owner);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// How each object column shows in the grid.
enum class Cell { Number, Flag, Text, Variable };
// The kind decides how a cell is loaded, edited and saved: Flag is a check box stored as 1 or 0,
// Number must parse, Variable is a text picked from a list.
struct ObjectColumn {
    const char *caption;
    Cell kind;
    int width;
};
// The order is fixed by templateObjectColumns, and cmdAdd_Click also writes its defaults by
// position, so an entry cannot be moved or inserted here alone.
const ObjectColumn kObjectColumns[] = {
    {"区域", Cell::Number, 500},     {"类型", Cell::Number, 500},    {"左", Cell::Number, 700},
    {"上", Cell::Number, 700},       {"宽", Cell::Number, 700},      {"高", Cell::Number, 700},
    {"自动大小", Cell::Flag, 800},   {"折行", Cell::Flag, 500},      {"字体", Cell::Text, 900},
    {"字号", Cell::Number, 500},     {"粗体", Cell::Flag, 500},      {"斜体", Cell::Flag, 500},
    {"对齐", Cell::Number, 500},     {"变量", Cell::Flag, 500},      {"文字", Cell::Text, 1500},
    {"变量名称", Cell::Variable, 1200}, {"线宽", Cell::Number, 500}, {"图片文件", Cell::Text, 1500},
    {"格式", Cell::Text, 800},
};

}  // namespace

frmDesiger::frmDesiger(const QString &connString, int kind, QWidget *parent) : QDialog(parent), m_cs(connString)
{
    setObjectName(QStringLiteral("frmDesiger"));
    setWindowTitle(QStringLiteral("套打格式设计"));
    txtTranType = new QSpinBox(this);
    txtTranType->setObjectName(QStringLiteral("txtTranType"));
    txtTranType->setRange(0, 32767);
    txtTranType->setValue(kind);
    // Kind 0 lets the user choose the kind in the window; any other value ties the dialog to the
    // kind it was opened for.
    txtTranType->setEnabled(kind == 0);
    lstTemplates = new QListWidget(this);
    lstTemplates->setObjectName(QStringLiteral("lstTemplates"));
    cmdAdd = designerButton(this, "cmdAdd", "新增(&A)");
    cmdRename = designerButton(this, "cmdRename", "改名(&R)");
    cmdDelete = designerButton(this, "cmdDelete", "删除(&D)");
    cmdSelect = designerButton(this, "cmdSelect", "设为默认(&S)");
    cmdObjects = designerButton(this, "cmdObjects", "设计对象(&O)");
    cmdExit = designerButton(this, "cmdExit", "关闭(&C)");

    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("套打类别："), this));
    kindRow->addWidget(txtTranType, 1);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {cmdAdd, cmdRename, cmdDelete, cmdSelect, cmdObjects}) side->addWidget(b);
    side->addStretch();
    side->addWidget(cmdExit);
    auto *body = new QHBoxLayout;
    body->addWidget(lstTemplates, 1);
    body->addLayout(side);
    auto *box = new QVBoxLayout(this);
    box->addLayout(kindRow);
    box->addLayout(body, 1);

    // Connected after the starting value is set, so that the list is filled once, by the call at
    // the end of the constructor.
    connect(txtTranType, &QSpinBox::valueChanged, this, &frmDesiger::Fill);
    connect(cmdAdd, &QPushButton::clicked, this, &frmDesiger::cmdAdd_Click);
    connect(cmdRename, &QPushButton::clicked, this, &frmDesiger::cmdRename_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDesiger::cmdDelete_Click);
    connect(cmdSelect, &QPushButton::clicked, this, &frmDesiger::cmdSelect_Click);
    connect(cmdObjects, &QPushButton::clicked, this, &frmDesiger::cmdObjects_Click);
    connect(lstTemplates, &QListWidget::itemDoubleClicked, this, &frmDesiger::cmdObjects_Click);
    // Closing has nothing to save, since each change was written when it was made.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
    resize(460, 320);
    Fill();
}

int frmDesiger::kind() const { return txtTranType->value(); }

// Reads the stored name, not the visible text, which carries a mark on the default template. Empty
// when no row is current.
QString frmDesiger::currentName() const
{
    const QListWidgetItem *item = lstTemplates->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// Reloads the list from the database and keeps the selection by name. It handles its own errors,
// so the callers' changed mark, set before the call, stays set even if the reload fails.
void frmDesiger::Fill()
{
    // Must be read before clear, which removes the current item.
    const QString keep = currentName();
    lstTemplates->clear();
    try {
        for (const TemplateName &t : templateNames(m_cs, kind())) {
            auto *item = new QListWidgetItem(t.selected ? t.name + QStringLiteral("（默认）") : t.name, lstTemplates);
            item->setData(Qt::UserRole, t.name);
            // cmdObjects_Click reads the id back from this role to open the template's objects.
            item->setData(Qt::UserRole + 1, t.id);
            if (t.name == keep) lstTemplates->setCurrentItem(item);
        }
        // The kept name is missing on the first fill and after a deletion or renaming; the first
        // row is then selected, so that the buttons have a template to act on.
        if (!lstTemplates->currentItem() && lstTemplates->count() > 0) lstTemplates->setCurrentRow(0);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmDesiger::cmdAdd_Click()
{
    bool cancelled = false;
    // The flag tells Cancel from an empty answer; the latter goes on to addTemplate.
    const QString name = ui::InputBox(QStringLiteral("新套打格式名称："), windowTitle(), {}, &cancelled);
    if (cancelled) return;
    try {
        addTemplate(m_cs, kind(), name);
        m_changed = true;
        Fill();
        // Fill has kept the earlier selection, so the new entry is looked up by its visible text
        // and selected here. If it is not found, the selection stays where it was.
        const auto found = lstTemplates->findItems(name.trimmed(), Qt::MatchExactly);
        if (!found.isEmpty()) lstTemplates->setCurrentItem(found.first());
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmDesiger::cmdRename_Click()
{
    const QString name = currentName();
    if (name.isEmpty()) return;
    bool cancelled = false;
    const QString to = ui::InputBox(QStringLiteral("套打格式新名称："), windowTitle(), name, &cancelled);
    // The old name was offered as the answer, so only the flag shows that the user backed out.
    if (cancelled) return;
    try {
        renameTemplate(m_cs, kind(), name, to);
        m_changed = true;
        Fill();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmDesiger::cmdDelete_Click()
{
    const QString name = currentName();
    if (name.isEmpty()) return;
    // Any answer but Yes leaves the template alone, including closing the box.
    if (ui::MsgBox(QStringLiteral("确实要删除套打格式“%1”吗？").arg(name), ui::mb::YesNo | ui::mb::Question) !=
        ui::mb::Yes)
        return;
    try {
        deleteTemplate(m_cs, kind(), name);
        m_changed = true;
        Fill();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmDesiger::cmdSelect_Click()
{
    const QString name = currentName();
    if (name.isEmpty()) return;
    try {
        selectTemplate(m_cs, kind(), name);
        m_changed = true;
        Fill();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// The objects window writes to the database by itself. IsOk reports whether that write succeeded,
// and a cancelled window leaves a mark set by earlier changes untouched.
void frmDesiger::cmdObjects_Click()
{
    const QListWidgetItem *item = lstTemplates->currentItem();
    if (!item) return;
    frmDesigerObjects objects(m_cs, kind(), item->data(Qt::UserRole + 1).toInt(), currentName(), this);
    objects.exec();
    if (objects.IsOk()) m_changed = true;
}

// Builds the grid from the column table first and reads the template afterwards, so that a failed
// read still leaves a complete window that can be closed.
frmDesigerObjects::frmDesigerObjects(const QString &connString, int kind, int templateId, const QString &name,
                                     QWidget *parent)
    : QDialog(parent), m_cs(connString), m_templateId(templateId)
{
    setObjectName(QStringLiteral("frmDesigerObjects"));
    setWindowTitle(QStringLiteral("设计对象 - ") + name);
    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    const int n = int(std::size(kObjectColumns));
    Flex->setCols(n);
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    for (int c = 0; c < n; ++c) {
        // Gives each grid column the store's name for it, at the same index as its caption.
        Flex->setColKey(c, templateObjectColumns()[c]);
        Flex->setTextMatrix(0, c, QString::fromUtf8(kObjectColumns[c].caption));
        Flex->setColWidth(c, kObjectColumns[c].width);
        if (kObjectColumns[c].kind == Cell::Flag) Flex->setColDataType(c, ui::FlexGrid::TypeBoolean);
    }
    cmdAdd = designerButton(this, "cmdAdd", "增加(&A)");
    cmdDelete = designerButton(this, "cmdDelete", "删除(&D)");
    cmdOk = designerButton(this, "cmdOk", "保存(&S)");
    cmdExit = designerButton(this, "cmdExit", "取消(&C)");
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdAdd, cmdDelete}) buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton *b : {cmdOk, cmdExit}) buttons->addWidget(b);
    auto *box = new QVBoxLayout(this);
    box->addWidget(Flex, 1);
    box->addLayout(buttons);
    connect(cmdAdd, &QPushButton::clicked, this, &frmDesigerObjects::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDesigerObjects::cmdDelete_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmDesigerObjects::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(960, 420);

    try {
        QStringList captions = variableCaptions(connString, kind);
        // The blank first choice lets the user take a variable away again: captions A and B become
        // the list |A|B.
        captions.prepend(QString());
        for (int c = 0; c < n; ++c)
            if (kObjectColumns[c].kind == Cell::Variable) Flex->setColComboList(c, captions.join(QLatin1Char('|')));
        for (const TemplateObject &o : templateObjects(connString, templateId)) {
            const int r = Flex->Rows();
            Flex->setRows(r + 1);
            for (int c = 0; c < n; ++c) {
                // A NULL flag converts to 0 and shows as unchecked; saving then writes it as 0.
                if (kObjectColumns[c].kind == Cell::Flag) Flex->setCellChecked(r, c, o[c].toInt() != 0);
                else Flex->setTextMatrix(r, c, o[c].isNull() ? QString() : o[c].toString());
            }
        }
        // Reached only when captions and objects were both read, so the grid is not made editable
        // after a failure.
        Flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
    } catch (const Error &e) {
        ui::showError(e);
        // A template that could not be read is not saved over.
        cmdOk->setEnabled(false);
    }
}

// Adds a row with starting values for the first six columns, in table order: area 1, type 0, left
// 0, top 0, width 1000, height 300. Flags left unchecked are saved as 0 and the remaining empty
// cells as NULL.
void frmDesigerObjects::cmdAdd_Click()
{
    const int r = Flex->Rows();
    Flex->setRows(r + 1);
    const QStringList defaults = {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                  QStringLiteral("1000"), QStringLiteral("300")};
    for (int c = 0; c < defaults.size(); ++c) Flex->setTextMatrix(r, c, defaults[c]);
    // Columns 8 and 9 are the font name and its size in the column table.
    Flex->setTextMatrix(r, 8, QStringLiteral("宋体"));
    Flex->setTextMatrix(r, 9, QStringLiteral("10"));
    Flex->setRow(r);
}

void frmDesigerObjects::cmdDelete_Click()
{
    const int r = Flex->Row();
    // The range test protects the header row and covers the case of no current row.
    if (r >= Flex->FixedRows() && r < Flex->Rows()) Flex->RemoveItem(r);
}

// Reads the whole grid before anything is written, so a bad number in the last row leaves the
// stored template as it was.
void frmDesigerObjects::cmdOk_Click()
{
    // Takes over a cell still being edited; without this the loop would read its old text.
    Flex->FinishEditing();
    QList<TemplateObject> objects;
    const int n = int(std::size(kObjectColumns));
    for (int r = Flex->FixedRows(); r < Flex->Rows(); ++r) {
        TemplateObject o;
        for (int c = 0; c < n; ++c) {
            const QString text = Flex->TextMatrix(r, c).trimmed();
            switch (kObjectColumns[c].kind) {
            case Cell::Flag:
                o << (Flex->CellChecked(r, c) ? 1 : 0);
                break;
            case Cell::Number: {
                // An empty number is stored as NULL, not as 0, and loading shows NULL as an empty
                // cell again.
                if (text.isEmpty()) {
                    o << QVariant();
                    break;
                }
                bool ok = false;
                const double v = text.toDouble(&ok);
                // A text such as 12cm is refused: the message names the column, the cell is
                // selected for correction and the window stays open.
                if (!ok) {
                    ui::refuseNumber(QString::fromUtf8(kObjectColumns[c].caption));
                    Flex->Select(r, c);
                    return;
                }
                o << v;
                break;
            }
            // Covers Text and Variable alike. An empty cell becomes NULL, except in the format
            // column, where the empty text is kept.
            default:
                // An empty format is "no pattern", not a missing one.
                const bool keepEmpty = templateObjectColumns()[c] == QLatin1String("FFormatString");
                o << (text.isEmpty() && !keepEmpty ? QVariant() : QVariant(text));
            }
        }
        objects << o;
    }
    try {
        saveTemplateObjects(m_cs, m_templateId, objects);
        // Set only after the save went through. When it throws, the window stays open with the
        // rows still in the grid for another try.
        m_ok = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

// Blocks until the window is closed. The result does not depend on how it was closed, because the
// changes are already written by then; true tells the caller that templates it has read may be out
// of date.
bool Desiger::RunDesiger(const QString &connString, int kind)
{
    frmDesiger window(connString, kind);
    window.exec();
    return window.Changed();
}

}  // namespace zq::outside
