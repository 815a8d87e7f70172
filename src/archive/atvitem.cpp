/*
 * Shows item classes and their groups as a tree and reports the selection through ClassChange and
 * GroupClick. InitTree reads classes and groups from the database and stores each node's identity
 * in item data roles, from which the getters and searches work. A class node has the key
 * "a_0_class" and a group "b_group_class"; other code builds the same text to select a node. While
 * m_loading is set, selection changes go unreported, and InitTree selects the first class once it
 * is done. The methods that add, change or remove a group edit the nodes in place and look within
 * the class of the current node.
 */
#include "archive/atvitem.h"

#include "archive/condition.h"
#include "archive/library.h"
#include "archive/limits.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "settings/settings.h"

#include <QHash>
#include <QSet>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zq::archive {

namespace {

// TagRole holds "table.class" for a class and "table.code" for a group. Class nodes have no
// CodeRole, by which ModifyGroupNode tells them from groups.
enum Role { KeyRole = Qt::UserRole, TagRole, ClassRole, GroupRole, CodeRole, NameRole };

QString nodeText(const QString &code, const QString &name) { return code + QLatin1Char(' ') + name; }

}  // namespace

atvItem::atvItem(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree);
    // Mouse presses in a scrolling view arrive at its viewport, so the filter has to sit there and
    // not on the tree.
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { onCurrentChanged(current); });
    // currentItemChanged is silent when the node clicked is already the current one; this reports
    // the click all the same.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
        if (item == m_tree->currentItem() && !m_loading) emit GroupClick();
    });
}

