/*
 * Edits one product as rows of a property grid, with category lists above, a colour set below and
 * a picture panel beside it. init stores what to open, and exec calls prepare, which runs
 * loadSteps once to read the settings, build the rows from the field descriptions and fill them
 * for a new, copied or existing product. Edits mark m_changed, and closeEvent uses that to offer
 * saving before it stores the layout. While the card fills itself m_busy is set, so that several
 * grid handlers and the close questions stand back.
 */
#include "products/frmItem.h"

#include "archive/ViewPicture.h"
#include "archive/sqlnames.h"
#include "core/error.h"
#include "db/recordset.h"
#include "products/frmColorList.h"
#include "products/module.h"
#include "settings/settings.h"
#include "ui/typededits.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"
#include "vb/vb.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace zq::products {

namespace {

// Settings share this section but are spread over four application names. A key has to be read
// under the name it was saved with, or its default comes back.
const QString kSection = QStringLiteral("DefaultValue");
const QString kOwnApp = QStringLiteral("ZqIkp_BaseItem");
const QString kCardApp = QStringLiteral("ZqIkpBZb");
const QString kNameRuleApp = QStringLiteral("ZqIkpo");
const QString kListApp = QStringLiteral("ZqSoft");

QString setting(const QString &app, const QString &key, const QString &dflt)
{
    return settings::GetSetting(app, kSection, key, dflt);
}

void showInfo(const Error &e) { ui::MsgBox(e.description(), ui::mb::Information); }

// The position in this table is what gets saved as Genname, so reordering entries would change the
// meaning of stored settings. Index 3, for example, is the first category followed by the second.
const char *const NameRules[] = {"手动输入",     "一级分类",     "二级分类",     "一级分类+二级分类", "二级分类+一级分类",
                                 "一级分类+品牌", "二级分类+品牌", "品牌+一级分类", "品牌+二级分类"};

// The attribute list a product field takes its choices from.
int attributeClassOf(const QString &lowerField)
{
    // Expects the name in lower case. The numbers match the classes fetched in fillPickLists; 0
    // tells loadSteps that the field has no such list.
    if (lowerField == QLatin1String("fpp")) return 22;
    if (lowerField == QLatin1String("fpuryear")) return 23;
    if (lowerField == QLatin1String("fquarter")) return 24;
    if (lowerField == QLatin1String("funit")) return 25;
    return 0;
}

}  // namespace

frmItem::frmItem(QWidget *parent) : QDialog(parent)
{
    buildWindow();
}

frmItem::~frmItem() = default;

void frmItem::init(int itemId, int parentId, const QString &parentNumber, int editMode, const QString &productNo)
{
    m_itemId = itemId;
    m_parentId = parentId;
    m_parentNumber = parentNumber;
    m_editMode = editMode;
    m_productNo = productNo;
    // Lets the next exec load the card again, so init has to come before exec when the same card
    // is used for another product.
    m_prepared = false;
}

int frmItem::exec()
{
    // Runs before the window is shown, since showEvent looks at the rows that are built here.
    prepare();
    return QDialog::exec();
}

// ------------------------------------------------------------------ window

