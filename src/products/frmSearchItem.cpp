/*
 * Runs a product search into a grid and hands back the row the user picks. Form_Load sets up the
 * columns, window placement and criterion from the settings, the first show runs the query with
 * the text given to init, and pick copies the chosen row into the result members before accepting.
 * The grid's column keys are also the field names of the query, so the table of columns, the
 * select list and pick have to agree. Every way of closing goes through done, which stores the
 * window placement.
 */
#include "products/frmSearchItem.h"

#include "archive/library.h"
#include "common/puryear.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "products/module.h"
#include "settings/settings.h"
#include "ui/button.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zq::products {

namespace {

const QString PickKey = QStringLiteral("frmSearchItem");
const QString PickApp = QStringLiteral("ZqSyJxc");
const QString PickSection = QStringLiteral("DefaultValue");

// Window placement and criterion are kept under names such as SearchItem.WinLeft. The grid layout
// is handled apart from them, by the product library under PickKey.
QString pickSetting(const char *key, const QString &fallback)
{
    return settings::GetSetting(PickApp, PickSection, QStringLiteral("SearchItem.") + QLatin1String(key), fallback);
}
void savePickSetting(const char *key, const QString &value)
{
    settings::SaveSetting(PickApp, PickSection, QStringLiteral("SearchItem.") + QLatin1String(key), value);
}

struct PickColumn {
    const char *key, *header;
    int width;
};
// The order here is the column order on first use. Each key is looked up both as a grid column and
// as a recordset field, so a new entry also needs a field of that name in the select of
// cmdQuery_Click. A width of 0 means that Form_Load sets none.
const PickColumn PickColumns[] = {
    {"FNumber", "商品代码", 1400}, {"FName", "品名", 1800},   {"FProductNo", "货号", 1400},
    {"FPp", "品牌", 1000},         {"FSupplier", "供应商", 1400}, {"FUnit", "单位", 600},
    {"FRetailPrice_1", "零售价", 1000}, {"FPurYear", "适用年度", 1000}, {"FItemID", "", 0},
};

}  // namespace

