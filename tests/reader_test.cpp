// SPDX-License-Identifier: MIT
#include "ReadSTL.hpp"
#include "TempFile.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;
using testsupport::bitsOf;
using testsupport::facet;
using testsupport::messageOf;
using testsupport::outcomeOf;
using testsupport::repeated;

// Expected extents are compared by their bits, so a case that wants nan passes only if the reader
// stores the very bit pattern of this quiet NaN, sign included.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Rows fill this by position: the count, then minimum and maximum axis by axis. {3, 0, 1, 0, 0,
// -1, 1} means three facets, X from 0 to 1, Y flat at 0 and Z from -1 to 1.
struct Report {
    std::int32_t facets;
    double xmin, xmax, ymin, ymax, zmin, zmax;
};

// Extents are compared bit for bit, so -0 differs from 0 and a NaN's sign counts.
void expectReport(const ReadSTL& stl, const Report& want)
{
    EXPECT_EQ(stl.getNumFacets(), want.facets);
    // The three arrays are matched by index alone, so their order must stay the same. A swapped
    // pair would compare one extent with another and print the wrong name.
    const double got[] = {stl.getXmin(), stl.getXmax(), stl.getYmin(),
                          stl.getYmax(), stl.getZmin(), stl.getZmax()};
    const double expected[] = {want.xmin, want.xmax, want.ymin, want.ymax, want.zmin, want.zmax};
    const char* const names[] = {"X Min", "X Max", "Y Min", "Y Max", "Z Min", "Z Max"};
    for (int i = 0; i < 6; ++i) {
        // Plain == would not do here: it takes -0 and 0 as equal, and rejects a NaN even when a
        // NaN is wanted.
        EXPECT_EQ(bitsOf(got[i]), bitsOf(expected[i]))
            << names[i] << ": got " << got[i] << ", want " << expected[i];
    }
}

struct ScanCase {
    const char* name;
    std::string text;
    Report want;
};

// googletest finds this overload by argument-dependent lookup and prints a failing parameter with
// it. Without it the report would show the raw bytes of the struct.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class Scan : public testing::TestWithParam<ScanCase> {};

// Runs one row of either Scan table: the text goes to a temporary file, the reader gets its path,
// and the result is held against the row's report. The file is a named local so that it outlives
// the read.
TEST_P(Scan, GivesCountAndExtents)
{
    const TempFile file(GetParam().text);
    expectReport(ReadSTL(file.path()), GetParam().want);
}

// The extents are taken from the facet normals, not from the vertices. These three normals give X
// 0 to 1, Y 0 to 0 and Z -1 to 1.
const std::string cube =
    "solid cube\n" + facet("0 0 1") + facet("0 0 -1") + facet("1 0 0") + "endsolid cube\n";

