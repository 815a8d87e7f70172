#pragma once
// "待摊费用清单": the opening deferred expenses of one bill kind, the entry to
// their cards; deletes, prints, previews and exports the list. Once the
// initialisation is closed it only shows them.

#include <QWidget>

class QLabel;

namespace zq::ui {
class FlexGrid;
class TitleLabel;
class ToolBands;
}

namespace zq::opening {

class frmInitFixAssets_List : public QWidget {
    Q_OBJECT
public:
    explicit frmInitFixAssets_List(QWidget *parent = nullptr);

    void init(int billKind) { m_billKind = billKind; }

    void actBar_ToolClick(const QString &key);
    void FillGrid();
    void NewBill();
    void ModifyBill();
    void DeleteBill();
    bool isClosed() const { return m_closed; }

    ui::ToolBands *actBar = nullptr;
    ui::TitleLabel *nuvTip = nullptr;
    QLabel *lblBillQty = nullptr;
    ui::FlexGrid *Flex = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Form_Load();
    void PrintList(bool printNow);
    void ExportList();
    int currentInterId() const;
    int col(const char *key) const;

    int m_billKind = 120;
    bool m_loaded = false;
    bool m_closed = false;
    bool m_fillPending = false;
};

}  // namespace zq::opening
