#pragma once
// "资料垃圾桶": the records of one class that are in the recycle bin. Chosen
// ones go back into use (when their code is free and their group still
// there); those that nothing uses any more can be deleted for good, which
// needs the delete right of the class. The archive browser calls init and
// shows it modally.

#include <QDialog>
#include <QStringList>

namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::archive {

class Library;

class frmDustBin : public QDialog {
    Q_OBJECT
public:
    explicit frmDustBin(Library &library, QWidget *parent = nullptr);
    explicit frmDustBin(QWidget *parent = nullptr);

    Q_INVOKABLE void init(int itemClassID);
    // Selects the first cell after the current row (FindRange 2), before it
    // (1) or from the top (0) whose text contains FindValue; FindType 1
    // searches the codes, any other the names.
    Q_INVOKABLE void Find(int FindType, const QString &FindValue, int FindRange);

    ui::FlexGrid *grid() const { return Flex; }
    ui::ToolBands *toolBar() const { return actBar; }
    // Why records of the last restore stayed in the recycle bin.
    const QStringList &refusals() const { return m_refusals; }

    void Form_Load();
    void FillList();
    void actBar_ToolClick(const QString &key);
    void Reuse();
    void Clear();
    void FindRecord();

protected:
    void showEvent(QShowEvent *event) override;

private:
    int idOfRow(int row) const;

    Library &m_lib;
    int m_itemClassId = 0;
    bool m_loaded = false;
    QString m_table;
    QStringList m_refusals;
    ui::FlexGrid *Flex = nullptr;
    ui::ToolBands *actBar = nullptr;
};

}  // namespace zq::archive
