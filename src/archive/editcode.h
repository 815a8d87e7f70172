#pragma once
// ZqItem_Code.EditCode: the customer codes of a product, shown on request
// from the archive browser. A small window listing what the account set
// holds for the product.

#include <QObject>
#include <QString>

namespace zq::archive {

class EditCode : public QObject {
    Q_OBJECT
public:
    explicit EditCode(QObject *parent = nullptr) : QObject(parent) {}

    // Shows the product's code, name and barcodes.
    Q_INVOKABLE void Query_ItemCode(const QString &connString, double itemId);
    // The text the last query showed.
    QString lastText() const { return m_text; }

private:
    QString m_text;
};

}  // namespace zq::archive
