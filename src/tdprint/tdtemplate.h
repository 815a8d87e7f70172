#pragma once
// The page templates as the template printer reads and writes them: one
// TDBill row with its page and table settings, its placed objects with the
// variable each is bound to, and the writes of the page setup and the
// template setup window. Every read and write is retried a few times on a
// lock; every write is one transaction.

#include <QList>
#include <QString>

#include <optional>

namespace zq::print {
struct PageSetup;
}

namespace zq::tdprint {

// One TDBill row; an unset value is Null in the table.
struct TemplateRow {
    int id = 0;
    QString name;
    bool selected = false;
    std::optional<double> marginLeft, marginTop, marginRight, marginBottom;
    std::optional<int> orientation, paperSize;
    std::optional<double> paperWidth, paperHeight;
    std::optional<int> rowsPerPage;
    std::optional<double> rowHeight;
    std::optional<double> adjustTop, adjustHeader, adjustLeft;
    std::optional<int> footerBlankRows, minCols;
    // Style number, name, colour, each size, quantity, price, amount, discount.
    std::optional<double> productNoWidth, productNameWidth, colorWidth, sizeWidth, sumQtyWidth, priceWidth,
        amountWidth, zkRateWidth;
    // Unit, retail price and amount, memo; the body font (the garment build).
    std::optional<double> unitWidth, retailPriceWidth, retailAmountWidth, remarkWidth;
    std::optional<QString> fontName;
    std::optional<double> fontSize;
};

// The template of the kind with that name, or its selected one for "".
std::optional<TemplateRow> readTemplate(const QString &connString, int kind, const QString &name);
// Every template of the kind, the selected first.
QList<TemplateRow> kindTemplates(const QString &connString, int kind);

// One placed object (a TDBillDetail row) with its variable's name.
struct PlacedObject {
    int site = 0;                 // 1, 2 header; 4, 5 band
    std::optional<int> type;      // 0 text, 1 line, 2 picture
    std::optional<double> left, top, width, height;
    bool autoSize = false, wordWrap = false;
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold, italic;
    std::optional<int> align;     // 0 left, 2 right, else centred
    bool isVariant = false;
    QString caption;
    QString fieldName;            // the bound variable's FVarName; empty when none
    std::optional<double> borderWidth;
    QString picturePath;
    std::optional<QString> format;   // "" = no pattern
};

// The template's header objects (by band, then right to left) and band
// objects, each object once per variable of its caption.
QList<PlacedObject> templateObjects(const QString &connString, int kind, const QString &name);

// Writes paper, orientation and margins of the page setup into the
// template of the kind and name.
void savePageSetup(const QString &connString, int kind, const QString &name, const print::PageSetup &setup);

// The table settings the setup window edits, as they are stored.
struct TemplateSettings {
    double rowHeight = 0;
    int rowsPerPage = 0;
    double productNoWidth = 0, productNameWidth = 0, colorWidth = 0, zkRateWidth = 0, sumQtyWidth = 0,
           priceWidth = 0, amountWidth = 0, sizeWidth = 0;
    int footerBlankRows = 0;
    double adjustTop = 0, adjustLeft = 0, adjustHeader = 0;
    int minCols = 0;
    // The garment build's setup also keeps these.
    struct Garment {
        double unitWidth = 0, remarkWidth = 0, retailAmountWidth = 0, retailPriceWidth = 0, fontSize = 0;
        QString fontName;
    };
    std::optional<Garment> garment;
};
// Writes the settings into the kind's template of that name (adding the
// row when the name has none) and makes it the kind's selected template,
// all in one transaction.
void saveTemplateSettings(const QString &connString, int kind, const QString &name, const TemplateSettings &s);

}  // namespace zq::tdprint
