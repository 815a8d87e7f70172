/*
 * Builds the category tree from t_CateGory and tells its window which category is chosen. Load
 * fills the tree; the getters read whatever node is current at that moment, from the id, code and
 * name stored in the node's data roles. GroupClick hangs on the tree's change of current node, so
 * code that chooses a node quietly has to block the tree's signals first. Codes are never worked
 * out here: after an add or a change they are read from the database again.
 */
#include "products/ctlGroup.h"

#include "archive/itemdata.h"
#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "products/module.h"

#include <QHash>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zq::products {

namespace {

// Stored in column 0 of each node. The root carries only the id 0, so its code reads as an empty
// string.
enum GroupRole { GroupIdRole = Qt::UserRole, GroupCodeRole, GroupNameRole };

const QString RootText = QStringLiteral("商品档案");

// The part after the last dot: "01.02.003" gives "003", and a code without a dot comes back whole.
QString ownSegment(const QString &code) { return code.section(QLatin1Char('.'), -1); }

}  // namespace

ctlGroup::ctlGroup(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvGroup"));
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree);
    // Mouse presses in a scrolling view arrive at its viewport, not at the tree widget, so the
    // filter has to sit there.
    m_tree->viewport()->installEventFilter(this);
    // The root exists before Load has run, so m_root can be used from the start.
    m_root = new QTreeWidgetItem(m_tree, {RootText});
    m_root->setData(0, GroupIdRole, 0);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current, QTreeWidgetItem *) {
        if (current) emit GroupClick();
    });
}

void ctlGroup::Load(const QString &connString)
{
    m_connString = connString;
    db::Connection cn(connString);
    auto rs = cn.OpenRecordset(QStringLiteral("select FItemID, FParentID, FNumber, FName from t_CateGory "
                                              "where FTypeID = 1 order by FNumber collate \"C\""));
    // Covers clear() and the choice of the root below; without it, a reload would send GroupClick
    // to the window. clear() deletes the old root as well, which is why m_root is made anew right
    // after it.
    const QSignalBlocker quiet(m_tree);
    m_tree->clear();
    m_root = new QTreeWidgetItem(m_tree, {RootText});
    m_root->setData(0, GroupIdRole, 0);
    QHash<int, QTreeWidgetItem *> byId;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int id = rs->Fields(QStringLiteral("FItemID")).toInt();
        // Works in one pass because the rows come in code order: "01" sorts before "01.02", so a
        // parent is already in the hash when its child is read. A parent id that is not there, 0
        // included, puts the node under the root.
        QTreeWidgetItem *parent = byId.value(rs->Fields(QStringLiteral("FParentID")).toInt(), m_root);
        byId.insert(id, addNode(parent, id, rs->Fields(QStringLiteral("FNumber")).toString(),
                                rs->Fields(QStringLiteral("FName")).toString()));
    }
    m_tree->expandItem(m_root);
    m_tree->setCurrentItem(m_root);
}

QTreeWidgetItem *ctlGroup::addNode(QTreeWidgetItem *parent, int id, const QString &code, const QString &name)
{
    auto *node = new QTreeWidgetItem(parent, {ownSegment(code) + QLatin1Char(' ') + name});
    node->setData(0, GroupIdRole, id);
    node->setData(0, GroupCodeRole, code);
    node->setData(0, GroupNameRole, name);
    return node;
}

int ctlGroup::GroupID() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->data(0, GroupIdRole).toInt() : 0;
}

QString ctlGroup::GroupNumber() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->data(0, GroupCodeRole).toString() : QString();
}

QString ctlGroup::GroupName() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    // The root has no stored name, so it answers with its caption; so does a tree with no current
    // node.
    return item && item != m_root ? item->data(0, GroupNameRole).toString() : RootText;
}

QString ctlGroup::Text() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->text(0) : QString();
}

int ctlGroup::ChildCount() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->childCount() : 0;
}

// Searches the whole tree below the root with a stack of its own; null when no node has the id.
QTreeWidgetItem *ctlGroup::nodeOf(int groupId) const
{
    if (groupId == 0) return m_root;
    QList<QTreeWidgetItem *> stack{m_root};
    while (!stack.isEmpty()) {
        QTreeWidgetItem *item = stack.takeLast();
        if (item->data(0, GroupIdRole).toInt() == groupId) return item;
        for (int i = 0; i < item->childCount(); ++i) stack << item->child(i);
    }
    return nullptr;
}

