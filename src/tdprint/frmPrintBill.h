#pragma once
// "打印预览": one bill laid out through its page template. The print run
// builds the whole document in the page engine (header objects and caption
// rows on every page, the body rows with a fixed count per page, the band
// with the page's totals under each page's rows, "n / N" at the end) and
// then prints it at once or shows it with paging, zoom, page setup saved
// into the template, template setup and the designer.

#include "core/currency.h"
#include "print/pageengine.h"
#include "tdprint/bodytable.h"
#include "tdprint/tdtemplate.h"

#include <QDialog>
#include <QSet>

#include <memory>

namespace zq::db {
class Recordset;
}
namespace zq::ui {
class ToolBands;
}

namespace zq::tdprint {

// What the garment build's print does differently on the one print run.
struct PrintOptions {
    // Builds the body table from the print rows, the sizes and the
    // template; empty: the sizes-across body of one row per line.
    std::function<BodyTable(db::Recordset &, const QList<BillSize> &, const TemplateRow &)> buildBody;
    // Whether the kind's bill keeps order lines; empty: isOrderKind.
    std::function<bool(int)> orderKind;
    // The last-page band (site 5) once, after the last page's band (on a
    // page of its own when it does not fit); otherwise sites 4 and 5 print
    // together under every page.
    bool lastPageBandAtEnd = false;
    // The template's body font for the caption and body rows.
    bool templateFont = false;
    // Caption cells longer than three characters at this size (0: as the table).
    double longCaptionFontSize = 0;
    // The template setup ("tdset") with the garment build's boxes.
    bool garmentSetup = false;
};

class frmPrintBill : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintBill(QWidget *parent = nullptr);
    ~frmPrintBill() override;

    void setOptions(PrintOptions options) { m_options = std::move(options); }
    void Init(int tranType, const QString &cnstr, bool directPrint, std::shared_ptr<db::Recordset> headerRs,
              int billId, const QString &tdBillName);
    // The print run. A direct print ends by sending the document to the
    // printer (or the PDF redirect); Printed() then tells it went.
    void DoPrinting();
    // A direct print's run, or else the preview, maximised, until it is
    // closed; true when the document went to the printer.
    bool printOrShow(bool directPrint);
    void actBar_ToolClick(const QString &key);

    bool Printed() const { return m_printed; }
    QString PrintedPdf() const { return m_pdf; }
    const print::PageDocument &document() const { return m_doc; }
    const BodyTable &Flex() const { return m_body; }
    QString TDBillName() const { return m_tdBillName; }
    QString pageText() const;

    print::PagePreview *VP = nullptr;
    ui::ToolBands *actBar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetToolsBusy(bool busy);
    void BuildBodyTable();
    void PrintTemplateObjects();
    void PrintPageBands(const QList<int> &sites);
    void ApplyBodyFont();
    void PageStart();
    void DocumentEnd();
    void SavePageSetup();
    void RunDesigner();
    void RunTemplateSetup();
    void ShowPage(int n);
    // Shows a failure of a template object once in a run.
    void ReportOnce(const QString &description);
    void DrawObject(const PlacedObject &o, double x, double y, bool band);
    void ApplyObjectFont(const PlacedObject &o);
    static bool IsTotalPageNo(const PlacedObject &o, bool band);
    // A text object's text; none when it draws nothing.
    std::optional<QString> ObjectText(const PlacedObject &o, bool band);
    // How far each header object's box grows below its place.
    QVector<double> HeaderGrowth(const QList<PlacedObject> &objects);
    QString VariableText(const PlacedObject &o, bool band);
    QVector<print::TableColumn> Columns(bool header) const;
    double BandHeight(const QList<int> &sites) const;

    // Set by Init.
    QString m_cnstr;
    bool m_directPrint = false;
    int m_billId = 0;
    int m_tranType = 0;
    QString m_tdBillName;
    std::shared_ptr<db::Recordset> m_headerRs;

    // Set by the run from the template.
    std::optional<double> m_marginLeft;
    double m_marginTop = 0, m_marginRight = 0, m_marginBottom = 0;
    int m_rowsPerPage = 0;
    double m_rowHeight = 0;
    double m_adjustTop = 0, m_adjustHeader = 0, m_adjustLeft = 0;
    int m_footerBlankRows = 0;
    int m_minCols = 0;
    TemplateRow m_template;
    QList<PlacedObject> m_objects;

    // Set while laying out.
    double m_bodyLeft = 0;
    bool m_hasTotalPageObject = false;
    double m_totalPageLeft = 0, m_totalPageTop = 0, m_totalPageWidth = 0, m_totalPageHeight = 0;
    QString m_totalPageFontName;
    int m_totalPageFontSize = 0;
    bool m_totalPageFontBold = false;
    Currency m_pageAmount, m_pageQty, m_pageRetail;
    PrintOptions m_options;
    int m_rowsOnPage = 0;
    bool m_pageHasRows = false;
    QSet<QString> m_reported;

    BodyTable m_body;
    print::PageDocument m_doc;
    bool m_firstActivation = true;
    bool m_printed = false;
    bool m_bodyLost = false;   // the body table, or its sizes, failed to build
    QString m_pdf;
};

}  // namespace zq::tdprint
