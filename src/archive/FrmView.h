#pragma once
// "基础资料": the archive browser. A group tree of an item class beside the
// list of the chosen group's records, with the record commands, search,
// in-place editing and the pick of one record or several with quantities
// for the caller.

#include "archive/atvitem.h"

#include <QDialog>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPixmap;
class QMenu;
class QAction;
class QPushButton;
class QTimer;

namespace zq::db { class Recordset; }
namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::archive {

class ItemData;
class Library;
class ViewItem;

class FrmView : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int ShowType READ ShowType)

public:
    explicit FrmView(QWidget *parent = nullptr);
    // A browser of another build: its library and the program id of the
    // record card its add and change commands open.
    FrmView(Library &library, const QString &cardProgId, QWidget *parent = nullptr);
    ~FrmView() override;

    int ShowType() const;
    void setRefItem(ViewItem *item);
    ViewItem *RefItem() const { return m_refItem; }
    void setDupSelect(bool on) { m_dupSelect = on; }
    void setMuliSelect(const QVariant &value) { m_muliSelect = value; }
    void setViewStatus(bool on) { m_viewStatus = on; }
    bool ViewStatus() const { return m_viewStatus; }
    bool loaded() const { return m_loaded; }

    // Load steps: rights, settings, the tree. Run by the first show after
    // the window was created or closed.
    void Form_Load();

    // ---- list ----
    void BuildLayout();
    void FillList(db::Recordset &rs);
    void ShowGroupRecords();
    void GoUpGroup();
    void Refresh();

    // ---- commands ----
    // Every surface (tool, menu, key) runs a command through here, so the
    // rules for a user and a chosen record hold alike.
    void actBar_ToolClick(const QString &key);
    void runMenu(const QString &item);   // "MnuAdd", "MnuModify", …
    void handleKey(int key, Qt::KeyboardModifiers modifiers);
    void ShowSearch();
    void PrintList();
    void ExportList();
    void SearchBarCode();
    void AddRecord();
    void ModifyRecord();
    void CopyRecord();
    void DeleteRecord();
    void ChangeGroup();
    // The batch update's request for the listed records: "0,0,id,…".
    QString GetUpdateInterID() const;

    // ---- list reactions ----
    void Flex_DblClick();
    void storeEdit(int row, int col);
    void storeColumnWidth(int col);
    void setEditMode(bool on);
    bool editMode() const { return m_editMode; }

public slots:
    // ---- card events ----
    void onCardAddGroup(int lngItemID, int lngParentID, const QString &strName);
    void onCardModifyGroup(const QString &strNewNumber, const QString &strOldNumber, const QString &strNewName);
    void onCardAddItem(bool NewItem, int ModifyItemID, const QStringList &arrFieldName,
                       const QVariantList &ArrFieldValue);

public:
    ui::FlexGrid *Flex() const { return m_flex; }
    atvItem *ItemGroup() const { return m_tree; }
    ui::ToolBands *actBar() const { return m_bar; }
    QLabel *lblCount() const { return m_lblCount; }
    QMenu *MnuEdit() const { return m_menu; }
    QAction *menuItem(const QString &name) const;
    ItemData &itemData();
    // Which control the record commands act on: the tree (groups) or the list.
    void setTreeActive(bool on) { m_treeActive = on; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void buildTools();
    void Form_Unload();
    void layoutPanes();
    void showCount();
    void saveWindowPlace();
    void applyFont();
    void loadRights();
    int treeClass() const;
    QString tableOfSelectedNode() const;
    QString right(int digit) const;
    bool menuItemOffered(const QString &name) const;
    void checkPrintRight() const;
    bool isGroupRow(int row) const;
    QPixmap rowPicture(bool group) const;
    void requireUser() const;
    void requireRecord() const;
    bool treeIsActive() const;
    int currentRow() const;
    int selectedRowCount() const;
    QList<int> selectedRows() const;
    QString cellByKey(int row, const QString &key) const;
    void guard(const std::function<void()> &step);
    void pick();
    bool collectMultiPick();
    void showListMenu(const QPoint &globalPos);
    void openCard(int mode, const QVariantList &range, int current, const QString &initNumber);
    QString captionName() const;
    bool canEditCell(int row, int col);
    void markCurrentRow(int row);
    void toggleSetting(const QString &key, const QString &setting);

    Library &m_lib;
    QString m_cardProgId;
    std::unique_ptr<ItemData> m_data;
    atvItem *m_tree = nullptr;
    ui::FlexGrid *m_flex = nullptr;
    QFrame *m_drag = nullptr;
    ui::ToolBands *m_bar = nullptr;
    QWidget *m_barHost = nullptr;
    QFrame *m_tip = nullptr;
    QLabel *m_lblCount = nullptr;
    QTimer *m_timer = nullptr;
    QMenu *m_menu = nullptr;
    QHash<QString, QAction *> m_menuItems;
    QPushButton *m_cancel = nullptr;

    QPointer<ViewItem> m_refItem;
    std::unique_ptr<ViewItem> m_ownRefItem;
    bool m_dupSelect = true;
    QVariant m_muliSelect;
    bool m_viewStatus = false;
    int m_layoutClass = 0;
    int m_refreshClass = 0;
    bool m_editMode = false;
    int m_modifyRight = -1;
    bool m_firstLayout = true;
    bool m_loaded = false;
    bool m_treeActive = false;
    int m_copiedGroup = 0;
    QString m_previousText;
    QHash<int, QString> m_widthField;   // list column -> the field whose width it shows
    QPointer<QObject> m_card;
    int m_dragStart = -1;
};

}  // namespace zq::archive
