#pragma once
// "项目属性": adds user-defined fields to an archive class (a column of the
// class table and its t_ItemDetail row, made together in one transaction)
// and changes the caption and the two flags of an existing field. Opened
// modally by the field-definition window, which hears each success through
// AddSuccess and ModifySuccess.

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zq::archive {

class Library;

class frmSelfItem : public QDialog {
    Q_OBJECT
public:
    explicit frmSelfItem(Library &library, QWidget *parent = nullptr);
    explicit frmSelfItem(QWidget *parent = nullptr);

    // Row id 0 with an empty caption adds fields to the class; a row id
    // above 0 with the field's caption changes that field.
    Q_INVOKABLE void init(int itemClassID, int interID, const QString &caption);

    // Runs on the first showing; callers that do not show it call it.
    void Form_Load();
    void cmdOK_Click();
    void cmdExit_Click();
    void chkMustInput_Click();
    void chkShowInReport_Click();

    // The clock the column names are made from (tests set it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    void AddSuccess(const QString &caption, const QString &dataType, const QString &fieldName, int interID);
    void ModifySuccess(const QString &caption);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool modifying() const { return m_interId > 0; }
    void storeFlagsNow();

    Library &m_lib;
    int m_itemClassId = 0;
    int m_interId = 0;
    QString m_caption;
    int m_nameCounter = 0;   // goes up with every column name made
    bool m_loaded = false;
    std::function<QDateTime()> m_clock;

    QLabel *Label1 = nullptr;
    QLineEdit *txtName = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cmbDataType = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *chkMustInput = nullptr;
    QCheckBox *chkShowInReport = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;
};

}  // namespace zq::archive
