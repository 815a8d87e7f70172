#pragma once
// "录入数量": the quantities of a multiple pick, one row per picked record.
// On OK the library's picked codes and quantities are made anew from it.

#include <QDialog>

namespace zq::db { class Recordset; }
namespace zq::ui { class FlexGrid; }

namespace zq::archive {

class frmQty : public QDialog {
    Q_OBJECT
public:
    explicit frmQty(QWidget *parent = nullptr);

    // Rows with FNumber, FName, FModel, FExchange, FStockQty (text).
    void setRs(db::Recordset *rs);
    bool Isok() const { return m_ok; }
    ui::FlexGrid *grid() const { return Flex; }
    // The quantity cell of a row (from 0), as typed.
    void setQuantity(int index, const QString &text);

public slots:
    void cmdOK_Click();

private:
    ui::FlexGrid *Flex = nullptr;
    bool m_ok = false;
};

}  // namespace zq::archive