INSTANTIATE_TEST_SUITE_P(
    Reader, Scan,
    testing::Values(
        ScanCase{"ThreeFacets", cube, {3, 0, 1, 0, 0, -1, 1}},
        ScanCase{"NoFacets", "solid empty\nendsolid empty\n", {0, 0, 0, 0, 0, 0, 0}},
        ScanCase{"LastLineWithoutLineFeed", "solid\nendsolid", {0, 0, 0, 0, 0, 0, 0}},
        ScanCase{"NegativeXOnly",
                 "solid\n" + facet("-1 0 0") + facet("-0.5 0 0") + "endsolid\n",
                 {2, -1, -0.5, 0, 0, 0, 0}},
        ScanCase{"SingleFacet",
                 "solid\n" + facet("0.25 -0.5 2") + "endsolid\n",
                 {1, 0.25, 0.25, -0.5, -0.5, 2, 2}},
        ScanCase{"WhiteSpaceAndCarriageReturns",
                 "solid x\r\n\t facet\t normal  1 \t2\v3\f\r\n outer loop\r\n"
                 "vertex 0 0 0\r\nendloop\r\n   endfacet\r\nendsolid x\r\n",
                 {1, 1, 1, 2, 2, 3, 3}},
        // Components further apart than the 64 bytes the usual facet's step looks at.
        ScanCase{"ComponentsFarApart",
                 "solid\n" + facet("1" + std::string(70, ' ') + "2 3") + "endsolid\n",
                 {1, 1, 1, 2, 2, 3, 3}},
        ScanCase{"BlankLinesPassedOver",
                 "solid\nendloop\n\n  facet normal 1 2 3\n\n \t\n outer loop\n\nvertex 0 0 0\n"
                 "\n endloop\n\n endfacet\n\n\nendsolid\n",
                 {1, 1, 1, 2, 2, 3, 3}},
        ScanCase{"FacetWithTwoNumbersRepeatsTheLast",
                 "solid\nfacet normal 1 2\nendfacet\nendsolid\n",
                 {1, 1, 1, 2, 2, 2, 2}},
        ScanCase{"FacetWithOneNumberRepeatsIt",
                 "solid\nfacet normal 1\nendfacet\nendsolid\n",
                 {1, 1, 1, 1, 1, 1, 1}},
        ScanCase{"FacetWithoutNormalWordDropsFirstNumber",
                 "solid\nfacet 1 2 3\nendfacet\nendsolid\n",
                 {1, 2, 2, 3, 3, 3, 3}},
        ScanCase{"FurtherWordsOnFacetLineNotRead",
                 "solid\nfacet normal 1 2 3 junk\nendfacet\nendsolid\n",
                 {1, 1, 1, 2, 2, 3, 3}},
        ScanCase{"JunkAfterDigitsIgnored",
                 "solid\nfacet normal 1.5abc 1,5 0e-999\nendfacet\nendsolid\n",
                 {1, 1.5, 1.5, 1, 1, 0, 0}},
        ScanCase{"OtherNumberForms",
                 "solid\nfacet normal 0x1p-1 +2 -INFINITY\nendfacet\n"
                 "facet normal .5e1 -inf Inf\nendfacet\nendsolid\n",
                 {2, 0.5, 5, -inf, 2, -inf, inf}},
        ScanCase{"SmallestNormalAndLargestDouble",
                 "solid\nfacet normal 2.2250738585072014e-308 1.7976931348623157e308 -0e5\n"
                 "endfacet\nendsolid\n",
                 {1, 2.2250738585072014e-308, 2.2250738585072014e-308, 1.7976931348623157e308,
                  1.7976931348623157e308, -0.0, -0.0}},
        ScanCase{"NanInFirstFacetIsKept",
                 "solid\n" + facet("nan 1 1") + facet("5 5 5") + "endsolid\n",
                 {2, nan, nan, 1, 5, 1, 5}},
        ScanCase{"NanInLaterFacetIsIgnored",
                 "solid\n" + facet("1 1 1") + facet("nan(x_1) -nan 5") + "endsolid\n",
                 {2, 1, 1, 1, 1, 1, 5}},
        ScanCase{"ZeroKeepsSignOfFirstStored",
                 "solid\n" + facet("1 0 0") + facet("-0 0 1") + facet("0 0 1") + "endsolid\n",
                 {3, -0.0, 1, 0, 0, 0, 1}},
        ScanCase{"CapitalKeywordsPassedOver",
                 "solid\nFACET normal 9 9 9\nENDFACET\nfacet normal 1 1 1\nENDFACET\nENDSOLID\n"
                 "endfacet\nendsolid\n",
                 {1, 1, 1, 1, 1, 1, 1}},
        ScanCase{"MissingEndfacetMergesFacets",
                 "solid\nfacet normal 1 1 1\nouter loop\nendloop\n" + facet("9 9 9") + "endsolid\n",
                 {1, 1, 1, 1, 1, 1, 1}},
        ScanCase{"MissingEndloopCarriesPastEndfacet",
                 "solid\nfacet normal 1 1 1\nouter loop\nvertex 0 0 0\nendfacet\nendsolid\n" +
                     facet("9 9 9") + "endsolid\n",
                 {1, 1, 1, 1, 1, 1, 1}},
        ScanCase{"VertexLineEndingInEndloop",
                 "solid\nfacet normal 1 1 1\nouter loop\nvertex 0 0 endloop\nendfacet\n"
                 "facet normal 2 2 2\nouter loop\nvertex endloop\nendfacet\nendsolid\n",
                 {2, 1, 2, 1, 2, 1, 2}},
        ScanCase{"FifthVertexWordNotRead",
                 "solid\nfacet normal 1 1 1\nouter loop\nvertex 0 0 0 endloop\nendfacet\n"
                 "facet normal 9 9 9\nendloop\nendfacet\nendsolid\n",
                 {1, 1, 1, 1, 1, 1, 1}},
        ScanCase{"EndsolidInsideFacetPassedOver",
                 "solid\nfacet normal 1 1 1\nendsolid\nendfacet\nendsolid\n",
                 {1, 1, 1, 1, 1, 1, 1}},
        ScanCase{"FacetAsFirstLineIsHeader",
                 "facet normal 9 9 9\nouter loop\nvertex 0 0 0\nendloop\nendfacet\n" +
                     facet("1 2 3") + "endsolid\n",
                 {1, 1, 1, 2, 2, 3, 3}},
        ScanCase{"BlankLineAfterEndsolidHeaderEnds",
                 "endsolid\n\n" + facet("1 2 3") + "endsolid\n",
                 {0, 0, 0, 0, 0, 0, 0}},
        ScanCase{"LinesAfterEndsolidNotRead",
                 "solid\nendsolid\nfacet normal abc\n\x01\x02",
                 {0, 0, 0, 0, 0, 0, 0}},
        ScanCase{"NulInsideWords",
                 "solid\nfacet normal 2\0x 3 4\nendfacet\nendsolid\n"s,
                 {1, 2, 2, 3, 3, 4, 4}}),
    testsupport::CaseName());

