/*
 * Runs one search at a time against t_ICItem, lists the hits in a grid and hands the ids of the
 * marked rows back as one comma-joined text. Enter in the search box goes through eventFilter to
 * cmdQuery_Click; Enter or a double click in the grid goes to ReturnSelection, which stores the
 * ids before it accepts the dialog. OK() and SelectID() are therefore meant to be read once the
 * dialog has ended. The window's place is restored in Form_Load and saved once on the way out,
 * while column widths are saved after each drag.
 */
#include "promotion/frmSearchItem.h"

#include "common/gridformat.h"
#include "core/currency.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "vb/vb.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QVBoxLayout>

namespace zq::promotion {

namespace {

using ui::FlexGrid;

const char *const App = "ZqSyJxc";
const char *const Section = "DefaultValue";
// Names the grid layout both when it is read in Form_Load and when it is saved after a column
// drag; with two different keys the widths would not come back.
const char *const FormatKey = "frmSearchItem";

struct Column {
    const char *key;
    const char *header;
};
// The order here is the order of the grid's columns. Each key also names a column of the select in
// cmdQuery_Click, so a key renamed here needs the same alias there. Form_Load counts on eight
// entries.
const Column Columns[] = {{"FProductNo", "货号"}, {"FName", "品名"},   {"FPp", "品牌"},
                          {"FSupplier", "供应商"}, {"FUnit", "单位"},  {"FRetailPrice_1", "零售价"},
                          {"FPurYear", "上市年度"}, {"FItemID", ""}};

// The fixed column each search option compares.
const char *const OptionColumns[] = {"i.FProductNo", "i.FName", "i.FPurYear", "i.FQuarter", "i.Fpp"};

// The leading number of a text ("12.5元" is 12.5), 0 when it has none.
Currency leadingNumber(const QString &text)
{
    // Anchored at the start, so "约12" gives 0 and "1,200" gives 1, because the comma ends the
    // match.
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const auto m = re.match(text);
    return m.hasMatch() ? Currency::fromStringRounded(m.captured(0)) : Currency();
}

// "%" is the user's wildcard; "_" and "\" stand for themselves.
QString likePattern(const QString &text)
{
    // "A_1%" becomes "A\_1%". The query has no ESCAPE clause, so this counts on a database whose
    // LIKE takes the backslash as its escape by default.
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('_') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Text that does not parse as a whole number, empty text included, gives the fallback; a stored 0
// stays 0.
int setting(const char *key, int fallback)
{
    bool ok = false;
    const int v = settings::GetSetting(QLatin1String(App), QLatin1String(Section), QLatin1String(key)).toInt(&ok);
    return ok ? v : fallback;
}

}  // namespace

// Form_Load comes last because it needs the finished grid, and because it resizes and moves the
// window after the default size has been set.
frmSearchItem::frmSearchItem(const QString &connString, QWidget *parent) : QDialog(parent), m_cn(connString)
{
    setObjectName(QStringLiteral("frmSearchItem"));
    setWindowTitle(QStringLiteral("搜索查询（按回车选择，ESC关闭）"));
    resize(ui::twipsSize(9450, 7620));

    auto *layout = new QVBoxLayout(this);
    actBar = new QToolBar(this);
    actBar->setObjectName(QStringLiteral("actBar"));
    QAction *select = actBar->addAction(QStringLiteral("取回选定行商品"));
    select->setObjectName(QStringLiteral("select"));
    QAction *exit = actBar->addAction(QStringLiteral("关闭"));
    exit->setObjectName(QStringLiteral("exit"));
    connect(select, &QAction::triggered, this, [this] { actBar_ToolClick(QStringLiteral("select")); });
    connect(exit, &QAction::triggered, this, [this] { actBar_ToolClick(QStringLiteral("exit")); });
    layout->addWidget(actBar);

    auto *basis = new QGroupBox(QStringLiteral("搜索依据："), this);
    auto *basisRow = new QHBoxLayout(basis);
    // The position of a caption is its option number in cmdQuery_Click: 0 to 4 index
    // OptionColumns, 5 is the price limit. Reordering the captions means reordering that table
    // too.
    const char *const captions[] = {"货号(&A)", "品名(&B)", "上市年度", "适用季度", "品牌", "零售价小于等于"};
    for (int i = 0; i < 6; ++i) {
        opt[i] = new QRadioButton(QString::fromUtf8(captions[i]), basis);
        opt[i]->setObjectName(QStringLiteral("opt_%1").arg(i));
        basisRow->addWidget(opt[i]);
    }
    opt[0]->setChecked(true);
    layout->addWidget(basis);

    auto *searchRow = new QHBoxLayout;
    auto *valueLabel = new QLabel(QStringLiteral("搜索内容(&V)："), this);
    searchRow->addWidget(valueLabel);
    cmbValue = new QComboBox(this);
    valueLabel->setBuddy(cmbValue);
    cmbValue->setObjectName(QStringLiteral("cmbValue"));
    cmbValue->setEditable(true);
    // Without this, Enter in an editable combo box would add the typed text to its list.
    cmbValue->setInsertPolicy(QComboBox::NoInsert);
    cmbValue->installEventFilter(this);
    // The inner line edit exists only once the box is editable, so this has to follow setEditable.
    // Both objects are watched because either can be the one that receives the key.
    cmbValue->lineEdit()->installEventFilter(this);
    searchRow->addWidget(cmbValue, 1);
    cmdQuery = new QPushButton(QStringLiteral("搜(&Q)"), this);
    cmdQuery->setObjectName(QStringLiteral("cmdQuery"));
    cmdQuery->setAutoDefault(false);
    connect(cmdQuery, &QPushButton::clicked, this, &frmSearchItem::cmdQuery_Click);
    searchRow->addWidget(cmdQuery);
    auto *hint = new QLabel(QStringLiteral("通配符：%"), this);
    hint->setStyleSheet(QStringLiteral("color: red"));
    searchRow->addWidget(hint);
    layout->addLayout(searchRow);

    Flex = new FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->installEventFilter(this);
    connect(Flex, &FlexGrid::DblClick, this, [this] { ReturnSelection(); });
    // A layout that cannot be stored is dropped without a message; only the remembered widths are
    // lost.
    connect(Flex, &FlexGrid::AfterUserResize, this, [this](int, int) {
        try {
            // The whole layout, so that the first resize is kept too.
            common::SaveGridWidths(Flex, m_cn, QLatin1String(FormatKey), false);
        } catch (const Error &) {
        }
    });
    layout->addWidget(Flex, 1);
    Form_Load();
}

// Columns and keys are set up first, then the saved layout is laid over them, then come the
// settings that layout must not change, and last the window's place.
void frmSearchItem::Form_Load()
{
    Flex->setCols(8);
    Flex->setRows(1);
    Flex->setFixedRows(1);
    Flex->setFixedCols(0);
    for (int c = 0; c < 8; ++c) {
        Flex->setColKey(c, QLatin1String(Columns[c].key));
        Flex->setTextMatrix(0, c, QString::fromUtf8(Columns[c].header));
    }
    Flex->setAllowUserResizing(FlexGrid::ResizeColumns);
    // A layout that cannot be read is reported, but the dialog still opens with the columns as set
    // above.
    try {
        common::SetGridFormat(Flex, m_cn, QLatin1String(FormatKey));
    } catch (const Error &e) {
        ui::showError(e);
    }
    // After the saved format, so that it cannot undo them.
    Flex->setColHidden(Flex->ColIndex(QStringLiteral("FItemID")), true);
    for (int c = 0; c < 8; ++c) Flex->setFixedAlignment(c, FlexGrid::AlignCenterCenter);
    Flex->setSelectionMode(FlexGrid::SelectionListBox);

    const QRect own = geometry();
    // The current size in twips is the fallback, so without a saved size the window keeps the one
    // from the constructor. A stored size below 100 twips is replaced by 1000, so a saved 40
    // cannot open as a sliver.
    const int w = setting("SearchItem.WinWidth", int(ui::pixelsToTwips(own.width())));
    const int h = setting("SearchItem.WinHeight", int(ui::pixelsToTwips(own.height())));
    resize(ui::twipsToPixels(w < 100 ? 1000 : w), ui::twipsToPixels(h < 100 ? 1000 : h));
    // -1 stands for "nothing saved". The window moves only when both values are 0 or more, which
    // savePlace ensures by storing negative positions as 0.
    const int left = setting("SearchItem.WinLeft", -1);
    const int top = setting("SearchItem.WinTop", -1);
    if (left >= 0 && top >= 0) move(ui::twipsToPixels(left), ui::twipsToPixels(top));
}

void frmSearchItem::cmdQuery_Click()
{
    const QString text = cmbValue->currentText();
    int option = 0;
    for (int i = 0; i < 6; ++i)
        if (opt[i]->isChecked()) option = i;
    QString condition;
    QVariant value;
    if (option == 5) {
        // Text without a leading number counts as 0 here, so it finds only products priced at 0 or
        // less.
        condition = QStringLiteral("i.FRetailPrice_1 <= ?");
        value = leadingNumber(text).toVariant();
    } else {
        // Only the column name from the fixed table is put into the statement; what the user typed
        // travels as a bound value. No wildcard is added: "A1" does not find "A12", "A1%" does.
        condition = QStringLiteral("%1 like ?").arg(QLatin1String(OptionColumns[option]));
        value = likePattern(text);
    }
    // Drops the old hits but keeps the header. As this happens before the query, a failed search
    // does not leave the previous result on screen.
    Flex->setRows(1);
    try {
        db::Connection cn(m_cn);
        // The left join keeps products without a supplier. Year and quarter are shown joined, as
        // in "2024.3", but the options compare the two columns separately, so that text is no
        // match for the year option.
        auto rs = cn.OpenRecordset(
            QStringLiteral("select i.FProductNo, i.FName, i.FUnit, i.FRetailPrice_1, "
                           "i.FPurYear || '.' || i.FQuarter as FPurYear, i.FItemID, i.Fpp as FPp, s.FName as FSupplier "
                           "from t_ICItem i left join t_Supplier s on s.FItemID = i.FSupplierID where %1")
                .arg(condition),
            {value});
        for (; !rs->Eof(); rs->MoveNext()) {
            const int row = Flex->Rows();
            Flex->setRows(row + 1);
            // The price is missing from this list because it is formatted below; 1234.5 shows as
            // "1,234.50". Null values leave their cells blank.
            for (const char *key : {"FProductNo", "FName", "FUnit", "FPurYear", "FItemID", "FPp", "FSupplier"}) {
                const QVariant v = rs->value(QLatin1String(key));
                if (!v.isNull()) Flex->setTextMatrix(row, Flex->ColIndex(QLatin1String(key)), v.toString());
            }
            const QVariant price = rs->value(QStringLiteral("FRetailPrice_1"));
            if (!price.isNull())
                Flex->setTextMatrix(row, Flex->ColIndex(QStringLiteral("FRetailPrice_1")),
                                    vb::Format(Currency::fromVariant(price).toVariant(), QStringLiteral("#,0.00")));
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
    // Marking the first hit and focusing the grid lets a second Enter take it back at once.
    // Without hits the focus returns to the box for another try.
    if (Flex->Rows() > 1) {
        Flex->Select(1, 0, 1, Flex->Cols() - 1);
        Flex->setIsSelected(1, true);
        Flex->setFocus();
    } else {
        cmbValue->setFocus();
    }
}

// Starting from "0" lets each id be added with a comma in front: marked rows with ids 15 and 27
// give "0,15,27". Header rows and rows without an id are skipped, and if nothing remains the
// dialog stays open with its result unchanged.
void frmSearchItem::ReturnSelection()
{
    QString ids = QStringLiteral("0");
    const int idCol = Flex->ColIndex(QStringLiteral("FItemID"));
    int marked = 0;
    for (int i = 0; i < Flex->SelectedRows(); ++i) {
        const int row = Flex->SelectedRow(i);
        if (row < Flex->FixedRows()) continue;
        const QString id = Flex->TextMatrix(row, idCol).trimmed();
        if (id.isEmpty()) continue;
        // The round trip through a number keeps everything but digits, signs and commas out of the
        // list; text that is no number becomes 0.
        ids += QLatin1Char(',') + QString::number(id.toLongLong());
        ++marked;
    }
    if (marked == 0) return;
    m_selectId = ids;
    m_ok = true;
    accept();
}

void frmSearchItem::actBar_ToolClick(const QString &key)
{
    if (key == QLatin1String("select")) ReturnSelection();
    else if (key == QLatin1String("exit")) reject();
}

// Sees the keys of the search box and the grid before they do. Returning true consumes the key, so
// neither widget acts on it a second time.
bool frmSearchItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (enter && (watched == cmbValue || watched == cmbValue->lineEdit())) {
            cmdQuery_Click();
            return true;
        }
        if (enter && watched == Flex) {
            ReturnSelection();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSearchItem::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the box or the grid, never to a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    // Other keys keep their usual meaning. Escape still rejects the dialog when the focus is on a
    // widget the filter does not watch, such as an option button.
    QDialog::keyPressEvent(event);
}

void frmSearchItem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first showing puts the focus in the box; a later one leaves it where it was.
    if (!m_activated) {
        m_activated = true;
        cmbValue->setFocus();
    }
}

void frmSearchItem::savePlace()
{
    // One closing can come here twice, since QDialog::closeEvent goes on to reject and so to done.
    // The flag is set before the attempt, so a failed save is not repeated either.
    if (m_placeSaved) return;
    m_placeSaved = true;
    try {
        const QRect g = geometry();
        auto save = [](const char *key, int value) {
            settings::SaveSetting(QLatin1String(App), QLatin1String(Section), QLatin1String(key), QString::number(value));
        };
        save("SearchItem.WinWidth", int(ui::pixelsToTwips(g.width())));
        save("SearchItem.WinHeight", int(ui::pixelsToTwips(g.height())));
        save("SearchItem.WinLeft", std::max(0, int(ui::pixelsToTwips(g.x()))));
        save("SearchItem.WinTop", std::max(0, int(ui::pixelsToTwips(g.y()))));
    } catch (const Error &) {
    }
}

void frmSearchItem::closeEvent(QCloseEvent *event)
{
    savePlace();
    QDialog::closeEvent(event);
}

void frmSearchItem::done(int result)
{
    // accept and reject both end in done, so this covers the toolbar, Enter and Escape. The place
    // is read before the base class hides the window.
    savePlace();
    QDialog::done(result);
}

}  // namespace zq::promotion
