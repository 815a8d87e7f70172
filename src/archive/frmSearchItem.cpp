/*
 * Runs the record search window: the user types a text, chooses what to search by, and the
 * matching records fill a grid to pick from. init has to come before the first show, because
 * Form_Load reads its connection, class and preset text to choose the columns and start the first
 * search. RunSearch sends products of class 4 to a stored procedure and builds a select for the
 * other classes, then fills the grid by matching column keys to result fields. The search table
 * lives in the Library, caller options live in pickerState, and choices, window size and history
 * are kept in the settings until the next opening.
 */
#include "archive/frmSearchItem.h"
#include "archive/frmSearchItem_p.h"

#include "archive/browserstate.h"
#include "archive/limits.h"
#include "archive/searchitem.h"
#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/command.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/colors.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace zq::archive {

using namespace picker;

namespace {

// "%text%" for ILIKE, the user's own % and _ matching themselves.
QString containsPattern(const QString &text)
{
    // The backslash is doubled first; done last, it would double the backslashes just put before %
    // and _. The text 5%_a becomes %5\%\_a%, and an empty text becomes %%, which matches every
    // non-null value.
    QString t = text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

// A PostgreSQL array literal of texts, for an array argument.
QString textArray(const QStringList &items)
{
    // Each item is quoted, so a comma or brace inside it does not split the array and an empty
    // item stays an element. The items 01 and a,b give {"01","a,b"}; no items give {}, an empty
    // array rather than null. Backslashes are escaped before quotes so that the escapes are not
    // escaped again.
    QStringList quoted;
    for (QString s : items) {
        s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        s.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted << QLatin1Char('"') + s + QLatin1Char('"');
    }
    return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Splits at commas, trims the parts and drops blank ones, so " 3, ,5" gives "3" and "5".
// productLimits and Form_Load both rely on getting no empty entry.
QStringList listEntries(const QString &list)
{
    QStringList out;
    for (const QString &e : list.split(QLatin1Char(',')))
        if (!e.trimmed().isEmpty()) out << e.trimmed();
    return out;
}

// The user's data limits on products, as the search procedure takes them.
struct ProductLimits {
    QVariant brands;     // null: none; else an integer array literal
    QVariant codeLow;    // null: none; else text array literals side by side
    QVariant codeHigh;
};

// Works out two independent limits, brands and code ranges. A field left null means no limit,
// while an empty array literal means a limit that nothing meets, so the two must not be mixed up.
ProductLimits productLimits(const Library &lib, const QString &connString)
{
    ProductLimits out;
    // Reads one column of the user's t_User row. The column name is put into the statement itself,
    // so pass fixed names only; the user id is bound. A missing row comes back as nullopt, which
    // the code ranges below treat differently from a blank value.
    auto userValue = [&](const char *column) -> std::optional<QString> {
        db::Recordset rs;
        rs.Open(QStringLiteral("select %1 as FLimit from t_User where FUserID = ?").arg(QLatin1String(column)),
                connString, {lib.userId});
        if (rs.Eof()) return std::nullopt;
        return rs["FLimit"].toString();
    };
    // Right 790 lifts the brand limit. Without it FLimitPp applies, and a missing row or a blank
    // text leaves brands null, that is unlimited.
    if (!lib.CheckRight(QStringLiteral("790"), false)) {
        const auto brands = userValue("FLimitPp");
        if (brands && !brands->trimmed().isEmpty()) {
            QStringList ids;
            // Entries that are not whole numbers are dropped and the rest written back from the
            // parsed number, so "3, x,07" gives {3,7}. If none parses, the literal is {} and not
            // null, so the limit stays in force.
            for (const QString &e : listEntries(*brands)) {
                bool ok = false;
                const int id = e.toInt(&ok);
                if (ok) ids << QString::number(id);
            }
            out.brands = QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}');
        }
    }
    if (Library::isKmrAccount()) {
        const auto goods = userValue("FLimitGoods");
        QStringList low, high;
        if (goods) {
            for (const QString &e : listEntries(*goods)) {
                // An entry is a range split at its first dash, or a single code used as both ends.
                // "0101-0199,05" gives low {"0101","05"} and high {"0199","05"}. Both lists grow
                // together, so the same position in each belongs to one range.
                const qsizetype dash = e.indexOf(QLatin1Char('-'));
                low << (dash >= 0 ? e.left(dash) : e);
                high << (dash >= 0 ? e.mid(dash + 1) : e);
            }
        }
        // No t_User row: an empty list of code ranges, which no code meets.
        if (!low.isEmpty() || !goods) {
            // A user row whose FLimitGoods has no entries skips this block, and both literals stay
            // null: no limit on codes.
            out.codeLow = textArray(low);
            out.codeHigh = textArray(high);
        }
    }
    return out;
}

}  // namespace

// Runs the product search as a stored procedure and hands its result set to the caller, who finds
// fields in it by name. Errors are not caught here; RunSearch shows them.
std::shared_ptr<db::Recordset> searchProducts(const Library &library, const QString &connString,
                                              const ProductSearch &search)
{
    // The t_User limits are read again on each call, so a change to the user's row counts from the
    // next search on.
    const ProductLimits limits = productLimits(library, connString);
    db::Connection cn(connString);
    db::Command cmd(cn);
    cmd.setCommandType(db::CommandType::StoredProc);
    cmd.setCommandText(QStringLiteral("sp_GetStockBal_SearchItem"));
    using db::Command;
    using db::DataType;
    const auto in = db::ParameterDirection::Input;
    auto &p = cmd.Parameters();
    p.Append(Command::CreateParameter(QStringLiteral("@SearchFact"), DataType::SmallInt, in, 0, search.fact));
    p.Append(Command::CreateParameter(QStringLiteral("@SearchValue"), DataType::VarChar, in, 255, search.value));
    p.Append(Command::CreateParameter(QStringLiteral("@StockName"), DataType::VarChar, in, 255, search.stockName));
    // The flag travels as the text 1 or 0, because this argument is declared VarChar and not a
    // number.
    p.Append(Command::CreateParameter(QStringLiteral("@DontShowZeroStock"), DataType::VarChar, in, 255,
                                      search.hideZeroStock ? QStringLiteral("1") : QStringLiteral("0")));
    p.Append(Command::CreateParameter(QStringLiteral("@SupperID"), DataType::Integer, in, 0, search.supplierId));
    p.Append(Command::CreateParameter(QStringLiteral("@OrgaID"), DataType::Integer, in, 0, search.orgaId));
    // The user's data limits travel as typed values, never as statement text.
    p.Append(Command::CreateParameter(QStringLiteral("@UserID"), DataType::Integer, in, 0, library.userId));
    p.Append(Command::CreateParameter(QStringLiteral("@Brands"), DataType::VarChar, in, 4000, limits.brands));
    p.Append(Command::CreateParameter(QStringLiteral("@CodeLow"), DataType::VarChar, in, 4000, limits.codeLow));
    p.Append(Command::CreateParameter(QStringLiteral("@CodeHigh"), DataType::VarChar, in, 4000, limits.codeHigh));
    return cmd.Execute();
}

// Asks for the current stock of one item. The batch and both UsrDef arguments go in without a text
// and the order id as 0, so the item, the user and skipBill, passed as @InterID, are what tells
// one call from another.
std::shared_ptr<db::Recordset> stockByStore(const Library &library, const QString &connString, int itemId,
                                            int skipBill)
{
    db::Connection cn(connString);
    db::Command cmd(cn);
    cmd.setCommandType(db::CommandType::StoredProc);
    cmd.setCommandText(QStringLiteral("sp_GetCurStockBal"));
    using db::Command;
    using db::DataType;
    const auto in = db::ParameterDirection::Input;
    auto &p = cmd.Parameters();
    p.Append(Command::CreateParameter(QStringLiteral("@ItemID"), DataType::Integer, in, 0, itemId));
    p.Append(Command::CreateParameter(QStringLiteral("@BatchNo"), DataType::VarChar, in, 50, QString()));
    p.Append(Command::CreateParameter(QStringLiteral("@UsrDef1"), DataType::VarChar, in, 50, QString()));
    p.Append(Command::CreateParameter(QStringLiteral("@UsrDef2"), DataType::VarChar, in, 50, QString()));
    p.Append(Command::CreateParameter(QStringLiteral("@InterID"), DataType::Integer, in, 0, skipBill));
    p.Append(Command::CreateParameter(QStringLiteral("@OrderInterID"), DataType::Integer, in, 0, 0));
    p.Append(Command::CreateParameter(QStringLiteral("@UserID"), DataType::Integer, in, 0, library.userId));
    return cmd.Execute();
}

frmSearchItem::frmSearchItem(QWidget *parent) : frmSearchItem(commonLibrary(), parent) {}

// The constructor builds the controls and reads no data. Columns, settings and the first search
// wait for Form_Load on the first show, which leaves the caller room to call init in between.
frmSearchItem::frmSearchItem(Library &library, QWidget *parent) : QDialog(parent), m_lib(library)
{
    buildControls();
}

frmSearchItem::~frmSearchItem() = default;

// Only stores the arguments, so a call after the first show does not reload the columns. The class
// id is narrowed to 16 bits and must therefore be no larger than 32767.
void frmSearchItem::init(const QString &connString, int itemClassID, SearchItem *caller, const QString &presetText,
                         const QString &stockName)
{
    m_connString = connString;
    m_classId = qint16(itemClassID);
    m_caller = caller;
    m_presetText = presetText;
    m_stockName = stockName;
}

// ---------------------------------------------------------------- controls

void frmSearchItem::buildControls()
{
    setWindowTitle(QStringLiteral("搜索查询（按ESC键关闭）"));
    setModal(true);

    // The panel holds the tool bar and both option rows in a layout. The grid and the stock text
    // are children of the dialog outside that layout, and placeControls positions them below it.
    m_top = new QWidget(this);
    auto *topLayout = new QVBoxLayout(m_top);
    topLayout->setContentsMargins(4, 0, 4, 0);
    m_barHost = new QWidget(m_top);
    auto *barLayout = new QVBoxLayout(m_barHost);
    barLayout->setContentsMargins(0, 0, 0, 0);
    m_bar = new ui::ToolBands(m_barHost);
    m_bar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar, QStringLiteral("工具栏"));
    m_bar->addBand(QStringLiteral("hidden"), ui::BandKind::Popup);
    m_bar->addTool(QStringLiteral("main"), QStringLiteral("select"), QStringLiteral("取回数据"));
    m_bar->addTool(QStringLiteral("main"), QStringLiteral("pageset"), QStringLiteral("设置表格格式"));
    m_bar->addTool(QStringLiteral("main"), QStringLiteral("exit"), QStringLiteral("关闭"));
    // In the tool set, not on the bar as designed.
    m_bar->addTool(QStringLiteral("hidden"), QStringLiteral("new"), QStringLiteral("新增"));
    m_bar->addTool(QStringLiteral("hidden"), QStringLiteral("modify"), QStringLiteral("修改"));
    connect(m_bar, &ui::ToolBands::ToolClick, this, &frmSearchItem::ToolClick);
    topLayout->addWidget(m_barHost);

