#pragma once
// ItemData of the product library: the store of product rows behind the
// product card. A product is a class-4 archive record (t_Item and t_ICItem
// with one id), so the store writes through the shared archive data layer
// with the library's options: the code check, a shift that frees a taken
// code, the new id, both rows, the style-number check, the colours and the
// picture of a new product commit in one transaction under the class's
// code lock, or none of them does.

#include "archive/itemdata.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace zq::db {
class Connection;
class Recordset;
}  // namespace zq::db
namespace zq::ui { class FlexGrid; }

namespace zq::products {

// One colour of a product: its code ("" when given without one) and name.
struct ColorEntry {
    QString number;
    QString name;
    bool operator==(const ColorEntry &) const = default;
};
// The colours of a colour text: entries separated by ",", each the code,
// "*" and the name, or the name alone; empty entries are passed over.
std::vector<ColorEntry> splitColors(const QString &text);
// The colour text of a product's colours, the inverse of splitColors.
QString joinColors(const std::vector<ColorEntry> &colors);
// Colours given by a word alone ("01" typed in the colour box) taken as the
// colour archive's: the colour of that name, else the colour of that code,
// each with its code and name, so every window shows 黑色 and not "01". A
// word the archive does not know stays a colour of that name. A product's
// save leaves the words it already held as they were, since its bills carry
// them.
std::vector<ColorEntry> archiveColors(db::Connection &cn, std::vector<ColorEntry> colors);

// What a save of the card writes with the product, in its transaction.
struct SaveCompanions {
    bool writeColors = false;   // the product's colours become `colorText`, whole
    QString colorText;
    QString picturePath;        // stored as a new picture of the product when not empty
};

class ItemData : public QObject {
    Q_OBJECT
public:
    explicit ItemData(QObject *parent = nullptr);
    ~ItemData() override;

    using Companions = SaveCompanions;

    // Inserts the product shown in the card's grid. False when the code's
    // category does not exist (said in a message) or the user declined to
    // shift codes; failures raise 0x800403E9 with their description.
    bool AddItem(ui::FlexGrid &Flex, int &lngItemID, const Companions &with = {});
    // Updates the product from the grid; a taken code, a product that is
    // gone and every failure raise 0x800403EA.
    bool ModifyItem(int lngModifyItemID, ui::FlexGrid &Flex, const Companions &with = {});

    // The first free code under a category (the code after the largest of
    // its codes, or its code and ".0001"); "01" on an empty class.
    QString InitNumber(int lngItemClassID, int lngParentID) const;
    static QString NextNumber(const QString &strNumber);
    // The code after the largest product code of a category (0: products
    // without one), stepping past codes that are taken; empty when the
    // category has no product.
    QString NumberAfterLast(int categoryId) const;
    // `code` or, when taken, the first code after it that is free.
    QString FreeNumber(const QString &code) const;
    // The free code proposed after `code`, when counting on from it means
    // something: a last segment of digits counts up ("0009", "0010"), one
    // ending in a digit below 9 or a letter before Z takes the next ("G7",
    // "G8"; "A", "B"). Empty for any other ("G7%", "A9", "Z"): no guess.
    QString NumberAfter(const QString &code) const;

    std::shared_ptr<db::Recordset> ReadItemDesc(int lngItemClassID, bool AskCheckGrant = false,
                                                bool ForView = false) const;

    // Whether a field of the card is a price (进价, 零售价, 会员价, 成本价,
    // the price levels): a decimal field whose name holds "Price" or "Cost".
    static bool isPriceField(const QString &fieldName, const QString &dataType);
    // The first grid row holding a negative price, 0 when none; prices are
    // never below zero.
    static int negativePriceRow(const ui::FlexGrid &flex);
    static QString negativePriceMessage(const QString &caption);
    // Why a price box refuses `text` typed into it, naming the box: no
    // number, or more decimals than a price keeps (four, as every bill:
    // "进价“12.1234567”的小数太多：最多4位小数！"); empty when it is taken, or
    // empty.
    static QString priceRefusal(const QString &caption, const QString &text);
    // Why a text box of `length` characters refuses `text` ("“名称”太长：最多
    // 255个字，现在是300个字！"); empty when it fits or has no length.
    static QString textRefusal(const QString &caption, const QString &text, int length);
    // The refusal of a style number another product holds, naming that
    // product ("禁止货号重复！" and its code and name); empty when free.
    static QString styleNumberTaken(db::Connection &cn, const QString &styleNumber, int selfId);
    // The refusal of a code another product holds in other letter case
    // ("a001" beside "A001"), naming that product; empty when none does.
    // Codes, like style numbers, are told apart without case.
    static QString codeTakenInOtherCase(db::Connection &cn, const QString &code, int selfId);

signals:
    void AskDuplicate(const QString &strMsg, short &ingAnswer);
    void AddGroup(int lngItemID, int lngParentID, const QString &strName);

private:
    // False (after telling the user) when a dotted code's category is missing.
    bool categoryExists(const QString &code) const;
    void prepare(const ui::FlexGrid &flex, const Companions &with);

    std::unique_ptr<archive::ItemData> m_store;
};

}  // namespace zq::products
