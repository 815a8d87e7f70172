#pragma once
// frmNewGroup ("指定新的类别"): picks the category products are moved to.

#include <QDialog>

class QPushButton;

namespace zq::products {

class ctlGroup;

class frmNewGroup : public QDialog {
    Q_OBJECT
public:
    explicit frmNewGroup(QWidget *parent = nullptr);

    bool Isok() const { return m_ok; }
    int NewGroupID() const { return m_groupId; }

    ctlGroup *ItemGroup = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    bool m_ok = false;
    int m_groupId = 0;
};

}  // namespace zq::products
