#pragma once
// ZqikpBzb_Group.ctlGroup: the tree of product categories (the class-4
// groups of the archive, read through t_CateGory) under a root node
// "商品档案". A node shows the category's own code segment and its name.
// The selected category is what list and report windows filter on: its id
// is the FParentID of the products filed directly under it, its code the
// prefix (followed by ".") of every product code below it. The root has
// id 0 and no code.

#include <QString>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace zq::products {

class ctlGroup : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int GroupID READ GroupID)
    Q_PROPERTY(QString GroupNumber READ GroupNumber)
    Q_PROPERTY(QString GroupName READ GroupName)
    Q_PROPERTY(QString Text READ Text)
    Q_PROPERTY(int ChildCount READ ChildCount)
public:
    explicit ctlGroup(QWidget *parent = nullptr);

    // Reads the categories of the account set afresh; the root is chosen
    // (without a click event).
    Q_INVOKABLE void Load(const QString &connString);

    int GroupID() const;
    QString GroupNumber() const;
    QString GroupName() const;
    // The chosen node's text: "商品档案" for the root.
    QString Text() const;
    // Child nodes of the chosen node.
    int ChildCount() const;

    // A category saved elsewhere joins the tree under its parent (the root
    // for 0) and is chosen.
    Q_INVOKABLE void AddNode(int groupId, const QString &text, int parentId);
    // The chosen category was changed: it shows `text`, and it and the
    // categories below it take their stored codes again.
    Q_INVOKABLE void ModifyNode(const QString &text);
    // Deletes the chosen category through the archive data layer, which
    // refuses one that holds categories or products (raised as
    // 0x800403E9 with the reason). True when it is gone from storage and
    // tree; false for the root or when the user declined.
    Q_INVOKABLE bool DeleteGroup();
    // Chooses the category (the root for 0); false when it is not shown.
    Q_INVOKABLE bool SelectGroup(int groupId);

    QTreeWidget *tree() const { return m_tree; }

signals:
    // The user picked a node.
    void GroupClick();
    // A mouse button went down on the tree: 1 left, 2 right, 4 middle.
    void GroupMouse(int button, int shift, int x, int y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidgetItem *nodeOf(int groupId) const;
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, int id, const QString &code, const QString &name);
    void rereadCodes(QTreeWidgetItem *top);

    QTreeWidget *m_tree = nullptr;
    QTreeWidgetItem *m_root = nullptr;
    QString m_connString;
};

}  // namespace zq::products
