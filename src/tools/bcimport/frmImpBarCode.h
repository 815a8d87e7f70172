#pragma once
// "条形码引入向导": pick a spreadsheet and a sheet, line its columns up with
// the four target fields, import.

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zq::bcimport {

class frmImpBarCode : public QWidget {
    Q_OBJECT
public:
    frmImpBarCode(const QString &connString, int userId, QWidget *parent = nullptr);

    QLineEdit *txtExcelFile = nullptr;
    QPushButton *cmdOpen = nullptr;
    QComboBox *cmbSheet = nullptr;
    QPushButton *xpcmdbutton2 = nullptr;   // 下一步>>>
    QTableWidget *FlexDest = nullptr;
    QTableWidget *FlexSource = nullptr;
    QPushButton *cmdUp = nullptr;
    QPushButton *cmdDown = nullptr;
    QPushButton *cmdImport = nullptr;
    QLabel *lblSum = nullptr;
    QLabel *lblComplete = nullptr;
    QLabel *lblUnComplete = nullptr;

    // The file's sheets into the sheet list (the file dialog's choice).
    void openFile(const QString &path);
    void readColumns();
    void moveSource(int step);
    // Asks, then imports; true when the rows were written.
    bool importRows();

private:
    QString m_connString;
    int m_userId = 0;
};

}  // namespace zq::bcimport
