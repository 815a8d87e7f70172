#pragma once
// The page of one scheme kind in "促销方案设置": its dates, its grids and the
// load and save of the scheme the window's tree points at. The window owns
// the store box every page shares; a page reads and sets it.

#include "core/currency.h"
#include "promotion/schemes.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QVBoxLayout;
class QPushButton;

namespace zq::ui { class FlexGrid; }

namespace zq::promotion {

class SchemeEditor : public QWidget {
    Q_OBJECT
public:
    // The page starts with the row of the two dates, the second captioned
    // `toCaption`; the kind's own parts go below it into page().
    SchemeEditor(Kind kind, const char *toCaption, const QString &connString, QComboBox *store, QWidget *parent);

    Kind kind() const { return m_kind; }
    // Shows the named scheme. `held` is false for a kind's own node: the page
    // is only looked at and nothing of it is stored under that name.
    void showScheme(const QString &name, bool held);
    // Forgets the scheme shown (it was deleted): nothing more is stored under it.
    void release();
    // Stores the page under the scheme shown; false when refused (the user
    // was told why) or when the page stores otherwise.
    virtual bool save() = 0;
    // Empties the grids, keeping dates and store.
    virtual void clear() = 0;
    // A new scheme starts on today's dates and the page's own defaults.
    virtual void startNew(const QDate &today);
    // Whether the scheme shown differs from what was loaded or last saved:
    // its store, dates and every box and grid of the page.
    bool changed() const { return m_held && state() != m_loaded; }
    void markUnchanged() { m_loaded = state(); }

    // Whether both dates exist; if not, refuses naming the box and the text.
    bool datesExist();

    QDateEdit *dtpFromDate = nullptr, *dtpToDate = nullptr;

protected:
    virtual void load() = 0;

    QVBoxLayout *page() const { return m_page; }
    QPushButton *button(const QString &caption, const QString &name);
    // A product grid; the format number names its saved layout.
    void setUpItemGrid(ui::FlexGrid *grid, int formatNumber, bool editable, bool special, bool qty);
    void setUpBandGrid(ui::FlexGrid *grid, const QStringList &headers, const QList<int> &widths, double fontSize,
                       int rows);
    // The current line grey, the others white.
    void followCurrentRow(ui::FlexGrid *grid);
    // Opens the product search and hands what was picked to `add`.
    void pickProducts(const std::function<void(const std::vector<int> &)> &add);
    // Adds products by id to a gift or goods list, at a quantity of 1 when `oneEach`.
    void addGoods(ui::FlexGrid *grid, const std::vector<int> &ids, bool oneEach);
    static void removeCurrentRow(ui::FlexGrid *grid);
    // The line of the grid that holds the product, -1 when none.
    static int rowOf(const ui::FlexGrid *grid, int itemId);
    // True, and the user told which line has it, when the grid already lists
    // the picked product.
    static bool refuseListed(ui::FlexGrid *grid, const PickedProduct &p);
    // Blanks every line below the header, keeping the count of lines.
    static void blankLines(ui::FlexGrid *grid);

    Validity validity() const;
    // Shows the dates and the store a stored scheme runs in.
    void showValidity(const Validity &valid);
    void fillProductRow(ui::FlexGrid *grid, int row, const ProductLine &p);
    void appendProducts(ui::FlexGrid *grid, const std::vector<ProductLine> &lines, bool withQty);
    // A cell as a number: empty is 0; a text that is no number refuses the
    // save, naming the line and the column.
    bool cellNumber(ui::FlexGrid *grid, int row, int col, const QString &caption, Currency &out);
    // True, and the user told, when line `row` holds a product an earlier line has.
    static bool repeatsEarlierLine(ui::FlexGrid *grid, int row, int itemId);
    // The product lines' ids and, with `withQty`, their quantities; a product
    // on two lines refuses.
    bool readGoods(ui::FlexGrid *grid, bool withQty, std::vector<GoodsLine> &out);
    static int col(const ui::FlexGrid *grid, const char *key);
    static void warn(const char *text);

    const QString m_cn;
    QComboBox *const m_store;
    QString m_name;        // the scheme shown
    bool m_held = false;   // whether the page stores under m_name

private:
    QStringList state() const;
    void setStore(const QString &name);
    bool validateNumberCell(ui::FlexGrid *grid, const QString &caption, bool pieces = false);

    const Kind m_kind;
    QStringList m_dateCaptions;
    QVBoxLayout *m_page = nullptr;
    QStringList m_loaded;
};

}  // namespace zq::promotion
