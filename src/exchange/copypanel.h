#pragma once
// The body both head-office copying windows share: a framed panel with the
// moving picture, the window's caption, the progress bar and two pictures,
// all but the caption hidden until a run shows them. Each window adds its
// own controls (check boxes, buttons) below through body().

#include <QFrame>
#include <functional>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace zq::exchange {

class CopyAnimation;

class CopyPanel : public QFrame {
    Q_OBJECT
public:
    // The panel fills `window`; `caption` goes between picture and bar.
    CopyPanel(QWidget *window, QLabel *caption);

    QVBoxLayout *body() const { return m_body; }
    // The moving picture and the two pictures, shown or hidden together
    // with the run (the picture's file is opened by the caller beforehand).
    void showRun();
    void hidePictures();

    // The upload's progress: the bar at `done` of `total`, the bill on the
    // caption, and the window kept painted.
    std::function<void(const QString &billNo, int done, int total)> billProgress();

    CopyAnimation *PlayAvi = nullptr;
    QProgressBar *pBar = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;

private:
    QLabel *m_caption;
    QVBoxLayout *m_body;
};

}  // namespace zq::exchange
