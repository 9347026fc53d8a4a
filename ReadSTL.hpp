// ReadSTL: scans one ASCII STL file and keeps its facet count and the extents
// of the facet normals as written in the file.
//
// The scan reads the file in large blocks and splits lines and words itself, with
// the rules of a string stream over each line: a word is a run of bytes other than
// blank, tab, carriage return, vertical tab and form feed, and a read past a line's
// last word finds nothing and leaves the previous word in place.
#pragma once

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ios>
#include <limits>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The file could not be opened, or could not be read to its "endsolid" line.
class STLFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace stl_reader {

constexpr bool isSpace(char c)
{
    return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

constexpr bool isBlank(char c) { return c != '\n' && isSpace(c); }

constexpr bool isDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

enum class Keyword { other, facet, outer, vertex, endloop, endfacet, endsolid };

constexpr std::array<std::pair<std::string_view, Keyword>, 6> keywords{{
    {"facet", Keyword::facet},
    {"outer", Keyword::outer},
    {"vertex", Keyword::vertex},
    {"endloop", Keyword::endloop},
    {"endfacet", Keyword::endfacet},
    {"endsolid", Keyword::endsolid},
}};

constexpr std::size_t longestKeyword = 8;

constexpr Keyword keywordOf(std::string_view word)
{
    for (const auto& [name, keyword] : keywords) {
        if (word == name) {
            return keyword;
        }
    }
    return Keyword::other;
}

constexpr std::string_view nameOf(Keyword keyword)
{
    for (const auto& [name, candidate] : keywords) {
        if (candidate == keyword) {
            return name;
        }
    }
    return {};
}

// The current word. A keyword is kept as its kind alone; only a word read whole,
// because it may have to be converted, is copied.
struct Token {
    Keyword keyword = Keyword::other;
    std::string text;

    bool is(Keyword candidate) const { return keyword == candidate; }
    std::string_view word() const { return keyword == Keyword::other ? text : nameOf(keyword); }
};

inline std::string describeName(const std::string& filename)
{
    return filename.empty() ? "(no file name)" : filename;
}

inline std::string systemReason(int error)
{
    return error != 0 ? std::strerror(error) : "unknown error";
}

inline void openForReading(std::ifstream& inputfile, const std::string& filename)
{
    errno = 0;
    inputfile.open(filename);
    if (!inputfile.is_open()) {
        throw STLFileError(describeName(filename) +
                           ": cannot open the file: " + systemReason(errno));
    }
}

// Reads the file in large blocks straight from its stream buffer. It also keeps the
// file's size and the facet count field of a binary STL header, to recognise a
// binary file when the text never reaches its end line.
class BlockSource {
public:
    static constexpr std::size_t defaultBlockSize = std::size_t{1} << 18;

    BlockSource(std::streambuf& file, std::string filename,
                std::size_t blockSize = defaultBlockSize)
        : file_(file)
        , filename_(std::move(filename))
        , block_(blockSize)
    {
    }

    // The next block; empty at the end of the file.
    std::string_view next()
    {
        std::streamsize count = 0;
        try {
            errno = 0;
            count = file_.sgetn(block_.data(), static_cast<std::streamsize>(block_.size()));
        } catch (const std::ios_base::failure&) {
            throw STLFileError(describeName(filename_) +
                               ": cannot read the file: " + systemReason(errno));
        }
        const std::string_view block(block_.data(), static_cast<std::size_t>(std::max<std::streamsize>(count, 0)));
        noteBinaryCountField(block);
        size_ += block.size();
        return block;
    }

    // A binary STL file is an 80-byte header, a 32-bit little-endian facet count
    // and 50 bytes per facet.
    bool hasBinarySize() const
    {
        constexpr std::uint64_t headerSize = 84;
        constexpr std::uint64_t facetSize = 50;
        std::uint64_t facets = 0;
        for (std::size_t i = countField_.size(); i-- > 0;) {
            facets = facets << 8 | countField_[i];
        }
        return size_ >= headerSize && size_ == headerSize + facetSize * facets;
    }

private:
    void noteBinaryCountField(std::string_view block)
    {
        constexpr std::uint64_t fieldStart = 80;
        for (std::size_t i = 0; i < countField_.size(); ++i) {
            const std::uint64_t offset = fieldStart + i;
            if (offset >= size_ && offset < size_ + block.size()) {
                countField_[i] = static_cast<unsigned char>(block[offset - size_]);
            }
        }
    }

    std::streambuf& file_;
    std::string filename_;
    std::vector<char> block_;
    std::uint64_t size_ = 0;
    std::array<unsigned char, 4> countField_{};
};

// Splits the blocks of a BlockSource into lines, and each line into words.
class LineWords {
public:
    explicit LineWords(BlockSource& source)
        : source_(source)
    {
        lineNumber_ = refill() ? 1 : 0;
    }

    // Whether the file has a first line at all.
    bool hasLine() const { return lineNumber_ > 0; }

    // Moves past the rest of the current line; false when no further line begins.
    bool nextLine()
    {
        while (true) {
            const void* lineFeed = std::memchr(pos_, '\n', static_cast<std::size_t>(end_ - pos_));
            if (lineFeed != nullptr) {
                pos_ = static_cast<const char*>(lineFeed) + 1;
                break;
            }
            if (!refill()) {
                return false;
            }
        }
        if (pos_ == end_ && !refill()) {
            return false;
        }
        ++lineNumber_;
        return true;
    }

    // Reads the next word of the line for its keyword alone. False, with the token
    // left as it was, when the line has no further word.
    bool readKeyword(Token& token)
    {
        if (!skipBlanks()) {
            return false;
        }
        token.keyword = keywordOf(scanWord(spill_, longestKeyword + 1));
        token.text.clear();
        return true;
    }

    // Reads the next word of the line whole, for conversion.
    bool readWhole(Token& token)
    {
        if (!skipBlanks()) {
            return false;
        }
        const std::string_view word = scanWord(token.text, std::string::npos);
        if (word.data() != token.text.data()) {
            token.text.assign(word);
        }
        token.keyword = keywordOf(token.text);
        return true;
    }

    std::uint64_t lineNumber() const { return lineNumber_; }

private:
    bool refill()
    {
        const std::string_view block = source_.next();
        pos_ = block.data();
        end_ = block.data() + block.size();
        return !block.empty();
    }

    bool skipBlanks()
    {
        while (true) {
            pos_ = std::find_if_not(pos_, end_, isBlank);
            if (pos_ != end_) {
                return *pos_ != '\n';
            }
            if (!refill()) {
                return false;
            }
        }
    }

    // The word at the current position, as a view into the block when it lies whole
    // there; a word that runs on into later blocks has its first `keep` bytes
    // gathered in `spill` instead.
    std::string_view scanWord(std::string& spill, std::size_t keep)
    {
        const char* start = pos_;
        pos_ = std::find_if(pos_, end_, isSpace);
        if (pos_ != end_) {
            return {start, static_cast<std::size_t>(pos_ - start)};
        }
        spill.assign(start, std::min(keep, static_cast<std::size_t>(pos_ - start)));
        while (refill()) {
            start = pos_;
            pos_ = std::find_if(pos_, end_, isSpace);
            spill.append(start, std::min(keep - spill.size(), static_cast<std::size_t>(pos_ - start)));
            if (pos_ != end_) {
                break;
            }
        }
        return spill;
    }

    BlockSource& source_;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    std::string spill_;
    std::uint64_t lineNumber_ = 0;
};

// The words std::from_chars converts exactly as strtod does, with no range error:
//   word     = ["-"] mantissa [exponent]            (nothing after it)
//   mantissa = digits ["." [digits]] | "." digits   (19 digits at most)
//   exponent = ("e" | "E") ["+" | "-"] 1 to 3 digits
// when the value is a normal double, or a zero written with zero digits only.
// Up to 19 digits both conversions are correctly rounded, so they agree bit for bit.
inline bool convertPlainDecimal(std::string_view word, double& value)
{
    const char* p = word.data();
    const char* const end = word.data() + word.size();
    int digits = 0;
    bool nonZero = false;
    const auto takeDigits = [&] {
        for (; p != end && isDigit(*p); ++p) {
            ++digits;
            nonZero = nonZero || *p != '0';
        }
    };
    if (p != end && *p == '-') {
        ++p;
    }
    takeDigits();
    if (p != end && *p == '.') {
        ++p;
        takeDigits();
    }
    if (digits == 0 || digits > 19) {
        return false;
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) {
            ++p;
        }
        const char* const exponent = p;
        while (p != end && isDigit(*p) && p - exponent <= 3) {
            ++p;
        }
        if (p == exponent || p - exponent > 3) {
            return false;
        }
    }
    if (p != end) {
        return false;
    }
    const auto [parsed, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && parsed == end &&
           (std::isnormal(value) || (value == 0 && !nonZero));
}

// A normal component as std::stod converts it: everything off the fast path,
// including every failure, is left to std::stod itself.
inline double toDouble(std::string_view word)
{
    double value = 0;
    if (convertPlainDecimal(word, value)) {
        return value;
    }
    return std::stod(std::string(word));
}

// Strict comparisons on purpose: an equal value, -0 against 0, or a NaN never
// replaces what the first facet stored.
inline void foldExtent(double coord, bool firstFacet, double& smallest, double& largest)
{
    if (smallest > coord || firstFacet) {
        smallest = coord;
    }
    if (coord > largest || firstFacet) {
        largest = coord;
    }
}

inline void countFacet(std::int32_t& numFacet, const std::string& filename)
{
    if (numFacet == std::numeric_limits<std::int32_t>::max()) {
        throw std::overflow_error(describeName(filename) + ": more than " +
                                  std::to_string(numFacet) +
                                  " facets, more than the count can hold");
    }
    ++numFacet;
}

inline STLFileError endedEarly(const std::string& filename, const LineWords& lineStream,
                               const BlockSource& source)
{
    const std::string name = describeName(filename);
    if (source.hasBinarySize()) {
        return STLFileError(name + ": the file looks like a binary STL file, "
                                   "which stlreport does not read (ASCII STL only)");
    }
    if (!lineStream.hasLine()) {
        return STLFileError(name + ": the file is empty");
    }
    return STLFileError(name + ": the file ends at line " +
                        std::to_string(lineStream.lineNumber()) +
                        " before its \"endsolid\" line");
}

} // namespace stl_reader

class ReadSTL {
public:
    explicit ReadSTL(std::string filename)
    {
        using namespace stl_reader;
        std::ifstream inputfile;
        openForReading(inputfile, filename);
        BlockSource source(*inputfile.rdbuf(), filename);
        LineWords lineStream(source);
        Token token;

        const auto nextLine = [&] {
            if (!lineStream.nextLine()) {
                throw endedEarly(filename, lineStream, source);
            }
            lineStream.readKeyword(token);
        };
        const auto readComponent = [&] {
            lineStream.readWhole(token);
            return toDouble(token.word());
        };

        if (!lineStream.hasLine()) {
            throw endedEarly(filename, lineStream, source);
        }
        lineStream.readKeyword(token);  // the header's first word, never tested

        while (true) {
            nextLine();
            if (token.is(Keyword::facet)) {
                lineStream.readWhole(token);  // "normal"
                foldExtent(readComponent(), numFacet == 0, Xmin, Xmax);
                foldExtent(readComponent(), numFacet == 0, Ymin, Ymax);
                foldExtent(readComponent(), numFacet == 0, Zmin, Zmax);
                do {
                    nextLine();
                    if (token.is(Keyword::outer)) {
                        do {
                            nextLine();
                            if (token.is(Keyword::vertex)) {
                                lineStream.readKeyword(token);
                                lineStream.readKeyword(token);
                                lineStream.readKeyword(token);
                            }
                        } while (!token.is(Keyword::endloop));
                    }
                } while (!token.is(Keyword::endfacet));
                countFacet(numFacet, filename);
            }
            if (token.is(Keyword::endsolid)) {
                break;
            }
        }
        inputfile.close();
    }

    std::int32_t getNumFacets() const { return numFacet; }
    double getXmin() const { return Xmin; }
    double getXmax() const { return Xmax; }
    double getYmin() const { return Ymin; }
    double getYmax() const { return Ymax; }
    double getZmin() const { return Zmin; }
    double getZmax() const { return Zmax; }

private:
    std::int32_t numFacet = 0;
    double Xmin = 0.0;
    double Xmax = 0.0;
    double Ymin = 0.0;
    double Ymax = 0.0;
    double Zmin = 0.0;
    double Zmax = 0.0;
};
