// ReadSTL.hpp: a one-header reader of ASCII STL files, the text form of the STL
// triangle-mesh format.
//
//   const ReadSTL stl("part.stl"); // the whole scan happens here
//   stl.getNumFacets();            // facets completed between "facet" and "endfacet"
//   stl.getXmin(); ...; stl.getZmax(); // extents of the facet normals as written
//
// What it reads: the first line is the header; then each line is judged by its first
// word ("facet", "outer", "vertex", "endloop", "endfacet", "endsolid", in lower case),
// as a string stream over the line would read it. Normals are taken as written, never
// recomputed, and vertices are passed over. The scan stops at "endsolid".
//
// What it throws, always from the constructor:
// - STLFileError (a std::runtime_error) when the file cannot be opened or read, or
//   ends before its "endsolid" line; the message names the file;
// - std::invalid_argument or std::out_of_range, from std::stod, when a normal
//   component is not a number or lies outside the range of a double;
// - std::overflow_error past 2147483647 facets.
//
// Numbers are read as strtod reads them in the classic "C" locale, whatever locale
// the program has set, and the result is strtod's to the last bit.
#pragma once

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ios>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>

#define READSTL_VERSION_MAJOR 1
#define READSTL_VERSION_MINOR 1
#define READSTL_VERSION_PATCH 0

// The file could not be opened, or could not be read to its "endsolid" line.
class STLFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Everything below up to class ReadSTL is the reader's machinery, not its interface.
namespace readstl::detail {

// ---- Bytes: eight at a time, and the block source -----------------------------------

// The eight bytes at `p` as one integer whose lowest byte is p[0], on either byte
// order, so that the lowest set bit of a mask over them marks the earliest byte.
inline std::uint64_t loadEightBytes(const char* p)
{
    std::uint64_t group;
    std::memcpy(&group, p, sizeof group);
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) {
        group = __builtin_bswap64(group);
    }
    return group;
}

// The index of the earliest byte whose high bit `mask` sets; `mask` is not zero.
inline std::size_t firstMarkedByte(std::uint64_t mask)
{
    return static_cast<std::size_t>(__builtin_ctzll(mask)) / 8;
}

inline constexpr std::uint64_t eachByte = 0x0101010101010101;

inline std::string describeName(const std::string& filename)
{
    return filename.empty() ? "(no file name)" : filename;
}

inline std::string systemReason(int error)
{
    return error != 0 ? std::strerror(error) : "unknown error";
}

// errno tells why the file could not be opened; a caller's errno survives a success.
inline void openForReading(std::ifstream& inputfile, const std::string& filename)
{
    const int callersErrno = errno;
    errno = 0;
    inputfile.open(filename);
    if (!inputfile.is_open()) {
        throw STLFileError(describeName(filename) +
                           ": cannot open the file: " + systemReason(errno));
    }
    errno = callersErrno;
}

// Reads the file in large blocks straight from its stream buffer. Each block is
// followed by a line feed that is not part of the file, so that the loops over a
// block's bytes need no end test of their own, and by seven more readable bytes
// (stale after a short block), so that they may read eight bytes at a time. The
// source also keeps the file's size and the facet count field of a binary STL
// header, to recognise a binary file when the text never reaches its end line.
class BlockSource {
public:
    static constexpr std::size_t defaultBlockSize = std::size_t{1} << 16; // stays in cache

    BlockSource(std::streambuf& file, std::string filename,
                std::size_t blockSize = defaultBlockSize)
        : file_(file)
        , filename_(std::move(filename))
        , block_(new char[blockSize + padding]())
        , blockSize_(blockSize)
    {
    }

