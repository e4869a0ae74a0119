/*
 * Reads JSON values that may be missing or of an unexpected type, and turns numbers, ids and dates
 * into text or timestamps. Each lenient reader has one body taking a const json*, where null means
 * missing; the overloads with a key go through field first, so an absent key and a non-object
 * parent end in the same branch. Numbers written as text pass through tonumber and parseNumber.
 * The display formats build on numberToString, with boundedNumber limiting the width. No state is
 * kept between calls.
 */
#include "Appdf.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <ostream>

#include "stage/FileUtils.h"
#include "stage/Log.h"

namespace appdf {

namespace {

// A fixed set of six characters that does not depend on the locale, and that takes negative char
// values, which std::isspace does not.
constexpr bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The result is a view into the caller's text and lives no longer than it. Text of nothing but
// spaces gives an empty view.
std::string_view trimView(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Adds up in a double, so long input loses low digits instead of wrapping around: "ff" gives 15 *
// 16 + 15 = 255. A run long enough to reach infinity is refused, and so is a bare "0x", whose
// digits are empty.
std::optional<double> parseHex(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    double v = 0;
    for (char c : digits) {
        int d = hexValue(c);
        if (d < 0) return std::nullopt;
        v = v * 16 + d;
    }
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// `s` has no sign and matches digits [. digits] [e [sign] digits] with at least one mantissa digit.
// Only called when from_chars found the value out of range: decides between too large (no value) and
// too small (zero) from the position of the first significant digit.
bool overflows(std::string_view s) {
    std::int64_t exponent = 0;
    if (std::size_t e = s.find_first_of("eE"); e != std::string_view::npos) {
        std::size_t i = e + 1;
        bool negative = false;
        // Reading s[i] needs no length check because isDecimalText has already required a digit
        // after the "e" and its optional sign.
        if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
        // Growth stops once the exponent reaches a billion, so a very long exponent cannot
        // overflow the integer and still has the right sign.
        for (; i < s.size(); ++i)
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');
        if (negative) exponent = -exponent;
        s = s.substr(0, e);
    }
    std::size_t point = std::min(s.find('.'), s.size());
    std::string_view whole = s.substr(0, point);
    std::string_view fraction = point < s.size() ? s.substr(point + 1) : std::string_view{};
    std::int64_t magnitude = 0;  // decimal exponent of the first significant digit
    if (std::size_t first = whole.find_first_not_of('0'); first != std::string_view::npos)
        magnitude = static_cast<std::int64_t>(whole.size() - first) - 1;
    else if (std::size_t firstInFraction = fraction.find_first_not_of('0');
             firstInFraction != std::string_view::npos)
        magnitude = -static_cast<std::int64_t>(firstInFraction) - 1;
    else
        return false;
    // The sign is enough, because a value out of a double's range lies hundreds of powers of ten
    // from 1. "12e400" gives 1 + 400, too large; "0.0012e-400" gives -3 - 400, too small.
    return magnitude + exponent > 0;
}

// Checks the shape before from_chars, which would also take "inf" and "nan" and would stop quietly
// at trailing characters. "5." and ".5" pass; "." and "1e" do not.
bool isDecimalText(std::string_view s) {
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

std::optional<double> parseDecimal(std::string_view s) {
    if (!isDecimalText(s)) return std::nullopt;
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // from_chars reports the same error for too large and too small and leaves v untouched, so
    // overflows has to tell them apart: the first gives no value, the second zero.
    if (ec == std::errc::result_out_of_range) {
        if (overflows(s)) return std::nullopt;
        return 0.0;
    }
    if (ec != std::errc{} || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string oneDecimal(double v, std::string_view unit) {
    // The first call only measures. The second is given size() + 1 so that its terminator lands on
    // the string's own closing null and the last character is not cut.
    int n = std::snprintf(nullptr, 0, "%.1f", v);
    if (n < 0) return std::string(unit);
    std::string out(static_cast<std::size_t>(n), '\0');
    std::snprintf(out.data(), out.size() + 1, "%.1f", v);
    out += unit;
    return out;
}

// Guards the narrowing to the int members of std::tm in dataToTimeStamp.
bool fitsInt(std::int64_t v) {
    return v >= INT_MIN && v <= INT_MAX;
}

}  // namespace

// ---- Access ----------------------------------------------------------------------------------------

const json* field(const json& obj, std::string_view key) {
    // The returned pointer refers into obj, so it is good only while obj lives and that member is
    // not removed or moved.
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

const json* field(const json* obj, std::string_view key) {
    return obj ? field(*obj, key) : nullptr;
}

const json* element(const json& list, std::size_t index) {
    // Checked first because operator[] on a const array does not check the index itself.
    if (!list.is_array() || index >= list.size()) return nullptr;
    return &list[index];
}

const json* element(const json* list, std::size_t index) {
    return list ? element(*list, index) : nullptr;
}

// ---- Numbers ---------------------------------------------------------------------------------------

std::optional<double> parseNumber(std::string_view text) {
    std::string_view s = trimView(text);
    bool negative = false;
    // The sign is taken off here because neither parser accepts one. That lets "-0x10" read as
    // -16, while "--5" fails on its second sign.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    std::optional<double> v;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        v = parseHex(s.substr(2));
    else
        v = parseDecimal(s);
    if (v && negative) *v = -*v;
    return v;
}

// Numbers and numeric text give a value; null, booleans, objects and arrays give none, the same as
// a missing value.
std::optional<double> tonumber(const json* arg) {
    if (!arg) return std::nullopt;
    if (arg->is_number()) return arg->get<double>();
    if (arg->is_string()) return parseNumber(arg->get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<double> tonumber(const json& arg) {
    return tonumber(&arg);
}

std::optional<double> tonumber(const json& obj, std::string_view key) {
    return tonumber(field(obj, key));
}
std::optional<double> tonumber(const json* obj, std::string_view key) {
    return tonumber(field(obj, key));
}

std::int64_t toInt64(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exact as a double; every double below it converts safely.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit) return INT64_MAX;
    // Strictly less, because -2^63 itself fits. The two limits also catch the infinities, and NaN
    // was handled above; casting any of these would be undefined.
    if (value < -limit) return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

std::string numberToString(double value) {
    // Whole values go through an integer, which also turns -0.0 into "0". Below 1e15 the cast is
    // exact and within range.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    // Never the exponent form: a count or a price reads as its digits however large or small.
    // The longest fixed form of a double (the smallest subnormal) is under 330 characters.
    char buf[400];
    // Infinity and NaN come out as words here, so boundedNumber sorts them out before it calls
    // this method.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc{}) return {};
    return std::string(buf, ptr);
}

// ---- Lenient readers -------------------------------------------------------------------------------

bool isnil(const json* arg) {
    return !arg || arg->is_null();
}
bool isnil(const json& arg) {
    return isnil(&arg);
}
bool isnil(const json& obj, std::string_view key) {
    return isnil(field(obj, key));
}
bool isnil(const json* obj, std::string_view key) {
    return isnil(field(obj, key));
}

// Three outcomes to keep apart: missing or null is 0, text that is not a number has no value, and
// a boolean, object or array is -1.
std::optional<double> getUserDataValue(const json* arg) {
    if (isnil(arg)) return 0.0;
    if (arg->is_number() || arg->is_string()) return tonumber(arg);
    return -1.0;
}
std::optional<double> getUserDataValue(const json& arg) {
    return getUserDataValue(&arg);
}
std::optional<double> getUserDataValue(const json& obj, std::string_view key) {
    return getUserDataValue(field(obj, key));
}
std::optional<double> getUserDataValue(const json* obj, std::string_view key) {
    return getUserDataValue(field(obj, key));
}

bool getUserDataBoolean(const json* arg) {
    if (isnil(arg)) return false;
    if (arg->is_number()) return arg->get<double>() != 0;
    if (arg->is_string()) {
        auto v = tonumber(arg);
        // Text that is no number counts as true: "yes" gives true, while "0" and "0.0" give false.
        return !v || *v != 0;
    }
    return false;
}
bool getUserDataBoolean(const json& arg) {
    return getUserDataBoolean(&arg);
}
bool getUserDataBoolean(const json& obj, std::string_view key) {
    return getUserDataBoolean(field(obj, key));
}
bool getUserDataBoolean(const json* obj, std::string_view key) {
    return getUserDataBoolean(field(obj, key));
}

// Hands back the same pointer, not a copy, so the result lives as long as the value it was read
// from.
const json* getUserDataTable(const json* arg) {
    return arg && (arg->is_object() || arg->is_array()) ? arg : nullptr;
}
const json* getUserDataTable(const json& arg) {
    return getUserDataTable(&arg);
}
const json* getUserDataTable(const json& obj, std::string_view key) {
    return getUserDataTable(field(obj, key));
}
const json* getUserDataTable(const json* obj, std::string_view key) {
    return getUserDataTable(field(obj, key));
}

// Strict about the type: a number gives nothing here, while plainText would write it out.
std::optional<std::string> getUserDataString(const json* arg) {
    if (arg && arg->is_string()) return arg->get<std::string>();
    return std::nullopt;
}
std::optional<std::string> getUserDataString(const json& arg) {
    return getUserDataString(&arg);
}
std::optional<std::string> getUserDataString(const json& obj, std::string_view key) {
    return getUserDataString(field(obj, key));
}
std::optional<std::string> getUserDataString(const json* obj, std::string_view key) {
    return getUserDataString(field(obj, key));
}

std::string plainText(const json* arg) {
    if (!arg) return {};
    if (arg->is_string()) return arg->get<std::string>();
    // Written from the integer itself, since a detour through double would round values beyond
    // 2^53.
    if (arg->is_number_integer()) return arg->dump();  // signed and unsigned, every digit
    if (arg->is_number()) return numberToString(arg->get<double>());
    return {};
}
std::string plainText(const json& arg) {
    return plainText(&arg);
}
std::string plainText(const json& obj, std::string_view key) {
    return plainText(field(obj, key));
}
std::string plainText(const json* obj, std::string_view key) {
    return plainText(field(obj, key));
}

// ---- Ids -------------------------------------------------------------------------------------------

bool Id::isZero() const {
    // Works on the characters, so a text id such as "000" is zero as well, whatever its length.
    return text_.find_first_not_of("-0") == std::string::npos;
}

bool Id::isPositive() const {
    // isZero is also true for empty text, so text_[0] is read only when there is a character.
    return !isZero() && text_[0] != '-';
}

void to_json(json& out, const Id& id) {
    // A text id goes out as a string again, which keeps leading zeros such as "007" and the type
    // it was read with.
    if (id.isText()) {
        out = id.text();
        return;
    }
    const std::string& t = id.text();
    std::int64_t small = 0;
    if (auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), small);
        ec == std::errc{} && p == t.data() + t.size()) {
        out = small;
        return;
    }
    // Reached when the digits do not fit a signed 64-bit value, as with 18446744073709551615,
    // which only the unsigned type holds.
    std::uint64_t large = 0;
    std::from_chars(t.data(), t.data() + t.size(), large);
    out = large;
}

// The quotes show which kind an id is: 7 is a number, "7" is text.
std::ostream& operator<<(std::ostream& out, const Id& id) {
    return id.isText() ? out << '"' << id.text() << '"' : out << id.text();
}

std::optional<Id> getUserDataId(const json* arg) {
    if (!arg) return std::nullopt;
    // Has to come before the next test, which is also true for unsigned numbers and would turn
    // those above INT64_MAX negative.
    if (arg->is_number_unsigned()) return Id(arg->get<std::uint64_t>());
    if (arg->is_number_integer()) return Id(arg->get<std::int64_t>());
    if (arg->is_number_float()) {
        double v = arg->get<double>();
        constexpr double exactLimit = 9007199254740992.0;  // 2^53
        // From 2^53 on, doubles skip whole numbers, so the id might not be the one that was sent.
        // The negated comparison refuses NaN too. 7.0 is taken as 7, 7.5 is refused.
        if (!(std::fabs(v) < exactLimit) || v != std::trunc(v)) return std::nullopt;
        return Id(static_cast<std::int64_t>(v));
    }
    if (!arg->is_string()) return std::nullopt;
    std::string_view digits = trimView(arg->get_ref<const std::string&>());
    // Digits only, after trimming: text with a sign, a point or an exponent is no id, though a
    // JSON number may be negative.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) return std::nullopt;
    std::uint64_t value = 0;
    // The parsed value serves only as a range check for 64 bits; the id keeps the trimmed text, so
    // "007" stays "007".
    if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc{})
        return std::nullopt;
    Id id;
    id.text_ = std::string(digits);
    id.isText_ = true;
    return id;
}
std::optional<Id> getUserDataId(const json& arg) {
    return getUserDataId(&arg);
}
std::optional<Id> getUserDataId(const json& obj, std::string_view key) {
    return getUserDataId(field(obj, key));
}
std::optional<Id> getUserDataId(const json* obj, std::string_view key) {
    return getUserDataId(field(obj, key));
}

// ---- Display formats -------------------------------------------------------------------------------

std::string boundedNumber(double value, std::size_t maxChars) {
    // With at least 2 the loop below starts at zero decimals or more, and the final bound has room
    // for a digit and its sign.
    maxChars = std::max<std::size_t>(maxChars, 2);
    if (std::isnan(value)) return "0";
    std::string text = std::isfinite(value) ? numberToString(value) : std::string();
    if (!text.empty() && text.size() <= maxChars && text.find('e') == std::string::npos) return text;
    // Fewer decimals first: a whole number that fits is shown whole.
    if (std::fabs(value) < 1e15) {
        // Tries the most decimals that could fit and drops one each round. With maxChars 6,
        // 3.14159265 is rounded to four decimals and returned as "3.1416".
        for (int decimals = static_cast<int>(maxChars) - 2; decimals >= 0; --decimals) {
            double scale = std::pow(10.0, decimals);
            text = numberToString(std::round(value * scale) / scale);
            if (text.size() <= maxChars && text.find('e') == std::string::npos) return text;
        }
    }
    // Written in place: g++ 12 at -O3 warns falsely about "-" + std::string(...).
    std::string bound(maxChars, '9');
    // What is left is too wide even when whole, so a limit is shown: with maxChars 6, 1234567
    // gives "99999+" and -1234567 gives "-99999".
    if (value > 0)
        bound.back() = '+';
    else
        bound.front() = '-';
    return bound;
}

std::string getCoinUnit(double coin, int weight) {
    // Comparisons with NaN are false, so without this it would slip past both thresholds into the
    // "k" branch.
    if (std::isnan(coin)) coin = 0;
    // The unit divisors stay 1000 and 10000 whatever the weight; only the thresholds move.
    const double low = std::pow(10.0, weight);
    const double high = low * 10;
    // Negative amounts also leave here, however large, so the units below are used for coins at or
    // above low. With weight 3, 1500 becomes "1.5k" and 12345 becomes "1.2w".
    if (coin < low) return boundedNumber(coin, kCoinChars);
    std::string text = coin >= high ? oneDecimal(coin / 10000, "w") : oneDecimal(coin / 1000, "k");
    // Past 9999.9w (or a weight's "k" of as many characters) the counter would spill out of its box.
    bool fits = std::isfinite(coin) && text.size() <= kCoinChars;
    // Positive infinity and amounts whose text is too long share this fixed label.
    return fits ? text : std::string("9999w+");
}

std::string getCoinUnit(std::optional<double> coin, int weight) {
    return getCoinUnit(coin.value_or(0), weight);
}

// Shows the larger units and drops the rest: 3725 gives 1时2分 without its 5 seconds, and 90061
// gives 1天1时1分. Negative values fall in the first branch and appear as plain seconds.
std::string stampToTimer(std::int64_t sec) {
    using std::to_string;
    if (sec < 60) return to_string(sec) + "秒";
    if (sec < 3600) return to_string(sec / 60) + "分" + to_string(sec % 60) + "秒";
    if (sec < 86400) return to_string(sec / 3600) + "时" + to_string(sec % 3600 / 60) + "分";
    return to_string(sec / 86400) + "天" + to_string(sec % 86400 / 3600) + "时" + to_string(sec % 3600 / 60) +
           "分";
}

std::vector<std::string> splitNum(std::int64_t num) {
    // Above 99999 the number is cut to thousands, not rounded: 123999 gives "123k", split into
    // "1", "2", "3" and "k". Negative numbers are not shortened.
    std::string text = num > 99999 ? std::to_string(num / 1000) + "k" : std::to_string(num);
    std::vector<std::string> out;
    out.reserve(text.size());
    // One string per byte is one per character here, since the text holds only ASCII digits, a
    // minus sign or "k".
    for (char c : text) out.emplace_back(1, c);
    return out;
}

// ---- Dates, lists and files ------------------------------------------------------------------------

std::string trim(std::string_view s) {
    return std::string(trimView(s));
}

// Collects up to six parts in the order year, month, day, hour, minute, second, and reads them as
// local time. In text each run of digits is a part and everything between is a separator, so
// "2024-03-05 08:30" gives five parts and a seventh run, such as milliseconds, is ignored.
std::int64_t dataToTimeStamp(const json* dataStr) {
    std::vector<std::optional<std::int64_t>> parts;
    if (dataStr && dataStr->is_string()) {
        std::string_view s = trimView(dataStr->get_ref<const std::string&>());
        for (std::size_t i = 0; i < s.size() && parts.size() < 6;) {
            if (!isDigit(s[i])) {
                ++i;
                continue;
            }
            // Saturates far above every calendar field, so a long run cannot overflow; it is refused below.
            std::int64_t v = 0;
            for (; i < s.size() && isDigit(s[i]); ++i)
                if (v < 1'000'000'000'000) v = v * 10 + (s[i] - '0');
            parts.push_back(v);
        }
    } else if (dataStr && dataStr->is_array()) {
        for (std::size_t i = 0; i < 6 && i < dataStr->size(); ++i) {
            // An element that is no number still takes its place, so the parts after it do not
            // shift. It is refused later if it is part of the date, and replaced by the default if
            // it is part of the time.
            auto v = tonumber((*dataStr)[i]);
            // Held to the same bound as a run of digits: the year and month shift below must not
            // overflow on a part that is refused anyway.
            constexpr std::int64_t kBound = 1'000'000'000'000;
            parts.push_back(v ? std::optional(std::clamp(toInt64(*v), -kBound, kBound)) : std::nullopt);
        }
    } else {
        stage::log("传递进来的日期时间参数不合法");
        return -1;
    }

    // A part beyond the end reads as missing, so short input needs no separate case.
    auto part = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::nullopt; };
    auto year = part(0), month = part(1), day = part(2);
    if (!year || !month || !day) return -1;
    // std::tm counts years from 1900 and months from 0, so 2024 and 3 become 124 and 2. A date
    // without a time means noon: the hour defaults to 12, minute and second to 0.
    const std::int64_t fields[] = {*year - 1900,         *month - 1,          *day,
                                   part(3).value_or(12), part(4).value_or(0), part(5).value_or(0)};
    // Checked before the casts below, which would otherwise turn an oversized part into some other
    // date. Smaller excess is left to mktime, which carries it over: 30 February 2024 becomes 1
    // March.
    for (std::int64_t f : fields)
        if (!fitsInt(f)) return -1;

    std::tm tm{};
    tm.tm_year = static_cast<int>(fields[0]);
    tm.tm_mon = static_cast<int>(fields[1]);
    tm.tm_mday = static_cast<int>(fields[2]);
    tm.tm_hour = static_cast<int>(fields[3]);
    tm.tm_min = static_cast<int>(fields[4]);
    tm.tm_sec = static_cast<int>(fields[5]);
    // A negative flag lets mktime work out whether daylight saving applies at that moment; 0 would
    // declare that it does not.
    tm.tm_isdst = -1;
    // mktime answers -1 itself when the normalised moment cannot be represented.
    return static_cast<std::int64_t>(std::mktime(&tm));
}

std::int64_t dataToTimeStamp(const json& dataStr) {
    return dataToTimeStamp(&dataStr);
}
std::int64_t dataToTimeStamp(const json& obj, std::string_view key) {
    return dataToTimeStamp(field(obj, key));
}
std::int64_t dataToTimeStamp(const json* obj, std::string_view key) {
    return dataToTimeStamp(field(obj, key));
}

// Copies the elements into a new array and leaves tab as it was. Anything but an array, an object
// included, gives an empty array.
json reverseTable(const json& tab) {
    json out = json::array();
    if (!tab.is_array()) return out;
    for (auto it = tab.rbegin(); it != tab.rend(); ++it) out.push_back(*it);
    return out;
}

// Besides answering, logs the name when nothing is found, so a call that merely probes for an
// optional file also leaves a log line.
bool isFileExist(std::string_view arg) {
    if (stage::FileUtils::instance().isFileExist(arg)) return true;
    stage::log(std::string("缺少资源") + std::string(arg));
    return false;
}

}  // namespace appdf
