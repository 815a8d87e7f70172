#pragma once
// frmSizeGroup ("尺码组设置"): the size groups in a list and the sizes of the
// chosen group in a grid, with commands to add, change and delete both;
// frmSize adds (several in a row, SaveSuccess for each) or changes one
// group or size. Opening the window needs right 721, however it is reached.

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::products {

class frmSize : public QDialog {
    Q_OBJECT
public:
    explicit frmSize(QWidget *parent = nullptr);

    // Group mode: 0 and an empty name add groups, a group's name changes it.
    // Size mode: 0 adds sizes to the named group, an id changes that size.
    void init(int lngItemID, const QString &strGroupName, bool blnGroup);
    bool OK() const { return m_ok; }
    QString SizeName() const { return m_sizeName; }
    QString sizeNumber() const { return m_sizeNumber; }

    void prepare();
    void cmdSave_Click();
    int exec() override;

    QLabel *lblNumber = nullptr;
    QLabel *lblName = nullptr;
    QLabel *lblSplit = nullptr;
    QLabel *lblHint = nullptr;
    QLineEdit *txtNumber = nullptr;
    QLineEdit *txtName = nullptr;
    QLineEdit *txtSplitBarCode = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

signals:
    void SaveSuccess(int lngItemID, const QString &strNumber, const QString &strName, const QString &strSplitBarCode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_itemId = 0, m_groupId = 0;
    bool m_group = false, m_ok = false, m_prepared = false;
    QString m_nameAtLoad, m_sizeName, m_sizeNumber;
};

class frmSizeGroup : public QDialog {
    Q_OBJECT
public:
    explicit frmSizeGroup(QWidget *parent = nullptr);

    // Tests right 721 first: a refusal is shown and nothing opens.
    int exec() override;
    void onTool(const QString &key);
    void RefreshSizes();

    QComboBox *cmbGroup = nullptr;
    ui::FlexGrid *Flex = nullptr;
    ui::ToolBands *actBar = nullptr;

    // The dialog a command opened last (tests answer it through this).
    frmSize *lastDialog() const { return m_frm; }

private:
    int groupId() const;
    void FillGroups();
    void openSize(int itemId, const QString &groupName, bool group);

    frmSize *m_frm = nullptr;
    bool m_addingGroups = false;
};

}  // namespace zq::products
