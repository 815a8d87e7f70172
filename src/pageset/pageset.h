#pragma once
// Page setup of a report grid: which of its columns show, how wide and how
// aligned (t_BillFormat), and its print format (t_PrintFormat); or the
// print format alone for grids whose columns change with every query.

#include <QDialog>
#include <QObject>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::pageset {

class PrintFormatEdit;

class frmPageSet : public QDialog {
    Q_OBJECT
public:
    explicit frmPageSet(QWidget *parent = nullptr);

    ui::ToolBands *tbar = nullptr;
    QTabWidget *sstab = nullptr;
    ui::FlexGrid *flex = nullptr;
    PrintFormatEdit *format = nullptr;

    void Init(const QString &cCnStr, const QString &cBillName, int iMaxCols, ui::FlexGrid *callerGrid,
              const QString &PrintCaption);
    // Lists the caller's columns and loads the print format.
    void load();
    // Replaces the key's column rows and its print format in one
    // transaction; true when saved. A failure is shown and keeps the old.
    bool SaveFormat();
    bool saved() const { return m_saved; }

private:
    QString m_cnStr, m_billName;
    int m_maxCols = 0;
    ui::FlexGrid *m_grid = nullptr;
    bool m_saved = false;
};

class frmPageSet_1 : public QDialog {
    Q_OBJECT
public:
    explicit frmPageSet_1(QWidget *parent = nullptr);

    PrintFormatEdit *format = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    void Init(const QString &cCnStr, const QString &cBillName, const QString &PrintCaption);
    void load();
    void cmdOK_Click();

private:
    QString m_cnStr, m_billName;
};

class PageSet : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isok READ isok)
public:
    explicit PageSet(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE void ShowPageSet(const QString &cCnStr, const QString &cBillName, int iMaxCols, QObject *flex,
                                 const QString &PrintCaption = QString());
    Q_INVOKABLE void ShowPageSet_OnlyFont(const QString &cCnStr, const QString &cBillName, const QString &PrintCaption);
    // True after a dialog saved (and before any dialog).
    bool isok() const { return m_isok; }

private:
    bool m_isok = true;
};

// Registers ZqIkpnu_Pageset.PageSet (also serving XqdPageset.PageSet).
void registerPageSet();

}  // namespace zq::pageset