    auto *row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("搜索依据："), m_top));
    // The position in this list is the number of the search basis: selectedOrder returns it, the
    // Order setting stores it and a product search sends it as its fact. Reordering the captions
    // would change the meaning of saved settings and of the procedure's argument.
    const char *const options[] = {"代码(&A)", "名称(&B)", "拼音(&C)", "品牌(&P)"};
    for (int i = 0; i < 4; ++i) {
        m_optOrder[i] = new QRadioButton(QString::fromUtf8(options[i]), m_top);
        row1->addWidget(m_optOrder[i]);
        // clicked is emitted for the user's clicks but not for setChecked, so choosing a basis in
        // code does not move the focus.
        connect(m_optOrder[i], &QRadioButton::clicked, this, [this] { m_cmbValue->setFocus(); });
    }
    m_optOrder[1]->setChecked(true);
    m_chkWB = new QCheckBox(QStringLiteral("五笔(&D)"), m_top);
    m_chkInputQty = new QCheckBox(QStringLiteral("选后录入数量"), m_top);
    m_chkMuliStock = new QCheckBox(QStringLiteral("显示多仓库存"), m_top);
    // The casts give the list one element type; three pointers to different classes could not be
    // deduced as one.
    for (QWidget *w : {static_cast<QWidget *>(m_chkWB), static_cast<QWidget *>(m_chkInputQty),
                       static_cast<QWidget *>(m_chkMuliStock)})
        row1->addWidget(w);
    row1->addStretch();
    topLayout->addLayout(row1);

    auto *row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("搜索内容(F2)："), m_top));
    m_cmbValue = new QComboBox(m_top);
    m_cmbValue->setEditable(true);
    // Without NoInsert the box would itself add typed text on Enter. The entries come from
    // Form_Load and RunSearch instead, which insert them in sorted order.
    m_cmbValue->setInsertPolicy(QComboBox::NoInsert);
    // completeText proposes from the history; the box's own completer would
    // complete the proposal again and put the cursor after it, so that the
    // next keys were added to the whole history entry.
    m_cmbValue->setCompleter(nullptr);
    m_cmbValue->setMinimumWidth(ui::twipsToPixels(3000));
    row2->addWidget(m_cmbValue, 1);
    m_cmdQuery = new QPushButton(QStringLiteral("查询"), m_top);
    // Push buttons in a QDialog are auto-default, so Enter could click one of them. Enter has its
    // own handling in eventFilter and the grid handlers.
    m_cmdQuery->setAutoDefault(false);
    row2->addWidget(m_cmdQuery);
    m_chkSup = new QCheckBox(QStringLiteral("显示对应供应商商品(进货单有效)"), m_top);
    m_chkDownShowZeroStock = new QCheckBox(QStringLiteral("库存为0不显示"), m_top);
    m_chkUnClose = new QCheckBox(QStringLiteral("不自动关闭窗口(&U)"), m_top);
    for (QWidget *w : {static_cast<QWidget *>(m_chkSup), static_cast<QWidget *>(m_chkDownShowZeroStock),
                       static_cast<QWidget *>(m_chkUnClose)})
        row2->addWidget(w);
    topLayout->addLayout(row2);

    m_flex = new ui::FlexGrid(this);
    m_txtStockQty = new QPlainTextEdit(this);
    m_txtStockQty->setReadOnly(true);
    m_txtStockQty->setFixedHeight(ui::twipsToPixels(1000));
    m_txtStockQty->hide();
    // Answers Esc; it lies outside the visible area.
    m_cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    m_cmdCancel->setGeometry(-2000, -2000, 10, 10);
    m_cmdCancel->setAutoDefault(false);
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        // The pick flag is cleared before the dialog closes, so code that reads it afterwards
        // finds no pick.
        browserState().pickOk = false;
        done(QDialog::Rejected);
    });

    connect(m_cmdQuery, &QPushButton::clicked, this, [this] { RunSearch(); });
    // Keys and focus can arrive at the box or at its inner line edit, so both are watched, and
    // eventFilter treats them alike.
    m_cmbValue->lineEdit()->installEventFilter(this);
    m_cmbValue->installEventFilter(this);
    // textEdited reports the user's typing and not setText, so the proposal that completeText
    // writes does not start another completion.
    connect(m_cmbValue->lineEdit(), &QLineEdit::textEdited, this, &frmSearchItem::completeText);

    // Saves the choice and leaves the grid as it is. Form_Load turns the setting into input mode,
    // because that mode needs a second heading row and extra columns.
    connect(m_chkInputQty, &QCheckBox::clicked, this, [this](bool on) {
        saveSetting(QStringLiteral("InputQty"), on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(m_chkDownShowZeroStock, &QCheckBox::clicked, this, [this](bool on) {
        saveSetting(QStringLiteral("DontShowZeroStock"), on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    // With this box on, its own column decides the search and the four bases have no say, so they
    // are disabled. Their checked state stays, and Form_Unload still saves it as Order.
    connect(m_chkWB, &QCheckBox::clicked, this, [this](bool on) {
        for (QRadioButton *o : m_optOrder) o->setEnabled(!on);
        saveSetting(QStringLiteral("SearchWb"), on ? QStringLiteral("1") : QStringLiteral("0"));
        m_cmbValue->setFocus();
    });
    connect(m_chkMuliStock, &QCheckBox::clicked, this, [this](bool on) {
        // The stock text belongs to class 4 outside garment mode, the same condition that selects
        // the product columns. The layout must be redone afterwards, since the grid gives up or
        // regains the height of the text.
        m_txtStockQty->setVisible(on && m_classId == 4 && !m_lib.garment);
        placeControls();
    });
    connect(m_chkUnClose, &QCheckBox::clicked, this, [this](bool on) {
        try {
            saveSetting(QStringLiteral("UnClose"), on ? QStringLiteral("1") : QStringLiteral("0"));
        } catch (const Error &) {
            // The box still works for this window; the choice is only not kept.
        }
    });

    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, [this] { m_cmbValue->setFocus(); });

    // Grid: picking, typing quantities and prices, marks.
    connect(m_flex, &ui::FlexGrid::DblClick, this, [this] {
        // An exception must not leave a slot that Qt's event loop has called, so the Error is
        // shown here.
        try {
            Flex_DblClick();
        } catch (const Error &e) {
            tell(e);
        }
    });
    connect(m_flex, &ui::FlexGrid::KeyDown, this, [this](int &key, int) {
        // The key is compared with Qt's codes for both Enter keys and with the character code 13.
        // It is set to 0 before gridEnter, so that the grid does not also act on it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == 13) {
            key = 0;
            gridEnter();
        } else if (key == Qt::Key_Space || key == 32) {
            gridSpace();
        }
    });
    connect(m_flex, &ui::FlexGrid::KeyPress, this, [this](int &ascii) {
        if (ascii == '+') {
            ascii = 0;
            gridPlus();
        }
    });
    connect(m_flex, &ui::FlexGrid::KeyDownEdit, this, [this](int, int, int &key, int) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == 13) {
            key = 0;
            // The open cell is closed first, so that what was typed is in the grid before
            // gridEnter works with the row.
            m_flex->FinishEditing();
            gridEnter();
        }
    });
    connect(m_flex, &ui::FlexGrid::KeyPressEdit, this, [this](int, int, int &ascii) {
        // The plus sign is a command even while a cell is being edited. Setting it to 0 keeps it
        // out of the quantity or price being typed.
        if (ascii == '+') {
            ascii = 0;
            gridPlus();
        }
    });
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this, [this](int row, int c, bool &cancel) {
        const QString key = m_flex->ColKey(c);
        // Typing is allowed in input mode, below the headings and in the quantity and price
        // columns; elsewhere the edit is cancelled. Another typeable column has to be added to
        // this test.
        cancel = !m_inputMode || row < firstDataRow() || !(keyIs(key, "FBillQty") || keyIs(key, "FBillPrice"));
    });
    connect(m_flex, &ui::FlexGrid::EnterCell, this, [this] {
        // In input mode a data cell opens for typing as soon as it is entered. The isEditing test
        // keeps a cell that is already open from being opened again.
        if (m_inputMode && m_flex->Row() >= firstDataRow() && !m_flex->isEditing()) m_flex->EditCell();
    });
    connect(m_flex, &ui::FlexGrid::AfterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        // Moving sideways within a row changes neither the stock text nor the highlight, so only a
        // new row is passed on.
        if (oldRow != newRow) onRowChange(oldRow, newRow);
    });
    connect(m_flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int c) {
        // A negative column means that no column was resized, so there is no width to save.
        if (c < 0) return;
        try {
            m_lib.SaveGridWidths(m_flex, formatKey(), true);
        } catch (const Error &e) {
            tell(e);
        }
    });

    resize(ui::twipsToPixels(DesignWidth), ui::twipsToPixels(DesignHeight));
}

