#pragma once
// What the purchase order reports share: their criteria, the window frame
// with the grid 30 twips in, the title on the panel and as the window's
// caption, the product columns before any query, and the small pieces the
// windows and dialogs lay themselves out with. The reports are the order
// summary (ordersummary.*, report 21), the completion summary
// (ordercompletion.*, 22) and a supplier's open order lines
// (openorderlines.*, 23); their size matrices are the shared one's.

#include "db/condition.h"
#include "purreport/module.h"
#include "reportframe/criteriawindow.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

class QDialog;
class QPushButton;
class QTabWidget;

namespace zq::db {
class Field;
class Recordset;
}  // namespace zq::db
namespace zq::outside { class ConditionBuilder; }
namespace zq::ui {
class FlexGrid;
class SuperTextbox;
}  // namespace zq::ui

namespace zq::purreport::Internal {

// What the order criteria dialog gives back.
struct OrderCriteria {
    QDate FromDate, ToDate;
    QString Supplier;   // empty: every supplier
    db::Condition QuerySql;
    QString QueryTip;
};

// The four columns every order grid starts with, before any query.
void initOrderGrid(ui::FlexGrid &g, const QStringList &captions);

// What the three order windows share, over their criteria dialog `Dialog`:
// the frame with the grid 30 twips in, the title on the panel and as the
// window's caption, the product columns before any query, and export under
// the title.
template <class Dialog>
class OrderReportWindow : public reportframe::CriteriaWindow<Dialog> {
public:
    QLabel *lblTitle = nullptr;

protected:
    OrderReportWindow(const char *name, const char *title, std::initializer_list<reportframe::ToolDef> tools,
                      const QStringList &productCaptions, QWidget *parent)
        : reportframe::CriteriaWindow<Dialog>(purModule(), QString::fromLatin1(name), QString::fromUtf8(title),
                                              QString::fromLatin1(name), QString::fromUtf8(title), parent)
    {
        this->addTools(tools);
        reportframe::FrameOptions frame;
        frame.gridLeft = 30;
        this->setFrameOptions(frame);
        m_labels = new QGridLayout(this->panel());
        lblTitle = this->addTitleLabel(QString::fromUtf8(title));
        this->setWindowTitle(lblTitle->text());
        initOrderGrid(*this->Flex, productCaptions);
    }
    // The panel's labels, the title's cell included.
    QGridLayout *labels() const { return m_labels; }
    void onTool(const QString &key) override
    {
        if (key == QLatin1String("export")) this->module().ExportGrid(this->Flex, lblTitle->text());
    }
    QString printTitle() const override { return lblTitle->text(); }

private:
    QGridLayout *m_labels = nullptr;
};

inline const QString orderAll = QStringLiteral("(全部)");
inline const QString orderDateTip = QStringLiteral("F7:重置日期，双击跳出日历选择");

// A criteria box of the given data type (dates with the date tip).
ui::SuperTextbox *orderBox(QWidget *parent, const char *name, const char *caption, int type);
QString orderPrice(const db::Field &f);
// The product's cells of a matrix row.
std::vector<std::pair<const char *, QString>> orderProductCells(db::Recordset &r, bool withColor);
void hideOrderCostColumns(ui::FlexGrid &g, bool hide, std::initializer_list<const char *> keys);
QString orderDateRange(const char *prefix, const OrderCriteria &c);
QString orderSupplierText(const char *prefix, const QString &name);

// What differs between the order reports' criteria dialogs.
struct OrderDialogOptions {
    const char *name, *caption;
    bool withCondition;   // the boxes on a first tab, the condition builder on a second
};

struct OrderDialogParts {
    QTabWidget *tabs = nullptr;
    outside::ConditionBuilder *filter = nullptr;
    QPushButton *ok = nullptr, *exit = nullptr;
};

// Lays the dialog out: its boxes one under the other in the frame
// "Frame1", the condition builder where asked, the two buttons.
OrderDialogParts setUpOrderDialog(QDialog *dialog, const OrderDialogOptions &o, std::initializer_list<QWidget *> boxes);

}  // namespace zq::purreport::Internal
