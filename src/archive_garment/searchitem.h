#pragma once
// ZqItem_Ikpo.SearchItem: the garment build's plain list picker. DoSearch
// opens it modally on one class with a start text; afterwards Isok,
// ItemNumber and ItemName tell the pick, which the browser's ViewItem
// reports too (one set of pick results per process).

#include <QObject>
#include <QString>
#include <QVariant>

namespace zq::garment {

class SearchItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Isok READ Isok)
    Q_PROPERTY(QString ItemNumber READ ItemNumber)
    Q_PROPERTY(QString ItemName READ ItemName)

public:
    explicit SearchItem(QObject *parent = nullptr);

    // Arguments left out arrive as invalid variants: no start text, user 0.
    Q_INVOKABLE void DoSearch(const QString &PromptString, int itemClassID, const QVariant &strName = {},
                              const QVariant &New_UserID = {});

    bool Isok() const;
    QString ItemNumber() const;
    QString ItemName() const;
};

}  // namespace zq::garment