// Rebuilds the tree from nothing. classOnly together with a class above 0 limits it to that class;
// otherwise all classes are read. Groups come in one query and are sifted in memory, because
// whether a group is shown depends on those above and below it.
void atvItem::InitTree(int &itemClass, QString &connString, const QVariant &, const QVariant &, bool classOnly,
                       int &userId)
{
    m_connString = connString;
    m_loading = true;
    m_tree->clear();
    // No class has been reported yet, so the first selection after loading sends ClassChange even
    // if the class is the same as before.
    m_reportedClass = -1;
    db::Connection cn(connString);
    QString sql = QStringLiteral("select FItemClassID, FName, FTableName from t_ItemClass");
    QVariantList values;
    if (classOnly && itemClass > 0) {
        sql += QStringLiteral(" where FItemClassID = ?");
        values << itemClass;
    }
    sql += QStringLiteral(" order by FItemClassID");
    QList<int> classes;
    for (auto rs = cn.OpenRecordset(sql, values); !rs->Eof(); rs->MoveNext()) {
        const int cls = rs->Fields(QStringLiteral("FItemClassID")).toInt();
        addClassNode(cls, rs->Fields(QStringLiteral("FName")).toString(),
                     rs->Fields(QStringLiteral("FTableName")).toString().trimmed());
        classes << cls;
    }
    // Without a class there is no node to hang a group on and no value for the list in the query.
    if (!classes.isEmpty()) {
        QVariantList ids;
        for (int c : classes) ids << c;
        const Condition among = inList(QStringLiteral("FItemClassID"), ids);
        // The groups as far as the user may see them: a product group lies
        // under his goods limit (or leads to one that does), and no group
        // of the hidden list or below one is shown.
        Library lib;
        lib.connString = connString;
        lib.userId = userId;
        const Condition goods = GetGoodsLimitSql(lib, QString());
        // The goods limit concerns class 4 only; groups of other classes count as seen.
        const QString seen = goods.isEmpty() ? QStringLiteral("true")
                                             : QStringLiteral("FItemClassID <> 4 or (%1)").arg(goods.sql);
        // FSeen is a column and not a filter, since an unseen group may be needed as the way to a
        // seen one. The limit stands before the class list in the text, so its values are bound
        // first. The "C" collation puts a code ahead of those that extend it, "01" before "01.02",
        // so a parent's node exists by the time its child is placed.
        auto groups = cn.OpenRecordset(QStringLiteral("select FItemID, FItemClassID, FNumber, FName, FParentID, "
                                                      "(%1) as FSeen from t_Item "
                                                      "where FDetail = 0 and coalesce(FDeleted, 0) = 0 and %2 "
                                                      "order by FItemClassID, FNumber collate \"C\"")
                                           .arg(seen, among.sql),
                                       goods.values + among.values);
        QSet<int> hidden;
        for (const QString &e : settings::GetSetting(lib.options().settingsApp, QStringLiteral("TempValue"),
                                                     QStringLiteral("DisabledViewOrgaGroupID"))
                                    .split(QLatin1Char(','))) {
            // Parts of the setting that are not whole numbers are dropped, so they hide nothing.
            bool ok = false;
            const int id = e.trimmed().toInt(&ok);
            if (ok) hidden.insert(id);
        }
        struct Group {
            int id, cls, parentId;
            QString code, name;
            bool seen;
        };
        QList<Group> rows;
        // Maps an id to an index and not to a pointer, because the list may move its elements
        // while it grows.
        QHash<int, qsizetype> rowOf;
        for (; !groups->Eof(); groups->MoveNext()) {
            rowOf.insert(groups->Fields(QStringLiteral("FItemID")).toInt(), rows.size());
            rows.append({groups->Fields(QStringLiteral("FItemID")).toInt(),
                         groups->Fields(QStringLiteral("FItemClassID")).toInt(),
                         groups->Fields(QStringLiteral("FParentID")).toInt(),
                         groups->Fields(QStringLiteral("FNumber")).toString(),
                         groups->Fields(QStringLiteral("FName")).toString(), groups->Fields(QStringLiteral("FSeen")).toBool()});
        }
        // A hidden group hides its subtree; a group seen shows the way to it.
        auto underHidden = [&](const Group &g) {
            // Climbs from the group itself towards the class. The way ends at a parent that was
            // not read, one of another class, or a group that is its own parent, which would
            // otherwise loop for ever.
            for (const Group *at = &g; at;) {
                if (hidden.contains(at->id)) return true;
                const auto up = rowOf.find(at->parentId);
                at = up == rowOf.end() || rows[*up].cls != at->cls || rows[*up].id == at->id ? nullptr : &rows[*up];
            }
            return false;
        };
        QSet<int> shown;
        for (const Group &g : rows) {
            if (!g.seen || underHidden(g)) continue;
            // Marks the seen group and those above it, stopping at one already marked, since the
            // way up from there is marked too. If 30 is seen and lies under the unseen 20 and 10,
            // all three are shown; an unseen group beside them is not.
            for (const Group *at = &g; at && !shown.contains(at->id);) {
                shown.insert(at->id);
                const auto up = rowOf.find(at->parentId);
                at = up == rowOf.end() || rows[*up].cls != at->cls ? nullptr : &rows[*up];
            }
        }
        QHash<int, QTreeWidgetItem *> byId;
        for (const Group &g : rows) {
            if (!shown.contains(g.id)) continue;
            const int id = g.id;
            const int cls = g.cls;
            const int parentId = g.parentId;
            QTreeWidgetItem *parent = byId.value(parentId, nullptr);
            QTreeWidgetItem *clsNode = classNode(cls);
            // A group whose parent has no node, or a node of another class, hangs directly under
            // its class.
            if (!parent || parent->data(0, ClassRole).toInt() != cls) parent = clsNode;
            if (!parent) continue;
            const QString code = g.code;
            const QString name = g.name;
            auto *node = new QTreeWidgetItem(parent, {nodeText(code, name)});
            // The table name is the part of the class tag before the dot: "tab.class" and code
            // "01.02" give "tab.01.02".
            const QString table = clsNode->data(0, TagRole).toString().section(QLatin1Char('.'), 0, 0);
            node->setData(0, KeyRole, QStringLiteral("b_%1_%2").arg(id).arg(cls));
            node->setData(0, TagRole, table.isEmpty() ? QString() : table + QLatin1Char('.') + code);
            node->setData(0, ClassRole, cls);
            node->setData(0, GroupRole, id);
            node->setData(0, CodeRole, code);
            node->setData(0, NameRole, name);
            byId.insert(id, node);
        }
    }
    // Has to be lowered before the first node is selected, or onCurrentChanged would return
    // without reporting it.
    m_loading = false;
    if (m_tree->topLevelItemCount() > 0) {
        QTreeWidgetItem *first = m_tree->topLevelItem(0);
        m_tree->expandItem(first);
        // Qt sends no change signal for a node that is already current, so that case is reported
        // by hand.
        if (m_tree->currentItem() == first)
            onCurrentChanged(first);
        else
            m_tree->setCurrentItem(first);
    }
}

