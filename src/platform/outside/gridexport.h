#pragma once
// XQDExpImp.ExPData: a grid, as shown, to an Excel workbook (.xlsx).

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace zq::ui {
class FlexGrid;
}

namespace zq::outside {

// Writes the grid's visible rows and columns to `path`: the title in the
// first row, the fixed rows as a bold header, then the other rows; cells
// hold the texts as shown, and texts that are amounts or quantities are
// written as numbers in the same number format. Throws zq::Error when the
// file cannot be written.
void exportGridToXlsx(const ui::FlexGrid &grid, const QString &title, const QString &path);

// Asks where to save (suggested: a full path); returns the chosen path or
// empty when the user cancels.
using SavePathChooser = std::function<QString(QWidget *parent, const QString &suggested)>;
// Replaces the save dialog (tests, batch runs); an empty function restores it.
void setSavePathChooser(SavePathChooser chooser);

class GridExporter : public QObject {
    Q_OBJECT
public:
    explicit GridExporter(QObject *parent = nullptr) : QObject(parent) {}

    // Asks for a file name, then exports. True when a file was written,
    // false when the user cancelled; failures raise zq::Error.
    Q_INVOKABLE bool DoExp(const QVariant &grid, const QVariant &title);
    // The same without asking.
    Q_INVOKABLE bool exportToFile(const QVariant &grid, const QVariant &title, const QString &path);
};

}  // namespace zq::outside
