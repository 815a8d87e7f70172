/*
 * Lists the records of one class in a grid and hands the chosen row back through the shared
 * browser state. init must run before the window is first shown, because the first showEvent calls
 * Form_Load, which finds the class's table, shapes the grid and runs the first query with the
 * start text. Each later query rebuilds the rows, and Pick reads the current row by column key and
 * accepts the dialog. Closing without a pick does not touch the shared results, so the opener has
 * to clear pickOk beforehand.
 */
#include "archive_garment/frmSearchItem.h"

#include "archive/browserstate.h"
#include "archive/library.h"
#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zq::garment {

namespace {

constexpr int Products = 4;
const QString PickerFormatKey = QStringLiteral("frmSearchItem");

// A scanned product code: long, and a digit at both ends.
bool looksLikeScannedCode(int itemClassId, const QString &text)
{
    // The size test comes first, so front() and back() are never called on an empty text. isDigit
    // also accepts digits of other scripts, and the comparison with '9' leaves only 0 to 9. For
    // class 4, "69012345678" with its eleven characters passes, while the same text cut to ten
    // does not.
    return itemClassId == Products && text.size() > 10 && text.front().isDigit() && text.back().isDigit() &&
           text.front() <= QLatin1Char('9') && text.back() <= QLatin1Char('9');
}

}  // namespace

frmSearchItem::frmSearchItem(archive::Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    setObjectName(QStringLiteral("frmSearchItem"));
    setWindowTitle(QStringLiteral("搜索"));
    resize(ui::twipsToPixels(7800), ui::twipsToPixels(6765));
    buildUi();
}

frmSearchItem::~frmSearchItem() = default;

