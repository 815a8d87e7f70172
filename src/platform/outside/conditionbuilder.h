#pragma once
// Zq_Filter.Filter: the advanced condition builder placed on criteria
// dialogs and batch windows. The caller hands it the fields it may offer
// (a caption shown to the user and the SQL expression behind it); the user
// fills a grid of rows "connective ( field comparison value )"; the caller
// asks for the result as a condition object whose values are all bound.
//
// A caption's tail tells the kind of value: "年度(" a number, "付款方式@现金|欠款"
// one of the listed texts, "供应商代码020)" an archive record's code or name
// (typed as text here); no tail a free value. The tail is not shown.
//
// Grid columns: 0 connective ("并且"/"或者"; ignored on the first row),
// 1 opening brackets, 2 field caption, 3 comparison, 4 value, 5 closing
// brackets. Row 0 is the header; a row without a field is passed over.

#include "db/condition.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace zq::ui { class FlexGrid; }

namespace zq::outside {

class ConditionBuilder : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString ConditionTip READ ConditionTip)
public:
    enum Column { ColJoin = 0, ColOpen = 1, ColField = 2, ColCompare = 3, ColValue = 4, ColClose = 5 };

    explicit ConditionBuilder(QWidget *parent = nullptr);

    // The fields offered, in this order; `key` names what the builder
    // remembers (LoadCondition/SaveCondition). Clears the rows.
    Q_INVOKABLE void SetFieldList(const QString &connString, const QStringList &captions,
                                  const QStringList &expressions, const QString &key, const QString &edition);
    // Puts back the rows remembered under the key (rows on fields no longer
    // offered are dropped); with a scheme name, those of that named scheme
    // of the key.
    Q_INVOKABLE void LoadCondition(const QString &scheme = QString());
    // Remembers the rows under the key, or as the key's named scheme.
    Q_INVOKABLE void SaveCondition(const QString &scheme = QString());
    // Forgets every row.
    Q_INVOKABLE void ClearCondition();

    // The rows as one condition over the expressions, each typed value a
    // bound value; empty when no row names a field. `valid` is false (and
    // the reason raised through ShowMessage) when a row is incomplete, a
    // value does not fit its field or the brackets do not pair.
    Q_INVOKABLE zq::db::Condition GetCondition(bool &valid);
    // What the last valid GetCondition said, in words.
    QString ConditionTip() const { return m_tip; }

    Q_INVOKABLE void AddRow();
    Q_INVOKABLE void RemoveRow(int row);

    ui::FlexGrid *Grid() const { return m_grid; }
    // The caption as shown (without its tail).
    static QString shownCaption(const QString &caption);

signals:
    // Something to tell the user: the text and a message-box style.
    void ShowMessage(const QString &text, int style);

private:
    int fieldIndex(const QString &caption) const;
    QString storageKey(const QString &scheme) const;

    ui::FlexGrid *m_grid = nullptr;
    QString m_connString, m_key, m_edition, m_tip;
    QStringList m_captions, m_expressions;
};

}  // namespace zq::outside
