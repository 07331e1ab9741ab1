/*
 * Checks the ini text helpers: splitting text into items, reading booleans, longs, floored whole
 * numbers and bytes, and writing hex. Each conversion case gives a text and either the expected
 * value or the error number the conversion must throw as a RuntimeError. expectConversions runs
 * every case through the converter it is given.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "platform/text/core/RuntimeError.h"
#include "shell/core/IniFormat.h"

namespace qzn::test {
namespace {

constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

TEST(IniFormat, SplitsItemsAtCommasAndLineEnds) {
    struct Case {
        const char* text;
        QStringList items;
    };
    // Items end at a comma, a CRLF, a lone LF or a lone CR. Leading spaces are dropped but
    // trailing ones are kept. A final line end adds no item, while a final comma adds an empty
    // one.
    const Case cases[] = {
        {"", {}},
        {"Organ Series=2\r\nEOF\r\n", {"Organ Series=2", "EOF"}},
        {"a,b\r\nc", {"a", "b", "c"}},
        {"\r\n\r\nx\r\n", {"", "", "x"}},
        {"   [LIST COLORS]\r\n", {"[LIST COLORS]"}},
        {"a,  b", {"a", "b"}},
        {"key = x ,y", {"key = x ", "y"}},
        {"a\nb\rc\r\n", {"a", "b", "c"}},
        {"a,\r\nb", {"a", "", "b"}},
        {"a,", {"a", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini::splitItems(QString::fromLatin1(c.text)), c.items) << c.text;
}

// nullopt: the conversion must fail with the given error number.
template <typename T>
struct ConversionCase {
    const char* text;
    std::optional<T> value;
    int error = 0;
};

template <typename T, typename Fn>
void expectConversions(const std::vector<ConversionCase<T>>& cases, Fn convert) {
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        if (c.value) {
            // A RuntimeError from a case that should convert is reported as a failure with its
            // error number, instead of ending the test.
            try {
                EXPECT_EQ(convert(text), *c.value) << c.text;
            } catch (const RuntimeError& e) {
                ADD_FAILURE() << c.text << " failed with " << e.number();
            }
        } else {
            try {
                convert(text);
                ADD_FAILURE() << c.text << " converted";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.number(), c.error) << c.text;
            }
        }
    }
}

TEST(IniFormat, ReadsBooleansAsTextOrNumber) {
    // Words are matched regardless of letter case and surrounding spaces. Any number reads as true
    // unless it is zero, so "2.5" is true and "0.0" is false.
    expectConversions<bool>(
        {
            {"True", true},
            {"False", false},
            {"tRUE", true},
            {"FALSE", false},
            {" True ", true},
            {"0", false},
            {"-1", true},
            {"2.5", true},
            {"0.0", false},
            {"maybe", std::nullopt, Err::TypeMismatch},
            {"", std::nullopt, Err::TypeMismatch},
            {"Yes", std::nullopt, Err::TypeMismatch},
            {"True1", std::nullopt, Err::TypeMismatch},
        },
        ini::toBoolean);
}

TEST(IniFormat, ReadsLongsFromHexOrDecimal) {
    // &H reads hex of up to eight significant digits, leading zeros allowed; eight digits are
    // taken as a 32-bit pattern, so &HFFFFFFFF is -1. Decimal text rounds halves to the even
    // neighbour, accepts an exponent, and fails with Overflow outside the 32-bit range.
    expectConversions<std::int32_t>(
        {
            {"&H0", 0},
            {"&HFFFFE0", 0xFFFFE0},
            {"&HFF00", 0xFF00},  // four digits stay positive
            {"&h1a", 26},
            {"&HFFFFFFFF", -1},
            {"&H80000000", kMin32},
            {"&H7FFFFFFF", kMax32},
            {"&H00000000FF", 255},
            {"16777184", 16777184},
            {"-5", -5},
            {" 42 ", 42},
            {"2.5", 2},  // halves go to the even neighbour
            {"3.5", 4},
            {"-2.5", -2},
            {"2.6", 3},
            {"1e3", 1000},
            {"2147483647", kMax32},
            {"-2147483648", kMin32},
            {"2147483648", std::nullopt, Err::Overflow},
            {"99999999999999999999", std::nullopt, Err::Overflow},
            {"&H100000000", std::nullopt, Err::Overflow},
            {"1e400", std::nullopt, Err::Overflow},
            {"&H", std::nullopt, Err::TypeMismatch},
            {"&HG1", std::nullopt, Err::TypeMismatch},
            {"FFFFE0", std::nullopt, Err::TypeMismatch},
            {"", std::nullopt, Err::TypeMismatch},
            {"12abc", std::nullopt, Err::TypeMismatch},
            {"1 2", std::nullopt, Err::TypeMismatch},
        },
        ini::toLong);
}

TEST(IniFormat, RoundsWholeNumbersDown) {
    // toWholeNumber floors, so -0.5 gives -1 and 2147483647.9 still fits.
    expectConversions<std::int32_t>(
        {
            {"2.7", 2},
            {"3", 3},
            {"-0.5", -1},
            {"2147483647.9", kMax32},
            {"2147483648", std::nullopt, Err::Overflow},
            {"two", std::nullopt, Err::TypeMismatch},
        },
        ini::toWholeNumber);
    // toByte floors too but accepts only 0 to 255, so -0.5, floored to -1, overflows.
    expectConversions<int>(
        {
            {"0", 0},
            {"255", 255},
            {"255.9", 255},
            {"17.2", 17},
            {"256", std::nullopt, Err::Overflow},
            {"300", std::nullopt, Err::Overflow},
            {"-0.5", std::nullopt, Err::Overflow},
            {"x", std::nullopt, Err::TypeMismatch},
        },
        ini::toByte);
}

TEST(IniFormat, WritesHexWithoutLeadingZerosAndNegativesAsEightDigits) {
    EXPECT_EQ(ini::hexText(0), "0");
    EXPECT_EQ(ini::hexText(0xFFFFE0), "FFFFE0");
    EXPECT_EQ(ini::hexText(0xE0FFFF), "E0FFFF");
    EXPECT_EQ(ini::hexText(0xab), "AB");
    EXPECT_EQ(ini::hexText(-1), "FFFFFFFF");
    EXPECT_EQ(ini::hexText(kMin32), "80000000");
    // Every value written with hexText and read back behind &H gives itself, negatives included.
    for (std::int32_t v : {0, 1, 0xFF00, 0xFFFFFF, kMax32, -1, -256, kMin32})
        EXPECT_EQ(ini::toLong(QStringLiteral("&H") + ini::hexText(v)), v) << v;
}

}  // namespace
}  // namespace qzn::test
