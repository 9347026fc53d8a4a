// SPDX-License-Identifier: MIT
// Differential fuzzer: the same bytes go to ReadSTL and to the plain reference
// reading, which must agree on the count, on every bit of each extent and on the
// kind of failure. The word splitter is also checked at a small block size, chosen
// by the input, so that words and lines cross block boundaries, and the number
// conversion against std::stod on the input's first word.
#include "ReadSTL.hpp"
#include "TestSupport.hpp"
#include "reference/ReferenceSTL.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using testsupport::ScanOutcome;

// The number conversion alone, on the input's first word: it reaches odd numbers
// sooner than whole files do.
void checkConversion(const std::string& text)
{
    const std::string word = text.substr(0, text.find_first_of(" \t\n\r\v\f"));
    const testsupport::Conversion fast = testsupport::convertedByReader(word);
    const testsupport::Conversion plain = testsupport::convertedByStod(word);
    if (fast != plain) {
        std::fprintf(stderr, "conversion of \"%s\" differs: %s against std::stod's %s\n",
                     word.c_str(), testsupport::describe(fast).c_str(),
                     testsupport::describe(plain).c_str());
        std::abort();
    }
}

// A long word made from the input, for one input in four: its first word with a run
// of 100 KB to 4 MB put in, fed to BoundedWord in pieces and then to std::stod, which
// must give its outcome, value bits and errno on the whole word. The input's last five
// bytes choose the run, its length, its place and the size of the pieces.
void checkLongWord(const std::string& text)
{
    const auto last = [&](std::size_t i) {
        return static_cast<unsigned char>(text[text.size() - i]);
    };
    if (text.size() < 5 || last(1) % 4 != 0) {
        return;
    }
    constexpr const char* blanks = " \t\n\r\v\f";
    std::string word = text.substr(0, text.find_first_of(blanks));
    std::string unit = std::string(1, "09f"[last(1) / 4 % 4 % 3]);
    if (last(1) / 4 % 4 == 3) {
        // The input's second word, or its first byte, repeated.
        const std::size_t from = std::min(word.size() + 1, text.size() - 1);
        unit =
            text.substr(from, std::min<std::size_t>(16, text.find_first_of(blanks, from) - from));
        unit = unit.empty() ? text.substr(0, 1) : unit;
    }
    // Mostly 100 to 200 KB, at times 1 to 4 MB: the time goes with the length.
    const std::size_t length = last(3) == 255 ? 1000000 + std::size_t{last(2)} * 12000
                                              : 100000 + std::size_t{last(2)} * 400;
    std::string runOfUnits = unit;
    while (runOfUnits.size() < length) {
        runOfUnits += runOfUnits;
    }
    runOfUnits.resize(length);
    word.insert(last(4) % (word.size() + 1), runOfUnits);

    const std::size_t piece =
        std::max<std::size_t>(std::size_t{1} << (last(5) % 20), word.size() / 4096);
    readstl::detail::BoundedWord bounded;
    for (std::size_t at = 0; at < word.size(); at += piece) {
        bounded.append(std::string_view(word).substr(at, piece));
    }
    const auto convert = [](const std::string& w) {
        errno = EILSEQ;
        const testsupport::Conversion converted = testsupport::convertedByStod(w);
        return std::make_pair(converted, errno);
    };
    const std::string kept(bounded.text());
    const auto fromKept = convert(kept);
    const auto fromWhole = convert(word);
    if (fromKept != fromWhole || kept.size() > readstl::detail::BoundedWord::bound) {
        std::fprintf(stderr,
                     "long word of %zu bytes, \"%.40s\" with \"%s\" repeated at %zu, pieces of "
                     "%zu: kept \"%.60s\" gives %s, errno %d; the whole word %s, errno %d\n",
                     word.size(), text.substr(0, text.find_first_of(blanks)).c_str(), unit.c_str(),
                     static_cast<std::size_t>(last(4)), piece, kept.c_str(),
                     testsupport::describe(fromKept.first).c_str(), fromKept.second,
                     testsupport::describe(fromWhole.first).c_str(), fromWhole.second);
        std::abort();
    }
}

// The end-of-input message names the file's last line: the line feeds, and one more
// for a last line without one.
void checkLineNumber(const std::string& message, const std::uint8_t* data, std::size_t size)
{
    const std::string prefix = "ends at line ";
    const std::size_t at = message.find(prefix);
    if (at == std::string::npos) {
        return;
    }
    const auto lineFeeds = static_cast<std::size_t>(std::count(data, data + size, '\n'));
    const std::size_t lines = lineFeeds + (size > 0 && data[size - 1] != '\n' ? 1 : 0);
    if (std::stoull(message.substr(at + prefix.size())) != lines) {
        std::fprintf(stderr, "\"%s\" but the file has %zu lines\n", message.c_str(), lines);
        std::abort();
    }
}

