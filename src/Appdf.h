#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Small helpers and fixed data shared by every screen. Server values reach the screens only through
// the lenient readers below, because the server sends the same value as a number, as a numeric text,
// as null or not at all.
//
// Every reader comes in these forms: a value that is present (`const json&`), a value that may be
// absent (`const json*`, null pointer = absent), and a field of a record that is present or may be
// absent (`obj`, `key`; a missing key, or an `obj` that is absent or no record, is absent). Absent and JSON
// null are different values, but the readers treat them alike.
namespace appdf {

using json = nlohmann::json;

// A literal 0 would silently convert to the null pointer and read as "absent"; pass json(0) instead.
template <class T>
concept Arithmetic = std::is_arithmetic_v<T>;

// ---- Access ----------------------------------------------------------------------------------------

// The field `key` of the record `obj`; null pointer when `obj` is no record or lacks the key.
const json* field(const json& obj, std::string_view key);
const json* field(const json* obj, std::string_view key);
// The element `index` (from 0) of the list `list`; null pointer when it is no list or too short.
const json* element(const json& list, std::size_t index);
const json* element(const json* list, std::size_t index);
const json* field(json&&, std::string_view) = delete;
const json* element(json&&, std::size_t) = delete;

// ---- Numbers ---------------------------------------------------------------------------------------

// A text that reads as a number: optional surrounding white space, an optional sign, then either
// decimal digits with an optional fraction and exponent, or "0x" followed by hexadecimal digits.
// Nothing else reads as a number: no "inf", "nan", hexadecimal fractions or exponents, and no value
// too large for a double (which would otherwise come back as infinity). A value too small for a
// double reads as 0.
std::optional<double> parseNumber(std::string_view text);

// The number of a JSON number or of a numeric text; nothing for every other value, absent included.
std::optional<double> tonumber(const json* arg);
std::optional<double> tonumber(const json& arg);
std::optional<double> tonumber(const json& obj, std::string_view key);
std::optional<double> tonumber(const json* obj, std::string_view key);
template <Arithmetic T>
std::optional<double> tonumber(T) = delete;

// A double as a whole number, rounded toward zero and held inside the range of int64 (NaN gives 0):
// converting an out-of-range double straight to an integer is undefined.
std::int64_t toInt64(double value);

// The plain decimal form of a number: whole numbers without a fraction, others in their shortest
// round-trip form ("12", "-3", "0.5", "12.25"), never with an exponent ("10000000000000000").
std::string numberToString(double value);

// ---- Lenient readers -------------------------------------------------------------------------------

// True for an absent value and for JSON null.
bool isnil(const json* arg);
bool isnil(const json& arg);
bool isnil(const json& obj, std::string_view key);
bool isnil(const json* obj, std::string_view key);
template <Arithmetic T>
bool isnil(T) = delete;

// Absent or null: 0. A number: itself. A text: its number, or nothing when it spells none.
// A boolean, a record or a list: -1.
std::optional<double> getUserDataValue(const json* arg);
std::optional<double> getUserDataValue(const json& arg);
std::optional<double> getUserDataValue(const json& obj, std::string_view key);
std::optional<double> getUserDataValue(const json* obj, std::string_view key);
template <Arithmetic T>
std::optional<double> getUserDataValue(T) = delete;

// True only for a number, or a text, that does not read as 0 (a text that spells no number is true).
// A JSON boolean is false, JSON true included.
bool getUserDataBoolean(const json* arg);
bool getUserDataBoolean(const json& arg);
bool getUserDataBoolean(const json& obj, std::string_view key);
bool getUserDataBoolean(const json* obj, std::string_view key);
template <Arithmetic T>
bool getUserDataBoolean(T) = delete;

// The record or list itself (not a copy); null pointer for anything else.
const json* getUserDataTable(const json* arg);
const json* getUserDataTable(const json& arg);
const json* getUserDataTable(const json& obj, std::string_view key);
const json* getUserDataTable(const json* obj, std::string_view key);
const json* getUserDataTable(json&&) = delete;
const json* getUserDataTable(json&&, std::string_view) = delete;

// The text only when the value is a text; a number is no text.
std::optional<std::string> getUserDataString(const json* arg);
std::optional<std::string> getUserDataString(const json& arg);
std::optional<std::string> getUserDataString(const json& obj, std::string_view key);
std::optional<std::string> getUserDataString(const json* obj, std::string_view key);
template <Arithmetic T>
std::optional<std::string> getUserDataString(T) = delete;

// The text of a value for showing it unchanged: a text itself, a whole JSON number in all its digits
// (a double would turn 9007199254740993 into ...992), any other number in its plain decimal form;
// empty for anything else, absent and null included.
std::string plainText(const json* arg);
std::string plainText(const json& arg);
std::string plainText(const json& obj, std::string_view key);
std::string plainText(const json* obj, std::string_view key);
template <Arithmetic T>
std::string plainText(T) = delete;

// ---- Ids -------------------------------------------------------------------------------------------

// An id exactly as the server gave it, for sending back: a JSON integer stays a 64-bit integer and
// goes back as a JSON integer; a text of decimal digits stays those digits and goes back as a text.
// A double holds 53 bits, so an id never passes through one: 9007199254740993 would go back as
// 9007199254740992, which names another player.
class Id {
public:
    Id() = default;  // 0: no id
    template <std::integral T>
    requires(!std::same_as<T, bool>) Id(T value)
        : text_(std::to_string(value)) {}  // NOLINT: an integer is an id as it stands

