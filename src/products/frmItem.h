#pragma once
// The product card: one product of class 4 as a field grid laid out from
// the class's field metadata, with its category (three combos for a new
// product opened without one), colours and pictures. Opened modally by
// SpItem and by the product list; the opener reads Isok and ItemID after it
// closes, and hears of each save through AddItem and ModifyItem.

#include "archive/propertygrid.h"
#include "products/itemdata.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace zq::archive { class ViewPicture; }
namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::products {

// The field grid's value column.
inline const QString kValue = QStringLiteral("Value");

enum EditMode { EditForAdd = 1, EditForModify = 2, EditForDel = 3, EditForPrint = 4, EditForCopy = 5 };

class frmItem : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool Isok READ Isok)
    Q_PROPERTY(int ItemID READ ItemID)
    Q_PROPERTY(QString InitNumber MEMBER InitNumber)
    Q_PROPERTY(QString CaptionName MEMBER CaptionName)
    Q_PROPERTY(bool AutoProductNo MEMBER AutoProductNo)
public:
    explicit frmItem(QWidget *parent = nullptr);
    ~frmItem() override;

    // Stores the open parameters; the card reads them when it opens.
    Q_INVOKABLE void init(int itemId, int parentId, const QString &parentNumber, int editMode,
                          const QString &productNo);
    bool Isok() const { return m_isOk; }
    int ItemID() const { return m_itemId; }
    QString InitNumber;    // code of a new product before any proposal
    QString CaptionName;   // kept; the card shows its own caption
    bool AutoProductNo = false;   // kept; the system setting decides

    // Lays the card out for the open parameters (exec() runs it first).
    void prepare();
    int exec() override;

    // ---- the card's routines ----
    // True: the card may go on (saved, nothing to save, or not wanted);
    // false: it stays (cancelled, refused or failed).
    bool SaveProduct(bool AskFirst = false);
    void NewProduct();
    void MoveToProduct(bool next);
    void LoadProduct();
    void ClearFieldGrid();
    void FillDefaults(bool ResolveReferences);
    static QString NewProductNo();
    void ApplyCategory();
    void ComposeName();

    // Category combos as a click on an entry leaves them.
    void chooseGroup(int level, int index);
    // The colour list dialog on the card's colours.
    void editColors();

    // ---- pictures ----
    void ReadPictureList();
    void ShowPicture();
    // Shows a picture file chosen by the user (the file dialog's result).
    bool ChoosePicture(const QString &file);
    void StorePicture(int itemId);
    void nextPicture();
    void previousPicture();
    void deletePicture();
    void openPicture();

    // ---- what the tests and the opener look at ----
    ui::FlexGrid *fieldGrid() const { return m_flex; }
    ui::ToolBands *toolBands() const { return m_bands; }
    QComboBox *groupCombo(int level) const { return m_cmbGroup[level - 1]; }
    QComboBox *nameRule() const { return m_cmbGenName; }
    QCheckBox *keepDataOption() const { return m_chkNoClear; }
    QCheckBox *showImageOption() const { return m_chkShowImage; }
    QLineEdit *colorBox() const { return m_txtColor; }
    QGroupBox *categoryFrame() const { return m_fraGroup; }
    QLabel *pictureCaption() const { return m_lblPicture; }
    bool pictureShown() const;
    QString currentPictureFile() const { return m_pictureFile; }
    int editMode() const { return m_editMode; }
    bool isChanged() const { return m_changed; }
    int rowOf(const QString &fieldName) const { return m_grid.rowOf(fieldName); }
    QString valueOf(const QString &fieldName) const { return m_grid.valueOf(fieldName); }
    QString shownOf(const QString &fieldName) const;
    bool typeInto(int row, const QString &text) { return m_grid.typeInto(row, text); }
    void clickGrid();

signals:
    void AddItem(int ItemID);
    void ModifyItem(int ItemID);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    QWidget *buildFieldPage();
    QWidget *buildOptionsPage();
    QWidget *buildPicturePanel();
    void loadSteps();
    void layOutGrid();
    void fillPickLists();
    void applyImageOption();
    void onTool(const QString &key);
    void newStore();
    QString proposeUnder(int categoryId, const QString &categoryCode) const;

    // grid events
    void beforeEdit(int row, int col, bool &cancel);
    void startEdit(int row);
    void enterMovesOn(int fromRow);
    void afterEdit(int row, int col);
    bool saveSteps(bool askFirst);
    bool refuseAt(int row, const QString &message, bool openEditor);
    // The characters a text row takes (0: no limit, or no text).
    int textLength(int row) const;
    // Why the box of `row` refuses `text` as it is left; empty when it takes it.
    QString editRefusal(int row, const QString &text) const;
    void setShownAndValue(int row, const QString &text);

    // category look-ups by name (the combos hold names only)
    struct Category {
        int id = 0;
        QString number;
        int sizeGroupId = 0;
        QString sizeGroupName;
    };
    std::optional<Category> findCategory(const QString &name, std::optional<int> parentId) const;
    void fillChildren(QComboBox *combo, int parentId);

    // open parameters and state
    int m_itemId = 0;
    int m_parentId = 0;
    QString m_parentNumber;
    int m_editMode = 0;
    QString m_productNo;
    bool m_prepared = false;
    bool m_isOk = false;
    bool m_changed = false;
    bool m_firstActivate = false;
    bool m_busy = false;           // the card itself is filling the grid
    QString m_lastCode, m_lastName, m_textBeforeEdit;
    int m_nameRow = 0, m_styleRow = 0, m_sizeRow = 0, m_brandRow = 0;
    QString m_sizeGroupList;
    QMap<int, QString> m_refLists;
    QMap<int, QString> m_attributeLists;   // class 22..25 -> "|name|name…"
    std::unique_ptr<ItemData> m_clsItemData;

    // pictures
    QList<int> m_pictureIds;
    bool m_hasPictureList = false;
    int m_pictureIndex = 0;    // 1-based
    QString m_pictureFile;     // the file the picture box shows
    QString m_chosenPicturePath;

    ui::FlexGrid *m_flex = nullptr;
    archive::PropertyGrid m_grid{nullptr};
    ui::ToolBands *m_bands = nullptr;
    QSplitter *m_split = nullptr;
    QTabWidget *m_stbItem = nullptr;
    QGroupBox *m_fraGroup = nullptr;
    QComboBox *m_cmbGroup[3] = {};
    QLineEdit *m_txtColor = nullptr;
    QCheckBox *m_chkNoClear = nullptr;
    QCheckBox *m_chkShowImage = nullptr;
    QComboBox *m_cmbGenName = nullptr;
    QWidget *m_picturePanel = nullptr;
    archive::ViewPicture *m_pctImage = nullptr;
    QLabel *m_lblPicture = nullptr;
};

}  // namespace zq::products