// A facet among others of one layout that repeats theirs but for one change, so that
// the facets around it are read in one step each and it must be told apart.
std::string inLayout(const std::string& normal)
{
    // The argument is pasted in as it stands after one blank, so a case can change the spacing or
    // the line structure through it: " -5 6" gives two blanks before the first number, and "-5\n6
    // 7" moves the last two numbers to a line of their own.
    return "  facet normal " + normal +
           "\n    outer loop\n      vertex 0 0 0\n      vertex 1 0 0\n      vertex 0 1 0\n"
           "    endloop\n  endfacet\n";
}

// A facet as exporters write it with %e, longer than the reach of its head.
std::string inLongLayout(const std::string& normal, const std::string& lastWord = "endfacet")
{
    // The vertex lines are the same in each facet, so that two results differ only in the normal
    // or the last word. With a last word such as "endfacetx" the facet stays open and takes in the
    // following one up to its "endfacet".
    return "  facet normal " + normal +
           "\n    outer loop\n      vertex -4.795712e+01 -7.517432e+00 7.242282e+01\n"
           "      vertex 1.477142e+01 -5.179659e+01 1.091512e+01\n"
           "      vertex -9.246193e+01 -5.331895e+01 -2.017424e+01\n    endloop\n  " +
           lastWord + "\n";
}

// The six surrounding facets alone give X 0 to 1, Y 0 to 0 and Z 0 to 1. A changed normal of -5 6
// 7 therefore shows up as X minimum -5, Y maximum 6 and Z maximum 7, with a count of 7. A count of
// 6 means that the changed facet was passed over or merged with its neighbour. The second argument
// is appended to the neighbours' normals, so that they can share a trailing blank with the changed
// one.
std::string amongLayout(const std::string& changed, const std::string& afterNormals = "")
{
    std::string text = "solid t\n";
    for (int i = 0; i < 3; ++i) {
        text += inLayout("1 0 0" + afterNormals);
    }
    text += changed;
    for (int i = 0; i < 3; ++i) {
        text += inLayout("0 0 1" + afterNormals);
    }
    return text + "endsolid t\n";
}