void frmSearchItem::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_bar = new ui::ToolBands(this);
    m_bar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar, QStringLiteral("工具栏"));
    m_bar->addTool(QStringLiteral("main"), QStringLiteral("select"), QStringLiteral("选定"));
    m_bar->addTool(QStringLiteral("main"), QStringLiteral("pageset"), QStringLiteral("表格格式"));
    m_bar->addTool(QStringLiteral("main"), QStringLiteral("exit"), QStringLiteral("关闭"));
    m_bar->setObjectName(QStringLiteral("actBar"));
    connect(m_bar, &ui::ToolBands::ToolClick, this, &frmSearchItem::actBar_ToolClick);

    m_top = new QWidget(this);
    auto *grid = new QGridLayout(m_top);
    grid->addWidget(new QLabel(QStringLiteral("搜索依据："), m_top), 0, 0);
    m_optCode = new QRadioButton(QStringLiteral("代码(&A)"), m_top);
    m_optCode->setObjectName(QStringLiteral("optOrder0"));
    m_optName = new QRadioButton(QStringLiteral("名称(&B)"), m_top);
    m_optName->setObjectName(QStringLiteral("optOrder1"));
    m_optName->setChecked(true);
    grid->addWidget(m_optCode, 0, 1);
    grid->addWidget(m_optName, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("搜索内容(&V)："), m_top), 1, 0);
    m_cmbValue = new QComboBox(m_top);
    m_cmbValue->setObjectName(QStringLiteral("cmbValue"));
    m_cmbValue->setEditable(true);
    m_cmbValue->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(m_cmbValue, 1, 1, 1, 2);
    m_cmdQuery = new QPushButton(QStringLiteral("搜(&Q)"), m_top);
    m_cmdQuery->setObjectName(QStringLiteral("cmdQuery"));
    // Enter in the edit line already runs the query through returnPressed. As an auto-default
    // button this one could be pressed by the dialog for the same key and run it again.
    m_cmdQuery->setAutoDefault(false);
    grid->addWidget(m_cmdQuery, 1, 3);
    grid->setColumnStretch(2, 1);
    outer->addWidget(m_top);

    m_flex = new ui::FlexGrid(this);
    m_flex->setObjectName(QStringLiteral("Flex"));
    outer->addWidget(m_flex, 1);
    m_flex->installEventFilter(this);

    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);
    // Kept out of the layout and outside the visible area, so it takes no room; a click raised
    // from code still rejects the dialog.
    m_cmdCancel->setGeometry(-200, -200, 10, 10);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(m_cmdQuery, &QPushButton::clicked, this, &frmSearchItem::cmdQuery_Click);
    connect(m_cmbValue->lineEdit(), &QLineEdit::returnPressed, this, &frmSearchItem::cmdQuery_Click);
    connect(m_optCode, &QRadioButton::clicked, m_cmbValue, [this] { m_cmbValue->setFocus(); });
    connect(m_optName, &QRadioButton::clicked, m_cmbValue, [this] { m_cmbValue->setFocus(); });
    m_cmbValue->lineEdit()->installEventFilter(this);
    connect(m_flex, &ui::FlexGrid::DblClick, this, &frmSearchItem::Pick);
    // An exception must not leave a slot and travel through Qt's event loop, so a failure to store
    // the widths is shown here.
    connect(m_flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int) {
        try {
            m_lib.SaveGridWidths(m_flex, PickerFormatKey, true);
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
}

void frmSearchItem::init(int itemClassID, const QString &startText)
{
    // The cast keeps the low 16 bits, so 65540 would become class 4.
    m_itemClassId = qint16(itemClassID);
    m_startText = startText;
}

bool frmSearchItem::searchesCode() const { return m_optCode->isChecked(); }

void frmSearchItem::showEvent(QShowEvent *event)
{
    // Loading happens on the first show only; a window hidden and shown again keeps its rows and
    // search text.
    if (!m_loaded) Form_Load();
    QDialog::showEvent(event);
    // Activation: the first record of a start text's search is chosen.
    if (!m_startText.isEmpty() && m_flex->Rows() > 1) m_flex->Select(1, 0);
    // With the focus on the grid, Enter picks the selected row at once, without a step through the
    // search fields.
    m_flex->setFocus();
}

void frmSearchItem::Form_Load()
{
    // Set before the work, so a load that fails is reported once and not tried again on the next
    // show.
    m_loaded = true;
    try {
        retryOnLock([&] {
            db::Connection cn(m_lib.connString);
            // The table name is kept in the library, where cmdQuery_Click reads it back, so this
            // has to succeed before the first query.
            m_lib.SetCurTableName(archive::classTableOf(cn, m_itemClassId));
        });
        const archive::ListLook look = archive::listLook(m_lib, font());
        setFont(look.font);
        m_flex->setFont(look.font);
        m_flex->setRowHeightMin(look.rowHeight);
        m_flex->setCols(3);
        m_flex->setRows(1);
        m_flex->setFixedRows(1);
        m_flex->setFixedCols(0);
        m_flex->setSelectionMode(ui::FlexGrid::SelectionByRow);
        m_flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
        const char *keys[] = {"FNumber", "FName", "FItemID"};
        // The keys double as field names: cmdQuery_Click fills each cell from the field named by
        // its column's key. A further column therefore needs its key here and the same name in the
        // select.
        for (int c = 0; c < 3; ++c) m_flex->setColKey(c, QLatin1String(keys[c]));
        m_flex->setTextMatrix(0, 0, QStringLiteral("代码"));
        m_flex->setTextMatrix(0, 1, QStringLiteral("名称"));
        m_lib.SetGridFormat(m_flex, PickerFormatKey);
        // Hidden after the stored format is applied, so the format cannot bring the id column back
        // into view. Pick still reads the id from it.
        m_flex->setColHidden(2, true);
        archive::restoreWindowPlace(m_lib, this, QStringLiteral("SearchItem"));
        m_cmbValue->setEditText(m_startText);
        // Must come before the query, which asks searchesCode() for the field to match. setChecked
        // does not emit clicked, so the focus stays where it is.
        if (looksLikeScannedCode(m_itemClassId, m_startText)) m_optCode->setChecked(true);
        cmdQuery_Click();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmSearchItem::cmdQuery_Click()
{
    try {
        ui::WaitCursor wait;
        const QString text = m_cmbValue->currentText();
        // Matches the text anywhere in the field: "A1" becomes "%A1%". An empty text becomes "%%",
        // which matches every value that is not null.
        const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
        const QString table = archive::sqlName(m_lib.GetCurTableName());
        // Typed "%" and "_" keep their wildcard meaning, as the user expects.
        const QString where = searchesCode()
                                  ? QStringLiteral("t2.FNumber like ? escape ''")
                                  : QStringLiteral("(t2.FName like ? escape '' or t2.FQuickNum like ? escape '')");
        // The values follow the question marks in order: class and pattern for a code search,
        // class and the pattern twice for a name search, whose condition has two marks.
        QVariantList values{m_itemClassId, pattern};
        if (!searchesCode()) values << pattern;
        // Declared outside the lambda because the rows are read after it returns. Each run of the
        // lambda opens its own connection and replaces the result, so it can be repeated from the
        // start.
        std::shared_ptr<db::Recordset> rs;
        retryOnLock([&] {
            db::Connection cn(m_lib.connString);
            rs = cn.OpenRecordset(QStringLiteral("select t1.FNumber, t1.FName, t1.FItemID from t_Item t1 "
                                                 "join %1 t2 on t2.FItemID = t1.FItemID "
                                                 "where t1.FItemClassID = ? and t1.FDetail = 1 and t2.FDel = 0 and %2 "
                                                 "order by t2.FNumber")
                                      .arg(table, where),
                                  values);
        });
        // The old rows are dropped only now that the query has succeeded; when it throws, the
        // previous list stays on screen. Row 0 is the header and is kept.
        m_flex->setRows(1);
        for (; !rs->Eof(); rs->MoveNext()) {
            const int row = m_flex->Rows();
            m_flex->setRows(row + 1);
            for (int c = 0; c < m_flex->Cols(); ++c) {
                const QVariant v = rs->Fields(m_flex->ColKey(c));
                if (!vb::isNull(v)) m_flex->setTextMatrix(row, c, v.toString());
            }
        }
        // The first hit is selected and scrolled into view, so Enter takes it straight away.
        if (m_flex->Rows() > 1) {
            m_flex->Select(1, 0);
            m_flex->ShowCell(1, 0);
        }
        m_flex->setFocus();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmSearchItem::Pick()
{
    archive::BrowserState &st = archive::browserState();
    // Cleared first, so a try without a valid row also cancels an earlier pick.
    st.pickOk = false;
    const int row = m_flex->Row();
    // Row 0 is the header. An empty list has Rows() equal to 1, so no row passes and the window
    // stays open.
    if (row < 1 || row >= m_flex->Rows()) return;
    st.pickName = m_flex->TextMatrix(row, m_flex->ColIndex(QStringLiteral("FName")));
    st.pickNumber = m_flex->TextMatrix(row, m_flex->ColIndex(QStringLiteral("FNumber")));
    st.pickId = int(vb::Val(m_flex->TextMatrix(row, m_flex->ColIndex(QStringLiteral("FItemID")))));
    // Set after the three values are stored, so the flag never stands beside a half-filled pick.
    st.pickOk = true;
    accept();
}

void frmSearchItem::actBar_ToolClick(const QString &key)
{
    try {
        if (key == QLatin1String("select")) {
            Pick();
        } else if (key == QLatin1String("pageset")) {
            m_lib.ShowPageSet(m_flex, 2, PickerFormatKey + QString::number(m_itemClassId));
        } else if (key == QLatin1String("exit")) {
            close();
        }
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmSearchItem::closeEvent(QCloseEvent *event)
{
    archive::saveWindowPlace(m_lib, this, QStringLiteral("SearchItem"));
    QDialog::closeEvent(event);
}

bool frmSearchItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == m_flex && enter) {
            Pick();
            // Returning true ends the key press here; otherwise the grid would handle it too,
            // after the dialog has already been accepted.
            return true;
        }
    }
    // The event is not consumed: it goes on to the base class below, and the edit line takes the
    // focus as usual.
    if (watched == m_cmbValue->lineEdit() && event->type() == QEvent::FocusIn) archive::Library::TurnOffIme();
    return QDialog::eventFilter(watched, event);
}

}  // namespace zq::garment
