#pragma once
// "引入数据": a collector file read into the stock take. One grid row per
// distinct barcode with its product, colour, size, summed quantity and
// 成功/失败; rows that cannot be used are deleted; 生成结果 builds the count
// lines the count-entry window loads. The window's rows live in memory
// only: another import window never sees them.

#include "db/recordset.h"
#include "stocktake/collector.h"

#include <QDialog>
#include <vector>

class QLabel;

namespace zq::ui {
class FlexGrid;
class TitleLabel;
class ToolBands;
}  // namespace zq::ui

namespace zq::stocktake {

class frmImpBarCode : public QDialog {
    Q_OBJECT
public:
    explicit frmImpBarCode(QWidget *parent = nullptr);

    ui::TitleLabel *nuvTip = nullptr;
    QLabel *lblCount = nullptr;
    ui::FlexGrid *Flex = nullptr;
    ui::ToolBands *actBar = nullptr;

    // The organisation, kind and store are taken and not used.
    void init(int orgaId, const QString &workKey, int importKind, int stockId, const db::RecordsetPtr &detail);
    bool isok() const { return m_ok; }
    db::RecordsetPtr GetBill() const { return m_bill; }
    db::RecordsetPtr rsBillDetail() const { return m_detail; }
    QString workKey() const { return m_workKey; }
    const std::vector<ImportedCode> &codes() const { return m_codes; }

    void actBar_ToolClick(const QString &key);
    // 导入文件: asks for the file and its positions, then reads it.
    void ImportCollectorFile();
    // Reads the file: on a refusal or an error the rows, grid and counts
    // stay as they were.
    void ImportCollectorFile(const QString &fileName, int barCodePosition, int qtyPosition);
    // 生成结果: refused while a row shows 失败.
    void BuildCountLines();
    // 删除行: the current row, after asking.
    void DeleteRow();

private:
    void fillGrid();
    int col(const char *key) const;

    bool m_ok = false;
    QString m_workKey;
    db::RecordsetPtr m_splitRules;
    db::RecordsetPtr m_bill, m_detail;
    std::vector<ImportedCode> m_codes;
};

}  // namespace zq::stocktake
