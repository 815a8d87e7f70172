#pragma once
// "指定新的类别": the choice of a target group of one class, for records that
// change group and for the parent of a new record. A group that has groups
// under it is refused: groups and detail records never share a level.

#include <QDialog>
#include <QString>

class QPushButton;

namespace zq::archive {

class atvItem;
class Library;

class frmMoveGroup : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool Isok READ Isok)
    Q_PROPERTY(int NewGroupID READ NewGroupID)
    Q_PROPERTY(QString NewGroupNumber READ NewGroupNumber)
    Q_PROPERTY(int itemClassID WRITE setItemClassID READ itemClassID)
public:
    explicit frmMoveGroup(Library &library, QWidget *parent = nullptr);
    explicit frmMoveGroup(QWidget *parent = nullptr);

    // `changeGroup`: true from the browser, false from the record editor;
    // kept for the caller, the choice is the same.
    Q_INVOKABLE void init(int itemClassID, bool changeGroup);
    void setItemClassID(int itemClassID);
    int itemClassID() const { return m_itemClassId; }
    bool changeGroup() const { return m_changeGroup; }

    bool Isok() const { return m_isOk; }
    int NewGroupID() const { return m_newGroupId; }
    QString NewGroupNumber() const { return m_newGroupNumber; }

    // Loads the tree for the class (also on the first showing).
    void Form_Load();
    void cmdOk_Click();
    void cmdExit_Click();

    atvItem *tree() const { return ItemGroup; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Library &m_lib;
    int m_itemClassId = 0;
    bool m_changeGroup = false;
    bool m_loaded = false;
    bool m_isOk = false;
    int m_newGroupId = 0;
    QString m_newGroupNumber;

    atvItem *ItemGroup = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdExit = nullptr;
};

}  // namespace zq::archive
