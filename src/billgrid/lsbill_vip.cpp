// A member at the counter: the birthday offer, once per window, and the
// lines repriced for the member.

#include "billgrid/lsbill.h"
#include "billgrid/module.h"
#include "billgrid/salepricing.h"
#include "core/error.h"
#include "db/connection.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"

#include <QLabel>

namespace zq::billgrid {

namespace {

// RepriceForVip looks for earlier bills by this exact text, so a bill stored with another wording
// would not count.
const QString kBirthdayRemark = QStringLiteral("会员生日优惠");

}  // namespace

// A birthday on 29 February moves to the 28th in a common year, as in 2023, and stays on the 29th
// in 2024. Without the change QDate would be invalid there.
QDate BirthdayIn(const QDate &birthday, int year)
{
    const bool leapDay = birthday.month() == 2 && birthday.day() == 29 && !QDate::isLeapYear(year);
    return QDate(year, birthday.month(), leapDay ? 28 : birthday.day());
}

// The first day is in the window and the end is not: from a server date of 10 May with 7 days,
// birthdays of 10 to 16 May match and 17 May does not.
std::optional<QDate> BirthdayInWindow(const QDate &birthday, const QDate &serverDate, int days)
{
    const QDate thisYear = BirthdayIn(birthday, serverDate.year());
    if (thisYear >= serverDate && thisYear < serverDate.addDays(days)) return thisYear;
    return std::nullopt;
}

void LsBill::setBirthdayOffer(bool on)
{
    // The remark follows the offer: a later member without it loses it.
    m_birthdayOffer = on;
    m_imgSrYh->setVisible(on);
    m_billRemark = on ? kBirthdayRemark : QString();
}

// All three members are stored before the call because RepriceForVip reads them. It may overwrite
// the rate and the birthday, so the member's own rate comes back only when it is passed in again.
void LsBill::initVip(const QString &VipNo, const Currency &VipZkRate, const QDate &VipBirthDay)
{
    m_vipNo = VipNo;
    m_vipZkRate = VipZkRate;
    m_vipBirthDay = VipBirthDay;
    RepriceForVip();
}

void LsBill::RepriceForVip()
{
    try {
        setBirthdayOffer(false);
        // An invalid date and 1 January 1900 both count as no birthday, and a birthday rate of
        // zero means no offer.
        if (m_vipBirthDay.isValid() && m_vipBirthDay != QDate(1900, 1, 1) && m_vipBirthDayZkRate > Currency()) {
            m_vipBirthDay = BirthdayIn(m_vipBirthDay, m_serverDate.year());
            if (BirthdayInWindow(m_vipBirthDay, m_serverDate, m_vipBirthDayActionDay)) {
                int earlier = 0;
                RunDataStep([&] {
                    db::Connection cn(GetConnString());
                    auto rs = cn.OpenRecordset(
                        QStringLiteral("select count(*) from ICStockBill h join Vip v on v.FVipID = h.FVipID "
                                       "where h.FTranType = 99 and h.FRemark = ? and v.FVipNo = ? "
                                       "and h.FDate >= ? and h.FDate < ?"),
                        {kBirthdayRemark, m_vipNo, m_serverDate, m_serverDate.addDays(m_vipBirthDayActionDay)});
                    earlier = rs->value(0).toInt();
                });
                if (earlier < 1) {
                    m_vipZkRate = m_vipBirthDayZkRate;
                    setBirthdayOffer(true);
                }
            }
        }

        ui::FlexGrid *g = m_flex;
        db::Connection cn(GetConnString());
        for (int r = 1; r < g->Rows(); ++r) {
            auto value = [&](const char *key) { return g->ValueMatrixCurrency(r, col(key)); };
            // Gift lines keep their empty price.
            if (g->ValueMatrix(r, col("FItemID")) <= 0 || g->ValueMatrix(r, col("FSdyh")) != 0 ||
                g->ValueMatrix(r, col("FPreSend")) != 0)
                continue;
            Currency vipPrice, retail2;
            // An unknown product leaves both prices at zero; the line is then priced from its own
            // FRetailPrice or, under the member price formula, skipped.
            retryOnLock([&] {
                auto rs = cn.OpenRecordset(QStringLiteral("select FVipPrice, FRetailPrice_2 from t_ICItem where FItemID = ?"),
                                           {int(g->ValueMatrix(r, col("FItemID")))});
                if (rs->Eof()) return;
                vipPrice = Currency::fromVariant(rs->value(0));
                retail2 = Currency::fromVariant(rs->value(1));
            });
            const Currency retail = value("FRetailPrice");
            Currency price;
            QString amount;
            if (m_birthdayOffer || m_vipPriceFormula == 0) {
                // FRetailPrice_2 goes before the line's FRetailPrice when it is above zero: with
                // 80 against 100 and a rate of 90 the price is 80 * 90 / 100 = 72.
                const Currency base = retail2 > Currency() ? retail2 : retail;
                const QString text = RoundedPrice(base * m_vipZkRate / Currency(100), m_priceDecimalBit);
                g->setTextMatrix(r, col("FPrice"), text);
                // The price is read back from the cell's text, so the amount is the quantity times
                // the rounded price on show.
                price = Currency::fromString(text);
                amount = FormatPrice(price * value("FQty"));
            } else if (vipPrice > Currency()) {
                price = vipPrice;
                g->setTextMatrix(r, col("FPrice"), FormatPrice(price));
                amount = FormatAmount(value("FQty") * price);
            } else {
                continue;
            }
            // The rate is taken against FRetailPrice even when FRetailPrice_2 was the base;
            // without a retail price there is nothing to compare with.
            g->setTextMatrix(r, col("FZkRate"), retail > Currency() ? WholeRate(price, retail) : QStringLiteral("100"));
            g->setTextMatrix(r, col("FAmount"), amount);
        }
        raiseTotal();
    } catch (const Error &e) {
        ui::showError(e);
    }
}

Decimal6 LsBill::SumJf() const
{
    // The day's rate of the points-rate table, else the base rate; read once.
    std::optional<Decimal6> datedRate;
    // The table is queried when the first line needs it, so a birthday bill opens no connection.
    // The base rate is set first and stays when no row covers the day.
    auto dated = [&] {
        if (datedRate) return *datedRate;
        datedRate = m_jfRate;
        RunDataStep([&] {
            const QDate today = GetServerDate();
            db::Connection cn(GetConnString());
            auto rs = cn.OpenRecordset(QStringLiteral("select FJfRate from VipJfRate where FFromDate <= ? and FToDate >= ? "
                                                      "limit 1"),
                                       {today, today});
            if (rs->Eof()) return;
            // RunDataStep hands this on as err::DataLayer with the same text.
            if (rs->value(0).isNull()) throw Error(err::InvalidNull, QStringLiteral("无效使用 Null"));
            datedRate = Decimal6::fromVariant(rs->value(0));
        });
        return *datedRate;
    };
    const ui::FlexGrid *g = m_flex;
    Decimal6 sum;
    for (int r = 1; r < g->Rows(); ++r) {
        const Decimal6 rate = m_birthdayOffer                           ? m_jfRateBirthDay
                              : g->ValueMatrix(r, col("FSdyh")) == 1 ? m_jfRateSdyh
                                                                     : dated();
        // A zero rate gives the line no points and must be skipped before the division below.
        if (rate.isZero()) continue;
        const Decimal6 base = g->ValueMatrixDecimal6(r, col("FAmount")) * g->ValueMatrixDecimal6(r, col("FJfFactor"));
        // For an amount of 200 and a factor of 1, formula 0 at rate 10 gives 200 / 10 = 20, and
        // another formula at rate 0.1 gives 200 * 0.1 = 20.
        sum += m_jfFormula == 0 ? base / rate : base * rate;
    }
    return sum;
}

}  // namespace zq::billgrid
