/*
 * Lets the user edit a product's barcodes in a grid with one row per barcode and pack quantity and
 * one column per price style. The list handed in and out is flat instead, with one record per
 * barcode and price style. init() builds the columns and folds the records into rows, and save()
 * unfolds the rows into a new list for rs_BarCode(). Nothing is written to the database here; the
 * caller takes the list after checking Isok().
 */
#include "archive/frmBarCode.h"

#include "core/decimal6.h"
#include "core/error.h"
#include "db/recordset.h"
#include "settings/settings.h"
#include "ui/flexgrid.h"
#include "ui/msgbox.h"
#include "ui/toolband.h"
#include "vb/vb.h"

#include <QVBoxLayout>

namespace zq::archive {

std::shared_ptr<db::Recordset> newBarCodeList()
{
    // The fields are appended before Open(), which is called without a connection, so the list
    // lives in memory only.
    auto rs = std::make_shared<db::Recordset>();
    rs->Fields().Append(QStringLiteral("FBarCode"), db::DataType::VarChar, 20);
    // Exact as the columns they copy.
    const int nullable = db::FieldAttribute::MayBeNull | db::FieldAttribute::IsNullable;
    rs->Fields().Append(QStringLiteral("FExchange"), db::DataType::Numeric, 0, nullable, 18, Decimal6::Decimals);
    rs->Fields().Append(QStringLiteral("FPriceStyleID"), db::DataType::Integer);
    rs->Fields().Append(QStringLiteral("FPrice"), db::DataType::Numeric, 0, nullable, 18, Decimal6::Decimals);
    rs->Open();
    return rs;
}

namespace {

// Prices show two decimals, more only when they carry more.
QString priceText(Decimal6 price)
{
    // A price of 2.5 is unchanged by rounding to two decimals and shows as 2.50. 2.125 would round
    // to 2.13, which differs, so it is shown with its further decimals.
    return price.roundHalfAwayFromZero(2) == price ? price.toString(2) : price.toString();
}

}  // namespace

frmBarCode::frmBarCode(Library &library, QWidget *parent)
    : QDialog(parent), m_lib(library), m_flex(new ui::FlexGrid(this)), m_bands(new ui::ToolBands(this))
{
    setWindowTitle(QStringLiteral("编辑条形码"));
    auto *layout = new QVBoxLayout(this);
    m_bands->addBand(QStringLiteral("tBar"), ui::BandKind::ToolBar);
    m_bands->addTool(QStringLiteral("tBar"), QStringLiteral("save"), QStringLiteral("保存数据"));
    m_bands->addTool(QStringLiteral("tBar"), QStringLiteral("delete"), QStringLiteral("删除行"));
    m_bands->addTool(QStringLiteral("tBar"), QStringLiteral("exit"), QStringLiteral("关闭"));
    connect(m_bands, &ui::ToolBands::ToolClick, this, &frmBarCode::onTool);
    layout->addWidget(m_flex);
    m_flex->setEditable(ui::FlexGrid::EditKeyboardMouse);
    connect(m_flex, &ui::FlexGrid::AfterEdit, this, &frmBarCode::afterEdit);
    // Rows fill from the top: a row opens only when the one above has a barcode, and its other
    // cells only once it has a barcode itself. Row 1 passes because the cell above it is the
    // column heading.
    connect(m_flex, &ui::FlexGrid::BeforeEdit, this, [this](int row, int col, bool &cancel) {
        if (row < 1 || col < 1) cancel = true;
        else if (m_flex->TextMatrix(row - 1, 1).isEmpty()) cancel = true;
        else if (col > 1 && m_flex->TextMatrix(row, 1).isEmpty()) cancel = true;
        // Kept so that afterEdit can put the old text back when a typed number is refused.
        if (!cancel) m_textBeforeEdit = m_flex->TextMatrix(row, col);
    });
    // Enter moves from the barcode to the pack quantity and on to the first price column if there
    // is one. From anywhere else it goes to the barcode of the next row, appending a numbered row
    // when it stands on the last.
    connect(m_flex, &ui::FlexGrid::KeyDown, this, [this](int &code, int) {
        if (code != 13) return;
        const int c = m_flex->Col();
        if (c == 1 || (c == 2 && m_flex->Cols() > 3)) {
            m_flex->Select(m_flex->Row(), c + 1);
        } else {
            if (m_flex->Row() == m_flex->Rows() - 1) {
                m_flex->setRows(m_flex->Rows() + 1);
                m_flex->setTextMatrix(m_flex->Rows() - 1, 0, QString::number(m_flex->Rows() - 1));
            }
            m_flex->Select(m_flex->Row() + 1, 1);
        }
        // The key code is passed by reference; clearing it marks Enter as handled.
        code = 0;
    });
    const QString app = library.options().settingsApp;
    auto num = [&](const char *key, int dflt) {
        return settings::GetSetting(app, QStringLiteral("DefaultValue"), QLatin1String(key), QString::number(dflt)).toInt();
    };
    // The saved place is the frame's (x(), y()), so it is moved to.
    resize(std::max(num("BarCode.WinWidth", 560), 100), std::max(num("BarCode.WinHeight", 320), 100));
    move(num("BarCode.WinLeft", 200), num("BarCode.WinTop", 200));
}

// The place and size are stored however the window was left, saved or cancelled. The library is
// held by reference and is still read here, so it must outlive the dialog.
frmBarCode::~frmBarCode()
{
    const QString app = m_lib.options().settingsApp;
    const QString section = QStringLiteral("DefaultValue");
    settings::SaveSetting(app, section, QStringLiteral("BarCode.WinLeft"), QString::number(x()));
    settings::SaveSetting(app, section, QStringLiteral("BarCode.WinTop"), QString::number(y()));
    settings::SaveSetting(app, section, QStringLiteral("BarCode.WinWidth"), QString::number(width()));
    settings::SaveSetting(app, section, QStringLiteral("BarCode.WinHeight"), QString::number(height()));
}

void frmBarCode::init(db::Recordset &list)
{
    try {
        // Going back to one row and three columns first drops the rows and price columns of an
        // earlier init().
        m_flex->setRows(1);
        m_flex->setCols(3);
        m_flex->setFixedRows(1);
        m_flex->setFixedCols(1);
        m_flex->setColKey(1, QStringLiteral("FBarCode"));
        m_flex->setColKey(2, QStringLiteral("FExchange"));
        m_flex->setTextMatrix(0, 1, QStringLiteral("条形码"));
        m_flex->setTextMatrix(0, 2, QStringLiteral("包装数"));
        m_flex->setColWidth(0, 570);
        m_flex->setColWidth(1, 2220);
        m_flex->setColWidth(2, 960);
        db::Recordset styles;
        styles.Open(QStringLiteral("select FItemID, FName from t_PriceStyle order by FNumber"), m_lib.connString);
        for (; !styles.Eof(); styles.MoveNext()) {
            const int c = m_flex->Cols();
            m_flex->setCols(c + 1);
            // The key is "F" plus the price style's id, for instance F12. init() finds the price
            // column by it, and save() cuts off the "F" to get the id back.
            m_flex->setColKey(c, QStringLiteral("F") + styles.value(0).toString());
            m_flex->setTextMatrix(0, c, styles.value(1).toString());
        }
        // Read through a clone so the caller's list keeps its place.
        db::Recordset rs = list.Clone();
        QString prevCode;
        Decimal6 prevExchange;
        bool first = true;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.value(QStringLiteral("FBarCode")).toString();
            const Decimal6 exchange = Decimal6::fromVariant(rs.value(QStringLiteral("FExchange")));
            // Only neighbouring records are compared, so the records of one barcode must follow
            // each other in the list. A/1 with style 5, A/1 with style 6 and B/1 with style 5 give
            // two rows, the first with two prices.
            if (first || code != prevCode || exchange != prevExchange) {
                const int r = m_flex->Rows();
                m_flex->setRows(r + 1);
                m_flex->setTextMatrix(r, 0, QString::number(r));
                m_flex->setTextMatrix(r, 1, code);
                m_flex->setTextMatrix(r, 2, exchange.toString());
            }
            first = false;
            prevCode = code;
            prevExchange = exchange;
            // A price whose style has no column is left out, but its barcode has already got its
            // row.
            const int c = m_flex->ColIndex(QStringLiteral("F") + rs.value(QStringLiteral("FPriceStyleID")).toString());
            if (c >= 0)
                m_flex->setTextMatrix(m_flex->Rows() - 1, c, priceText(Decimal6::fromVariant(rs.value(QStringLiteral("FPrice")))));
        }
        m_flex->setFixedAlignment(-1, ui::FlexGrid::AlignCenterCenter);
        // The grid is filled up to the heading and five numbered rows, so there is room to type
        // even with an empty list.
        while (m_flex->Rows() < 6) {
            const int r = m_flex->Rows();
            m_flex->setRows(r + 1);
            m_flex->setTextMatrix(r, 0, QString::number(r));
        }
        m_flex->Select(1, 1);
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

// Opening the cell through the editor lets the BeforeEdit rules refuse it; in that case nothing is
// written.
void frmBarCode::typeInto(int row, int col, const QString &text)
{
    m_flex->Select(row, col);
    m_flex->EditCell();
    if (!m_flex->isEditing()) return;
    m_flex->setEditText(text);
    m_flex->FinishEditing();
}

void frmBarCode::afterEdit(int row, int col)
{
    if (col == 1) {
        // A changed barcode keeps the pack quantity it had; a new one starts at 1.
        if (!m_flex->TextMatrix(row, 1).isEmpty() && m_flex->TextMatrix(row, 2).isEmpty())
            m_flex->setTextMatrix(row, 2, QStringLiteral("1"));
        return;
    }
    const QString typed = m_flex->TextMatrix(row, col);
    // A cleared cell counts as zero, while text that does not parse yields no value, is refused
    // and gives way to the previous text.
    const auto n = typed.trimmed().isEmpty() ? Decimal6() : Decimal6::parse(typed);
    if (!n) {
        ui::refuseNumber(m_flex->TextMatrix(0, col));
        m_flex->setTextMatrix(row, col, m_textBeforeEdit);
        return;
    }
    // A pack quantity of 0 gets through here; save() is what enforces the minimum of 1.
    m_flex->setTextMatrix(row, col, col == 2 ? n->toString() : priceText(*n));
}

bool frmBarCode::save()
{
    // All rows are checked before the list is built, so a refusal leaves the earlier result
    // untouched and the cursor on the offending quantity. Rows without a barcode are skipped in
    // both passes.
    for (int r = 1; r < m_flex->Rows(); ++r) {
        if (m_flex->TextMatrix(r, 1).trimmed().isEmpty()) continue;
        if (Decimal6::fromString(m_flex->TextMatrix(r, 2)) < Decimal6(1)) {
            ui::MsgBox(QStringLiteral("请输入包装数（最小是1）！"), ui::mb::Information);
            m_flex->Select(r, 2);
            return false;
        }
    }
    auto rs = newBarCodeList();
    auto add = [&](int r, int style, Decimal6 price) {
        rs->AddNew();
        rs->setValue(QStringLiteral("FBarCode"), m_flex->TextMatrix(r, 1));
        rs->setValue(QStringLiteral("FExchange"), Decimal6::fromString(m_flex->TextMatrix(r, 2)).toVariant());
        rs->setValue(QStringLiteral("FPriceStyleID"), style);
        rs->setValue(QStringLiteral("FPrice"), price.toVariant());
        rs->Update();
    };
    for (int r = 1; r < m_flex->Rows(); ++r) {
        if (m_flex->TextMatrix(r, 1).trimmed().isEmpty()) continue;
        if (m_flex->Cols() <= 3) {   // no price style: the barcode still comes back
            add(r, 0, Decimal6());
            continue;
        }
        for (int c = 3; c < m_flex->Cols(); ++c) {
            const Decimal6 price = Decimal6::fromString(m_flex->TextMatrix(r, c));
            // The first price column is written even at zero, so that a barcode without prices is
            // not lost; the others need a price above zero. Prices of 10, 0 and 8 give two
            // records, for the first and third style.
            if (c == 3 || price > Decimal6()) add(r, m_flex->ColKey(c).mid(1).toInt(), price);
        }
    }
    // The caller receives the list standing on its first record; an empty list has none to move
    // to.
    if (rs->RecordCount() > 0) rs->MoveFirst();
    m_result = rs;
    m_isOk = true;
    return true;
}

void frmBarCode::onTool(const QString &key)
{
    try {
        if (key == QLatin1String("save")) {
            // The window closes only when save() succeeds; after a refusal it stays open for
            // correction.
            if (save()) accept();
        } else if (key == QLatin1String("delete")) {
            const int row = m_flex->Row();
            // The test keeps the heading row from being removed. The numbers in column 0 are plain
            // text, so they are written anew afterwards.
            if (row >= 1 && row < m_flex->Rows()) m_flex->RemoveItem(row);
            for (int r = 1; r < m_flex->Rows(); ++r) m_flex->setTextMatrix(r, 0, QString::number(r));
        } else if (key == QLatin1String("exit")) {
            // Cleared so that Isok() reports a cancelled window.
            m_isOk = false;
            reject();
        }
    } catch (const Error &e) {
        ui::MsgBox(e.description(), ui::mb::Information);
    }
}

}  // namespace zq::archive
