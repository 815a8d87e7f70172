#include "billgrid/salepricing.h"

#include "billgrid/module.h"
#include "vb/vb.h"

#include <algorithm>

namespace zq::billgrid {

QString RoundFormat(const Currency &value, int formatDecimals, int roundDecimals)
{
    if (value.isZero()) return roundDecimals == -1 ? QString() : QStringLiteral("0");
    // Currency holds four decimals: rounding to more changes nothing.
    const Currency shown = roundDecimals >= 0 ? value.roundHalfAwayFromZero(std::min(roundDecimals, 4)) : value;
    QString pattern = QStringLiteral("#,0");
    if (formatDecimals > 0) pattern += QLatin1Char('.') + QString(formatDecimals, QLatin1Char('0'));
    return vb::Format(shown.toVariant(), pattern);
}

QString RoundedPrice(const Currency &value, int priceDecimalBit)
{
    return RoundFormat(value, 2, priceDecimalBit);
}

QString WholeRate(const Currency &price, const Currency &retail)
{
    // Exact: price * 100 / retail on the raw ten-thousandths.
    const __int128 num = __int128(price.raw()) * 100;
    const __int128 den = retail.raw();
    __int128 q = num / den;
    __int128 rem = num % den;
    if (rem != 0) {
        const bool negative = (num < 0) != (den < 0);
        if (rem < 0) rem = -rem;
        const __int128 absDen = den < 0 ? -den : den;
        const __int128 twice = rem * 2;
        // q is truncated toward zero; step away from zero past a half, and on
        // a half only when that makes the result even.
        if (twice > absDen || (twice == absDen && q % 2 != 0)) q += negative ? -1 : 1;
    }
    return QString::number(qint64(q));
}

SaleLinePrice PriceNewSaleLine(const SaleItemPrices &item, const SalePriceSettings &s)
{
    SaleLinePrice line;
    Currency retail = item.retail1, sale = item.retail1;
    if (s.priceType != 0) {
        // Any price type but 0 sells at the second retail price whenever there
        // is one; a higher one is also the price shown.
        if (item.retail2 > Currency()) sale = item.retail2;
        if (item.retail2 > item.retail1) retail = item.retail2;
    }
    line.retailPrice = FormatPrice(retail);
    line.salePrice = FormatPrice(sale);
    Currency price = sale;
    line.price = PlainNumber(price);
    if (item.salePrice4 && !item.salePrice4->isZero()) {
        price = *item.salePrice4;
        line.price = FormatPrice(price);
    }
    line.sdyh = item.disZk;

    auto rounded = [&](const Currency &value) {
        line.price = RoundedPrice(value, s.priceDecimalBit);
        price = Currency::fromString(line.price);
    };
    if (item.promotionPrice && *item.promotionPrice > Currency()) {
        rounded(*item.promotionPrice);
        line.promotion = true;
    } else if (item.promotionRate && *item.promotionRate > Currency()) {
        rounded(retail * *item.promotionRate / Currency(100));
        line.promotion = true;
    }
    if (line.promotion) line.sdyh = true;

    if (!line.sdyh && s.member) {
        if (s.birthdayOffer || s.vipPriceFormula == 0) {
            if (s.vipZkRate == Currency(100)) {
                price = sale;
                line.price = FormatPrice(price);
            } else {
                rounded(sale * s.vipZkRate / Currency(100));
            }
        } else if (item.vipPrice && *item.vipPrice > Currency()) {
            price = *item.vipPrice;
            line.price = FormatPrice(price);
        }
    }
    line.zkRate = retail > Currency() ? WholeRate(price, retail) : QStringLiteral("100");
    line.amount = FormatAmount(price);
    return line;
}

}  // namespace zq::billgrid
