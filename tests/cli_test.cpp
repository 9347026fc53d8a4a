// SPDX-License-Identifier: MIT
// The built program end to end: what it reads on standard input, what it writes on
// standard output and standard error, and how it exits.
#include "ChildProcess.hpp"
#include "TempFile.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::facet;
using testsupport::prompt;
using testsupport::unitZReport;

// The program writes its prompt to standard output too, so the expected output has it before the
// values.
std::string report(const std::string& values) { return prompt + values; }

TEST(Cli, ReportsTheExampleFile)
{
    // The source directory comes from the build as a macro, so the test finds the example from
    // whatever directory it is started in.
    const Outcome run =
        runWithInput(std::string(STLREPORT_SOURCE_DIR) + "/examples/tetrahedron.stl\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, report("Facets in file: 4\nX Min: -1\nX Max: 0.57735\nY Min: -1\n"
                              "Y Max: 0.57735\nZ Min: -1\nZ Max: 0.57735\n"));
    EXPECT_EQ(run.err, "");
}

struct FormatCase {
    const char* name;
    // Facet texts, put between the solid and endsolid lines. Empty means a solid without facets.
    std::string normals;
    std::string out;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class Format : public testing::TestWithParam<FormatCase> {};

TEST_P(Format, PrintsLikePercentG)
{
    // A named object, so that the file outlasts the child process that reads it.
    const TempFile stl("solid\n" + GetParam().normals + "endsolid\n");
    const Outcome run = runWithInput(stl.path() + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, GetParam().out);
    EXPECT_EQ(run.err, "");
}

// Six significant digits turn 999999.5 into 1e+06 and 1e-5 into 1e-05, while 1e-4 is still written
// 0.0001. A NaN in the first facet stays both minimum and maximum although a 1 follows, and the
// signs of -0 and -nan are kept.
INSTANTIATE_TEST_SUITE_P(
    Cli, Format,
    testing::Values(
        FormatCase{"NoFacets", "",
                   report("Facets in file: 0\nX Min: 0\nX Max: 0\nY Min: 0\nY Max: 0\n"
                          "Z Min: 0\nZ Max: 0\n")},
        FormatCase{"UnitZ", facet("0 0 1"), unitZReport},
        FormatCase{"SixDigitsAndExponents",
                   facet("0.333333333 1e7 1e-5") + facet("-0.57735 999999.5 1e-4"),
                   report("Facets in file: 2\nX Min: -0.57735\nX Max: 0.333333\nY Min: 1e+06\n"
                          "Y Max: 1e+07\nZ Min: 1e-05\nZ Max: 0.0001\n")},
        FormatCase{"SignedZeroInfinityNan", facet("-0 inf nan") + facet("1 -inf 1"),
                   report("Facets in file: 2\nX Min: -0\nX Max: 1\nY Min: -inf\nY Max: inf\n"
                          "Z Min: nan\nZ Max: nan\n")},
        FormatCase{"NegativeNan", facet("-nan 123456789 -1e-300"),
                   report("Facets in file: 1\nX Min: -nan\nX Max: -nan\nY Min: 1.23457e+08\n"
                          "Y Max: 1.23457e+08\nZ Min: -1e-300\nZ Max: -1e-300\n")}),
    testsupport::CaseName());

// The input is before, the file's path, then after.
struct NameCase {
    const char* name;
    std::string before;
    std::string after;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class FileName : public testing::TestWithParam<NameCase> {};

TEST_P(FileName, IsTheFirstWordOfInput)
{
    // The same one-facet file for all cases, so only the text around its name can change the
    // result.
    const TempFile stl("solid\n" + facet("0 0 1") + "endsolid\n");
    const Outcome run = runWithInput(GetParam().before + stl.path() + GetParam().after);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, unitZReport);
    EXPECT_EQ(run.err, "");
}

// The name ends at white space or at the end of the input. A carriage return counts as white
// space, so it does not become part of the name.
INSTANTIATE_TEST_SUITE_P(
    Cli, FileName,
    testing::Values(NameCase{"Plain", "", "\n"}, NameCase{"NoLineEnd", "", ""},
                    NameCase{"AfterBlankLinesAndTabs", "\n\n \t \n\t", "\t \n"},
                    NameCase{"CarriageReturnLineEnd", "\r\n", "\r\n"},
                    NameCase{"RestOfInputIgnored", " ", " no/such/file\nmore input\n"}),
    testsupport::CaseName());

} // namespace
