#pragma once
// The spend-and-get page: steps of a purchase amount and the amount given,
// given off a later purchase or off this one.

#include "promotion/schemeeditor.h"

class QRadioButton;

namespace zq::promotion {

class SpendEditor : public SchemeEditor {
    Q_OBJECT
public:
    SpendEditor(const QString &connString, QComboBox *store, QWidget *parent = nullptr);

    bool save() override;
    void clear() override;

    ui::FlexGrid *FlexCxStyle2 = nullptr;
    QRadioButton *optSend[2] = {};

protected:
    void load() override;
};

}  // namespace zq::promotion
