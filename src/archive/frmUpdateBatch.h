#pragma once
// "批量更新数据": sets one field of many records of a class to one value,
// of every record or of those the browser lists.

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zq::archive {

class Library;

class frmUpdateBatch : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdateBatch(Library &library, QWidget *parent = nullptr);

    void setItemClassID(int id);
    // Answers the request for the listed records ("0,0,12,…").
    void setIdSource(std::function<QString()> source) { m_ids = std::move(source); }
    void setChoice(const QString &fieldName, const QString &value, bool listedOnly);

signals:
    void GetUpdateInterID(QString &strInterID);

public slots:
    void cmdOK_Click();

private:
    Library &m_lib;
    int m_itemClassId = 0;
    std::function<QString()> m_ids;
    QComboBox *cboField = nullptr;
    QLineEdit *txtValue = nullptr;
    QCheckBox *chkListed = nullptr;
};

}  // namespace zq::archive