void frmItem::buildWindow()
{
    setObjectName(QStringLiteral("frmItem"));
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_bands = new ui::ToolBands(this);
    m_bands->addBand(QStringLiteral("tBar"), ui::BandKind::ToolBar);
    struct T {
        const char *key, *caption, *tip;
    };
    const T tools[] = {{"new", "新建", "Ctrl+N"},    {"save", "保存", "Ctrl+S"}, {"groupspt", "", ""},
                       {"previous", "上条", "Ctrl+P"}, {"next", "下条", "Ctrl+N"}, {"movespt", "", ""},
                       {"exit", "关闭", "ALT+X"}};
    // A key ending in spt becomes a separator, so a button's key must not end that way.
    for (const T &t : tools) {
        const QString key = QString::fromLatin1(t.key);
        ui::Tool tool = m_bands->addTool(QStringLiteral("tBar"), key, QString::fromUtf8(t.caption), {},
                                         key.endsWith(QLatin1String("spt")) ? ui::ToolStyle::Separator
                                                                            : ui::ToolStyle::Button);
        tool.setToolTip(QString::fromUtf8(t.tip));
    }
    // Moving between products makes sense for an existing one, so loadSteps shows these again for
    // EditForModify.
    for (const char *k : {"previous", "next", "movespt"}) m_bands->tool(QLatin1String(k)).setVisible(false);
    connect(m_bands, &ui::ToolBands::ToolClick, this, &frmItem::onTool);

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("pctDrag"));
    m_split->setChildrenCollapsible(false);
    layout->addWidget(m_split, 1);
    m_stbItem = new QTabWidget;
    m_stbItem->setObjectName(QStringLiteral("stbItem"));
    m_stbItem->addTab(buildFieldPage(), QStringLiteral("商品资料"));
    m_stbItem->addTab(buildOptionsPage(), QStringLiteral("选  项"));
    m_split->addWidget(m_stbItem);
    m_split->addWidget(buildPicturePanel());

    // The card sees these keys before its controls.
    const struct {
        const char *seq;
        std::function<void(frmItem *)> act;
    } keys[] = {
        {"Ctrl+S", [](frmItem *w) { w->SaveProduct(); }},
        {"Ctrl+P", [](frmItem *w) { w->onTool(QStringLiteral("previous")); }},
        {"Ctrl+N", [](frmItem *w) { w->onTool(QStringLiteral("next")); }},
        {"Alt+X", [](frmItem *w) { w->close(); }},
    };
    for (const auto &k : keys) {
        // Copied because the table is local to this method, while the connected lambda lives on
        // with the shortcut.
        auto act = k.act;
        connect(new QShortcut(QKeySequence(QString::fromLatin1(k.seq)), this), &QShortcut::activated, this,
                [this, act] { act(this); });
    }
    resize(ui::twipsToPixels(12800), ui::twipsToPixels(7800));
}

