#pragma once
// The colour set of one product (t_Color), one code per row.

#include "archive/library.h"

#include <QDialog>

namespace zq::ui {
class FlexGrid;
class ToolBands;
}  // namespace zq::ui

namespace zq::archive {

class frmColor : public QDialog {
    Q_OBJECT
public:
    explicit frmColor(Library &library = commonLibrary(), QWidget *parent = nullptr);

    Q_INVOKABLE void init(int itemId, const QString &productNo);
    // Writes the list; with `ask` the user is asked first (是/否/取消). False
    // when the write failed or the answer was 取消 (the list stays on screen).
    bool SaveColors(bool ask);

    ui::FlexGrid *grid() const { return m_flex; }
    ui::ToolBands *toolBands() const { return m_bands; }
    bool isChanged() const { return m_changed; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onTool(const QString &key);
    int rowWith(const QString &code, int except) const;

    Library &m_lib;
    ui::FlexGrid *m_flex;
    ui::ToolBands *m_bands;
    int m_itemId = 0;
    bool m_changed = false;
    QString m_oldText;
};

}  // namespace zq::archive
