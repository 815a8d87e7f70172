/*
 * Edits a scheme that gives goods away, with one gift list and two alternative conditions: buying
 * a listed product, or spending an amount within a band. The grids hold the working data: load
 * fills them from the stored scheme, the picker appends to them through addBuyItems and addGifts,
 * and save reads them back. The checked radio button decides which condition save reads, and
 * nothing is written until the rows it needs have been accepted.
 */
#include "promotion/gifteditor.h"

#include "ui/flexgrid.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zq::promotion {

using ui::FlexGrid;

GiftEditor::GiftEditor(const QString &connString, QComboBox *store, QWidget *parent)
    : SchemeEditor(Kind::Gifts, "截止日期：", connString, store, parent)
{
    QVBoxLayout *v = page();
    auto *variants = new QGridLayout;
    opt_3[0] = new QRadioButton(QStringLiteral("方案一(购买以下任一款商品)"), this);
    opt_3[1] = new QRadioButton(QStringLiteral("方案二（购买金额）"), this);
    for (int i = 0; i < 2; ++i) opt_3[i]->setObjectName(QStringLiteral("opt_3_%1").arg(i));
    opt_3[0]->setChecked(true);
    variants->addWidget(opt_3[0], 0, 0);
    variants->addWidget(opt_3[1], 0, 1);
    FlexBuy = new FlexGrid(this);
    FlexBuy->setObjectName(QStringLiteral("Flex_3_0"));
    FlexGift = new FlexGrid(this);
    FlexGift->setObjectName(QStringLiteral("Flex_3_1"));
    cmdRefBuy = button(QStringLiteral("选择商品"), QStringLiteral("cmdRef_3_0"));
    cmdDelBuy = button(QStringLiteral("删除行"), QStringLiteral("cmdDel_3_0"));
    cmdRefGift = button(QStringLiteral("选择商品"), QStringLiteral("cmdRef_3_1"));
    cmdDelGift = button(QStringLiteral("删除行"), QStringLiteral("cmdDel_3_1"));
    // The picker hands the chosen ids to the function passed in, so the two selection buttons
    // differ only in the list they feed.
    connect(cmdRefBuy, &QPushButton::clicked, this, [this] { pickProducts([this](const auto &ids) { addBuyItems(ids); }); });
    connect(cmdDelBuy, &QPushButton::clicked, this, [this] { removeCurrentRow(FlexBuy); });
    connect(cmdRefGift, &QPushButton::clicked, this, [this] { pickProducts([this](const auto &ids) { addGifts(ids); }); });
    connect(cmdDelGift, &QPushButton::clicked, this, [this] { removeCurrentRow(FlexGift); });
    auto *buyCommands = new QHBoxLayout;
    buyCommands->addWidget(cmdRefBuy);
    buyCommands->addWidget(cmdDelBuy);
    buyCommands->addStretch();
    variants->addLayout(buyCommands, 1, 0);
    variants->addWidget(FlexBuy, 2, 0);
    Flex_3_Amount = new FlexGrid(this);
    Flex_3_Amount->setObjectName(QStringLiteral("Flex_3_Amount"));
    variants->addWidget(Flex_3_Amount, 2, 1);
    v->addLayout(variants, 1);
    auto *giftRow = new QHBoxLayout;
    auto *note = new QLabel(QStringLiteral("赠送以下任一款商品："), this);
    note->setStyleSheet(QStringLiteral("color: blue"));
    giftRow->addWidget(note);
    giftRow->addWidget(cmdRefGift);
    giftRow->addWidget(cmdDelGift);
    giftRow->addStretch();
    v->addLayout(giftRow);
    v->addWidget(FlexGift, 1);

    setUpItemGrid(FlexBuy, 2, false, false, false);
    setUpItemGrid(FlexGift, 3, true, false, true);
    setUpBandGrid(Flex_3_Amount, {QStringLiteral("金额(>)"), QStringLiteral("金额(<=)")}, {1455, 1485}, 10.5, 10);
    for (FlexGrid *g : {FlexBuy, FlexGift}) {
        // Typing is accepted in the quantity column only; the other cells describe the product.
        connect(g, &FlexGrid::BeforeEdit, this, [g](int, int c, bool &cancel) { cancel = c != col(g, "FQty"); });
        followCurrentRow(g);
    }
}