QWidget *frmItem::buildFieldPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);

    m_fraGroup = new QGroupBox(page);
    m_fraGroup->setObjectName(QStringLiteral("fraGroup"));
    auto *g = new QGridLayout(m_fraGroup);
    const char *const captions[] = {"一级分类：", "二级分类：", "三级分类："};
    // Levels count from 1 and the array from 0. The activated signal comes from the user's choice
    // and not from setCurrentIndex, which is why prepare calls chooseGroup itself after restoring
    // a choice.
    for (int level = 1; level <= 3; ++level) {
        auto *combo = new QComboBox;
        combo->setObjectName(QStringLiteral("cmbGroup%1").arg(level));
        m_cmbGroup[level - 1] = combo;
        g->addWidget(new QLabel(QString::fromUtf8(captions[level - 1])), level - 1, 0);
        g->addWidget(combo, level - 1, 1);
        connect(combo, &QComboBox::activated, this, [this, level](int index) { chooseGroup(level, index); });
    }
    m_fraGroup->hide();
    v->addWidget(m_fraGroup);

    m_flex = new ui::FlexGrid(page);
    m_flex->setObjectName(QStringLiteral("Flex"));
    m_grid = archive::PropertyGrid(m_flex);
    v->addWidget(m_flex, 1);
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this, &frmItem::beforeEdit);
    connect(m_flex, &ui::FlexGrid::StartEdit, this, [this](int row, int, bool &) { startEdit(row); });
    connect(m_flex, &ui::FlexGrid::KeyPressEdit, this, [this](int row, int, int &keyAscii) {
        // filterKey may set the key to 0, so the typed character is kept to tell a refusal from a
        // key that was 0 anyway. Codes below 32, such as Backspace, and the quote are dropped
        // without a message, as are keys in rows where textLength is 0.
        const int typed = keyAscii;
        m_grid.filterKey(row, keyAscii);
        // A key past a text's length is refused in so many words, never
        // dropped unseen.
        if (keyAscii == 0 && typed >= 32 && typed != '\'' && textLength(row) > 0)
            ui::MsgBox(QStringLiteral("“%1”太长：最多%2个字！").arg(m_grid.plainCaption(row)).arg(textLength(row)),
                       ui::mb::Exclamation);
    });
    connect(m_flex, &ui::FlexGrid::KeyDownEdit, this, [this](int row, int, int &code, int) {
        // Enter is 13. Zeroing it keeps the grid from acting on the key as well as enterMovesOn.
        // This handler serves an open editor, the next one a cell without an editor.
        if (code != 13) return;
        code = 0;
        enterMovesOn(row);
    });
    connect(m_flex, &ui::FlexGrid::KeyDown, this, [this](int &code, int) {
        if (code != 13) return;
        code = 0;
        enterMovesOn(m_flex->Row());
    });
    connect(m_flex, &ui::FlexGrid::KeyPress, this, [this](int &ascii) {
        if (ascii != ' ') return;
        // toggleBit reports whether it switched something, so a space on another kind of row does
        // not mark the card as changed.
        if (m_grid.toggleBit(m_flex->Row())) m_changed = true;
    });
    connect(m_flex, &ui::FlexGrid::Click, this, &frmItem::clickGrid);
    connect(m_flex, &ui::FlexGrid::EnterCell, this, [this] {
        // Moving by keys or mouse opens the editor; the card's own moves don't.
        if (!m_busy && m_flex->hasFocus() && m_flex->Row() > 0 && m_flex->Col() == 1) m_flex->EditCell();
    });
    // A box is refused as it is left, naming it, when it holds what its
    // field does not keep (a price with more decimals than a bill keeps, a
    // text past its length); the editor keeps what was typed, to be mended,
    // and nothing is rounded or cut unsaid.
    connect(m_flex, &ui::FlexGrid::ValidateEdit, this, [this](int row, int, bool &cancel) {
        // Texts the card writes while it fills itself are not the user's and are not checked here.
        if (m_busy) return;
        const QString why = editRefusal(row, m_flex->EditText());
        if (why.isEmpty()) return;
        ui::MsgBox(why, ui::mb::Exclamation);
        cancel = true;
    });
    connect(m_flex, &ui::FlexGrid::AfterEdit, this, &frmItem::afterEdit);

    auto *frame1 = new QGroupBox(page);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *f = new QGridLayout(frame1);
    f->addWidget(new QLabel(QStringLiteral("颜色集(多个颜色用“,”分隔，颜色代码与颜色用*号分隔。")), 0, 0);
    auto *command1 = new QPushButton(QStringLiteral("添加"));
    command1->setObjectName(QStringLiteral("Command1"));
    f->addWidget(command1, 0, 1);
    // Holds the colour set as one text, with a star between code and colour and a comma between
    // colours, such as 01*红,02*蓝.
    m_txtColor = new QLineEdit;
    m_txtColor->setObjectName(QStringLiteral("txtColor"));
    f->addWidget(m_txtColor, 1, 0, 1, 2);
    connect(command1, &QPushButton::clicked, this, &frmItem::editColors);
    // textChanged also fires when code sets the text, so loading a product marks the card as
    // changed; prepare and showEvent clear the mark afterwards.
    connect(m_txtColor, &QLineEdit::textChanged, this, [this] { m_changed = true; });
    v->addWidget(frame1);
    return page;
}

QWidget *frmItem::buildOptionsPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    m_chkNoClear = new QCheckBox(QStringLiteral("保存数据后不清除表格"));
    m_chkNoClear->setObjectName(QStringLiteral("chkNoClear"));
    m_chkShowImage = new QCheckBox(QStringLiteral("显示图片"));
    m_chkShowImage->setObjectName(QStringLiteral("chkShowImage"));
    v->addWidget(m_chkNoClear);
    v->addWidget(m_chkShowImage);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("商品名称组合方式：")));
    m_cmbGenName = new QComboBox;
    m_cmbGenName->setObjectName(QStringLiteral("cmbGenName"));
    for (const char *rule : NameRules) m_cmbGenName->addItem(QString::fromUtf8(rule));
    row->addWidget(m_cmbGenName, 1);
    v->addLayout(row);
    v->addStretch();
    // clicked is not sent by setChecked, so loadSteps can restore the box without writing the
    // setting back.
    connect(m_chkShowImage, &QCheckBox::clicked, this, [this](bool on) {
        settings::SaveSetting(kOwnApp, kSection, QStringLiteral("Item.ShowImage"), on ? QStringLiteral("1") : QStringLiteral("0"));
        applyImageOption();
    });
    connect(m_cmbGenName, &QComboBox::activated, this, [](int index) {
        settings::SaveSetting(kNameRuleApp, kSection, QStringLiteral("Genname"), QString::number(index));
    });
    return page;
}

