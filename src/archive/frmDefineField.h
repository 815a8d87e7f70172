#pragma once
// "自定义项目": the archive classes and the field definitions of a class.
// Users add, rename and delete classes of their own, add and delete
// user-defined fields (through frmSelfItem), order, show and size the fields
// of any class, and set the font, row height and price format of the
// archive lists. The archive browser sets itemClassID, shows the window
// modally and reloads its list when Isok is true.
//
// Renaming and deleting a class need the modify ("B" + class + "2") and
// delete ("B" + class + "3") rights on the class chosen in the list, which
// need not be the one the browser opened the window for.

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace zq::ui { class FlexGrid; }

namespace zq::archive {

class Library;
class frmSelfItem;

class frmDefineField : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int itemClassID READ itemClassID WRITE setItemClassID)
    Q_PROPERTY(bool Isok READ Isok)
public:
    explicit frmDefineField(Library &library, QWidget *parent = nullptr);
    explicit frmDefineField(QWidget *parent = nullptr);
    ~frmDefineField() override;

    // The class to open with; afterwards the class chosen in the list.
    void setItemClassID(int itemClassID) { m_itemClassId = itemClassID; }
    int itemClassID() const { return m_itemClassId; }
    bool Isok() const { return m_isOk; }
    // FTableName of the current class.
    QString classTable() const { return m_classTable; }

    // Runs on the first showing; callers that do not show it call it.
    void Form_Load();
    void cmbItemClass_Click();
    void cmdAddGrp_Click();
    void cmdModifyGrp_Click();
    void cmdDeleteGrp_Click();
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdSave_Click();
    void cmdExit_Click();
    void cmdFont_Click();

    // The field dialog of the last add or modify (null before the first).
    frmSelfItem *objItem() const { return m_objItem.get(); }

    static constexpr const char *FormatKey = "frmDefineField";

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void layoutGrid();
    // Steps 2 to 6 of the class selection: the fields of the named class.
    void LoadClassFields(const QString &className);
    void moveRow(int step);
    void paintCurrentRow();
    void saveSettings();
    int col(const char *key) const;
    bool dataRowCurrent() const;

    Library &m_lib;
    int m_itemClassId = 0;
    QString m_classTable;
    bool m_isOk = false;
    bool m_loaded = false;
    std::unique_ptr<frmSelfItem> m_objItem;

    QLabel *Label1 = nullptr;
    QComboBox *cmbItemClass = nullptr;
    QPushButton *cmdAddGrp = nullptr;
    QPushButton *cmdModifyGrp = nullptr;
    QPushButton *cmdDeleteGrp = nullptr;
    QTabBar *TabStrip1 = nullptr;
    ui::FlexGrid *Flex = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdModify = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdUp = nullptr;
    QPushButton *cmdDown = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *txtFont = nullptr;
    QPushButton *cmdFont = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtRowHeight = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *txtPriceDecimal = nullptr;
    QPushButton *cmdSave = nullptr;
};

}  // namespace zq::archive
