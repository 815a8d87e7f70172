#pragma once
// "请输入数量": a quantity for each product of a multiple pick, typed as
// pieces or as a total; the other follows from the units per piece. The
// confirmation puts the codes and quantities, in row order, into the
// library's picked lists (browserState().pickedCodes / pickedQtys).

#include <QDialog>

namespace zq::db { class Recordset; }
namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::archive {

class Library;

class frmQty : public QDialog {
    Q_OBJECT
public:
    explicit frmQty(QWidget *parent = nullptr);
    explicit frmQty(Library &library, QWidget *parent = nullptr);
    ~frmQty() override;

    // The picked products, with the text fields FNumber, FName, FModel,
    // FExchange and FStockQty. Read once when the window opens; it must
    // live until then.
    void setRs(db::Recordset *rs) { m_rs = rs; }
    bool Isok() const { return m_ok; }

    // Window place, columns and rows; run by the first show, callable
    // before it.
    void Form_Load();

    ui::FlexGrid *grid() const { return Flex; }
    ui::ToolBands *actBar() const { return m_bar; }
    // The quantity of a data row (from 0) as if the user had typed it.
    void setQuantity(int index, const QString &text);

    // The cell arithmetic after an edit of the pieces or the quantity.
    void Flex_AfterEdit(int row, int col);
    // "恢复预设列宽": every column 1000 twips wide.
    void RestoreColumnWidths();

public slots:
    // Confirms: the picked lists are made anew from the rows.
    void ConfirmQuantities();
    void cmdOK_Click() { ConfirmQuantities(); }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void done(int result) override;

private:
    void buildUi();
    void onTool(const QString &key);
    void nextRowOrConfirm();
    void saveWindowPlace();

    Library &m_lib;
    db::Recordset *m_rs = nullptr;
    ui::FlexGrid *Flex = nullptr;
    ui::ToolBands *m_bar = nullptr;
    bool m_ok = false;
    bool m_loaded = false;
};

}  // namespace zq::archive