void frmItem::applyImageOption()
{
    m_picturePanel->setVisible(m_chkShowImage->isChecked());
    // The field side gets 6400 twips, about 427 pixels at 96 dpi, and the picture the rest. The
    // minimum of 1 keeps the size positive when the splitter is narrower than that. loadSteps then
    // puts the stored width in place of this one.
    if (m_chkShowImage->isChecked()) {
        const int left = ui::twipsToPixels(6400);
        m_split->setSizes({left, qMax(1, m_split->width() - left)});
    }
}

bool frmItem::pictureShown() const { return m_pctImage->hasPicture(); }

QString frmItem::shownOf(const QString &fieldName) const
{
    // An empty result can mean an empty cell or a field without a row, such as a purchase price
    // the user may not see.
    const int r = m_grid.rowOf(fieldName);
    return r < 0 ? QString() : m_flex->TextMatrix(r, 1);
}

// ------------------------------------------------------------------ opening

void frmItem::prepare()
{
    if (m_prepared) return;
    // Set before loading, so a failed load is reported once and not repeated until init is called
    // again.
    m_prepared = true;
    // Restored when prepare returns, on an exception too.
    const QScopedValueRollback busy(m_busy, true);
    try {
        loadSteps();
    } catch (const Error &e) {
        showInfo(e);
    }
    // Past this point a choice that no longer fits is passed over.
    try {
        // The dialog is not on screen yet, so isVisible would be false here; isVisibleTo tells
        // whether the group would show along with the dialog.
        if (m_fraGroup->isVisibleTo(this)) {
            for (int level = 1; level <= 2; ++level) {
                const int index = setting(kListApp, QStringLiteral("ItemView.Group%1").arg(level), QStringLiteral("0")).toInt();
                QComboBox *combo = m_cmbGroup[level - 1];
                // The stored index may come from a longer list: 5 is passed over when the list has
                // 3 entries, and so is -1, which closeEvent stores when nothing was chosen.
                if (index >= 0 && index < combo->count()) {
                    combo->setCurrentIndex(index);
                    chooseGroup(level, index);
                }
            }
        }
        // loadSteps has turned a copy into EditForAdd by now, so a copy gets here too.
        if (m_editMode == EditForAdd) ComposeName();
    } catch (const Error &) {
    }
    m_changed = false;
}

