#pragma once
// Making the short codes of the whole archive again: every record of every
// class table (but the price styles and the accounts) and every product.

#include <QString>
#include <functional>

namespace zq::archive {

// What a run reports as it goes; any member may be left empty.
struct GenPinyinProgress {
    std::function<void(const QString &tip)> tip;  // the stage being worked on
    std::function<void(int maximum)> start;       // a stage of `maximum` steps begins
    std::function<void()> step;                   // one record done
};

// Recomputes FQuickNum and FQuickNum_Wb of every record from its name (of
// every product from its name, model and short-code user fields), one
// statement per record and no transaction: what is written stays written.
// A statement cancelled by the time-out is passed over (that record keeps
// its codes); any other failure ends the run with its zq::Error.
void regenerateShortCodes(const QString &connectionString, const GenPinyinProgress &progress = {});

}  // namespace zq::archive
