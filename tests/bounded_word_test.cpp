// SPDX-License-Identifier: MIT
// The bounded form of a long word: fed in pieces, it must give std::stod's outcome on
// the whole word (value bits, failure and errno), and stay within its bound.
#include "ReadSTL.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using readstl::detail::BoundedWord;

// Taken from the class, so piece sizes and word lengths below move with it when it changes.
constexpr std::size_t bound = BoundedWord::bound;
// An errno value that std::stod does not produce itself. Finding it afterwards shows that the
// caller's errno was put back, while 0 or ERANGE would show that it was not.
constexpr int callersErrno = EILSEQ;

using testsupport::bitsOf;
using testsupport::Conversion;

// std::stod's outcome, and errno as it leaves it.
struct Converted {
    // Holds the kind of outcome and the value's bits, not a double, so -0.0 differs from 0.0 and a
    // NaN can equal itself.
    Conversion conversion;
    int errnoAfter;
    bool operator==(const Converted& other) const
    {
        return conversion == other.conversion && errnoAfter == other.errnoAfter;
    }
};

std::ostream& operator<<(std::ostream& os, const Converted& c)
{
    return os << c.conversion << ", errno " << c.errnoAfter;
}

// std::stod with a caller's errno set before it.
Converted stodOf(const std::string& word)
{
    // Set right before the call, because an earlier ERANGE left in errno would otherwise look like
    // this word's outcome.
    errno = callersErrno;
    // Kept in its own statement, so that the conversion has finished before errno is read for the
    // result.
    const Conversion conversion = testsupport::convertedByStod(word);
    return {conversion, errno};
}

// The expectations each case states on its own terms, before any comparison.
Converted value(double expected)
{
    return {{Conversion::Kind::value, bitsOf(expected)}, callersErrno};
}
Converted nanWithBits(std::uint64_t bits)
{
    return {{Conversion::Kind::value, bits}, callersErrno};
}
const Converted invalid{{Conversion::Kind::invalidArgument, 0}, callersErrno};
// libstdc++'s std::stod leaves ERANGE behind its range error; libc++'s gives the caller's
// errno back.
#if defined(_LIBCPP_VERSION)
const Converted outOfRange{{Conversion::Kind::outOfRange, 0}, callersErrno};
#else
const Converted outOfRange{{Conversion::Kind::outOfRange, 0}, ERANGE};
#endif

// What strtod gives for "nan": the machine's quiet NaN, whose quiet bit is set on most
// machines but clear under MIPS's legacy NaN encoding, which sets the rest of the fraction.
const std::uint64_t defaultNan = bitsOf(std::numeric_limits<double>::quiet_NaN());
constexpr std::uint64_t signBit = std::uint64_t{1} << 63;

// strtod's NaN of a payload: the payload's low bits fill the fraction below the quiet bit,
// which stays as in the default NaN.
std::uint64_t nanOfPayload(std::uint64_t payload)
{
    // Bits 0 to 50, the quiet bit being bit 51. With a default NaN of 0x7ff8000000000000, payload
    // 0xff gives 0x7ff80000000000ff and a payload of all ones gives 0x7fffffffffffffff.
    constexpr std::uint64_t belowQuietBit = (std::uint64_t{1} << 51) - 1;
    return (defaultNan & ~belowQuietBit) | (payload & belowQuietBit);
}

// Pieces of these sizes, in turn, and a few seeded random cuts.
std::vector<std::vector<std::size_t>> cutsOf(std::size_t length)
{
    std::vector<std::vector<std::size_t>> patterns;
    // Size 1 cuts between every two bytes, and the sizes around the bound end a piece just before,
    // at and just after it. A size of at least the length yields no cut, so the word goes in
    // whole. An empty word ends the loop below at once, even though its last size is 0.
    for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{7}, bound - 1, bound,
                                   bound + 1, std::size_t{65536}, length}) {
        auto& cuts = patterns.emplace_back();
        for (std::size_t at = size; at < length; at += size) {
            cuts.push_back(at);
        }
    }
    // Seeded by the length, so words of one length get the same cuts in each run and a failure can
    // be repeated.
    std::mt19937 random(static_cast<std::mt19937::result_type>(length));
    for (int pattern = 0; pattern < 4; ++pattern) {
        auto& cuts = patterns.emplace_back();
        // The condition on the length keeps out lengths 0 and 1, for which length / 2 is 0 and the
        // remainder below would divide by zero.
        for (std::size_t at = 0; length > 1;) {
            // Steps run from 1 to length / 2, so the cuts rise strictly and no piece between them
            // is empty. For length 3 the step is always 1, giving cuts at 1 and 2.
            at += 1 + random() % (length / 2);
            if (at >= length) {
                break;
            }
            cuts.push_back(at);
        }
    }
    return patterns;
}

