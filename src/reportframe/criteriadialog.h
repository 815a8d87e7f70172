#pragma once
// What the reports' criteria dialogs share: a fixed dialog with the
// report's name and caption, "确定(&O)" and "取消(&C)" (the cancel button,
// Esc) and date boxes in the reports' date form.

#include <QDialog>

class QBoxLayout;
class QDateEdit;
class QPushButton;

namespace zq::reportframe {

struct CriteriaButtons {
    QPushButton *ok = nullptr;
    QPushButton *exit = nullptr;
};

// Names and captions the dialog and lays out `content` with the two buttons
// beside it (vertical) or under it; the cancel button rejects the dialog.
CriteriaButtons setUpCriteriaDialog(QDialog *dialog, const QString &name, const QString &caption, QLayout *content,
                                    bool buttonsBeside = false);
QDateEdit *criteriaDateBox(QWidget *parent, const char *name);

// Whether a supplier typed into a criteria box (trimmed, not empty) names
// one; if not, says so naming the box ("供应商") and gives false, so the
// dialog stays open rather than read the text as every supplier or none.
bool knownSupplier(const QString &connString, const QString &name);

}  // namespace zq::reportframe
