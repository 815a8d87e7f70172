#pragma once
// A scrollable view of one picture file.

#include <QScrollArea>

class QLabel;

namespace zq::archive {

class ViewPicture : public QScrollArea {
    Q_OBJECT
public:
    explicit ViewPicture(QWidget *parent = nullptr);
    // Shows the file; a file that is no picture leaves the view as it was.
    bool InitPicture(const QString &path);
    void ClearPicture();
    bool hasPicture() const;

private:
    QLabel *m_picture2;
};

}  // namespace zq::archive