// Needs the cuts in rising order and no greater than the word's size, as cutsOf makes them: each
// piece runs from the previous cut up to the next.
void feed(BoundedWord& bounded, const std::string& word, const std::vector<std::size_t>& cuts)
{
    // Callers feed the same object again and again, so what the last word left must go first.
    bounded.clear();
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        bounded.append(std::string_view(word).substr(from, cut - from));
        from = cut;
    }
    // The rest after the last cut, which is the whole word when there are no cuts. An empty word
    // still gets one append, of an empty piece.
    bounded.append(std::string_view(word).substr(from));
}

// Every cut of `word` gives the outcome of std::stod on the whole word, and a text
// that is the word itself when it fits in the bound, and never longer than the bound.
void expectSameAsWhole(BoundedWord& bounded, const std::string& word)
{
    // The reference is computed once from the uncut word. It does not depend on the cuts.
    const Converted whole = stodOf(word);
    for (const auto& cuts : cutsOf(word.size())) {
        feed(bounded, word, cuts);
        const std::string text(bounded.text());
        // A failed ASSERT returns from this function only, so a caller that loops over words has
        // to check HasFatalFailure itself.
        ASSERT_EQ(stodOf(text), whole)
            << cuts.size() + 1 << " pieces, text \"" << text.substr(0, 80) << "\"";
        ASSERT_LE(text.size(), bound);
        if (word.size() <= bound) {
            ASSERT_EQ(text, word);
        }
        // strtod takes a C string without a length, so the byte right after the text must be a
        // NUL. Leftovers of a longer earlier text there would be read as part of the number.
        ASSERT_EQ(bounded.text().data()[text.size()], '\0');
    }
}

constexpr std::size_t n = 20000;

std::string run(std::size_t count, char c) { return std::string(count, c); }
std::string number(std::size_t count) { return std::to_string(count); }
const std::string zeros = run(n, '0');
const std::string nines = run(n, '9');

// The exact decimal form of mantissa * 2^exponent, its digits ("d.ddd") apart from its
// exponent, so that digits can be added after the last one. Worked out digit by digit: the
// points halfway between two neighbouring doubles are exact in no floating type that every
// machine has (long double is double on 32-bit Arm and MIPS, and a pair of doubles on POWER).
struct Exact {
    // One digit, the point, then the rest without trailing zeros. The last digit is therefore not
    // 0 when any follow the point, and decimalCases can lower it by one without a borrow.
    std::string digits;
    std::string exponent;
};

// Works on the decimal digits as text. For 3 * 2^-1 it multiplies 3 by 5 to get 15, finds the
// power of ten 2 - 1 - 1 = 0 and returns "1.5" and "e0". The mantissa must not be zero, or no
// digit would be left to put the point after.
Exact exactly(std::uint64_t mantissa, int exponent)
{
    // mantissa * 2^exponent, or mantissa * 5^-exponent to be put back by a power of ten.
    std::string digits = std::to_string(mantissa);
    // 2^-k equals 5^k / 10^k, so a negative exponent multiplies by 5 and leaves the division to
    // the power of ten. An exponent of 0 runs no rounds, whichever factor is picked.
    const int factor = exponent > 0 ? 2 : 5;
    for (int times = std::abs(exponent); times > 0; --times) {
        int carry = 0;
        // Long multiplication from the last digit to the first. The largest product is 9 * 5 + 4 =
        // 49, so the carry never exceeds 4 and one new leading digit is enough.
        for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
            const int product = (*digit - '0') * factor + carry;
            *digit = static_cast<char>('0' + product % 10);
            carry = product / 10;
        }
        if (carry > 0) {
            digits.insert(digits.begin(), static_cast<char>('0' + carry));
        }
    }
    // Uses the count of digits, so it must come before the trailing zeros are dropped and the
    // point is put in. For 3 * 2^2 the digits are 12 and the power is 1, giving "1.2" and "e1".
    const int powerOfTen = static_cast<int>(digits.size()) - 1 + std::min(exponent, 0);
    digits.erase(digits.find_last_not_of('0') + 1);
    digits.insert(1, ".");
    return {digits, "e" + std::to_string(powerOfTen)};
}

