#pragma once
// Filter and Find criteria ("FQty > 0 AND (FName LIKE '衬*' OR FNote = NULL)")
// and Sort keys ("FName ASC, FQty DESC") over a recordset's rows.

#include "db/rowset_p.h"

#include <QString>
#include <memory>
#include <vector>

namespace zq::db::detail {

// Orders two field values: Null first, numbers by value whatever their
// type, text by Unicode (or without case), dates by time.
int compareValues(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs = Qt::CaseSensitive);

class Criteria {
public:
    // Throws zq::Error 3001 for a malformed criterion, 3265 for an unknown field.
    static std::unique_ptr<Criteria> parse(const QString &text, const RowSet &set);
    ~Criteria();
    bool matches(const QVariant *row) const;
    // Number of comparisons joined (Find takes one).
    int terms() const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

struct SortKey {
    int field;
    bool descending;
};
std::vector<SortKey> parseSort(const QString &text, const RowSet &set);

}  // namespace zq::db::detail
