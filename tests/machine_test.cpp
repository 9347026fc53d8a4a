// SPDX-License-Identifier: MIT
// The machine primitives against the portable ones, which every build compiles, and
// against the bytes themselves; the kept pieces of a usual facet at every size; and the
// usual facet of each layout the benchmark writes, and of a wider one, which every
// machine must read whole in one step.
#include "ReadSTL.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
namespace detail = readstl::detail;

// 64 bytes with room on both sides, as the searches may read past their range.
struct SixtyFour {
    std::array<char, std::size_t{3} * 64> bytes{};
    const char* data() const { return bytes.data() + 64; }
    char* data() { return bytes.data() + 64; }
};

std::uint64_t expectedEqual(const char* p, char value)
{
    std::uint64_t mask = 0;
    for (unsigned i = 0; i < 64; ++i) {
        if (p[i] == value) {
            mask |= std::uint64_t{1} << i;
        }
    }
    return mask;
}

std::uint64_t expectedInRange(const char* p, unsigned char low, unsigned char high)
{
    std::uint64_t mask = 0;
    for (unsigned i = 0; i < 64; ++i) {
        const auto byte = static_cast<unsigned char>(p[i]);
        if (byte >= low && byte <= high) {
            mask |= std::uint64_t{1} << i;
        }
    }
    return mask;
}

// Random bytes, bytes drawn from the few the scan looks for, and every byte value at
// every place, so that each lane of each group of a vector sees each value.
std::vector<SixtyFour> inputs()
{
    std::vector<SixtyFour> all;
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> anyByte(0, 255);
    const std::string likely = " \t\n\r\v\fp0e.-\x80\xff\x08\x0e";
    std::uniform_int_distribution<std::size_t> likelyByte(0, likely.size() - 1);
    for (int i = 0; i < 2000; ++i) {
        SixtyFour input;
        for (std::size_t j = 0; j < 64; ++j) {
            input.data()[j] =
                i % 2 == 0 ? static_cast<char>(anyByte(random)) : likely[likelyByte(random)];
        }
        all.push_back(input);
    }
    for (int value = 0; value < 256; ++value) {
        for (std::size_t place = 0; place < 64; ++place) {
            SixtyFour input;
            input.data()[place] = static_cast<char>(value);
            all.push_back(input);
        }
    }
    return all;
}

TEST(MachinePrimitives, AgreeWithPortableCodeAndWithTheBytes)
{
    SCOPED_TRACE(std::string("compiled: ") + std::string(detail::machinePrimitives));
    const std::string values = "\n p\0\t\x80\xff"s;
    const std::vector<std::array<unsigned char, 2>> ranges = {
        {'\t', '\r'}, {'\0', ' '}, {0x80, 0xFF}, {'0', '9'}, {0xFF, 0xFF}};
    for (const SixtyFour& input : inputs()) {
        const char* const p = input.data();
        for (const char value : values) {
            const std::uint64_t expected = expectedEqual(p, value);
            ASSERT_EQ(detail::portable::equalMask(p, value), expected);
            ASSERT_EQ(detail::equalMask(p, value), expected);
        }
        for (const auto& [low, high] : ranges) {
            const std::uint64_t expected = expectedInRange(p, low, high);
            const auto lowChar = static_cast<char>(low);
            const auto highChar = static_cast<char>(high);
            ASSERT_EQ(detail::portable::inRangeMask(p, lowChar, highChar), expected);
            ASSERT_EQ(detail::inRangeMask(p, lowChar, highChar), expected);
            if (low == 0) {
                // The sixteen bytes at each place of the 64.
                for (std::size_t at = 0; at + 16 <= 64; at += 3) {
                    const auto sixteen = static_cast<unsigned>(expected >> at & 0xFFFF);
                    ASSERT_EQ(detail::portable::atOrBelowMask(p + at, highChar), sixteen);
                    ASSERT_EQ(detail::atOrBelowMask(p + at, highChar), sixteen);
                }
            }
        }
    }
}