struct WordCase {
    const char* name;
    std::string word;
    Converted expected;
};

// GoogleTest prints the parameter of a failing test through this. The name alone keeps words of
// 20000 bytes out of the output.
void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

std::vector<WordCase> decimalCases()
{
    constexpr std::uint64_t ulpsInOne = std::uint64_t{1} << 53;
    const Exact halfwayAfterOne = exactly(ulpsInOne + 1, -53);
    const Exact smallestSubnormal = exactly(1, -1074);
    // Below this point a value is tiny after rounding, which strtod reports. At the
    // point itself it depends on the machine: x86-64 detects tininess after rounding,
    // aarch64 before, so the exact value written short tells what to expect.
    const Exact becomesNormal = exactly((std::uint64_t{1} << 54) - 1, -1076);
    const Converted asWrittenShort = stodOf(becomesNormal.digits + becomesNormal.exponent);
    const Exact overflowsFrom = exactly((std::uint64_t{1} << 54) - 1, 970);
    std::string belowBecomesNormal = becomesNormal.digits;
    belowBecomesNormal.back() = static_cast<char>(belowBecomesNormal.back() - 1);
    std::string belowOverflow = overflowsFrom.digits;
    belowOverflow.back() = static_cast<char>(belowOverflow.back() - 1);
    return {
        {"OneThenZerosScaledBack", "1" + zeros + "e-" + number(n), value(1)},
        {"HalfThenZeros", "0.5" + zeros, value(0.5)},
        {"DigitFarPastThePointUnderflows", "0." + zeros + "1", outOfRange},
        {"DigitFarPastThePointScaledBack", "0." + zeros + "1e+" + number(n + 1), value(1)},
        {"SecondPointEndsTheNumber", "0." + zeros + ".1e+" + number(n + 2), value(0)},
        {"LeadingZeros", zeros + "1.25", value(1.25)},
        {"LeadingZerosOnBothSides", "-" + zeros + "." + zeros + "3e" + number(n + 1), value(-3)},
        {"ManyIntegerDigitsOverflow", "1" + zeros, outOfRange},
        {"ManyIntegerDigitsScaledDown", "1" + zeros + "e-" + number(n - 300), value(1e300)},
        {"NinesRoundUpToOne", "0." + nines, value(1)},
        {"NinesScaledRoundUpToOne", nines + "e-" + number(n), value(1)},
        {"ManyDigitsOfPi", "3.14159265358979323846264338327950288419716939937510" + nines,
         value(3.141592653589793)},
        {"HalfwayRoundsToEven", halfwayAfterOne.digits + zeros, value(1)},
        {"PastHalfwayFarOutRoundsUp", halfwayAfterOne.digits + zeros + "1", value(1 + DBL_EPSILON)},
        {"JustBelowHalfwayRoundsDown",
         "1.000000000000000111022302462515654042363166809082031249" + nines, value(1)},
        {"ExactSmallestSubnormal", smallestSubnormal.digits + zeros + smallestSubnormal.exponent,
         value(0x1p-1074)},
        {"InexactSmallestSubnormal",
         smallestSubnormal.digits + zeros + "1" + smallestSubnormal.exponent, outOfRange},
        {"WhereRoundingMakesANormal", becomesNormal.digits + zeros + becomesNormal.exponent,
         asWrittenShort},
        {"JustBelowWhereRoundingMakesANormal", belowBecomesNormal + nines + becomesNormal.exponent,
         outOfRange},
        {"HalfwayPastTheLargestOverflows", overflowsFrom.digits + zeros + overflowsFrom.exponent,
         outOfRange},
        {"JustBelowHalfwayPastTheLargest", belowOverflow + nines + overflowsFrom.exponent,
         value(DBL_MAX)},
        {"ZeroWithHugeExponent", "-" + zeros + "e" + nines, value(-0.0)},
        {"ZeroFractionWithHugeNegativeExponent", "0." + zeros + "e-" + nines, value(0)},
        {"ExponentWithLeadingZeros", "1e" + zeros + "5", value(1e5)},
        {"HugeExponentOverflows", "1e+" + nines, outOfRange},
        {"HugeNegativeExponentUnderflows", "1e-" + nines, outOfRange},
        {"HugeExponentCancelled", "0." + zeros + "1e" + zeros + number(n + 1), value(1)},
        {"JunkAfterTheNumber", "1.5" + run(n, 'x'), value(1.5)},
        {"PointsAfterTheNumber", "-2.5" + run(n, '.'), value(-2.5)},
        {"ExponentMarkWithoutDigits", "7e" + run(n, 'e'), value(7)},
        {"ExponentSignWithoutDigits", "7e-" + run(n, '-'), value(7)},
        {"BinaryExponentMarkIsJunk", "1p5" + zeros, value(1)},
        {"PointThenZeros", "." + zeros, value(0)},
        {"SignPointThenFives", "-." + run(n, '5'), value(-5.0 / 9)},
        {"NulEndsTheNumber", "1.5\0"s + nines, value(1.5)},
        {"NulInsideTheExponent", "1" + zeros + "e-\0"s + number(n), outOfRange},
        {"LeadingWhiteSpace", run(n, ' ') + "1.5", value(1.5)},
        {"LeadingMixedWhiteSpace", run(n, '\t') + "\n\v\f\r -2", value(-2)},
    };
}

