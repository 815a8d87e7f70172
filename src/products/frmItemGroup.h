#pragma once
// frmItemGroup: adds categories under a parent, one after the other
// (SaveSuccess for each), or changes one category (OK and ItemName after
// it closes). A category's parent is always the one its code names.

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zq::products {

class frmItemGroup : public QDialog {
    Q_OBJECT
public:
    explicit frmItemGroup(QWidget *parent = nullptr);

    // A change: the category's id and parent 0; an add: id 0 and the
    // parent's id (0 the top level).
    void init(int itemId, int parentId, const QString &caption);
    bool OK() const { return m_ok; }
    QString ItemName() const { return m_itemName; }

    // Loads the entries (exec() does it first).
    void prepare();
    void cmdSave_Click();
    void cmdAdd_Click();

    QLineEdit *txtNumber = nullptr;
    QLineEdit *txtName = nullptr;
    QComboBox *cmbSizeGroup = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

    int exec() override;

signals:
    void SaveSuccess(int itemId, const QString &text, int parentId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillSizeGroups();

    int m_itemId = 0, m_parentId = 0;
    QString m_caption, m_itemName;
    bool m_ok = false, m_prepared = false;
};

}  // namespace zq::products