// A kept piece of every size up to the capacity stands where its bytes stand, and no
// longer where any one of them changes, whichever group of sixteen holds it; a piece
// past the capacity is not kept.
TEST(KnownBytes, StandWhereEachOfTheirBytesStands)
{
    constexpr std::size_t capacity = detail::KnownBytes::capacity;
    static_assert(capacity >= 64, "a piece of a facet indented eight blanks a level fits");
    std::array<char, 2 * capacity> text{};
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>('a' + i % 26);
    }
    for (std::size_t size = 0; size <= capacity + 1; ++size) {
        detail::KnownBytes known;
        const bool kept = known.take(text.data(), text.data() + size);
        ASSERT_EQ(kept, size <= capacity) << size << " bytes";
        if (!kept) {
            continue;
        }
        std::array<char, 2 * capacity> other = text;
        EXPECT_TRUE(known.standAt(other.data())) << size << " bytes";
        // The byte after the piece does not count.
        other[size] = '#';
        EXPECT_TRUE(known.standAt(other.data())) << size << " bytes";
        for (std::size_t changed = 0; changed < size; ++changed) {
            other = text;
            other[changed] = '#';
            EXPECT_FALSE(known.standAt(other.data())) << size << " bytes, byte " << changed;
        }
    }
}

// One facet as each layout of the benchmark's generator writes it, and as a file indented
// eight blanks a level has it.
struct LayoutCase {
    const char* name;
    std::string facet;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

std::string lines(const std::vector<std::string>& texts, const std::string& indent,
                  const std::string& lineEnd)
{
    const std::vector<int> depths = {1, 2, 3, 3, 3, 2, 1};
    std::string text;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (int level = 0; level < depths[i]; ++level) {
            text += indent;
        }
        text += texts[i] + lineEnd;
    }
    return text;
}

std::string exponentFacet(const std::string& indent, const std::string& lineEnd)
{
    return lines({"facet normal 9.230332e-01 -1.772716e-01 -3.414448e-01", "outer loop",
                  "vertex -4.795712e+01 -7.517432e+00 7.242282e+01",
                  "vertex 1.477142e+01 -5.179659e+01 1.091512e+01",
                  "vertex -9.246193e+01 -5.331895e+01 -2.017424e+01", "endloop", "endfacet"},
                 indent, lineEnd);
}

std::array<std::uint64_t, 3> bitsOf(const detail::Normal& normal)
{
    return {testsupport::bitsOf(normal[0]), testsupport::bitsOf(normal[1]),
            testsupport::bitsOf(normal[2])};
}

class UsualFacet : public testing::TestWithParam<LayoutCase> {};

