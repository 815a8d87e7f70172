/*
 * Runs three modal dialogs and keeps their answers in one Filter object: a find, a condition built
 * from fields, and an item range or fragment list. Each method seeds its dialog, blocks in exec
 * and records the outcome in m_ok. Answers reach the members on confirmation, so after a cancel
 * the earlier ones can still be read. DoFind and ShowItemFilter share m_type, so a caller reads
 * its results before running the other dialog on the same object. The find type and text also pass
 * through the settings, which the constructor reads back.
 */
#include "outside/filter.h"

#include "outside/conditionbuilder.h"
#include "settings/settings.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zq::outside {

namespace {
const QString App = QStringLiteral("XqdFilter");
const QString Section = QStringLiteral("Find");
}  // namespace

FindDialog::FindDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("查找"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    cboType = new QComboBox(this);
    cboType->setObjectName(QStringLiteral("cboType"));
    // The item data are the FindType values 1 and 2, while the positions are 0 and 1. DoFind
    // therefore sets an index but reads back the data.
    cboType->addItem(QStringLiteral("代码"), 1);
    cboType->addItem(QStringLiteral("名称"), 2);
    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    optRange[0] = new QRadioButton(QStringLiteral("从头查找"), this);
    optRange[1] = new QRadioButton(QStringLiteral("向上查找"), this);
    optRange[2] = new QRadioButton(QStringLiteral("向下查找"), this);
    // The array index is the FindRange value, so the order of the three buttons must not change.
    for (int i = 0; i < 3; ++i) optRange[i]->setObjectName(QStringLiteral("optRange_%1").arg(i));
    optRange[0]->setChecked(true);
    cmdFind = new QPushButton(QStringLiteral("查找(&F)"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdFind->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("查找项目："), cboType);
    form->addRow(QStringLiteral("查找内容："), txtValue);
    auto *ranges = new QHBoxLayout;
    for (QRadioButton *o : optRange) ranges->addWidget(o);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdFind);
    buttons->addWidget(cmdCancel);
    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addLayout(ranges);
    box->addLayout(buttons);
    // The size hint counts only once the layouts are filled, so this stays after them.
    setFixedSize(sizeHint().expandedTo(QSize(320, 140)));

    // Nothing is checked here, so an empty search text can be confirmed too.
    connect(cmdFind, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Any stored type other than 2, including text that is no number (toInt gives 0), falls back to 1.
// The range is not stored and starts at 0 for a new object.
Filter::Filter(QObject *parent) : QObject(parent)
{
    m_type = settings::GetSetting(App, Section, QStringLiteral("FindType"), QStringLiteral("1")).toInt() == 2 ? 2 : 1;
    m_value = settings::GetSetting(App, Section, QStringLiteral("FindValue"), QString());
}

bool Filter::DoFind()
{
    FindDialog dlg(QApplication::activeWindow());
    dlg.cboType->setCurrentIndex(m_type == 2 ? 1 : 0);
    dlg.txtValue->setText(m_value);
    dlg.txtValue->selectAll();
    // setFindRange takes any number, so one outside 0 to 2 is turned into 0 before it indexes the
    // array.
    dlg.optRange[m_range == 1 || m_range == 2 ? m_range : 0]->setChecked(true);
    m_ok = dlg.exec() == QDialog::Accepted;
    // On cancel neither the members nor the settings change, apart from m_ok.
    if (!m_ok) return false;
    m_type = dlg.cboType->currentData().toInt();
    m_value = dlg.txtValue->text();
    m_range = dlg.optRange[1]->isChecked() ? 1 : dlg.optRange[2]->isChecked() ? 2 : 0;
    settings::SaveSetting(App, Section, QStringLiteral("FindType"), QString::number(m_type));
    settings::SaveSetting(App, Section, QStringLiteral("FindValue"), m_value);
    return true;
}

// The lambdas below capture locals by reference. That holds because exec returns only when the
// dialog is closed, while those locals still exist.
bool Filter::ShowFilter(const QString &key, const QString &connString, const QString & /*masterConnString*/,
                        const QStringList &fields, const QStringList &captions, bool /*showAll*/, bool remember)
{
    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("frmFilter"));
    dlg.setWindowTitle(QStringLiteral("查询条件"));
    auto *builder = new ConditionBuilder(&dlg);
    builder->setObjectName(QStringLiteral("Filter"));
    // The key is handed over here, so this comes before LoadCondition and SaveCondition, which
    // take none.
    builder->SetFieldList(connString, captions, fields, key, QString());
    if (remember) builder->LoadCondition();
    connect(builder, &ConditionBuilder::ShowMessage, &dlg, [](const QString &text, int style) { ui::MsgBox(text, style); });
    auto *ok = new QPushButton(QStringLiteral("查询(&Q)"), &dlg);
    ok->setObjectName(QStringLiteral("cmdOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), &dlg);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *box = new QVBoxLayout(&dlg);
    box->addWidget(builder, 1);
    box->addLayout(buttons);
    dlg.resize(640, 360);
    connect(ok, &QPushButton::clicked, &dlg, [&] {
        bool valid = false;
        const db::Condition c = builder->GetCondition(valid);
        // An invalid condition keeps the dialog open and leaves the previous condition and tip in
        // place.
        if (!valid) return;
        m_condition = c;
        m_tip = builder->ConditionTip();
        // Rows are remembered only when the condition was valid and the user confirmed it; a
        // cancel saves nothing.
        if (remember) builder->SaveCondition();
        dlg.accept();
    });
    connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    m_ok = dlg.exec() == QDialog::Accepted;
    return m_ok;
}

// Opens with the texts of the previous confirmed call on this object; unlike DoFind it stores
// nothing in the settings.
bool Filter::ShowItemFilter(const QString & /*connString*/)
{
    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("frmItemFilter"));
    dlg.setWindowTitle(QStringLiteral("商品过滤"));
    auto *optRange = new QRadioButton(QStringLiteral("商品代码范围"), &dlg);
    optRange->setObjectName(QStringLiteral("optRange"));
    auto *optContain = new QRadioButton(QStringLiteral("货号包含（多个用“,”分隔）"), &dlg);
    optContain->setObjectName(QStringLiteral("optContain"));
    auto *txtFrom = new QLineEdit(m_fromNumber, &dlg);
    txtFrom->setObjectName(QStringLiteral("txtFromNumber"));
    auto *txtTo = new QLineEdit(m_toNumber, &dlg);
    txtTo->setObjectName(QStringLiteral("txtToNumber"));
    auto *txtContain = new QLineEdit(m_contain, &dlg);
    txtContain->setObjectName(QStringLiteral("txtContain"));
    (m_type == 1 ? optRange : optContain)->setChecked(true);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), &dlg);
    ok->setObjectName(QStringLiteral("cmdOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), &dlg);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *form = new QFormLayout;
    form->addRow(optRange);
    form->addRow(QStringLiteral("从："), txtFrom);
    form->addRow(QStringLiteral("到："), txtTo);
    form->addRow(optContain);
    form->addRow(QStringLiteral("货号："), txtContain);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *box = new QVBoxLayout(&dlg);
    box->addLayout(form);
    box->addLayout(buttons);
    connect(ok, &QPushButton::clicked, &dlg, [&] {
        // One end is enough: "A01" with an empty upper field passes, and the caller treats the
        // empty end as it needs. Blanks count as empty.
        if (optRange->isChecked() && txtFrom->text().trimmed().isEmpty() && txtTo->text().trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("请输入商品代码范围！"), ui::mb::Exclamation);
            return;
        }
        if (optContain->isChecked() && txtContain->text().trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("请输入货号！"), ui::mb::Exclamation);
            return;
        }
        dlg.accept();
    });
    connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    m_ok = dlg.exec() == QDialog::Accepted;
    if (!m_ok) return false;
    // The texts of both choices are kept, whichever is selected, so the caller must look at
    // FindType to know which ones apply. With type 2, FromNumber may still hold an old range.
    m_type = optRange->isChecked() ? 1 : 2;
    m_fromNumber = txtFrom->text().trimmed();
    m_toNumber = txtTo->text().trimmed();
    // Only the outer blanks go: " 12, 34 " is kept as "12, 34", and splitting at the commas is
    // left to the caller.
    m_contain = txtContain->text().trimmed();
    return true;
}

}  // namespace zq::outside
