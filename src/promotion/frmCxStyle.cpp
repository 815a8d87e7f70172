#include "promotion/frmCxStyle.h"

#include "bills/frmBillZkRate.h"
#include "common/gridformat.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "promotion/frmSearchItem.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zq::promotion {

namespace {

using ui::FlexGrid;
namespace mb = ui::mb;

constexpr int KeyRole = Qt::UserRole;
constexpr int PictureRole = Qt::UserRole + 1;
constexpr qint64 White = 0xFFFFFF, Grey = 0xE0E0E0, Red = 0x0000FF;

const char *const KindCaptions[] = {"特价促销", "买X送Y促销", "搭赠促销", "积分换商品计划"};

QString kindKey(int kind) { return QStringLiteral("cx%1").arg(kind); }

// 1 to 4 from a node key's first three characters; 0 for any other.
int kindOf(const QString &key)
{
    for (int k = 1; k <= 4; ++k)
        if (key.startsWith(kindKey(k))) return k;
    return 0;
}

QString keyOf(const QTreeWidgetItem *node) { return node ? node->data(0, KeyRole).toString() : QString(); }

int col(const FlexGrid *grid, const char *key) { return grid->ColIndex(QLatin1String(key)); }

QDateEdit *dateBox(QWidget *parent)
{
    auto *box = new QDateEdit(parent);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return box;
}

QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

frmCxStyle::frmCxStyle(const QString &connString, QWidget *parent) : QWidget(parent), m_cn(connString)
{
    setObjectName(QStringLiteral("frmCxStyle"));
    setWindowTitle(QStringLiteral("促销方案设置"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(ui::twipsSize(14160, 8625));
    buildPages();
    Form_Load();
}

void frmCxStyle::buildPages()
{
    auto *main = new QHBoxLayout(this);

    auto *fraGroup = new QWidget(this);
    fraGroup->setObjectName(QStringLiteral("fraGroup"));
    auto *left = new QVBoxLayout(fraGroup);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(new QLabel(QStringLiteral("促销专卖店："), fraGroup));
    cmbStock = new QComboBox(fraGroup);
    cmbStock->setObjectName(QStringLiteral("cmbStock"));
    QFont storeFont(QStringLiteral("宋体"));
    storeFont.setPointSizeF(10.5);
    storeFont.setBold(true);
    cmbStock->setFont(storeFont);
    left->addWidget(cmbStock);
    auto *buttons = new QHBoxLayout;
    cmdAdd = button(QStringLiteral("添加方案"), QStringLiteral("cmdAdd"), fraGroup);
    cmdSave = button(QStringLiteral("保存方案"), QStringLiteral("cmdSave"), fraGroup);
    cmdDelete = button(QStringLiteral("删除方案"), QStringLiteral("cmdDelete"), fraGroup);
    for (QPushButton *b : {cmdAdd, cmdSave, cmdDelete}) buttons->addWidget(b);
    left->addLayout(buttons);
    tvwGroup = new QTreeWidget(fraGroup);
    tvwGroup->setObjectName(QStringLiteral("tvwGroup"));
    tvwGroup->setHeaderHidden(true);
    left->addWidget(tvwGroup, 1);
    main->addWidget(fraGroup);

    connect(cmdAdd, &QPushButton::clicked, this, &frmCxStyle::cmdAdd_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmCxStyle::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmCxStyle::cmdDelete_Click);
    connect(tvwGroup, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { tvwGroup_NodeClick(item); });

    auto *stack = new QStackedWidget(this);
    stack->setObjectName(QStringLiteral("fraStyle"));
    main->addWidget(stack, 1);
    for (int i = 0; i < 4; ++i) {
        fraStyle[i] = new QWidget(stack);
        fraStyle[i]->setObjectName(QStringLiteral("fraStyle_%1").arg(i));
        stack->addWidget(fraStyle[i]);
        dtpFromDate[i] = dateBox(fraStyle[i]);
        dtpFromDate[i]->setObjectName(QStringLiteral("dtpFromDate_%1").arg(i));
        dtpToDate[i] = dateBox(fraStyle[i]);
        dtpToDate[i]->setObjectName(QStringLiteral("dtpToDate_%1").arg(i));
    }
    auto dates = [&](int i, const char *toCaption) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("促销起始日期："), fraStyle[i]));
        row->addWidget(dtpFromDate[i]);
        row->addWidget(new QLabel(QString::fromUtf8(toCaption), fraStyle[i]));
        row->addWidget(dtpToDate[i]);
        row->addStretch();
        return row;
    };