QTreeWidgetItem *atvItem::addClassNode(int itemClass, const QString &name, const QString &table)
{
    auto *node = new QTreeWidgetItem(m_tree, {name});
    node->setData(0, KeyRole, QStringLiteral("a_0_%1").arg(itemClass));
    node->setData(0, TagRole, table.isEmpty() ? QString() : table + QStringLiteral(".class"));
    node->setData(0, ClassRole, itemClass);
    node->setData(0, GroupRole, 0);
    node->setData(0, NameRole, name);
    return node;
}

QTreeWidgetItem *atvItem::classNode(int itemClass) const { return itemByKey(QStringLiteral("a_0_%1").arg(itemClass)); }

// Walks the tree with a stack of its own, so depth costs no recursion. Gives null if no node has
// the key, which callers have to check.
QTreeWidgetItem *atvItem::itemByKey(const QString &key) const
{
    QList<QTreeWidgetItem *> stack;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) stack << m_tree->topLevelItem(i);
    while (!stack.isEmpty()) {
        QTreeWidgetItem *item = stack.takeLast();
        if (item->data(0, KeyRole).toString() == key) return item;
        for (int i = 0; i < item->childCount(); ++i) stack << item->child(i);
    }
    return nullptr;
}

// ClassChange goes out only when the class differs from the last one reported, and before
// GroupClick, so a listener can switch to the class before it deals with the group.
void atvItem::onCurrentChanged(QTreeWidgetItem *current)
{
    if (m_loading || !current) return;
    const int cls = current->data(0, ClassRole).toInt();
    if (cls != m_reportedClass) {
        m_reportedClass = cls;
        emit ClassChange(cls);
    }
    emit GroupClick();
}

int atvItem::ItemClassID() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    // With no current node the last class reported stands in, or 0 if none has been.
    return item ? item->data(0, ClassRole).toInt() : (m_reportedClass < 0 ? 0 : m_reportedClass);
}

int atvItem::GroupID() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->data(0, GroupRole).toInt() : 0;
}

QString atvItem::GroupName() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->data(0, NameRole).toString() : QString();
}

QString atvItem::GroupCaption() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? nodeOf(item).FullPath : QString();
}

TreeNode atvItem::nodeOf(const QTreeWidgetItem *item)
{
    TreeNode node;
    if (!item) return node;
    node.Key = item->data(0, KeyRole).toString();
    node.Tag = item->data(0, TagRole).toString();
    node.Text = item->text(0);
    QStringList path;
    // Climbing from the node and prepending puts the class first, as in "Goods\01 Tools\01.02
    // Saws".
    for (const QTreeWidgetItem *p = item; p; p = p->parent()) path.prepend(p->text(0));
    node.FullPath = path.join(QLatin1Char('\\'));
    return node;
}

QString atvItem::ClassName() const
{
    const QTreeWidgetItem *node = classNode(ItemClassID());
    return node ? node->data(0, NameRole).toString() : QString();
}

void atvItem::Expand()
{
    if (QTreeWidgetItem *item = m_tree->currentItem()) m_tree->expandItem(item);
}

TreeNode atvItem::SelectedNode() const { return nodeOf(m_tree->currentItem()); }

// Climbs to the top-level node, which is the class node, as groups are hung only below one.
TreeNode atvItem::TitleNode() const
{
    QTreeWidgetItem *item = m_tree->currentItem();
    while (item && item->parent()) item = item->parent();
    return nodeOf(item);
}

