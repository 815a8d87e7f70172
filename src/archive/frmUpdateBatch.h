#pragma once
// "批量更新": sets one field of many records of a class to one value with
// one statement, for every record of the class table or only for those the
// browser lists (asked through GetUpdateInterID). Shown modally by the
// archive browser after the modify right of the class has passed.

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zq::archive {

class Library;

class frmUpdateBatch : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int itemClassID READ itemClassID WRITE setItemClassID)
public:
    explicit frmUpdateBatch(Library &library, QWidget *parent = nullptr);
    explicit frmUpdateBatch(QWidget *parent = nullptr);

    void setItemClassID(int id) { m_itemClassId = id; }
    int itemClassID() const { return m_itemClassId; }

    // The chosen field as read from the field metadata.
    struct Field {
        QString name;       // FFieldName
        QString dataType;   // FDatatype
        QString selectText; // FSelectText
        int refClass = 0;   // FRefItemClassID
    };
    const Field &chosenField() const { return m_field; }
    // Rows the last update changed; -1 before one ran.
    qint64 updatedRows() const { return m_updated; }

    // The checks of a typed value against a field, in the order the update
    // makes them before it asks: the refusal text, or empty when it passes.
    static QString typeRefusal(const Field &field, const QString &value);

    void Form_Load();
    void cmbItem_Click();
    void cmdRef_Click();
    void cmdUPdate_Click();
    void cmdExit_Click();

signals:
    // Asks the owner for the ids of the records it lists, joined by commas.
    void GetUpdateInterID(QString &strInterID);

protected:
    void showEvent(QShowEvent *event) override;

public:
    void done(int result) override;

private:
    QString key(const char *suffix) const;
    // The ids of the records the user's own list of the class shows.
    QList<int> rowsOfTheUsersList();

    Library &m_lib;
    int m_itemClassId = 0;
    bool m_loaded = false;
    QString m_table;
    Field m_field;
    qint64 m_updated = -1;

    QComboBox *cmbItem = nullptr;
    QLineEdit *txtValue = nullptr;
    QPushButton *cmdRef = nullptr;
    QRadioButton *optRange[2] = {};
    QLabel *lblWarning = nullptr;
    QPushButton *cmdUPdate = nullptr;
    QPushButton *cmdExit = nullptr;
};

}  // namespace zq::archive
