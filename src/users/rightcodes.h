#pragma once
// The right codes the rights window offers: the fixed ones from
// t_RightCatalog (bill, function and the two fixed base-data rows), the
// reports of ReportList and the archive classes of t_ItemClass; and how a
// stored code maps back onto the window.
//
// Code forms: bill "mra" (module 1-4, row digit, action 1-6); function three
// fixed digits; report "R" + group + report; base data "B" + class + action
// 1-4. Codes compare without regard to case.

#include <QString>
#include <vector>

namespace zq::users {

enum class RightKind { Bill = 1, Function = 2, BaseData = 4, Report = 8 };

struct CatalogEntry {
    QString code;
    RightKind kind = RightKind::Function;
    int tab = 0;            // 0..6
    QString groupCode;      // bill group ("21") or item class ("4")
    QString groupCaption;   // bill kind or archive caption
    int row = 0;            // grid row from 1, or place in the tab's check-box column
    int action = 0;         // action digit; 0 for function rights
    QString caption;        // check-box caption or action caption
    bool red = false;
};

struct ReportEntry {
    int groupId = 0;
    int reportId = 0;
    QString name;
    QString key() const { return QString::number(groupId) + QString::number(reportId); }
};

struct ItemClassEntry {
    int classId = 0;
    QString number;
    QString name;
};

// The fixed codes in window order.
std::vector<CatalogEntry> readRightCatalog(const QString &connString);
// Every report, by group then report.
std::vector<ReportEntry> readReports(const QString &connString);
// The archive classes by FNumber; none while the account set has no
// t_ItemClass yet.
std::vector<ItemClassEntry> readItemClasses(const QString &connString);

QString billCode(int module, int rowDigit, int action);
QString baseDataCode(int itemClass, int action);
QString reportCode(const QString &reportKey);

// A stored code read back: what kind it is and where the window keeps it.
struct ParsedCode {
    RightKind kind = RightKind::Function;
    int module = 0;       // bill: 1..4
    int rowDigit = 0;     // bill: 0..7
    int action = 0;       // bill: 1..6 (0 when outside); base data: 1..4 (0 when outside)
    int itemClass = -1;   // base data; -1 when the class part is no number
    QString reportKey;    // report: the code without its R
    QString code;         // function: the code as stored
};
ParsedCode parseCode(const QString &code);

}  // namespace zq::users
