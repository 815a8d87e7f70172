/*
 * Edits levels of points and the goods each level buys, in two grids where the current row on the
 * left decides what the right one shows. Leaving a points row saves its level first and then loads
 * the next one; a refused save cancels the move. The save takes its row from m_levelRow, which
 * ShowJfLevelItems sets, and not from the grid's current row. Code that rebuilds or shortens the
 * points grid raises m_codeMove around it, so that row changes it causes neither save nor load.
 */
#include "promotion/pointseditor.h"

#include "core/error.h"
#include "db/savescope.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::promotion {

using ui::FlexGrid;
namespace mb = ui::mb;

PointsEditor::PointsEditor(const QString &connString, QComboBox *store, QWidget *parent)
    : SchemeEditor(Kind::Points, "截止日期：", connString, store, parent)
{
    QVBoxLayout *v = page();
    auto *h = new QHBoxLayout;
    auto *levels = new QVBoxLayout;
    FlexJfExchange = new FlexGrid(this);
    FlexJfExchange->setObjectName(QStringLiteral("FlexJfExchange"));
    levels->addWidget(FlexJfExchange, 1);
    cmdDelRow = button(QStringLiteral("删除行"), QStringLiteral("cmdDelRow"));
    levels->addWidget(cmdDelRow);
    h->addLayout(levels);
    auto *goods = new QVBoxLayout;
    auto *goodsRow = new QHBoxLayout;
    auto *note = new QLabel(QStringLiteral("赠送以下任一款商品："), this);
    note->setStyleSheet(QStringLiteral("color: blue"));
    goodsRow->addWidget(note);
    cmdRefGoods = button(QStringLiteral("选择商品"), QStringLiteral("cmdRef_3_2"));
    cmdDelGoods = button(QStringLiteral("删除行"), QStringLiteral("cmdDel_3_2"));
    goodsRow->addWidget(cmdRefGoods);
    goodsRow->addWidget(cmdDelGoods);
    Command1 = button(QStringLiteral("保存(&S)"), QStringLiteral("Command1"));
    goodsRow->addWidget(Command1);
    goodsRow->addStretch();
    goods->addLayout(goodsRow);
    FlexGoods = new FlexGrid(this);
    FlexGoods->setObjectName(QStringLiteral("Flex_3_2"));
    goods->addWidget(FlexGoods, 1);
    h->addLayout(goods, 1);
    v->addLayout(h, 1);
    connect(cmdRefGoods, &QPushButton::clicked, this, [this] { pickProducts([this](const auto &ids) { addProducts(ids); }); });
    connect(cmdDelGoods, &QPushButton::clicked, this, [this] { removeCurrentRow(FlexGoods); });
    connect(cmdDelRow, &QPushButton::clicked, this, &PointsEditor::cmdDelRow_Click);
    connect(Command1, &QPushButton::clicked, this, [this] { SaveJfLevel(); });

    setUpItemGrid(FlexGoods, 4, true, false, true);
    setUpBandGrid(FlexJfExchange, {QStringLiteral("积分兑换值")}, {2955}, 10.5, 10);
    // The grid is editable only for the sake of the gift quantity; the other columns are filled
    // from the product and stay as they were read.
    connect(FlexGoods, &FlexGrid::BeforeEdit, this, [this](int, int c, bool &cancel) { cancel = c != col(FlexGoods, "FQty"); });
    followCurrentRow(FlexGoods);
    // A move within one row changes no level, and a page that is not held stores nothing, so both
    // pass without a save or a reload.
    connect(FlexJfExchange, &FlexGrid::BeforeRowColChange, this, [this](int oldRow, int, int newRow, int, bool &cancel) {
        if (m_codeMove || oldRow == newRow || !m_held) return;
        // The goods on the page belong to the level row they were shown for.
        if (!SaveJfLevel()) {
            cancel = true;
            return;
        }
        ShowJfLevelItems(newRow);
    });
}

