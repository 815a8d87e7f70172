#pragma once
// ZqDesiger_Dll.Desiger: the template designer, in its least form. It lists
// the page templates of a kind, adds (a copy of the selected template with
// its objects), renames, removes and selects them, and edits a template's
// placed objects as a grid, one row per object.

#include <QDialog>
#include <QObject>
#include <QString>

class QListWidget;
class QPushButton;
class QSpinBox;

namespace zq::ui {
class FlexGrid;
}

namespace zq::outside {

class frmDesiger : public QDialog {
    Q_OBJECT
public:
    // Kind 0 lets the user choose the kind.
    frmDesiger(const QString &connString, int kind, QWidget *parent = nullptr);

    void Fill();
    void cmdAdd_Click();
    void cmdRename_Click();
    void cmdDelete_Click();
    void cmdSelect_Click();
    void cmdObjects_Click();
    // True once any template or object was saved.
    bool Changed() const { return m_changed; }
    int kind() const;
    QString currentName() const;

    QSpinBox *txtTranType = nullptr;
    QListWidget *lstTemplates = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdRename = nullptr, *cmdDelete = nullptr, *cmdSelect = nullptr,
                *cmdObjects = nullptr, *cmdExit = nullptr;

private:
    QString m_cs;
    bool m_changed = false;
};

// The placed objects of one template, one grid row each.
class frmDesigerObjects : public QDialog {
    Q_OBJECT
public:
    frmDesigerObjects(const QString &connString, int kind, int templateId, const QString &name,
                      QWidget *parent = nullptr);

    void cmdAdd_Click();
    void cmdDelete_Click();
    // Checks every number cell (refusing one that is not a number, naming
    // its column) and writes the objects in one transaction.
    void cmdOk_Click();
    bool IsOk() const { return m_ok; }

    ui::FlexGrid *Flex = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdDelete = nullptr, *cmdOk = nullptr, *cmdExit = nullptr;

private:
    QString m_cs;
    int m_templateId = 0;
    bool m_ok = false;
};

class Desiger : public QObject {
    Q_OBJECT
public:
    explicit Desiger(QObject *parent = nullptr) : QObject(parent) {}
    // Shows the designer for the kind (0: any) modally. True when it saved.
    Q_INVOKABLE bool RunDesiger(const QString &connString, int kind);
};

}  // namespace zq::outside
