/*
 * Lays out a fixed table of key texts on a frameless panel that closes on a click in a gap between
 * them. The constructor fixes the size, and showEvent relies on it to centre the panel.
 */
#include "pos/frmKeyHelp.h"

#include "print/pageengine.h"
#include "ui/colors.h"
#include "ui/twips.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace zq::pos {

namespace {

// Left and right column, top to bottom.
const char *const KeyHelpRows[][2] = {
    {"+   结算本单", "ESC  清除本单"},   {"*   输入会员卡", "F7   是否打单"}, {"/   删除本行", "F8   挂单"},
    {"F3  打印前单", "F9   调入挂单"},   {"F5  开钱箱", "F4   积分换商品"}, {"Ctrl+F3   撤销积分换商品", nullptr},
};

// Plain text format stops Qt from reading a caption as rich text. The transparent background lets
// the dark panel show through.
QLabel *keyHelpLabel(QWidget *parent, const QString &text, const QFont &font, const QString &color)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent").arg(color));
    return l;
}

}  // namespace

frmKeyHelp::frmKeyHelp(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmKeyHelp"));
    setWindowTitle(QStringLiteral("按ESC键退出"));
    setFixedSize(ui::twipsSize(7755, 4410));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colorFromBgr(ui::syscolor::MenuText));
    setPalette(pal);
    setAutoFillBackground(true);

    QFont keyFont(print::installedFontFamily(QStringLiteral("宋体")));
    keyFont.setPointSizeF(15.75);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(ui::twipsToPixels(360), ui::twipsToPixels(300), ui::twipsToPixels(240),
                             ui::twipsToPixels(180));
    grid->setHorizontalSpacing(ui::twipsToPixels(480));
    int row = 0;
    for (const auto &texts : KeyHelpRows) {
        // A null text leaves its cell empty, as in the right column of the last row.
        for (int col = 0; col < 2; ++col)
            if (texts[col])
                grid->addWidget(keyHelpLabel(this, QString::fromUtf8(texts[col]), keyFont, QStringLiteral("white")), row,
                                col);
        ++row;
    }
    // The six table rows take grid rows 0 to 5. Row 6 absorbs the spare height, which pushes the
    // exit hint in row 7 to the bottom edge.
    grid->setRowStretch(row++, 1);
    QFont exitFont(QStringLiteral("Arial"));
    exitFont.setPointSizeF(12);
    grid->addWidget(keyHelpLabel(this, QStringLiteral("按ESC键退出"), exitFont, QStringLiteral("#ff8080")), row, 1,
                    Qt::AlignRight);
}

void frmKeyHelp::showEvent(QShowEvent *event)
{
    // rect() already has its final size because the constructor fixed it, so subtracting its
    // centre puts the panel in the middle of the screen's usable area.
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void frmKeyHelp::mousePressEvent(QMouseEvent *event)
{
    // A press on one of the texts comes here too, passed on by its label.
    if (!childAt(event->position().toPoint())) reject();
}

}  // namespace zq::pos