// Adds a group to the current class. Parent id 0, or a parent not in the tree, puts it directly
// under the class node. It goes in after its siblings; order by code returns with the next
// InitTree.
void atvItem::AddGroupNode(int groupId, int parentId, const QString &caption)
{
    const int cls = ItemClassID();
    QTreeWidgetItem *parent = parentId ? itemByKey(QStringLiteral("b_%1_%2").arg(parentId).arg(cls)) : nullptr;
    if (!parent) parent = classNode(cls);
    if (!parent) return;
    // The node reads as a loaded one does, from the stored code and name;
    // the caption (the editor's "code name" label) serves when they cannot
    // be read.
    QString code, name, text = caption;
    if (!m_connString.isEmpty()) {
        db::Connection cn(m_connString);
        auto rs = cn.OpenRecordset(QStringLiteral("select FNumber, FName from t_Item where FItemID = ?"), {groupId});
        if (!rs->Eof()) {
            code = rs->Fields(QStringLiteral("FNumber")).toString();
            name = rs->Fields(QStringLiteral("FName")).toString();
            text = nodeText(code, name);
        }
    }
    auto *node = new QTreeWidgetItem(parent, {text});
    const QString table = classNode(cls)->data(0, TagRole).toString().section(QLatin1Char('.'), 0, 0);
    node->setData(0, KeyRole, QStringLiteral("b_%1_%2").arg(groupId).arg(cls));
    node->setData(0, TagRole, table + QLatin1Char('.') + code);
    node->setData(0, ClassRole, cls);
    node->setData(0, GroupRole, groupId);
    node->setData(0, CodeRole, code);
    node->setData(0, NameRole, name);
}

// Renumbers a group and the groups whose codes extend its own. Changing "01" to "05" turns "01.02"
// into "05.02" but leaves "011" alone, because the dot is part of the comparison. Only the group
// itself takes the new name.
void atvItem::ModifyGroupNode(const QString &newNumber, const QString &oldNumber, const QString &newName)
{
    const int cls = ItemClassID();
    QList<QTreeWidgetItem *> stack;
    if (QTreeWidgetItem *root = classNode(cls)) stack << root;
    while (!stack.isEmpty()) {
        QTreeWidgetItem *item = stack.takeLast();
        // Children are put on the stack before the code is tested, so the search goes on below the
        // class node and below groups that do not match.
        for (int i = 0; i < item->childCount(); ++i) stack << item->child(i);
        const QString code = item->data(0, CodeRole).toString();
        if (code.isEmpty()) continue;
        QString changed;
        if (code == oldNumber)
            changed = newNumber;
        else if (code.startsWith(oldNumber + QLatin1Char('.')))
            changed = newNumber + code.mid(oldNumber.size());
        else
            continue;
        const QString name = code == oldNumber ? newName : item->data(0, NameRole).toString();
        item->setData(0, CodeRole, changed);
        item->setData(0, NameRole, name);
        item->setData(0, TagRole, item->data(0, TagRole).toString().section(QLatin1Char('.'), 0, 0) +
                                      QLatin1Char('.') + changed);
        item->setText(0, nodeText(changed, name));
    }
}

void atvItem::RemoveGroupNode(int groupId)
{
    QTreeWidgetItem *item = itemByKey(QStringLiteral("b_%1_%2").arg(groupId).arg(ItemClassID()));
    if (!item) return;
    QTreeWidgetItem *parent = item->parent();
    // Selecting the parent first lets listeners hear of a node that stays. Deleting the item then
    // takes it out of the tree together with its children.
    if (parent) m_tree->setCurrentItem(parent);
    delete item;
}

// Reports the node whether or not the selection moves, so the caller can count on GroupClick. An
// unknown key returns false and changes nothing.
bool atvItem::SelectNodeByKey(const QString &key)
{
    QTreeWidgetItem *item = itemByKey(key);
    if (!item) return false;
    if (m_tree->currentItem() == item)
        onCurrentChanged(item);
    else
        m_tree->setCurrentItem(item);
    return true;
}

// Selects the node under the pointer for any mouse button before GroupMouse goes out, so a
// listener finds that node current. The event is passed on, and the tree still handles the press
// itself.
bool atvItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (QTreeWidgetItem *item = m_tree->itemAt(me->position().toPoint())) m_tree->setCurrentItem(item);
        // Button numbers are 1 for left, 2 for right and 4 for middle; any other button also
        // counts as 1.
        const int button = me->button() == Qt::RightButton ? 2 : me->button() == Qt::MiddleButton ? 4 : 1;
        const QPoint p = me->position().toPoint();
        // Queued, so that the tree finishes with the press before a listener acts on it. The
        // lambda takes copies because the event is gone by then.
        QMetaObject::invokeMethod(this, [this, button, p] { emit GroupMouse(button, 0, p.x(), p.y()); },
                                  Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zq::archive