    // The next block, with its line feed after it; empty at the end of the file.
    std::string_view next()
    {
        std::streamsize count = 0;
        const int callersErrno = errno;
        try {
            errno = 0;
            count = file_.sgetn(block_.get(), static_cast<std::streamsize>(blockSize_));
        } catch (const std::ios_base::failure&) {
            throw STLFileError(describeName(filename_) +
                               ": cannot read the file: " + systemReason(errno));
        }
        errno = callersErrno;
        const std::string_view block(block_.get(),
                                     static_cast<std::size_t>(std::max<std::streamsize>(count, 0)));
        block_[block.size()] = '\n';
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
    static constexpr std::size_t padding = 8; // the line feed after a block, and 7 more
    std::unique_ptr<char[]> block_;
    std::size_t blockSize_;
    std::uint64_t size_ = 0;
    std::array<unsigned char, 4> countField_{};
};

// ---- Lines and words ----------------------------------------------------------------

enum class ByteClass : unsigned char { word, blank, lineFeed };

inline constexpr std::array<ByteClass, 256> byteClasses = [] {
    std::array<ByteClass, 256> classes{};
    for (const char c : {' ', '\t', '\r', '\v', '\f'}) {
        classes[static_cast<unsigned char>(c)] = ByteClass::blank;
    }
    classes['\n'] = ByteClass::lineFeed;
    return classes;
}();

constexpr ByteClass classOf(char c) { return byteClasses[static_cast<unsigned char>(c)]; }

// Splits the blocks of a BlockSource into lines, and each line into words, with the
// rules of a string stream over each line: a word is a run of bytes other than blank,
// tab, carriage return, vertical tab and form feed.
class LineWords {
public:
    static constexpr std::size_t wholeWord = std::string_view::npos;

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
        if (knownLineFeed_ != nullptr) {
            pos_ = knownLineFeed_;
            knownLineFeed_ = nullptr;
        }
        // Most lines are read to their last word, which leaves the line feed next.
        while (*pos_ != '\n' || pos_ == end_) {
            const void* lineFeed = std::memchr(pos_, '\n', static_cast<std::size_t>(end_ - pos_));
            if (lineFeed != nullptr) {
                pos_ = static_cast<const char*>(lineFeed);
                break;
            }
            if (!refill()) {
                return false;
            }
        }
        ++pos_;
        if (pos_ == end_ && !refill()) {
            return false;
        }
        ++lineNumber_;
        return true;
    }

    // The next word of the line, or nothing when the line has no further word. Of a
    // word that runs on into later blocks only the first `keep` bytes are kept.
    std::optional<std::string_view> nextWord(std::size_t keep = wholeWord)
    {
        if (!skipBlanks()) {
            return std::nullopt;
        }
        return scanWord(keep);
    }

    // False when the rest of the line, found whole in the block, does not hold `text`;
    // a line that runs on past the block may hold it. Nothing is read, but the line
    // feed found is remembered for nextLine.
    bool noteLineEndAndMayHold(std::string_view text)
    {
        const auto* lineFeed = static_cast<const char*>(
            std::memchr(pos_, '\n', static_cast<std::size_t>(end_ - pos_)));
        if (lineFeed == nullptr) {
            return true;
        }
        knownLineFeed_ = lineFeed;
        const std::string_view rest(pos_, static_cast<std::size_t>(lineFeed - pos_));
        // Search for the last byte, which is rare in lines of numbers ('p' of "endloop").
        for (std::size_t at = rest.find(text.back()); at != std::string_view::npos;
             at = rest.find(text.back(), at + 1)) {
            if (at + 1 >= text.size() && rest.substr(at + 1 - text.size(), text.size()) == text) {
                return true;
            }
        }
        return false;
    }

    std::uint64_t lineNumber() const { return lineNumber_; }

private:
    bool refill()
    {
        knownLineFeed_ = nullptr;
        const std::string_view block = source_.next();
        pos_ = block.data();
        end_ = block.data() + block.size();
        return !block.empty();
    }

