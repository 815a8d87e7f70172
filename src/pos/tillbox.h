#pragma once
// The till-number box of the takings windows: the store's tills to choose
// from, any other typed, each written by the till rule.

#include <QComboBox>

namespace zq::pos {

class TillBox : public QComboBox {
    Q_OBJECT
public:
    explicit TillBox(QWidget *parent = nullptr);
    // Offers the store's tills (and the empty one of a store with one till).
    void fillFor(const QString &cn, int stockId);
    // The till as the rule writes it; the text as typed while it is refused.
    QString till() const;
    // Shows `till` (written by the rule), whether it is listed or not.
    void setTill(const QString &till);

signals:
    // A till was chosen or typed and accepted.
    void tillChanged(const QString &till);

private:
    void takeTyped();
    QString m_till;
};

}  // namespace zq::pos
