#pragma once
// The sale screen: lines in the sale grid, the member of the sale, the gift
// list, settling with the payment window, the receipt, and the pole
// display. One shared window for new sales; a window of its own, with
// BillID set, to change a stored sale.

#include "core/currency.h"
#include "db/recordset.h"
#include "pos/counterdata.h"
#include "print/portwriter.h"

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QDateEdit;
class QFrame;
class QStatusBar;

namespace zq::ui { class FlexGrid; class ToolBands; }
namespace zq::billgrid { class LsBill; }

namespace zq::pos {

// The gift list's key of a points-for-goods row, followed by the points it
// cost; the stored gift line keeps it as its memo.
inline const QString PointsForGoodsKey = QStringLiteral("积分换商品：减少积分");
// What every points gift row's key begins with.
inline const QString PointsGiftMark = PointsForGoodsKey.left(5);

class frmMain : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int BillID READ BillID WRITE setBillID)
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    int BillID() const { return m_billId; }
    void setBillID(int id) { m_billId = id; }

    // Start-up: server date, settings, store, till, rights, grid, display.
    // Returns false when it stopped on an error (the message shown).
    bool startUp();
    // On a started screen of a till without settings: says so and opens the
    // settings dialog (as its menu entry, right included).
    void askForTillSettings();
    // The cashier changed while the window stayed open: rights and allowance
    // are read again for the new one.
    void refreshCashier();

    void SettleBill();
    // Empties the screen for the next sale, the settings read again unless
    // the server was just found out of reach (a sale left to check later).
    void ClearBill(bool rereadSettings = true);
    void ShowBillAmount();
    void ShowPriceOnLed(const Currency &price);
    // The member of the sale from a card (with their open lend-outs and
    // orders as pick-up lines), or of a stored sale (without).
    void InputVipCard();
    void ShowVipInfo(int vipId);
    // Changing a stored sale: fills the window with it, once, on its first
    // showing. Settling may replace the stored sale only after a complete load.
    void LoadPosBill();
    bool storedSaleLoaded() const { return m_storedSaleLoaded; }
    void ShowStockQuery();
    // Runs a tool of the toolbar by its key, as a click does.
    void clickTool(const QString &key) { actBar_ToolClick(key); }

    // ---- what tests and the other windows of the library read ----
    billgrid::LsBill *lsBill() const { return m_lsBill; }
    ui::FlexGrid *flexPreSend() const { return FlexPreSend; }
    ui::ToolBands *toolBands() const { return m_bands; }
    bool started() const { return m_started; }
    int stockId() const { return m_stockId; }
    QString stockName() const { return m_stockName; }
    QString machine() const { return m_machine; }
    Currency maxOddMent() const { return m_maxOddMent; }
    bool allowDateDiff() const { return m_allowDateDiff; }
    Currency billAmount() const { return m_billAmount; }
    const std::optional<PosPara> &posPara() const { return m_posPara; }
    print::CustomerDisplay &display() { return m_display; }

    // The member of the sale (the card window fills it).
    struct Member {
        int id = 0;
        QString no;
        Currency zkRate = Currency(100);
        QDate birthDay;
        bool allowQk = false, bogus = false;
        Currency sumJf, sumJfUn, qkAmount;
    };
    Member &member() { return m_vip; }
    Currency &jfExchange() { return m_jfExchange; }

signals:
    void settled(int interId);
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    void buildToolbar();
    void actBar_ToolClick(const QString &toolKey);
    void runVipTool(const QString &key);
    void changeSettings();
    void cancelPointsForGoods();
public:
    // One row of the gift list and where it came from (its key).
    struct GiftRow {
        QString name, productNo, color, size;
        Currency qty, retailPrice, unitCost;
        int itemId = 0, sizeId = 0;
        QString key;
    };
    void addGiftRow(const GiftRow &gift);
    // The gift window for a product (item mode) or a total (amount mode);
    // the gift picked is listed under `key`.
    void offerGift(int itemId, const Currency &total, const QString &key);
    void removeGiftsOf(const QString &key);
    // Points for goods: the member's points buy goods of a points plan.
    void AddJfExchangeItems();

    // ---- the stock panel and the sale grid's line events ----
    // The current line's product by store, colour and size in FlexStock; the
    // line's colour list from it when the product gave none.
    void ShowItemStock(int row = -1);
    ui::FlexGrid *flexStock() const { return FlexStock; }

    // Held sales: a sale put aside with its lines, member, points spent and
    // gifts, and taken back by its number.
    void HoldBill();
    void RecallBill(int n);
    // One label per sale held, empty for one taken back since.
    QStringList heldBillNames() const;
    // The sale's lines as the screen shows them, its member and total, in words.
    QString saleOnScreen(const Currency &total) const;
    int heldCount() const;
    // Whether a line of the sale on screen holds a product (scanned, not settled).
    bool hasSaleLines() const;

private:
    void takeMember(const MemberRow &m, const QDate &birthDay);
    void setUpGiftList();
    // The stock panel's shape, and the handlers of the sale grid's line
    // events and of the gift list's column resize.
    void connectLineHandlers();
    void applySystemSettings();
    bool handleKey(QKeyEvent *key);
    // The store and this till's number in the status bar.
    void showStorePanel();
    Currency saleTotal(Currency &decimalDiff);
    Currency salePoints();
    db::RecordsetPtr giftRecordset();
    void printReceipt(int interId);

    // Controls, by their names.
    ui::ToolBands *m_bands = nullptr;
    billgrid::LsBill *m_lsBill = nullptr;
    QFrame *fraPreSend = nullptr, *Frame1 = nullptr;
    ui::FlexGrid *FlexPreSend = nullptr, *FlexStock = nullptr;
    QDateEdit *dtpDate = nullptr;
    QLabel *lblDate = nullptr, *lblHelp = nullptr, *lblVipSumAmount = nullptr, *lblChange = nullptr,
           *lblGetAmount = nullptr, *lblBillAmount = nullptr, *lblVIP = nullptr;
    QStatusBar *sb = nullptr;

    // Counter context.
    int m_billId = 0;
    bool m_started = false, m_firstActivate = false, m_storedSaleLoaded = false;
    int m_stockId = 0;
    QString m_stockName, m_billNoBegChar, m_machine;
    std::optional<PosPara> m_posPara;
    bool m_vipQk = false, m_autoDelRefBill = false, m_mustInputSaler = false, m_allowDateDiff = false;
    Currency m_amountBogusToVip, m_maxOddMent, m_billAmount, m_jfExchange;
    Member m_vip;
    struct HeldSale {
        QString name;                  // "n~item name~date time"; empty once taken back
        QList<QStringList> lines, gifts;
        Member vip;
        QString vipCaption, vipPoints;
        Currency jfExchange;
    };
    QList<HeldSale> m_held;
    print::CustomerDisplay m_display;
};

}  // namespace zq::pos
