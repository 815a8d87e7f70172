#pragma once
// "促销方案设置": the promotion schemes of the stores. A tree of the four
// kinds and their schemes on the left with the store box; on the right the
// editor of the scheme last clicked, one per kind. The window keeps the
// connection it was opened on; everything it saves goes under the scheme its
// editor shows.

#include "promotion/schemes.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zq::promotion {

class GiftEditor;
class PointsEditor;
class SchemeEditor;
class SpecialPriceEditor;
class SpendEditor;

class frmCxStyle : public QWidget {
    Q_OBJECT
public:
    explicit frmCxStyle(const QString &connString, QWidget *parent = nullptr);

    // A click on a tree node, as the user makes it.
    void tvwGroup_NodeClick(QTreeWidgetItem *node);
    void cmdSave_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();

    // The node of a kind (1 to 4) or of a scheme of that kind by name.
    QTreeWidgetItem *node(int kind, const QString &name = {}) const;
    // The editor of a kind (1 to 4).
    SchemeEditor *editor(int kind) const;

    QComboBox *cmbStock = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdSave = nullptr, *cmdDelete = nullptr;
    QTreeWidget *tvwGroup = nullptr;
    SpecialPriceEditor *special = nullptr;
    SpendEditor *spend = nullptr;
    GiftEditor *gifts = nullptr;
    PointsEditor *points = nullptr;

protected:
    // Closing with changes of the scheme shown asks to save them.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    void Form_Load();
    void addSchemeNode(QTreeWidgetItem *kindNode, const QString &key, const QString &name);
    void showPage(int kind, bool enabled);

    QString m_cn;
    QStackedWidget *m_pages = nullptr;
    // The scheme the editor shows: kind 0 none.
    int m_shownKind = 0;
    QString m_shownName;
};

}  // namespace zq::promotion