std::vector<WordCase> hexadecimalCases()
{
    // One hexadecimal digit is four binary places, so 20000 zeros are cancelled by p-80000, and a
    // 1 in place 20001 after the point by p+80004. The 8 in place 14 after the point is 2^-53, the
    // same halfway point as in the decimal table. The letter e is a digit here and p marks the
    // exponent.
    return {
        {"OneThenZerosScaledBack", "0x1" + zeros + "p-" + number(4 * n), value(1)},
        {"LeadingZerosThenSmallest", "0x" + zeros + "1p-1074", value(0x1p-1074)},
        {"DigitFarPastThePointScaledBack", "0x0." + zeros + "1p+" + number(4 * (n + 1)), value(1)},
        {"DigitFarPastThePointUnderflows", "0X." + zeros + "1", outOfRange},
        {"TinyTailRoundsDown", "0x1." + zeros + "1", value(1)},
        {"HalfwayRoundsToEven", "0x1.00000000000008" + zeros, value(1)},
        {"PastHalfwayFarOutRoundsUp", "0x1.00000000000008" + zeros + "1", value(1 + DBL_EPSILON)},
        {"ManyDigitsOverflow", "0x" + run(n, 'f'), outOfRange},
        {"ManyDigitsScaledRoundUpToOne", "0x" + run(n, 'F') + "p-" + number(4 * n), value(1)},
        {"ZeroWithHugeExponent", "-0x" + zeros + "p" + nines, value(-0.0)},
        {"HugeExponentOverflows", "0x1p" + nines, outOfRange},
        {"HugeNegativeExponentUnderflows", "0x1P-" + nines, outOfRange},
        {"PrefixWithoutDigitIsZero", "0x" + run(n, 'g'), value(0)},
        {"PrefixAndPointWithoutDigitIsZero", "-0x." + run(n, 'p'), value(-0.0)},
        {"LetterEIsADigit", "0x1e" + run(n, 'e'), outOfRange},
        {"ExponentMarkWithoutDigits", "0x1p" + run(n, 'x'), value(1)},
        {"PointThenEights", "0x." + run(n, '8'), value(0x0.8888888888888888p0)},
        {"SecondPrefixIsJunk", "00x1" + zeros, value(0)},
    };
}

