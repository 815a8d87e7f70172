/*
 * Builds the birthday condition, binding month and day as parameters and putting only the column
 * name into the text.
 */
#include "common/birthday.h"

namespace zq::common {

db::Condition birthdayOn(const QString &column, int month, int day)
{
    // 1 January plus 1 month 28 days is 29 February in a leap year, otherwise 1 March.
    return {QStringLiteral("extract(month from %1) = ? and (extract(day from %1) = ? "
                           "or (? = 2 and ? = 28 and extract(day from %1) = 29 "
                           "and extract(day from (date_trunc('year', current_date) + interval '1 month 28 days')) <> 29))")
                .arg(column),
            {month, day, month, day}};
}

}  // namespace zq::common