// The same with facets indented eight blanks a level, whose text from the line feed
// before "endloop" on is longer than 32 bytes; `wideFacet` writes the changed one.
std::string wideFacet(const std::string& normal, const std::string& lastWord = "endfacet")
{
    const std::string level(8, ' ');
    // From the line feed before "endloop" to the end this is 1 + 16 + 7 + 1 + 8 + 8 + 1 = 42
    // bytes, while the same stretch in inLayout is only 24.
    return level + "facet normal " + normal + "\n" + level + level + "outer loop\n" + level +
           level + level + "vertex 0 0 0\n" + level + level + "endloop\n" + level + lastWord + "\n";
}

std::string amongWideLayout(const std::string& changed)
{
    // The neighbours have the same normals as in amongLayout, so the same change must lead to the
    // same report in both layouts.
    return "solid t\n" + repeated(wideFacet("1 0 0"), 3) + changed +
           repeated(wideFacet("0 0 1"), 3) + "endsolid t\n";
}

// A layout whose text after the last component is longer than is kept, with a facet
// line inside the loop block, which the scan passes over.
const std::string longOuterLineWithFacetLineInLoop =
    "  facet normal 1 0 0\n    outer loop, as the file's own exporter wrote it, at some length\n"
    "      vertex 0 0 0\n      facet normal 9 9 9\n    endloop\n  endfacet\n";

// Facets whose components are shorter than those of the facets before them, so that a
// search for the 'p' of their "endloop" begun where the longer ones' components reached
// would begin past their own 'p's; `outer` is the loop block's first line.
std::string afterLongerComponents(const std::string& outer)
{
    const auto facetWith = [&](const std::string& normal) {
        return "  facet normal " + normal + "\n    " + outer + "\n    endloop\n  endfacet\n";
    };
    const std::string longer = "-0.12345678901234";
    return "solid t\n" + repeated(facetWith(longer + " " + longer + " " + longer), 2) +
           facetWith("1 0 0") + facetWith("2 0 0") + facetWith("0 0 1") + "endsolid t\n";
}

