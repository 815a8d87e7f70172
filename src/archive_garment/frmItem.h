#pragma once
// The garment build's record editor: one archive node of an item class, a
// record or a group, as a property sheet (archive/propertygrid.h). The
// browser opens it modally to add a node under a group, to change the nodes
// of its list one after the other, or to add a copy of one; the window tells
// its holder what it saved through AddGroup, ModifyGroup and AddItem.

#include "archive/itemdata.h"
#include "archive/propertygrid.h"
#include "archive_garment/library.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariantList>
#include <memory>

class QCheckBox;
class QDateEdit;
class QTabWidget;

namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::garment {

class frmItem : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString ItemName MEMBER ItemName)
    Q_PROPERTY(bool Isok READ Isok)
    Q_PROPERTY(QString CaptionName MEMBER CaptionName)
    Q_PROPERTY(int itemClassID MEMBER itemClassID)
    Q_PROPERTY(int EditMode MEMBER EditMode)
    Q_PROPERTY(QVariantList ModifyItemRange READ modifyItemRange WRITE setModifyItemRange)
    Q_PROPERTY(int CurModifyID MEMBER CurModifyID)
    Q_PROPERTY(QString InitNumber MEMBER InitNumber)
public:
    explicit frmItem(archive::Library &library = garmentLibrary(), QWidget *parent = nullptr);
    ~frmItem() override;

    // ---- set by the opener before the window is shown ----
    QString ItemName;        // put into the name row; the window closes after a save
    QString CaptionName;
    int itemClassID = 0;
    int EditMode = 0;        // archive::EditMode
    QList<int> ModifyItemRange;
    int CurModifyID = 0;     // index into ModifyItemRange (modify and copy)
    QString InitNumber;      // proposed code (add)
    bool Isok() const { return m_isOk; }
    QVariantList modifyItemRange() const;
    void setModifyItemRange(const QVariantList &ids);

    // Builds the window for the properties (exec() runs it when not yet done).
    void prepare();
    int exec() override;

    // ---- what the tests and the holder work with ----
    ui::FlexGrid *fieldGrid() const { return m_flex; }
    ui::ToolBands *toolBands() const { return m_bands; }
    QCheckBox *keepDataOption() const { return m_chkNoClear; }
    QDateEdit *datePicker() const { return m_dtpDate; }
    int rowOf(const QString &fieldName) const { return m_grid.rowOf(fieldName); }
    QString valueOf(const QString &fieldName) const { return m_grid.valueOf(fieldName); }
    bool isChanged() const { return m_dataChanged; }
    bool isGroup() const { return m_isGroupMode; }
    QString refPickList(int row) const { return m_refPickLists.value(row); }
    bool typeInto(int row, const QString &text) { return m_grid.typeInto(row, text); }

    // Stores the node shown. With `askFirst` the user is asked first. True:
    // the caller may go on; false: stay (cancelled, refused or failed).
    bool SaveRecord(bool askFirst = false);
    // Shows the node at CurModifyID; false when it is gone (nothing changes).
    bool LoadCurrentRecord();
    void ClearValues();
    void PrepareNewRecord();
    // Puts every row's default back; reference defaults become the id of
    // the record they name, a ticked bit default the value 1.
    void FillDefaultValues();
    void ApplyGroupMode();
    void ToggleBitValue();

signals:
    void AddGroup(int lngItemID, int lngParentID, const QString &strName);
    void ModifyGroup(const QString &strNewNumber, const QString &strOldNumber, const QString &strNewName);
    void AddItem(bool NewItem, int ModifyItemID, const QStringList &arrFieldName, const QVariantList &ArrFieldValue);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildWindow();
    void buildRows();
    void buildRefPickLists();
    void onTool(const QString &key);
    void switchGroupMode();
    void moveTo(int index);
    void beforeEdit(int row, int col, bool &cancel);
    void prepareEditor(int row);
    void afterEdit(int row, int col);
    void enterMovesDown(int fromRow);
    bool saveSteps(bool askFirst);
    QString proposeAfter(const QString &oldNumber) const;
    QString cell(int row, const QString &key) const { return m_grid.cell(row, key); }
    void setCell(int row, const QString &key, const QString &text) { m_grid.setCell(row, key, text); }

    archive::Library &m_lib;
    std::unique_ptr<archive::ItemData> m_clsItemData;
    bool m_prepared = false;
    bool m_isOk = false;
    bool m_isGroupMode = false;
    bool m_dataChanged = false;
    bool m_firstActivate = true;
    bool m_busy = false;          // the window itself is filling the grid
    int m_loadedId = 0;           // the node on show in modify mode
    QString m_oldNumber, m_oldName, m_oldCellText;
    QString m_savedCodeCaption, m_savedNameCaption;
    QMap<int, QString> m_refPickLists;   // row -> "|name|name…"

    ui::FlexGrid *m_flex = nullptr;
    archive::PropertyGrid m_grid{nullptr};
    ui::ToolBands *m_bands = nullptr;
    QTabWidget *m_stbItem = nullptr;
    QCheckBox *m_chkNoClear = nullptr;
    QDateEdit *m_dtpDate = nullptr;
};

}  // namespace zq::garment