QString frmSearchItem::setting(const QString &key, const QString &dflt) const
{
    // The prefix keeps this window's keys apart from others in the same section, such as
    // ItemView.Font, which Form_Load reads there directly. The key Order is stored as
    // SearchItem.Order.
    return settings::GetSetting(App, Section, QStringLiteral("SearchItem.") + key, dflt);
}

void frmSearchItem::saveSetting(const QString &key, const QString &value) const
{
    settings::SaveSetting(App, Section, QStringLiteral("SearchItem.") + key, value);
}

// Classes have different columns, so the format is stored per class: class 4 uses frmSearchItem4.
QString frmSearchItem::formatKey() const { return QStringLiteral("frmSearchItem%1").arg(m_classId); }

int frmSearchItem::selectedOrder() const
{
    for (int i = 0; i < 4; ++i)
        if (m_optOrder[i]->isChecked()) return i;
    // Falls back to the name, the basis that buildControls also starts with.
    return 1;
}

// Data begins after the heading rows: at row 2 in input mode and at row 1 otherwise.
int frmSearchItem::firstDataRow() const { return m_flex->FixedRows(); }
bool frmSearchItem::hasCol(const QString &key) const { return m_flex->ColIndex(key) >= 0; }
int frmSearchItem::col(const QString &key) const { return m_flex->ColIndex(key); }

