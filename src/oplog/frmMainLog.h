#pragma once
// The log viewer: filters by dates, operator and content, lists, clears
// (managers only), prints, previews and exports the log.

#include "oplog/logdata.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace zq::ui { class FlexGrid; }

namespace zq::oplog {

class frmMainLog : public QDialog {
    Q_OBJECT
public:
    explicit frmMainLog(QWidget *parent = nullptr);

    // The viewing user; set before the window is shown.
    void setUserID(int userId) { m_userId = userId; }

    // Fills the operator list and lays out the grid. Errors go to the caller.
    void Form_Load();

    // The filters as the controls show them now.
    LogFilter currentFilter() const;

    void cmdRefresh_Click();
    void cmdClear_Click();
    void cmdPrint_Click() { PrintLog(true); }
    void cmdPreview_Click() { PrintLog(false); }
    void cmdExport_Click();
    void cmdClose_Click();

    ui::FlexGrid *grid() const { return vsLog; }

private:
    void LayoutGrid();
    void refresh();   // throws
    void PrintLog(bool printNow);

    int m_userId = 0;
    QComboBox *cboUser;
    QDateEdit *dtpStart;
    QDateEdit *dtpEnd;
    QLineEdit *txtContext;
    ui::FlexGrid *vsLog;
};

}  // namespace zq::oplog
