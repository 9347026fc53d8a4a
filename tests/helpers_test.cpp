// SPDX-License-Identifier: MIT
// The mechanics beside the reader: word splitting across block boundaries, and the
// number conversion measured against std::stod itself.
#include "ReadSTL.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;
using readstl::detail::Keyword;
using readstl::detail::Token;
using testsupport::convertedByReader;
using testsupport::convertedByStod;
using testsupport::Lines;
using testsupport::splitInBlocks;

struct SplitCase {
    const char* name;
    std::string text;
    // One entry for each line, holding its words. An empty entry is a line without words.
    Lines lines;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class Split : public testing::TestWithParam<SplitCase> {};

TEST_P(Split, MatchesStringStreamAtEveryBlockSize)
{
    // Size 1 puts a block boundary between every two bytes, the small sizes cut words and blanks
    // at shifting places, and 4096 takes each text in one block.
    for (const std::size_t blockSize :
         std::initializer_list<std::size_t>{1, 2, 3, 5, 8, 13, 4096}) {
        EXPECT_EQ(splitInBlocks(GetParam().text, blockSize), GetParam().lines)
            << "block size " << blockSize;
    }
}

// A line feed ends a line and does not start one, so "a\n" is one line and an empty text has none.
// A carriage return is only a blank: "a\rb\rc\r" is one line of three words. NUL and bytes above
// 127 belong to words.
INSTANTIATE_TEST_SUITE_P(
    Words, Split,
    testing::Values(SplitCase{"Empty", "", {}},
                    SplitCase{"OneLineNoLineFeed", "solid cube", {{"solid", "cube"}}},
                    SplitCase{"FinalLineFeedStartsNoLine", "a\n", {{"a"}}},
                    SplitCase{"EmptyLinesCount", "\n\na\n\n", {{}, {}, {"a"}, {}}},
                    SplitCase{"AllBlankKinds", " \t\ra\v\fb \r\n\t\n", {{"a", "b"}, {}}},
                    SplitCase{"CarriageReturnsOnlyMakeOneLine", "a\rb\rc\r", {{"a", "b", "c"}}},
                    SplitCase{
                        "NulAndHighBytesAreWordBytes", "a\0b \xff\xfe\n"s, {{"a\0b"s, "\xff\xfe"}}},
                    SplitCase{"LongWords",
                              "endfacetendfacet x\n" + std::string(40, 'y'),
                              {{"endfacetendfacet", "x"}, {std::string(40, 'y')}}}),
    testsupport::CaseName());

TEST(Words, KeywordsAreRecognisedAcrossBlocksAndOnlyWhole)
{
    // Beside each keyword, a word of its size that differs from it in one byte: the last,
    // the first, or one between.
    const std::string text = "  endfacet endfacetx endfac FACET vertex facex outex vertez "
                             "endloox endfacex endsolix xacet endsalid\n";
    const std::vector<Keyword> expected = {
        Keyword::endfacet, Keyword::other, Keyword::other, Keyword::other, Keyword::vertex,
        Keyword::other,    Keyword::other, Keyword::other, Keyword::other, Keyword::other,
        Keyword::other,    Keyword::other, Keyword::other};
    for (const std::size_t blockSize : std::initializer_list<std::size_t>{1, 2, 3, 7, 4096}) {
        testsupport::TextInBlocks input(text, blockSize);
        Token token;
        std::vector<Keyword> got;
        while (const auto word = input.lineWords().nextWord()) {
            token.setKeyword(*word);
            got.push_back(Keyword::other);
            for (const Keyword keyword : {Keyword::facet, Keyword::outer, Keyword::vertex,
                                          Keyword::endloop, Keyword::endfacet, Keyword::endsolid}) {
                if (token.is(keyword)) {
                    got.back() = keyword;
                }
            }
        }
        EXPECT_EQ(got, expected) << "block size " << blockSize;
    }
}

TEST(Conversion, AgreesWithStodBitForBit)
{
    // Many words sit just beside a limit. 9007199254740993 is 2^53 + 1, which no double holds, and
    // 1234567890123456789 has 19 digits where the next word has 20. The NUL and the 5 after it are
    // two literals because "\05" in one would be a single octal escape.
    const std::vector<std::string> words = {
        // Plain decimals of exporters and their edges.
        "0",
        "-0",
        "0.0",
        "-0.000000e+00",
        "5.773503e-01",
        "-5.773503E-01",
        "1.",
        ".5",
        "-.5",
        "1e5",
        "1e+5",
        "1e-5",
        "0.1",
        "0.30000000000000004",
        "9007199254740993",
        "1234567890123456789",
        "12345678901234567890",
        "0.1234567890123456789",
        "00000000000000000001",
        "1e308",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "2.2250738585072014e-308",
        "2.2250738585072011e-308",
        "2.2250738585072012e-308",
        "-2.2250738585072012e-308",
        "2.2250738585072013e-308",
        "4.9406564584124654e-324",
        "1e-307",
        "1e-308",
        "1e-310",
        "1e-400",
        "1e400",
        "0e-999",
        "-0e999",
        "0e0400",
        "1e0400",
        "1e0000",
        "100e-310",
        // The fraction form of %g, and words that only look like it.
        "0.923033",
        "-0.177272",
        "0.000001",
        "-0.000000",
        "0.94172",
        "0.9999999",
        "0.",
        "-0.",
        "0.1e5",
        "0.12-45",
        "0..1",
        "0.1.2",
        "0./1",
        "0.12 4",
        "0,123",
        "00.123",
        // The form of printf's %e, and words that only look like it.
        "9.230332e-01",
        "-1.772716e-01",
        "0.000000e+00",
        "-0.000000e-00",
        "1.000000E+16",
        "9.999999e+28",
        "9.999999e+29",
        "1.234567e-16",
        "1.234567e-17",
        "-9.999999e-99",
        "1.23456xe+01",
        "1.234567e+0x",
        "1.234567e*01",
        "1,234567e+01",
        "-1.2345678e+01",
        "1.234567e+012",
        "+1.234567e+01",
        "11.34567e+01",
        "1.234567e01",
        "1.23456:e+01",
        // Everything the fast paths leave to strtod.
        "+1",
        "0x10",
        "0x1p-1",
        "-0X1.8P1",
        "0x",
        "inf",
        "-Infinity",
        "INFINITY",
        "infinit",
        "nan",
        "-nan",
        "nan(abc_1)",
        "nan(",
        "NaN()",
        "1.5abc",
        "1,5",
        "5e",
        "5e+",
        "5e-x",
        "1e5.5",
        "--1",
        "-",
        ".",
        "",
        "e5",
        "abc",
        "1\0"s
        "5",
        "1.5\xff",
        std::string(400, '1'),
        "0." + std::string(400, '0') + "1",
    };
    for (const std::string& word : words) {
        // EXPECT rather than ASSERT, so one run lists every word that differs. Words that are no
        // number or out of range must fail in the same way as well.
        EXPECT_EQ(convertedByReader(word), convertedByStod(word)) << "word: " << word;
    }
}

// Every exponent %e can write, both signs, random digits, and printf's own output.
TEST(Conversion, ExporterFormSweepAgreesWithStod)
{
    std::mt19937_64 random(42);
    std::uniform_int_distribution<int> digit(0, 9);
    // 199 exponents with 200 words each, 39800 in all. Even rounds are negative.
    for (int exponent = -99; exponent <= 99; ++exponent) {
        for (int round = 0; round < 200; ++round) {
            std::string word = round % 2 == 0 ? "-" : "";
            word += static_cast<char>('0' + digit(random));
            word += '.';
            for (int i = 0; i < 6; ++i) {
                word += static_cast<char>('0' + digit(random));
            }
            // The longest tail is four characters, such as "e-99", and its NUL.
            char tail[8];
            // The sign counts in the width of 3, so there are at least two digits: 5 gives "e+05"
            // and -7 gives "e-07".
            std::snprintf(tail, sizeof tail, "e%+03d", exponent);
            word += tail;
            ASSERT_EQ(convertedByReader(word), convertedByStod(word)) << "word: " << word;
        }
    }
    for (int i = 0; i < 20000; ++i) {
        char word[32];
        // Here printf picks the digits and the exponent. The value lies between -0.5 and 0.5 times
        // a power of two from 2^-100 to 2^99, so its size stays at or below 2^98, about 3.2e29.
        std::snprintf(word, sizeof word, "%e",
                      std::ldexp(std::generate_canonical<double, 53>(random) - 0.5,
                                 static_cast<int>(random() % 200) - 100));
        ASSERT_EQ(convertedByReader(word), convertedByStod(word)) << "word: " << word;
    }
}

// Each form in which a usual facet's components are read at once reads its own words,
// to the bit of std::stod, and refuses every other, whatever bytes follow the word; the
// words refused by all are left to the general reading, which agrees with std::stod too.
TEST(Conversion, UsualFormsReadTheirOwnWordsOnly)
{
    enum class Form { other, decimal, exponent };
    struct Case {
        std::string word;
        Form form; // the one form that reads it, or Form::other
    };
    const std::vector<Case> cases = {
        // Decimals: one digit, a point and up to six digits, and %g's longer small ones.
        {"0", Form::decimal},
        {"-0", Form::decimal},
        {"7", Form::decimal},
        {"-1", Form::decimal},
        {"1.", Form::decimal},
        {"0.5", Form::decimal},
        {"-0.6", Form::decimal},
        {"0.94172", Form::decimal},
        {"0.923033", Form::decimal},
        {"-0.000000", Form::decimal},
        {"9.999999", Form::decimal},
        {"0.0123456", Form::decimal},
        {"-0.00123456", Form::decimal},
        {"0.12345678901234", Form::decimal},
        {"9.99999999999999", Form::decimal},
        {"0.123456789012345", Form::other},
        {"0.1234567890123x", Form::other},
        {"12", Form::other},
        {"10.5", Form::other},
        {".5", Form::other},
        {"+1", Form::other},
        {"--1", Form::other},
        {"-", Form::other},
        {"", Form::other},
        {"/", Form::other},
        {":", Form::other},
        {"1.5x", Form::other},
        {"1..5", Form::other},
        {"1/5", Form::other},
        {"1e", Form::other},
        {"1e+", Form::other},
        {"1e5", Form::other},
        {"0,5", Form::other},
        // printf's %e, whose exponents from -16 to 28 give an exact power of ten.
        {"9.230332e-01", Form::exponent},
        {"-1.772716E+01", Form::exponent},
        {"0.000000e+00", Form::exponent},
        {"-0.000000e-00", Form::exponent},
        {"1.234567e+22", Form::exponent},
        {"1.234567e+23", Form::exponent},
        {"-1.234567e+28", Form::exponent},
        {"1.234567e+29", Form::other},
        {"1.234567e-16", Form::exponent},
        {"1.234567e-17", Form::other},
        {"1.234567e-22", Form::other},
        {"1.234567e-23", Form::other},
        {"9.999999e+99", Form::other},
        {"1.000000e-99", Form::other},
        {"1.797693e+308", Form::other},
        {"2.225074e-308", Form::other},
        {"1.000000e-310", Form::other},
        {"1.234567e+0x", Form::other},
        {"1.234567e+0:", Form::other},
        {"1.234567e+1;", Form::other},
        {"1.234567e,01", Form::other},
        {"1.234567e*01", Form::other},
        {"1.234567f+01", Form::other},
        {"1.234567d+01", Form::other},
        {"1/234567e+01", Form::other},
        {"1.23456/e+01", Form::other},
        {"+1.234567e+01", Form::other},
        {"1.234567e+1", Form::other},
        {"1.2345678e+01", Form::other},
        {"1.234567e+01x", Form::other},
        {"11.34567e+01", Form::other},
        // The same with three exponent digits, as older C libraries write it.
        {"1.000000e+000", Form::exponent},
        {"-9.230332E-001", Form::exponent},
        {"1.234567e+028", Form::exponent},
        {"1.234567e-016", Form::exponent},
        {"1.234567e+029", Form::other},
        {"1.234567e+100", Form::other},
        {"1.234567e-100", Form::other},
        {"1.234567e+0x0", Form::other},
        {"1.234567e+00:", Form::other},
        {"1.234567e+0000", Form::other},
    };
    // After the word, bytes that a reader reading past it would take for digits, or NULs.
    for (const std::string& after : {"99999999999999999"s, std::string(17, '\0')}) {
        for (const Case& c : cases) {
            const std::string text = c.word + after;
            const bool negative = text[0] == '-';
            const char* const unsignedWord = text.data() + (negative ? 1 : 0);
            const std::size_t size = c.word.size() - (negative ? 1 : 0);
            for (const Form form : {Form::decimal, Form::exponent}) {
                double value = 0;
                const bool read =
                    form == Form::decimal
                        ? readstl::detail::readDecimalForm(unsignedWord, size, negative, value)
                        : readstl::detail::readExponentForm(unsignedWord, size, negative, value);
                ASSERT_EQ(read, form == c.form)
                    << "word: " << c.word << ", form " << static_cast<int>(form);
                if (read) {
                    EXPECT_EQ(testsupport::bitsOf(value), testsupport::bitsOf(std::stod(c.word)))
                        << "word: " << c.word;
                }
            }
            // Where one double operation may round twice, no word is read in a form.
            double value = 0;
            EXPECT_EQ(readstl::detail::readUsualForm(text.data(), c.word.size(), value),
                      readstl::detail::doubleOperationsRoundOnce && c.form != Form::other)
                << "word: " << c.word;
            EXPECT_EQ(convertedByReader(c.word), convertedByStod(c.word)) << "word: " << c.word;
        }
    }
}

// Whether the C++ library has std::from_chars for a `Number`, by whether a call to it
// compiles: libc++ before version 20 deletes it for a double.
template <typename Number, typename = void>
struct LibraryReadsByFromChars : std::false_type {
};
template <typename Number>
struct LibraryReadsByFromChars<Number, std::void_t<decltype(std::from_chars(
                                           std::declval<const char*>(), std::declval<const char*>(),
                                           std::declval<Number&>()))>> : std::true_type {
};

// The reader takes std::from_chars for a double exactly where the C++ library has it,
// so that a library that gains it is not left to std::stod alone; either way the words
// it would read come out as std::stod gives them.
TEST(Conversion, TakesFromCharsWhereTheLibraryHasIt)
{
    EXPECT_EQ(readstl::detail::readsByFromChars, LibraryReadsByFromChars<double>::value);
    for (const std::string word : {"0.1000000000000000055511151231257827", "12345678901234567890",
                                   "-2.2250738585072014e-300"}) {
        EXPECT_EQ(convertedByReader(word), convertedByStod(word)) << "word: " << word;
    }
}

TEST(Count, OverflowIsRefusedNotWrapped)
{
    // One below the largest value: the first call must still succeed and only the second be
    // refused.
    std::int32_t count = INT32_MAX - 1;
    readstl::detail::countFacet(count, "big.stl");
    EXPECT_EQ(count, INT32_MAX);
    EXPECT_THROW(readstl::detail::countFacet(count, "big.stl"), std::overflow_error);
    // The throw must come before the count changes. A wrapped count would be INT32_MIN here.
    EXPECT_EQ(count, INT32_MAX);
}

} // namespace