QString frmSearchItem::cell(int row, const QString &key) const
{
    // Columns depend on the class, the rights and the mode, so a key may be absent; FPurPrice, for
    // example, needs the purchase price right. That gives an empty text here and a default
    // Currency in num, instead of an access to column -1.
    const int c = col(key);
    return c < 0 ? QString() : m_flex->TextMatrix(row, c);
}

Currency frmSearchItem::num(int row, const QString &key) const
{
    const int c = col(key);
    return c < 0 ? Currency() : m_flex->ValueMatrixCurrency(row, c);
}

bool frmSearchItem::rowPicked(int row) const
{
    // The picked mark is the text colour of the row's first cell. Code that recolours column 0
    // therefore changes which rows count as picked.
    return m_flex->cellProperty(ui::FlexGrid::PropForeColor, row, 0).toLongLong() == PickedBlue;
}

// ---------------------------------------------------------------- load

void frmSearchItem::showEvent(QShowEvent *e)
{
    // The flag is set before Form_Load because loading can open a message box and bring further
    // events. The load comes before the base call, so the window has its columns and size when it
    // appears.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
        // The first activation also comes when the platform reports none.
        QTimer::singleShot(0, this, [this] {
            // The timer runs once control is back in the event loop. If a real activation came
            // first, Form_Activate has already cleared the flag and the search does not run twice.
            if (m_searchOnActivate) Form_Activate();
        });
    }
    QDialog::showEvent(e);
}

// Activations before loading are ignored. A box closed 120 ms ago suppresses the call, one closed
// 800 ms ago does not; while no box has been shown the timer is invalid and nothing is held back.
bool frmSearchItem::event(QEvent *e)
{
    // Coming back from one of this window's own message boxes is no new
    // activation: the cell a refusal put the user on stays current.
    if (e->type() == QEvent::WindowActivate && m_loaded &&
        !(m_boxClosed.isValid() && m_boxClosed.elapsed() < 500))
        Form_Activate();
    return QDialog::event(e);
}

int frmSearchItem::ask(const QString &prompt, int style)
{
    const int answer = ui::MsgBox(prompt, style);
    // The clock starts when the box has been answered, not when it opens, because event measures
    // the time since it closed. Boxes of this window should go through ask or tell, or the
    // following activation moves the current cell.
    m_boxClosed.start();
    return answer;
}

void frmSearchItem::tell(const Error &error)
{
    ui::showError(error);
    m_boxClosed.start();
}

void frmSearchItem::addColumn(const QString &key, const QString &head0, const QString &head1, bool right)
{
    const int c = m_flex->Cols();
    // Columns beyond the limit are left out without an error, so fields read from the data cannot
    // widen the grid without end.
    if (c >= MaxColumns) return;
    m_flex->setCols(c + 1);
    m_flex->setColKey(c, key);
    m_flex->setTextMatrix(0, c, head0);
    // The second heading row exists in input mode only, and the fixed rows must be set before
    // columns are added. A null head1 repeats the first heading so that the two cells can merge;
    // an empty but non-null one would stay blank.
    if (m_flex->FixedRows() > 1) m_flex->setTextMatrix(1, c, head1.isNull() ? head0 : head1);
    m_flex->setColAlignment(c, right ? ui::FlexGrid::AlignRightCenter : ui::FlexGrid::AlignLeftCenter);
}

