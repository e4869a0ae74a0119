/*
 * Turns server values into grade codes and codes into display text, with one range check each way.
 */
#include "app/views/userCenter/Profile.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "Appdf.h"

namespace SchoolGrade {

std::optional<int> read(const Json* value) {
    auto n = appdf::tonumber(value);
    // 2.5, -1 and 8 are refused; 7.0 is read as 7.
    if (!n || *n != std::floor(*n) || *n < First || *n > Last) return std::nullopt;
    return static_cast<int>(*n);
}

std::string_view text(std::optional<int> grade) {
    if (!grade || *grade < First || *grade > Last) return Unset;
    return GradeStrList[static_cast<std::size_t>(*grade)];
}

}  // namespace SchoolGrade
