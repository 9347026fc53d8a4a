// SPDX-License-Identifier: MIT
// Numbers are read as in the classic "C" locale whatever locale the program that
// uses the reader has set: here one whose decimal point is a comma. A program of its
// own, since the locale is the whole process's.
#include "ReadSTL.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

using testsupport::bitsOf;

constexpr const char* commaLocale = "de_DE.UTF-8";

class CommaLocale : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::setlocale(LC_ALL, commaLocale) == nullptr) {
            GTEST_SKIP() << "the locale " << commaLocale
                         << " is not installed here (localedef -i de_DE -c -f UTF-8 " << commaLocale
                         << ")";
        }
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    // A file of one facet whose normal is `normal`.
    std::string fileWithNormal(const std::string& normal)
    {
        if (!file_.hold("solid\n" + testsupport::facet(normal) + "endsolid\n")) {
            ADD_FAILURE() << "no memory file: " << std::strerror(errno);
        }
        return file_.name();
    }

private:
    testsupport::MemoryFile file_;
};

struct NormalCase {
    const char* name;
    std::string normal;
    double x, y, z;
};

void PrintTo(const NormalCase& c, std::ostream* os) { *os << c.name; }

class CommaLocaleNormal : public CommaLocale, public testing::WithParamInterface<NormalCase> {};

TEST_P(CommaLocaleNormal, ReadsAsInTheClassicLocale)
{
    const NormalCase& c = GetParam();
    const ReadSTL stl(fileWithNormal(c.normal));
    EXPECT_EQ(stl.getNumFacets(), 1);
    EXPECT_EQ(bitsOf(stl.getXmin()), bitsOf(c.x)) << stl.getXmin();
    EXPECT_EQ(bitsOf(stl.getXmax()), bitsOf(c.x)) << stl.getXmax();
    EXPECT_EQ(bitsOf(stl.getYmin()), bitsOf(c.y)) << stl.getYmin();
    EXPECT_EQ(bitsOf(stl.getYmax()), bitsOf(c.y)) << stl.getYmax();
    EXPECT_EQ(bitsOf(stl.getZmin()), bitsOf(c.z)) << stl.getZmin();
    EXPECT_EQ(bitsOf(stl.getZmax()), bitsOf(c.z)) << stl.getZmax();
}

// A word longer than the bound on a word kept whole, which is rewritten short.
const std::string longWord = "1.5" + std::string(readstl::detail::BoundedWord::bound, '0');

INSTANTIATE_TEST_SUITE_P(
    Locale, CommaLocaleNormal,
    testing::Values(
        NormalCase{"ExportersForm", "2.500000e-01 -1.500000e+00 1.000000e-01", 0.25, -1.5, 0.1},
        NormalCase{"ManyDigitsHexadecimalAndShort", "1.50000000000000000000001 0x1.8p0 1.5", 1.5,
                   1.5, 1.5},
        NormalCase{"LongWords", longWord + " " + longWord + " -" + longWord, 1.5, 1.5, -1.5},
        NormalCase{"Hexadecimal", "0x1.8p0 0x.Cp1 -0x1.8", 1.5, 1.5, -1.5},
        NormalCase{"JunkAfterTheDigits", "1.5abc 2.25e1x 0x1.8p0z", 1.5, 22.5, 1.5},
        // The comma ends the number, as it does in the classic locale.
        NormalCase{"CommaIsNoDecimalPoint", "1,5 -2,5 0x1,8", 1, -2, 1}),
    testsupport::CaseName());

TEST_F(CommaLocale, FailuresKeepTheirKinds)
{
    EXPECT_THROW(ReadSTL(fileWithNormal("1 abc 1")), std::invalid_argument);
    EXPECT_THROW(ReadSTL(fileWithNormal("1 1 1e999")), std::out_of_range);
    EXPECT_THROW(ReadSTL(fileWithNormal(",5 1 1")), std::invalid_argument);
}

} // namespace