TEST_P(UsualFacet, IsReadInARunOfItsLayout)
{
    SCOPED_TRACE(std::string("compiled: ") + std::string(detail::machinePrimitives));
    std::string text = "solid generated\n";
    constexpr std::size_t facets = 8;
    for (std::size_t i = 0; i < facets; ++i) {
        text += GetParam().facet;
    }
    text += "endsolid generated\n";
    testsupport::TextInBlocks input(text, detail::BlockSource::defaultBlockSize);
    detail::LineWords& lineWords = input.lineWords();
    ASSERT_TRUE(lineWords.nextWord().has_value());
    std::istringstream facetLine(GetParam().facet);
    std::string word;
    facetLine >> word >> word;
    detail::Normal normal;
    for (double& component : normal) {
        facetLine >> word;
        component = std::stod(word);
    }
    // The first facet's layout holds the rest of the header line, so the second is proved
    // again; the others are read in one run of its layout, their components in the usual
    // forms, but where one double operation may round twice: there no word is read in a
    // form.
    detail::UsualFacets usualFacets;
    for (int proved = 0; proved < 2; ++proved) {
        const std::optional<detail::Normal> read = usualFacets.next(lineWords);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(bitsOf(*read), bitsOf(normal));
    }
    detail::Extents extents{normal, normal};
    const std::size_t run = usualFacets.readRun(lineWords, extents);
    EXPECT_EQ(run, detail::doubleOperationsRoundOnce ? facets - 2 : 0);
    EXPECT_EQ(bitsOf(extents.smallest), bitsOf(normal));
    EXPECT_EQ(bitsOf(extents.largest), bitsOf(normal));
    EXPECT_EQ(lineWords.nextWord(), std::nullopt) << "the run leaves its last line";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, UsualFacet,
    testing::Values(
        LayoutCase{"Current", exponentFacet("  ", "\n")},
        LayoutCase{"CarriageReturnLineFeed", exponentFacet("  ", "\r\n")},
        LayoutCase{"Flat", exponentFacet("", "\n")}, LayoutCase{"Tabs", exponentFacet("\t", "\n")},
        LayoutCase{"EightBlanksALevel", exponentFacet("        ", "\r\n")},
        LayoutCase{
            "GeneralNormalsFixedVertices",
            lines({"facet normal 0.923033 -0.177272 -0.341445", "outer loop",
                   "vertex -47.957122 -7.517432 72.422820", "vertex 14.771415 -51.796591 10.915116",
                   "vertex -92.461931 -53.318946 -20.174238", "endloop", "endfacet"},
                  "  ", "\n")},
        LayoutCase{
            "ThreeExponentDigits",
            lines({"facet normal -9.230332e-001 -1.772716e-001 -3.414448e-001", "outer loop",
                   "vertex -4.795712e+001 -7.517432e+000 -7.242282e+001",
                   "vertex -1.477142e+001 -5.179659e+001 -1.091512e+001",
                   "vertex -9.246193e+001 -5.331895e+001 -2.017424e+001", "endloop", "endfacet"},
                  "  ", "\n")},
        // No 'p' before "endloop", and two on the line of "outer".
        LayoutCase{"OuterAlone", lines({"facet normal 0.6 -0.8 0", "outer", "vertex 1 2 3",
                                        "vertex 1 2 3", "vertex 1 2 3", "endloop", "endfacet"},
                                       "  ", "\n")},
        LayoutCase{"OuterLoopOfAPart",
                   lines({"facet normal 0.6 -0.8 0", "outer loop of part 2", "vertex 1 2 3",
                          "vertex 1 2 3", "vertex 1 2 3", "endloop", "endfacet"},
                         "  ", "\n")},
        LayoutCase{"Tiny",
                   lines({"facet normal 0 0 1", "outer loop", "vertex 54 -60.5 -60.25",
                          "vertex -48 -7.5 72.5", "vertex 14.75 -51.75 11", "endloop", "endfacet"},
                         "  ", "\n")}),
    testsupport::CaseName());

// After facets whose components reach further, or of another layout, one facet is read
// alone, and the run goes on from the next: where its searches begin follows the
// facets read so far.
TEST(UsualFacetRun, GoesOnAfterOneFacetOfShorterComponentsOrAnotherLayout)
{
    const std::string longer = "-0.12345678901234 -0.12345678901234 -0.12345678901234";
    const auto facet = [](const std::string& indent, const std::string& normal) {
        return lines({"facet normal " + normal, "outer loop", "vertex 1 2 3", "vertex 1 2 3",
                      "vertex 1 2 3", "endloop", "endfacet"},
                     indent, "\n");
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"shorter components", facet("  ", "0 0 1")},
        {"another layout", facet(" ", "0 0 1")},
    };
    for (const auto& [name, after] : cases) {
        SCOPED_TRACE(name);
        const std::string text = "solid t\n" + facet("  ", longer) + facet("  ", longer) +
                                 testsupport::repeated(after, 7) + "endsolid t\n";
        testsupport::TextInBlocks input(text, detail::BlockSource::defaultBlockSize);
        detail::LineWords& lineWords = input.lineWords();
        ASSERT_TRUE(lineWords.nextWord().has_value());
        detail::UsualFacets usualFacets;
        ASSERT_TRUE(usualFacets.next(lineWords).has_value());
        ASSERT_TRUE(usualFacets.next(lineWords).has_value());
        detail::Extents extents;
        EXPECT_EQ(usualFacets.readRun(lineWords, extents), 0U);
        ASSERT_TRUE(usualFacets.next(lineWords).has_value());
        extents = {detail::Normal{0, 0, 1}, detail::Normal{0, 0, 1}};
        EXPECT_EQ(usualFacets.readRun(lineWords, extents),
                  detail::doubleOperationsRoundOnce ? 6U : 0U);
        EXPECT_EQ(bitsOf(extents.largest), bitsOf(detail::Normal{0, 0, 1}));
    }
}

} // namespace