INSTANTIATE_TEST_SUITE_P(
    RepeatedLayout, Scan,
    testing::Values(
        ScanCase{"Unchanged", amongLayout(inLayout("-5 6 7")), {7, -5, 1, 0, 6, 0, 7}},
        ScanCase{"ShorterComponentsAfterLongerOnes",
                 afterLongerComponents("outer loop"),
                 {5, -0.12345678901234, 2, -0.12345678901234, 0, -0.12345678901234, 1}},
        ScanCase{"ShorterComponentsAfterLongerOnesOuterAlone",
                 afterLongerComponents("outer"),
                 {5, -0.12345678901234, 2, -0.12345678901234, 0, -0.12345678901234, 1}},
        ScanCase{"NoVertexLines",
                 amongLayout("  facet normal -5 6 7\n    outer loop\n    endloop\n  endfacet\n"),
                 {7, -5, 1, 0, 6, 0, 7}},
        ScanCase{"TwoBlanksBetweenComponents",
                 amongLayout(inLayout("-5  6\t\r7")),
                 {7, -5, 1, 0, 6, 0, 7}},
        ScanCase{
            "TwoBlanksBeforeTwoComponents", amongLayout(inLayout(" -5 6")), {7, -5, 1, 0, 6, 0, 6}},
        ScanCase{
            "TwoComponentsTwoBlanksApart", amongLayout(inLayout("-5  6")), {7, -5, 1, 0, 6, 0, 6}},
        ScanCase{"TwoComponentsBeforeTwoBlanks",
                 amongLayout(inLayout("-5 6  "), " "),
                 {7, -5, 1, 0, 6, 0, 6}},
        ScanCase{"FourthComponent", amongLayout(inLayout("-5 6 7 8")), {7, -5, 1, 0, 6, 0, 7}},
        ScanCase{"ComponentsInOtherForms",
                 amongLayout(inLayout("-5.000000e+00 6.000000E+000 7e0")),
                 {7, -5, 1, 0, 6, 0, 7}},
        ScanCase{
            "ComponentsInNoForm", amongLayout(inLayout("-5e0 +6 0x7")), {7, -5, 1, 0, 6, 0, 7}},
        ScanCase{"SecondComponentAloneInOtherForm",
                 amongLayout(inLayout("-5 6.000000e+00 7")),
                 {7, -5, 1, 0, 6, 0, 7}},
        ScanCase{"ThirdComponentAloneInOtherForm",
                 amongLayout(inLayout("-5 6 7.000000e+00")),
                 {7, -5, 1, 0, 6, 0, 7}},
        ScanCase{
            "TwoComponentsRepeatTheLast", amongLayout(inLayout("-5 6")), {7, -5, 1, 0, 6, 0, 6}},
        ScanCase{"LineFeedAfterFirstComponent",
                 amongLayout(inLayout("-5\n6 7")),
                 {7, -5, 1, -5, 0, -5, 1}},
        ScanCase{"LineFeedAfterSecondComponent",
                 amongLayout(inLayout("-5 6\n7")),
                 {7, -5, 1, 0, 6, 0, 6}},
        ScanCase{"ControlByteInsideComponent",
                 amongLayout(inLayout("-5" + std::string(1, '\x01') + "6 7 8")),
                 {7, -5, 1, 0, 7, 0, 8}},
        ScanCase{"ComponentLongerThanTheLine",
                 amongLayout(inLayout("-5 6 7." + std::string(80, '0') + "1")),
                 {7, -5, 1, 0, 6, 0, 7}},
        ScanCase{"OtherFirstWord",
                 amongLayout("  facets normal -5 6 7\n    outer loop\n    endloop\n  endfacet\n"),
                 {6, 0, 1, 0, 0, 0, 1}},
        // Its pieces are longer than are kept, so no facet is read by comparing them.
        ScanCase{"IndentedSeventyBlanksALevel",
                 [] {
                     const std::string level(70, ' ');
                     const auto facet = [&](const std::string& normal) {
                         return level + "facet normal " + normal + "\n" + level + level +
                                "outer loop\n" + level + level + "endloop\n" + level + "endfacet\n";
                     };
                     return "solid t\n" + facet("1 0 0") + facet("1 4 5 6") + facet("1 0 0") +
                            "endsolid t\n";
                 }(),
                 {3, 1, 1, 0, 4, 0, 5}},
        ScanCase{"OtherFirstWordOfTheSameSize",
                 amongLayout("  fecet normal -5 6 7\n    outer loop\n    endloop\n  endfacet\n"),
                 {6, 0, 1, 0, 0, 0, 1}},
        // Without "outer" the facet ends at the first "endfacet", and the next begins.
        ScanCase{"LoopBlockNeverBegun",
                 amongLayout("  facet normal -5 6 7\n    uter loop\n    endfacet\n"
                             "  facet normal 9 9 9\n    endloop\n  endfacet\n"),
                 {8, -5, 9, 0, 9, 0, 9}},
        ScanCase{"EndloopWithLetterAfter",
                 amongLayout("  facet normal -5 6 7\n    outer loop\n    endloopx\n  endfacet\n"),
                 {6, -5, 1, 0, 6, 0, 7}},
        ScanCase{"EndfacetWithLetterAfter",
                 amongLayout("  facet normal -5 6 7\n    outer loop\n    endloop\n  endfacetx\n"),
                 {6, -5, 1, 0, 6, 0, 7}},
        ScanCase{
            "WideLayoutUnchanged", amongWideLayout(wideFacet("-5 6 7")), {7, -5, 1, 0, 6, 0, 7}},
        ScanCase{"WideLayoutEndfacetWithLetterAfter",
                 amongWideLayout(wideFacet("-5 6 7", "endfacetx")),
                 {6, -5, 1, 0, 6, 0, 7}},
        ScanCase{"LayoutTooLongToKeep",
                 "solid t\n" + repeated(longOuterLineWithFacetLineInLoop, 5) + "endsolid t\n",
                 {5, 1, 1, 0, 0, 0, 0}},
        ScanCase{"EndfacetMissing",
                 amongLayout("  facet normal -5 6 7\n    outer loop\n    endloop\n"),
                 {6, -5, 1, 0, 6, 0, 7}}),
    testsupport::CaseName());