void frmSearchItem::buildColumns(const QString &table)
{
    // Starts from no columns and adds those of the class. A column key is also the name of the
    // result field that RunSearch puts there, so the keys here and the fields of the search must
    // change together.
    m_flex->setCols(0);
    const bool input = m_inputMode;
    if (table == QLatin1String("t_ICItem") && m_classId == 4 && !m_lib.garment) {
        addColumn(QStringLiteral("FBar_Code"), QStringLiteral("条形码"));
        addColumn(QStringLiteral("FShopNumber"), QStringLiteral("店内码"));
        addColumn(QStringLiteral("FNumber"), QStringLiteral("商品代码"));
        addColumn(QStringLiteral("FName"), QStringLiteral("商品名称"));
        addColumn(QStringLiteral("FModel"), QStringLiteral("规格型号"));
        addColumn(QStringLiteral("FPp"), QStringLiteral("品牌"));
        {
            db::Recordset rs;
            // In SQL "and" binds tighter than "or", so the FKeepDays row is taken whatever its
            // class or FSystem value.
            rs.Open(QStringLiteral("select FFieldDesc, FFieldName from t_ItemDetail "
                                   "where FSystem = 0 and FItemClassID = 4 or FFieldName = 'FKeepDays' "
                                   "order by FFieldID"),
                    m_connString);
            for (; !rs.Eof(); rs.MoveNext()) addColumn(rs["FFieldName"].toString(), rs["FFieldDesc"].toString());
        }
        addColumn(QStringLiteral("FUnit"), QStringLiteral("单位"));
        addColumn(QStringLiteral("FExchange"), QStringLiteral("包装数"));
        // In input mode this column and the next share one top heading, which merges across them,
        // and the second row tells them apart. With a single heading row, each needs its full
        // name.
        addColumn(QStringLiteral("FMainQty"), input ? QStringLiteral("库存") : QStringLiteral("库存辅助数量"),
                  QStringLiteral("辅助数量"), true);
        addColumn(QStringLiteral("FQty"), input ? QStringLiteral("库存") : QStringLiteral("库存总数量"),
                  QStringLiteral("总数量"), true);
        if (input) {
            addColumn(QStringLiteral("FBillQty"), QStringLiteral("发生数"), QStringLiteral("数量"));
            addColumn(QStringLiteral("FBillPrice"), QStringLiteral("发生数"), QStringLiteral("单价"));
            addColumn(QStringLiteral("FHisPrice"), QStringLiteral("上次成交价"));
            addColumn(QStringLiteral("FHisDate"), QStringLiteral("上次成交日期"));
        }
        {
            // One column is added for each price style not hidden for this user. Style 12 gets the
            // key FPrice_12, so the search result must carry a field of that name. The condition's
            // text and its values have to be passed on together.
            QVariantList hidden;
            for (int id : m_hiddenPriceStyles) hidden << id;
            const Condition notHidden = inList(QStringLiteral("FItemID"), hidden, true);
            db::Recordset rs;
            rs.Open(QStringLiteral("select FItemID, FName from t_PriceStyle where %1 order by FNumber collate \"C\"")
                        .arg(notHidden.sql),
                    m_connString, notHidden.values);
            for (; !rs.Eof(); rs.MoveNext())
                addColumn(QStringLiteral("FPrice_%1").arg(rs["FItemID"].toInt()), rs["FName"].toString(), {}, true);
        }
        // The right comes from the caller through pickerState, and Form_Unload clears it, so it
        // has to be granted anew for each opening.
        if (pickerState().purchasePriceRight) {
            addColumn(QStringLiteral("FPurPrice"), QStringLiteral("进价"));
            addColumn(QStringLiteral("FPurPrice_Freight"), QStringLiteral("含运费进价"));
        }
        // The id has no heading because Form_Load hides the column, but it must exist: onRowChange
        // reads the record id from it.
        addColumn(QStringLiteral("FItemID"), QString());
        if (input) {
            m_flex->setToolTip(QStringLiteral("按+号写入单据"));
            for (int c = 0; c < m_flex->Cols(); ++c) {
                const QString key = m_flex->ColKey(c);
                if (!(keyIs(key, "FQty") || keyIs(key, "FMainQty") || keyIs(key, "FBillQty") ||
                      keyIs(key, "FBillPrice")))
                    m_flex->setTextMatrix(1, c, m_flex->TextMatrix(0, c));
                // Merging joins neighbouring heading cells with equal text. A plain column becomes
                // one cell two rows high, while the stock and entry pairs share a top cell above
                // two separate ones.
                m_flex->setMergeCol(c, true);
            }
            m_flex->setMergeCells(ui::FlexGrid::MergeFixedOnly);
            m_flex->setMergeRow(0, true);
            m_flex->setMergeRow(1, true);
        } else {
            m_flex->setRowHeight(0, 420);
        }
    } else if (table == QLatin1String("t_ICItem") && m_lib.garment) {
        // This branch and the two below match the selects in RunSearch; FSupplier, for instance,
        // is the alias given to the joined supplier name.
        addColumn(QStringLiteral("FNumber"), QStringLiteral("代码"));
        addColumn(QStringLiteral("FProductNo"), QStringLiteral("货号"));
        addColumn(QStringLiteral("FName"), QStringLiteral("名称"));
        addColumn(QStringLiteral("FSupplier"), QStringLiteral("供应商"));
        addColumn(QStringLiteral("FItemID"), QString());
    } else if (table == QLatin1String("t_VipCard")) {
        addColumn(QStringLiteral("FNumber"), QStringLiteral("代码"));
        addColumn(QStringLiteral("FName"), QStringLiteral("名称"));
        addColumn(QStringLiteral("FOwner"), QStringLiteral("持卡人"));
        addColumn(QStringLiteral("FItemID"), QString());
    } else {
        addColumn(QStringLiteral("FNumber"), QStringLiteral("代码"));
        addColumn(QStringLiteral("FName"), QStringLiteral("名称"));
        addColumn(QStringLiteral("FItemID"), QString());
    }
}

