#pragma once
// The promotion schemes as stored: special prices, spend-and-get steps,
// gifts with purchase and points-for-goods levels, each kind's rows tied by
// the scheme's name. Every change is one transaction on its own connection,
// serialised per kind and name, so two windows saving one scheme leave one
// set of rows and a failure keeps the old ones.

#include "core/currency.h"
#include "core/decimal6.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <vector>

namespace zq::promotion {

// The store name that stands for every store.
inline const QString &AllStores()
{
    static const QString text = QStringLiteral("(全部专卖店)");
    return text;
}

// 1 special price, 2 spend-and-get, 3 gifts with purchase, 4 points for goods.
enum class Kind { SpecialPrice = 1, SpendAndGet = 2, Gifts = 3, Points = 4 };

// The offer price of a rate in percent of a retail price, to one decimal, an
// exact half going to the even digit.
Currency OfferPrice(const Currency &retail, const Currency &rate);

// "9:5" for five past nine, as the counter reads the daily window.
QString TimeText(const QTime &time);

// Store and days every scheme row carries.
struct Validity {
    QString stockName;
    QDate from;
    QDate to;
};

struct SpecialPriceLine {
    int itemId = 0;
    Currency zkRate;      // percent; 0 none
    Decimal6 yhPrice;     // 0 none
};

struct SpecialPriceScheme {
    Validity valid;
    bool limitTime = false;
    QTime fromTime;
    QTime toTime;
    std::vector<SpecialPriceLine> lines;
};

struct SpendStep {
    int entryId = 0;      // the grid line it was typed on
    Currency buyAmount;
    Currency giveAmount;
};

struct SpendScheme {
    Validity valid;
    int style = 0;        // 0 given amount off a later purchase, 1 off this one
    std::vector<SpendStep> steps;   // only complete steps are stored
};

struct GoodsLine {
    int itemId = 0;
    Currency qty;
};

struct AmountBand {
    Currency min;
    Currency max;
};

struct GiftScheme {
    Validity valid;
    bool byAmount = false;            // variant two: purchase amount bands
    std::vector<int> buyItems;        // variant one: goods that earn the gifts
    std::vector<AmountBand> bands;    // variant two, every grid line
    std::vector<GoodsLine> gifts;
};

struct PointsLevel {
    Validity valid;
    Currency points;
    std::vector<GoodsLine> goods;
};

// A product line as the scheme window shows it.
struct ProductLine {
    int itemId = 0;
    QString productNo, name, unit, purYear;   // purYear: "2012.4"
    QVariant retailPrice;                     // Null when the product has none
    QVariant zkRate, yhPrice, qty;            // as stored, where the table has them
};

struct StoredSpecialPrice {
    bool found = false;   // a product row exists
    SpecialPriceScheme head;
    std::vector<ProductLine> lines;
};
struct StoredSpend {
    bool found = false;
    SpendScheme head;     // steps with a purchase amount
};
struct StoredGifts {
    bool foundItems = false, foundBands = false;
    Validity itemsValid, bandsValid;
    std::vector<ProductLine> buyItems;
    std::vector<AmountBand> bands;   // lower bound above 0
    std::vector<ProductLine> gifts;
};
struct StoredLevel {
    bool found = false;
    Validity valid;
    std::vector<ProductLine> goods;
};

// Names of the schemes of a kind, as listed in its name table.
QStringList SchemeNames(const QString &connString, Kind kind);

// Adds a scheme: false when its kind already has one of that name. A points
// plan is written only with its first level.
bool AddScheme(const QString &connString, Kind kind, const QString &name);
// Removes every row of the scheme from its kind's tables.
void DeleteScheme(const QString &connString, Kind kind, const QString &name);

// Replace the stored scheme. Refused (zq::Error, nothing stored) when the
// last day comes before the first or nothing is left to store.
void SaveSpecialPrice(const QString &connString, const QString &name, const SpecialPriceScheme &scheme);
void SaveSpendAndGet(const QString &connString, const QString &name, const SpendScheme &scheme);
void SaveGifts(const QString &connString, const QString &name, const GiftScheme &scheme);
// Replaces one level of a points plan; an empty goods list removes it.
void SaveJfLevel(const QString &connString, const QString &name, const PointsLevel &level);
void DeleteJfLevel(const QString &connString, const QString &name, const Currency &points);

StoredSpecialPrice LoadSpecialPrice(const QString &connString, const QString &name);
StoredSpend LoadSpendAndGet(const QString &connString, const QString &name);
StoredGifts LoadGifts(const QString &connString, const QString &name);
// The plan's levels above 0, ascending.
std::vector<Currency> LoadJfLevels(const QString &connString, const QString &name);
StoredLevel LoadJfLevel(const QString &connString, const QString &name, const Currency &points);

// Products by id for the item lists, with FDisZk (special-price mark).
struct PickedProduct {
    ProductLine line;
    bool disZk = false;
};
std::vector<PickedProduct> ReadProducts(const QString &connString, const std::vector<int> &ids);

}  // namespace zq::promotion
