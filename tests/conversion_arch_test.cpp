// SPDX-License-Identifier: MIT
// The number conversion against strtod on millions of random numbers in the forms its
// exact paths take. One multiply or divide is exact only where double arithmetic rounds
// once; on a machine that rounds twice (the x87's extended precision) a few hundred in
// two million come out one unit off, so only a count this large shows it.
//
// STLREPORT_CONVERSION_COUNT sets how many numbers each form draws (2,000,000 unless
// set); the build sets fewer under an emulator.
#include "ReadSTL.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace {

using testsupport::bitsOf;

// The engine's raw output is the same on every machine, unlike the distributions'.
using Random = std::mt19937_64;

std::uint64_t below(Random& random, std::uint64_t limit) { return random() % limit; }

int between(Random& random, int lowest, int highest)
{
    const auto span = static_cast<std::uint64_t>(highest - lowest) + 1;
    return lowest + static_cast<int>(below(random, span));
}

char digit(Random& random) { return static_cast<char>('0' + below(random, 10)); }

// <mantissa up to 2^53>e<exponent from -22 to 22>: the exact path's whole domain.
std::string mantissaTimesPowerOfTen(Random& random)
{
    constexpr std::uint64_t mantissaLimit = std::uint64_t{1} << 53;
    return std::to_string(below(random, mantissaLimit + 1)) + "e" +
           std::to_string(between(random, -22, 22));
}

// printf's %e (or %E), with an exponent of two digits or, as older exporters write, three.
std::string exporterForm(Random& random)
{
    std::string word = below(random, 2) == 0 ? "-" : "";
    word += digit(random);
    word += '.';
    for (int i = 0; i < 6; ++i) {
        word += digit(random);
    }
    const int exponent = between(random, -30, 30);
    const std::string written = std::to_string(std::abs(exponent));
    const std::size_t width = below(random, 2) == 0 ? 2 : 3;
    word += below(random, 4) == 0 ? 'E' : 'e';
    word += exponent < 0 ? '-' : '+';
    word += std::string(width - written.size(), '0') + written;
    return word;
}

// Up to 19 digits with the point anywhere among them, or none.
std::string plainDecimal(Random& random)
{
    std::string word = below(random, 2) == 0 ? "-" : "";
    const int digits = between(random, 1, 19);
    const int point = between(random, 0, digits);
    for (int i = 0; i < digits; ++i) {
        if (i == point) {
            word += '.';
        }
        word += digit(random);
    }
    return word;
}

// A fraction as %g writes a normal's components: "0." and 1 to 7 digits.
std::string fraction(Random& random)
{
    std::string word = below(random, 2) == 0 ? "-0." : "0.";
    const int digits = between(random, 1, 7);
    for (int i = 0; i < digits; ++i) {
        word += digit(random);
    }
    return word;
}

struct Form {
    const char* name;
    std::string (*draw)(Random&);
};

void PrintTo(const Form& form, std::ostream* os) { *os << form.name; }

long numbersPerForm()
{
    const char* const count = std::getenv("STLREPORT_CONVERSION_COUNT");
    return count != nullptr ? std::strtol(count, nullptr, 10) : 2000000;
}

class ConversionOnEveryMachine : public testing::TestWithParam<Form> {};

TEST_P(ConversionOnEveryMachine, AgreesWithStrtodBitForBit)
{
    const long count = numbersPerForm();
    ASSERT_GT(count, 0);
    Random random(20240610);
    long differing = 0;
    for (long i = 0; i < count; ++i) {
        const std::string word = GetParam().draw(random);
        const std::uint64_t fast = bitsOf(testsupport::readerToDouble(word));
        const std::uint64_t plain = bitsOf(std::strtod(word.c_str(), nullptr));
        if (fast != plain && ++differing <= 5) {
            ADD_FAILURE() << word << " converts to " << std::hex << fast << ", strtod gives "
                          << plain;
        }
    }
    EXPECT_EQ(differing, 0) << "of " << count << " numbers";
}

INSTANTIATE_TEST_SUITE_P(Forms, ConversionOnEveryMachine,
                         testing::Values(Form{"MantissaTimesPowerOfTen", mantissaTimesPowerOfTen},
                                         Form{"ExporterForm", exporterForm},
                                         Form{"PlainDecimal", plainDecimal},
                                         Form{"Fraction", fraction}),
                         testsupport::CaseName());

} // namespace