    // The digits, as they go into a header or a query; a negative integer starts with '-'.
    const std::string& text() const { return text_; }
    // Whether the server sent it as a text (and it goes back as one).
    bool isText() const { return isText_; }
    bool isZero() const;
    bool isPositive() const;

    friend bool operator==(const Id& a, const Id& b) { return a.text_ == b.text_; }

private:
    friend std::optional<Id> getUserDataId(const json* arg);
    std::string text_ = "0";
    bool isText_ = false;
};
void to_json(json& out, const Id& id);
std::ostream& operator<<(std::ostream& out, const Id& id);

// A JSON integer; a whole JSON number of a double's exact range (below 2^53); a text of decimal
// digits, surrounding white space aside, whose value fits 64 bits. Nothing for anything else: a
// fraction, a larger double, a sign or any other character in a text, a boolean, a record, null.
std::optional<Id> getUserDataId(const json* arg);
std::optional<Id> getUserDataId(const json& arg);
std::optional<Id> getUserDataId(const json& obj, std::string_view key);
std::optional<Id> getUserDataId(const json* obj, std::string_view key);
template <Arithmetic T>
std::optional<Id> getUserDataId(T) = delete;

// ---- Display formats -------------------------------------------------------------------------------

// A number shown in a box of `maxChars` characters (two at least): its plain decimal form, the
// fraction rounded until it fits; a number too large for the box shows the largest that fits before
// a "+" ("99999+"), one too small its negative bound ("-99999"). NaN shows "0".
std::string boundedNumber(double value, std::size_t maxChars);

// The characters the home's coin counter has room for.
inline constexpr std::size_t kCoinChars = 7;

// Below 10^weight the plain number; up to below 10^(weight+1) thousands with one decimal and "k";
// from there ten-thousands with one decimal and "w". An absent coin counts as 0. Never longer than
// kCoinChars: past "9999.9w" it is "9999w+", and the plain form is bounded as boundedNumber bounds it.
std::string getCoinUnit(double coin, int weight = 4);
std::string getCoinUnit(std::optional<double> coin, int weight = 4);

// Whole seconds as "59秒", "1分1秒", "1时1分" or "1天1时1分".
std::string stampToTimer(std::int64_t sec);

// The characters of a number, one text each; above 99999 its whole thousands followed by "k".
std::vector<std::string> splitNum(std::int64_t num);

// ---- Dates, lists and files ------------------------------------------------------------------------

// Without leading and trailing white space.
std::string trim(std::string_view s);

// Seconds since the epoch of a local date and time, given as a text (its runs of decimal digits are
// year, month, day, hour, minute, second) or as a list of up to six numbers or numeric texts. A missing
// hour counts as 12, a missing minute or second as 0. -1 without a year, month and day, for parts too
// large for the calendar, and (with a log line) for an absent value or one of another kind.
std::int64_t dataToTimeStamp(const json* dataStr);
std::int64_t dataToTimeStamp(const json& dataStr);
std::int64_t dataToTimeStamp(const json& obj, std::string_view key);
std::int64_t dataToTimeStamp(const json* obj, std::string_view key);
template <Arithmetic T>
std::int64_t dataToTimeStamp(T) = delete;

// A new list with the elements in reverse order; the argument is left as it is. Anything that is no
// list gives an empty list.
json reverseTable(const json& tab);
template <class T>
std::vector<T> reverseTable(const std::vector<T>& tab) {
    return {tab.rbegin(), tab.rend()};
}

// Whether the file is found through the search paths; logs "缺少资源" and the name when it is not.
bool isFileExist(std::string_view arg);

// ---- Fixed data ------------------------------------------------------------------------------------

// A table indexed by `PetKind` (1 dog, 2 cat, 3 dinosaur); any other kind gives an empty text.
struct PetKindTable {
    std::array<std::string_view, 3> entries;
    constexpr std::string_view operator[](std::int64_t kind) const {
        return kind >= 1 && kind <= static_cast<std::int64_t>(entries.size()) ? entries[kind - 1]
                                                                              : std::string_view{};
    }
    static constexpr std::size_t size() { return 3; }
};

// Picture-name prefixes; a pet's picture is the prefix, its evolution stage and ".png" under "icon".
inline constexpr PetKindTable petLogoImgs{{"dog", "cat", "dragon"}};
inline constexpr PetKindTable petNames{{"狗狗", "猫猫", "恐龙"}};
// Skeleton-name prefixes, shared by the home screen and the pet screen.
inline constexpr PetKindTable petLogoSpines{{"gou", "mao", "konglong"}};

// The user agreement and the privacy policy, shown whole in a scrolling text.
std::string_view txt_user();
std::string_view txt_ys();

}  // namespace appdf