    bool skipBlanks()
    {
        while (true) {
            pos_ = skipBlankBytes(pos_);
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
    // gathered in spill_ instead.
    std::string_view scanWord(std::size_t keep)
    {
        const char* const start = pos_;
        pos_ = skipWordBytes(pos_);
        if (pos_ != end_) {
            return {start, static_cast<std::size_t>(pos_ - start)};
        }
        return gatherAcrossBlocks(start, keep);
    }

    std::string_view gatherAcrossBlocks(const char* start, std::size_t keep)
    {
        spill_.assign(start, std::min(keep, static_cast<std::size_t>(pos_ - start)));
        while (refill()) {
            start = pos_;
            pos_ = skipWordBytes(pos_);
            spill_.append(start,
                          std::min(keep - spill_.size(), static_cast<std::size_t>(pos_ - start)));
            if (pos_ != end_) {
                break;
            }
        }
        return spill_;
    }

    // The loops below take a local cursor, which the compiler keeps in a register;
    // through the member it would be stored for every byte, as bytes may alias it.
    // Runs of blanks, such as indentation, go eight at a time while they are spaces.
    static const char* skipBlankBytes(const char* p)
    {
        while (true) {
            const std::uint64_t otherThanSpace = loadEightBytes(p) ^ (eachByte * ' ');
            if (otherThanSpace != 0) {
                p += static_cast<std::size_t>(__builtin_ctzll(otherThanSpace)) / 8;
                break;
            }
            p += sizeof otherThanSpace;
        }
        while (classOf(*p) == ByteClass::blank) {
            ++p;
        }
        return p;
    }

    // Word bytes go eight at a time: blanks and the line feed lie below '!', so a
    // group with no byte below '!' holds word bytes only. The block's padding makes
    // the eight bytes after any position up to its end readable.
    static const char* skipWordBytes(const char* p)
    {
        constexpr std::uint64_t highBits = eachByte * 0x80;
        while (true) {
            const std::uint64_t group = loadEightBytes(p);
            const std::uint64_t belowBang = (group - eachByte * '!') & ~group & highBits;
            if (belowBang == 0) {
                p += sizeof group;
                continue;
            }
            p += firstMarkedByte(belowBang);
            if (classOf(*p) != ByteClass::word) {
                return p;
            }
            ++p;
        }
    }

    BlockSource& source_;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    const char* knownLineFeed_ = nullptr; // the current line's line feed, once found
    std::string spill_;
    std::uint64_t lineNumber_ = 0;
};

// ---- Keywords and the token ---------------------------------------------------------

enum class Keyword { other, facet, outer, vertex, endloop, endfacet, endsolid };

inline constexpr std::size_t longestKeyword = 8;

constexpr Keyword keywordOf(std::string_view word)
{
    switch (word.size()) {
    case 5:
        return word == "facet" ? Keyword::facet : word == "outer" ? Keyword::outer : Keyword::other;
    case 6:
        return word == "vertex" ? Keyword::vertex : Keyword::other;
    case 7:
        return word == "endloop" ? Keyword::endloop : Keyword::other;
    case longestKeyword:
        return word == "endfacet"   ? Keyword::endfacet
               : word == "endsolid" ? Keyword::endsolid
                                    : Keyword::other;
    default:
        return Keyword::other;
    }
}

// The current word. A word read for its keyword alone is kept as its kind, with an
// empty text; only a word read whole, because it may have to be converted, is
// copied, into a small inline buffer when it fits there. Like a std::string, the
// copy is followed by a NUL byte.
class Token {
public:
    bool is(Keyword candidate) const { return keyword_ == candidate; }
    Keyword keyword() const { return keyword_; }

    std::string_view text() const
    {
        return length_ < shortWord_.size() ? std::string_view(shortWord_.data(), length_)
                                           : std::string_view(longWord_);
    }

    void setKeyword(std::string_view word)
    {
        keyword_ = keywordOf(word);
        length_ = 0;
        shortWord_[0] = '\0';
    }

    void setWhole(std::string_view word)
    {
        keyword_ = keywordOf(word);
        length_ = word.size();
        if (word.size() < shortWord_.size()) {
            std::memcpy(shortWord_.data(), word.data(), word.size());
            shortWord_[word.size()] = '\0';
        } else {
            longWord_.assign(word);
        }
    }

private:
    Keyword keyword_ = Keyword::other;
    std::size_t length_ = 0;
    std::array<char, 32> shortWord_{};
    std::string longWord_;
};

// ---- Numbers ------------------------------------------------------------------------

constexpr bool isDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

constexpr unsigned digitValue(char c) { return static_cast<unsigned char>(c - '0'); }

// One double operation rounds once only where double arithmetic is not carried out
// in a wider format, as it is on the x87 of 32-bit x86 without SSE2.
inline constexpr bool doubleOperationsRoundOnce = FLT_EVAL_METHOD == 0;

inline constexpr std::uint64_t largestExactMantissa = std::uint64_t{1} << 53;
inline constexpr unsigned largestExactPowerOfTen = 22;
inline constexpr std::array<double, largestExactPowerOfTen + 1> exactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// mantissa * 10^exponent as strtod gives it, when the mantissa (up to 2^53) and the
// power of ten (up to 10^22) are both exact doubles: then one correctly rounded
// multiply or divide is the correctly rounded result. False where that does not hold.
inline bool scaleExactly(bool negative, std::uint64_t mantissa, int exponent, double& value)
{
    const unsigned power = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    if (!doubleOperationsRoundOnce || mantissa > largestExactMantissa ||
        power > largestExactPowerOfTen) {
        return false;
    }
    const auto exact = static_cast<double>(mantissa);
    const double magnitude =
        exponent < 0 ? exact / exactPowersOfTen[power] : exact * exactPowersOfTen[power];
    value = negative ? -magnitude : magnitude;
    return true;
}

// A word that is a plain decimal number and nothing else:
//   word     = ["-"] mantissa [exponent]
//   mantissa = digits ["." [digits]] | "." digits      (19 digits at most)
//   exponent = ("e" | "E") ["+" | "-"] 1 to 3 digits
// Its value is mantissa * 10^exponent, the mantissa's digits read as an integer.
struct PlainDecimal {
    bool negative = false;
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

// `word` is followed by a NUL byte, which ends every loop below.
inline bool parsePlainDecimal(std::string_view word, PlainDecimal& number)
{
    const char* p = word.data();
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    std::uint64_t mantissa = 0;
    const char* const digitsStart = p;
    for (; isDigit(*p); ++p) {
        mantissa = mantissa * 10 + digitValue(*p);
    }
    const auto integerDigits = p - digitsStart;
    int fractionDigits = 0;
    if (*p == '.') {
        const char* const fractionStart = ++p;
        for (; isDigit(*p); ++p) {
            mantissa = mantissa * 10 + digitValue(*p);
        }
        fractionDigits = static_cast<int>(p - fractionStart);
    }
    const auto digits = integerDigits + fractionDigits;
    if (digits == 0 || digits > 19) {
        return false;
    }
    int exponent = 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool negativeExponent = *p == '-';
        p += *p == '-' || *p == '+' ? 1 : 0;
        const char* const exponentStart = p;
        for (; isDigit(*p) && p - exponentStart < 4; ++p) {
            exponent = exponent * 10 + static_cast<int>(digitValue(*p));
        }
        if (p == exponentStart || p - exponentStart > 3) {
            return false;
        }
        exponent = negativeExponent ? -exponent : exponent;
    }
    number = {negative, mantissa, exponent - fractionDigits};
    return p == word.data() + word.size();
}

// Whether all eight characters are digits: a digit's high half is 3, and its low half
// stays below 10, so adding 6 carries nothing into the high half.
constexpr bool areEightDigits(std::uint64_t group)
{
    constexpr std::uint64_t highHalves = 0xF0F0F0F0F0F0F0F0;
    return ((group & highHalves) | (((group + eachByte * 6) & highHalves) >> 4)) == eachByte * 0x33;
}

// The value of eight digit characters, the first of them in the lowest byte.
constexpr std::uint64_t valueOfEightDigits(std::uint64_t group)
{
    constexpr std::uint64_t lowPairs = 0x000000FF000000FF;
    group -= eachByte * '0';
    group = group * 10 + (group >> 8);
    return ((group & lowPairs) * (100 + (1000000ULL << 32)) +
            ((group >> 16) & lowPairs) * (1 + (10000ULL << 32))) >>
           32;
}

// The form exporters write with printf's %e, the whole word:
//   ["-"] digit "." 6 digits ("e" | "E") ("+" | "-") 2 digits
// Its seven digits are read at once, as the eight characters "0d" and the six
// decimals, and scaled exactly.
inline bool convertExporterForm(std::string_view word, double& value)
{
    constexpr std::size_t length = 12;
    const bool negative = !word.empty() && word.front() == '-';
    const char* const p = word.data() + (negative ? 1 : 0);
    if (word.size() != length + (negative ? 1 : 0) || p[1] != '.' || (p[8] != 'e' && p[8] != 'E') ||
        (p[9] != '-' && p[9] != '+') || !isDigit(p[10]) || !isDigit(p[11])) {
        return false;
    }
    std::uint64_t group = loadEightBytes(p);
    // The leading digit moves to the point's place, and a zero comes before it.
    group = (group & 0xFFFFFFFFFFFF0000) | (group & 0xFF) << 8 | '0';
    if (!areEightDigits(group)) {
        return false;
    }
    const auto written = static_cast<int>(digitValue(p[10]) * 10 + digitValue(p[11]));
    const int exponent = (p[9] == '-' ? -written : written) - 6;
    return scaleExactly(negative, valueOfEightDigits(group), exponent, value);
}

// Finite and above the smallest normal double: strtod reports a range error for a
// value below it even when the value rounds up to it.
inline bool isSafelyNormal(double value)
{
    return std::isfinite(value) && std::fabs(value) > std::numeric_limits<double>::min();
}

// A normal component as std::stod converts it, bit for bit, in exact fast paths:
// - the exporters' form above;
// - another plain decimal, scaled exactly when it can be;
// - otherwise std::from_chars, correctly rounded like strtod, when its result is
//   finite and above the smallest normal double, or a zero written as zero: there
//   strtod reports no range error.
// Everything else, including every failure, is left to std::stod itself; a token
// that holds a keyword has an empty text, which std::stod refuses as a non-number.
// `word` is followed by a NUL byte, as a std::string and a Token's text are.
inline double toDouble(std::string_view word)
{
    double value = 0;
    if (convertExporterForm(word, value)) {
        return value;
    }
    PlainDecimal number;
    if (doubleOperationsRoundOnce && parsePlainDecimal(word, number)) {
        if (scaleExactly(number.negative, number.mantissa, number.exponent, value)) {
            return value;
        }
        const auto [parsed, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error == std::errc() && parsed == word.data() + word.size() &&
            (isSafelyNormal(value) || (value == 0 && number.mantissa == 0))) {
            return value;
        }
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

// ---- Messages -----------------------------------------------------------------------

inline STLFileError endedEarly(const std::string& filename, const LineWords& lineStream,
                               const BlockSource& source)
{
    const std::string name = describeName(filename);
    if (source.hasBinarySize()) {
        return STLFileError(name +
                            ": the file looks like a binary STL file; only ASCII STL is read");
    }
    if (!lineStream.hasLine()) {
        return STLFileError(name + ": the file is empty");
    }
    return STLFileError(name + ": the file ends at line " +
                        std::to_string(lineStream.lineNumber()) + " before its \"endsolid\" line");
}

} // namespace readstl::detail

// ---- The reader ---------------------------------------------------------------------

class ReadSTL {
public:
    explicit ReadSTL(std::string filename)
    {
        using namespace readstl::detail;
        std::ifstream inputfile;
        openForReading(inputfile, filename);
        BlockSource source(*inputfile.rdbuf(), filename);
        LineWords lineStream(source);
        Token token;

        // A line without a further word leaves the token as it was.
        const auto readKeyword = [&] {
            if (const auto word = lineStream.nextWord(longestKeyword + 1)) {
                token.setKeyword(*word);
            }
        };
        const auto readWhole = [&] {
            if (const auto word = lineStream.nextWord()) {
                token.setWhole(*word);
            }
        };
        const auto nextLineKeywordOrThrow = [&] {
            if (!lineStream.nextLine()) {
                throw endedEarly(filename, lineStream, source);
            }
            readKeyword();
        };
        const auto readComponent = [&] {
            readWhole();
            return toDouble(token.text());
        };

        if (!lineStream.hasLine()) {
            throw endedEarly(filename, lineStream, source);
        }
        readKeyword(); // the header's first word, tested only if the next line is blank

        while (true) {
            nextLineKeywordOrThrow();
            if (token.is(Keyword::facet)) {
                // Read whole: on a facet line of fewer words it is converted as a component.
                readWhole(); // "normal"
                foldExtent(readComponent(), numFacet == 0, Xmin, Xmax);
                foldExtent(readComponent(), numFacet == 0, Ymin, Ymax);
                foldExtent(readComponent(), numFacet == 0, Zmin, Zmax);
                do {
                    nextLineKeywordOrThrow();
                    if (token.is(Keyword::outer)) {
                        do {
                            nextLineKeywordOrThrow();
                            // Of the three words after "vertex" only whether the last is
                            // "endloop" matters, and it can be only if the line holds it.
                            if (token.is(Keyword::vertex) &&
                                lineStream.noteLineEndAndMayHold("endloop")) {
                                readKeyword();
                                readKeyword();
                                readKeyword();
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