frmSearchItem::frmSearchItem(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearchItem"));
    setWindowTitle(QStringLiteral("搜索查询（按回车选择，ESC关闭）"));
    resize(ui::twipsToPixels(11055), ui::twipsToPixels(7575));

    auto *box = new QVBoxLayout(this);
    actBar = new ui::ToolBands(this);
    actBar->addBand(QStringLiteral("tools"), ui::BandKind::ToolBar);
    actBar->addTool(QStringLiteral("tools"), QStringLiteral("select"), QStringLiteral("取回选定行商品"));
    actBar->addTool(QStringLiteral("tools"), QStringLiteral("pageset"), QStringLiteral("设置表格格式"));
    actBar->addTool(QStringLiteral("tools"), QStringLiteral("exit"), QStringLiteral("关闭"));
    connect(actBar, &ui::ToolBands::ToolClick, this, &frmSearchItem::onTool);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("搜索依据："), this));
    const char *captions[] = {"货号(&A)", "品名(&B)", "零售价小于等于", "零售价大于等于"};
    // The button's position is the criterion number: it is what gets stored as Order and what
    // criterion() switches on. Reordering the captions would change the meaning of stored values.
    for (int i = 0; i < 4; ++i) {
        opt[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        opt[i]->setObjectName(QStringLiteral("opt_%1").arg(i));
        row->addWidget(opt[i]);
        // clicked fires for the user's choice but not for setChecked, so restoring the criterion
        // in Form_Load does not write the setting again.
        connect(opt[i], &QRadioButton::clicked, this,
                [this] { savePickSetting("Order", QString::number(chosenCriterion())); });
    }
    opt[0]->setChecked(true);
    auto *valueLabel = new QLabel(QStringLiteral("搜索内容(&V)："), this);
    row->addWidget(valueLabel);
    cmbValue = new QComboBox(this);
    cmbValue->setObjectName(QStringLiteral("cmbValue"));
    cmbValue->setEditable(true);
    cmbValue->setMinimumWidth(ui::twipsToPixels(2000));
    valueLabel->setBuddy(cmbValue);
    row->addWidget(cmbValue, 1);
    cmdQuery = ui::namedButton(this, "cmdQuery", "搜(&Q)");
    row->addWidget(cmdQuery);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The button takes no room in the row, and without autoDefault the Enter key does not choose
    // it as the dialog's default button.
    cmdCancel->setAutoDefault(false);
    cmdCancel->setFixedSize(0, 0);
    row->addWidget(cmdCancel);
    box->addLayout(row);

    Flex = new ui::FlexGrid(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setEditable(ui::FlexGrid::EditNone);
    box->addWidget(Flex, 1);

    connect(cmdQuery, &QPushButton::clicked, this, &frmSearchItem::cmdQuery_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Flex, &ui::FlexGrid::DblClick, this, &frmSearchItem::pick);
    connect(Flex, &ui::FlexGrid::AfterUserResize, this, [this](int, int) {
        try {
            productLibrary().SaveGridWidths(Flex, PickKey);
        } catch (const Error &e) {
            ui::MsgBox(e.description(), ui::mb::Information);
        }
    });
    cmbValue->installEventFilter(this);
    Flex->installEventFilter(this);
    // Has to come last, since it works on the grid, the combo box and the option buttons created
    // above.
    Form_Load();
}

void frmSearchItem::Form_Load()
{
    try {
        Flex->setCols(int(std::size(PickColumns)));
        Flex->setRows(1);
        Flex->setFixedRows(1);
        Flex->setFixedCols(0);
        for (int c = 0; c < Flex->Cols(); ++c) {
            Flex->setColKey(c, QLatin1String(PickColumns[c].key));
            Flex->setTextMatrix(0, c, QString::fromUtf8(PickColumns[c].header));
            if (PickColumns[c].width) Flex->setColWidth(c, PickColumns[c].width);
        }
        Flex->setColAlignment(Flex->ColIndex(QStringLiteral("FRetailPrice_1")), ui::FlexGrid::AlignRightCenter);
        // The saved layout is applied once keys and default widths exist. FItemID is hidden after
        // it, so the layout cannot leave that column showing.
        productLibrary().SetGridFormat(Flex, PickKey);
        Flex->setColHidden(Flex->ColIndex(QStringLiteral("FItemID")), true);
        cmbValue->setEditText(m_productNo);
        // Settings hold twips while the window works in pixels. The present value, converted to
        // twips, is the fallback, so a window without stored placement stays where it is apart
        // from rounding.
        const auto place = [](const char *key, int now) {
            const int twips = int(vb::Val(pickSetting(key, QString::number(qRound(ui::pixelsToTwips(now))))));
            return ui::twipsToPixels(twips);
        };
        const int w = place("WinWidth", width()), h = place("WinHeight", height());
        // A stored size below 100 twips would leave a window too small to use, so 1000 twips
        // replaces it, for width and height separately.
        resize(w < ui::twipsToPixels(100) ? ui::twipsToPixels(1000) : w,
               h < ui::twipsToPixels(100) ? ui::twipsToPixels(1000) : h);
        move(place("WinLeft", x()), place("WinTop", y()));
        const int order = int(vb::Val(pickSetting("Order", QStringLiteral("0"))));
        opt[order >= 0 && order <= 3 ? order : 0]->setChecked(true);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmSearchItem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The preset text is searched once, when the dialog first comes up.
    if (m_firstShow) {
        m_firstShow = false;
        // init runs after the constructor, so Form_Load still saw an empty text. The preset has to
        // be put in again here, before the query reads it.
        cmbValue->setEditText(m_productNo);
        cmdQuery_Click();
    }
}

// The buttons share one parent and exclude each other, so when none of the first three is checked
// it must be the fourth.
int frmSearchItem::chosenCriterion() const
{
    for (int i = 0; i < 3; ++i)
        if (opt[i]->isChecked()) return i;
    return 3;
}

db::Condition frmSearchItem::criterion(int index, const QString &text)
{
    // Typed wildcards keep their meaning: users search with them.
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    switch (index) {
    case 0: return {QStringLiteral("t1.FProductNo like ?"), {pattern}};
    case 1: return {QStringLiteral("t1.FName like ?"), {pattern}};
    // The cast makes the database compare numbers and not text: as text 90 would sort above 100.
    case 2: return {QStringLiteral("t1.FRetailPrice_1 <= cast(? as numeric)"), {leadingDecimal(text)}};
    default: return {QStringLiteral("t1.FRetailPrice_1 >= cast(? as numeric)"), {leadingDecimal(text)}};
    }
}

void frmSearchItem::cmdQuery_Click()
{
    try {
        const db::Condition where = criterion(chosenCriterion(), cmbValue->currentText());
        db::Connection cn(GetConnString());
        // The two-argument arg fills both places in one pass: %1 takes the criterion, %2 the
        // purchase year expression. Typed text is not part of the statement, it travels in
        // where.values. The left join keeps products without a supplier, and coalesce counts a
        // null FDel as not deleted.
        auto rs = cn.OpenRecordset(
            QStringLiteral("select t1.FNumber, t1.FProductNo, t1.FName, t1.FUnit, t1.FRetailPrice_1, t1.FItemID, "
                           "t1.FPp, t2.FName as FSupplier, %2 as FPurYear "
                           "from t_ICItem t1 left join t_Supplier t2 on t1.FSupplierID = t2.FItemID "
                           "where coalesce(t1.FDel, 0) = 0%1")
                .arg(where.andClause(), common::purchaseYearSql(QStringLiteral("t1"))),
            where.values);
        // Old results are dropped only once the query has succeeded, so a failed search leaves the
        // previous rows on screen. Row 0 is the header and stays.
        Flex->setRows(1);
        for (; !rs->Eof(); rs->MoveNext()) {
            const int r = Flex->Rows();
            Flex->setRows(r + 1);
            for (const PickColumn &c : PickColumns) {
                const QString key = QLatin1String(c.key);
                const QVariant value = rs->Fields(key);
                // Null fields leave their cell blank. A price of 1234.5 is shown as 1,234.50; the
                // other columns take the plain text of the value.
                if (value.isNull()) continue;
                Flex->setTextMatrix(r, Flex->ColIndex(key),
                                    key == QLatin1String("FRetailPrice_1") ? vb::Format(value, QStringLiteral("#,0.00"))
                                                                           : value.toString());
            }
        }
        // With results the focus moves to the grid on the first row, so a second Enter picks it.
        // Without results it returns to the text for another try.
        if (Flex->Rows() > 1) {
            Flex->setRow(1);
            Flex->setCol(1);
            Flex->setFocus();
        } else {
            cmbValue->setFocus();
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

void frmSearchItem::pick()
{
    const int r = Flex->Row();
    // Row 0 is the header, and an empty or zero FItemID is no product; both leave the dialog open
    // and the results unchanged.
    if (r < 1) return;
    const int id = int(vb::Val(Flex->TextMatrix(r, Flex->ColIndex(QStringLiteral("FItemID")))));
    if (id == 0) return;
    m_itemId = id;
    // Replaces the text given to init. After a cancel ProductNo() therefore still returns that
    // text, and OK() tells the two cases apart.
    m_productNo = Flex->TextMatrix(r, Flex->ColIndex(QStringLiteral("FProductNo")));
    m_itemNumber = Flex->TextMatrix(r, Flex->ColIndex(QStringLiteral("FNumber")));
    m_ok = true;
    accept();
}

void frmSearchItem::onTool(const QString &key)
{
    if (key == QLatin1String("select")) {
        pick();
    } else if (key == QLatin1String("pageset")) {
        try {
            // Cols() - 1 is 8 here: the number of columns without FItemID, which is the last one,
            // and also its index.
            productLibrary().ShowPageSet(Flex, Flex->Cols() - 1, PickKey);
        } catch (const Error &e) {
            ui::MsgBox(e.description(), ui::mb::Information);
        }
    } else if (key == QLatin1String("exit")) {
        reject();
    }
}

bool frmSearchItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == cmbValue)
                cmdQuery_Click();
            else if (watched == Flex)
                pick();
            // Enter is consumed for both watched controls, so it does not travel on to the dialog
            // and press a default button as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSearchItem::done(int result)
{
    // accept and reject both end in done. The flag keeps the placement from being stored twice,
    // and storing comes before the base class hides the window.
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    QDialog::done(result);
}

void frmSearchItem::Form_Unload()
{
    try {
        // Negative positions are stored as 0, so a window moved partly past the left or top edge
        // comes back at that edge.
        const auto twips = [](int px) { return QString::number(std::max(0L, lround(ui::pixelsToTwips(px)))); };
        savePickSetting("WinLeft", twips(x()));
        savePickSetting("WinTop", twips(y()));
        savePickSetting("WinWidth", twips(width()));
        savePickSetting("WinHeight", twips(height()));
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

}  // namespace zq::products
