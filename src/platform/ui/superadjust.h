#pragma once
// The captioned whole-number adjuster ("XqdSuperControl.SuperAdjust"): a
// caption, a box that takes a whole number within Min..Max, and up and down
// buttons (and keys). An empty box reads 0.

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace zq::ui {

class SuperAdjust : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int Min READ Min WRITE setMin)
    Q_PROPERTY(int Max READ Max WRITE setMax)
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(bool Centered READ Centered WRITE setCentered)

public:
    explicit SuperAdjust(QWidget *parent = nullptr);
    SuperAdjust(const QString &caption, int min, int max, QWidget *parent = nullptr);

    QString Caption() const;
    void setCaption(const QString &caption);
    int Min() const { return m_min; }
    void setMin(int min);
    int Max() const { return m_max; }
    void setMax(int max);

    // The number, 0 when the box is empty; writing clamps into Min..Max.
    int Value() const;
    void setValue(int value);
    bool isEmpty() const;
    // The box's text as typed ("" when empty); writing a number text clamps it.
    QString Text() const;
    void setText(const QString &text);

    bool Centered() const;
    void setCentered(bool on);

    Q_INVOKABLE void SetFocus();
    void stepBy(int steps);
    QLineEdit *editor() const { return m_edit; }

signals:
    void Change();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyRange();
    void clampTyped();

    QLabel *m_caption;
    QLineEdit *m_edit;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_min = 0;
    int m_max = 100;
};

}  // namespace zq::ui