    // Special price.
    {
        QWidget *p = fraStyle[0];
        auto *v = new QVBoxLayout(p);
        v->addLayout(dates(0, "截止日期："));
        auto *window = new QHBoxLayout;
        chkLimitTime = new QCheckBox(QStringLiteral("限定时间：从"), p);
        chkLimitTime->setObjectName(QStringLiteral("chkLimitTime"));
        dtpFromTime = new QTimeEdit(p);
        dtpFromTime->setObjectName(QStringLiteral("dtpFromTime"));
        dtpToTime = new QTimeEdit(p);
        dtpToTime->setObjectName(QStringLiteral("dtpToTime"));
        for (QTimeEdit *t : {dtpFromTime, dtpToTime}) {
            t->setDisplayFormat(QStringLiteral("HH:mm"));
            t->setEnabled(false);
        }
        window->addWidget(chkLimitTime);
        window->addWidget(dtpFromTime);
        window->addWidget(new QLabel(QStringLiteral("到："), p));
        window->addWidget(dtpToTime);
        window->addStretch();
        v->addLayout(window);
        connect(chkLimitTime, &QCheckBox::toggled, this, [this](bool on) {
            dtpFromTime->setEnabled(on);
            dtpToTime->setEnabled(on);
        });
        auto *commands = new QHBoxLayout;
        cmdRefItem = button(QStringLiteral("选择商品"), QStringLiteral("cmdRefItem"), p);
        cmdDel = button(QStringLiteral("删除行"), QStringLiteral("cmdDel"), p);
        cmdClear = button(QStringLiteral("删除全部"), QStringLiteral("cmdClear"), p);
        cmdZk = button(QStringLiteral("批量折扣"), QStringLiteral("cmdZk"), p);
        chkTj = new QCheckBox(QStringLiteral("排除特价商品"), p);
        chkTj->setObjectName(QStringLiteral("chkTj"));
        chkTj->setChecked(true);
        for (QWidget *w : std::initializer_list<QWidget *>{cmdRefItem, cmdDel, cmdClear, cmdZk, chkTj}) commands->addWidget(w);
        auto *legend = new QLabel(QStringLiteral("红色表示为特价商品!"), p);
        legend->setStyleSheet(QStringLiteral("color: red"));
        commands->addWidget(legend);
        commands->addStretch();
        v->addLayout(commands);
        Flex_1 = new FlexGrid(p);
        Flex_1->setObjectName(QStringLiteral("Flex_1"));
        v->addWidget(Flex_1, 1);
        connect(cmdRefItem, &QPushButton::clicked, this, [this] { pickProducts(-1); });
        connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(-1); });
        connect(cmdClear, &QPushButton::clicked, this, &frmCxStyle::cmdClear_Click);
        connect(cmdZk, &QPushButton::clicked, this, &frmCxStyle::cmdZk_Click);
    }
    // Spend and get.
    {
        QWidget *p = fraStyle[1];
        auto *v = new QVBoxLayout(p);
        v->addLayout(dates(1, "促销截止日期："));
        FlexCxStyle2 = new FlexGrid(p);
        FlexCxStyle2->setObjectName(QStringLiteral("FlexCxStyle2"));
        v->addWidget(FlexCxStyle2, 1);
        auto *frame = new QGroupBox(p);
        frame->setObjectName(QStringLiteral("Frame3"));
        auto *options = new QVBoxLayout(frame);
        optSend[0] = new QRadioButton(QStringLiteral("赠送金额用于再购买时优惠"), frame);
        optSend[1] = new QRadioButton(QStringLiteral("赠送金额直接从购买金额中优惠"), frame);
        for (int i = 0; i < 2; ++i) {
            optSend[i]->setObjectName(QStringLiteral("optSend_%1").arg(i));
            options->addWidget(optSend[i]);
        }
        optSend[0]->setChecked(true);
        v->addWidget(frame);
    }
    // Gifts with purchase.
    {
        QWidget *p = fraStyle[2];
        auto *v = new QVBoxLayout(p);
        v->addLayout(dates(2, "截止日期："));
        auto *variants = new QGridLayout;
        opt_3[0] = new QRadioButton(QStringLiteral("方案一(购买以下任一款商品)"), p);
        opt_3[1] = new QRadioButton(QStringLiteral("方案二（购买金额）"), p);
        for (int i = 0; i < 2; ++i) opt_3[i]->setObjectName(QStringLiteral("opt_3_%1").arg(i));
        opt_3[0]->setChecked(true);
        variants->addWidget(opt_3[0], 0, 0);
        variants->addWidget(opt_3[1], 0, 1);
        for (int i = 0; i < 3; ++i) {
            Flex_3[i] = new FlexGrid(p);
            Flex_3[i]->setObjectName(QStringLiteral("Flex_3_%1").arg(i));
            cmdRef_3[i] = button(QStringLiteral("选择商品"), QStringLiteral("cmdRef_3_%1").arg(i), p);
            cmdDel_3[i] = button(QStringLiteral("删除行"), QStringLiteral("cmdDel_3_%1").arg(i), p);
            connect(cmdRef_3[i], &QPushButton::clicked, this, [this, i] { pickProducts(i); });
            connect(cmdDel_3[i], &QPushButton::clicked, this, [this, i] { cmdDel_Click(i); });
        }
        auto *buyCommands = new QHBoxLayout;
        buyCommands->addWidget(cmdRef_3[0]);
        buyCommands->addWidget(cmdDel_3[0]);
        buyCommands->addStretch();
        variants->addLayout(buyCommands, 1, 0);
        variants->addWidget(Flex_3[0], 2, 0);
        Flex_3_Amount = new FlexGrid(p);
        Flex_3_Amount->setObjectName(QStringLiteral("Flex_3_Amount"));
        variants->addWidget(Flex_3_Amount, 2, 1);
        v->addLayout(variants, 1);
        auto *giftRow = new QHBoxLayout;
        auto *note = new QLabel(QStringLiteral("赠送以下任一款商品："), p);
        note->setStyleSheet(QStringLiteral("color: blue"));
        giftRow->addWidget(note);
        giftRow->addWidget(cmdRef_3[1]);
        giftRow->addWidget(cmdDel_3[1]);
        giftRow->addStretch();
        v->addLayout(giftRow);
        v->addWidget(Flex_3[1], 1);
    }
    // Points for goods.
    {
        QWidget *p = fraStyle[3];
        auto *v = new QVBoxLayout(p);
        v->addLayout(dates(3, "截止日期："));
        auto *h = new QHBoxLayout;
        auto *levels = new QVBoxLayout;
        FlexJfExchange = new FlexGrid(p);
        FlexJfExchange->setObjectName(QStringLiteral("FlexJfExchange"));
        levels->addWidget(FlexJfExchange, 1);
        cmdDelRow = button(QStringLiteral("删除行"), QStringLiteral("cmdDelRow"), p);
        levels->addWidget(cmdDelRow);
        h->addLayout(levels);
        auto *goods = new QVBoxLayout;
        auto *goodsRow = new QHBoxLayout;
        auto *note = new QLabel(QStringLiteral("赠送以下任一款商品："), p);
        note->setStyleSheet(QStringLiteral("color: blue"));
        goodsRow->addWidget(note);
        goodsRow->addWidget(cmdRef_3[2]);
        goodsRow->addWidget(cmdDel_3[2]);
        Command1 = button(QStringLiteral("保存(&S)"), QStringLiteral("Command1"), p);
        goodsRow->addWidget(Command1);
        goodsRow->addStretch();
        goods->addLayout(goodsRow);
        goods->addWidget(Flex_3[2], 1);
        h->addLayout(goods, 1);
        v->addLayout(h, 1);
        connect(cmdDelRow, &QPushButton::clicked, this, &frmCxStyle::cmdDelRow_Click);
        connect(Command1, &QPushButton::clicked, this, [this] { SaveJfLevel(); });
    }

    setUpItemGrid(Flex_1, 1, true, true, false);
    for (int i = 0; i < 3; ++i) setUpItemGrid(Flex_3[i], i + 2, i != 0, false, i != 0);
    setUpBandGrid(FlexCxStyle2, {QStringLiteral("购买金额"), QStringLiteral("赠送金额")}, {2265, 2355}, 14.25, 10);
    setUpBandGrid(Flex_3_Amount, {QStringLiteral("金额(>)"), QStringLiteral("金额(<=)")}, {1455, 1485}, 10.5, 10);
    setUpBandGrid(FlexJfExchange, {QStringLiteral("积分兑换值")}, {2955}, 10.5, 10);

    connect(Flex_1, &FlexGrid::BeforeEdit, this, [this](int, int c, bool &cancel) {
        cancel = c != col(Flex_1, "FYhPrice") && c != col(Flex_1, "FZkRate");
    });
    connect(Flex_1, &FlexGrid::AfterEdit, this, &frmCxStyle::flex1AfterEdit);
    for (int i = 0; i < 3; ++i) {
        FlexGrid *g = Flex_3[i];
        connect(g, &FlexGrid::BeforeEdit, this, [g](int, int c, bool &cancel) { cancel = c != col(g, "FQty"); });
    }
    for (FlexGrid *g : {Flex_1, Flex_3[0], Flex_3[1], Flex_3[2]})
        connect(g, &FlexGrid::AfterRowColChange, this, [this, g](int, int, int newRow, int) { markRow(g, newRow); });
    connect(FlexJfExchange, &FlexGrid::BeforeRowColChange, this, [this](int oldRow, int, int newRow, int, bool &cancel) {
        if (m_codeMove || oldRow == newRow || m_shownKind != 4) return;
        // The goods on the page belong to the level row they were shown for.
        if (!SaveJfLevel()) {
            cancel = true;
            return;
        }
        ShowJfLevelItems(newRow);
    });
}

