#pragma once
// What every opening-balance window stands on: its tool band, the title
// band across the top (its tip text at the left, the window's labels to the
// right of it) and the body below.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <initializer_list>
#include <utility>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace zq::db { class Connection; }
namespace zq::ui {
class FlexGrid;
class TitleLabel;
class ToolBands;
}

namespace zq::opening {

// The back colour of a totals line, RGB(240, 244, 255).
inline constexpr qint64 kTotalTint = 0xFFF4F0;

struct WindowFrame {
    ui::ToolBands *actBar = nullptr;
    ui::TitleLabel *nuvTip = nullptr;
    QHBoxLayout *tipRow = nullptr;   // the labels on the title band
    QVBoxLayout *body = nullptr;
};

using ToolList = std::initializer_list<std::pair<const char *, const char *>>;   // key, caption

WindowFrame buildWindowFrame(QWidget *window, const QString &tipText, ToolList tools);
// The bold 宋体 10.5 pt label of the start month on the title band.
QLabel *addPeriodLabel(const WindowFrame &frame);
// Enables or disables tools by key.
void enableTools(ui::ToolBands *bands, std::initializer_list<const char *> keys, bool on);

// Runs `load` once: at the window's first activation, or just after its
// first show where no window manager activates it.
void loadAtFirstActivation(QWidget *window, std::function<void()> load);
// Stores the grid's column widths under the key after the user resized one.
void saveWidthsOnResize(ui::FlexGrid *grid, const QString &formatKey);

// The save of an entry window: nothing when nothing `changed`; asking first,
// Cancel stops and No drops the changes; then `writes` as one opening save
// (SaveOpeningData). A failure is shown and keeps `changed`; a success clears
// it and shows `doneMessage`. True when the caller may go on.
bool saveChanges(bool &changed, bool askFirst, const std::function<void(db::Connection &)> &writes,
                 const QString &doneMessage);

}  // namespace zq::opening
