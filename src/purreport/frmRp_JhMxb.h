#pragma once
// The purchase receipt detail: the receipts and returns of a period bill
// by bill, one row per line and colour with the quantities across the
// sizes of the product's group, a subtotal per bill and a total; a double
// click opens the bill. Purchase price and amount only with right 702.

#include "common/sizematrix.h"
#include "db/condition.h"
#include "reportframe/criteriawindow.h"

namespace zq::ui { class SuperTextbox; }

namespace zq::purreport::Internal {

struct JhMxbCriteria {
    QDate FromDate, ToDate;
    db::Condition QuerySql;
    QString QueryCaption, Supplier, Stock;
};

class frmRp_JhMxb_1 : public reportframe::CriteriaDialog<JhMxbCriteria> {
    Q_OBJECT
public:
    explicit frmRp_JhMxb_1(QWidget *parent = nullptr);

    QTabWidget *SSTab1 = nullptr;
    ui::SuperTextbox *txtFromDate = nullptr;
    ui::SuperTextbox *txtToDate = nullptr;
    ui::SuperTextbox *txtSupplier = nullptr;
    ui::SuperTextbox *txtStock = nullptr;
    outside::ConditionBuilder *Filter = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    // The builder's fields: captions and the columns they test.
    void Init(const QStringList &captions, const QStringList &fields);
    void cmdOK_Click();
};

class frmRp_JhMxb : public reportframe::CriteriaWindow<frmRp_JhMxb_1> {
    Q_OBJECT
public:
    explicit frmRp_JhMxb(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblFilter = nullptr;
    QLabel *lblSupplier = nullptr;
    QLabel *lblStock = nullptr;

    // The condition fields the criteria offer (captions, columns).
    static QStringList fieldCaptions();
    static QStringList fieldColumns();

    void FillData() override;
    // Opens the bill of the current row (a line or its bill's subtotal).
    void Flex_DblClick();

protected:
    void showCriteria() override;
    std::unique_ptr<frmRp_JhMxb_1> newDialog() override;
    void onTool(const QString &key) override;
    int pageSetColumns() const override;
    void afterColumnResize(int col) override;
    QStringList headerCells() const override;
    QString exportTitle() const override;
    void afterPageSet() override;

private:
    common::SizeHeader m_header;
};

}  // namespace zq::purreport::Internal
