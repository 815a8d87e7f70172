#pragma once
// The points-for-goods page: levels of points on the left, the goods one
// level's points buy on the right. A level is stored when the user leaves it
// for another or presses save, not by the window's own moves.

#include "promotion/schemeeditor.h"

namespace zq::promotion {

class PointsEditor : public SchemeEditor {
    Q_OBJECT
public:
    PointsEditor(const QString &connString, QComboBox *store, QWidget *parent = nullptr);

    // Points plans are stored level by level: the window's save stores nothing.
    bool save() override { return false; }
    void clear() override;
    void addProducts(const std::vector<int> &ids);
    void cmdDelRow_Click();
    void ShowJfLevelItems(int row);
    // Saves the level of the current points row; false when refused.
    bool SaveJfLevel();

    ui::FlexGrid *FlexJfExchange = nullptr, *FlexGoods = nullptr;
    QPushButton *cmdRefGoods = nullptr, *cmdDelGoods = nullptr, *cmdDelRow = nullptr, *Command1 = nullptr;

protected:
    void load() override;

private:
    int m_levelRow = 0;        // the points row whose goods the page shows
    bool m_codeMove = false;   // row changes made by the page itself save nothing
};

}  // namespace zq::promotion
