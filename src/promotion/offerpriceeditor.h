#pragma once
// The special-price page: products at a rate or an offer price, within the
// dates and, when limited, a daily time window.

#include "promotion/schemeeditor.h"

class QCheckBox;
class QTimeEdit;

namespace zq::promotion {

class SpecialPriceEditor : public SchemeEditor {
    Q_OBJECT
public:
    SpecialPriceEditor(const QString &connString, QComboBox *store, QWidget *parent = nullptr);

    bool save() override;
    void clear() override;
    void startNew(const QDate &today) override;
    // Adds products by id; special-price ones only while chkTj is clear, in red.
    void addProducts(const std::vector<int> &ids);
    void cmdClear_Click();
    void cmdZk_Click();

    QCheckBox *chkLimitTime = nullptr, *chkTj = nullptr;
    QTimeEdit *dtpFromTime = nullptr, *dtpToTime = nullptr;
    QPushButton *cmdRefItem = nullptr, *cmdDel = nullptr, *cmdClear = nullptr, *cmdZk = nullptr;
    ui::FlexGrid *Flex_1 = nullptr;

protected:
    void load() override;

private:
    void resetTimes();
    // A typed rate sets the offer price from the retail price.
    void rateEdited(int row, int col);
};

}  // namespace zq::promotion
