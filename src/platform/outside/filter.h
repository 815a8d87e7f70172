#pragma once
// XqdFilter.Filter: the find dialog of list windows. DoFind asks what to
// look for and where, then the caller reads FindType (1 the code column,
// 2 the name column), FindValue and FindRange (0 from the first row, 1
// upward from the current row, 2 downward from it). The last choice is kept
// for the next find of the same user.

#include "db/condition.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zq::outside {

class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget *parent = nullptr);

    QComboBox *cboType = nullptr;
    QLineEdit *txtValue = nullptr;
    QRadioButton *optRange[3] = {};   // 0 from the top, 1 upward, 2 downward
    QPushButton *cmdFind = nullptr;
    QPushButton *cmdCancel = nullptr;
};

class Filter : public QObject {
    Q_OBJECT
    Q_PROPERTY(int FindType READ FindType WRITE setFindType)
    Q_PROPERTY(QString FindValue READ FindValue WRITE setFindValue)
    Q_PROPERTY(int FindRange READ FindRange WRITE setFindRange)
    Q_PROPERTY(bool Isok READ Isok)
    Q_PROPERTY(QVariant Sql READ Sql)
    Q_PROPERTY(QString QueryTip READ QueryTip)
    Q_PROPERTY(QString FromNumber READ FromNumber)
    Q_PROPERTY(QString ToNumber READ ToNumber)
    Q_PROPERTY(QString containvalue READ containvalue)
public:
    explicit Filter(QObject *parent = nullptr);

    // Shows the dialog modally; true when the user chose to find.
    Q_INVOKABLE bool DoFind();

    int FindType() const { return m_type; }
    void setFindType(int type) { m_type = type; }
    QString FindValue() const { return m_value; }
    void setFindValue(const QString &value) { m_value = value; }
    int FindRange() const { return m_range; }
    void setFindRange(int range) { m_range = range; }
    bool Isok() const { return m_ok; }

    // The condition dialog of a list: the condition builder over the fields
    // (expressions, with their captions), the rows remembered under `key`.
    // Afterwards Isok, Sql (a zq::db::Condition, every value bound) and
    // QueryTip (the condition in words).
    Q_INVOKABLE bool ShowFilter(const QString &key, const QString &connString, const QString &masterConnString,
                                const QStringList &fields, const QStringList &captions, bool showAll = false,
                                bool remember = true);
    QVariant Sql() const { return QVariant::fromValue(m_condition); }

    // The item condition of a stock query ("商品过滤"): a range of product
    // codes (FindType 1: FromNumber, ToNumber) or style number fragments
    // (FindType 2: containvalue, several separated by ","). Afterwards Isok.
    Q_INVOKABLE bool ShowItemFilter(const QString &connString);
    QString FromNumber() const { return m_fromNumber; }
    QString ToNumber() const { return m_toNumber; }
    QString containvalue() const { return m_contain; }
    QString QueryTip() const { return m_tip; }

private:
    db::Condition m_condition;
    QString m_tip;
    QString m_fromNumber, m_toNumber, m_contain;
    int m_type = 1;
    QString m_value;
    int m_range = 0;
    bool m_ok = false;
};

}  // namespace zq::outside
