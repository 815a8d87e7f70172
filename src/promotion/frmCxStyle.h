#pragma once
// "促销方案设置": the promotion schemes of the stores. A tree of the four
// kinds and their schemes on the left with the store box; on the right the
// page of the scheme last clicked. The window keeps the connection it was
// opened on; everything it saves goes under the scheme its page shows.

#include "core/currency.h"
#include "promotion/schemes.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace zq::ui { class FlexGrid; }

namespace zq::promotion {

class frmCxStyle : public QWidget {
    Q_OBJECT
public:
    explicit frmCxStyle(const QString &connString, QWidget *parent = nullptr);

    // A click on a tree node, as the user makes it.
    void tvwGroup_NodeClick(QTreeWidgetItem *node);
    // Fills the page of a kind (1 to 4) with the shown scheme's rows.
    void ShowScheme(int kind);
    void cmdSave_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdDelRow_Click();
    // Picking products into Flex_1 (list -1) or Flex_3(list).
    void pickProducts(int list);
    void addProducts(int list, const std::vector<int> &ids);
    void cmdDel_Click(int list);
    void cmdClear_Click();
    void cmdZk_Click();
    void ShowJfLevelItems(int row);
    // Saves the level of the current points row; false when refused.
    bool SaveJfLevel();

    // The node of a kind (1 to 4) or of a scheme of that kind by name.
    QTreeWidgetItem *node(int kind, const QString &name = {}) const;

    QComboBox *cmbStock = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdSave = nullptr, *cmdDelete = nullptr;
    QTreeWidget *tvwGroup = nullptr;
    QWidget *fraStyle[4] = {};
    QDateEdit *dtpFromDate[4] = {}, *dtpToDate[4] = {};
    QCheckBox *chkLimitTime = nullptr, *chkTj = nullptr;
    QTimeEdit *dtpFromTime = nullptr, *dtpToTime = nullptr;
    QPushButton *cmdRefItem = nullptr, *cmdDel = nullptr, *cmdClear = nullptr, *cmdZk = nullptr;
    ui::FlexGrid *Flex_1 = nullptr, *FlexCxStyle2 = nullptr, *Flex_3_Amount = nullptr, *FlexJfExchange = nullptr;
    ui::FlexGrid *Flex_3[3] = {};
    QRadioButton *optSend[2] = {}, *opt_3[2] = {};
    QPushButton *cmdRef_3[3] = {}, *cmdDel_3[3] = {};
    QPushButton *cmdDelRow = nullptr, *Command1 = nullptr;

private:
    void buildPages();
    void Form_Load();
    void setUpItemGrid(ui::FlexGrid *grid, int formatNumber, bool editable, bool special, bool qty);
    void setUpBandGrid(ui::FlexGrid *grid, const QStringList &headers, const QList<int> &widths, double fontSize,
                       int rows);
    void addSchemeNode(QTreeWidgetItem *kindNode, const QString &key, const QString &name);
    void showPage(int kind, bool enabled);
    void setStore(const QString &name);
    void fillProductRow(ui::FlexGrid *grid, int row, const ProductLine &p);
    void appendProducts(ui::FlexGrid *grid, const std::vector<ProductLine> &lines, bool withQty);
    void markRow(ui::FlexGrid *grid, int row);
    void flex1AfterEdit(int row, int col);
    bool validateNumberCell(ui::FlexGrid *grid, int row, int col, const QString &caption);
    Validity pageValidity(int page) const;
    // A cell as a number: empty is 0; a text that is no number refuses the
    // save, naming the line and the column.
    bool cellNumber(ui::FlexGrid *grid, int row, int col, const QString &caption, Currency &out);
    void clearPages();

    QString m_cn;
    // The scheme whose rows the page shows: kind 0 none.
    int m_shownKind = 0;
    QString m_shownName;
    int m_levelRow = 0;        // the points row whose goods the page shows
    bool m_codeMove = false;   // row changes made by the window itself save nothing
};

}  // namespace zq::promotion