// A bad number's message is one line, and names a line of the file that holds the word
// it shows; the message, which is returned, is the same at every block size.
std::string checkNumberPlace(const std::string& filename, std::size_t blockSize,
                             const std::uint8_t* data, std::size_t size)
{
    std::string message;
    std::uint64_t line = 0;
    try {
        static_cast<void>(readstl::detail::readInBlocks(filename, blockSize));
        return {};
    } catch (const STLNumberPlace& place) {
        message = place.message();
        line = place.line();
    } catch (const std::exception&) {
        return {};
    }
    const auto fail = [&](const char* why) {
        std::fprintf(stderr, "block size %zu: \"%s\": %s\n", blockSize, message.c_str(), why);
        std::abort();
    };
    if (std::any_of(message.begin(), message.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        fail("a control byte in the message");
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t lineStart = 0;
    for (std::uint64_t i = 1; i < line && lineStart <= text.size(); ++i) {
        const std::size_t lineFeed = text.find('\n', lineStart);
        lineStart = lineFeed == std::string_view::npos ? text.size() + 1 : lineFeed + 1;
    }
    if (line == 0 || lineStart > text.size()) {
        fail("no such line");
    }
    const std::string lineText(text.substr(lineStart, text.find('\n', lineStart) - lineStart));
    const std::size_t quote = message.find(": \"");
    if (quote != std::string::npos) {
        const std::string shown = message.substr(quote + 3, message.rfind('"') - quote - 3);
        if (readstl::detail::escapeControls(lineText).find(shown) == std::string::npos) {
            fail("the word is not on that line");
        }
    }
    return message;
}

// The inputs live in a memory file that both readers open by name.
const std::string& setInput(const std::uint8_t* data, std::size_t size)
{
    static const testsupport::MemoryFile file;
    if (!file.hold(std::string_view(reinterpret_cast<const char*>(data), size))) {
        std::perror("memory file");
        std::abort();
    }
    return file.name();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& filename = setInput(data, size);
    const ScanOutcome reference =
        testsupport::outcomeOfScan<ReferenceEndOfInput>([&] { return ReferenceSTL(filename); });
    // The default blocks; small ones of 1 to 64 bytes that put block ends inside lines,
    // words and crossed loop blocks; and blocks of a few facets, 129 to 2169 bytes,
    // which put them inside facets read whole. The input's last two bytes pick the sizes.
    const std::size_t smallBlock = size > 0 ? 1 + data[size - 1] % 64 : 1;
    const std::size_t facetsBlock = 129 + (size > 1 ? data[size - 2] * std::size_t{8} : 0);
    std::string numberMessage;
    for (const std::size_t blockSize :
         {readstl::detail::BlockSource::defaultBlockSize, smallBlock, facetsBlock}) {
        const ScanOutcome fast = testsupport::outcomeOfScan<STLFileError>(
            [&] { return readstl::detail::readInBlocks(filename, blockSize); });
        if (!testsupport::sameResult(fast, reference)) {
            std::fprintf(stderr, "block size %zu\nReadSTL:   %s\nreference: %s\n", blockSize,
                         testsupport::describe(fast).c_str(),
                         testsupport::describe(reference).c_str());
            std::abort();
        }
        if (fast.failure == ScanOutcome::Failure::fileError) {
            checkLineNumber(fast.message, data, size);
        }
        if (fast.failure == ScanOutcome::Failure::invalidArgument ||
            fast.failure == ScanOutcome::Failure::outOfRange) {
            const std::string message = checkNumberPlace(filename, blockSize, data, size);
            if (!numberMessage.empty() && message != numberMessage) {
                std::fprintf(stderr, "block size %zu: \"%s\", but \"%s\" at the default size\n",
                             blockSize, message.c_str(), numberMessage.c_str());
                std::abort();
            }
            numberMessage = message;
        }
    }

    constexpr std::size_t splitLimit = 1 << 16;
    if (size > 0 && size <= splitLimit) {
        const std::string text(reinterpret_cast<const char*>(data), size);
        checkConversion(text);
        checkLongWord(text);
        const std::size_t blockSize = 1 + data[0] % 16;
        if (testsupport::splitInBlocks(text, blockSize) != testsupport::splitPlainly(text)) {
            std::fprintf(stderr, "word splitting differs at block size %zu\n", blockSize);
            std::abort();
        }
    }
    return 0;
}
