#pragma once
// "搜索": finds records of a class by code, name or short code, below the
// chosen group or in the whole class. The result is in the browser list's
// columns.

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;

namespace zq::db { class Recordset; }

namespace zq::archive {

class Library;

class frmSearch : public QDialog {
    Q_OBJECT
public:
    enum Field { ByAny = 0, ByNumber, ByName, ByShortCode };

    explicit frmSearch(Library &library, QWidget *parent = nullptr);
    ~frmSearch() override;

    void setGroupID(int id) { m_groupId = id; }
    void setItemClassID(int id) { m_itemClassId = id; }
    void setShowDeleted(bool on) { m_showDeleted = on; }
    void setShowStock(bool on) { m_showStock = on; }
    bool Isok() const { return m_ok; }
    std::shared_ptr<db::Recordset> QueryResult() const { return m_result; }

    // What to look for; the typed text matches anywhere in the field.
    void setCriteria(Field field, const QString &text);

public slots:
    void cmdOK_Click();

private:
    Library &m_lib;
    int m_groupId = 0;
    int m_itemClassId = 0;
    bool m_showDeleted = false;
    bool m_showStock = false;
    bool m_ok = false;
    std::shared_ptr<db::Recordset> m_result;
    QComboBox *cboField = nullptr;
    QLineEdit *txtValue = nullptr;
};

}  // namespace zq::archive
