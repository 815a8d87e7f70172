#pragma once
// "搜索条件": the archive browser's search. The user picks one field of the
// class, types a text and confirms; the matching records of the class come
// back as a list query result, which the browser shows in its list.
//
// Every typed text and every value read from the data enters the query as
// a bound value; only fixed fragments and column names taken from the
// class's field rows (t_ItemDetail) shape it.

#include "archive/condition.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace zq::db { class Recordset; }

namespace zq::archive {

class Library;

class frmSearch : public QDialog {
    Q_OBJECT
public:
    // Which field setCriteria chooses: by its column rather than its caption.
    enum Field { ByAny = 0, ByNumber, ByName, ByShortCode };

    explicit frmSearch(QWidget *parent = nullptr);
    explicit frmSearch(Library &library, QWidget *parent = nullptr);
    ~frmSearch() override;

    // ---- in: set before the dialog is shown ----
    void setGroupID(int id) { m_groupId = id; }
    void setItemClassID(int id) { m_itemClassId = id; }
    void setShowDeleted(bool on) { m_showDeleted = on; }
    void setShowStock(bool on) { m_showStock = on; }
    int GroupID() const { return m_groupId; }
    int itemClassID() const { return m_itemClassId; }

    // ---- out ----
    bool Isok() const { return m_ok; }
    // The records found; set only by a successful search.
    std::shared_ptr<db::Recordset> QueryResult() const { return m_result; }
    // The filter of the last search handed to the list query.
    const Condition &lastFilter() const { return m_filter; }

    // Fills the field list and restores the last choices; run by the first
    // show, callable before it.
    void Form_Load();

    // Chooses the field with this caption; false when the list has none.
    bool chooseField(const QString &caption);
    // Chooses the field of the column (ByName, ByShortCode and ByAny: the
    // name, whose search takes in the short code) and types the text.
    void setCriteria(Field field, const QString &text);

    QComboBox *cmbContext() const { return m_cmbContext; }
    QLineEdit *txtValue() const { return m_txtValue; }
    QCheckBox *chkLike() const { return m_chkLike; }
    QCheckBox *chkSelGroupDetail() const { return m_chkSelGroupDetail; }
    QPushButton *cmdQuery() const { return m_cmdQuery; }
    QPushButton *cmdExit() const { return m_cmdExit; }

public slots:
    // Builds the filter and runs the search; closes the dialog when it ran.
    void cmdQuery_Click();
    void cmdOK_Click() { cmdQuery_Click(); }
    // Enter in the text box; an empty text is asked about first.
    void txtValue_Enter();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void loadFields();
    // The column expression of a caption: "t2." + its column, or for a
    // reference field the column of the display part named like it.
    QString GetSearchFieldName(const QString &caption, const QString &alias);
    // 0 text (reference fields included), 1 number or other, 2 date.
    short GetSearchFieldKind(const QString &caption);
    Condition buildFilter();
    Condition match(const QString &column, const QString &text) const;
    QString setting(const char *key, const QString &dflt = {}) const;
    void saveSetting(const char *key, const QString &value) const;

    Library &m_lib;
    int m_groupId = 0;
    int m_itemClassId = 0;
    bool m_showDeleted = false;
    bool m_showStock = false;
    bool m_ok = false;
    bool m_loaded = false;
    std::shared_ptr<db::Recordset> m_result;
    Condition m_filter;
    short m_kind = 0;
    QString m_dataType;   // of the field the kind came from, lower case

    QComboBox *m_cmbContext = nullptr;
    QLineEdit *m_txtValue = nullptr;
    QCheckBox *m_chkLike = nullptr;
    QCheckBox *m_chkSelGroupDetail = nullptr;
    QPushButton *m_cmdQuery = nullptr;
    QPushButton *m_cmdExit = nullptr;
};

}  // namespace zq::archive
