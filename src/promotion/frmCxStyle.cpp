/*
 * Shows the promotion schemes in a tree of four kinds and edits the chosen one in the editor page
 * of its kind. A click on a node decides which page is in front, whether it is enabled and which
 * scheme m_shownKind and m_shownName stand for; saving, closing and deleting go by that pair.
 * Adding and deleting write to the database first and change the tree after that succeeds. The
 * four editors share the store box, so the order in which they are cleared and shown matters to
 * what the box holds.
 */
#include "promotion/frmCxStyle.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/savescope.h"
#include "db/recordset.h"
#include "promotion/gifteditor.h"
#include "promotion/pointseditor.h"
#include "promotion/offerpriceeditor.h"
#include "promotion/spendeditor.h"
#include "ui/typededits.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QShortcut>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zq::promotion {

namespace {

namespace mb = ui::mb;

// Holds the node's key: "cx1" to "cx4" for a kind, the same with "_" and a suffix for a scheme.
// The code tells the two apart by length, so a kind key must stay three characters long.
constexpr int KeyRole = Qt::UserRole;
constexpr int PictureRole = Qt::UserRole + 1;

// Listed in the order of the kind numbers, as are the editors in editor(); a new order here has to
// be made there too.
const char *const KindCaptions[] = {"特价促销", "买X送Y促销", "搭赠促销", "积分换商品计划"};

QString kindKey(int kind) { return QStringLiteral("cx%1").arg(kind); }

// 1 to 4 from a node key's first three characters; 0 for any other.
int kindOf(const QString &key)
{
    // The prefix is enough, so a scheme's key gives its kind as well: "cx2_5" gives 2.
    for (int k = 1; k <= 4; ++k)
        if (key.startsWith(kindKey(k))) return k;
    return 0;
}

// No node gives an empty key, which kindOf turns into 0 and the length tests treat as no scheme.
QString keyOf(const QTreeWidgetItem *node) { return node ? node->data(0, KeyRole).toString() : QString(); }

QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

// m_cn is the connection string, not an open connection. Form_Load fills the tree, the store box
// and the date boxes, so it has to follow buildUi.
frmCxStyle::frmCxStyle(const QString &connString, QWidget *parent) : QWidget(parent), m_cn(connString)
{
    setObjectName(QStringLiteral("frmCxStyle"));
    setWindowTitle(QStringLiteral("促销方案设置"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(ui::twipsSize(14160, 8625));
    buildUi();
    Form_Load();
}

void frmCxStyle::buildUi()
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
    // The keyboard's save acts as the button would, and only where it may.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this, [this] {
        if (cmdSave->isEnabled()) cmdSave_Click();
    });
    // itemClicked comes from the user's mouse and not from setCurrentItem, so code that wants a
    // scheme shown has to call tvwGroup_NodeClick itself.
    connect(tvwGroup, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { tvwGroup_NodeClick(item); });

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("fraStyle"));
    main->addWidget(m_pages, 1);
    // The editors are handed the store box, so it has to exist before they are built.
    special = new SpecialPriceEditor(m_cn, cmbStock, m_pages);
    spend = new SpendEditor(m_cn, cmbStock, m_pages);
    gifts = new GiftEditor(m_cn, cmbStock, m_pages);
    points = new PointsEditor(m_cn, cmbStock, m_pages);
    for (int k = 1; k <= 4; ++k) m_pages->addWidget(editor(k));
}

// Gives null outside 1 to 4. closeEvent relies on this when m_shownKind is 0, while the other
// callers pass a kind they have checked.
SchemeEditor *frmCxStyle::editor(int kind) const
{
    SchemeEditor *const editors[] = {special, spend, gifts, points};
    return kind >= 1 && kind <= 4 ? editors[kind - 1] : nullptr;
}

