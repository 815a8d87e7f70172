// The report menus of the main window and its report panel: both list the
// rows of ReportList the operator may see, read once per operator.

#include "app/frmMain.h"

#include "app/module1.h"
#include "core/error.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "ui/twips.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace zq::app {

namespace {

// Describes one group of reports by its toolbar band. Bands is indexed directly by the group id,
// so element 0 is only a placeholder with null names, and code using the table has to keep to 1 to
// 4.
struct ReportBand {
    const char *band;
    const char *prefix;
    int base;
    const char *menu;   // the menu bar's entry that opens the band
};
// By FGroupID 1 to 4.
const ReportBand Bands[5] = {{nullptr, nullptr, 0, nullptr},
                             {"subMenuSaleReport", "SaleReport_", 100, "MnuSaleReport"},
                             {"subMenuPurReport", "PurReport_", 200, "MnuPurReport"},
                             {"subMenuStockReport", "StockReport_", 300, "MnuStockReport"},
                             {"subMenuCwReport", "CashReport_", 400, "MnuCwReport"}};

// A report menu the operator may open nothing from is not offered.
void showFilledReportMenus(ui::ToolBands &bar)
{
    // Goes by the actions now in each band's menu, so it has to run after the tools were added. A
    // band without a menu counts as an empty one.
    for (int g = 1; g <= 4; ++g) {
        const QMenu *menu = bar.menu(QString::fromLatin1(Bands[g].band));
        bar.tool(QString::fromLatin1(Bands[g].menu)).setVisible(menu && !menu->actions().isEmpty());
    }
}

// Moves a widget and keeps its size. The new rectangle goes into the twips property as well as the
// pixel geometry, so the two stay in step.
void place(QWidget *w, double left, double top)
{
    const QRectF r = frmMain::twipsOf(w);
    w->setProperty("twips", QRectF(left, top, r.width(), r.height()));
    w->setGeometry(ui::twipsRect(left, top, r.width(), r.height()));
}

// Sets colour and underline in every call, so false for both takes a highlight off again.
void setLook(QLabel *label, bool red, bool underline)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    label->setPalette(pal);
    QFont f = label->font();
    f.setUnderline(underline);
    label->setFont(f);
}

}  // namespace

// Clears the panel, then walks the rows once, filling the menus on the first complete run and the
// panel with the rows of ReportGroup each time. HideOnly stops after the clearing. Reload reads
// the rows again but adds no tools once ReportMenusBuilt is set.
void frmMain::BuildReportMenus(bool HideOnly, bool Reload)
{
    try {
        const QRectF sep = twipsOf(imgSep);
        const double imageX = sep.left() + 300;
        double y = sep.top() + 400;
        const double labelX = twipsOf(imgReport[0]).width() + imageX + 300;

        for (auto &labels : lblReport) {
            for (QLabel *l : labels) {
                l->hide();
                setLook(l, false, false);
            }
        }
        for (QLabel *img : imgReport) img->hide();
        if (HideOnly) return;

        if (!ReportRows || Reload) {
            std::vector<data::ReportRow> rows;
            // Read into a local list first: if the query fails for good, the rows held before stay
            // usable.
            retryOnLock([&] { rows = data::reportRows(GetConnString(), GetUserID(), IsManager()); });
            ReportRows = std::move(rows);
        }
        if (ReportRows->empty()) {
            showFilledReportMenus(*m_actBar);
            return;
        }

        const bool addTools = !ReportMenusBuilt;
        if (addTools) {
            // Tools left by a build that failed half-way go first.
            for (int g = 1; g <= 4; ++g) m_actBar->clearBand(QString::fromLatin1(Bands[g].band));
        }
        // Rows placed so far in each section, which is also the index of the section's next free
        // label.
        int counter[3] = {0, 0, 0};
        for (const data::ReportRow &row : *ReportRows) {
            if (addTools && row.groupId >= 1 && row.groupId <= 4) {
                const ReportBand &b = Bands[row.groupId];
                const QString band = QString::fromLatin1(b.band);
                // The number continues from the tools already in the band: the third tool of
                // subMenuPurReport gets 2 + 200 = 202.
                const int id = int(m_actBar->menu(band)->actions().size()) + b.base;
                ui::Tool tool = m_actBar->addTool(band, QString::fromLatin1(b.prefix) + QString::number(row.reportId),
                                                  row.name);
                tool.action()->setData(id);
            }
            // Must come after the menu part, which takes the rows of all four groups.
            if (row.groupId != ReportGroup) continue;
            const int section = row.type == 0 ? 0 : row.type == 1 ? 1 : 2;
            // The panel holds 17, 8 and 6 reports; the menus still list every one.
            if (counter[section] >= int(lblReport[section].size())) continue;
            if (section == 0) {
                if (counter[0] == 0) {
                    place(imgReport[0], imageX, y);
                    imgReport[0]->show();
                }
            } else if (counter[section] == 0) {
                // y runs on through all sections. Measured from the separator, two rows of type 0
                // stand at 400 and 750; a first row of type 1 then starts at 1100 + 400 = 1500.
                y += 400;
                place(imgReport[section], imageX, y);
                imgReport[section]->show();
            }
            QLabel *label = lblReport[section][size_t(counter[section])];
            label->show();
            place(label, labelX, y);
            y += 350;
            label->setText(row.name);
            // lblReport_Click reads the report id back from here.
            label->setProperty("Tag", QString::number(row.reportId));
            ++counter[section];
        }
        // Set only after the whole pass, so a failure half-way makes the next call clear the bands
        // and add the tools anew.
        ReportMenusBuilt = true;
        showFilledReportMenus(*m_actBar);
    } catch (const Error &e) {
        ui::showError(e);
    }
}

void frmMain::lblReport_Click(int section, int index)
{
    if (section < 0 || section > 2 || index < 0 || index >= int(lblReport[section].size())) return;
    const int id = lblReport[section][size_t(index)]->property("Tag").toString().toInt();
    OpenReport(id, 0);
}

// Restyles every label of the section, so the one left behind loses its highlight when the pointer
// moves to the next. An index that fits no label clears them all.
void frmMain::lblReport_MouseMove(int section, int index)
{
    if (section < 0 || section > 2) return;
    setCursor(Qt::PointingHandCursor);
    for (size_t i = 0; i < lblReport[section].size(); ++i) {
        const bool on = int(i) == index;
        setLook(lblReport[section][i], on, on);
    }
}

}  // namespace zq::app
