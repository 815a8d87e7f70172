// The sale screen changing a stored sale: the window that RunPos opens for
// it loads the sale on its first showing; SettleBill saves it back in place.

#include "billdata/PosData.h"
#include "billgrid/lsbill.h"
#include "com/registry.h"
#include "core/error.h"
#include "pos/frmMain.h"
#include "pos/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QDateEdit>
#include <QLabel>
#include <QStatusBar>
#include <optional>

namespace zq::pos {

namespace {

// A value of the current row, or nothing when it is Null: the step that
// needs it is then left out and the load goes on.
std::optional<QVariant> field(db::Recordset &rs, const char *name)
{
    const QVariant v = rs.value(QLatin1String(name));
    if (v.isNull()) return std::nullopt;
    return v;
}

}  // namespace

void frmMain::LoadPosBill()
{
    ModuleState &m = module();
    m_storedSaleLoaded = false;
    try {
        // 1-2. The stored sale; none (deleted meanwhile) leaves the window as it is.
        auto object = com::createObject(QStringLiteral("zq_billdata_ikpnu.PosData"));
        auto *posData = qobject_cast<billdata::PosData *>(object.get());
        if (!posData) zq::raise(QStringLiteral("部件“Zq_BillData_IKPNu.PosData”不可用！"), err::ComponentMissing);
        posData->Init(m.cnStr, m.curYear, m.curPeriod);
        db::RecordsetPtr rs = posData->GetPosBill(m_billId);
        if (rs->Eof()) return;

        // 3. Store, shift and till of the sale.
        if (auto v = field(*rs, "FStockID")) m_stockId = v->toInt();
        if (auto v = field(*rs, "FStockName")) m_stockName = v->toString();
        if (auto v = field(*rs, "FClassName")) m.className = v->toString();
        if (auto v = field(*rs, "FMachine")) m_machine = v->toString();
        // 4. Their counter settings.
        m_posPara = readPosPara(m.cnStr, m_stockId, m_machine);
        // 5. The member.
        if (!rs->value(QStringLiteral("FVipNo")).toString().isEmpty()) {
            if (auto v = field(*rs, "FVipID")) ShowVipInfo(v->toInt());
        }
        // 6.
        if (m_posPara) {
            m_lsBill->setPriceType(m_posPara->priceType);
            m_lsBill->setAutoNewRow(m_posPara->autoNewRow);
        }
        // 7. Status bar.
        const std::optional<QVariant> billDate = field(*rs, "FBillDate");
        const QString dateText = billDate ? billDate->toDate().toString(QStringLiteral("yyyy-MM-dd")) : QString();
        auto panel = [this](const char *key, const QString &text) {
            sb->findChild<QLabel *>(QLatin1String(key))->setText(text);
        };
        panel("user", QStringLiteral("收银员:") + rs->value(QStringLiteral("FBiller")).toString());
        if (billDate) panel("serverdate", QStringLiteral("单据日期:") + dateText);
        showStorePanel();
        panel("classname", QStringLiteral("班次：") + m.className);
        // 8.
        lblGetAmount->setText(QStringLiteral("修改Pos单:"));
        lblChange->setText(rs->value(QStringLiteral("FBillNo")).toString());
        QPalette red = lblChange->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        lblChange->setPalette(red);
        // 9.
        lblDate->show();
        dtpDate->show();
        if (billDate) dtpDate->setDate(billDate->toDate());

        // 10. The gifts go back into the gift list under their memo, the
        // points they cost into the sale's points for goods; the rest are
        // the grid's lines.
        FlexPreSend->setRows(1);
        m_jfExchange = Currency();
        rs->setFilter(QStringLiteral("FGiftListRow = 1"));
        for (; !rs->Eof(); rs->MoveNext()) {
            auto text = [&](const char *name) { return rs->value(QLatin1String(name)).toString(); };
            auto number = [&](const char *name) { return Currency::fromVariant(rs->value(QLatin1String(name))); };
            const QString memo = text("FMemo");
            addGiftRow({text("FName"), text("FProductNo"), text("FColor"), text("FSize"), number("FQty"),
                        number("FRetailPrice"), number("FUnitCost"), rs->value(QStringLiteral("FItemID")).toInt(),
                        rs->value(QStringLiteral("FSizeID")).toInt(), memo});
            if (memo.startsWith(PointsForGoodsKey)) m_jfExchange = leadingNumber(memo.mid(PointsForGoodsKey.size()));
        }
        // The rest are the grid's lines, picked-up ones with their kind, so
        // the save keeps the lent or ordered line sold.
        rs->setFilter(QStringLiteral("FGiftListRow = 0"));
        m_lsBill->FillData(rs);
        m_storedSaleLoaded = true;
    } catch (const Error &e) {
        ui::showError(e);
    }
}

}  // namespace zq::pos
