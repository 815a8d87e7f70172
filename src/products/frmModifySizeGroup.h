#pragma once
// frmModifySizeGroup ("修改尺码组"): one product moves to another size group;
// each size of its old group is given a size of the new one, and every
// stored size of the product follows, in one transaction.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QComboBox;
class QPushButton;

namespace zq::ui { class FlexGrid; }

namespace zq::products {

class frmModifySizeGroup : public QDialog {
    Q_OBJECT
public:
    explicit frmModifySizeGroup(QWidget *parent = nullptr);

    void init(int lngItemID);
    bool Isok() const { return m_ok; }

    // The new group's sizes are offered for the old ones (at most 50).
    void chooseGroup(int index);
    // Gives an old size (grid row) the new size of that name.
    void choose(int row, const QString &newSizeName);
    void cmdSave_Click();

    QComboBox *cmbnewSizegroup = nullptr;
    ui::FlexGrid *Flex = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_itemId = 0, m_oldGroupId = 0, m_newGroupId = 0;
    QString m_oldGroupName, m_newGroupName;
    QList<QPair<QString, int>> m_newSizes;
    bool m_ok = false;
};

}  // namespace zq::products
