#pragma once
// "条形码输入": goods scanned one piece at a time into a list; saving hands
// back one item record per product (summed quantity, new line key) and
// appends the products' colour and size rows to the caller's detail.

#include "db/recordset.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace zq::ui { class FlexGrid; }

namespace zq::billgrid {

class frmInputBarcode : public QDialog {
    Q_OBJECT
public:
    explicit frmInputBarcode(QWidget *parent = nullptr);
    ~frmInputBarcode() override;

    // The caller's detail recordset itself (may be none). Keeping the scans
    // in a work table is asked by no caller: the flag is accepted and not
    // used.
    void init(const db::RecordsetPtr &detail, bool keep = false);
    void setTmpBillID(const QString &id) { m_tmpBillId = id; }
    bool OK() const { return m_ok; }
    db::RecordsetPtr rsItem() const { return m_rsItem; }
    ui::FlexGrid *list() const { return m_flex; }

    // One scan, as the input box's Enter runs it.
    void Scan(const QString &code);
    void cmdSave_Click();
    void cmdExit_Click();

public slots:
    void reject() override;

private:
    int col(const char *key) const;
    void showTotal();

    QLineEdit *m_txtBarCode = nullptr;
    QLabel *m_lblQty = nullptr;
    ui::FlexGrid *m_flex = nullptr;
    db::RecordsetPtr m_detail;
    db::RecordsetPtr m_rules;
    db::RecordsetPtr m_rsItem;
    QString m_tmpBillId;
    bool m_ok = false;
    bool m_closing = false;
};

}  // namespace zq::billgrid
