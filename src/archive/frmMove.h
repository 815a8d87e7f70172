#pragma once
// "代码位置调整": shifts the codes of a run of detail records under one group
// up or down by a number of steps (MoveNumberPosition). The archive browser
// presets the class and the run with init, shows it modally and reloads its
// list when Isok is true.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace zq::ui {
class SuperAdjust;
class SuperTextbox;
}  // namespace zq::ui

namespace zq::archive {

class Library;

class frmMove : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool Isok READ Isok)
    Q_PROPERTY(QString RemoteCnstr READ RemoteCnstr)
public:
    explicit frmMove(Library &library, QWidget *parent = nullptr);
    explicit frmMove(QWidget *parent = nullptr);

    Q_INVOKABLE void init(int itemClassID, const QString &fromNumber, const QString &toNumber);
    bool Isok() const { return m_isOk; }
    QString RemoteCnstr() const;

    void Form_Load();
    void cmdOK_Click();
    void cmdExit_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Library &m_lib;
    int m_itemClassId = 0;
    QString m_from, m_to;
    bool m_isOk = false;
    bool m_firstActivation = true;

    ui::SuperTextbox *txtFromItem = nullptr;
    ui::SuperTextbox *txtToItem = nullptr;
    ui::SuperAdjust *txtBits = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *Label1 = nullptr;
};

}  // namespace zq::archive
