/*
 * Edits the column layout of a bill list in a grid with one row for each column of that list. Init
 * loads the stored layout into the grid and turns saving on once that has worked; options have to
 * be set before it. The user renames, aligns, sizes, shows or reorders rows, and cmdOk_Click reads
 * them from top to bottom and stores them for the same kind and detail setting. Font and row
 * height are kept apart from the layout, in the settings, and the font is stored as soon as it is
 * chosen.
 */
#include "bills/frmPageSet.h"

#include "bills/billformat.h"
#include "bills/module.h"
#include "core/error.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zq::bills {

namespace {
const QString LayoutApp = QStringLiteral("ZqSyJxc");
const QString LayoutSection = QStringLiteral("DefaultValue");
const QString FontKey = QStringLiteral("BillList.Font");
const QString RowHeightKey = QStringLiteral("BillList.RowHeight");
// Colours have blue in the high byte and red in the low one: in 0xFFF4F0 the last byte, F0, is the
// red 240.
constexpr qint64 White = 0xFFFFFF;
constexpr qint64 PaleBlue = 0xFFF4F0;   // RGB(240, 244, 255)

// The two arrays belong together by position: text i stands for code i, so 中中 is 4. A new entry
// has to go into both, into the loops that count to 3 and into the grid's combo list.
const char *const AlignTexts[] = {"左中", "中中", "右中"};
const int AlignCodes[] = {1, 4, 7};

// Amounts, quantities, taxes, costs and rates always stand right.
bool forcedRight(const QString &caption)
{
    // One of these words anywhere in the caption is enough, so “折扣率” matches through 率. The
    // expression is static so that it is compiled once and not for each row.
    static const QRegularExpression numeric(QStringLiteral("数|金额|税|成本|率"));
    return numeric.match(caption).hasMatch();
}

// The caption goes before the code: “数量” stored with code 1 still shows 右中. A code outside the
// three gives an empty text, which cmdOk_Click handles by emptyAlignKeepsOwn.
QString alignText(const QString &caption, int code)
{
    if (forcedRight(caption)) return QString::fromUtf8(AlignTexts[2]);
    for (int i = 0; i < 3; ++i)
        if (AlignCodes[i] == code) return QString::fromUtf8(AlignTexts[i]);
    return {};
}

// An empty or unknown alignment text is stored left, as a new column stands.
int alignCode(const QString &text)
{
    for (int i = 0; i < 3; ++i)
        if (text == QString::fromUtf8(AlignTexts[i])) return AlignCodes[i];
    return 1;
}
}  // namespace

