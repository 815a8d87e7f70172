#pragma once
// The picture that moves while data is copied: DbsCopy.gif beside the
// program (our own drawing, in place of an AVI Qt cannot play). A missing
// or unreadable file is an error of the run, as the exchange requires.

#include <QLabel>

class QMovie;

namespace zq::exchange {

class CopyAnimation : public QLabel {
    Q_OBJECT
public:
    explicit CopyAnimation(QWidget *parent = nullptr);
    // The program's folder's DbsCopy.gif; throws zq::Error when it cannot
    // be opened.
    void Open();
    void Play();
    void Stop();
    bool playing() const;
    static QString fileName();

private:
    QMovie *m_movie = nullptr;
};

}  // namespace zq::exchange
