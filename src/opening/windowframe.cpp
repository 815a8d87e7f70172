/*
 * Builds the common frame of an opening window and gives it a delayed first load, width saving and
 * the save dialogue. A window calls buildWindowFrame first, since the title band and row in the
 * returned struct are what addPeriodLabel writes on. Widths and saves go on to the module's
 * routines, which take the connection string at that moment. The flag for unsaved changes stays
 * with the window and is passed to saveChanges by reference.
 */
#include "opening/windowframe.h"

#include "core/error.h"
#include "opening/module.h"
#include "ui/msgbox.h"
#include "ui/titlelabel.h"
#include "ui/toolband.h"
#include "ui/waitcursor.h"

#include "ui/flexgrid.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zq::opening {

WindowFrame buildWindowFrame(QWidget *window, const QString &tipText, ToolList tools)
{
    WindowFrame f;
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    f.actBar = new ui::ToolBands(window);
    f.actBar->setObjectName(QStringLiteral("actBar"));
    f.actBar->addBand(QStringLiteral("main"), ui::BandKind::ToolBar, QStringLiteral("工具栏"));
    for (const auto &[key, caption] : tools)
        f.actBar->addTool(QStringLiteral("main"), QString::fromLatin1(key), QString::fromUtf8(caption));

    f.nuvTip = new ui::TitleLabel(tipText, window);
    f.nuvTip->setObjectName(QStringLiteral("nuvTip"));
    outer->addWidget(f.nuvTip);
    f.tipRow = new QHBoxLayout(f.nuvTip);
    // Room for the tip text, which the band paints itself.
    f.tipRow->setContentsMargins(QFontMetrics(f.nuvTip->font()).horizontalAdvance(tipText) + 48, 2, 8, 2);
    // Only the body gets a stretch, so extra height goes to it and not to the title band.
    f.body = new QVBoxLayout;
    f.body->setContentsMargins(2, 0, 2, 0);
    outer->addLayout(f.body, 1);
    return f;
}

QLabel *addPeriodLabel(const WindowFrame &frame)
{
    auto *label = new QLabel(QStringLiteral("启用期间："), frame.nuvTip);
    label->setObjectName(QStringLiteral("lblPeriod"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    font.setBold(true);
    label->setFont(font);
    frame.tipRow->addWidget(label);
    return label;
}

void enableTools(ui::ToolBands *bands, std::initializer_list<const char *> keys, bool on)
{
    for (const char *key : keys) bands->tool(QString::fromLatin1(key)).setEnabled(on);
}

namespace {

// Made a child of the window, so it lives as long as the window it filters. It passes each event
// on and only uses it as a signal.
class FirstActivation : public QObject {
public:
    FirstActivation(QWidget *window, std::function<void()> load) : QObject(window), m_load(std::move(load)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The zero timer lets the show finish before the load starts. If the activation comes
        // first, the timer later finds m_done set and does nothing.
        if (event->type() == QEvent::Show) QTimer::singleShot(0, this, [this] { run(); });
        else if (event->type() == QEvent::WindowActivate) run();
        return QObject::eventFilter(watched, event);
    }

private:
    void run()
    {
        if (m_done) return;
        // Set before the load, so an activation raised by the load itself, for instance when a
        // message box closes, cannot start it a second time.
        m_done = true;
        m_load();
    }
    std::function<void()> m_load;
    bool m_done = false;
};

}  // namespace

void loadAtFirstActivation(QWidget *window, std::function<void()> load)
{
    window->installEventFilter(new FirstActivation(window, std::move(load)));
}

void saveWidthsOnResize(ui::FlexGrid *grid, const QString &formatKey)
{
    QObject::connect(grid, &ui::FlexGrid::AfterUserResize, grid, [grid, formatKey](int, int col) {
        // Without a column there is no width to store.
        if (col < 0) return;
        try {
            SaveGridWidths(grid, formatKey, false);
        } catch (const Error &e) {
            ui::showError(e);
        }
    });
}

bool saveChanges(bool &changed, bool askFirst, const std::function<void(db::Connection &)> &writes,
                 const QString &doneMessage)
{
    namespace mb = ui::mb;
    if (!changed) return true;
    if (askFirst) {
        const int answer = ui::MsgBox(QStringLiteral("数据已经发生改变，是否保存改变？"), mb::YesNoCancel | mb::Question);
        if (answer == mb::Cancel) return false;
        if (answer == mb::No) {
            changed = false;
            return true;
        }
    }
    // The wait cursor ends with this block, before either message box opens.
    try {
        ui::WaitCursor wait;
        SaveOpeningData(writes);
    } catch (const Error &e) {
        ui::showError(e);
        return false;
    }
    changed = false;
    ui::MsgBox(doneMessage, mb::Information);
    return true;
}

}  // namespace zq::opening
