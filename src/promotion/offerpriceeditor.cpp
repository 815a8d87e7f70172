/*
 * Edits a scheme of offer prices: a list of products, each with a price and possibly a rate, under
 * a validity and an optional time window. Rows come from load or from the product picker. A typed
 * rate and the batch dialog both go through rateEdited, which works out the price from the retail
 * price. save walks the rows, stops at the first one it refuses and writes the scheme only when
 * all of them have passed.
 */
#include "promotion/offerpriceeditor.h"

#include "bills/frmBillZkRate.h"
#include "core/error.h"
#include "core/typednumber.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace zq::promotion {

using ui::FlexGrid;
namespace mb = ui::mb;

SpecialPriceEditor::SpecialPriceEditor(const QString &connString, QComboBox *store, QWidget *parent)
    : SchemeEditor(Kind::SpecialPrice, "截止日期：", connString, store, parent)
{
    QVBoxLayout *v = page();
    auto *window = new QHBoxLayout;
    chkLimitTime = new QCheckBox(QStringLiteral("限定时间：从"), this);
    chkLimitTime->setObjectName(QStringLiteral("chkLimitTime"));
    dtpFromTime = new QTimeEdit(this);
    dtpFromTime->setObjectName(QStringLiteral("dtpFromTime"));
    dtpToTime = new QTimeEdit(this);
    dtpToTime->setObjectName(QStringLiteral("dtpToTime"));
    for (QTimeEdit *t : {dtpFromTime, dtpToTime}) {
        t->setDisplayFormat(QStringLiteral("HH:mm"));
        t->setEnabled(false);
    }
    window->addWidget(chkLimitTime);
    window->addWidget(dtpFromTime);
    window->addWidget(new QLabel(QStringLiteral("到："), this));
    window->addWidget(dtpToTime);
    window->addStretch();
    v->addLayout(window);
    // The check box alone decides whether the times can be edited. Unticking it keeps the times in
    // their fields.
    connect(chkLimitTime, &QCheckBox::toggled, this, [this](bool on) {
        dtpFromTime->setEnabled(on);
        dtpToTime->setEnabled(on);
    });
    auto *commands = new QHBoxLayout;
    cmdRefItem = button(QStringLiteral("选择商品"), QStringLiteral("cmdRefItem"));
    cmdDel = button(QStringLiteral("删除行"), QStringLiteral("cmdDel"));
    cmdClear = button(QStringLiteral("删除全部"), QStringLiteral("cmdClear"));
    cmdZk = button(QStringLiteral("批量折扣"), QStringLiteral("cmdZk"));
    chkTj = new QCheckBox(QStringLiteral("排除特价商品"), this);
    chkTj->setObjectName(QStringLiteral("chkTj"));
    chkTj->setChecked(true);
    // The list type is spelled out because buttons and a check box have no common type that the
    // braces could deduce.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdRefItem, cmdDel, cmdClear, cmdZk, chkTj}) commands->addWidget(w);
    auto *legend = new QLabel(QStringLiteral("红色表示为特价商品!"), this);
    legend->setStyleSheet(QStringLiteral("color: red"));
    commands->addWidget(legend);
    commands->addStretch();
    v->addLayout(commands);
    Flex_1 = new FlexGrid(this);
    Flex_1->setObjectName(QStringLiteral("Flex_1"));
    v->addWidget(Flex_1, 1);
    connect(cmdRefItem, &QPushButton::clicked, this, [this] { pickProducts([this](const auto &ids) { addProducts(ids); }); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { removeCurrentRow(Flex_1); });
    connect(cmdClear, &QPushButton::clicked, this, &SpecialPriceEditor::cmdClear_Click);
    connect(cmdZk, &QPushButton::clicked, this, &SpecialPriceEditor::cmdZk_Click);

    setUpItemGrid(Flex_1, 1, true, true, false);
    // Only the offer price and the rate can be typed over.
    connect(Flex_1, &FlexGrid::BeforeEdit, this, [this](int, int c, bool &cancel) {
        cancel = c != col(Flex_1, "FYhPrice") && c != col(Flex_1, "FZkRate");
    });
    // This fires for price edits too, which rateEdited ignores: a typed price stands as entered
    // and does not change the rate beside it.
    connect(Flex_1, &FlexGrid::AfterEdit, this, &SpecialPriceEditor::rateEdited);
    followCurrentRow(Flex_1);
}

// Unticking the box also disables both time fields through its toggled signal.
void SpecialPriceEditor::resetTimes()
{
    chkLimitTime->setChecked(false);
    dtpFromTime->setTime(QTime(0, 0));
    dtpToTime->setTime(QTime(0, 0));
}

void SpecialPriceEditor::load()
{
    const StoredSpecialPrice s = LoadSpecialPrice(m_cn, m_name);
    if (s.found) {
        showValidity(s.head.valid);
        // Reset first, or a scheme without a time limit would show the times of the scheme loaded
        // before it.
        resetTimes();
        if (s.head.limitTime) {
            dtpFromTime->setTime(s.head.fromTime);
            dtpToTime->setTime(s.head.toTime);
            // Ticking the box enables both time fields through its signal, so they need no
            // separate call.
            chkLimitTime->setChecked(true);
        }
    }
    // The rows are replaced even when no scheme was found, while dates and times then stay as they
    // are.
    Flex_1->setRows(1);
    for (const ProductLine &p : s.lines) {
        const int row = Flex_1->Rows();
        Flex_1->setRows(row + 1);
        fillProductRow(Flex_1, row, p);
        // Shown as "0.00", but never with fewer places than stored, so a save keeps it.
        const Currency price = Currency::fromVariant(p.yhPrice);
        Flex_1->setTextMatrix(row, col(Flex_1, "FYhPrice"),
                              price == price.roundHalfAwayFromZero(2) ? price.toString(2) : price.toString());
        const Currency rate = Currency::fromVariant(p.zkRate);
        // A rate of zero or less is not written to its cell.
        if (rate > Currency()) Flex_1->setTextMatrix(row, col(Flex_1, "FZkRate"), rate.toString());
    }
}

// Returns false at the first refusal, before SaveSpecialPrice is called, so a scheme is never
// stored with only part of its rows.
bool SpecialPriceEditor::save()
{
    if (Flex_1->Rows() <= 1) {
        warn("请设置促销商品！");
        return false;
    }
    // The times are passed on even when the box is unticked; the flag beside them says whether the
    // limit applies.
    SpecialPriceScheme s{validity(), chkLimitTime->isChecked(), dtpFromTime->time(), dtpToTime->time(), {}};
    for (int r = 1; r < Flex_1->Rows(); ++r) {
        SpecialPriceLine l;
        Currency id, price;
        if (!cellNumber(Flex_1, r, col(Flex_1, "FItemID"), QStringLiteral("商品"), id)
            || !cellNumber(Flex_1, r, col(Flex_1, "FZkRate"), QStringLiteral("折率(%)"), l.zkRate))
            return false;
        // The till rings an offer at what an amount keeps: more places are refused, not kept unseen.
        if (!cellNumber(Flex_1, r, col(Flex_1, "FYhPrice"), QStringLiteral("优惠价"), price)) return false;
        l.itemId = int(id.toInt64Truncated());
        // A product may stand in the list only once, as two lines could carry two prices for it.
        if (repeatsEarlierLine(Flex_1, r, l.itemId)) return false;
        l.yhPrice = Decimal6::fromCurrency(price);
        // A product needs a rate or a price. Rate 80 with price 0 passes, rate 0 with price 0 is
        // refused, and the price cell is then selected and scrolled into view so the user lands on
        // the gap.
        if (l.itemId > 0 && l.zkRate.isZero() && l.yhPrice.isZero()) {
            warn("请输入优惠价格！");
            Flex_1->Select(r, col(Flex_1, "FYhPrice"));
            Flex_1->ShowCell(r, col(Flex_1, "FYhPrice"));
            return false;
        }
        s.lines.push_back(l);
    }
    SaveSpecialPrice(m_cn, m_name, s);
    return true;
}

// Unlike cmdClear_Click this does not ask, and it leaves dates and times alone.
void SpecialPriceEditor::clear() { Flex_1->setRows(1); }

// The base class prepares the common part first; the time window belongs to this page alone and
// has to be reset here.
void SpecialPriceEditor::startNew(const QDate &today)
{
    SchemeEditor::startNew(today);
    resetTimes();
}

void SpecialPriceEditor::addProducts(const std::vector<int> &ids)
{
    // The low byte is the red part here (0xBBGGRR), the reverse of the usual web notation.
    constexpr qint64 Red = 0x0000FF;
    try {
        for (const PickedProduct &p : ReadProducts(m_cn, ids)) {
            // With the box ticked, products flagged disZk are left out without a message;
            // unticked, they are added and marked red and bold, as the legend says.
            if (p.disZk && chkTj->isChecked()) continue;
            // Keeps a listed product from being added again, which save would refuse later.
            if (refuseListed(Flex_1, p)) continue;
            const int row = Flex_1->Rows();
            Flex_1->setRows(row + 1);
            fillProductRow(Flex_1, row, p.line);
            if (p.disZk) {
                Flex_1->setCellForeColor(row, 0, row, Flex_1->Cols() - 1, Red);
                Flex_1->setCellFontBold(row, 0, row, Flex_1->Cols() - 1, true);
            }
        }
    } catch (const Error &e) {
        // Rows added before an error stay in the grid.
        ui::MsgBox(e.description(), mb::Information);
    }
}

void SpecialPriceEditor::cmdClear_Click()
{
    if (ui::MsgBox(QStringLiteral("是否删除全部优惠商品？"), mb::Question | mb::YesNo) == mb::No) return;
    // Only the grid is emptied; the stored scheme changes no earlier than the next save.
    Flex_1->setRows(1);
}

void SpecialPriceEditor::cmdZk_Click()
{
    bills::frmBillZkRate dialog(window());
    dialog.exec();
    if (dialog.OK()) {
        const Currency rate = dialog.ZkRate();
        // The rate goes into every row and replaces rates and prices typed by hand. rateEdited is
        // called for each row so that the price follows just as it does after a typed rate.
        for (int r = 1; r < Flex_1->Rows(); ++r) {
            Flex_1->setTextMatrix(r, col(Flex_1, "FZkRate"), rate.toString());
            rateEdited(r, col(Flex_1, "FZkRate"));
        }
    }
    ui::MsgBox(QStringLiteral("OK！"));
}

// Acts on the rate column only. The guard also means that writing the price below cannot set off
// another calculation.
void SpecialPriceEditor::rateEdited(int row, int c)
{
    if (c != col(Flex_1, "FZkRate")) return;
    auto number = [&](const char *key) {
        // A cell that does not read as a number counts as 0, so the calculation runs even for an
        // empty rate or retail price.
        return readTypedNumber(Flex_1->TextMatrix(row, col(Flex_1, key))).value_or(Currency());
    };
    // The result overwrites the price in the row and is written with two places.
    Flex_1->setTextMatrix(row, col(Flex_1, "FYhPrice"), OfferPrice(number("FRetailPrice"), number("FZkRate")).toString(2));
}

}  // namespace zq::promotion
