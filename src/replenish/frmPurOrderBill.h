#pragma once
// frmPurOrderBill: a store's replenishment request to the head office: date,
// number, store and remark over the line grid; saved, paged through and
// printed at the head office. The window keeps one connection to the head
// office for its life: its work table tmp_BillDetail lives on it.

#include <QDate>
#include <QWidget>

#include <QVariantList>
#include <memory>
#include <vector>

class QLabel;
class QToolBar;
class QAction;

namespace zq::db { class Connection; }
namespace zq::ui { class SuperTextbox; }

namespace zq::replenish {

class PurOrderBill;

class frmPurOrderBill : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool IsOk READ IsOk)
    Q_PROPERTY(QString RemoteCnstr READ RemoteCnstr)
public:
    explicit frmPurOrderBill(QWidget *parent = nullptr);
    ~frmPurOrderBill() override;

    // The request to show when the window first becomes active.
    Q_INVOKABLE void init(int interId);
    bool IsOk() const { return m_isOk; }
    QString RemoteCnstr() const;
    void showWindow();

    // Runs a tool as a click on it does (errors shown).
    void actBar_ToolClick(const QString &key);
    // Saves, asking first when `ask`; false when the caller must not go on.
    bool SaveOrder(bool ask);
    void LoadOrder();
    void StartNewOrder();

    int interId() const { return m_interId; }
    QString workKey() const { return m_workKey; }
    bool changed() const { return m_changed; }
    bool closedRequest() const { return m_closed; }
    PurOrderBill *orderBill() const { return m_orderBill; }
    ui::SuperTextbox *dateBox() const { return m_txtDate; }
    ui::SuperTextbox *billNoBox() const { return m_txtBillNo; }
    ui::SuperTextbox *remarkBox() const { return m_txtRemark; }
    QAction *tool(const QString &key) const;
    db::Connection &workConnection() const { return *m_cn; }

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void setEditState();
    void moveTo(bool next);
    void printGrid(bool printNow);
    void deleteWorkRows();
    bool linkLost();
    // The window's copy of its colour and size rows, taken while the link
    // is sound, and written back on a new link.
    void keepWorkRows();
    void restoreWorkRows();

    std::unique_ptr<db::Connection> m_cn;
    PurOrderBill *m_orderBill = nullptr;
    ui::SuperTextbox *m_txtDate = nullptr;
    ui::SuperTextbox *m_txtOrga = nullptr;
    ui::SuperTextbox *m_txtBillNo = nullptr;
    ui::SuperTextbox *m_txtRemark = nullptr;
    QLabel *m_imgClose = nullptr;
    QToolBar *m_actBar = nullptr;
    QString m_workKey;
    std::vector<QVariantList> m_keptRows;   // FItemID, FItemIDKey, FColor, FEntryID, FSizeID, FQty
    int m_interId = 0;
    bool m_changed = false;
    bool m_closed = false;
    bool m_firstActivation = true;
    bool m_isOk = false;
    bool m_loading = false;
};

}  // namespace zq::replenish
