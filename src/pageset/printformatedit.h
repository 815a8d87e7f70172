#pragma once
// The print-format half of both page setup dialogs: the print title, the
// title and cell fonts, the minimum row height and colour printing of one
// format key, loaded from and saved to t_PrintFormat.

#include <QFont>
#include <QObject>
#include <QString>

#include <functional>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zq::db { class Connection; }

namespace zq::pageset {

// Asks for a font, preset with `preset`; returns what the chooser holds
// when it closes (the preset after a cancel).
using FontChooser = std::function<QFont(const QFont &preset, QWidget *parent)>;
// Replaces the font chooser (tests); an empty function restores it.
void setFontChooser(FontChooser chooser);

class PrintFormatEdit : public QObject {
    Q_OBJECT
public:
    // Makes the controls on `parent`, laid out in `grid` from `row` on.
    PrintFormatEdit(QWidget *parent, QGridLayout *grid, int row, bool unitLabel);

    QLineEdit *txtTitleCn = nullptr;
    QLineEdit *txtTitleFont = nullptr;
    QPushButton *cmdTitleFont = nullptr;
    QLineEdit *txtBodyFont = nullptr;
    QPushButton *cmdBodyFont = nullptr;
    QLineEdit *txtRowHeight = nullptr;
    QCheckBox *chkPrintColor = nullptr;

    // Reads the key's print format into the boxes and the working fonts.
    void LoadPrintFormat(const QString &connString, const QString &formatKey);
    // Writes the key's print format on the caller's connection (inside its
    // transaction): one row per key, inserted or updated.
    void save(db::Connection &cn, const QString &formatKey) const;

    void cmdTitleFont_Click();
    void cmdBodyFont_Click();

private:
    void showTitleFont();
    void showBodyFont();

    QWidget *m_parent;
    QString m_titleName, m_bodyName;
    double m_titleSize = 0, m_bodySize = 0;
    bool m_titleBold = false;
};

}  // namespace zq::pageset