std::vector<WordCase> namedCases()
{
    // The payload is read like an integer literal: 0x makes it hexadecimal and a leading 0 octal.
    // So zeros before 18446744073709551615 stop it at the 8 and leave the default NaN, while
    // without them it is 2^64 - 1, the largest that fits. One more is out of range, even with
    // letters after it, but only if the parenthesis closes after letters, digits and underscores.
    return {
        {"InfinityThenJunk", "inf" + run(n, 'x'), value(HUGE_VAL)},
        {"InfinitySpelledOut", "-INFINITY" + run(n, 'y'), value(-HUGE_VAL)},
        {"InfinityRepeated", "InFiNiTy" + run(n, 'i'), value(HUGE_VAL)},
        {"NanThenJunk", "nan" + run(n, 'x'), nanWithBits(defaultNan)},
        {"NanPayloadAfterZeros", "-NaN(" + zeros + "1)", nanWithBits(signBit | nanOfPayload(1))},
        {"NanPayloadOverflows", "nan(" + nines + ")", outOfRange},
        {"NanPayloadOverflowsBeforeLetters", "nan(" + nines + "abc)", outOfRange},
        {"NanSequenceNotClosed", "nan(" + nines, nanWithBits(defaultNan)},
        {"NanSequenceEndsAtABlank", "nan(" + nines + " )", nanWithBits(defaultNan)},
        {"NanZeros", "nan(" + zeros + ")", nanWithBits(defaultNan)},
        {"NanLargestPayloadThenJunk", "nan(18446744073709551615)" + nines,
         nanWithBits(nanOfPayload(0xffffffffffffffff))},
        {"NanPayloadJustOverflowsThenJunk", "nan(18446744073709551616)" + nines, outOfRange},
        {"NanLargestHexPayload", "nan(0x" + zeros + "ffffffffffffffff)",
         nanWithBits(nanOfPayload(0xffffffffffffffff))},
        {"NanHexPayloadJustOverflows", "nan(0x" + zeros + "10000000000000000)", outOfRange},
        {"NanLeadingZeroMakesOctal", "nan(" + zeros + "18446744073709551615)",
         nanWithBits(defaultNan)},
        {"NanHexPayload", "nan(0x" + zeros + "ff)", nanWithBits(nanOfPayload(0xff))},
        {"NanHexPayloadOverflows", "nan(0X" + run(n, 'f') + ")", outOfRange},
        {"NanOctalPayloadOverflows", "nan(0" + run(n, '7') + ")", outOfRange},
        {"NanOctalStopsAtEight", "nan(0" + run(n, '7') + "8)", outOfRange},
        {"NanOctalPayload", "nan(0" + zeros + "17)", nanWithBits(nanOfPayload(017))},
        {"NanPrefixAfterOctalZeros", "nan(" + zeros + "x5)", nanWithBits(defaultNan)},
        {"NanPayloadThenLetters", "nan(12" + run(n, 'z') + ")", nanWithBits(defaultNan)},
        {"NanHexPayloadThenLetter", "nan(0x" + zeros + "1g)", nanWithBits(defaultNan)},
        {"NanUnderscores", "nan(" + run(n, '_') + ")", nanWithBits(defaultNan)},
        {"NanLetters", "nan(" + run(n, 'a') + ")", nanWithBits(defaultNan)},
        {"NanEmptySequenceThenJunk", "nan()" + nines, nanWithBits(defaultNan)},
        {"NanHexPrefixAloneThenJunk", "nan(0x)" + nines, nanWithBits(defaultNan)},
    };
}

