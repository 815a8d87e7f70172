#pragma once
// zq_CxStyle_Ikpo.cxStyle: how the main program opens the promotion scheme
// window. Each call opens one more window on the account it is given.

#include <QObject>

namespace zq::promotion {

class cxStyle : public QObject {
    Q_OBJECT
public:
    explicit cxStyle(QObject *parent = nullptr) : QObject(parent) {}

    // Shows a new, modeless frmCxStyle on the account connection string.
    Q_INVOKABLE void DefineCxStyle(const QString &newPromptString);
};

// zq_CxStyle_Ikpo.cxStyle.
void registerPromotionComponents();

}  // namespace zq::promotion