void frmSearchItem::Form_Load()
{
    // The steps depend on their order and share one try: the first Error ends the load and is
    // shown, and the window still opens with what was set up so far.
    try {
        // 1. The class table.
        QString table;
        {
            db::Recordset rs;
            rs.Open(QStringLiteral("select FTableName from t_ItemClass where FItemClassID = ?"), m_connString,
                    {m_classId});
            if (rs.Eof())
                throw Error(3021, QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，"
                                                 "所需的操作要求一个当前的记录。"));
            table = rs["FTableName"].toString();
        }
        // RunSearch gets the table back from the Library, so this must happen before the first
        // search is started below.
        m_lib.SetCurTableName(table);
        // 2, 3.
        m_chkSup->setVisible(pickerState().supplierId != 0);
        m_hiddenPriceStyles.clear();
        QString hidden = settings::GetSetting(App, QStringLiteral("TempValue"),
                                              QStringLiteral("DisViewPriceID:%1").arg(m_lib.userId));
        // A blank setting becomes the single id 0, so the list of hidden styles has an entry even
        // when the user has hidden nothing.
        if (hidden.trimmed().isEmpty()) hidden = QStringLiteral("0");
        for (const QString &e : listEntries(hidden)) {
            bool ok = false;
            const int id = e.toInt(&ok);
            if (ok) m_hiddenPriceStyles << id;
        }
        // 4. Font and row height shared with the archive lists.
        const QString font = settings::GetSetting(App, Section, QStringLiteral("ItemView.Font"), QStringLiteral("宋体,10"));
        // The setting holds name and size: "宋体,10" gives the name 宋体 and size 10. Without a comma
        // the whole text is the name, and a size that is not above 0 is ignored.
        const qsizetype comma = font.indexOf(QLatin1Char(','));
        m_flex->setFontName(comma >= 0 ? font.left(comma) : font);
        if (comma >= 0 && vb::Val(font.mid(comma + 1)) > 0) m_flex->setFontSize(vb::Val(font.mid(comma + 1)));
        m_flex->setRowHeightMin(int(vb::Val(settings::GetSetting(App, Section, QStringLiteral("ItemView.RowHeight"),
                                                                 QStringLiteral("280")))));
        // 5. The option boxes, taking effect as if clicked.
        m_chkDownShowZeroStock->setChecked(setting(QStringLiteral("DontShowZeroStock"), QStringLiteral("0")) !=
                                           QLatin1String("0"));
        const bool wb = setting(QStringLiteral("SearchWb"), QStringLiteral("0")) != QLatin1String("0");
        m_chkWB->setChecked(wb);
        // setChecked does not emit clicked, so the effect of the click handler is repeated by
        // hand, here and for the stock text below.
        for (QRadioButton *o : m_optOrder) o->setEnabled(!wb);
        m_chkMuliStock->setChecked(setting(QStringLiteral("MuliStock"), QStringLiteral("0")) != QLatin1String("0"));
        m_txtStockQty->setVisible(m_chkMuliStock->isChecked() && m_classId == 4 && !m_lib.garment);
        m_chkSup->setChecked(setting(QStringLiteral("OnlySupItem"), QStringLiteral("0")) != QLatin1String("0"));
        // 6, 7. List selection, or cells to type into.
        m_flex->setSelectionMode(ui::FlexGrid::SelectionListBox);
        m_flex->setEditable(ui::FlexGrid::EditNone);
        const bool offered = m_classId == 4 && !m_lib.garment;
        m_chkInputQty->setVisible(offered);
        m_inputMode = false;
        // Both values are reset first, so a profile row that is not found leaves its setting at 0.
        m_shortStockAction = m_underPriceHandle = 0;
        if (offered) {
            m_chkInputQty->setChecked(setting(QStringLiteral("InputQty"), QStringLiteral("0")) != QLatin1String("0"));
            m_inputMode = m_chkInputQty->isChecked();
        }
        if (m_inputMode) {
            m_flex->setSelectionMode(ui::FlexGrid::SelectionFree);
            m_flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
            db::Recordset rs;
            rs.Open(QStringLiteral("select FKey, FValue from t_systemprofile "
                                   "where lower(FKey) in ('actionwhenshortstock', 'underpricesalehandle')"),
                    m_connString);
            for (; !rs.Eof(); rs.MoveNext()) {
                const qint16 value = qint16(vb::Val(rs["FValue"].toString()));
                if (rs["FKey"].toString().compare(QLatin1String("UnderPriceSaleHandle"), Qt::CaseInsensitive) == 0)
                    m_underPriceHandle = value;
                else
                    m_shortStockAction = value;
            }
        }
        // 8, 9, 10, 11.
        m_cmbValue->setEditText(m_presetText);
        m_flex->setFixedCols(0);
        // Rows are set before fixed rows, which cannot outnumber them, and both before
        // buildColumns, which fills the second heading only when it exists.
        m_flex->setRows(m_inputMode ? 2 : 1);
        m_flex->setFixedRows(m_inputMode ? 2 : 1);
        buildColumns(table);
        for (int c = 0; c < m_flex->Cols(); ++c) m_flex->setFixedAlignment(c, ui::FlexGrid::AlignCenterCenter);
        m_lib.SetGridFormat(m_flex, formatKey());
        // Hidden after the stored format is applied, so that no saved width or visibility brings
        // the id column back.
        m_flex->setColHidden(col(QStringLiteral("FItemID")), true);
        m_flex->setExplorerBar(ui::FlexGrid::ExplorerSort);
        m_flex->setAllowUserResizing(ui::FlexGrid::ResizeColumns);
        // 12, 13.
        m_chkUnClose->setChecked(setting(QStringLiteral("UnClose")) == QLatin1String("1"));
        const int w = int(vb::Val(setting(QStringLiteral("WinWidth"), QString::number(DesignWidth))));
        const int h = int(vb::Val(setting(QStringLiteral("WinHeight"), QString::number(DesignHeight))));
        // Sizes are stored in twips. A stored width or height below 100 is replaced by 1000, so a
        // damaged or blank value cannot leave a window too small to use.
        resize(ui::twipsToPixels(w < 100 ? 1000 : w), ui::twipsToPixels(h < 100 ? 1000 : h));
        const QString left = setting(QStringLiteral("WinLeft")), top = setting(QStringLiteral("WinTop"));
        // The window is moved only if both coordinates were saved; until then the platform places
        // it.
        if (!left.isEmpty() && !top.isEmpty()) move(ui::twipsToPixels(vb::Val(left)), ui::twipsToPixels(vb::Val(top)));
        // 14. The search history.
        {
            // Inserting into an empty editable box changes its text, so the preset is kept aside
            // and put back after the list is filled. m_completing holds off completeText
            // meanwhile.
            const QString typed = m_cmbValue->currentText();
            m_completing = true;
            for (const QString &piece : setting(QStringLiteral("SearchValue")).split(QLatin1Char('|'))) {
                if (piece.isEmpty()) continue;
                int pos = 0;
                while (pos < m_cmbValue->count() && m_cmbValue->itemText(pos) < piece) ++pos;
                // Each piece goes before the first entry that is not smaller, which keeps the list
                // sorted: 11 lands between 10 and 12. completeText takes the first match and so
                // depends on this order.
                m_cmbValue->insertItem(pos, piece);
            }
            m_cmbValue->setEditText(typed);
            m_completing = false;
        }
        // 15.
        chooseBasisAndSearch();
    } catch (const Error &e) {
        tell(e);
    }
}

void frmSearchItem::chooseBasisAndSearch()
{
    const QString text = m_presetText;
    auto isDigit = [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); };
    auto isLatin = [](QChar ch) {
        return (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) || (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'));
    };
    // A long text with a digit at both ends is searched by code, for example 12345678901 with its
    // 11 characters. The characters between are not checked.
    if (text.size() > 10 && m_classId == 4 && isDigit(text.front()) && isDigit(text.back())) {
        m_optOrder[0]->setChecked(true);
        RunSearch();
        return;
    }
    if (text.size() >= 1 && text.size() <= 10) {
        // Up to 10 characters, a leading digit or Latin letter selects the basis 拼音 and another
        // character the name: "abc" gives 2, "螺丝" gives 1. The letter test is limited to A-Z and
        // a-z on purpose, since QChar's own test would also accept Chinese characters.
        m_optOrder[isDigit(text.front()) || isLatin(text.front()) ? 2 : 1]->setChecked(true);
        RunSearch();
        return;
    }
    // An empty text, or a longer one not taken above, uses the basis of the last opening, clamped
    // so that a stored 7 becomes 3 and stays inside m_optOrder. The search waits for the first
    // activation.
    const int order = std::clamp(int(vb::Val(setting(QStringLiteral("Order"), QStringLiteral("1")))), 0, 3);
    m_optOrder[order]->setChecked(true);
    m_searchOnActivate = true;
}

// ---------------------------------------------------------------- unload and layout

void frmSearchItem::done(int result)
{
    // accept and reject both end in done, so this is the one place for saving. The flag keeps a
    // second call from writing the settings again and resetting pickerState.
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    QDialog::done(result);
}

void frmSearchItem::Form_Unload()
{
    try {
        auto yesNo = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
        saveSetting(QStringLiteral("UnClose"), yesNo(m_chkUnClose->isChecked()));
        saveSetting(QStringLiteral("WinWidth"), QString::number(qRound(ui::pixelsToTwips(width()))));
        saveSetting(QStringLiteral("WinHeight"), QString::number(qRound(ui::pixelsToTwips(height()))));
        // Coordinates left of or above the origin are stored as 0, so the window comes back at the
        // edge. lround returns long, hence 0L.
        saveSetting(QStringLiteral("WinLeft"), QString::number(std::max(0L, lround(ui::pixelsToTwips(x())))));
        saveSetting(QStringLiteral("WinTop"), QString::number(std::max(0L, lround(ui::pixelsToTwips(y())))));
        saveSetting(QStringLiteral("Order"), QString::number(selectedOrder()));
        QString history;
        bool textListed = false;
        const QString text = m_cmbValue->currentText();
        for (int i = 0; i < m_cmbValue->count(); ++i) {
            const QString entry = m_cmbValue->itemText(i);
            if (entry.isEmpty()) continue;
            history += entry + QLatin1Char('|');
            if (entry == text) textListed = true;
        }
        // Each entry was followed by a bar. With entries a and b, the text b gives "a|b" and the
        // text c gives "a|b|c". An empty text leaves a trailing bar, whose empty piece Form_Load
        // skips.
        if (textListed)
            history.chop(1);
        else
            history += text;
        saveSetting(QStringLiteral("SearchValue"), history);
        saveSetting(QStringLiteral("OnlySupItem"), yesNo(m_chkSup->isChecked()));
        saveSetting(QStringLiteral("MuliStock"), yesNo(m_chkMuliStock->isChecked()));
    } catch (const Error &e) {
        tell(e);
    }
    // A caller sets these again before each opening.
    PickerState &ps = pickerState();
    // These resets stand outside the try, so they happen even if saving a setting failed.
    ps.supplierId = 0;
    ps.tranType = 0;
    ps.purchasePriceRight = false;
}