std::vector<WordCase> invalidCases()
{
    // None of these words has a digit, inf or nan where a number must begin, however long they go
    // on. In the last case a blank after the sign is not skipped, unlike blanks before it.
    return {
        {"Letters", run(n, 'x'), invalid},
        {"Words",
         [] {
             std::string word;
             // Stops at the first multiple of three that reaches n: 6667 rounds, 20001 bytes.
             while (word.size() < n) {
                 word += "abc";
             }
             return word;
         }(),
         invalid},
        {"SignThenLetters", "-" + run(n, 'x'), invalid},
        {"Signs", run(n, '+'), invalid},
        {"Points", run(n, '.'), invalid},
        {"SignPointThenLetters", "-." + run(n, 'x'), invalid},
        {"ExponentFirst", "e" + nines, invalid},
        {"TwoLettersOfInfinity", "in" + run(n, 'x'), invalid},
        {"TwoLettersOfNan", "na" + nines, invalid},
        {"BlanksOnly", run(n, ' '), invalid},
        {"BlankAfterTheSign", run(n, ' ') + "+ 1", invalid},
    };
}

class LongWord : public testing::TestWithParam<WordCase> {};

TEST_P(LongWord, StatesItsOutcomeOnTheWholeWord)
{
    // Leaves BoundedWord out. A failure here says that the table and this machine's std::stod
    // disagree, so the comparison in the next test would have another reference than the table
    // states.
    EXPECT_EQ(stodOf(GetParam().word), GetParam().expected);
}

TEST_P(LongWord, GivesTheOutcomeOfTheWholeWordInAnyPieces)
{
    BoundedWord bounded;
    expectSameAsWhole(bounded, GetParam().word);
}

// The prefix keeps the four tables apart, so a name such as OneThenZerosScaledBack may be used in
// two of them. Within one table each name must be unique.
INSTANTIATE_TEST_SUITE_P(Decimal, LongWord, testing::ValuesIn(decimalCases()),
                         testsupport::CaseName());
INSTANTIATE_TEST_SUITE_P(Hexadecimal, LongWord, testing::ValuesIn(hexadecimalCases()),
                         testsupport::CaseName());
INSTANTIATE_TEST_SUITE_P(InfinityAndNan, LongWord, testing::ValuesIn(namedCases()),
                         testsupport::CaseName());
INSTANTIATE_TEST_SUITE_P(NotANumber, LongWord, testing::ValuesIn(invalidCases()),
                         testsupport::CaseName());

// Each form of a number's head, at lengths on either side of the bound and far past
// it: its text, then the filler byte up to the length, then the tail.
struct HeadForm {
    const char* name;
    std::string head;
    char filler;
    std::string tail;
};

// The word is made in the test itself: every case is made in every test's process.
struct HeadCase {
    std::string name;
    HeadForm form;
    std::size_t length;

    std::string word() const
    {
        return form.head + run(length - form.head.size() - form.tail.size(), form.filler) +
               form.tail;
    }
};

void PrintTo(const HeadCase& c, std::ostream* os) { *os << c.name; }