void frmItem::loadSteps()
{
    // Arms showEvent to do its first-time work again after this load.
    m_firstActivate = true;
    if (setting(kOwnApp, QStringLiteral("Item.ShowImage"), QStringLiteral("1")) == QLatin1String("1")) {
        m_chkShowImage->setChecked(true);
        applyImageOption();
        // closeEvent stores the width of the tab widget in twips under this key, so the value is
        // converted back to pixels here.
        const int width = int(vb::Val(setting(kCardApp, QStringLiteral("Item.ItemWidth"), QStringLiteral("6400"))));
        m_split->setSizes({ui::twipsToPixels(width), qMax(1, m_split->width() - ui::twipsToPixels(width))});
    } else {
        m_chkShowImage->setChecked(false);
        applyImageOption();
    }
    const int rule = int(vb::Val(setting(kNameRuleApp, QStringLiteral("Genname"), QStringLiteral("0"))));
    // With nine rules, 0 to 8 are choices and -1 leaves the box without one. A value such as 9
    // raises, which ends loadSteps, and prepare shows the message.
    if (rule < -1 || rule >= m_cmbGenName->count()) zq::raise(QStringLiteral("无效的过程调用或参数"));
    m_cmbGenName->setCurrentIndex(rule);
    // The right is asked afresh for the user of this card.
    const bool purchasePrices = RefreshPurPriceRight();
    m_chkNoClear->setChecked(setting(kListApp, QStringLiteral("ItemView.NoClearData"), QStringLiteral("1")) == QLatin1String("1"));
    m_changed = false;
    setWindowTitle(m_editMode == EditForAdd || m_editMode == EditForCopy ? QStringLiteral("新增") : QStringLiteral("修改"));
    if (!m_clsItemData) newStore();
    // The pick lists must be read before the field loop, which copies them into the rows, and the
    // grid laid out before rows are added to it.
    fillPickLists();
    layOutGrid();
    auto desc = m_clsItemData->ReadItemDesc(4, true, false);
    for (; !desc->Eof(); desc->MoveNext()) {
        const QString field = desc->value(QStringLiteral("FFieldName")).toString().trimmed();
        const QString lower = field.toLower();
        // Without the right, the price rows are not created at all, so their values are neither
        // shown nor editable on this card.
        if (!purchasePrices && (lower == QLatin1String("fpurprice") || lower == QLatin1String("fcifprice"))) continue;
        if (!archive::PropertyGrid::shownInEditor(*desc)) continue;
        const int r = m_grid.addField(*desc, true);
        if (lower == QLatin1String("fproductno")) {
            // An automatic number wins over the one handed to init.
            setShownAndValue(r, IsAutoProductNo() ? NewProductNo() : m_productNo);
            m_styleRow = r;
        } else if (lower == QLatin1String("fname")) {
            m_nameRow = r;
        } else if (lower == QLatin1String("fsizeid")) {
            m_sizeRow = r;
        } else if (lower == QLatin1String("fpp")) {
            m_brandRow = r;
        }
        // Stays empty for a class without records, because value returns an empty text for a
        // missing key.
        if (const int cls = attributeClassOf(lower)) m_grid.setCell(r, QStringLiteral("SelectText"), m_attributeLists.value(cls));
    }
    m_flex->setColAlignment(-1, ui::FlexGrid::AlignLeftCenter);
    m_flex->setFixedAlignment(0, ui::FlexGrid::AlignCenterCenter);
    m_flex->setFixedAlignment(1, ui::FlexGrid::AlignCenterCenter);
    // Uses the same application name as savePlacement in closeEvent, so the card finds what it
    // stored.
    m_grid.restorePlacement(this, 4000, kCardApp);

    if (m_editMode == EditForModify) {
        for (const char *k : {"previous", "next", "movespt"}) m_bands->tool(QLatin1String(k)).setVisible(true);
        LoadProduct();
    } else if (m_editMode == EditForCopy) {
        LoadProduct();
        int sourceParent = 0;
        db::Recordset rs;
        rs.Open(QStringLiteral("select FParentID from t_ICItem where FItemID = ?"), GetConnString(), {m_itemId});
        if (!rs.Eof()) sourceParent = rs.value(0).toInt();
        // Cleared only after LoadProduct and the query above have used it to reach the source
        // product. From here on the card has no record of its own, and the fresh store keeps
        // nothing of the source.
        m_itemId = 0;
        newStore();
        const QString next = m_clsItemData->NumberAfterLast(sourceParent);
        // Row 1 is treated as the product code here and in the steps below, so the code has to be
        // the first field shown. Without a next number the row is left as it is.
        if (!next.isEmpty()) setShownAndValue(1, next);
        if (IsAutoProductNo() && m_styleRow > 0) setShownAndValue(m_styleRow, NewProductNo());
        m_editMode = EditForAdd;
    } else {
        FillDefaults(true);
        setShownAndValue(1, InitNumber);
    }
    // Reference lists of the rows that name another archive's records.
    m_refLists.clear();
    // Keyed by row number, so the lists are built after the last row is added. Two names A and B
    // give |A|B.
    for (int r = 1; r < m_flex->Rows(); ++r) {
        const int cls = m_grid.refClass(r);
        if (cls <= 0) continue;
        db::Recordset rs;
        rs.Open(QStringLiteral("select FName from t_Item where FItemClassID = ? and FDetail = 1 order by FNumber collate \"C\""),
                GetConnString(), {cls});
        QString list;
        for (; !rs.Eof(); rs.MoveNext()) list += QLatin1Char('|') + rs.value(0).toString();
        m_refLists.insert(r, list);
    }
    // A known category or product needs no choice of category. A new product under a known
    // category then gets a proposed code, which replaces the one set above unless the proposal is
    // empty.
    if (m_parentId > 0 || m_itemId > 0) {
        m_fraGroup->hide();
        if (m_itemId == 0) {
            const QString proposal = proposeUnder(m_parentId, m_parentNumber);
            if (!proposal.isEmpty()) setShownAndValue(1, proposal);
        }
    } else {
        m_fraGroup->show();
        m_cmbGroup[0]->clear();
        db::Recordset rs;
        // The C collation compares bytes, so the dots in the numbers count; a language collation
        // may pass over them and mix the levels.
        rs.Open(QStringLiteral("select FName from t_CateGory where FTypeID = 1 and FParentID = 0 order by FNumber collate \"C\""),
                GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) m_cmbGroup[0]->addItem(rs.value(0).toString());
        // Adding the first entry to an empty combo box selects it; this undoes that, so no
        // category counts as chosen until the user or prepare picks one.
        m_cmbGroup[0]->setCurrentIndex(-1);
    }
}

