#pragma once
// The title band across the top of a window ("NuvTip.NuvctlLable"): a
// panel that shows its tip text and holds the window's labels and small
// controls, placed on it by the window.

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>

namespace zq::ui {

class TitleLabel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QString TipText READ Caption WRITE setCaption)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)

public:
    explicit TitleLabel(QWidget *parent = nullptr);
    explicit TitleLabel(const QString &caption, QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QColor ForeColor() const { return m_fore; }
    void setForeColor(const QColor &color);
    QColor BackColor() const { return m_back; }
    void setBackColor(const QColor &color);
    QFont Font() const { return font(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QColor m_fore;
    QColor m_back;
};

}  // namespace zq::ui
