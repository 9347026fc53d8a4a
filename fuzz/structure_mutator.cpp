// SPDX-License-Identifier: MIT
// Mutations of an STL text's structure, beside libFuzzer's byte mutations: blank
// lines, carriage returns, keyword lines, and lines lost, doubled or cut off.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

// Each call copies the input into a string and draws a position, then one of five edits, from a
// generator seeded by the caller, so equal input and seed repeat both choices. One edit hands the
// untouched buffer to libFuzzer; the others change the string, which is cut to the size limit and
// copied back.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

constexpr std::array<std::string_view, 14> insertions = {
    "\n",
    "\r\n",
    "\r",
    " ",
    "\t",
    "\nfacet normal 0 0 1\n",
    "\nouter loop\n",
    "\nvertex 1 2 3\n",
    "\nendloop\n",
    "\nendfacet\n",
    "\nendsolid\n",
    "\nfacet normal\n",
    "\nvertex 0 0 endloop\n",
    "\nENDSOLID\n",
};

std::size_t lineStart(const std::string& text, std::size_t at)
{
    // Searching from at - 1 keeps a line feed at the position itself in the line it ends: in
    // "a\nb", 1 gives 0 and 2 gives 2.
    const std::size_t lineFeed = text.rfind('\n', at == 0 ? 0 : at - 1);
    return lineFeed == std::string::npos || at == 0 ? 0 : lineFeed + 1;
}

std::size_t lineEnd(const std::string& text, std::size_t at)
{
    const std::size_t lineFeed = text.find('\n', at);
    return lineFeed == std::string::npos ? text.size() : lineFeed + 1;
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    const auto pick = [&](std::size_t bound) { return bound == 0 ? 0 : random() % bound; };
    std::string text(reinterpret_cast<const char*>(data), size);
    // The extra one lets the end of the text be drawn, so insertions can append.
    const std::size_t at = pick(text.size() + 1);
    switch (pick(5)) {
    case 0:
        return LLVMFuzzerMutate(data, size, maxSize);
    case 1:
        text.insert(at, insertions[pick(insertions.size())]);
        break;
    case 2: {
        const std::size_t start = lineStart(text, at);
        text.erase(start, lineEnd(text, at) - start);
        break;
    }
    case 3: {
        const std::size_t start = lineStart(text, at);
        // A last line without a line feed doubles onto itself: "endsolid" becomes
        // "endsolidendsolid".
        text.insert(start, text.substr(start, lineEnd(text, at) - start));
        break;
    }
    default:
        text.resize(at);
        break;
    }
    // Insertion and doubling can outgrow the buffer, so this must precede the copy.
    if (text.size() > maxSize) {
        text.resize(maxSize);
    }
    std::copy(text.begin(), text.end(), data);
    return text.size();
}