// Goods and bands are looked up separately, each with its own validity. If both are found, the
// bands win, because they set the dates and the radio button last. If neither is found, dates and
// variant stay as they were.
void GiftEditor::load()
{
    const StoredGifts s = LoadGifts(m_cn, m_name);
    if (s.foundItems) {
        showValidity(s.itemsValid);
        opt_3[0]->setChecked(true);
    }
    // Row 0 is the header, so one row means an empty list. This also runs when nothing was found,
    // so no goods of the scheme shown before remain.
    FlexBuy->setRows(1);
    appendProducts(FlexBuy, s.buyItems, false);
    FlexGift->setRows(1);
    appendProducts(FlexGift, s.gifts, true);
    if (s.foundBands) {
        showValidity(s.bandsValid);
        opt_3[1]->setChecked(true);
    }
    blankLines(Flex_3_Amount);
    int row = 0;
    for (const AmountBand &b : s.bands) {
        // The bands start at row 1 and the grid grows only when its blank lines run out: with 10
        // rows, the tenth band sets row to 10 and the grid to 11 rows.
        if (++row >= Flex_3_Amount->Rows()) Flex_3_Amount->setRows(row + 1);
        // "0.00", but never fewer places than stored, so a save keeps the band.
        auto shown = [](const Currency &c) { return c == c.roundHalfAwayFromZero(2) ? c.toString(2) : c.toString(); };
        // 100 shows as "100.00", while 0.125 is not cut to two places.
        Flex_3_Amount->setTextMatrix(row, 0, shown(b.min));
        Flex_3_Amount->setTextMatrix(row, 1, shown(b.max));
    }
}

// Each refusal returns false before SaveGifts is reached, so the stored scheme stays untouched.
// Gifts are required for both variants, goods to buy only for the first.
bool GiftEditor::save()
{
    if (FlexGift->Rows() <= 1) {
        warn("请选择赠送商品！");
        return false;
    }
    GiftScheme s{validity(), opt_3[1]->isChecked(), {}, {}, {}};
    if (!s.byAmount && FlexBuy->Rows() <= 1) {
        warn("请选择购买商品！");
        return false;
    }
    if (!readGoods(FlexGift, true, s.gifts)) return false;
    if (s.byAmount) {
        // Rows are not filtered here: each line whose two cells cellNumber accepts becomes a band.
        for (int r = 1; r < Flex_3_Amount->Rows(); ++r) {
            AmountBand b;
            if (!cellNumber(Flex_3_Amount, r, 0, QStringLiteral("金额(>)"), b.min)
                || !cellNumber(Flex_3_Amount, r, 1, QStringLiteral("金额(<=)"), b.max))
                return false;
            s.bands.push_back(b);
        }
    } else {
        std::vector<GoodsLine> buy;
        if (!readGoods(FlexBuy, false, buy)) return false;
        // Only the ids are carried over, since buying any one of the listed goods is the
        // condition.
        for (const GoodsLine &g : buy) s.buyItems.push_back(g.itemId);
    }
    SaveGifts(m_cn, m_name, s);
    return true;
}

// Empties the three grids only; the dates and the chosen variant stay.
void GiftEditor::clear()
{
    FlexBuy->setRows(1);
    FlexGift->setRows(1);
    blankLines(Flex_3_Amount);
}

// The buy list passes false and the gift list true, as in load and save; the flags have to stay in
// step across these calls.
void GiftEditor::addBuyItems(const std::vector<int> &ids) { addGoods(FlexBuy, ids, false); }

void GiftEditor::addGifts(const std::vector<int> &ids) { addGoods(FlexGift, ids, true); }

}  // namespace zq::promotion