void PointsEditor::load()
{
    // The read comes before the grid is touched: if it throws, showScheme reports it, the rows
    // stay as they were and m_codeMove is still false.
    const std::vector<Currency> levels = LoadJfLevels(m_cn, m_name);
    m_codeMove = true;
    FlexJfExchange->setRows(1);
    for (const Currency &points : levels) {
        const int row = FlexJfExchange->Rows();
        FlexJfExchange->setRows(row + 1);
        FlexJfExchange->setTextMatrix(row, 0, points.toString());
    }
    // Pads to ten lines below the header for typing new levels: 3 levels make 4 rows and grow to
    // 11, while 12 levels make 13 and stay.
    if (FlexJfExchange->Rows() < 11) FlexJfExchange->setRows(11);
    FlexJfExchange->setRow(1);
    m_codeMove = false;
    // The row handler does nothing while m_codeMove is set, so the first level's goods need this
    // explicit call.
    ShowJfLevelItems(1);
}

void PointsEditor::clear()
{
    FlexGoods->setRows(1);
    m_codeMove = true;
    FlexJfExchange->setRows(1);
    FlexJfExchange->setRows(11);
    m_codeMove = false;
    // Row 0 is the header, so SaveJfLevel finds no level to store until ShowJfLevelItems names a
    // row again.
    m_levelRow = 0;
}

void PointsEditor::addProducts(const std::vector<int> &ids) { addGoods(FlexGoods, ids, false); }

void PointsEditor::cmdDelRow_Click()
{
    if (!m_held) return;
    const int row = FlexJfExchange->Row();
    if (row < 1 || row >= FlexJfExchange->Rows()) return;
    Currency points;
    if (!cellNumber(FlexJfExchange, row, 0, QStringLiteral("积分兑换值"), points)) return;
    if (ui::MsgBox(QStringLiteral("是否删除积分“%1”送商品计划？").arg(points.toString()), mb::Question | mb::YesNo)
        == mb::No)
        return;
    // The row leaves the grid only after the stored level is deleted; on an error it stays, with
    // its goods still shown.
    try {
        const db::SaveScope deleting(db::SaveAction::Delete, QStringLiteral("积分送商品计划"));
        DeleteJfLevel(m_cn, m_name, points);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
        return;
    }
    // Without the flag, the row change from the removal could save the level just deleted back
    // again.
    m_codeMove = true;
    FlexJfExchange->RemoveItem(row);
    m_codeMove = false;
    ShowJfLevelItems(FlexJfExchange->Row());
}

// Dates and store change only when a stored level is found, so a blank or new line keeps those
// already on the page.
void PointsEditor::ShowJfLevelItems(int row)
{
    // The goods go first, so no level ever shows another's.
    FlexGoods->setRows(1);
    m_levelRow = row;
    if (row < 1 || row >= FlexJfExchange->Rows() || m_name.isEmpty()) return;
    const Currency points = Currency::parse(FlexJfExchange->TextMatrix(row, 0).trimmed()).value_or(Currency());
    try {
        const StoredLevel level = LoadJfLevel(m_cn, m_name, points);
        if (level.found) {
            showValidity(level.valid);
        }
        appendProducts(FlexGoods, level.goods, true);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
    }
    // What the page shows now is what is stored: the level left was saved
    // before the move.
    markUnchanged();
}

bool PointsEditor::SaveJfLevel()
{
    // Having nothing to store counts as success, because a false result would make the row handler
    // cancel the move.
    if (!m_held || m_levelRow < 1 || m_levelRow >= FlexJfExchange->Rows()) return true;
    if (!datesExist()) return false;
    PointsLevel level{validity(), {}, {}};
    if (!cellNumber(FlexJfExchange, m_levelRow, 0, QStringLiteral("积分兑换值"), level.points)) return false;
    if (!readGoods(FlexGoods, true, level.goods)) return false;
    try {
        const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("积分送商品计划"));
        // The qualifier is needed: inside the class the plain name means this method, which hides
        // the namespace function that does the storing.
        promotion::SaveJfLevel(m_cn, m_name, level);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
        return false;
    }
    markUnchanged();
    return true;
}

}  // namespace zq::promotion
