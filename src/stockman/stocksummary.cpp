/*
 * Builds the criteria dialog of the stock summaries from an options value, remembers its choices
 * and turns them into one SummaryCriteria. The constructor lays out and wires the controls first
 * and only then fills them from the module and the database, so the wiring already answers while
 * values are restored. The grouping decides whether the level counts, which both cmbTotal_Click
 * and cmdOk_Click ask of levelsUsed. cmdOk_Click checks the input, finds the price column through
 * priceField and hands the result on by confirm. The destructor stores grouping and level whether
 * or not the dialog was confirmed.
 */
#include "stockman/stocksummary.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "reportframe/criteriadialog.h"
#include "stockman/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>

#include <cmath>

namespace zq::stockman {

using reportframe::shortDate;

namespace {

// Both offerStores and storeFilter are given this constant, so the entry offered and the entry
// recognised stay the same text.
const QString allStores = QStringLiteral("(全部仓库)");
const QString purchasePrice = QStringLiteral("进价"), retailPrice = QStringLiteral("零售价");

}  // namespace

int levelOfText(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e6) return 0;
    // So 2.5 gives 2 and 3.5 gives 4, while 0.4 gives 0 and is refused by cmdOk_Click just like
    // plain text.
    return int(std::nearbyint(value));   // half to even under the default rounding mode
}

using stockreport::Internal::SummaryDialog;

