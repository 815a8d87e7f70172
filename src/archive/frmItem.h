#pragma once
// The record card: one archive record of any item class as a grid of
// fields described by the class's t_ItemDetail rows, with a product's units,
// barcodes, prices computed by formulas, picture and size group. Openers
// set the public properties, show it modally and read Isok afterwards.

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
    void LoadRecord();
    void ClearCard();
    void ApplyGroupMode();
    void FillDefaultValues(bool blnLookUp);
    void NewRecord();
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
    void onTool(const QString &key);
    void moveTo(int index);
    void afterEdit(int row, int col);
    void prepareEditor(int row, int col);
    void beforeEdit(int row, int col, bool &cancel);
    void keyPressEdit(int row, int col, int &keyAscii);
    void keyDownGrid(int &keyCode, int shift);
    void afterRowColChange(int newRow);
    void toggleBitRow();
    void PickRefItem();
    void recomputePrices(int row, int col);
    void onBarCodeButton();
    void ensureBarCodeList();
    void ensurePriceRecord();
    void setBit(int row, bool on);
    int currentId() const;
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
