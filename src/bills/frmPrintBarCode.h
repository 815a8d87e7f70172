#pragma once
// "打印条形码": the barcode label list. Lines come from a saved bill, an order
// or a store's opening stock (filled once, at the first activation), from
// the item picker, or by typing; they print through the label printer
// component Zq_PrintBarcode, by the printer's driver or in TSC commands.

#include "core/currency.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::bills {

class frmPrintBarCode_AddItem;
struct LabelLine;

class frmPrintBarCode : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int InterID READ InterID WRITE setInterID)
    Q_PROPERTY(int StockID READ StockID WRITE setStockID)
    Q_PROPERTY(bool ReadInitData READ ReadInitData WRITE setReadInitData)
    Q_PROPERTY(bool ReadOrderData READ ReadOrderData WRITE setReadOrderData)
public:
    explicit frmPrintBarCode(QWidget *parent = nullptr);
    ~frmPrintBarCode() override;

    // Where the first activation fills the list from; set before showing.
    int InterID() const { return m_interId; }
    void setInterID(int id) { m_interId = id; }
    int StockID() const { return m_stockId; }
    void setStockID(int id) { m_stockId = id; }
    bool ReadInitData() const { return m_readInitData; }
    void setReadInitData(bool on) { m_readInitData = on; }
    bool ReadOrderData() const { return m_readOrderData; }
    void setReadOrderData(bool on) { m_readOrderData = on; }
    // The way the library's openers hand over a bill: InterID.
    Q_INVOKABLE void Init(int interId) { m_interId = interId; }

    // The library's one shared list, as RunBill.PrintBarCode shows it.
    static frmPrintBarCode *shared();

    // The date a label carries: yyyyMMdd, never ambiguous.
    static QString labelDate(const QDate &day);

    void BuildLabelList();
    void PrintLabels();
    void AddPickedLabelRow(int ItemID, const QString &strColor, const QString &strSize, const QString &strBarCode,
                           const Currency &Qty);
    void FinishCellEdit(int row, int col);
    void actBar_ToolClick(const QString &key);
    // The picker "add" opened last.
    frmPrintBarCode_AddItem *lastPicker() const;
    bool useEan8() const { return m_useEan8; }

    QLabel *Label1 = nullptr;
    QComboBox *cmbPrint = nullptr;
    QComboBox *cmbFmt = nullptr;
    QCheckBox *chkTSC = nullptr;
    ui::ToolBands *actBar = nullptr;
    ui::FlexGrid *Flex = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void buildColumns();
    void appendLine(const LabelLine &line, bool withUnit);
    void setCell(int row, const char *key, const QString &text);
    void deleteCurrentRow();
    // "行数 / 标签数量" as the list stands.
    void updateCounts();
    void printerSetup();
    void addItems();
    void markRows(int oldRow, int newRow);

    int m_interId = 0;
    int m_stockId = 0;
    bool m_readInitData = false;
    bool m_readOrderData = false;
    bool m_firstActivation = true;
    bool m_useEan8 = false;
    int m_firstUserColumn = 12;
    QPointer<frmPrintBarCode_AddItem> m_frmAdd;
};

}  // namespace zq::bills