void frmSearchItem::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    placeControls();
}

void frmSearchItem::placeControls()
{
    // A resize can arrive before buildControls has created the panel.
    if (!m_top) return;
    m_top->setGeometry(0, 0, width(), m_top->sizeHint().height());
    const int margin = ui::twipsToPixels(30);
    const QPoint boxTop = m_cmbValue->mapTo(this, QPoint(0, 0));
    const int top = std::max(boxTop.y() + m_cmbValue->height() + ui::twipsToPixels(50), m_top->height());
    // isVisibleTo tells whether the text would show with the dialog; isVisible is false until the
    // dialog itself is on screen. In a window 600 high with the grid at 80, a gap of 3 and a stock
    // text of 67, the grid gets 450.
    const int stock = m_txtStockQty->isVisibleTo(this) ? m_txtStockQty->height() : 0;
    const int height = std::max(0, this->height() - top - ui::twipsToPixels(50) - stock);
    m_flex->setGeometry(margin, top, std::max(0, width() - 2 * margin), height);
    m_txtStockQty->setGeometry(margin, top + height, std::max(0, width() - 2 * margin), m_txtStockQty->height());
}

// ---------------------------------------------------------------- keys and activation

void frmSearchItem::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // Esc goes through the cancel button so that the pick flag is cleared; QDialog's own
        // handling would close the window without that.
        m_cmdCancel->click();
        return;
    }
    if (e->key() == Qt::Key_F2) {
        m_cmbValue->setFocus();
        return;
    }
    // Enter belongs to the search box and the grid, never to a button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

bool frmSearchItem::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_cmbValue->lineEdit() || watched == m_cmbValue) {
        if (e->type() == QEvent::FocusIn) {
            Library::TurnOffIme();
        } else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // What the user typed is searched, not the history entry the
                // box proposed after it (still selected): a scanned code in
                // the history would otherwise come back for any prefix of it.
                QLineEdit *edit = m_cmbValue->lineEdit();
                // If 123 was typed and 12345 proposed, the selection runs from 3 to the end and
                // the text is cut back to 123. A selection from position 0 is not a proposal but
                // the user's own, and the whole text is searched.
                if (edit->hasSelectedText() && edit->selectionEnd() == edit->text().size() && edit->selectionStart() > 0) {
                    m_completing = true;
                    edit->setText(edit->text().left(edit->selectionStart()));
                    m_completing = false;
                }
                try {
                    RunSearch();
                } catch (const Error &err) {
                    tell(err);
                }
                // The key ends here; passed on, it would reach the box and the dialog as well.
                return true;
            }
            // Deleting the selected rest of a proposal would otherwise bring the same proposal
            // straight back. The key press comes before the text change, so completeText finds the
            // flag, clears it and skips that one change.
            if (key == Qt::Key_Backspace || key == Qt::Key_Delete) m_skipCompletion = true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frmSearchItem::Form_Activate()
{
    try {
        if (m_searchOnActivate) {
            // Cleared before searching, because an activation during the search, such as after a
            // message box, would start it again.
            m_searchOnActivate = false;
            if (!m_presetText.isEmpty())
                RunSearch();
            else
                m_cmbValue->setFocus();
            return;
        }
        const int first = firstDataRow();
        if (m_flex->Rows() > first) {
            // Later activations go to the first data row, in input mode to its quantity cell. col
            // returns -1 for an absent column, hence the lower bound of 0.
            m_flex->Select(first, m_inputMode ? std::max(0, col(QStringLiteral("FBillQty"))) : 0);
        }
        m_flex->setFocus();
    } catch (const Error &) {
        // Activation only places the focus.
    }
}

void frmSearchItem::onRowChange(int, int newRow)
{
    try {
        if (m_txtStockQty->isVisible() || m_txtStockQty->isVisibleTo(this)) {
            // Only a data row with a record id asks for stock; a heading or a row without an id
            // empties the text, so it does not show the stock of the row before.
            if (newRow >= firstDataRow() && num(newRow, QStringLiteral("FItemID")) > 0)
                ShowStockByStore();
            else
                m_txtStockQty->clear();
        }
        if (m_inputMode && m_flex->Rows() > 2) {
            const int last = m_flex->Cols() - 1;
            // All data rows are whitened and then the current one is coloured, so no earlier
            // highlight has to be remembered. The 2 stands for the two heading rows of input mode
            // and must change with them.
            m_flex->setCellBackColor(2, 0, m_flex->Rows() - 1, last, White);
            if (newRow >= 2) m_flex->setCellBackColor(newRow, 0, newRow, last, LightYellow);
        }
    } catch (const Error &e) {
        tell(e);
    }
}

// ---------------------------------------------------------------- search

void frmSearchItem::completeText(const QString &text)
{
    if (m_completing) return;
    try {
        if (m_skipCompletion) {
            m_skipCompletion = false;
            return;
        }
        for (int i = 0; i < m_cmbValue->count(); ++i) {
            const QString entry = m_cmbValue->itemText(i);
            // The comparison is case-sensitive and the first match in the sorted list wins. An
            // empty text is excluded, since it is the start of every entry.
            if (entry.size() >= text.size() && entry.left(text.size()) == text && !text.isEmpty()) {
                m_completing = true;
                QLineEdit *edit = m_cmbValue->lineEdit();
                edit->setText(entry);
                // The added rest is selected, so the next key replaces it: 12 typed against the
                // entry 1234 selects two characters from position 2.
                edit->setSelection(int(text.size()), int(entry.size() - text.size()));
                m_completing = false;
                return;
            }
        }
    } catch (const Error &e) {
        m_completing = false;
        tell(e);
    }
}

