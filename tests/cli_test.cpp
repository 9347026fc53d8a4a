// The built program end to end: what it reads on standard input, what it writes on
// standard output and standard error, and how it exits.
#include "RunStlreport.hpp"
#include "TempFile.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string report(const std::string& values) { return prompt + values; }

std::string facet(const std::string& normal)
{
    return "facet normal " + normal + "\n outer loop\n  vertex 0 0 0\n endloop\nendfacet\n";
}

TEST(Cli, ReportsTheExampleFile)
{
    const Outcome run =
        runWithInput(std::string(STLREPORT_SOURCE_DIR) + "/examples/tetrahedron.stl\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, report("Facets in file: 4\nX Min: -1\nX Max: 0.57735\nY Min: -1\n"
                              "Y Max: 0.57735\nZ Min: -1\nZ Max: 0.57735\n"));
    EXPECT_EQ(run.err, "");
}

struct FormatCase {
    const char* name;
    std::string normals;
    std::string lines;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class Format : public testing::TestWithParam<FormatCase> {};

TEST_P(Format, PrintsLikePercentG)
{
    const TempFile stl("solid\n" + GetParam().normals + "endsolid\n");
    const Outcome run = runWithInput(stl.path() + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, report(GetParam().lines));
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Format,
    testing::Values(
        FormatCase{
            "NoFacets", "",
            "Facets in file: 0\nX Min: 0\nX Max: 0\nY Min: 0\nY Max: 0\nZ Min: 0\nZ Max: 0\n"},
        FormatCase{
            "UnitZ", facet("0 0 1"),
            "Facets in file: 1\nX Min: 0\nX Max: 0\nY Min: 0\nY Max: 0\nZ Min: 1\nZ Max: 1\n"},
        FormatCase{"SixDigitsAndExponents",
                   facet("0.333333333 1e7 1e-5") + facet("-0.57735 999999.5 1e-4"),
                   "Facets in file: 2\nX Min: -0.57735\nX Max: 0.333333\nY Min: 1e+06\n"
                   "Y Max: 1e+07\nZ Min: 1e-05\nZ Max: 0.0001\n"},
        FormatCase{"SignedZeroInfinityNan", facet("-0 inf nan") + facet("1 -inf 1"),
                   "Facets in file: 2\nX Min: -0\nX Max: 1\nY Min: -inf\nY Max: inf\n"
                   "Z Min: nan\nZ Max: nan\n"},
        FormatCase{"NegativeNan", facet("-nan 123456789 -1e-300"),
                   "Facets in file: 1\nX Min: -nan\nX Max: -nan\nY Min: 1.23457e+08\n"
                   "Y Max: 1.23457e+08\nZ Min: -1e-300\nZ Max: -1e-300\n"}),
    [](const testing::TestParamInfo<FormatCase>& caseInfo) {
        return std::string(caseInfo.param.name);
    });

struct NameCase {
    const char* name;
    std::string before;
    std::string after;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class FileName : public testing::TestWithParam<NameCase> {};

TEST_P(FileName, IsTheFirstWordOfInput)
{
    const TempFile stl("solid\n" + facet("0 0 1") + "endsolid\n");
    const Outcome run = runWithInput(GetParam().before + stl.path() + GetParam().after);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, report("Facets in file: 1\nX Min: 0\nX Max: 0\nY Min: 0\nY Max: 0\n"
                              "Z Min: 1\nZ Max: 1\n"));
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, FileName,
    testing::Values(NameCase{"Plain", "", "\n"}, NameCase{"NoLineEnd", "", ""},
                    NameCase{"AfterBlankLinesAndTabs", "\n\n \t \n\t", "\t \n"},
                    NameCase{"CarriageReturnLineEnd", "\r\n", "\r\n"},
                    NameCase{"RestOfInputIgnored", " ", " no/such/file\nmore input\n"}),
    [](const testing::TestParamInfo<NameCase>& caseInfo) {
        return std::string(caseInfo.param.name);
    });

struct ErrorCase {
    const char* name;
    std::string content;
    std::string message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class Error : public testing::TestWithParam<ErrorCase> {};

// Each failure: only the prompt on standard output, one line on standard error, status 1.
TEST_P(Error, EndsWithOneLineAndStatusOne)
{
    const TempFile stl(GetParam().content);
    const Outcome run = runWithInput(stl.path() + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, prompt);
    EXPECT_EQ(run.err, "stlreport: " + stl.path() + ": " + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Error,
    testing::Values(ErrorCase{"NotANumber", "solid\nfacet normal 1 x 1\nendfacet\nendsolid\n",
                              "a facet normal holds a word that is not a number"},
                    ErrorCase{"OutOfRange", "solid\nfacet normal 1 1 -1e400\nendfacet\nendsolid\n",
                              "a facet normal holds a number outside the range of a double"},
                    ErrorCase{"Empty", "", "the file is empty"},
                    ErrorCase{"CutOff", "solid\n" + facet("1 1 1") + "facet normal 1 1 1\n",
                              "the file ends at line 7 before its \"endsolid\" line"}),
    [](const testing::TestParamInfo<ErrorCase>& caseInfo) {
        return std::string(caseInfo.param.name);
    });

TEST(Cli, MissingFileAndMissingName)
{
    const Outcome missing = runWithInput("no/such/file.stl\n");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, prompt);
    EXPECT_EQ(missing.err,
              "stlreport: no/such/file.stl: cannot open the file: No such file or directory\n");

    const Outcome noName = runWithInput(" \n\t\n");
    EXPECT_EQ(noName.status, 1);
    EXPECT_EQ(noName.out, prompt);
    EXPECT_EQ(noName.err, "stlreport: no file name was given\n");
}

} // namespace