std::vector<HeadCase> headCases()
{
    const std::vector<HeadForm> forms = {
        {"Plus", "+1", '0', "e-9999999"},
        {"Minus", "-0.5", '0', ""},
        {"MinusDigits", "-7", '3', "e-4"},
        {"Blanks", " \t\r\v\f-2.", '5', ""},
        {"BlanksThenPlusPoint", "\n +.", '0', "1e+99"},
        {"BlankAfterTheSign", "- ", '1', ""},
        {"Inf", "inf", 'x', ""},
        {"InfCapitals", "-INF", '9', ""},
        {"Infinity", "+InFiNiTy", 'i', ""},
        {"InfinityCutShort", "infinit", 'e', ""},
        {"Nan", "nan", 'z', ""},
        {"NanCapitals", "-NAN", '(', ")"},
        {"NanNotClosed", "nan(", '1', ""},
        {"NanEmptyPayload", "nan()", '9', ""},
        {"NanPayloadLargest", "nan(18446744073709551615)", '0', ""},
        {"NanPayloadJustOverflows", "-nan(18446744073709551616)", 'x', ""},
        {"NanPayload25Digits", "nan(1234567890123456789012345)", '1', ""},
        {"NanPayload25HexChars", "nan(0x0000000000000000fffff)", '0', ""},
        {"NanPayload25OctalChars", "nan(0000000000000000000177)", '7', ""},
        {"NanPayload25LettersAfterDigits", "nan(12345abcdefghijklmnopqrs)", '_', ""},
        {"NanPayload26Digits", "nan(12345678901234567890123456)", 'q', ""},
        {"NanPayload26HexChars", "NaN(0X00000000000000000000ffff)", ')', ""},
        {"NanPayload26OctalOverflow", "nan(01777777777777777777777)", '(', ""},
        {"NanPayload10000Digits", "nan(1" + std::string(9999, '0') + ")", '5', ""},
        {"NanPayload10000Hex", "nan(0x" + std::string(9994, '0') + "abcd)", '5', ""},
        {"NanPayload10000Octal", "nan(" + std::string(9999, '0') + "7)", '5', ""},
        {"NanPayload10000LettersAfterDigits", "nan(12" + std::string(9998, 'z') + ")", '5', ""},
        {"NanPayload10000OverflowThenLetter", "nan(" + std::string(9999, '9') + "z)", '5', ""},
        {"NanPayload10000Underscores", "nan(" + std::string(10000, '_') + ")", '5', ""},
        {"NanPayloadFillsTheWord", "nan(0x", '0', "1)"},
        {"NanPayloadOfZerosFillsTheWord", "nan(0x", '0', ")"},
        {"NanOctalPayloadFillsTheWord", "nan(0", '0', "17)"},
        {"NanDecimalPayloadFillsTheWord", "nan(1", '0', ")"},
        {"NanPayloadLettersFillTheWord", "nan(1", 'a', ")"},
        {"NanPayloadHexPrefixThenLetters", "nan(0x", 'g', ")"},
        {"NanPayloadXAfterADigit", "nan(1x", 'f', ")"},
        {"NanPayloadBinaryPrefix", "nan(0b101)", '0', ""},
        {"NanPayloadEndsAtABlank", "nan(1", '2', " )"},
        {"Hex", "0x1", '0', "p-9999999"},
        {"HexCapitalPoint", "-0X.", '0', "1p+99"},
        {"HexPointAfterDigit", "0x1.", '8', ""},
        {"HexPrefixWithoutDigit", "0x", 'g', ""},
        {"HexPrefixAndPointWithoutDigit", "-0x.", 'p', ""},
        {"HexDigitsOverflow", "0x", 'f', ""},
        {"Point", ".", '0', "1e+99"},
        {"PointThenDigits", "-.", '9', ""},
        {"PointWithoutDigit", ".", 'e', ""},
        {"TwoPoints", "..", '1', ""},
        {"LeadingZeros", "", '0', "1.25"},
        {"LeadingZerosThenHexMark", "00x", '1', ""},
        {"ZeroThenExponent", "0e", '9', ""},
        {"ExponentFirst", "e", '1', ""},
        {"NoNumber", "x", '1', ""},
    };
    std::vector<HeadCase> cases;
    for (const std::size_t length :
         {bound - 1, bound + 1, std::size_t{100'000}, std::size_t{4'000'000}}) {
        for (const HeadForm& form : forms) {
            if (form.head.size() + form.tail.size() < length) {
                cases.push_back({form.name + ("Of" + number(length)), form, length});
            }
        }
    }
    return cases;
}

class HeadOfALongWord : public testing::TestWithParam<HeadCase> {};

// Fed whole, in pieces of every size about the bound, and at random cuts.
TEST_P(HeadOfALongWord, GivesTheOutcomeOfTheWholeWord)
{
    const std::string word = GetParam().word();
    const Converted whole = stodOf(word);
    std::vector<std::vector<std::size_t>> patterns = cutsOf(word.size());
    // One byte at a time only while that stays quick.
    patterns.erase(patterns.begin(), patterns.begin() + (word.size() > 200'000 ? 3 : 0));
    BoundedWord bounded;
    for (const auto& cuts : patterns) {
        feed(bounded, word, cuts);
        const std::string text(bounded.text());
        ASSERT_EQ(stodOf(text), whole)
            << cuts.size() + 1 << " pieces, text \"" << text.substr(0, 80) << "\"";
        // A word that fits is kept as it is; past the bound, the white space before the
        // number is dropped, and what is left kept while it fits, else rewritten short.
        const std::string afterBlanks =
            word.substr(std::min(word.find_first_not_of(" \t\n\v\f\r"), word.size()));
        if (word.size() <= bound) {
            ASSERT_EQ(text, word);
        } else if (afterBlanks.size() <= bound) {
            ASSERT_EQ(text, afterBlanks);
        } else {
            ASSERT_LT(text.size(), 900U);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, HeadOfALongWord, testing::ValuesIn(headCases()),
                         testsupport::CaseName());

TEST(BoundedWord, KeepsAWordThatFitsAsItIs)
{
    BoundedWord bounded;
    // Exactly as long as the bound: two bytes for "1." and bound - 2 threes.
    const std::string fits = "1." + run(bound - 2, '3');
    // A word that fits must come back unchanged even when it is no number, so the list also has an
    // empty word and one of bound letters.
    for (const std::string& word : {""s, "x"s, "1.5e-3"s, "nan(123)"s, fits, run(bound, 'x')}) {
        expectSameAsWhole(bounded, word);
    }
    feed(bounded, fits + "4", {fits.size()});
    // The 1 and 799 threes are the 800 significant digits kept. The 1 after them stands for the
    // non-zero digits dropped, so that a tie still rounds correctly, and e1 moves the point back:
    // 0.1333e1 is 1.333.
    EXPECT_EQ(bounded.text(), "0.1" + run(799, '3') + "1e1") << "one byte more is rewritten";
}

TEST(BoundedWord, StaysSmallWhateverFollowsTheNumber)
{
    BoundedWord bounded;
    // A mebibyte of junk after a number, the same without a number, and an exponent of 20000
    // nines: in each the text must shrink to a few bytes, not merely stay within the bound.
    for (const std::string& word :
         {"1.5" + run(1 << 20, 'x'), run(1 << 20, 'x'), "-0x1p" + nines}) {
        feed(bounded, word, {});
        EXPECT_LT(bounded.text().size(), 16U) << word.substr(0, 8);
    }
}

// Words of number fragments, with a long run of one character put in at a seeded
// place: they reach the odd corners of strtod's syntax the table may miss.
TEST(BoundedWord, AgreesWithStodOnSeededWords)
{
    const std::vector<std::string> fragments = {
        "0",
        "1",
        "9",
        "5",
        ".",
        "-",
        "+",
        "e",
        "E",
        "p",
        "x",
        "0x",
        "a",
        "f",
        "inf",
        "nan",
        "(",
        ")",
        "_",
        " ",
        "\0"s,
        "ity",
        "18446744073709551616",
        "e-4000",
        "p+9",
    };
    // The character 0 is repeated to be drawn more often than the others, as long runs of zeros
    // are where digits and exponent must be kept in step.
    const std::string runOf = "0000000009f.x_e- ";
    std::mt19937 random(20261);
    BoundedWord bounded;
    for (int round = 0; round < 300; ++round) {
        std::string word;
        // Draws one to six fragments. None is empty, so the word has at least one byte.
        for (auto parts = 1 + random() % 6; parts-- > 0;) {
            word += fragments[random() % fragments.size()];
        }
        // The extra 1 lets the run also go behind the last byte.
        const std::size_t at = random() % (word.size() + 1);
        // The run alone is at least as long as the bound, and at most 5 * bound - 1, so with a
        // fragment beside it the word never fits as it is.
        word.insert(at, run(bound + random() % (4 * bound), runOf[random() % runOf.size()]));
        expectSameAsWhole(bounded, word);
        // The ASSERTs in expectSameAsWhole end only that function. Without this check the loop
        // would go on after the first bad word and never name it.
        if (HasFatalFailure()) {
            ADD_FAILURE() << "word \"" << word.substr(0, 40) << "\" of " << word.size() << " bytes";
            return;
        }
    }
}

} // namespace
