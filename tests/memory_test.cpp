// SPDX-License-Identifier: MIT
// The built program on a word of 200 MB, under a 64 MiB limit on its address space:
// wherever a word is kept whole, its memory must stay bounded, and its value exact.
// The words' values are known without strtod: 1 and N zeros scaled by 1e-N is 1.
#include "ChildProcess.hpp"
#include "TempFile.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// AddressSanitizer reserves far more address space than the limit allows.
constexpr bool builtWithAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

constexpr rlim_t addressSpaceLimit = rlim_t{64} << 20;
constexpr std::size_t runLength = 200'000'000;

// A long word: `before`, the run of zeros, `after`.
struct LongWord {
    const char* name;
    std::string before;
    std::string after;
    const char* value; // as printed, or nullptr when it lies outside the range of a double
};

// Where the word goes: the text of the facet line before and after it.
struct Place {
    const char* name;
    const char* before;
    const char* after;
    std::vector<const char*> extents; // X, Y, Z, nullptr for the word's value
};

struct MemoryCase {
    LongWord word;
    Place place;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.word.name << c.place.name; }

// Writes the file of `c` to `path` a mebibyte at a time, so that the test itself
// never holds the long word.
void writeFileWithLongWord(const std::string& path, const MemoryCase& c)
{
    std::ofstream file(path, std::ios::binary);
    file << "solid long\n" << c.place.before << c.word.before;
    const std::string zeros(std::size_t{1} << 20, '0');
    for (std::size_t left = runLength; left > 0; left -= std::min(left, zeros.size())) {
        file.write(zeros.data(), static_cast<std::streamsize>(std::min(left, zeros.size())));
    }
    file << c.word.after << c.place.after
         << "\n outer loop\n  vertex 0 0 0\n endloop\nendfacet\nendsolid long\n";
}

class LongWordUnderLimit : public testing::TestWithParam<MemoryCase> {};

TEST_P(LongWordUnderLimit, IsReadExactlyInBoundedMemory)
{
    if (builtWithAddressSanitizer()) {
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    }
    const MemoryCase& c = GetParam();
    const TempFile stl("");
    writeFileWithLongWord(stl.path(), c);
    const Outcome run =
        runChild(stlreport(), stl.path() + "\n", Output::captured, {addressSpaceLimit, {}});
    if (c.word.value == nullptr) {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, testsupport::prompt);
        // The message shows the word's first 40 bytes as written, read again from the file.
        const std::string shown = (c.word.before + std::string(40, '0')).substr(0, 40);
        EXPECT_EQ(run.err, "stlreport: " + stl.path() +
                               ": line 2: a facet normal holds a number below the smallest "
                               "normal double, which the conversion reports as out of range: \"" +
                               shown + "\"...\n");
        return;
    }
    std::string report = testsupport::prompt + "Facets in file: 1\n";
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const std::string extent =
            c.place.extents[axis] != nullptr ? c.place.extents[axis] : c.word.value;
        const std::string name(1, static_cast<char>('X' + axis));
        report.append(name).append(" Min: ").append(extent).append("\n");
        report.append(name).append(" Max: ").append(extent).append("\n");
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, report);
    EXPECT_EQ(run.err, "");
}

std::vector<MemoryCase> memoryCases()
{
    const std::string n = std::to_string(runLength);
    const std::vector<LongWord> words = {
        {"OneScaledBack", "1", "e-" + n, "1"},
        {"Half", "0.5", "", "0.5"},
        {"Underflow", "0.", "1", nullptr},
        {"HexOneScaledBack", "0x1", "p-" + std::to_string(4 * runLength), "1"},
    };
    // A facet line with a single word repeats it as each component.
    const std::vector<Place> places = {
        {"AfterFacet", "facet ", "", {nullptr, nullptr, nullptr}},
        {"AsX", "facet normal ", " 0 0", {nullptr, "0", "0"}},
        {"AsY", "facet normal 0 ", " 0", {"0", nullptr, "0"}},
        {"AsZ", "facet normal 0 0 ", "", {"0", "0", nullptr}},
    };
    std::vector<MemoryCase> cases;
    for (const LongWord& word : words) {
        for (const Place& place : places) {
            cases.push_back({word, place});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Memory, LongWordUnderLimit, testing::ValuesIn(memoryCases()),
                         [](const testing::TestParamInfo<MemoryCase>& caseInfo) {
                             return std::string(caseInfo.param.word.name) +
                                    caseInfo.param.place.name;
                         });

} // namespace