void frmCxStyle::setUpItemGrid(FlexGrid *grid, int formatNumber, bool editable, bool special, bool qty)
{
    struct C {
        const char *key, *header;
    };
    std::vector<C> cols{{"FProductNo", "货号"}, {"FName", "品名"}, {"FPp", "品牌"}, {"FPurYear", "采购年度"},
                        {"FUnit", "单位"}, {"FRetailPrice", "零售价"}};
    if (special) {
        cols.push_back({"FZkRate", "折率(%)"});
        cols.push_back({"FYhPrice", "优惠价"});
    }
    if (qty) cols.push_back({"FQty", "赠送数量"});
    cols.push_back({"FItemID", ""});
    grid->setCols(int(cols.size()));
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9);
    grid->setFont(font);
    for (int c = 0; c < int(cols.size()); ++c) {
        grid->setColKey(c, QLatin1String(cols[size_t(c)].key));
        grid->setTextMatrix(0, c, QString::fromUtf8(cols[size_t(c)].header));
    }
    grid->setEditable(editable ? FlexGrid::EditKeyboardMouse : FlexGrid::EditNone);
    grid->setAllowUserResizing(FlexGrid::ResizeColumns);
    const QString key = QStringLiteral("frmCxStyle.%1").arg(formatNumber);
    try {
        common::SetGridFormat(grid, m_cn, key);
    } catch (const Error &) {
        // A layout that cannot be read leaves the grid as set up here.
    }
    // After the saved format, which must not undo them.
    grid->setColHidden(col(grid, "FItemID"), true);
    for (int c = 0; c < grid->Cols(); ++c) {
        grid->setFixedAlignment(c, FlexGrid::AlignCenterCenter);
        grid->setColAlignment(c, FlexGrid::AlignLeftCenter);
    }
    grid->setColAlignment(col(grid, "FRetailPrice"), FlexGrid::AlignRightCenter);
    if (special) grid->setColAlignment(col(grid, "FYhPrice"), FlexGrid::AlignRightCenter);
    connect(grid, &FlexGrid::AfterUserResize, this, [this, grid, key](int, int) {
        try {
            common::SaveGridWidths(grid, m_cn, key, false);
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
    if (editable) {
        const char *numberKey = special ? nullptr : "FQty";
        connect(grid, &FlexGrid::ValidateEdit, this, [this, grid, numberKey](int row, int c, bool &cancel) {
            QString caption;
            if (numberKey && c == col(grid, numberKey)) caption = QStringLiteral("赠送数量");
            if (!numberKey && c == col(grid, "FZkRate")) caption = QStringLiteral("折率(%)");
            if (!numberKey && c == col(grid, "FYhPrice")) caption = QStringLiteral("优惠价");
            if (!caption.isEmpty()) cancel = !validateNumberCell(grid, row, c, caption);
        });
    }
}

void frmCxStyle::setUpBandGrid(FlexGrid *grid, const QStringList &headers, const QList<int> &widths, double fontSize,
                               int rows)
{
    grid->setCols(int(headers.size()));
    grid->setRows(rows);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(fontSize);
    grid->setFont(font);
    for (int c = 0; c < headers.size(); ++c) {
        grid->setTextMatrix(0, c, headers[c]);
        grid->setColWidth(c, widths[c]);
        grid->setColAlignment(c, FlexGrid::AlignCenterCenter);
        grid->setFixedAlignment(c, FlexGrid::AlignCenterCenter);
    }
    grid->setEditable(FlexGrid::EditKeyboardMouse);
    connect(grid, &FlexGrid::ValidateEdit, this, [this, grid](int row, int c, bool &cancel) {
        cancel = !validateNumberCell(grid, row, c, grid->TextMatrix(0, c));
    });
}

bool frmCxStyle::validateNumberCell(FlexGrid *grid, int, int, const QString &caption)
{
    const QString text = grid->EditText().trimmed();
    if (text.isEmpty()) return true;
    const auto value = Currency::parse(text);
    if (value && *value >= Currency()) return true;
    ui::refuseNumber(caption);
    return false;
}

void frmCxStyle::Form_Load()
{
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 4; ++i) {
        dtpFromDate[i]->setDate(today);
        dtpToDate[i]->setDate(today);
    }
    tvwGroup->clear();
    QList<QTreeWidgetItem *> kinds;
    for (int k = 1; k <= 4; ++k) {
        auto *kindNode = new QTreeWidgetItem(tvwGroup, QStringList{QString::fromUtf8(KindCaptions[k - 1])});
        kindNode->setData(0, KeyRole, kindKey(k));
        kindNode->setData(0, PictureRole, kindKey(k));
        kinds << kindNode;
    }
    showPage(1, false);
    cmdSave->setEnabled(false);
    cmdDelete->setEnabled(false);
    try {
        cmbStock->clear();
        cmbStock->addItem(AllStores());
        db::Connection cn(m_cn);
        for (auto rs = cn.OpenRecordset(QStringLiteral("select FName from t_Stock order by FNumber")); !rs->Eof();
             rs->MoveNext())
            cmbStock->addItem(rs->value(0).toString());
        cmbStock->setCurrentIndex(0);
        for (int k = 1; k <= 4; ++k) {
            int n = 0;
            for (const QString &name : SchemeNames(m_cn, Kind(k)))
                addSchemeNode(kinds[k - 1], QStringLiteral("%1_%2").arg(kindKey(k)).arg(++n), name);
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
    }
    tvwGroup->expandAll();
    tvwGroup->setCurrentItem(kinds[0]);
}

void frmCxStyle::addSchemeNode(QTreeWidgetItem *kindNode, const QString &key, const QString &name)
{
    const int n = kindNode->childCount();
    auto *item = new QTreeWidgetItem(kindNode, QStringList{name});
    item->setData(0, KeyRole, key);
    item->setData(0, PictureRole, QStringLiteral("p%1").arg(n % 9 + 1));
}

QTreeWidgetItem *frmCxStyle::node(int kind, const QString &name) const
{
    for (int i = 0; i < tvwGroup->topLevelItemCount(); ++i) {
        QTreeWidgetItem *k = tvwGroup->topLevelItem(i);
        if (keyOf(k) != kindKey(kind)) continue;
        if (name.isNull()) return k;
        for (int c = 0; c < k->childCount(); ++c)
            if (k->child(c)->text(0) == name) return k->child(c);
    }
    return nullptr;
}

void frmCxStyle::showPage(int kind, bool enabled)
{
    auto *stack = qobject_cast<QStackedWidget *>(fraStyle[0]->parentWidget());
    for (int i = 0; i < 4; ++i) fraStyle[i]->setEnabled(i == kind - 1 && enabled);
    stack->setCurrentWidget(fraStyle[kind - 1]);
}

void frmCxStyle::tvwGroup_NodeClick(QTreeWidgetItem *item)
{
    if (!item) return;
    tvwGroup->setCurrentItem(item);
    const QString key = keyOf(item);
    const bool scheme = key.size() > 3;
    cmdDelete->setEnabled(scheme);
    cmdSave->setEnabled(scheme);
    const int kind = kindOf(key);
    if (kind == 0) return;
    showPage(kind, scheme);
    m_shownKind = scheme ? kind : 0;
    m_shownName = item->text(0);
    ShowScheme(kind);
}

void frmCxStyle::setStore(const QString &name)
{
    if (name.isEmpty()) return;
    int index = cmbStock->findText(name, Qt::MatchExactly);
    // A store that is gone from the list is still the scheme's: keep it.
    if (index < 0) {
        cmbStock->addItem(name);
        index = cmbStock->count() - 1;
    }
    cmbStock->setCurrentIndex(index);
}

void frmCxStyle::fillProductRow(FlexGrid *grid, int row, const ProductLine &p)
{
    grid->setTextMatrix(row, col(grid, "FProductNo"), p.productNo);
    grid->setTextMatrix(row, col(grid, "FName"), p.name);
    grid->setTextMatrix(row, col(grid, "FUnit"), p.unit);
    grid->setTextMatrix(row, col(grid, "FPurYear"), p.purYear);
    grid->setTextMatrix(row, col(grid, "FItemID"), QString::number(p.itemId));
    grid->setTextMatrix(row, col(grid, "FRetailPrice"),
                        p.retailPrice.isNull() ? QString() : Currency::fromVariant(p.retailPrice).toString(2));
}

void frmCxStyle::appendProducts(FlexGrid *grid, const std::vector<ProductLine> &lines, bool withQty)
{
    for (const ProductLine &p : lines) {
        const int row = grid->Rows();
        grid->setRows(row + 1);
        fillProductRow(grid, row, p);
        if (withQty && !p.qty.isNull()) grid->setTextMatrix(row, col(grid, "FQty"), Currency::fromVariant(p.qty).toString());
    }
}

void frmCxStyle::ShowScheme(int kind)
{
    const QString name = m_shownName;
    try {
        switch (kind) {
        case 1: {
            const StoredSpecialPrice s = LoadSpecialPrice(m_cn, name);
            if (s.found) {
                dtpFromDate[0]->setDate(s.head.valid.from);
                dtpToDate[0]->setDate(s.head.valid.to);
                setStore(s.head.valid.stockName);
                chkLimitTime->setChecked(false);
                dtpFromTime->setTime(QTime(0, 0));
                dtpToTime->setTime(QTime(0, 0));
                if (s.head.limitTime) {
                    dtpFromTime->setTime(s.head.fromTime);
                    dtpToTime->setTime(s.head.toTime);
                    chkLimitTime->setChecked(true);
                }
            }
            Flex_1->setRows(1);
            for (const ProductLine &p : s.lines) {
                const int row = Flex_1->Rows();
                Flex_1->setRows(row + 1);
                fillProductRow(Flex_1, row, p);
                Flex_1->setTextMatrix(row, col(Flex_1, "FYhPrice"), Currency::fromVariant(p.yhPrice).toString(2));
                const Currency rate = Currency::fromVariant(p.zkRate);
                if (rate > Currency()) Flex_1->setTextMatrix(row, col(Flex_1, "FZkRate"), rate.toString());
            }
            break;
        }
        case 2: {
            const StoredSpend s = LoadSpendAndGet(m_cn, name);
            if (s.found) {
                dtpFromDate[1]->setDate(s.head.valid.from);
                dtpToDate[1]->setDate(s.head.valid.to);
                setStore(s.head.valid.stockName);
                optSend[s.head.style]->setChecked(true);
            }
            FlexCxStyle2->setRows(1);
            for (const SpendStep &step : s.head.steps) {
                const int row = FlexCxStyle2->Rows();
                FlexCxStyle2->setRows(row + 1);
                FlexCxStyle2->setTextMatrix(row, 0, step.buyAmount.toString());
                FlexCxStyle2->setTextMatrix(row, 1, step.giveAmount.toString());
            }
            if (FlexCxStyle2->Rows() < 10) FlexCxStyle2->setRows(10);
            break;
        }
        case 3: {
            const StoredGifts s = LoadGifts(m_cn, name);
            if (s.foundItems) {
                dtpFromDate[2]->setDate(s.itemsValid.from);
                dtpToDate[2]->setDate(s.itemsValid.to);
                setStore(s.itemsValid.stockName);
                opt_3[0]->setChecked(true);
            }
            Flex_3[0]->setRows(1);
            appendProducts(Flex_3[0], s.buyItems, false);
            Flex_3[1]->setRows(1);
            appendProducts(Flex_3[1], s.gifts, true);
            if (s.foundBands) {
                dtpFromDate[2]->setDate(s.bandsValid.from);
                dtpToDate[2]->setDate(s.bandsValid.to);
                setStore(s.bandsValid.stockName);
                opt_3[1]->setChecked(true);
            }
            for (int r = 1; r < Flex_3_Amount->Rows(); ++r) {
                Flex_3_Amount->setTextMatrix(r, 0, QString());
                Flex_3_Amount->setTextMatrix(r, 1, QString());
            }
            int row = 0;
            for (const AmountBand &b : s.bands) {
                if (++row >= Flex_3_Amount->Rows()) Flex_3_Amount->setRows(row + 1);
                Flex_3_Amount->setTextMatrix(row, 0, b.min.toString(2));
                Flex_3_Amount->setTextMatrix(row, 1, b.max.toString(2));
            }
            break;
        }
        case 4: {
            const std::vector<Currency> levels = LoadJfLevels(m_cn, name);
            m_codeMove = true;
            FlexJfExchange->setRows(1);
            for (const Currency &points : levels) {
                const int row = FlexJfExchange->Rows();
                FlexJfExchange->setRows(row + 1);
                FlexJfExchange->setTextMatrix(row, 0, points.toString());
            }
            if (FlexJfExchange->Rows() < 11) FlexJfExchange->setRows(11);
            FlexJfExchange->setRow(1);
            m_codeMove = false;
            ShowJfLevelItems(1);
            break;
        }
        default:
            break;
        }
    } catch (const Error &e) {
        m_codeMove = false;
        ui::MsgBox(e.description(), mb::Information);
    }
}

bool frmCxStyle::cellNumber(FlexGrid *grid, int row, int c, const QString &caption, Currency &out)
{
    const QString text = grid->TextMatrix(row, c).trimmed();
    if (text.isEmpty()) {
        out = Currency();
        return true;
    }
    const auto value = Currency::parse(text);
    if (value) {
        out = *value;
        return true;
    }
    ui::MsgBox(QStringLiteral("第%1行“%2”不是一个数字！").arg(row).arg(caption), mb::Exclamation);
    grid->Select(row, c);
    grid->ShowCell(row, c);
    return false;
}

Validity frmCxStyle::pageValidity(int page) const
{
    return {cmbStock->currentText(), dtpFromDate[page]->date(), dtpToDate[page]->date()};
}

void frmCxStyle::cmdSave_Click()
{
    if (m_shownKind == 0 || m_shownName.isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择促销方案！"), mb::Exclamation);
        return;
    }
    if (cmbStock->currentText().isEmpty()) {
        ui::MsgBox(QStringLiteral("请选择专卖店！"), mb::Exclamation);
        return;
    }
    const QString name = m_shownName;
    auto warn = [](const char *text) { ui::MsgBox(QString::fromUtf8(text), mb::Exclamation); };
    auto goods = [&](FlexGrid *grid, bool withQty, std::vector<GoodsLine> &out) {
        for (int r = 1; r < grid->Rows(); ++r) {
            GoodsLine g;
            Currency id;
            if (!cellNumber(grid, r, col(grid, "FItemID"), QStringLiteral("商品"), id)) return false;
            g.itemId = int(id.toInt64Truncated());
            if (withQty && !cellNumber(grid, r, col(grid, "FQty"), QStringLiteral("赠送数量"), g.qty)) return false;
            out.push_back(g);
        }
        return true;
    };
    try {
        switch (m_shownKind) {
        case 1: {
            if (Flex_1->Rows() <= 1) return warn("请设置促销商品！");
            SpecialPriceScheme s{pageValidity(0), chkLimitTime->isChecked(), dtpFromTime->time(), dtpToTime->time(), {}};
            for (int r = 1; r < Flex_1->Rows(); ++r) {
                SpecialPriceLine l;
                Currency id, price;
                if (!cellNumber(Flex_1, r, col(Flex_1, "FItemID"), QStringLiteral("商品"), id)
                    || !cellNumber(Flex_1, r, col(Flex_1, "FZkRate"), QStringLiteral("折率(%)"), l.zkRate))
                    return;
                const QString priceText = Flex_1->TextMatrix(r, col(Flex_1, "FYhPrice")).trimmed();
                const auto typed = Decimal6::parse(priceText);
                if (!priceText.isEmpty() && !typed) {
                    cellNumber(Flex_1, r, col(Flex_1, "FYhPrice"), QStringLiteral("优惠价"), price);
                    return;
                }
                l.itemId = int(id.toInt64Truncated());
                l.yhPrice = typed.value_or(Decimal6());
                if (l.itemId > 0 && l.zkRate.isZero() && l.yhPrice.isZero()) {
                    warn("请输入优惠价格！");
                    Flex_1->Select(r, col(Flex_1, "FYhPrice"));
                    Flex_1->ShowCell(r, col(Flex_1, "FYhPrice"));
                    return;
                }
                s.lines.push_back(l);
            }
            SaveSpecialPrice(m_cn, name, s);
            break;
        }
        case 2: {
            SpendScheme s{pageValidity(1), optSend[0]->isChecked() ? 0 : 1, {}};
            for (int r = 1; r < FlexCxStyle2->Rows(); ++r) {
                SpendStep step{r, {}, {}};
                if (!cellNumber(FlexCxStyle2, r, 0, QStringLiteral("购买金额"), step.buyAmount)
                    || !cellNumber(FlexCxStyle2, r, 1, QStringLiteral("赠送金额"), step.giveAmount))
                    return;
                s.steps.push_back(step);
            }
            SaveSpendAndGet(m_cn, name, s);
            break;
        }
        case 3: {
            if (Flex_3[1]->Rows() <= 1) return warn("请选择赠送商品！");
            GiftScheme s{pageValidity(2), opt_3[1]->isChecked(), {}, {}, {}};
            if (!s.byAmount && Flex_3[0]->Rows() <= 1) return warn("请选择购买商品！");
            std::vector<GoodsLine> buy;
            if (!goods(Flex_3[1], true, s.gifts)) return;
            if (s.byAmount) {
                for (int r = 1; r < Flex_3_Amount->Rows(); ++r) {
                    AmountBand b;
                    if (!cellNumber(Flex_3_Amount, r, 0, QStringLiteral("金额(>)"), b.min)
                        || !cellNumber(Flex_3_Amount, r, 1, QStringLiteral("金额(<=)"), b.max))
                        return;
                    s.bands.push_back(b);
                }
            } else {
                if (!goods(Flex_3[0], false, buy)) return;
                for (const GoodsLine &g : buy) s.buyItems.push_back(g.itemId);
            }
            SaveGifts(m_cn, name, s);
            break;
        }
        default:
            // Points plans are saved level by level.
            return;
        }
        ui::MsgBox(QStringLiteral("保存数据成功！"), mb::Exclamation);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
    }
}

void frmCxStyle::cmdAdd_Click()
{
    QTreeWidgetItem *selected = tvwGroup->currentItem();
    if (!selected) {
        ui::MsgBox(QStringLiteral("请选择促销类别！"), mb::Exclamation);
        return;
    }
    const QString name = ui::InputBox(QStringLiteral("请输入促销方案名称："), QStringLiteral("增加促销方案"));
    if (name.isEmpty()) return;
    const int kind = kindOf(keyOf(selected));
    if (kind == 0) return;
    try {
        if (!AddScheme(m_cn, Kind(kind), name)) {
            ui::MsgBox(QStringLiteral("增加促销方案失败，方案名称“%1”已经存在！").arg(name));
            return;
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
        return;
    }
    QTreeWidgetItem *kindNode = node(kind);
    auto taken = [this](const QString &k) {
        for (QTreeWidgetItem *i : tvwGroup->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
            if (keyOf(i) == k) return true;
        return false;
    };
    QString key;
    do {
        key = QStringLiteral("%1_%2").arg(kindKey(kind)).arg(QRandomGenerator::global()->generateDouble(), 0, 'g', 15);
    } while (taken(key));
    addSchemeNode(kindNode, key, name);
    // The new scheme is ready to edit at once, on fresh values: nothing of
    // the scheme shown before (its dates, store, lines) carries over.
    clearPages();
    const QDate today = QDate::currentDate();
    dtpFromDate[kind - 1]->setDate(today);
    dtpToDate[kind - 1]->setDate(today);
    cmbStock->setCurrentIndex(0);
    if (kind == 1) {
        chkLimitTime->setChecked(false);
        dtpFromTime->setTime(QTime(0, 0));
        dtpToTime->setTime(QTime(0, 0));
    }
    tvwGroup_NodeClick(kindNode->child(kindNode->childCount() - 1));
}

void frmCxStyle::clearPages()
{
    Flex_1->setRows(1);
    for (FlexGrid *g : Flex_3) g->setRows(1);
    for (FlexGrid *g : {FlexCxStyle2, Flex_3_Amount})
        for (int r = 1; r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c) g->setTextMatrix(r, c, QString());
    m_codeMove = true;
    FlexJfExchange->setRows(1);
    FlexJfExchange->setRows(11);
    m_codeMove = false;
    m_levelRow = 0;
}

void frmCxStyle::cmdDelete_Click()
{
    QTreeWidgetItem *selected = tvwGroup->currentItem();
    const QString key = keyOf(selected);
    if (key.size() <= 3) return;
    const int kind = kindOf(key);
    const QString name = selected->text(0);
    if (ui::MsgBox(QStringLiteral("是否删除方案“%1”？").arg(name), mb::Question | mb::YesNo | mb::DefaultButton2) != mb::Yes)
        return;
    try {
        DeleteScheme(m_cn, Kind(kind), name);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
        return;
    }
    // Whatever the tree selects next, nothing of the deleted scheme's page
    // may be saved under it: the page is emptied and locked until a click.
    if (m_shownKind == kind && m_shownName == name) {
        clearPages();
        m_shownKind = 0;
        m_shownName.clear();
        showPage(kind, false);
    }
    delete selected;
    // Delete waits for the next click; save stays only for a scheme still shown.
    cmdDelete->setEnabled(false);
    cmdSave->setEnabled(m_shownKind != 0);
}

void frmCxStyle::cmdDelRow_Click()
{
    if (m_shownKind != 4) return;
    const int row = FlexJfExchange->Row();
    if (row < 1 || row >= FlexJfExchange->Rows()) return;
    Currency points;
    if (!cellNumber(FlexJfExchange, row, 0, QStringLiteral("积分兑换值"), points)) return;
    if (ui::MsgBox(QStringLiteral("是否删除积分“%1”送商品计划？").arg(points.toString()), mb::Question | mb::YesNo)
        == mb::No)
        return;
    try {
        DeleteJfLevel(m_cn, m_shownName, points);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
        return;
    }
    m_codeMove = true;
    FlexJfExchange->RemoveItem(row);
    m_codeMove = false;
    ShowJfLevelItems(FlexJfExchange->Row());
}

void frmCxStyle::ShowJfLevelItems(int row)
{
    // The goods go first, so no level ever shows another's.
    Flex_3[2]->setRows(1);
    m_levelRow = row;
    if (row < 1 || row >= FlexJfExchange->Rows() || m_shownName.isEmpty()) return;
    const Currency points = Currency::parse(FlexJfExchange->TextMatrix(row, 0).trimmed()).value_or(Currency());
    try {
        const StoredLevel level = LoadJfLevel(m_cn, m_shownName, points);
        if (level.found) {
            dtpFromDate[3]->setDate(level.valid.from);
            dtpToDate[3]->setDate(level.valid.to);
            setStore(level.valid.stockName);
        }
        appendProducts(Flex_3[2], level.goods, true);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
    }
}

bool frmCxStyle::SaveJfLevel()
{
    if (m_shownKind != 4 || m_levelRow < 1 || m_levelRow >= FlexJfExchange->Rows()) return true;
    PointsLevel level{pageValidity(3), {}, {}};
    if (!cellNumber(FlexJfExchange, m_levelRow, 0, QStringLiteral("积分兑换值"), level.points)) return false;
    for (int r = 1; r < Flex_3[2]->Rows(); ++r) {
        GoodsLine g;
        Currency id;
        if (!cellNumber(Flex_3[2], r, col(Flex_3[2], "FItemID"), QStringLiteral("商品"), id)
            || !cellNumber(Flex_3[2], r, col(Flex_3[2], "FQty"), QStringLiteral("赠送数量"), g.qty))
            return false;
        g.itemId = int(id.toInt64Truncated());
        level.goods.push_back(g);
    }
    try {
        promotion::SaveJfLevel(m_cn, m_shownName, level);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
        return false;
    }
    return true;
}

void frmCxStyle::pickProducts(int list)
{
    std::vector<int> ids;
    {
        frmSearchItem dialog(m_cn, this);
        dialog.exec();
        if (dialog.OK())
            for (const QString &id : dialog.SelectID().split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (id.toInt() > 0) ids.push_back(id.toInt());
    }
    if (!ids.empty()) addProducts(list, ids);
    activateWindow();
    raise();
}

void frmCxStyle::addProducts(int list, const std::vector<int> &ids)
{
    FlexGrid *grid = list < 0 ? Flex_1 : Flex_3[list];
    try {
        for (const PickedProduct &p : ReadProducts(m_cn, ids)) {
            if (list < 0 && p.disZk && chkTj->isChecked()) continue;
            const int row = grid->Rows();
            grid->setRows(row + 1);
            fillProductRow(grid, row, p.line);
            if (list == 1) grid->setTextMatrix(row, col(grid, "FQty"), QStringLiteral("1"));
            if (list < 0 && p.disZk) {
                grid->setCellForeColor(row, 0, row, grid->Cols() - 1, Red);
                grid->setCellFontBold(row, 0, row, grid->Cols() - 1, true);
            }
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
    }
}

void frmCxStyle::cmdDel_Click(int list)
{
    FlexGrid *grid = list < 0 ? Flex_1 : Flex_3[list];
    const int row = grid->Row();
    if (row >= 1 && row < grid->Rows()) grid->RemoveItem(row);
}

void frmCxStyle::cmdClear_Click()
{
    if (ui::MsgBox(QStringLiteral("是否删除全部优惠商品？"), mb::Question | mb::YesNo) == mb::No) return;
    Flex_1->setRows(1);
}

void frmCxStyle::cmdZk_Click()
{
    bills::frmBillZkRate dialog(this);
    dialog.exec();
    if (dialog.OK()) {
        const Currency rate = dialog.ZkRate();
        for (int r = 1; r < Flex_1->Rows(); ++r) {
            Flex_1->setTextMatrix(r, col(Flex_1, "FZkRate"), rate.toString());
            flex1AfterEdit(r, col(Flex_1, "FZkRate"));
        }
    }
    ui::MsgBox(QStringLiteral("OK！"));
}

void frmCxStyle::flex1AfterEdit(int row, int c)
{
    if (c != col(Flex_1, "FZkRate")) return;
    auto number = [&](const char *key) {
        return Currency::parse(Flex_1->TextMatrix(row, col(Flex_1, key)).trimmed()).value_or(Currency());
    };
    Flex_1->setTextMatrix(row, col(Flex_1, "FYhPrice"), OfferPrice(number("FRetailPrice"), number("FZkRate")).toString(2));
}

void frmCxStyle::markRow(FlexGrid *grid, int row)
{
    if (grid->Rows() <= 1) return;
    grid->setCellBackColor(1, 0, grid->Rows() - 1, grid->Cols() - 1, White);
    if (row >= 1 && row < grid->Rows()) grid->setCellBackColor(row, 0, row, grid->Cols() - 1, Grey);
}

}  // namespace zq::promotion