// Keeps a reference to the options, not a copy: they must outlive the dialog, because the
// destructor still reads them.
StockSummaryDialog::StockSummaryDialog(const StockSummaryDialogOptions &options, QWidget *parent)
    : SummaryDialog(parent), m_options(options)
{
    const auto &o = m_options;
    tabs = new QTabWidget(this);
    tabs->setObjectName(QString::fromLatin1(o.tabName));
    // Made without a parent, as Filter is below; addTab hands both pages to the tab widget, which
    // then owns them.
    auto *basic = new QWidget;
    auto *form = new QFormLayout(basic);
    auto combo = [&](const char *name) {
        auto *c = new QComboBox(basic);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    if (o.range) {
        fromBox = reportframe::criteriaDateBox(basic, "txtFromDate");
        toBox = reportframe::criteriaDateBox(basic, "txtToDate");
        form->addRow(QStringLiteral("起始日期："), fromBox);
    } else {
        toBox = reportframe::criteriaDateBox(basic, "txtEndDate");
    }
    form->addRow(QStringLiteral("截止日期："), toBox);
    // Without a range fromBox is still null here, so it is tested before use.
    for (QDateEdit *box : {fromBox, toBox})
        if (box) box->setToolTip(QStringLiteral("F7:重置日期，双击跳出日历选择"));
    if (o.storeBox) {
        storeBox = combo("txtStock");
        form->addRow(QStringLiteral("仓库名称："), storeBox);
    }
    priceBox = combo(o.priceBoxName);
    // Where the styles are not listed, the user types a style's name and priceField looks it up.
    priceBox->setEditable(!o.priceStylesListed);
    form->addRow(QString::fromUtf8(o.priceCaption), priceBox);
    cmbTotal = combo("cmbTotal");
    form->addRow(QStringLiteral("汇总依据："), cmbTotal);
    txtLevel = new QLineEdit(QStringLiteral("1"), basic);
    txtLevel->setObjectName(QStringLiteral("txtLevel"));
    QFont bold = txtLevel->font();
    bold.setBold(true);
    txtLevel->setFont(bold);
    levelBar = new QScrollBar(Qt::Vertical, basic);
    levelBar->setObjectName(QString::fromLatin1(o.levelBarName));
    // The bar runs to 10 although cmdOk_Click accepts 4 at most; a higher level is refused there
    // with a message.
    levelBar->setRange(1, 10);
    levelBar->setInvertedAppearance(true);
    auto *level = new QHBoxLayout;
    level->addWidget(txtLevel);
    level->addWidget(levelBar);
    form->addRow(QStringLiteral("汇总级别："), level);
    tabs->addTab(basic, QStringLiteral("基本条件"));
    Filter = new outside::ConditionBuilder;
    Filter->setObjectName(QStringLiteral("Filter"));
    tabs->addTab(Filter, QStringLiteral("高级条件"));
    // Wide enough for the condition's six columns side by side.
    if (const auto *grid = Filter->findChild<ui::FlexGrid *>(QStringLiteral("fgCondition"))) {
        // Sums the column widths in twips, then converts once; the two scroll bar extents leave
        // room beside the columns.
        int twips = 0;
        for (int c = 0; c < grid->Cols(); ++c) twips += grid->ColWidth(c);
        Filter->setMinimumWidth(ui::twipsToPixels(twips) + 2 * Filter->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
    connect(Filter, &outside::ConditionBuilder::ShowMessage, this,
            [](const QString &text, int style) { ui::MsgBox(text, style); });
    auto *content = new QVBoxLayout;
    content->addWidget(tabs);
    const auto buttons = reportframe::setUpCriteriaDialog(this, o.name, o.caption, content, true);
    cmdOk = buttons.ok;
    cancelButton = buttons.exit;
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cancelButton->setObjectName(QString::fromLatin1(o.cancelName));
    connect(cmdOk, &QPushButton::clicked, this, &StockSummaryDialog::cmdOk_Click);
    connect(cmbTotal, &QComboBox::currentIndexChanged, this, [this] { cmbTotal_Click(); });
    // Typing moves the bar only for a whole number within its range; anything else, such as "2.5"
    // or "12", leaves the bar where it was.
    connect(txtLevel, &QLineEdit::textChanged, this, [this](const QString &text) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (ok && v >= levelBar->minimum() && v <= levelBar->maximum()) levelBar->setValue(v);
    });
    connect(levelBar, &QScrollBar::valueChanged, this, [this](int v) {
        // Rewrites the text only when it reads as another level. Typing "03" moves the bar to 3,
        // and the text stays as typed instead of being replaced under the cursor.
        if (levelOfText(txtLevel->text()) != v) txtLevel->setText(QString::number(v));
    });

    try {
        const QDate today = QDate::currentDate();
        if (fromBox) fromBox->setDate(QDate(today.year(), today.month(), 1));
        toBox->setDate(today);
        if (storeBox) stockManModule().offerStores(storeBox, allStores);
        cmbTotal->addItems(o.groupings);
        const int total = stockManModule().criteriaSetting(o.name, "Total", QStringLiteral("0"), o.section).toInt();
        // A stored index outside the list, such as the -1 kept when nothing was selected, gives
        // way to the fallback.
        cmbTotal->setCurrentIndex(total >= 0 && total < cmbTotal->count() ? total : o.groupingFallback);
        // setCurrentIndex signals nothing when the index does not change, so the level controls
        // are set explicitly.
        cmbTotal_Click();
        // Purchase prices only for those who may see them.
        if (stockManModule().CheckRight(QStringLiteral("702"), false)) priceBox->addItem(purchasePrice);
        priceBox->addItem(retailPrice);
        if (o.priceStylesListed) {
            db::Connection cn(stockManModule().GetConnString());
            for (auto rs = cn.OpenRecordset(QStringLiteral("select FName from t_PriceStyle order by FNumber"));
                 !rs->Eof(); rs->MoveNext())
                priceBox->addItem(rs->value(0).toString());
        }
        if (o.keepPrice) {
            // The price is remembered as a position, so the list must be complete before this. 零售价
            // is at 1 when 进价 is offered and at 0 when it is not.
            const int price = stockManModule().criteriaSetting(o.name, "Price", QStringLiteral("0"), o.section).toInt();
            if (price >= 0 && price < priceBox->count()) priceBox->setCurrentIndex(price);
        } else {
            // Nothing is preselected: the text stays empty, and cmdOk_Click refuses until a price
            // is chosen.
            priceBox->setCurrentIndex(-1);
        }
        // Setting the text also moves the bar, through the textChanged connection made above.
        txtLevel->setText(stockManModule().criteriaSetting(o.levelSetting, "Level", o.levelDefault, o.section));
        Filter->SetFieldList(stockManModule().GetConnString(), o.fieldCaptions, o.fields, o.name, QStringLiteral("ikpo"));
        Filter->LoadCondition();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

StockSummaryDialog::~StockSummaryDialog()
{
    // The child controls still exist here, as QWidget deletes them only after this body. An Error
    // must not leave a destructor, so it is shown instead.
    try {
        stockManModule().keepCriteria(m_options.name, "Total", QString::number(cmbTotal->currentIndex()), m_options.section);
        stockManModule().keepCriteria(m_options.levelSetting, "Level", txtLevel->text(), m_options.section);
        if (m_options.keepPrice)
            stockManModule().keepCriteria(m_options.name, "Price", QString::number(priceBox->currentIndex()), m_options.section);
    } catch (const Error &e) {
        ui::MsgBox(e.description());
    }
}

// Goes by the caption itself: a grouping takes a level only if its text contains 类别, so rewording
// one can switch the level off.
bool StockSummaryDialog::levelsUsed() const { return cmbTotal->currentText().contains(QStringLiteral("类别")); }

void StockSummaryDialog::cmbTotal_Click()
{
    txtLevel->setEnabled(levelsUsed());
    levelBar->setEnabled(levelsUsed());
}

QString StockSummaryDialog::priceField(const QString &price) const
{
    if (price == retailPrice) return QStringLiteral("FRetailPrice");
    // Typed in by hand where it is not offered, it is still refused.
    if (price == purchasePrice && stockManModule().CheckRight(QStringLiteral("702"), false)) return QStringLiteral("FPurPrice");
    if (price.isEmpty()) return {};
    db::Connection cn(stockManModule().GetConnString());
    // A style with FItemID 12 gives "FPrice_12". If several share the name, the lowest FNumber
    // wins; an unknown name gives an empty column, which the caller refuses.
    auto rs = cn.OpenRecordset(QStringLiteral("select FItemID from t_PriceStyle where FName = ? order by FNumber"),
                               {price});
    return rs->Eof() ? QString() : QStringLiteral("FPrice_%1").arg(rs->value(0).toInt());
}

void StockSummaryDialog::cmdOk_Click()
{
    const auto &o = m_options;
    if (cmbTotal->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("请选择汇总依据！"), ui::mb::Exclamation);
        return;
    }
    // Checked only where the grouping uses levels; otherwise whatever was read, even 0, goes into
    // QueryLevel unchecked.
    const int level = levelOfText(txtLevel->text());
    if (levelsUsed() && level < 1) {
        ui::MsgBox(QString::fromUtf8(o.levelMissing), ui::mb::Exclamation);
        txtLevel->setFocus();
        return;
    }
    if (levelsUsed() && level > 4) {
        ui::MsgBox(QString::fromUtf8(o.levelTooHigh), ui::mb::Exclamation);
        txtLevel->setFocus();
        return;
    }
    try {
        stockreport::Internal::SummaryCriteria c;
        c.PriceName = priceBox->currentText();
        c.FieldName = priceField(c.PriceName);
        if (c.FieldName.isEmpty()) {
            ui::MsgBox(QStringLiteral("请选择价格类型!"), ui::mb::Exclamation);
            priceBox->setFocus();
            return;
        }
        bool valid = false;
        c.QuerySql = Filter->GetCondition(valid);
        if (!valid) {
            ui::MsgBox(QString::fromUtf8(o.conditionInvalid), ui::mb::Exclamation);
            // Brings the condition page to the front, since the mistake is there and not on the
            // basic page.
            tabs->setCurrentIndex(1);
            return;
        }
        c.QueryCaption = Filter->ConditionTip();
        if (storeBox) {
            c.StockName = storeBox->currentText();
            const QVariant store = stockManModule().storeFilter(c.StockName, allStores);
            // 0 stands for every store, as queryStore takes it.
            c.StockID = store.isNull() ? 0 : store.toInt();
        }
        // Only one pair is filled: FromDate and ToDate with a range, EndDate alone without.
        if (fromBox) {
            c.FromDate = fromBox->date();
            c.ToDate = toBox->date();
        } else {
            c.EndDate = toBox->date();
        }
        c.TotalName1 = cmbTotal->currentText();
        c.QueryLevel = level;
        // The condition is kept only once every check has passed, unlike the choices the
        // destructor stores. If saving throws an Error, confirm is not reached and the dialog
        // stays unconfirmed.
        Filter->SaveCondition();
        confirm(c);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::stockman
