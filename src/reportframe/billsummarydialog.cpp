/*
 * Builds the criteria dialog from a BillSummaryOptions value, so one class serves libraries with
 * one or two store boxes, with or without a supplier. The constructor lays out the boxes, fills
 * their lists from the database, restores the last kind and then applies that kind to the store
 * boxes, as a click on a kind does later. On OK the boxes become a BillHzbCriteria, the choices
 * are remembered and the criteria go to confirm. The entry for all stores turns into an empty
 * name, which billTotal reads as no restriction.
 */
#include "reportframe/billsummarydialog.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "outside/conditionbuilder.h"
#include "settings/settings.h"
#include "reportframe/criteriadialog.h"
#include "reportframe/module.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/waitcursor.h"
#include "vb/vb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

namespace zq::reportframe {

namespace {

// What is remembered is the position in the options' kinds, not the kind number: 1 means 311 in
// the stock library. Reordering the kinds changes what a stored value selects.
QString rememberedKind(const BillSummaryOptions &o)
{
    return settings::GetSetting(o.kindApp, QStringLiteral("DefaultValue"), o.kindKey, QStringLiteral("0"));
}

}  // namespace

frmRp_BillHzb_1::frmRp_BillHzb_1(ReportModule &module, const BillSummaryOptions &options, QWidget *parent)
    : CriteriaDialog(parent), m_module(module), m_options(options)
{
    // Comes first because the constructor creates neither the tabs, Filter1 nor the buttons
    // itself, yet uses cmdOK and Filter1 further down.
    const BasicPage page = layTabbedCriteria(this, {SSTab1, txtFromDate, txtToDate, Filter1, cmdOK, cmdExit},
                                             billSummaryDialogName(), QStringLiteral("单据汇总表条件"), "Filter1");
    QWidget *basic = page.page;
    QFormLayout *form = page.form;
    auto storeBox = [basic](const char *name) {
        auto *c = new QComboBox(basic);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        // Typed text stays in the edit line and does not join the list.
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    txtInStock = storeBox("txtInStock");
    txtOutStock = storeBox("txtOutStock");
    if (m_options.twoStores) {
        form->addRow(QStringLiteral("入库仓库："), txtInStock);
        form->addRow(QStringLiteral("出库仓库："), txtOutStock);
    } else {
        // One box names the kind's own store; the other stays out of sight.
        txtInStock->setObjectName(QStringLiteral("txtStock"));
        form->addRow(m_options.storeCaption, txtInStock);
        txtOutStock->hide();
    }
    if (m_options.supplierBox) {
        txtSupplier = storeBox("txtSupplier");
        form->addRow(QStringLiteral("供应商："), txtSupplier);
    }
    Frame1 = new QGroupBox(basic);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *kinds = new QGridLayout(Frame1);
    for (int i = 0; i < int(m_options.kinds.size()); ++i) {
        auto *opt = new QRadioButton(QString::fromUtf8(m_options.kinds[size_t(i)].caption), Frame1);
        opt->setObjectName(QStringLiteral("optTranType_%1").arg(i));
        // Two kinds to a row: the third, i = 2, starts row 1 at column 0.
        kinds->addWidget(opt, i / 2, i % 2);
        // clicked comes from the user's click and not from setChecked, so the two setChecked calls
        // below don't run the handler; the constructor calls it once at its end.
        connect(opt, &QRadioButton::clicked, this, [this, i] { optTranType_Click(i); });
        optTranType.push_back(opt);
    }
    form->addRow(Frame1);
    connect(cmdOK, &QPushButton::clicked, this, &frmRp_BillHzb_1::cmdOK_Click);
    // The fallback if loading below fails before the remembered kind is restored.
    optTranType[0]->setChecked(true);

    try {
        // Read before the lists, so the user's store is known even when a later query fails. An
        // error here is shown and the dialog still opens with what was filled so far.
        m_boundStore = m_module.GetUserStockName();
        QStringList stores{billSummaryAllStores()};
        db::Recordset rs;
        rs.Open(QStringLiteral("select FName from t_stock order by FNumber"), m_module.GetConnString());
        for (; !rs.Eof(); rs.MoveNext()) stores << rs["FName"].toString();
        txtInStock->addItems(stores);
        txtOutStock->addItems(stores);
        if (txtSupplier) {
            QStringList suppliers{billSummaryAllStores()};
            db::Recordset sup;
            sup.Open(QStringLiteral("select FName from t_Supplier order by FNumber"), m_module.GetConnString());
            for (; !sup.Eof(); sup.MoveNext()) suppliers << sup["FName"].toString();
            txtSupplier->addItems(suppliers);
        }
        Filter1->SetFieldList(m_module.GetConnString(), m_options.fieldCaptions, m_options.fields, billSummaryDialogName(),
                              QStringLiteral("ikpo"));
        Filter1->LoadCondition();
        bool ok = false;
        const int index = rememberedKind(m_options).toInt(&ok);
        // With four kinds, 0 to 3 pass; "4" or a text is reported and the first kind stays chosen.
        if (!ok || index < 0 || index >= int(optTranType.size()))
            zq::raise(QStringLiteral("无效的选项：%1").arg(rememberedKind(m_options)));
        optTranType[size_t(index)]->setChecked(true);
    } catch (const Error &e) {
        ui::MsgBox(e.description());
    }
    optTranType_Click(selectedOption());
}

frmRp_BillHzb_1::~frmRp_BillHzb_1() = default;

int frmRp_BillHzb_1::selectedOption() const
{
    for (int i = 0; i < int(optTranType.size()); ++i)
        if (optTranType[size_t(i)]->isChecked()) return i;
    return 0;
}

void frmRp_BillHzb_1::optTranType_Click(int index)
{
    // The index is not checked: it must be a button's position, which equals the kind's position.
    const BillSummaryKind &k = m_options.kinds[size_t(index)];
    if (!m_options.twoStores) {
        // A kind without a store (orders) hides the box.
        const bool stored = k.inStock || k.outStock;
        txtInStock->setVisible(stored);
        // The form layout's label is a widget of its own and would stay on screen without its box.
        if (auto *form = qobject_cast<QFormLayout *>(txtInStock->parentWidget()->layout()))
            if (QWidget *label = form->labelForField(txtInStock)) label->setVisible(stored);
        txtInStock->setEnabled(stored && m_boundStore.isEmpty());
        if (!m_boundStore.isEmpty()) txtInStock->setCurrentText(m_boundStore);
        return;
    }
    txtInStock->setEnabled(k.inStock);
    txtOutStock->setEnabled(k.outStock);
    // A user bound to a store reads his side only: that box holds his store.
    if (!m_boundStore.isEmpty()) {
        // For 310 the receiving box is locked to his store and the issuing box stays open; for 311
        // the reverse.
        QComboBox *own = k.issuing ? txtOutStock : txtInStock;
        own->setCurrentText(m_boundStore);
        own->setEnabled(false);
    }
}

void frmRp_BillHzb_1::cmdOK_Click()
{
    bool valid = false;
    db::Condition condition = Filter1->GetCondition(valid);
    if (!valid) {
        ui::MsgBox(QStringLiteral("高级条件设置不正确！"), ui::mb::Information);
        return;
    }
    const int index = selectedOption();
    const BillSummaryKind &k = m_options.kinds[size_t(index)];
    auto storeOf = [&](QComboBox *box, bool own) {
        const QString text = box->currentText().trimmed();
        // A disabled box can still show text from another kind, so it counts as empty. The
        // exception is a box disabled because it holds the bound user's store, which callers mark
        // with `own`.
        if ((!box->isEnabled() && !own) || text == billSummaryAllStores()) return QString();
        return text;
    };
    const bool bound = !m_boundStore.isEmpty();
    // Both stay empty for a kind without a store, such as 11.
    QString in, out;
    if (m_options.twoStores) {
        in = storeOf(txtInStock, bound && !k.issuing);
        out = storeOf(txtOutStock, bound && k.issuing);
    } else if (k.inStock || k.outStock) {
        // The one box names the store on the kind's own side.
        (k.issuing ? out : in) = storeOf(txtInStock, true);
    }
    const QString supplier = txtSupplier ? storeOf(txtSupplier, true) : QString();
    if (!supplier.isEmpty() && !knownSupplier(m_module.GetConnString(), supplier)) {
        // The supplier box is on the first tab, which has to be in front before the box can take
        // the focus. The dialog stays open, as confirm is not reached.
        SSTab1->setCurrentIndex(0);
        txtSupplier->setFocus();
        return;
    }
    const BillHzbCriteria criteria{txtFromDate->date(), txtToDate->date(), condition, Filter1->ConditionTip(), k.kind,
                                   QString::fromUtf8(k.caption), in, out, supplier};
    // Saved after the checks, so refused input is not remembered.
    settings::SaveSetting(m_options.kindApp, QStringLiteral("DefaultValue"), m_options.kindKey, QString::number(index));
    Filter1->SaveCondition();
    confirm(criteria);
}

}  // namespace zq::reportframe