// The node starts with an empty code and name and takes `text` as its caption; rereadCodes then
// fills in the stored code and name. The category must therefore be saved before this is called.
void ctlGroup::AddNode(int groupId, const QString &text, int parentId)
{
    QTreeWidgetItem *parent = nodeOf(parentId);
    if (!parent) parent = m_root;
    QTreeWidgetItem *node = addNode(parent, groupId, QString(), QString());
    node->setText(0, text);
    rereadCodes(node);
    m_tree->expandItem(parent);
    // The caller has just saved this category, so choosing its node sends no GroupClick.
    const QSignalBlocker quiet(m_tree);
    m_tree->setCurrentItem(node);
}

void ctlGroup::ModifyNode(const QString &text)
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || item == m_root) return;
    item->setText(0, text);
    rereadCodes(item);
}

// The codes of a category and those below it, as stored now: a changed
// code carries over to every lower category.
void ctlGroup::rereadCodes(QTreeWidgetItem *top)
{
    // No connection text is known until Load has run; the nodes then keep what they have.
    if (m_connString.isEmpty()) return;
    db::Connection cn(m_connString);
    QList<QTreeWidgetItem *> stack{top};
    while (!stack.isEmpty()) {
        QTreeWidgetItem *item = stack.takeLast();
        // Children are queued before the row is looked at, so a category whose row is gone keeps
        // its old values without cutting off the ones below it.
        for (int i = 0; i < item->childCount(); ++i) stack << item->child(i);
        auto rs = cn.OpenRecordset(QStringLiteral("select FNumber, FName from t_CateGory where FItemID = ?"),
                                   {item->data(0, GroupIdRole)});
        if (rs->Eof()) continue;
        const QString code = rs->Fields(QStringLiteral("FNumber")).toString();
        const QString name = rs->Fields(QStringLiteral("FName")).toString();
        item->setData(0, GroupCodeRole, code);
        item->setData(0, GroupNameRole, name);
        // The top node keeps the caption its caller gave it; only the lower ones get theirs
        // rebuilt from code and name.
        if (item != top) item->setText(0, ownSegment(code) + QLatin1Char(' ') + name);
    }
}

bool ctlGroup::DeleteGroup()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || item == m_root) return false;
    const int id = item->data(0, GroupIdRole).toInt();
    // The archive layer works for the product library's account; this tree
    // may serve another window's, so the library's state is lent and put back.
    struct Lent {
        archive::Library &lib;
        archive::Library::State before;
        ~Lent() { lib.setState(before); }
    } lent{productLibrary(), productLibrary().state()};
    // From here until `lent` goes out of scope the shared library works on this tree's account.
    // The destructor puts the old state back on every way out, the raise below included.
    lent.lib.connString = m_connString;
    QString refusal;
    archive::ItemData data(lent.lib);
    const bool gone = data.DelItem(4, id, refusal);
    // A reason given by the data layer becomes an error; a plain false without a reason leaves the
    // tree as it is.
    if (!refusal.isEmpty()) zq::raise(refusal);
    if (!gone) return false;
    // Read before the delete, since the item cannot be asked afterwards.
    QTreeWidgetItem *parent = item->parent();
    delete item;
    m_tree->setCurrentItem(parent);
    return true;
}

bool ctlGroup::SelectGroup(int groupId)
{
    QTreeWidgetItem *item = nodeOf(groupId);
    if (!item) return false;
    // Signals are not blocked here, so a change of node sends GroupClick; choosing the node that
    // is already current sends nothing.
    m_tree->setCurrentItem(item);
    return true;
}

// Runs before the tree handles the press. Any button chooses the node under the pointer, so a
// right click's menu applies to the node it was opened on. A press on empty space changes no node
// but still sends GroupMouse.
bool ctlGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPoint p = me->position().toPoint();
        if (QTreeWidgetItem *item = m_tree->itemAt(p)) {
            // Picking the chosen node again asks for its list again.
            if (item == m_tree->currentItem() && me->button() == Qt::LeftButton)
                emit GroupClick();
            else
                m_tree->setCurrentItem(item);
        }
        const int button = me->button() == Qt::RightButton ? 2 : me->button() == Qt::MiddleButton ? 4 : 1;
        // Bits add up: Shift 1, Ctrl 2, Alt 4, so Shift with Ctrl gives 3.
        const int shift = (me->modifiers() & Qt::ShiftModifier ? 1 : 0) | (me->modifiers() & Qt::ControlModifier ? 2 : 0) |
                          (me->modifiers() & Qt::AltModifier ? 4 : 0);
        // After the press has chosen the node, as a window's menu expects.
        QMetaObject::invokeMethod(this, [this, button, shift, p] { emit GroupMouse(button, shift, p.x(), p.y()); },
                                  Qt::QueuedConnection);
    }
    // The press is not swallowed; the tree still does its own selecting and expanding.
    return QWidget::eventFilter(watched, event);
}

}  // namespace zq::products