void frmCxStyle::Form_Load()
{
    const QDate today = QDate::currentDate();
    for (int k = 1; k <= 4; ++k) {
        editor(k)->dtpFromDate->setDate(today);
        editor(k)->dtpToDate->setDate(today);
    }
    tvwGroup->clear();
    QList<QTreeWidgetItem *> kinds;
    for (int k = 1; k <= 4; ++k) {
        auto *kindNode = new QTreeWidgetItem(tvwGroup, QStringList{QString::fromUtf8(KindCaptions[k - 1])});
        kindNode->setData(0, KeyRole, kindKey(k));
        kindNode->setData(0, PictureRole, kindKey(k));
        kinds << kindNode;
    }
    // The first page is in front but disabled, because no scheme has been chosen yet.
    showPage(1, false);
    cmdSave->setEnabled(false);
    cmdDelete->setEnabled(false);
    // When the database fails, the window still opens with its four kind nodes and whatever had
    // been read by then.
    try {
        cmbStock->clear();
        // The entry for all stores goes in first, so index 0 selects it below.
        cmbStock->addItem(AllStores());
        db::Connection cn(m_cn);
        for (auto rs = cn.OpenRecordset(QStringLiteral("select FName from t_Stock order by FNumber")); !rs->Eof();
             rs->MoveNext())
            cmbStock->addItem(rs->value(0).toString());
        cmbStock->setCurrentIndex(0);
        for (int k = 1; k <= 4; ++k) {
            int n = 0;
            // Loaded schemes are numbered within their kind: the second one of kind 3 gets
            // "cx3_2".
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
    // Counted before the item is created, since creating it under the kind node raises the count.
    // The picture names repeat after nine: children 0 and 9 both get "p1", child 8 gets "p9".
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
        // A null name asks for the kind node itself; an empty but non-null one would be compared
        // with the scheme names.
        if (name.isNull()) return k;
        for (int c = 0; c < k->childCount(); ++c)
            if (k->child(c)->text(0) == name) return k->child(c);
    }
    return nullptr;
}

void frmCxStyle::showPage(int kind, bool enabled)
{
    // At most one editor is enabled, and none when a kind node rather than a scheme is chosen.
    for (int k = 1; k <= 4; ++k) editor(k)->setEnabled(k == kind && enabled);
    m_pages->setCurrentWidget(editor(kind));
}

void frmCxStyle::tvwGroup_NodeClick(QTreeWidgetItem *item)
{
    if (!item) return;
    tvwGroup->setCurrentItem(item);
    const QString key = keyOf(item);
    // "cx1" is a kind and "cx1_2" a scheme; only a scheme can be saved or deleted.
    const bool scheme = key.size() > 3;
    cmdDelete->setEnabled(scheme);
    cmdSave->setEnabled(scheme);
    const int kind = kindOf(key);
    if (kind == 0) return;
    showPage(kind, scheme);
    // On a kind node this becomes 0, so saving is refused and closing the window asks nothing.
    m_shownKind = scheme ? kind : 0;
    m_shownName = item->text(0);
    // Only the editor in front may store anything.
    for (int k = 1; k <= 4; ++k)
        if (k != kind) editor(k)->release();
    editor(kind)->showScheme(m_shownName, scheme);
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
    if (!editor(m_shownKind)->datesExist()) return;
    try {
        // A server out of reach is told as the scheme not saved.
        const db::SaveScope saving(db::SaveAction::Save, QStringLiteral("促销方案"));
        // The editor is marked unchanged after a successful save alone. closeEvent calls this
        // method and then looks at changed() to learn whether the save went through.
        if (editor(m_shownKind)->save()) {
            editor(m_shownKind)->markUnchanged();
            ui::MsgBox(QStringLiteral("保存数据成功！"), mb::Information);
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
    }
}

void frmCxStyle::cmdAdd_Click()
{
    // The selection may be a kind or one of its schemes; either way the new scheme goes to that
    // kind.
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
        const db::SaveScope adding(db::SaveAction::Add, QStringLiteral("促销方案"));
        // False means the name exists already. The tree is not touched until the scheme is stored,
        // so a refusal or an error leaves it as it was.
        if (!AddScheme(m_cn, Kind(kind), name)) {
            ui::MsgBox(QStringLiteral("增加促销方案失败，方案名称“%1”已经存在！").arg(name));
            return;
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
        return;
    }
    QTreeWidgetItem *kindNode = node(kind);
    // Searches the whole tree, at both levels, because findItems with the recursive flag also
    // returns the schemes.
    auto taken = [this](const QString &k) {
        for (QTreeWidgetItem *i : tvwGroup->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
            if (keyOf(i) == k) return true;
        return false;
    };
    QString key;
    // A count could repeat a key: with "cx1_1" to "cx1_3" loaded and the first deleted, the next
    // count is "cx1_3" again. A random suffix is drawn until no node has the key.
    do {
        key = QStringLiteral("%1_%2").arg(kindKey(kind)).arg(QRandomGenerator::global()->generateDouble(), 0, 'g', 15);
    } while (taken(key));
    addSchemeNode(kindNode, key, name);
    // The new scheme is ready to edit at once, on fresh dates and lines, for
    // the store the box names: a one-store special is made by choosing the
    // store first.
    const int store = cmbStock->currentIndex();
    for (int k = 1; k <= 4; ++k) editor(k)->clear();
    editor(kind)->startNew(QDate::currentDate());
    // addSchemeNode appends, so the new scheme is the last child. This call selects it, enables
    // its page and makes it the one that a save writes.
    tvwGroup_NodeClick(kindNode->child(kindNode->childCount() - 1));
    // Put back last, because the calls above work on editors that share the box.
    cmbStock->setCurrentIndex(store);
}

void frmCxStyle::closeEvent(QCloseEvent *event)
{
    // A cell still in edit is a change, and 是 saves what it shows.
    if (!ui::takeTypedEdits(this)) {
        event->ignore();
        return;
    }
    // With no scheme shown this is null, and the window closes without a question.
    SchemeEditor *shown = editor(m_shownKind);
    if (!shown || !shown->changed()) {
        event->accept();
        return;
    }
    // Yes saves first, No falls through to the accept at the end and drops the changes, and Cancel
    // keeps the window open.
    const int answer = ui::MsgBox(QStringLiteral("数据已经发生改变，是否保存改变？"),
                                  mb::Question | mb::YesNoCancel);
    if (answer == mb::Cancel) {
        event->ignore();
        return;
    }
    if (answer == mb::Yes) {
        // A points plan is stored level by level, by its own save.
        if (shown == points) points->SaveJfLevel();
        else cmdSave_Click();
        // A refused save keeps the window and what was typed.
        if (shown->changed()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void frmCxStyle::cmdDelete_Click()
{
    QTreeWidgetItem *selected = tvwGroup->currentItem();
    const QString key = keyOf(selected);
    // Also covers an empty selection, whose key is empty, so selected is not null from here on.
    if (key.size() <= 3) return;
    const int kind = kindOf(key);
    const QString name = selected->text(0);
    // The second button, No, is the default, so pressing Enter by habit deletes nothing.
    if (ui::MsgBox(QStringLiteral("是否删除方案“%1”？").arg(name), mb::Question | mb::YesNo | mb::DefaultButton2) != mb::Yes)
        return;
    try {
        const db::SaveScope deleting(db::SaveAction::Delete, QStringLiteral("促销方案"));
        // Runs before the page and the tree change; on an error the scheme stays visible in both.
        DeleteScheme(m_cn, Kind(kind), name);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), mb::Information);
        return;
    }
    // Whatever the tree selects next, nothing of the deleted scheme's page
    // may be saved under it: the page is emptied and locked until a click.
    if (m_shownKind == kind && m_shownName == name) {
        for (int k = 1; k <= 4; ++k) editor(k)->clear();
        editor(kind)->release();
        // Forgetting the scheme makes cmdSave_Click refuse and lets closeEvent pass without a
        // question.
        m_shownKind = 0;
        m_shownName.clear();
        showPage(kind, false);
    }
    // Deleting the item also takes it out of the tree, which may then select a neighbour. That is
    // no click, so the neighbour's scheme is not loaded.
    delete selected;
    // Delete waits for the next click; save stays only for a scheme still shown.
    cmdDelete->setEnabled(false);
    cmdSave->setEnabled(m_shownKind != 0);
}

}  // namespace zq::promotion