void frmSearchItem::RunSearch()
{
    // The text is read once before the search, so the query and the history entry below use the
    // same value.
    const QString text = m_cmbValue->currentText();
    ui::WaitCursor wait;
    const QString table = m_lib.GetCurTableName();
    std::shared_ptr<db::Recordset> result;
    try {
        // The statement and its values are local to the lambda and result is assigned at its end,
        // so a repeated run starts from nothing and leaves no doubled conditions.
        retryOnLock([&] {
            if (table == QLatin1String("t_ICItem") && m_classId == 4 && !m_lib.garment) {
                ProductSearch search;
                // The procedure gets 0 to 3 for the four bases and 5 for the checked 五笔 box, which
                // overrules them.
                search.fact = m_chkWB->isChecked() ? 5 : selectedOrder();
                search.value = text;
                search.stockName = m_stockName;
                search.hideZeroStock = m_chkDownShowZeroStock->isChecked();
                const PickerState &ps = pickerState();
                search.supplierId = m_chkSup->isChecked() ? ps.supplierId : 0;
                // The same partner id can go in under two arguments. With supplier 17, type 22 and
                // the box unchecked, the supplier argument is 0 and orgaId is 17; with another
                // type and the box checked it is the other way round.
                search.orgaId = ps.tranType == 22 || ps.tranType == 24 ? ps.supplierId : 0;
                result = searchProducts(m_lib, m_connString, search);
                return;
            }
            QString sql;
            QVariantList values;
            QString column;
            // The order of the tests matters: in garment mode each basis but the code searches
            // FProductNo. If no test applies, column stays empty and the statements below leave
            // out the text condition.
            if (m_chkWB->isChecked())
                column = QStringLiteral("FQuickNum_Wb");
            else if (m_optOrder[0]->isChecked())
                column = QStringLiteral("FNumber");
            else if (m_lib.garment && table == QLatin1String("t_ICItem"))
                column = QStringLiteral("FProductNo");
            else if (m_optOrder[1]->isChecked())
                column = QStringLiteral("FName");
            else if (m_optOrder[2]->isChecked())
                column = QStringLiteral("FQuickNum");
            const QString pattern = containsPattern(text);
            if (table == QLatin1String("t_VipCard")) {
                // Cards are matched by name or owner whatever basis is chosen, so the pattern is
                // bound twice. A null FDel counts as not deleted.
                sql = QStringLiteral("select t1.FNumber, t1.FName, t1.FItemID, t2.FOwner from t_Item t1 "
                                     "join t_VipCard t2 on t2.FItemID = t1.FItemID "
                                     "where coalesce(t2.FDel, 0) = 0 and (t2.FName ilike ? or t2.FOwner ilike ?) "
                                     "order by t2.FOwner");
                values = {pattern, pattern};
            } else if (table == QLatin1String("t_ICItem") && m_lib.garment) {
                db::Connection cn(m_connString);
                // The supplier column does not exist in every database. Joining on false then
                // keeps the alias s valid and gives a null FSupplier, so the select list needs no
                // second form.
                const QString supplier = tableExists(cn, QStringLiteral("t_ICItem"), QStringLiteral("FSupplierID"))
                                             ? QStringLiteral("left join t_Supplier s on s.FItemID = t2.FSupplierID ")
                                             : QStringLiteral("left join t_Supplier s on false ");
                sql = QStringLiteral("select t1.FNumber, t1.FName, t1.FItemID, t2.FProductNo, s.FName as FSupplier "
                                     "from t_Item t1 join t_ICItem t2 on t2.FItemID = t1.FItemID ") +
                      supplier + QStringLiteral("where coalesce(t2.FDel, 0) = 0");
                if (!column.isEmpty()) {
                    sql += QStringLiteral(" and t2.%1 ilike ?").arg(column);
                    values << pattern;
                }
                sql += QStringLiteral(" order by t2.FNumber collate \"C\"");
            } else {
                // A table name cannot be bound as a value, so it enters the statement through
                // sqlName.
                sql = QStringLiteral("select FNumber, FName, FItemID from %1 where coalesce(FDel, 0) = 0")
                          .arg(sqlName(table));
                if (table.compare(QLatin1String("t_Organization"), Qt::CaseInsensitive) == 0 &&
                    Library::isKmrAccount()) {
                    const Condition dept = GetDeptLimitSql(m_lib);
                    sql += dept.andClause();
                    // Values are bound by position: the department values must be added before the
                    // pattern, because their condition stands before the text condition.
                    values += dept.values;
                }
                if (!column.isEmpty()) {
                    sql += QStringLiteral(" and %1 ilike ?").arg(column);
                    values << pattern;
                }
                sql += QStringLiteral(" order by FNumber collate \"C\"");
            }
            auto rs = std::make_shared<db::Recordset>();
            rs->Open(sql, m_connString, values);
            result = rs;
        });
    } catch (const Error &e) {
        // The normal cursor is put back before the box opens. Returning here leaves the rows of
        // the previous search in the grid, as they are dropped only after a query has succeeded.
        wait.restore();
        tell(e);
        return;
    }

    // Fill: every cell from the field named like its column.
    const int first = firstDataRow();
    m_flex->setRows(first);
    int found = 0;
    try {
        db::Recordset &rs = *result;
        QStringList keys;
        for (int c = 0; c < m_flex->Cols(); ++c) keys << m_flex->ColKey(c);
        for (; !rs.Eof(); rs.MoveNext()) {
            const int row = m_flex->Rows();
            m_flex->setRows(row + 1);
            ++found;
            for (int c = 0; c < keys.size(); ++c) {
                const QString &key = keys[c];
                // The quantity belongs to the user and starts blank.
                if (keyIs(key, "FBillQty")) continue;
                // The price to be typed is prefilled with the last price from FHisPrice, so both
                // columns read the same field; a null leaves them blank.
                if (keyIs(key, "FHisPrice") || keyIs(key, "FBillPrice")) {
                    const auto v = rs.Fields().Item(QStringLiteral("FHisPrice"));
                    if (!v.isNull()) m_flex->setTextMatrix(row, c, Library::FormatNumberText(v.toDouble()));
                    continue;
                }
                m_flex->setTextMatrix(row, c, cellText(rs.Fields().Item(key).Value()));
            }
        }
    } catch (const Error &e) {
        wait.restore();
        tell(e);
        return;
    }
    wait.restore();
    if (found > 0) {
        if (m_inputMode) {
            const int qc = std::max(0, col(QStringLiteral("FBillQty")));
            m_flex->Select(first, qc);
            m_flex->ShowCell(first, qc);
        } else {
            m_flex->Select(first, 0);
        }
        // After a hit the keyboard moves to the grid, so that the next Enter acts on the selected
        // row and does not repeat the search.
        m_flex->setFocus();
    } else {
        bool listed = false;
        for (int i = 0; i < m_cmbValue->count(); ++i)
            if (m_cmbValue->itemText(i) == text) listed = true;
        // A text that found nothing is added to the list at its sorted place unless it is already
        // there. Form_Unload later stores the list, together with the last text. The edit text is
        // set again because the insertion may change it.
        if (!listed) {
            m_completing = true;
            int pos = 0;
            while (pos < m_cmbValue->count() && m_cmbValue->itemText(pos) < text) ++pos;
            m_cmbValue->insertItem(pos, text);
            m_cmbValue->setEditText(text);
            m_completing = false;
        }
    }
}

}  // namespace zq::archive
