#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// Ids as a server may send them, with the digits that must go back: the ones past 2^53 change when
// they pass through a double.
struct IdCase {
    const char* what;
    nlohmann::json id;   // as the server sends it; a body sends it back the same way
    std::string digits;  // as a header or a query gives it back
};

inline std::vector<IdCase> idCases() {
    return {
        {"small number", 12, "12"},
        {"small text", "12", "12"},
        {"2^53 + 1 as a number", std::uint64_t{9007199254740993ULL}, "9007199254740993"},
        {"2^53 + 1 as text", "9007199254740993", "9007199254740993"},
        {"large number", std::int64_t{1790000000000000001LL}, "1790000000000000001"},
        {"large text", "1790000000000000001", "1790000000000000001"},
        {"2^63 - 1 as a number", std::int64_t{9223372036854775807LL}, "9223372036854775807"},
        {"2^63 - 1 as text", "9223372036854775807", "9223372036854775807"},
        {"2^63 + 1 as a number", std::uint64_t{9223372036854775809ULL}, "9223372036854775809"},
    };
}

inline void PrintTo(const IdCase& c, std::ostream* out) {
    *out << c.what;
}

}  // namespace testsupport
