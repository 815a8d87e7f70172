#pragma once
// What the three summary windows of this build share: their grid's header
// (captions, widths, alignment) and the figures as they show them.

#include "core/currency.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace zq::ui { class FlexGrid; }

namespace zq::stockman {

struct GridColumn {
    QString key, top, bottom;
    int width = 0;        // twips
    bool right = false;   // figures right-aligned
};

// Two fixed header rows over the columns, equal header cells merged,
// captions centred.
void layHeader(ui::FlexGrid &grid, const std::vector<GridColumn> &columns);

// A quantity as plain number text; zero blank unless `showZero`.
QString quantityText(const Currency &value, bool showZero = false);

// Subtotal and total row colours of the summaries.
constexpr qint64 SubtotalColor = 0xF4FFFF;   // RGB(255, 255, 244)
constexpr qint64 TotalColor = 0xF2F9F3;      // RGB(243, 249, 242)

}  // namespace zq::stockman
