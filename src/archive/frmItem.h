#pragma once
// The record card of both builds: one archive node of any item class, a
// record or a group, as a grid of fields described by the class's
// t_ItemDetail rows (archive/propertygrid.h), with a product's units,
// barcodes, prices computed by formulas, picture and size group where the
// library's editor options have them. Openers set the public properties,
// show it modally and read Isok afterwards; the card tells its holder what
// it saved through AddGroup, ModifyGroup and AddItem.

#include "archive/itemdata.h"
#include "archive/library.h"
#include "archive/propertygrid.h"
#include "archive/viewitem.h"   // the library's EditMode

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <memory>

class QComboBox;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QWidget;

namespace zq::db { class Recordset; }
namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::archive {

class ViewPicture;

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
    explicit frmItem(Library &library = commonLibrary(), QWidget *parent = nullptr);
    ~frmItem() override;

    // ---- open parameters (set before the card is shown) ----
    QString ItemName;
    QString CaptionName;
    int itemClassID = 0;
    int EditMode = 0;
    QList<int> ModifyItemRange;   // ids of the records to step through, from index 0
    int CurModifyID = -1;         // index into ModifyItemRange of the record on show; -1 none
    QString InitNumber;
    bool Isok() const { return m_isOk; }
    QVariantList modifyItemRange() const;
    void setModifyItemRange(const QVariantList &ids);

    // Builds the window for the parameters (run by exec() when not yet done).
    void prepare();
    int exec() override;

    // ---- what the windows and tests work with ----
    ui::FlexGrid *fieldGrid() const { return m_flex; }
    ui::FlexGrid *unitGrid() const { return m_flexUnit; }
    ui::ToolBands *toolBands() const { return m_bands; }
    QComboBox *sizeList() const { return m_cmbSize; }
    QCheckBox *keepDataOption() const { return m_chkNoClear; }
    QCheckBox *ean13Option() const { return m_chkEan13; }
    QDateEdit *datePicker() const { return m_dtpDate; }
    // The names a reference row offers: "|name|name…".
    QString refPickList(int row) const { return m_refPickLists.value(row); }
    int rowOf(const QString &fieldName) const;            // -1 when the card has no such row
    QString valueOf(const QString &fieldName) const;      // hidden Value column
    bool isChanged() const { return m_blnChanged; }
    bool isGroup() const { return m_blnGroup; }
    db::Recordset *barCodes() const { return m_rsBarCode.get(); }
    db::Recordset *modifyPrices() const { return m_rsModifyPrice.get(); }
    QString picturePath() const;

    // Types `text` into the value cell of a row the way the user does:
    // the editor opens (it may be refused: false), takes the text, commits.
    bool typeInto(int row, const QString &text);
    // Replaces the barcode list (the barcode dialog's result) and shows its
    // first barcode in the barcode row.
    void setBarCodes(std::shared_ptr<db::Recordset> list);
    // Chooses a picture file as "读入图片" does.
    void choosePicture(const QString &file);

    // Stores what the card holds; with askFirst the user is asked first.
    // True: the caller may go on; False: stay on the card.
    bool SaveCard(bool askFirst = false);
    // Shows the node at CurModifyID; false when it is gone (nothing changes).
    bool LoadRecord();
    void ClearCard();
    void ApplyGroupMode();
    // Puts every row's default back; reference defaults become the id of
    // the record they name, a ticked bit default the value 1.
    void FillDefaultValues();
    void NewRecord();
    void ToggleBitValue();
    void SaveItemPicture(int itemId);
    void LoadItemPicture(int itemId);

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
    void buildFieldRows();
    void buildRefPickLists();
    bool isProduct() const;
    const Options::Editor &options() const;
    void onTool(const QString &key);
    void switchGroupMode();
    void moveTo(int index);
    void enterMovesDown(int fromRow);
    QString proposeAfter(const QString &oldNumber) const;
    void afterEdit(int row, int col);
    void prepareEditor(int row, int col);
    void beforeEdit(int row, int col, bool &cancel);
    void keyPressEdit(int row, int col, int &keyAscii);
    void keyDownGrid(int row, int &keyCode);
    void afterRowColChange(int newRow);
    void PickRefItem();
    void recomputePrices(int row, int col);
    void onBarCodeButton();
    void ensureBarCodeList();
    void ensurePriceRecord();
    void setBit(int row, bool on);
    QString cell(int row, const QString &key) const;
    void setCell(int row, const QString &key, const QString &text);
    QString caption(int row) const;
    bool saveSteps(bool askFirst);

    Library &m_lib;
    std::unique_ptr<ItemData> m_clsItemData;
    bool m_prepared = false;
    bool m_isOk = false;
    bool m_blnGroup = false;
    bool m_blnChanged = false;
    bool m_blnFirstShow = true;
    bool m_busy = false;          // the card itself is filling the grid
    int m_loadedId = 0;           // the node on show in modify mode
    bool m_multiUnit = false;
    bool m_purchaseRight = false;
    int m_intBarCodeRow = 0;
    int m_intExchangeRow = 0;
    std::shared_ptr<db::Recordset> m_rsBarCode;
    std::shared_ptr<db::Recordset> m_rsModifyPrice;
    std::shared_ptr<db::Recordset> m_rsPriceStyle;
    int m_priceDecimals = 2;   // the store's price decimals, read with the price styles
    QString m_strOldNumber, m_strOldName, m_strOldValue;
    QString m_strCodeCaption, m_strNameCaption;
    int m_lngSizeGroupID = 0;
    QString m_strSizeGroupName;
    QMap<int, QString> m_refPickLists;   // row -> "|name|name…"

    ui::FlexGrid *m_flex = nullptr;
    PropertyGrid m_grid{nullptr};
    ui::FlexGrid *m_flexUnit = nullptr;
    ui::ToolBands *m_bands = nullptr;
    QTabWidget *m_stbItem = nullptr;
    QComboBox *m_cmbSize = nullptr;
    QLabel *m_lblSize = nullptr;
    QCheckBox *m_chkNoClear = nullptr;
    QCheckBox *m_chkMuliUnit = nullptr;
    QCheckBox *m_chkEan13 = nullptr;
    QToolButton *m_cmdBarCode = nullptr;
    QDateEdit *m_dtpDate = nullptr;
    ViewPicture *m_viewPicture = nullptr;
    QLineEdit *m_txtPicPath = nullptr;
};

}  // namespace zq::archive
