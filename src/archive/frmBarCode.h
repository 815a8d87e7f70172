#pragma once
// The barcode table of a product: barcodes, packing quantities and a price
// per price style. init() takes the list to show; after the save tool,
// rs_BarCode() is the new list.

#include "archive/library.h"

#include <QDialog>
#include <memory>

namespace zq::db { class Recordset; }
namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::archive {

// An empty list of a product's barcodes as the card and this window hand it
// on: FBarCode, FExchange, FPriceStyleID, FPrice.
std::shared_ptr<db::Recordset> newBarCodeList();

class frmBarCode : public QDialog {
    Q_OBJECT
public:
    explicit frmBarCode(Library &library = commonLibrary(), QWidget *parent = nullptr);
    ~frmBarCode() override;

    void init(db::Recordset &list);
    std::shared_ptr<db::Recordset> rs_BarCode() const { return m_result; }
    bool Isok() const { return m_isOk; }

    ui::FlexGrid *grid() const { return m_flex; }
    ui::ToolBands *toolBands() const { return m_bands; }
    // Commits a typed cell as the grid's editor does.
    void typeInto(int row, int col, const QString &text);

private:
    void onTool(const QString &key);
    bool save();
    void afterEdit(int row, int col);

    Library &m_lib;
    ui::FlexGrid *m_flex;
    ui::ToolBands *m_bands;
    std::shared_ptr<db::Recordset> m_result;
    bool m_isOk = false;
    QString m_textBeforeEdit;
};

}  // namespace zq::archive
