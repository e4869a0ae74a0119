/*
 * Pins down the appdf helpers: number parsing, lenient readers that turn loosely typed JSON into
 * numbers, booleans, tables, texts and ids, number and duration formats, local dates, and small
 * lookups in lists, files and pet tables. Where many inputs share one check they stand in an array
 * of cases, and a failure names its input. The readers take either a pointer, with null for an
 * absent value, or a record and a key. Tests that change process-wide state, such as the time zone
 * or the file search paths, put it back afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "stage/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using nlohmann::json;
using testsupport::LogCapture;

namespace {

// Runs a test in a fixed time zone and puts the previous one back afterwards.
class ScopedTimeZone {
public:
    // The old value is copied before setenv runs, since the pointer from getenv may no longer hold
    // once the variable changes.
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        // Makes the C library's time functions take up the new zone.
        tzset();
    }
    ~ScopedTimeZone() {
        // A variable that was not set before is removed again and not left behind as an empty
        // text, which is a different state.
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

// Text for failure traces. Absent gets a form of its own, so it is not mistaken for the "null"
// that dump gives for a JSON null.
std::string show(const std::optional<json>& v) {
    return v ? v->dump() : std::string("<absent>");
}
const json* ptr(const std::optional<json>& v) {
    // Points into the optional, so `v` must outlive the result. The table checks rely on this
    // identity: they compare addresses, not contents.
    return v ? &*v : nullptr;
}

}  // namespace

TEST(AppdfParseNumber, FollowsTheNumberGrammarOnly) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // The whole text has to be one number, with white space allowed around it. A decimal needs a
    // digit and a complete exponent, and hexadecimal takes whole digits only. Too small becomes 0,
    // as with 1e-400, but too large gives nothing, as with 1e999, and the words for infinity and
    // NaN are refused.
    const Case cases[] = {
        {"12", 12},
        {" 12 ", 12},
        {"\t\n12\r\f\v", 12},
        {"+12", 12},
        {"-12", -12},
        {"0012", 12},
        {"1.5", 1.5},
        {".5", 0.5},
        {"5.", 5},
        {"-.25", -0.25},
        {"1e3", 1000},
        {"1E+3", 1000},
        {"2.5e-1", 0.25},
        {"0x10", 16},
        {"0X1f", 31},
        {"-0x10", -16},
        {" 0xff ", 255},
        {"1e-400", 0},
        {"0.0000001e-400", 0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"e5", std::nullopt},
        {"1,5", std::nullopt},
        {"0x", std::nullopt},
        {"0xg", std::nullopt},
        {"0x1.8", std::nullopt},
        {"0x1p3", std::nullopt},
        {"x10", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"infinity", std::nullopt},
        {"nan", std::nullopt},
        {"NaN", std::nullopt},
        {"1e999", std::nullopt},
        {"-1e999", std::nullopt},
        {"0.1e400", std::nullopt},
        {"\xc2\xa0"
         "12",
         std::nullopt},          // no-break space is no white space here
        {"１２", std::nullopt},  // full-width digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(appdf::parseNumber(c.text), c.expected);
    }
    // Three hundred hexadecimal digits make a value near 2 to the power 1200, while a double ends
    // at about 2 to the power 1024.
    EXPECT_FALSE(appdf::parseNumber("0x" + std::string(300, 'f')));  // would be infinite
    // The explicit length keeps the zero byte in the view. It has to be refused like any other
    // stray character and must not end the text early, which would read as 12.
    EXPECT_EQ(appdf::parseNumber(std::string_view("12\0", 3)), std::nullopt);
}

TEST(AppdfLenientReaders, ReadEveryKindOfValue) {
    // Self means the reader returns its own argument, None that it returns a null pointer.
    enum Table { None, Self };
    struct Case {
        std::optional<json> arg;
        bool isnil;
        // Three ways to have no number: absent and null read as 0, text that is no number gives
        // nothing, and booleans, records and lists give -1.
        std::optional<double> value;
        // A number is true unless it is 0, and a text is true unless it reads as 0. So "0.0" and
        // "0x0" are false, while "" and "abc" are true. JSON booleans read as false, even true
        // itself.
        bool boolean;
        Table table;
        std::optional<std::string> string;
    };
    // 18446744073709551615 has no exact double. Both the reader and the expected literal round to
    // 2 to the power 64, so they still match; ids go through getUserDataId, which keeps the
    // digits.
    const Case cases[] = {
        {std::nullopt, true, 0, false, None, std::nullopt},
        {json(nullptr), true, 0, false, None, std::nullopt},
        {json(0), false, 0, false, None, std::nullopt},
        {json(12), false, 12, true, None, std::nullopt},
        {json(-3.5), false, -3.5, true, None, std::nullopt},
        {json(0.0), false, 0, false, None, std::nullopt},
        {json(18446744073709551615u), false, 18446744073709551615.0, true, None, std::nullopt},
        {json("12"), false, 12, true, None, "12"},
        {json(" 12 "), false, 12, true, None, " 12 "},
        {json("0"), false, 0, false, None, "0"},
        {json("0.0"), false, 0, false, None, "0.0"},
        {json("2"), false, 2, true, None, "2"},
        {json("0x10"), false, 16, true, None, "0x10"},
        {json("0x0"), false, 0, false, None, "0x0"},
        {json("abc"), false, std::nullopt, true, None, "abc"},
        {json("yes"), false, std::nullopt, true, None, "yes"},
        {json(""), false, std::nullopt, true, None, ""},
        {json("inf"), false, std::nullopt, true, None, "inf"},
        {json("nan"), false, std::nullopt, true, None, "nan"},
        {json("1e999"), false, std::nullopt, true, None, "1e999"},
        {json(true), false, -1, false, None, std::nullopt},
        {json(false), false, -1, false, None, std::nullopt},
        {json::object(), false, -1, false, Self, std::nullopt},
        {json{{"a", 1}}, false, -1, false, Self, std::nullopt},
        {json::array(), false, -1, false, Self, std::nullopt},
        {json::array({1, 2}), false, -1, false, Self, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(show(c.arg));
        const json* arg = ptr(c.arg);
        EXPECT_EQ(appdf::isnil(arg), c.isnil);
        EXPECT_EQ(appdf::getUserDataValue(arg), c.value);
        EXPECT_EQ(appdf::getUserDataBoolean(arg), c.boolean);
        EXPECT_EQ(appdf::getUserDataTable(arg), c.table == Self ? arg : nullptr);
        EXPECT_EQ(appdf::getUserDataString(arg), c.string);

        // The same value as a field of a record reads the same.
        json obj = json::object();
        // An absent argument leaves the key out, while a null is stored under it, so the keyed
        // readers meet both forms of nothing.
        if (c.arg) obj["k"] = *c.arg;
        EXPECT_EQ(appdf::isnil(obj, "k"), c.isnil);
        EXPECT_EQ(appdf::getUserDataValue(obj, "k"), c.value);
        EXPECT_EQ(appdf::getUserDataBoolean(obj, "k"), c.boolean);
        // The record holds a copy at another address, so only the presence of a table can be
        // compared here.
        EXPECT_EQ(appdf::getUserDataTable(obj, "k") != nullptr, c.table == Self);
        EXPECT_EQ(appdf::getUserDataString(obj, "k"), c.string);
        // The same readers through a pointer to the record, which has to make no difference.
        EXPECT_EQ(appdf::isnil(&obj, "k"), c.isnil);
        EXPECT_EQ(appdf::getUserDataValue(&obj, "k"), c.value);
        EXPECT_EQ(appdf::getUserDataBoolean(&obj, "k"), c.boolean);
        EXPECT_EQ(appdf::getUserDataString(&obj, "k"), c.string);
    }
}

TEST(AppdfLenientReaders, FieldOfSomethingThatIsNoRecordIsAbsent) {
    // None of these has named fields, not even the text that equals the key. They read as absent,
    // where json's own at() would throw.
    const json notRecords[] = {json(nullptr), json(5), json("k"), json::array({1})};
    for (const auto& obj : notRecords) {
        SCOPED_TRACE(obj.dump());
        EXPECT_EQ(appdf::field(obj, "k"), nullptr);
        EXPECT_TRUE(appdf::isnil(obj, "k"));
        EXPECT_EQ(appdf::getUserDataValue(obj, "k"), 0);
    }
    EXPECT_EQ(appdf::field(nullptr, "k"), nullptr);
    // A null record gives the same answers as a missing field: nil, 0, false, no table and no
    // text.
    const json* absentRecord = nullptr;
    EXPECT_TRUE(appdf::isnil(absentRecord, "k"));
    EXPECT_EQ(appdf::getUserDataValue(absentRecord, "k"), 0);
    EXPECT_FALSE(appdf::getUserDataBoolean(absentRecord, "k"));
    EXPECT_EQ(appdf::getUserDataTable(absentRecord, "k"), nullptr);
    EXPECT_EQ(appdf::getUserDataString(absentRecord, "k"), std::nullopt);

    // isnil is true for a null field and for a missing one alike; only field tells the two apart.
    json record = {{"present", nullptr}};
    ASSERT_NE(appdf::field(record, "present"), nullptr);  // null is kept apart from absent
    EXPECT_TRUE(appdf::field(record, "present")->is_null());
    EXPECT_EQ(appdf::field(record, "missing"), nullptr);
}

TEST(AppdfLenientReaders, TableIsTheValueItself) {
    json reply = {{"data", {{"list", {1, 2}}}}};
    const json* data = appdf::getUserDataTable(reply, "data");
    ASSERT_NE(data, nullptr);
    // The pointer leads into `reply` itself, so no copy is made, and it holds only as long as
    // `reply` lives and keeps that entry.
    EXPECT_EQ(data, &reply["data"]);
    EXPECT_EQ(appdf::getUserDataTable(data ? &(*data)["list"] : nullptr), &reply["data"]["list"]);
}

TEST(AppdfElement, ReachesListEntries) {
    // The braces make a list here, since the entries are not pairs of key and value.
    json list = {10, "x"};
    EXPECT_EQ(appdf::getUserDataValue(appdf::element(list, 0)), 10);
    EXPECT_EQ(appdf::getUserDataString(appdf::element(list, 1)), "x");
    EXPECT_EQ(appdf::element(list, 2), nullptr);
    // A record is not a list, even when it has a key that looks like the index.
    const json record = {{"0", 1}};
    EXPECT_EQ(appdf::element(record, 0), nullptr);
    EXPECT_EQ(appdf::element(nullptr, 0), nullptr);
}

TEST(AppdfIds, KeepEveryDigitAndTheFormTheServerUsed) {
    struct Case {
        const char* what;
        json arg;
        std::optional<std::string> digits;  // nothing: no id
        bool isText;
        bool positive;
    };
    // 9007199254740993 is the first whole number a double cannot hold, so any detour through a
    // double would change its last digit. Whole doubles are accepted only while they are exact, as
    // 42.0 is. Text must consist of digits once the white space is trimmed, and its value has to
    // fit into 64 bits: 18446744073709551615 still does, one more does not.
    const Case cases[] = {
        {"small integer", 12, "12", false, true},
        {"zero", 0, "0", false, false},
        {"negative integer", -5, "-5", false, false},
        {"2^53 + 1", std::uint64_t{9007199254740993ULL}, "9007199254740993", false, true},
        {"2^64 - 1", std::uint64_t{18446744073709551615ULL}, "18446744073709551615", false, true},
        {"whole double", 42.0, "42", false, true},
        {"text", "9007199254740993", "9007199254740993", true, true},
        {"text with white space", " 77\t", "77", true, true},
        {"text with leading zeros", "007", "007", true, true},
        {"zero text", "000", "000", true, false},
        {"text of 2^64 - 1", "18446744073709551615", "18446744073709551615", true, true},
        {"text past 64 bits", "18446744073709551616", std::nullopt, false, false},
        {"fraction", 1.5, std::nullopt, false, false},
        {"double past 2^53", 9007199254740994.0, std::nullopt, false, false},
        {"signed text", "-5", std::nullopt, false, false},
        {"text with a fraction", "12.0", std::nullopt, false, false},
        {"hexadecimal text", "0x10", std::nullopt, false, false},
        {"empty text", "", std::nullopt, false, false},
        {"boolean", true, std::nullopt, false, false},
        {"null", nullptr, std::nullopt, false, false},
        {"record", json::object(), std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto id = appdf::getUserDataId(c.arg);
        ASSERT_EQ(id.has_value(), c.digits.has_value());
        // Without an id there is nothing further to read; the last two columns of such rows are
        // fillers.
        if (!id) continue;
        EXPECT_EQ(id->text(), *c.digits);
        EXPECT_EQ(id->isText(), c.isText);
        EXPECT_EQ(id->isPositive(), c.positive);
        // A body sends it back in the form it came in.
        EXPECT_EQ(json(*id), c.isText ? json(*c.digits) : c.arg);
    }
    EXPECT_FALSE(appdf::getUserDataId(json::object(), "id"));
    EXPECT_EQ(appdf::getUserDataId(json{{"id", 3}}, "id"), appdf::Id(3));
    // A default id is the number zero, so it equals Id(0) and can stand for "none" in a zero
    // check.
    EXPECT_TRUE(appdf::Id().isZero());
    EXPECT_EQ(appdf::Id(), appdf::Id(0));
}

TEST(AppdfPlainText, ShowsEveryDigitOfAWholeNumber) {
    struct Case {
        json arg;
        std::string text;
    };
    // Whole numbers keep all their digits, which a conversion to double would lose for
    // 9007199254740993. A whole double drops its fraction, so 12.0 shows as "12". Text passes
    // unchanged, and booleans, null and lists give an empty text.
    const Case cases[] = {
        {5, "5"},
        {std::uint64_t{9007199254740993ULL}, "9007199254740993"},
        {std::int64_t{123456789012345678LL}, "123456789012345678"},
        {std::int64_t{-9007199254740993LL}, "-9007199254740993"},
        {std::uint64_t{18446744073709551615ULL}, "18446744073709551615"},
        {2.5, "2.5"},
        {12.0, "12"},
        {"1.5万", "1.5万"},
        {"", ""},
        {true, ""},
        {nullptr, ""},
        {json::array({1}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg.dump());
        EXPECT_EQ(appdf::plainText(c.arg), c.text);
    }
    EXPECT_EQ(appdf::plainText(nullptr), "");
    EXPECT_EQ(appdf::plainText(json{{"num", 7}}, "num"), "7");
    EXPECT_EQ(appdf::plainText(json{{"num", 7}}, "none"), "");
}

TEST(AppdfNumbers, ToInt64SaturatesAndNumberToStringIsPlain) {
    struct IntCase {
        double in;
        std::int64_t out;
    };
    // The fraction is cut towards zero, NaN gives 0, and a value out of range stops at the nearest
    // limit, where a plain cast would be undefined. 9223372036854775807.0 is stored as 2 to the
    // power 63, one past the largest integer, so it takes the limit as well.
    const IntCase ints[] = {
        {12.9, 12},
        {-12.9, -12},
        {std::nan(""), 0},
        {1e300, std::numeric_limits<std::int64_t>::max()},
        {-1e300, std::numeric_limits<std::int64_t>::min()},
        {9223372036854775807.0, std::numeric_limits<std::int64_t>::max()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : ints) EXPECT_EQ(appdf::toInt64(c.in), c.out) << c.in;

    struct TextCase {
        double in;
        const char* out;
    };
    // Negative zero loses its sign, and no result uses an exponent. At 1e15 a double still holds
    // steps of 0.125, so the added half has to survive.
    const TextCase texts[] = {
        {0, "0"},
        {-0.0, "0"},
        {12, "12"},
        {-3, "-3"},
        {100000, "100000"},
        {0.5, "0.5"},
        {12.25, "12.25"},
        // plain digits from 1e15 on as below it, and plain decimals however small
        {1e15, "1000000000000000"},
        {1e16, "10000000000000000"},
        {1e20, "100000000000000000000"},
        {-2.5e17, "-250000000000000000"},
        {1e15 + 0.5, "1000000000000000.5"},
        {1e-7, "0.0000001"},
    };
    for (const auto& c : texts) EXPECT_EQ(appdf::numberToString(c.in), c.out) << c.in;
}

TEST(AppdfFormats, GetCoinUnit) {
    struct Case {
        std::optional<double> coin;
        // The shortening starts at ten to the power `weight`: from there the value is divided by
        // 1000 and gets "k", and from ten times that it is divided by 10000 and gets "w". With
        // weight 4, 12345 gives "12.3k" and 123456 gives "12.3w"; with weight 3 the steps are at
        // 1000 and 10000.
        int weight;
        const char* expected;
    };
    // The unit is chosen before rounding, so 99999 becomes 99.999 and then "100.0k" without moving
    // on to "w". At the top, 99999999 would round to 10000.0w and therefore turns into the bounded
    // form. Negative amounts get no unit.
    const Case cases[] = {
        {std::nullopt, 4, "0"},
        {0, 4, "0"},
        {9999, 4, "9999"},
        {10000, 4, "10.0k"},
        {12345, 4, "12.3k"},
        {12350, 4, "12.3k"},  // 12.35 is not exact in binary: printf rounds what is
                              // stored
        {99999, 4, "100.0k"},
        {100000, 4, "10.0w"},
        {123456, 4, "12.3w"},
        {99'990'000, 4, "9999.0w"},
        // Past what the counter's box holds: bounded, never hundreds of digits.
        {99'999'999, 4, "9999w+"},
        {1e12, 4, "9999w+"},
        {1e308, 4, "9999w+"},
        {std::numeric_limits<double>::infinity(), 4, "9999w+"},
        {-1e300, 4, "-999999"},
        {-std::numeric_limits<double>::infinity(), 4, "-999999"},
        {std::numeric_limits<double>::quiet_NaN(), 4, "0"},
        {1234.5678, 4, "1234.57"},
        {1e10, 10, "9999w+"},
        {-50000, 4, "-50000"},
        {12.5, 4, "12.5"},
        {999, 3, "999"},
        {1000, 3, "1.0k"},
        {10000, 3, "1.0w"},
        {99999, 5, "99999"},
        {100000, 5, "100.0k"},
        {1000000, 5, "100.0w"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coin ? std::to_string(*c.coin) : "absent");
        EXPECT_EQ(appdf::getCoinUnit(c.coin, c.weight), c.expected);
    }
    EXPECT_EQ(appdf::getCoinUnit(12345), "12.3k");  // the default weight is 4
    // Long fractions, tiny values and huge ones of either sign all have to keep within the limit.
    for (double coin : {0.1234567, 9999.0, 12345.0, 1e300, -1e300, 1e-300, -0.000123456})
        EXPECT_LE(appdf::getCoinUnit(coin).size(), appdf::kCoinChars) << coin;
}

TEST(AppdfFormats, BoundedNumberFitsItsBox) {
    struct Case {
        double value;
        std::size_t chars;
        const char* expected;
    };
    // A whole part that does not fit becomes nines and a plus sign, so 1000000 in 6 characters
    // gives "99999+"; on the negative side it is nines without a plus. A fraction is only rounded
    // to the room left: a third gives "0.3333". In 5 characters 99999.7 would round to 100000,
    // which is too long, hence "9999+".
    const Case cases[] = {
        {356, 6, "356"},
        {999999, 6, "999999"},
        {1000000, 6, "99999+"},
        {-1e300, 6, "-99999"},
        {1e300, 6, "99999+"},
        {std::numeric_limits<double>::infinity(), 6, "99999+"},
        {std::numeric_limits<double>::quiet_NaN(), 6, "0"},
        {0.5, 6, "0.5"},
        {1.0 / 3, 6, "0.3333"},
        {99999.7, 5, "9999+"},
        {-12.75, 5, "-12.8"},
        {1e-300, 6, "0"},
        {3e9, 10, "3000000000"},
        {3e10, 10, "999999999+"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(appdf::boundedNumber(c.value, c.chars), c.expected) << c.value;
        EXPECT_LE(appdf::boundedNumber(c.value, c.chars).size(), c.chars) << c.value;
    }
}

TEST(AppdfFormats, StampToTimer) {
    struct Case {
        std::int64_t sec;
        const char* expected;
    };
    // Seconds are shown only below one hour: 3661 is 1 hour, 1 minute and 1 second and loses the
    // second. From one day on there are days, hours and minutes, zeros included, so 90061 = 86400
    // + 3600 + 60 + 1 gives one of each. A negative count is shown as plain seconds.
    const Case cases[] = {
        {0, "0秒"},
        {59, "59秒"},
        {60, "1分0秒"},
        {61, "1分1秒"},
        {3599, "59分59秒"},
        {3600, "1时0分"},
        {3661, "1时1分"},
        {86399, "23时59分"},
        {86400, "1天0时0分"},
        {90061, "1天1时1分"},
        {100 * 86400 + 59, "100天0时0分"},
        {-5, "-5秒"},
    };
    for (const auto& c : cases) EXPECT_EQ(appdf::stampToTimer(c.sec), c.expected) << c.sec;
}

TEST(AppdfFormats, SplitNum) {
    using V = std::vector<std::string>;
    struct Case {
        std::int64_t num;
        V expected;
    };
    // Up to 99999 each digit gets an entry of its own. From 100000 on the last three digits are
    // cut off without rounding and replaced by "k", so 123456 becomes 1, 2, 3, k. A minus sign is
    // an entry too.
    const Case cases[] = {
        {0, {"0"}},
        {7, {"7"}},
        {99999, {"9", "9", "9", "9", "9"}},
        {100000, {"1", "0", "0", "k"}},
        {123456, {"1", "2", "3", "k"}},
        {1234567, {"1", "2", "3", "4", "k"}},
        {-12, {"-", "1", "2"}},
    };
    for (const auto& c : cases) EXPECT_EQ(appdf::splitNum(c.num), c.expected) << c.num;
}

TEST(AppdfTrim, RemovesSurroundingWhiteSpaceOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only single-byte white space is removed. The three leading bytes of the last case stay, as
    // does a blank between words.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"abc", "abc"},
        {" \t\r\n a b \v\f", "a b"},
        {"x  ", "x"},
        {"\xe3\x80\x80"
         "a",
         "\xe3\x80\x80"
         "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(appdf::trim(c.in), c.out) << c.in;
}

TEST(AppdfDataToTimeStamp, ReadsDigitRunsAsLocalTime) {
    // Fixes the zone, so the expected stamps do not depend on the machine that runs the test.
    ScopedTimeZone utc("UTC");
    struct Case {
        json arg;
        std::int64_t expected;
    };
    // The numbers stand for year, month, day, hour, minute and second, whatever separates them,
    // and without a full date the result is -1. Noon of 2024-01-02 is 1704196800; 03:04:05 lies
    // 32155 seconds earlier, at 1704164645. In the last two rows the year less 1900 and the month
    // less 1 are both 2 to the power 31, one more than the int fields of struct tm can hold.
    const Case cases[] = {
        {"2024-01-02 03:04:05", 1704164645},
        {"  2024/01/02T03.04.05  ", 1704164645},
        {"2024年1月2日 3时4分5秒 7 8", 1704164645},        // runs after the sixth are ignored
        {"2024-01-02", 1704196800},                        // no time: noon
        {"2024-01-02 03", 1704164400},                     // hour only: minute and second 0
        {"2023-14-01 12:00:00", 1709294400 - 29 * 86400},  // month 14 rolls into 2024-02
        {"2024-02-30 12:00:00", 1709294400},               // day 30 of February rolls into March 1
        {"2024-01", -1},
        {"2024", -1},
        {"", -1},
        {"no digits", -1},
        {json::array({2024, 1, 2, 3, 4, 5}), 1704164645},
        {json::array({"2024", " 1 ", "2", "3", 4, 5, 99}), 1704164645},
        {json::array({2024, 1, 2}), 1704196800},
        {json::array({2024, 1, 2, nullptr}), 1704196800},  // an unreadable hour counts as missing
        {json::array({2024, 1}), -1},
        {json::array({2024, "x", 2}), -1},
        {json::array({2024, nullptr, 2}), -1},
        {json::array(), -1},
        // Parts too large for the calendar are refused instead of overflowing.
        {"99999999999999999999-01-01", -1},
        {"2024-99999999999999-01", -1},
        {"2024-01-01 99999999999999999999:00:00", -1},
        {json::array({1e300, 1, 1}), -1},
        {json::array({2024, 1, 1, -1e300}), -1},
        {json::array({-1e300, 1, 1}), -1},  // the year's and the month's shifts once overflowed here
        {json::array({2024, -1e22, 1}), -1},
        {json::array({2147483648.0 + 1900, 1, 1}), -1},
        {json::array({2024, 2147483648.0 + 1, 1}), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg.dump());
        EXPECT_EQ(appdf::dataToTimeStamp(c.arg), c.expected);
    }
}

TEST(AppdfDataToTimeStamp, LetsTheSystemDecideDaylightSaving) {
    // The rule is spelled out in the string, so no zone file is needed: one hour ahead of UTC, and
    // two from the last Sunday in March to the last Sunday in October.
    ScopedTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
    // Noon in January is 11:00 UTC, so 3600 seconds less. Noon in July is 10:00 UTC, so 7200 less;
    // with standard time assumed all year the second stamp would be an hour too late.
    EXPECT_EQ(appdf::dataToTimeStamp(json("2024-01-02 12:00:00")), 1704196800 - 3600);
    EXPECT_EQ(appdf::dataToTimeStamp(json("2024-07-01 12:00:00")), 1719835200 - 7200);
}

TEST(AppdfDataToTimeStamp, RefusesOtherKindsWithALogLine) {
    // Only texts and lists are read as dates. A plain number is refused even when its digits look
    // like one.
    const std::optional<json> args[] = {std::nullopt, json(nullptr), json(20240102), json(true),
                                        json::object()};
    for (const auto& a : args) {
        SCOPED_TRACE(show(a));
        // A new capture for each case, so the single expected line belongs to this call.
        LogCapture log;
        EXPECT_EQ(appdf::dataToTimeStamp(ptr(a)), -1);
        EXPECT_EQ(log.lines, std::vector<std::string>{"传递进来的日期时间参数不合法"});
    }
    // One capture spans both calls: the missing field adds a line and the short text adds none, so
    // the count stays at 1.
    LogCapture log;
    EXPECT_EQ(appdf::dataToTimeStamp(json::object(), "missing"), -1);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(appdf::dataToTimeStamp(json("2024")), -1);  // a text without a date is no kind error
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(AppdfReverseTable, MakesANewReversedList) {
    struct Case {
        json in;
        json out;
    };
    // Anything that is not a list, null and records included, gives an empty list.
    const Case cases[] = {
        {json::array(), json::array()},
        {json::array({1}), json::array({1})},
        {json::array({1, "b", nullptr, json::object()}), json::array({json::object(), nullptr, "b", 1})},
        {json(nullptr), json::array()},
        {json{{"a", 1}}, json::array()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.dump());
        // A copy that may be changed, so a reversal in place would show up in the comparison with
        // the original below.
        json arg = c.in;
        EXPECT_EQ(appdf::reverseTable(arg), c.out);
        EXPECT_EQ(arg, c.in);
    }
    // The same function also takes a vector of strings, such as the entries splitNum returns, and
    // leaves that one untouched too.
    std::vector<std::string> digits = appdf::splitNum(123);
    EXPECT_EQ(appdf::reverseTable(digits), (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(digits, (std::vector<std::string>{"1", "2", "3"}));
}

TEST(AppdfIsFileExist, LooksThroughTheSearchPathsAndReportsMissingFiles) {
    auto& files = stage::FileUtils::instance();
    // The file lookup is shared by the whole process, so its root and paths are saved here and put
    // back at the end; otherwise later tests would search in the temporary folder.
    const std::string oldRoot = files.dataRoot();
    const auto oldPaths = files.searchPaths();
    testsupport::TempDir root;
    testsupport::writeTextFile(root.file("res/icon/coin.png"), "x");
    files.setDataRoot(root.path());
    files.clearSearchPaths();
    files.addSearchPath("src/");
    // The file lies under the second path, so finding it shows that the search goes on when the
    // first path has no match.
    files.addSearchPath("res/");

    {
        LogCapture log;
        EXPECT_TRUE(appdf::isFileExist("icon/coin.png"));
        // A hit logs nothing. Each miss adds one line with the name as it was asked for, without a
        // search path.
        EXPECT_TRUE(log.lines.empty());
        EXPECT_FALSE(appdf::isFileExist("icon/gem.png"));
        EXPECT_FALSE(appdf::isFileExist("icon"));  // a folder is no file
        EXPECT_EQ(log.lines, (std::vector<std::string>{"缺少资源icon/gem.png", "缺少资源icon"}));
    }

    files.setDataRoot(oldRoot);
    // The test's own paths are cleared first; without that they would stay in front of the old
    // ones.
    files.clearSearchPaths();
    for (const auto& p : oldPaths) files.addSearchPath(p);
}

TEST(AppdfFixedData, PetTablesAreIndexedByKind) {
    struct Case {
        std::int64_t kind;
        std::string_view logo, name, spine;
    };
    // Kinds count from 1 to 3. Anything outside that range, 0 and -1 included, gives an empty text
    // in all three tables, so a caller can look up a kind without checking it first.
    const Case cases[] = {
        {1, "dog", "狗狗", "gou"}, {2, "cat", "猫猫", "mao"}, {3, "dragon", "恐龙", "konglong"},
        {0, "", "", ""},           {4, "", "", ""},           {-1, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(appdf::petLogoImgs[c.kind], c.logo);
        EXPECT_EQ(appdf::petNames[c.kind], c.name);
        EXPECT_EQ(appdf::petLogoSpines[c.kind], c.spine);
    }
    // Only the presence of these texts is checked, so their wording can change without touching
    // the test.
    EXPECT_FALSE(appdf::txt_user().empty());
    EXPECT_FALSE(appdf::txt_ys().empty());
}
