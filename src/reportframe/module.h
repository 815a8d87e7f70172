#pragma once
// The module of a report library: the login values the host hands over and
// the small routines every report window and query class of that library
// share. One instance per library, built from the library's options.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;
namespace zq::ui { class FlexGrid; }

namespace zq::reportframe {

struct ModuleOptions {
    // The right a page setup asks for; empty: anyone may set pages up.
    QString pageSetRight;
    // The right to see purchase prices and costs.
    QString purPriceRight = QStringLiteral("702");
    // The application the criteria dialogs remember their choices under.
    QString settingsApp = QStringLiteral("ZqSyJxc");
    // Width of one size column in twips: the main program's setting
    // (SizeColWidth) when true, else `fixedSizeWidth`.
    bool sizeWidthFromSetting = true;
    int fixedSizeWidth = 500;
};

class ReportModule {
public:
    explicit ReportModule(ModuleOptions options) : m_options(std::move(options)) {}

    const ModuleOptions &options() const { return m_options; }

    QString GetConnString() const { return m_connString; }
    void SetConnString(const QString &value) { m_connString = value; }
    int GetUserID() const { return m_userId; }
    void SetUserID(int value) { m_userId = value; }
    QString GetUserName() const { return m_userName; }
    void SetUserName(const QString &value) { m_userName = value; }

    int GetCurYear() const;
    int GetCurPeriod() const;
    // 1 purchase price, 2 average cost; read once.
    int GetCostStyle();
    // The store the user is bound to; empty when none. Read on every call,
    // so the next user of the library is never taken for the last.
    QString GetUserStockName() const;

    // A manager passes; else a grant row holding "1" (a lock on the way is
    // tried again a bounded number of times). A refusal raises
    // "没有“<right>”的权限！" when `raise`.
    bool CheckRight(const QString &code, bool raise = true) const;
    bool CanSeePurPrice() const;
    // The operator types the login password again (ZqIkp_Login.Login
    // CheckPwd); false when the prompt was left.
    bool CheckPassword() const;

    // The page setup of a grid (the font-only one when `onlyFont`), under
    // the library's page-setup right, then the saved format applied.
    void ShowPageSet(ui::FlexGrid *grid, int cols, const QString &formatKey, const QString &title, bool onlyFont);
    void SaveGridWidths(ui::FlexGrid *grid, const QString &formatKey, bool doUpdate = false) const;
    void SetGridFormat(ui::FlexGrid *grid, const QString &formatKey, bool onlyFont) const;
    void ExportGrid(ui::FlexGrid *grid, const QString &title) const;
    int GetSizeColWidth() const;

    // The stores a criteria dialog offers: the user's own store alone when he
    // is bound to one, else `allStores` and every store by number.
    QStringList storeChoices(const QString &allStores) const;
    // Fills a criteria dialog's store box with storeChoices; a bound user's
    // box takes no typed name, so it names his store only.
    void offerStores(QComboBox *box, const QString &allStores) const;
    // The store a query reads: the user's own when he is bound to one, null
    // for `allStores` (or empty), else the store of that name (-1: none).
    QVariant storeFilter(const QString &name, const QString &allStores) const;

    // What a criteria dialog remembers of its last choices: the library's
    // application, section "DefaultValue", key the dialog's name, "." and a
    // suffix.
    QString criteriaSetting(const QString &dialog, const char *suffix, const QString &dflt = QString(),
                            const QString &section = QStringLiteral("DefaultValue")) const;
    void keepCriteria(const QString &dialog, const char *suffix, const QString &value,
                      const QString &section = QStringLiteral("DefaultValue")) const;

    // How many products have saves waiting for their costing (the marks the
    // costing worker drains).
    int productsWaitingForCost() const;

    // Forgets the cached cost style (a test's fresh start).
    void reset() { m_costStyle = 0; }

private:
    int profileNumber(const char *key) const;

    ModuleOptions m_options;
    QString m_connString;
    int m_userId = 0;
    QString m_userName;
    int m_costStyle = 0;
};

// The range a report opened from another's present figures reads: the open
// month from its first day to the later of today and the month's last day,
// so it ends after it begins and holds the open month's bills wherever today
// stands (a head office may close December before the year ends).
struct DateRange {
    QDate from, to;
};
DateRange openMonthRange(int year, int period);

// `text` repeated `count` times; empty for a count of 0 or less.
QString RepeatString(const QString &text, int count);

// Dates as the reports show and remember them.
QString shortDate(const QDate &date);
QDate dateOfText(const QString &text);

}  // namespace zq::reportframe
