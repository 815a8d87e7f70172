#pragma once
// Receipts of counter sales: the store's receipt template filled with the
// sale and written straight to the receipt printer's port, or the sale's
// rows handed to the template printer. Each print raises the sale's print
// count, so later prints carry the copy mark.

#include "core/currency.h"
#include "db/recordset.h"

#include <QString>

#include <optional>

namespace zq::print { class PortWriter; }
namespace zq::db { class Connection; }

namespace zq::pos {

// Per-user setting of the receipt printer's port.
inline constexpr const char *PrintPortApp = "ZqSyJxc";
inline constexpr const char *PrintPortSection = "Pos.Default";
inline constexpr const char *PrintPortKey = "PrintPort";

class PrintList {
public:
    explicit PrintList(const QString &connString);
    ~PrintList();

    // PrintFmt: the page template's name for the template printer; in
    // text printing, a store whose receipt layout to use (else StockID's).
    // Raises 1001 "没有打印数据！" (no such sale) or "打印数据不存在!" (no
    // printable line), 53 when the port is not there; the port is closed on
    // every path and nothing is counted when the print fails.
    void PrintData(int InterID, int StockID, bool RepeatPrint, bool DoPreView, int PrintStyle,
                   const QString &PrintFmt, bool NeedOpenMoneyBox);

    // One template line with every variable's caption replaced by its value
    // from the current body row, or the first row for footer lines.
    QString FormatPrintLine(const QString &line, bool footer);
    static int GetPrintWidth(const QString &text);
    static QString SpaceString(int count);
    // The amount in capital numerals: spaced (receipt column FAmount_Dx) or
    // full (FAmount_Dx_2).
    static QString GetDxAmount(const Currency &amount, bool InCludesBlank);

    // The receipt rows of a sale (for tests and the template printer).
    db::RecordsetPtr receiptData(int interId);

private:
    db::RecordsetPtr receiptData(db::Connection &cn, int interId);
    void loadTemplate(db::Connection &cn, int stockId, const QString &format);
    void writeReceipt(print::PortWriter &port);
    QString valueOf(const QString &name, bool footer) const;

    QString m_cn;
    db::RecordsetPtr m_variables;   // tdvariant of kind 99
    db::RecordsetPtr m_template;    // TDPosBill of the layout's store
    std::optional<int> m_templateStore;
    db::RecordsetPtr m_body, m_head;
};

}  // namespace zq::pos