// Facets whose lines but the facet line are `size` bytes, and the facet line 32 more,
// indented or with blanks after their words, so that the kept pieces and the searches
// end on each side of a group of 16 and of 64 bytes; and the same with the layout
// changing at every facet, each a byte wider than the one before.
TEST(RepeatedLayout, LinesOfSizesAroundGroupsOfBytes)
{
    const std::vector<std::string> normals = {
        "1 0 0", "-0.6 0.8 0", "0 -1.000000e+00 2.5e-01", "0.28 -0.96 0", "0 0 1", "-1 0 0"};
    const Report want = {6, -1, 1, -1, 0.8, 0, 1};
    for (const std::size_t size : {15U, 16U, 17U, 63U, 64U, 65U}) {
        for (const bool indented : {true, false}) {
            for (const bool changing : {false, true}) {
                std::string text = "solid t\n";
                for (std::size_t f = 0; f < normals.size(); ++f) {
                    const std::size_t width = size + (changing ? f : 0);
                    const auto line = [&](const std::string& words, std::size_t bytes) {
                        const std::string blanks(bytes - words.size() - 1, ' ');
                        text += indented ? blanks + words + "\n" : words + blanks + "\n";
                    };
                    line("facet normal " + normals[f], width + 32);
                    line("outer loop", width);
                    for (int v = 0; v < 3; ++v) {
                        line("vertex 1 2 3", width);
                    }
                    line("endloop", width);
                    line("endfacet", width);
                }
                const TempFile file(text + "endsolid t\n");
                SCOPED_TRACE(testing::Message() << size << " bytes, indented " << indented
                                                << ", changing " << changing);
                expectReport(ReadSTL(file.path()), want);
            }
        }
    }
}

