#pragma once
// The colour list of a product: the colours of the colour archive on the
// left, the product's on the right, moved between them; the archive browser
// on the colours adds missing ones.

#include <QDialog>

class QListWidget;

namespace zq::products {

class frmColorList : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool OK READ OK)
    Q_PROPERTY(QString ColorList READ ColorList)
public:
    explicit frmColorList(QWidget *parent = nullptr);

    Q_INVOKABLE void init(int itemId, const QString &colorText);
    bool OK() const { return m_ok; }
    QString ColorList() const { return m_colorText; }

    QListWidget *archiveList() const { return m_lstColorList; }
    QListWidget *chosenList() const { return m_lstColorSelect; }

    // The archive's colours, less those chosen, in code order.
    void fillArchiveList();
    void moveRight();
    void moveLeft();
    void selectAll();
    void clearAll();
    // The archive browser on the colours, then the left list again.
    void addColors();
    void confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    static void moveSelected(QListWidget *from, QListWidget *to);
    static void moveAll(QListWidget *from, QListWidget *to);

    bool m_ok = false;
    bool m_firstActivate = true;
    QString m_colorText;
    QListWidget *m_lstColorList = nullptr;
    QListWidget *m_lstColorSelect = nullptr;
};

}  // namespace zq::products
