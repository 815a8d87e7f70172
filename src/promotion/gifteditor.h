#pragma once
// The gifts-with-purchase page: any of the gift goods for buying any of the
// listed goods (variant one) or for a purchase amount within a band
// (variant two).

#include "promotion/schemeeditor.h"

class QRadioButton;

namespace zq::promotion {

class GiftEditor : public SchemeEditor {
    Q_OBJECT
public:
    GiftEditor(const QString &connString, QComboBox *store, QWidget *parent = nullptr);

    bool save() override;
    void clear() override;
    void addBuyItems(const std::vector<int> &ids);
    void addGifts(const std::vector<int> &ids);   // one of each

    QRadioButton *opt_3[2] = {};
    ui::FlexGrid *FlexBuy = nullptr, *FlexGift = nullptr, *Flex_3_Amount = nullptr;
    QPushButton *cmdRefBuy = nullptr, *cmdDelBuy = nullptr, *cmdRefGift = nullptr, *cmdDelGift = nullptr;

protected:
    void load() override;
};

}  // namespace zq::promotion