void frmItem::newStore()
{
    // The old store is destroyed together with its connections, so the signal has to be connected
    // again for each new one.
    m_clsItemData = std::make_unique<ItemData>();
    // The answer goes back through the reference, which works because the slot runs directly
    // within the emit. Closing the question without Yes counts as No.
    connect(m_clsItemData.get(), &ItemData::AskDuplicate, this, [](const QString &msg, short &answer) {
        answer = short(ui::MsgBox(msg, ui::mb::YesNo | ui::mb::Question) == ui::mb::Yes ? ui::mb::Yes : ui::mb::No);
    });
}

void frmItem::fillPickLists()
{
    // Begins with an entry for no size group; groups S and M give (无)|S|M. The attribute lists
    // below begin with the bar instead.
    m_sizeGroupList = QStringLiteral("(无)");
    db::Recordset sizes;
    sizes.Open(QStringLiteral("select FName from t_Size where FParentID = 0 order by FNumber collate \"C\""), GetConnString());
    for (; !sizes.Eof(); sizes.MoveNext()) m_sizeGroupList += QLatin1Char('|') + sizes.value(0).toString();
    // Without this, a second load would append the same names again, since the texts are built
    // with +=.
    m_attributeLists.clear();
    db::Recordset attrs;
    attrs.Open(QStringLiteral("select FItemClassID, FName from t_Item where FDetail = 1 and FItemClassID in (22, 23, 24, 25) "
                              "order by FItemClassID, FNumber collate \"C\""),
               GetConnString());
    for (; !attrs.Eof(); attrs.MoveNext())
        m_attributeLists[attrs.value(0).toInt()] += QLatin1Char('|') + attrs.value(1).toString();
}

void frmItem::layOutGrid()
{
    m_grid.layOut();
    // Row 0 is the heading, so 0 means that the field has no row; loadSteps tests the style row
    // for that before writing to it.
    m_nameRow = m_styleRow = m_sizeRow = m_brandRow = 0;
}

int frmItem::textLength(int row) const
{
    const QString type = m_grid.dataType(row);
    // Zero stands for no length limit: other data types get it, and a missing or negative length
    // ends up there too.
    if (type != QLatin1String("varchar") && type != QLatin1String("char")) return 0;
    return qMax(0, m_grid.cell(row, QStringLiteral("Length")).toInt());
}

QString frmItem::editRefusal(int row, const QString &text) const
{
    // An empty result means the text is accepted. Price fields are judged by the price rule and
    // the others by length, so a price does not pass through the length check.
    if (ItemData::isPriceField(m_grid.cell(row, QStringLiteral("FieldName")), m_grid.dataType(row)))
        return ItemData::priceRefusal(m_grid.plainCaption(row), text);
    return ItemData::textRefusal(m_grid.plainCaption(row), text, textLength(row));
}

void frmItem::setShownAndValue(int row, const QString &text)
{
    // Row 0 is the heading, and a row past the end can come up when no field was added, as for row
    // 1 in loadSteps. Both are ignored.
    if (row < 1 || row >= m_flex->Rows()) return;
    // An editor open on the cell must not put its old text back.
    if (m_flex->isEditing() && m_flex->Row() == row) m_flex->setEditText(text);
    m_flex->setTextMatrix(row, 1, text);
    // The grid keeps a value beside the shown text; both are written so that they do not drift
    // apart.
    m_grid.setCell(row, kValue, text);
}