frmPageSet::frmPageSet(QWidget *parent, PageSetOptions options) : QDialog(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("frmPageSet"));
    setWindowTitle(QStringLiteral("设置清单格式"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ui::twipsToPixels(8565), ui::twipsToPixels(6225));

    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setCols(ColCount);
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    // Listed in the order of enum Column, since the loop below uses the position as the column
    // number. A column added to one must be added at the same place in the other.
    const struct { const char *key, *head; int width, align; } columns[] = {
        {"FColIndex", "序号", 555, ui::FlexGrid::AlignCenterCenter},
        {"FSystemCaption", "系统标题", 1320, ui::FlexGrid::AlignLeftCenter},
        {"FColName", "自定义标题", 1380, ui::FlexGrid::AlignLeftCenter},
        {"FColAlign", "对齐方式", 870, ui::FlexGrid::AlignCenterCenter},
        {"FColwidth", "列宽", 915, ui::FlexGrid::AlignGeneral},
        {"FColHidden", "显示", 630, ui::FlexGrid::AlignGeneral},
        {"FColKey", "", 900, ui::FlexGrid::AlignGeneral},
    };
    for (int c = 0; c < ColCount; ++c) {
        Flex->setColKey(c, QString::fromLatin1(columns[c].key));
        Flex->setTextMatrix(0, c, QString::fromUtf8(columns[c].head));
        Flex->setColWidth(c, columns[c].width);
        Flex->setColAlignment(c, columns[c].align);
        Flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
    }
    // These texts must equal AlignTexts letter for letter, because alignCode compares them on
    // saving and turns an unknown one into 1.
    Flex->setColComboList(ColAlign, QStringLiteral("左中|中中|右中"));
    Flex->setColDataType(ColShown, ui::FlexGrid::TypeBoolean);
    // Hidden from the user, yet it is what ties a row to its stored column once the captions and
    // the order have changed.
    Flex->setColHidden(ColKey, true);
    Flex->setEditable(ui::FlexGrid::EditKeyboardMouse);

    cmdOk = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdUp = new QPushButton(QStringLiteral("↑"), this);
    cmdUp->setObjectName(QStringLiteral("cmdUp"));
    cmdUp->setToolTip(QStringLiteral("上移"));
    cmdDown = new QPushButton(QStringLiteral("↓"), this);
    cmdDown->setObjectName(QStringLiteral("cmdDown"));
    cmdDown->setToolTip(QStringLiteral("下移"));
    auto *fontFrame = new QGroupBox(QStringLiteral("字体"), this);
    txtFont = new QLineEdit(fontFrame);
    txtFont->setObjectName(QStringLiteral("txtFont"));
    txtFont->setEnabled(false);
    cmdFont = new QPushButton(QStringLiteral("…"), fontFrame);
    cmdFont->setObjectName(QStringLiteral("cmdFont"));
    txtRowHeight = new QLineEdit(fontFrame);
    txtRowHeight->setObjectName(QStringLiteral("txtRowHeight"));
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(txtFont, 1);
    fontRow->addWidget(cmdFont);
    auto *fontForm = new QFormLayout(fontFrame);
    fontForm->addRow(QStringLiteral("表格字体："), fontRow);
    fontForm->addRow(QStringLiteral("表格行高："), txtRowHeight);

    auto *side = new QVBoxLayout;
    side->addWidget(cmdUp);
    side->addWidget(cmdDown);
    side->addStretch();
    side->addWidget(cmdOk);
    side->addWidget(cmdExit);
    auto *top = new QHBoxLayout;
    top->addWidget(Flex, 1);
    top->addLayout(side);
    auto *box = new QVBoxLayout(this);
    box->addLayout(top, 1);
    box->addWidget(fontFrame);

    connect(cmdOk, &QPushButton::clicked, this, &frmPageSet::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdUp, &QPushButton::clicked, this, &frmPageSet::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &frmPageSet::cmdDown_Click);
    connect(cmdFont, &QPushButton::clicked, this, &frmPageSet::cmdFont_Click);
    // Moves the pale blue mark along with the current row. A change of column alone is skipped, as
    // the row keeps its tint.
    connect(Flex, &ui::FlexGrid::AfterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        if (oldRow == newRow) return;
        tintRow(oldRow, White);
        tintRow(newRow, PaleBlue);
    });
    // The number and the system caption are for reading only. A row whose own caption is “内码” is
    // closed in all its columns.
    connect(Flex, &ui::FlexGrid::BeforeEdit, this, [this](int row, int col, bool &cancel) {
        if (col == ColIndex || col == ColSystemCaption || Flex->TextMatrix(row, ColName) == QStringLiteral("内码"))
            cancel = true;
    });
}

// A layout that fails to load leaves m_loaded false at the first call, and with it the save button
// off. Otherwise a grid that is empty or half filled could be stored over the real layout.
void frmPageSet::Init(int tranType, bool showDetail)
{
    m_kind = tranType;
    m_detail = showDetail;
    try {
        loadLayout();
        m_loaded = true;
    } catch (const Error &e) {
        ui::showError(e);
    }
    cmdOk->setEnabled(m_loaded);
}

void frmPageSet::loadLayout()
{
    const QList<ListColumnFormat> columns = readListLayout(connString(), m_kind, m_detail, false);
    Flex->setRows(1);
    m_storedAlign.clear();
    for (const ListColumnFormat &c : columns) {
        // Kept beside the grid because the cell can show just three codes. A stored 0, for
        // instance, shows as an empty cell and could not be read back from it.
        m_storedAlign.insert(c.key, c.align);
        const int r = Flex->Rows();
        Flex->setRows(r + 1);
        Flex->setTextMatrix(r, ColIndex, QString::number(c.index));
        Flex->setTextMatrix(r, ColSystemCaption, c.systemCaption);
        Flex->setTextMatrix(r, ColName, c.name);
        Flex->setTextMatrix(r, ColKey, c.key);
        Flex->setTextMatrix(r, ColWidth, QString::number(c.width));
        // Uses the user's caption and not the system one, so a column renamed to an amount shows
        // right from the next load on and is stored that way at the next save.
        Flex->setTextMatrix(r, ColAlign, alignText(c.name, c.align));
        // The layout stores hidden while the grid asks for shown, so the value is turned round
        // here and again on saving.
        Flex->setCellChecked(r, ColShown, !c.hidden);
    }
    if (Flex->Rows() > 1) {
        Flex->Select(1, ColName);
        // Tinted by hand because the row handler does nothing when the selection stays in its row.
        tintRow(1, PaleBlue);
    }
    txtFont->setText(settings::GetSetting(LayoutApp, LayoutSection, FontKey, QString()));
    txtRowHeight->setText(settings::GetSetting(LayoutApp, LayoutSection, RowHeightKey, QString()));
}