struct FailureCase {
    const char* name;
    std::string text;
    // A std::type_info cannot be copied, but the object that typeid names lives until the program
    // ends, so a reference can be kept here.
    const std::type_info& error;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class Failure : public testing::TestWithParam<FailureCase> {};

TEST_P(Failure, ThrowsItsKind)
{
    const TempFile file(GetParam().text);
    try {
        ReadSTL stl(file.path());
        ADD_FAILURE() << "no failure; facets: " << stl.getNumFacets();
    } catch (const std::exception& error) {
        EXPECT_EQ(typeid(error), GetParam().error) << error.what();
        if (dynamic_cast<const std::invalid_argument*>(&error) != nullptr) {
            EXPECT_EQ(error.what(), testsupport::stodNotANumber);
        } else if (dynamic_cast<const std::out_of_range*>(&error) != nullptr) {
            EXPECT_EQ(error.what(), testsupport::stodOutOfRange);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reader, Failure,
    testing::Values(
        FailureCase{"FacetWithoutNumbers", "solid\nfacet normal\nendfacet\nendsolid\n",
                    typeid(STLNotANumber)},
        FailureCase{"FacetAloneConvertsItself", "solid\nfacet\nendfacet\nendsolid\n",
                    typeid(STLNotANumber)},
        FailureCase{"BlankLineAfterFacetHeader", "facet normal 1 2 3\n\nendfacet\nendsolid\n",
                    typeid(STLNotANumber)},
        FailureCase{"WordNotANumber", "solid\nfacet normal 1 abc 2\nendfacet\nendsolid\n",
                    typeid(STLNotANumber)},
        FailureCase{"SignAlone", "solid\nfacet normal 1 2 -\nendfacet\nendsolid\n",
                    typeid(STLNotANumber)},
        FailureCase{"TooLarge", "solid\nfacet normal 1e999 0 0\nendfacet\nendsolid\n",
                    typeid(STLNumberOutOfRange)},
        FailureCase{"Subnormal", "solid\nfacet normal 0 1e-310 0\nendfacet\nendsolid\n",
                    typeid(STLNumberOutOfRange)},
        FailureCase{"EmptyFile", "", typeid(STLFileError)},
        FailureCase{"FacetWithoutWordsInPlaceOfOuter",
                    amongLayout("  facet normal -5 6 7\nendfacet\nfacet\n      vertex 0 0 0\n"
                                "    endloop\n  endfacet\n"),
                    typeid(STLNotANumber)},
        FailureCase{"HeaderOnly", "solid x\n", typeid(STLFileError)},
        FailureCase{"CutOffInsideLoop", "solid\nfacet normal 1 1 1\nouter loop\nvertex 1",
                    typeid(STLFileError)},
        FailureCase{"CutOffAfterFacet", "solid\n" + facet("1 1 1"), typeid(STLFileError)},
        FailureCase{"OnlyCapitalEndsolid", "solid\n" + facet("1 1 1") + "ENDSOLID\n",
                    typeid(STLFileError)},
        FailureCase{"EndsolidOnlyInsideFacet", "solid\nfacet normal 1 1 1\nendsolid\n",
                    typeid(STLFileError)},
        FailureCase{"CarriageReturnLineEndsOnly", "solid\rfacet normal 1 1 1\rendfacet\rendsolid\r",
                    typeid(STLFileError)}),
    testsupport::CaseName());

// Each byte of these facets in turn becomes the first of the second block, after a
// long line that is passed over; the outcome, and a failure's message, are those of
// the file with a short line in its place. One file, rewritten, so that the messages
// name the same file.
TEST(ReaderBlocks, SameOutcomeWhereverABlockEnds)
{
    const std::string bodies[] = {
        std::string("facet normal -5.773503e-01 5.773503e-01 1e-3\n outer loop\n  vertex 0 0 0\n"
                    "  vertex 1 2 endloop\nendfacet\nfacet normal 1 2\nouter loop\n"
                    "vertex 1 2 3 endloop\nendloop\nendfacet\nendsolid\n"),
        std::string("facet normal 1 2 3\r\nouter loop\r\n\r\nvertex endloop\r\nendfacet\r\n"
                    "facet normal 1.5abc -0 nan\r\nendfacet\r\nendsolid\r\n"),
        "facet normal 1 2 3\nouter loop\nvertex endloop\nendfacet\nfacet normal 1 x 3\n",
        "facet normal 1 2 3\nendfacet\n",
        inLayout("1 0 0") + inLayout("-1 2 0") + inLayout("0 0 -3") + inLayout("0 4 0") +
            "endsolid\n",
        // Facets longer than the reach of their head, so that a block ends inside the
        // kept tail of a facet read in the layout of the one before; the last but one
        // ends in "endfacetx", which does not end it.
        inLongLayout("0.1 0 0") + inLongLayout("0.2 0 0") + inLongLayout("0.3 0 0") +
            inLongLayout("0.4 0 0", "endfacetx") + inLongLayout("0.9 0 0") + "endsolid\n",
        // A run of facets as %e writes them, whose components' signs change their size.
        inLongLayout("9.230332e-01 -1.772716e-01 -3.414448e-01") +
            inLongLayout("-3.017677e-01 1.486567e-01 9.417205e-01") +
            inLongLayout("1.000000e+00 0.000000e+00 0.000000e+00") +
            inLongLayout("-5.773503e-01 -5.773503e-01 -5.773503e-01") +
            inLongLayout("2.500000e-01 -9.682458e-01 0.000000e+00") + "endsolid\n",
    };
    constexpr std::size_t blockSize = readstl::detail::BlockSource::defaultBlockSize;
    const std::string header = "solid\n";
    const testsupport::MemoryFile file;
    for (const std::string& body : bodies) {
        ASSERT_TRUE(file.hold(std::string(header).append("x\n").append(body)))
            << std::strerror(errno);
        const std::string expected = outcomeOf(file.name());
        for (std::size_t offset = 0; offset < body.size(); ++offset) {
            std::string text = header;
            text.append(blockSize - header.size() - offset - 1, 'x').append("\n").append(body);
            ASSERT_TRUE(file.hold(text)) << std::strerror(errno);
            ASSERT_EQ(outcomeOf(file.name()), expected) << "byte " << offset << " of:\n" << body;
        }
    }
}

TEST(ReaderMessages, NameTheFileAndWhatHappened)
{
    EXPECT_EQ(messageOf("no/such.stl"),
              "no/such.stl: cannot open the file: No such file or directory");
    EXPECT_EQ(messageOf(""), "(no file name): cannot open the file: No such file or directory");
    const std::string folder = testing::TempDir();
    EXPECT_EQ(messageOf(folder), folder + ": cannot read the file: Is a directory");

    const TempFile empty("");
    EXPECT_EQ(messageOf(empty.path()), empty.path() + ": the file is empty");
    const TempFile cutOff("solid\nfacet normal 1 1 1\nouter loop\n");
    EXPECT_EQ(messageOf(cutOff.path()),
              cutOff.path() + ": the file ends at line 3 before its \"endsolid\" line");
}

#if defined(STLREPORT_UNDER_EMULATOR)
constexpr bool underEmulator = true;
#else
constexpr bool underEmulator = false;
#endif

// A file of more than 4 GiB, most of it a hole inside a loop block, which reads as NUL
// bytes in a memory file and takes no memory: its size, the offsets of its reads and the
// second reading for the line count all pass 32 bits. A file of NUL bytes that ends
// early looks binary, so the failure counted is a bad number after the hole.
TEST(ReaderMessages, CountTheLinesOfAFileLargerThanFourGiB)
{
    if (underEmulator) {
        GTEST_SKIP() << "reading 9 GiB through an emulator takes minutes";
    }
    const int descriptor = memfd_create("stlreport-large", MFD_CLOEXEC);
    ASSERT_GE(descriptor, 0) << std::strerror(errno);
    const std::string name = "/proc/self/fd/" + std::to_string(descriptor);
    std::ofstream(name, std::ios::binary) << "solid big\n facet normal 1 2 3\n  outer loop\n";
    std::filesystem::resize_file(name, std::uintmax_t{9} << 29); // 4.5 GiB
    std::ofstream(name, std::ios::binary | std::ios::app)
        << "\n  endloop\n endfacet\n facet normal 1 x 3\n";
    try {
        static_cast<void>(ReadSTL(name));
        ADD_FAILURE() << "no failure";
    } catch (const STLNumberPlace& place) {
        EXPECT_EQ(place.message(),
                  name + ": line 7: a facet normal holds a word that is not a number: \"x\"");
    }
    close(descriptor);
}

// The scan clears errno to learn why opening or reading fails, and std::stod may set
// it; after a successful scan the caller finds errno as it left it.
TEST(ReaderErrno, SurvivesASuccessfulScan)
{
    // A header line longer than a block, so that the file takes several reads, and
    // numbers for each way of conversion: the exporters' form, exact scaling,
    // from_chars and std::stod itself.
    const std::size_t headerLength = 2 * readstl::detail::BlockSource::defaultBlockSize;
    const TempFile file("solid " + std::string(headerLength, 'x') + "\n" +
                        facet("5.773503e-01 0.1 1e-300") +
                        facet("0x1p-1 inf 12345678901234567890") + "endsolid\n");
    // Set after the file has been written, since that may change errno too. EDOM differs both from
    // 0, which clearing leaves, and from ERANGE, which a conversion may set.
    errno = EDOM;
    const ReadSTL stl(file.path());
    // Checked before anything else is called, so that only the scan can have changed the value.
    EXPECT_EQ(errno, EDOM);
    EXPECT_EQ(stl.getNumFacets(), 2);
}

// A file the system's cache lacks, read from the disk.
TEST(ReaderErrno, SurvivesAScanOfAFileTheCacheLacks)
{
    const TempFile file("solid\n" + facet("0 0 1") + "endsolid\n");
    ASSERT_TRUE(testsupport::dropFromCache(file.path())) << std::strerror(errno);
    errno = EDOM;
    const ReadSTL stl(file.path());
    EXPECT_EQ(errno, EDOM);
    EXPECT_EQ(stl.getNumFacets(), 1);
}

} // namespace
