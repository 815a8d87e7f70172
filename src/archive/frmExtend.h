#pragma once
// "扩展档案": inserts a text into the codes or the names of a run of records
// of one class behind a character position. The archive browser presets the
// run and the class with init, shows it modally and reloads its list when
// Isok is true.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;

namespace zq::ui { class SuperTextbox; }

namespace zq::archive {

class Library;

class frmExtend : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool Isok READ Isok)
    Q_PROPERTY(QString RemoteCnstr READ RemoteCnstr)
public:
    explicit frmExtend(Library &library, QWidget *parent = nullptr);
    explicit frmExtend(QWidget *parent = nullptr);

    Q_INVOKABLE void init(const QString &fromNumber, const QString &toNumber, int itemClassID);
    bool Isok() const { return m_isOk; }
    QString RemoteCnstr() const;

    void Form_Load();
    void cmdOK_Click();
    void cmdExit_Click();

private:
    Library &m_lib;
    int m_itemClassId = 0;
    QString m_from, m_to;
    bool m_isOk = false;

    QRadioButton *optRange[2] = {};
    ui::SuperTextbox *txtPosition = nullptr;
    QLabel *Label1 = nullptr;
    ui::SuperTextbox *txtValue = nullptr;
    ui::SuperTextbox *txtFromItem = nullptr;
    ui::SuperTextbox *txtToItem = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;
};

}  // namespace zq::archive
