#pragma once
// The group tree of the archive browser ("XqdItemGroup.atvItem"): the groups
// (records with FDetail 0) of one item class, or of every class, under a
// node per class.
//
// Node keys: "a_0_<class>" for a class node, "b_<group id>_<class>" for a
// group. Node tags: the class table, ".", then the class node's "class" or
// the group's code; a node whose tag has no "." carries no records.

#include <QString>
#include <QVariant>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace zq::archive {

struct TreeNode {
    QString Key;
    QString Tag;
    QString Text;
    QString FullPath;
    bool isNull() const { return Key.isEmpty(); }
};

class atvItem : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ItemClassID READ ItemClassID)
    Q_PROPERTY(int GroupID READ GroupID)
    Q_PROPERTY(QString GroupName READ GroupName)
    Q_PROPERTY(QString GroupCaption READ GroupCaption)
    Q_PROPERTY(QVariant CategoryValue READ CategoryValue WRITE setCategoryValue)

public:
    explicit atvItem(QWidget *parent = nullptr);

    // Loads the groups of `itemClass` (every class when it is 0 or when
    // `classOnly` is false) and chooses the first class node, which reports
    // ClassChange and GroupClick.
    Q_INVOKABLE void InitTree(int &itemClass, QString &connString, const QVariant &unused1, const QVariant &filter,
                              bool classOnly, int &userId);

    int ItemClassID() const;
    int GroupID() const;
    QString GroupName() const;
    QString GroupCaption() const;
    // The name of the class the selected node belongs to.
    Q_INVOKABLE QString ClassName() const;
    QVariant CategoryValue() const { return m_category; }
    void setCategoryValue(const QVariant &value) { m_category = value; }

    TreeNode SelectedNode() const;
    TreeNode TitleNode() const;

    Q_INVOKABLE void AddGroupNode(int groupId, int parentId, const QString &caption);
    Q_INVOKABLE void ModifyGroupNode(const QString &newNumber, const QString &oldNumber, const QString &newName);
    Q_INVOKABLE void RemoveGroupNode(int groupId);
    // Chooses the node (GroupClick follows); false when there is none.
    Q_INVOKABLE bool SelectNodeByKey(const QString &key);
    // Opens the selected node's branch.
    Q_INVOKABLE void Expand();

    QTreeWidget *tree() const { return m_tree; }

signals:
    void GroupClick();
    void ClassChange(int itemClass);
    void GroupMouse(int button, int shift, int x, int y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidgetItem *itemByKey(const QString &key) const;
    QTreeWidgetItem *classNode(int itemClass) const;
    QTreeWidgetItem *addClassNode(int itemClass, const QString &name, const QString &table);
    static TreeNode nodeOf(const QTreeWidgetItem *item);
    void onCurrentChanged(QTreeWidgetItem *current);

    QTreeWidget *m_tree = nullptr;
    QString m_connString;
    QVariant m_category;
    int m_reportedClass = -1;
    bool m_loading = false;
};

}  // namespace zq::archive
