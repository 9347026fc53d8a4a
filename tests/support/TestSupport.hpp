// SPDX-License-Identifier: MIT
// What the tests, the differential fuzzer and report_bits share: doubles compared bit
// for bit, the outcome of converting a word, the block source over a file, text split
// into lines of words by the reader's own machinery, the outcome of a scan and its
// text, the text of a facet, the report of a one-facet file, and case names.
#pragma once

#include "ReadSTL.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// Extents are compared by their bits, so that -0 differs from 0 and a NaN's sign counts.
inline std::uint64_t bitsOf(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// ---- Number conversion --------------------------------------------------------------

// What converting one word gives: the value's bits, or the kind of failure.
struct Conversion {
    enum class Kind { value, invalidArgument, outOfRange };
    Kind kind;
    std::uint64_t bits; // 0 after a failure

    bool operator==(const Conversion& other) const
    {
        return kind == other.kind && bits == other.bits;
    }
    bool operator!=(const Conversion& other) const { return !(*this == other); }
};

inline std::string describe(const Conversion& conversion)
{
    switch (conversion.kind) {
    case Conversion::Kind::value: {
        char bits[24];
        std::snprintf(bits, sizeof bits, "value %016llx",
                      static_cast<unsigned long long>(conversion.bits));
        return bits;
    }
    case Conversion::Kind::invalidArgument:
        return "invalid argument";
    case Conversion::Kind::outOfRange:
        return "out of range";
    }
    return "unknown outcome";
}

inline std::ostream& operator<<(std::ostream& os, const Conversion& conversion)
{
    return os << describe(conversion);
}

inline Conversion conversionBy(double (*convert)(const std::string&), const std::string& word)
{
    try {
        return {Conversion::Kind::value, bitsOf(convert(word))};
    } catch (const std::invalid_argument&) {
        return {Conversion::Kind::invalidArgument, 0};
    } catch (const std::out_of_range&) {
        return {Conversion::Kind::outOfRange, 0};
    }
}

inline Conversion convertedByStod(const std::string& word)
{
    return conversionBy([](const std::string& w) { return std::stod(w); }, word);
}

// What std::stod's exception says, which the reader's keeps: "stod" in libstdc++, and in
// libc++ "stod: no conversion" for a word that is not a number and "stod: out of range".
inline std::string stodsWhat(const std::string& word)
{
    try {
        static_cast<void>(std::stod(word));
    } catch (const std::logic_error& failure) {
        return failure.what();
    }
    return "no failure";
}
inline const std::string stodNotANumber = stodsWhat("x");
inline const std::string stodOutOfRange = stodsWhat("1e999");

// The reader's conversion of `word` as the scan hands it over: followed by a NUL byte
// and by readable bytes, which the conversion may load.
inline double readerToDouble(std::string_view word)
{
    std::string padded(word);
    padded.append(readstl::detail::Token::shortSlack + 1, '\0');
    return readstl::detail::toDouble(std::string_view(padded).substr(0, word.size()));
}

inline Conversion convertedByReader(const std::string& word)
{
    return conversionBy([](const std::string& w) { return readerToDouble(w); }, word);
}

// ---- Files and lines ----------------------------------------------------------------

// A file that lives in memory, which the reader opens by its name like any other.
class MemoryFile {
public:
    MemoryFile()
        : descriptor_(memfd_create("stlreport-test", MFD_CLOEXEC))
        , name_("/proc/self/fd/" + std::to_string(descriptor_))
    {
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile()
    {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }

    // Makes `bytes` the whole file; false, with errno set, when the system refuses.
    bool hold(std::string_view bytes) const
    {
        return descriptor_ >= 0 && ftruncate(descriptor_, 0) == 0 &&
               pwrite(descriptor_, bytes.data(), bytes.size(), 0) ==
                   static_cast<ssize_t>(bytes.size());
    }

    const std::string& name() const { return name_; }

private:
    int descriptor_;
    std::string name_;
};

// The reader's block source over the file at `path`, read in blocks of `blockSize`
// bytes. Tests and fuzzer build block sources only here, so that a change in how the
// source is built changes this class alone.
class FileInBlocks {
public:
    FileInBlocks(const std::string& path, std::size_t blockSize)
        : messages_(path)
        , input_(path, messages_)
        , source_(input_, messages_, blockSize)
    {
    }
    FileInBlocks(const FileInBlocks&) = delete;
    FileInBlocks& operator=(const FileInBlocks&) = delete;
    ~FileInBlocks() = default;

    const readstl::detail::InputFile& input() const { return input_; }
    readstl::detail::BlockSource& source() { return source_; }

private:
    readstl::detail::FileMessages messages_;
    readstl::detail::InputFile input_;
    readstl::detail::BlockSource source_;
};

// The reader's line and word splitter over `text`, read in blocks of `blockSize` bytes.
class TextInBlocks {
public:
    TextInBlocks(const std::string& text, std::size_t blockSize)
        : blocks_(nameOfFileHolding(file_, text), blockSize)
        , lineWords_(blocks_.source())
    {
    }
    TextInBlocks(const TextInBlocks&) = delete;
    TextInBlocks& operator=(const TextInBlocks&) = delete;
    ~TextInBlocks() = default;

    readstl::detail::LineWords& lineWords() { return lineWords_; }

private:
    static const std::string& nameOfFileHolding(const MemoryFile& file, const std::string& text)
    {
        if (!file.hold(text)) {
            throw std::runtime_error(std::string("no memory file for the text: ") +
                                     std::strerror(errno));
        }
        return file.name();
    }

    MemoryFile file_; // first, as the members after it read it
    FileInBlocks blocks_;
    readstl::detail::LineWords lineWords_;
};

using Lines = std::vector<std::vector<std::string>>;

// Every line with its words, as the reader splits them. Each
// word passes through a Token as the reader keeps it: a view while the line stays in
// the buffer, else in the word store. A used-up line that yields another word, or a token whose
// word has changed by the end of its line, adds a marked word that no plain reading
// of the text can have, since it holds blanks.
inline Lines linesOf(readstl::detail::LineWords& lineWords)
{
    Lines lines;
    if (!lineWords.hasLine()) {
        return lines;
    }
    do {
        auto& words = lines.emplace_back();
        readstl::detail::Token token;
        while (const auto word = lineWords.nextWordKept()) {
            token.setWhole(*word);
            words.emplace_back(token.text());
        }
        const bool foundAnotherWord = lineWords.nextWord().has_value();
        const bool lostLastWord = token.text() != (words.empty() ? "" : words.back());
        if (foundAnotherWord) {
            words.emplace_back("<a used-up line found another word>");
        }
        if (lostLastWord) {
            words.emplace_back("<the token lost the last word>");
        }
    } while (lineWords.nextLine());
    return lines;
}

// Every line of `text` with its words as a plain reading gives them: std::getline and a
// string stream per line. A word longer than the bound comes back in the bounded form
// the reader keeps.
inline Lines splitPlainly(const std::string& text)
{
    Lines lines;
    std::istringstream file(text);
    for (std::string line; std::getline(file, line);) {
        std::istringstream lineStream(line);
        auto& words = lines.emplace_back();
        for (std::string word; lineStream >> word;) {
            readstl::detail::BoundedWord bounded;
            bounded.append(word);
            words.emplace_back(bounded.text());
        }
    }
    return lines;
}

inline Lines splitInBlocks(const std::string& text, std::size_t blockSize)
{
    TextInBlocks input(text, blockSize);
    return linesOf(input.lineWords());
}

// ---- Scans --------------------------------------------------------------------------

// What a scan gives: the count and the extents' bits, or the kind of its failure and
// the failure's message.
struct ScanOutcome {
    enum class Failure { none, fileError, invalidArgument, outOfRange, overflow, other };
    Failure failure = Failure::none;
    std::int32_t facets = 0;
    std::array<std::uint64_t, 6> extentBits{}; // X, Y and Z, each its minimum then maximum
    std::string message;                       // of the failure
};

// The outcome of `scan`, which constructs a reader and returns it; a FileError is the
// reader's failure to open, read or finish the file.
template <typename FileError, typename Scan>
ScanOutcome outcomeOfScan(Scan scan)
{
    using Failure = ScanOutcome::Failure;
    try {
        const auto reader = scan();
        return {Failure::none,
                reader.getNumFacets(),
                {bitsOf(reader.getXmin()), bitsOf(reader.getXmax()), bitsOf(reader.getYmin()),
                 bitsOf(reader.getYmax()), bitsOf(reader.getZmin()), bitsOf(reader.getZmax())},
                ""};
    } catch (const FileError& error) {
        return {Failure::fileError, 0, {}, error.what()};
    } catch (const std::invalid_argument& error) {
        return {Failure::invalidArgument, 0, {}, error.what()};
    } catch (const std::out_of_range& error) {
        return {Failure::outOfRange, 0, {}, error.what()};
    } catch (const std::overflow_error& error) {
        return {Failure::overflow, 0, {}, error.what()};
    } catch (const std::exception& error) {
        return {Failure::other, 0, {}, error.what()};
    } catch (...) {
        return {Failure::other, 0, {}, "not a standard exception"};
    }
}

// What two readings of one file must agree on: all but the wording of a failure.
inline bool sameResult(const ScanOutcome& a, const ScanOutcome& b)
{
    return a.failure == b.failure && a.facets == b.facets && a.extentBits == b.extentBits;
}

// "3 facets" and each extent's bits in hex, or the kind of failure and its message.
inline std::string describe(const ScanOutcome& outcome)
{
    using Failure = ScanOutcome::Failure;
    switch (outcome.failure) {
    case Failure::none: {
        std::string text = std::to_string(outcome.facets) + " facets";
        for (const std::uint64_t bits : outcome.extentBits) {
            char hex[20];
            std::snprintf(hex, sizeof hex, " %016llx", static_cast<unsigned long long>(bits));
            text += hex;
        }
        return text;
    }
    case Failure::fileError:
        return "file error: " + outcome.message;
    case Failure::invalidArgument:
        return "invalid argument: " + outcome.message;
    case Failure::outOfRange:
        return "out of range: " + outcome.message;
    case Failure::overflow:
        return "overflow: " + outcome.message;
    case Failure::other:
        return "other failure: " + outcome.message;
    }
    return "unknown outcome";
}

// The scan of the file at `path` in blocks of `blockSize` bytes, as one comparable text.
inline std::string outcomeOf(const std::string& path,
                             std::size_t blockSize = readstl::detail::BlockSource::defaultBlockSize)
{
    return describe(outcomeOfScan<STLFileError>(
        [&] { return readstl::detail::readInBlocks(path, blockSize); }));
}

// The message of the scan's failure to open or read the file, or "no failure".
inline std::string messageOf(const std::string& path,
                             std::size_t blockSize = readstl::detail::BlockSource::defaultBlockSize)
{
    try {
        static_cast<void>(readstl::detail::readInBlocks(path, blockSize));
    } catch (const STLFileError& error) {
        return error.what();
    }
    return "no failure";
}

// ---- Facets and reports -------------------------------------------------------------

// `piece`, `times` times over.
// Drops the file at `path` from the system's cache, so that reading it waits for a
// disk; false where the system refuses.
inline bool dropFromCache(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool dropped = descriptor >= 0 && fsync(descriptor) == 0 &&
                         posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED) == 0;
    if (descriptor >= 0) {
        close(descriptor);
    }
    return dropped;
}

inline std::string repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// One facet with the given normal, on seven lines, indented as exporters indent it.
inline std::string facet(const std::string& normal)
{
    return "facet normal " + normal +
           "\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n endloop\nendfacet\n";
}

inline const std::string prompt = "Enter name of STL file: \n";

// What stlreport writes on standard output for a file of one facet with normal 0 0 1.
inline const std::string unitZReport = prompt + "Facets in file: 1\nX Min: 0\nX Max: 0\n"
                                                "Y Min: 0\nY Max: 0\nZ Min: 1\nZ Max: 1\n";

// ---- Parameterised tables -----------------------------------------------------------

// Names each case of a table after its `name`, as INSTANTIATE_TEST_SUITE_P's last
// argument: testsupport::CaseName().
struct CaseName {
    template <typename ParamInfo>
    std::string operator()(const ParamInfo& info) const
    {
        return info.param.name;
    }
};

} // namespace testsupport
