#pragma once
// The prices of a sale line: the ten steps a new line runs, and the
// recomputation after the cashier edits quantity, price, rate or gift flag.
// Pure: the grid hands the product's prices and its own settings in.

#include "core/currency.h"

#include <QString>
#include <optional>

namespace zq::billgrid {

// The product's prices as the sale data procedure returns them.
struct SaleItemPrices {
    Currency retail1, retail2;
    std::optional<Currency> salePrice4, promotionPrice, promotionRate, vipPrice;
    bool disZk = false;
};

// What the grid knows of the sale: price type, member and rounding.
struct SalePriceSettings {
    int priceType = 0;
    int vipPriceFormula = 0;
    int priceDecimalBit = 2;
    bool member = false;          // a card number is set
    bool birthdayOffer = false;   // the member's birthday offer applies
    Currency vipZkRate;           // percent the member pays
};

// The cells of a new line's prices (quantity 1).
struct SaleLinePrice {
    QString retailPrice, salePrice, price, zkRate, amount;
    bool sdyh = false;        // takes no member price
    bool promotion = false;   // "(促销价)", red text
};

SaleLinePrice PriceNewSaleLine(const SaleItemPrices &item, const SalePriceSettings &settings);

// Money text of the sale and opening-balance grids: rounded half away from
// zero to `roundDecimals` (negative: not rounded), grouped, `formatDecimals`
// decimals. Zero shows as "" when `roundDecimals` is -1, else as "0".
QString RoundFormat(const Currency &value, int formatDecimals, int roundDecimals);

// A line price rounded half away to `priceDecimalBit`, grouped, two decimals.
QString RoundedPrice(const Currency &value, int priceDecimalBit);
// The discount rate of a line: whole percent, half to even, from the exact
// quotient of price and retail price.
QString WholeRate(const Currency &price, const Currency &retail);

}  // namespace zq::billgrid