QString frmItem::proposeUnder(int categoryId, const QString &categoryCode) const
{
    // The number after the last one in the category comes first. For an empty category with the
    // code 01.02, the search for a free number starts at 01.02.0001. With no category code the
    // result is empty, and loadSteps then leaves the code row alone.
    const QString after = m_clsItemData->NumberAfterLast(categoryId);
    if (!after.isEmpty()) return after;
    return categoryCode.isEmpty() ? QString() : m_clsItemData->FreeNumber(categoryCode + QStringLiteral(".0001"));
}

void frmItem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once, and the start cell and focus should be set just once
    // per load.
    if (!m_firstActivate) return;
    m_firstActivate = false;
    // Row 2 is the first field after the code, so the editor opens there when the grid has at
    // least heading, code and one more row.
    if (m_flex->Rows() > 2) {
        m_flex->Select(2, 1);
        m_flex->EditCell();
    }
    m_changed = false;
    // The first focus: the grid for a known category or product, else the
    // first category list.
    QTimer::singleShot(200, this, [this] {
        // Delayed so that it runs after the window has settled. With the card as context object,
        // the call is dropped if the card is destroyed first.
        if (m_parentId > 0 || m_itemId > 0)
            m_flex->setFocus();
        else
            m_cmbGroup[0]->setFocus();
    });
}

void frmItem::closeEvent(QCloseEvent *event)
{
    // Unsaved edits are offered for saving, as on the other cards; a
    // cancel or a refused save keeps the card open.
    // A cell still in edit is a change, taken first (or refused, named).
    if (m_editMode != 0 && !m_busy && isVisible() && !ui::takeTypedEdits(this)) {
        event->ignore();
        return;
    }
    // Tested after the open editor was taken in, because that can itself mark the card as changed.
    if (m_editMode != 0 && m_changed && !m_busy && isVisible()) {
        // A failed save keeps the card open only while m_changed is still set; if SaveProduct
        // returned false but the mark was cleared, the close goes on.
        if (!SaveProduct(true) && m_changed) {
            event->ignore();
            return;
        }
    }
    // Layout and options are stored past both refusals, so a close that was called off writes
    // nothing.
    m_grid.savePlacement(this, kCardApp);
    settings::SaveSetting(kCardApp, kSection, QStringLiteral("Item.ItemWidth"),
                          QString::number(qRound(ui::pixelsToTwips(m_stbItem->width()))));
    settings::SaveSetting(kListApp, kSection, QStringLiteral("ItemView.NoClearData"),
                          m_chkNoClear->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    for (int level = 1; level <= 2; ++level)
        settings::SaveSetting(kListApp, kSection, QStringLiteral("ItemView.Group%1").arg(level),
                              QString::number(m_cmbGroup[level - 1]->currentIndex()));
    // With the mode at 0, a further close event skips both questions above.
    m_editMode = 0;
    event->accept();
    // Ends exec with a result taken from m_isOk, however the card was closed.
    done(m_isOk ? QDialog::Accepted : QDialog::Rejected);
}

void frmItem::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Escape with reject; close goes through closeEvent instead, with its
    // question about unsaved edits.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmItem::editColors()
{
    frmColorList dialog(this);
    dialog.init(m_itemId, m_txtColor->text());
    dialog.exec();
    // The box changes only on a confirmed list, and a different text marks the card as changed
    // through textChanged.
    if (dialog.OK()) m_txtColor->setText(dialog.ColorList());
}

void frmItem::onTool(const QString &key)
{
    try {
        // Saving and closing return early, so the focus is not pulled back into the grid after
        // them.
        if (key == QLatin1String("save")) {
            SaveProduct();
            return;
        }
        if (key == QLatin1String("exit")) {
            close();
            return;
        }
        if (key == QLatin1String("new"))
            NewProduct();
        else if (key == QLatin1String("previous") || key == QLatin1String("next"))
            MoveToProduct(key == QLatin1String("next"));
        // Shared by the new, previous and next buttons and by the two move shortcuts: typing can
        // go on at once in the product now shown. A card that is not visible gets no editor.
        if (isVisible()) {
            m_flex->setFocus();
            m_flex->EditCell();
        }
    } catch (const Error &) {
        // A failed click ends without a message.
    }
}

}  // namespace zq::products