QString frmPageSet::connString() const
{
    return m_options.connString.isEmpty() ? GetConnString() : m_options.connString;
}

void frmPageSet::tintRow(int row, qint64 bgr)
{
    // Keeps the heading, and rows that no longer exist, out of the tinting; the row handler passes
    // its rows on unchecked.
    if (row < 1 || row >= Flex->Rows()) return;
    Flex->setCellBackColor(row, 0, row, ColCount - 1, bgr);
}

// Swaps the current row with its neighbour and does nothing at either end. The number column stays
// where it is, so the numbers still run from the top: moving row 3 up swaps the contents of rows 2
// and 3 but leaves their numbers. The selection goes along, so a second click moves the same entry
// further.
void frmPageSet::moveRow(int step)
{
    const int row = Flex->Row();
    const int other = row + step;
    if (row < 1 || other < 1 || other >= Flex->Rows()) return;
    for (int c = ColIndex + 1; c < ColCount; ++c) {
        const QString text = Flex->TextMatrix(row, c);
        Flex->setTextMatrix(row, c, Flex->TextMatrix(other, c));
        Flex->setTextMatrix(other, c, text);
    }
    const int col = Flex->Col();
    Flex->Select(other, col);
    Flex->ShowCell(other, col);
}

// The font is written as family, size and, for bold, a third part, as in “宋体,10,粗体”. Parts that
// are missing or no valid size fall back to 宋体 and 10, and these values open the font dialog.
void frmPageSet::cmdFont_Click()
{
    QFont font(QStringLiteral("宋体"), 10);
    const QStringList parts = txtFont->text().split(QLatin1Char(','));
    if (!parts.value(0).isEmpty()) font.setFamily(parts.at(0));
    bool ok = false;
    const int size = parts.value(1).toInt(&ok);
    if (ok && size > 0) font.setPointSize(size);
    font.setBold(parts.size() >= 3 && parts.at(2) == QStringLiteral("粗体"));
    bool chosen = false;
    const QFont picked = QFontDialog::getFont(&chosen, font, this, QStringLiteral("字体"));
    // A cancelled dialog keeps the font read from the text, which is then written back in the full
    // form: an empty box becomes “宋体,10”.
    const QFont result = chosen ? picked : font;
    QString text = result.family().isEmpty() ? QStringLiteral("宋体") : result.family();
    // pointSize() is -1 for a font sized in pixels, hence the 10.
    text += QLatin1Char(',') + QString::number(result.pointSize() > 0 ? result.pointSize() : 10);
    if (result.bold()) text += QStringLiteral(",粗体");
    txtFont->setText(text);
    // Stored at once, so leaving the dialog by cancel does not undo it.
    settings::SaveSetting(LayoutApp, LayoutSection, FontKey, text);
}

// Collects the rows from top to bottom. No index is filled in, so the order of the list alone
// carries the places the rows were moved to.
void frmPageSet::cmdOk_Click()
{
    if (!m_loaded) return;
    try {
        QList<ListColumnFormat> columns;
        for (int r = 1; r < Flex->Rows(); ++r) {
            ListColumnFormat c;
            c.name = Flex->TextMatrix(r, ColName);
            c.key = Flex->TextMatrix(r, ColKey);
            const QString align = Flex->TextMatrix(r, ColAlign);
            // With the option set, an empty cell gives back the code noted at loading, for example
            // 0; without it the same cell becomes 1. A key that was not loaded also gets 1.
            c.align = align.isEmpty() && m_options.emptyAlignKeepsOwn ? m_storedAlign.value(c.key, 1) : alignCode(align);
            c.width = int(Flex->ValueMatrix(r, ColWidth));
            c.hidden = !Flex->CellChecked(r, ColShown);
            c.systemCaption = Flex->TextMatrix(r, ColSystemCaption);
            columns.append(c);
        }
        saveListLayout(connString(), m_kind, m_detail, columns);
        settings::SaveSetting(LayoutApp, LayoutSection, RowHeightKey, txtRowHeight->text());
        // Set after both stores have gone through. An Error before this point shows its message
        // and leaves the dialog open with the user's entries.
        m_ok = true;
        accept();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::bills
