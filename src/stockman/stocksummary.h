#pragma once
// The criteria dialog of this build's receive-issue-balance summary and
// stock analysis: one dialog, what differs between them (a range or a
// cut-off date, the store box, how prices are offered, the groupings, the
// condition's fields, the messages, where the choices are remembered) a
// StockSummaryDialogOptions value. It confirms FromDate and ToDate or
// EndDate, StockName and StockID, TotalName1 (the grouping), QueryLevel,
// PriceName, FieldName (FPurPrice, FRetailPrice or FPrice_<id>),
// QueryCaption and QuerySql.

#include "stockreport/summarywindow.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;

namespace zq::outside { class ConditionBuilder; }

namespace zq::stockman {

// The level box read as a number, rounded half to even; 0 when it holds
// anything but a number ("2a" is no level).
int levelOfText(const QString &text);

struct StockSummaryDialogOptions {
    QString name, caption;
    const char *tabName, *levelBarName, *cancelName, *priceBoxName;
    bool range;                  // from and to dates; else one cut-off date
    bool storeBox;               // the store to sum (else every store, a column each)
    const char *priceCaption;
    bool priceStylesListed;      // the price styles offered in the list; else typed
    QStringList groupings;
    QStringList fieldCaptions, fields;   // the condition's fields
    // Where the choices are remembered: the grouping under `name`, the
    // level under `levelSetting`, both in `section`; the price under
    // `name` where `keepPrice`.
    QString section, levelSetting, levelDefault;
    bool keepPrice;
    int groupingFallback;        // the grouping when none is remembered
    // Refusals.
    const char *levelMissing, *levelTooHigh, *conditionInvalid;
};

class StockSummaryDialog : public stockreport::Internal::SummaryDialog {
    Q_OBJECT
public:
    StockSummaryDialog(const StockSummaryDialogOptions &options, QWidget *parent = nullptr);
    ~StockSummaryDialog() override;

    QTabWidget *tabs = nullptr;
    QDateEdit *fromBox = nullptr;   // null without a range
    QDateEdit *toBox = nullptr;     // the range's end or the cut-off date
    QComboBox *storeBox = nullptr;  // null without a store box
    QComboBox *priceBox = nullptr;
    QComboBox *cmbTotal = nullptr;
    QLineEdit *txtLevel = nullptr;
    QScrollBar *levelBar = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cancelButton = nullptr;

    void cmdOk_Click();

private:
    void cmbTotal_Click();
    bool levelsUsed() const;
    // The column of the chosen price; empty when it names none the user may see.
    QString priceField(const QString &price) const;

    const StockSummaryDialogOptions &m_options;
};

}  // namespace zq::stockman
