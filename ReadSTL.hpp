// SPDX-License-Identifier: MIT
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
//   ends before its "endsolid" line; the message names the file, and the line where
//   the text ends or that the file looks like a binary STL file;
// - std::invalid_argument or std::out_of_range, whose what() is std::stod's ("stod"
//   in libstdc++), when a normal component is not a number or lies outside the range
//   of a double: STLNotANumber and STLNumberOutOfRange, whose STLNumberPlace also
//   gives a message that names the file, the line where the file can be read again,
//   and the word;
// - std::overflow_error past 2147483647 facets; the message names the file.
// A name longer than a message line is cut in the middle, where "..." marks the cut.
//
// How it reads: on the caller's thread, into one buffer; a regular file a block of
// 128 KiB at a time, telling the system that it is read in order (on Linux; elsewhere
// it gives no advice), whose read-ahead then keeps a disk busy; a pipe or a terminal as
// its data arrives, never ahead. Once a read has found the end, nothing
// more is read. Memory stays flat whatever the file holds: one buffer, and at most
// 4 KiB of any word; only the message of a failure reads a regular file again, in a
// second buffer, to count its lines up to the failure.
//
// Numbers are read as strtod reads them in the classic "C" locale, whatever locale
// the program has set, and the result is strtod's to the last bit.
//
// Contents, each part using only the parts above it:
//   1. Bytes: loads, bit scans, and the bytes that separate words
//   2. Machine primitives: 64 or 16 bytes compared at once, and the searches over them
//   3. The file and its blocks
//   4. Long words: a bounded stand-in for a word of any length
//   5. Lines and words
//   6. The token: keywords and the current word
//   7. Numbers: conversion and folding
//   8. The usual facet: recognised and read whole in one step
//   9. Messages: every failure in words, and what the words need
//  10. The reader: class ReadSTL
#pragma once

// A build that cannot work stops at one plain sentence.
#if __cplusplus < 201703L
#error "ReadSTL.hpp needs C++17 or later: compile with -std=c++17 or a later standard"
#elif !defined(__cpp_exceptions) && !defined(__EXCEPTIONS)
#error "ReadSTL.hpp reports every failure by an exception: compile without -fno-exceptions"
#else

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#include <stringapiset.h>
#else
#include <unistd.h>
#endif

// NEON's 64-bit pairwise and across-vector operations exist on AArch64 only, and its
// masks put byte 0 in bit 0 only on little-endian; every other ARM takes the portable
// primitives.
#if defined(__SSE2__)
#define READSTL_SSE2 1
#include <emmintrin.h>
#elif defined(__ARM_NEON) && defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define READSTL_NEON 1
#include <arm_neon.h>
#endif

#define READSTL_VERSION_MAJOR 1
#define READSTL_VERSION_MINOR 6
#define READSTL_VERSION_PATCH 0

// The file could not be opened, or could not be read to its "endsolid" line.
class STLFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's name as every message gives it, for a caller's own messages: control bytes
// escaped, and a name longer than a message line cut in the middle, keeping the folders
// it starts with and the file it ends with.
inline std::string describeSTLName(std::string_view filename);

class ReadSTL;

namespace readstl::detail {
class FileMessages;
} // namespace readstl::detail

// Where a normal component that could not be converted stands, for a message: kept
// beside the standard library's exception by the two classes below.
class STLNumberPlace {
public:
    // The file's name, the line where the file could be read again, and the word cut to
    // about 40 bytes, its control bytes escaped: one line.
    std::string message() const;
    // The word's line, from 1; 0 where the file could not be read again, as a pipe
    // cannot.
    std::uint64_t line() const { return line_; }

protected:
    enum class Failure : unsigned char { notANumber, outOfRange, belowNormal };

    STLNumberPlace(std::string_view word, Failure failure);

private:
    friend class readstl::detail::FileMessages;

    static constexpr std::size_t longestWordShown = 40;

    // Keeps the first bytes of a word of `size` bytes that begins with `start`.
    void keepWord(std::string_view start, std::uint64_t size);

    std::string filename_;
    std::uint64_t line_ = 0;
    std::string word_; // its first bytes
    bool wordCut_ = false;
    Failure failure_;
    // The text converted, until the scan that threw has taken the word's place from it.
    const char* wordAt_ = nullptr;
};

// A normal component that is not a number; what() is std::stod's.
class STLNotANumber : public std::invalid_argument, public STLNumberPlace {
public:
    STLNotANumber(const std::invalid_argument& failure, std::string_view word)
        : std::invalid_argument(failure)
        , STLNumberPlace(word, Failure::notANumber)
    {
    }
};

// A normal component outside the range of a double, or, with `belowNormal`, a non-zero
// one below the smallest normal double, which the conversion reports as out of range
// too; what() is std::stod's.
class STLNumberOutOfRange : public std::out_of_range, public STLNumberPlace {
public:
    STLNumberOutOfRange(const std::out_of_range& failure, std::string_view word,
                        bool belowNormal = false)
        : std::out_of_range(failure)
        , STLNumberPlace(word, belowNormal ? Failure::belowNormal : Failure::outOfRange)
    {
    }
};

// Everything below up to class ReadSTL is the reader's machinery, not its interface.
namespace readstl::detail {

// ---- 1. Bytes -----------------------------------------------------------------------
// Loads and bit scans on either byte order, and the one definition of the bytes that
// separate words.

// The compiler's own constructs stand here, each with its standard or MSVC form. A port
// to MSVC (not tried) is not this section's work alone: the operators of the compiler's
// vectors below serve the machine primitives and the usual facet's KnownBytes, which
// would be rewritten over arrays or __m128i. Elsewhere only attributes of the gnu
// namespace, which other compilers ignore (MSVC's own are __forceinline and
// __declspec(noinline)), and POSIX's ssize_t (for MSVC: using ssize_t = std::ptrdiff_t).

// Whether bytes are stored highest first: C++20's std::endian. A compiler that names
// no byte order (MSVC) builds for little-endian machines only.
#if defined(__BYTE_ORDER__)
inline constexpr bool bigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;
#else
inline constexpr bool bigEndian = false;
#endif

// The eight bytes at `p` as one integer whose lowest byte is p[0], on either byte
// order. The swap is C++23's std::byteswap, MSVC's _byteswap_uint64.
inline std::uint64_t loadEightBytes(const char* p)
{
    std::uint64_t group;
    std::memcpy(&group, p, sizeof group);
    if constexpr (bigEndian) {
        group = __builtin_bswap64(group);
    }
    return group;
}

// The four bytes at `p` in the same way.
inline std::uint32_t loadFourBytes(const char* p)
{
    std::uint32_t group;
    std::memcpy(&group, p, sizeof group);
    if constexpr (bigEndian) {
        group = __builtin_bswap32(group);
    }
    return group;
}

// The index of the lowest set bit; `bits` is not zero. C++20's std::countr_zero, MSVC's
// _BitScanForward64.
inline std::size_t lowestBit(std::uint64_t bits)
{
    return static_cast<unsigned>(__builtin_ctzll(bits));
}

// The index of the highest set bit; `bits` is not zero. C++20's std::countl_zero
// subtracted from 63, MSVC's _BitScanReverse64.
inline std::size_t highestBit(std::uint64_t bits)
{
    return 63U - static_cast<unsigned>(__builtin_clzll(bits));
}

// Sixteen bytes as one of the compiler's vectors, whose operations lower to the
// machine's own or, where it has none, to integers. Outside the vector machines no
// function takes or returns one, as 32-bit x86 without SSE passes vectors otherwise
// than with it. MSVC has none: an array of 16 bytes, and __m128i for SSE2.
using Sixteen = unsigned char __attribute__((vector_size(16)));

// Bits `from` to 63 of a mask over 64 bytes.
inline std::uint64_t bitsFrom(std::size_t from)
{
    return from < 64 ? ~std::uint64_t{0} << from : 0;
}

inline constexpr std::uint64_t eachByte = 0x0101010101010101;

// Words are separated as a string stream separates them, and as strtod skips white
// space in the "C" locale: by a space, and by the run of control bytes from tab to
// carriage return, which holds the line feed.
inline constexpr char space = ' ';
inline constexpr char firstControlSeparator = '\t';
inline constexpr char lastControlSeparator = '\r';

constexpr bool separatesWords(char c)
{
    return c == space || (c >= firstControlSeparator && c <= lastControlSeparator);
}

enum class ByteClass : unsigned char { word, blank, lineFeed };

inline constexpr std::array<ByteClass, 256> byteClasses = [] {
    std::array<ByteClass, 256> classes{};
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const auto c = static_cast<char>(i);
        classes[i] = c == '\n'           ? ByteClass::lineFeed
                     : separatesWords(c) ? ByteClass::blank
                                         : ByteClass::word;
    }
    return classes;
}();

constexpr ByteClass classOf(char c) { return byteClasses[static_cast<unsigned char>(c)]; }

// ---- 2. Machine primitives ----------------------------------------------------------
// Every machine gives the same primitives, each a mask of one bit a byte, the first
// byte's the lowest: over the 64 bytes at a pointer, the bytes equal to a value and the
// bytes within a range; over the sixteen at a pointer, the bytes at or below a value,
// which end a word. SSE2 on x86-64 and NEON on little-endian AArch64 are chosen
// when compiling, portable code elsewhere; the default build needs no -march. The
// searches after them are written once, over the two.
// The vector ones are always inlined: each is a few instructions, a call costs as much,
// and whether the compiler inlines them by itself changes with the hardening flags.

// The searches may read up to 63 bytes before and after the range they are given; the
// block source's padding of this size makes those bytes readable.
inline constexpr std::size_t searchReach = 64;

// Byte by byte; compiled on every machine, so that tests can hold the others to it.
namespace portable {

inline std::uint64_t equalMask(const char* p, char value)
{
    std::uint64_t mask = 0;
    for (unsigned i = 0; i < 64; ++i) {
        mask |= std::uint64_t{p[i] == value ? 1U : 0U} << i;
    }
    return mask;
}

// The bytes from `low` to `high`, compared without sign.
inline std::uint64_t inRangeMask(const char* p, char low, char high)
{
    const auto width = static_cast<unsigned char>(high - low);
    std::uint64_t mask = 0;
    for (unsigned i = 0; i < 64; ++i) {
        mask |= std::uint64_t{static_cast<unsigned char>(p[i] - low) <= width ? 1U : 0U} << i;
    }
    return mask;
}

// The bytes at or below `high` among the sixteen at `p`, compared without sign.
inline unsigned atOrBelowMask(const char* p, char high)
{
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i) {
        mask |= (static_cast<unsigned char>(p[i]) <= static_cast<unsigned char>(high) ? 1U : 0U)
                << i;
    }
    return mask;
}

} // namespace portable

#if defined(READSTL_SSE2) || defined(READSTL_NEON)

// The compiler's vectors give both primitives once; only gathering a mask from the
// marked bytes is the machine's own.
namespace machine {

using SixtyFour = std::array<Sixteen, 4>;

#if defined(READSTL_SSE2)

inline constexpr std::string_view name = "SSE2";

[[gnu::always_inline]] inline unsigned maskOf(Sixteen marked)
{
    return static_cast<unsigned>(_mm_movemask_epi8(__m128i(marked)));
}

[[gnu::always_inline]] inline std::uint64_t maskOf(const SixtyFour& marked)
{
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        mask |= std::uint64_t{maskOf(marked[i])} << (16 * i);
    }
    return mask;
}

#else

inline constexpr std::string_view name = "NEON";

// Each marked byte keeps its own bit of a byte, and pairwise sums gather them.
inline constexpr uint8x16_t bitOfEachByte = {1, 2, 4, 8, 16, 32, 64, 128,
                                             1, 2, 4, 8, 16, 32, 64, 128};

[[gnu::always_inline]] inline unsigned maskOf(Sixteen marked)
{
    uint8x16_t sums = vandq_u8(uint8x16_t(marked), bitOfEachByte);
    for (int i = 0; i < 3; ++i) {
        sums = vpaddq_u8(sums, sums);
    }
    return vgetq_lane_u16(vreinterpretq_u16_u8(sums), 0);
}

[[gnu::always_inline]] inline std::uint64_t maskOf(const SixtyFour& marked)
{
    const auto weighed = [&](std::size_t i) {
        return vandq_u8(uint8x16_t(marked[i]), bitOfEachByte);
    };
    const uint8x16_t half = vpaddq_u8(weighed(0), weighed(1));
    const uint8x16_t otherHalf = vpaddq_u8(weighed(2), weighed(3));
    const uint8x16_t both = vpaddq_u8(half, otherHalf);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(both, both)), 0);
}

#endif

// The sixteen bytes at `p`.
[[gnu::always_inline]] inline Sixteen sixteenAt(const char* p)
{
    Sixteen bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes;
}

[[gnu::always_inline]] inline SixtyFour load(const char* p)
{
    return {sixteenAt(p), sixteenAt(p + 16), sixteenAt(p + 32), sixteenAt(p + 48)};
}

[[gnu::always_inline]] inline std::uint64_t equalMask(const char* p, char value)
{
    SixtyFour bytes = load(p);
    for (Sixteen& group : bytes) {
        group = Sixteen(group == static_cast<unsigned char>(value));
    }
    return maskOf(bytes);
}

[[gnu::always_inline]] inline std::uint64_t inRangeMask(const char* p, char low, char high)
{
    const auto width = static_cast<unsigned char>(high - low);
    SixtyFour bytes = load(p);
    for (Sixteen& group : bytes) {
        group = Sixteen(group - static_cast<unsigned char>(low) <= width);
    }
    return maskOf(bytes);
}

[[gnu::always_inline]] inline unsigned atOrBelowMask(const char* p, char high)
{
    return maskOf(Sixteen(sixteenAt(p) <= static_cast<unsigned char>(high)));
}

} // namespace machine

inline constexpr std::string_view machinePrimitives = machine::name;

#else

inline constexpr std::string_view machinePrimitives = "portable";

namespace machine = portable;

#endif
#undef READSTL_SSE2
#undef READSTL_NEON

using machine::atOrBelowMask;
using machine::equalMask;
using machine::inRangeMask;

// The searches every part uses, each over the primitives, 64 bytes a step. Those that
// take no end stop at the line feed that closes every text the block source hands out.

// The bytes that separate words: a space, and the control bytes from tab to carriage
// return, among them the line feed.
inline std::uint64_t separatorMask(const char* p)
{
    return equalMask(p, space) | inRangeMask(p, firstControlSeparator, lastControlSeparator);
}

// The first `value` at or after `p` and before `end`, or `end`.
inline const char* findByte(const char* p, const char* end, char value)
{
    for (; p < end; p += 64) {
        if (const std::uint64_t found = equalMask(p, value); found != 0) {
            return std::min(p + lowestBit(found), end);
        }
    }
    return end;
}

// The last `value` at or after `begin` and before `p`, or nullptr.
inline const char* findLastByte(const char* begin, const char* p, char value)
{
    while (p > begin) {
        p -= 64;
        if (const std::uint64_t found = equalMask(p, value); found != 0) {
            const char* const last = p + highestBit(found);
            return last >= begin ? last : nullptr;
        }
    }
    return nullptr;
}

// The first line feed at or after `p` and before `end`, or `end`.
inline const char* findLineFeed(const char* p, const char* end) { return findByte(p, end, '\n'); }

// The first byte at or after `p` that is not a blank: a word byte or a line feed.
// Blanks are mostly spaces, as indentation is: spaces go first, and the other blanks,
// which are rare, by the exact test once one of them is met.
inline const char* skipBlanks(const char* p)
{
    std::uint64_t others = 0;
    for (; (others = ~equalMask(p, space)) == 0; p += 64) {
    }
    p += lowestBit(others);
    if (classOf(*p) != ByteClass::blank) {
        return p;
    }
    for (; (others = ~separatorMask(p) | equalMask(p, '\n')) == 0; p += 64) {
    }
    return p + lowestBit(others);
}

// The end of the word at `p`: its first separator. Separators lie at or below a space,
// and so do the control bytes that belong to words, which are rare: the exact test
// takes over once one of them is met.
inline const char* wordEnd(const char* p)
{
    std::uint64_t found = 0;
    for (; (found = inRangeMask(p, '\0', space)) == 0; p += 64) {
    }
    p += lowestBit(found);
    if (classOf(*p) != ByteClass::word) {
        return p;
    }
    for (; (found = separatorMask(p)) == 0; p += 64) {
    }
    return p + lowestBit(found);
}

inline std::string_view between(const char* begin, const char* end)
{
    return {begin, static_cast<std::size_t>(end - begin)};
}

// ---- 3. The file and its blocks -----------------------------------------------------
// The file's descriptor, and the blocks read from it into one buffer.

// The caller's errno, put back when the scope ends: the system calls of the scan set it
// even where they succeed.
class KeptErrno {
public:
    KeptErrno() = default;
    KeptErrno(const KeptErrno&) = delete;
    KeptErrno& operator=(const KeptErrno&) = delete;
    ~KeptErrno() { errno = callers_; }

private:
    int callers_ = errno;
};

// What the file tells the messages, which keep what they need of it: the texts read
// from a file that cannot be read again, and the system's refusals, which end the scan.
class ReadReport {
public:
    virtual void noteRead(std::string_view added) = 0;
    [[noreturn]] virtual void cannotOpen(int error) = 0;
    [[noreturn]] virtual void cannotRead(int error) = 0;

protected:
    ReadReport() = default;
    ReadReport(const ReadReport&) = default;
    ReadReport& operator=(const ReadReport&) = default;
    ~ReadReport() = default;
};

// Linux's extra: posix_fadvise, to say that a regular file is read in order, which
// widens the system's own read-ahead. Nothing more is asked for ahead of the scan: the
// pages that an ask for them brings in are small ones, which cost the reader more time
// than a disk of 1.5 GiB/s leaves it, where the system's read-ahead keeps up with such a
// disk. macOS builds without it, as a build with READSTL_WITHOUT_LINUX_EXTRAS does.
#if defined(__linux__) && defined(POSIX_FADV_SEQUENTIAL) && !defined(READSTL_WITHOUT_LINUX_EXTRAS)
#define READSTL_LINUX_EXTRAS 1
inline constexpr bool readsWithLinuxExtras = true;
#else
inline constexpr bool readsWithLinuxExtras = false;
#endif

// Windows's _read refuses a count above INT_MAX: a gigabyte at most is asked for, as every
// caller reads on after a short read.
inline ssize_t readFrom(int descriptor, char* into, std::size_t size)
{
#if defined(_WIN32)
    return ::_read(descriptor, into, static_cast<unsigned>(std::min<std::size_t>(size, 1U << 30)));
#else
    return ::read(descriptor, into, size);
#endif
}

// 32-bit glibc without _FILE_OFFSET_BITS=64 has a 32-bit off_t, and names of their own
// for the calls that take 64-bit offsets; every other C library's POSIX names take them.
#if defined(_WIN32)
using FileStatus = struct _stati64;
// Windows names files in UTF-16: a name that is valid UTF-8 is read as UTF-8, any other
// as the ANSI code page reads it, as the system's own calls for such names do.
inline std::wstring wideName(const char* name)
{
    const bool utf8 =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0) > 0;
    const unsigned codePage = utf8 ? CP_UTF8 : CP_ACP;
    const int size = ::MultiByteToWideChar(codePage, 0, name, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(size, 1)), L'\0');
    ::MultiByteToWideChar(codePage, 0, name, -1, wide.data(), size);
    return wide;
}
// Binary, or a Ctrl-Z ends the file and a binary STL is no longer seen for what it is.
inline int openForReading(const char* name)
{
    const std::wstring wide = wideName(name);
    const int descriptor = ::_wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    // Windows refuses to open a folder; elsewhere a folder opens and cannot be read.
    FileStatus status{};
    if (descriptor < 0 && errno == EACCES && ::_wstati64(wide.c_str(), &status) == 0 &&
        (status.st_mode & _S_IFDIR) != 0) {
        errno = EISDIR;
    }
    return descriptor;
}
inline int statusOf(int descriptor, FileStatus& status) { return ::_fstati64(descriptor, &status); }
// Unlike pread, moves the file's position: a file is read again only once its scan is over.
inline ssize_t readAt(int descriptor, char* into, std::size_t size, std::uint64_t offset)
{
    return ::_lseeki64(descriptor, static_cast<long long>(offset), SEEK_SET) < 0
               ? -1
               : readFrom(descriptor, into, size);
}
#else
#if defined(__GLIBC__) && !defined(__OFF_T_MATCHES_OFF64_T) && !defined(__USE_FILE_OFFSET64)
using FileStatus = struct stat64;
inline constexpr auto systemOpen = &::open64;
inline constexpr auto systemStatus = &::fstat64;
inline constexpr auto systemReadAt = &::pread64;
#if defined(READSTL_LINUX_EXTRAS)
inline constexpr auto fileAdvice = &::posix_fadvise64;
#endif
#else
using FileStatus = struct stat;
inline constexpr auto systemOpen = &::open;
inline constexpr auto systemStatus = &::fstat;
inline constexpr auto systemReadAt = &::pread;
#if defined(READSTL_LINUX_EXTRAS)
inline constexpr auto fileAdvice = &::posix_fadvise;
#endif
#endif
using FileOffset = decltype(FileStatus::st_size);
inline int openForReading(const char* name) { return systemOpen(name, O_RDONLY | O_CLOEXEC); }
inline int statusOf(int descriptor, FileStatus& status)
{
    return systemStatus(descriptor, &status);
}
inline ssize_t readAt(int descriptor, char* into, std::size_t size, std::uint64_t offset)
{
    return systemReadAt(descriptor, into, size, static_cast<FileOffset>(offset));
}
#endif

// Tells the system that a regular file will be read in order, where it takes such
// advice. The advice changes no result, so a refusal is ignored.
inline void advise([[maybe_unused]] int descriptor)
{
#if defined(READSTL_LINUX_EXTRAS)
    fileAdvice(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

// The file, open for reading and closed when the scan ends or unwinds. Its calls set
// errno only where they fail.
class InputFile {
public:
    InputFile(const std::string& filename, ReadReport& report)
    {
        descriptor_ = openForReading(filename.c_str());
        if (descriptor_ < 0 && errno == EISDIR) {
            report.cannotRead(errno);
        }
        if (descriptor_ < 0) {
            report.cannotOpen(errno);
        }
        FileStatus status{};
        regular_ = statusOf(descriptor_, status) == 0 && S_ISREG(status.st_mode);
        size_ = regular_ ? static_cast<std::uint64_t>(status.st_size) : 0;
        // Refused for a pipe or a terminal.
        advise(descriptor_);
    }

    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() { close(); }

    // Closed by the scan once it has met its end line; the destructor closes it on every
    // other way out.
    void close()
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
            descriptor_ = -1;
        }
    }

    int descriptor() const { return descriptor_; }
    // A regular file can be read again, and its blocks are read full.
    bool isRegular() const { return regular_; }
    // The size of a regular file when it was opened.
    std::uint64_t size() const { return size_; }

private:
    int descriptor_ = -1;
    bool regular_ = false;
    std::uint64_t size_ = 0;
};

// Reads the file in blocks into one buffer. Each text handed out is what the reader
// kept from the one before (the partial line at its end, always shorter than a block),
// moved into the room just before the block, then the block, which starts at the same
// place in the buffer every time. It is followed by a line feed that is not part of the
// file, so that the loops over it need no end test of their own, and preceded and
// followed by readable padding, so that they may read 64 bytes at a time.
//
// A regular file is read a block at a time, each block read full, and the system's
// read-ahead reads on from a disk while the scan works. Anything else (a
// pipe, a terminal) is read one read for each text, in what that read gives, and never
// ahead: a line is acted on as soon as it has arrived, and nothing is read before it
// is needed. Once a read has found the end, the source reads no more. What it reads
// of a file that cannot be read again it also hands to the messages.
class BlockSource {
public:
    // Small enough to stay in a second-level cache while the scan reads what the copy
    // out of the system's cache has just written.
    static constexpr std::size_t defaultBlockSize = std::size_t{128} << 10;

    BlockSource(const InputFile& file, ReadReport& report, std::size_t blockSize = defaultBlockSize)
        : file_(file)
        , report_(report)
        , blockSize_(blockSize)
        // A whole block of room for the kept part, whatever size the file had when it
        // was opened: a file still being written grows under the reader. Left
        // uninitialised: the pages that no read or kept part reaches are never touched,
        // and count for no memory; text() writes the padding that the searches read.
        , buffer_(new char[padding + blockSize_ + blockSize_ + padding])
    {
    }

    // The text after the next read: `kept`, which lies in the text handed out last,
    // then what the read added. Empty when nothing was kept and nothing is left.
    std::string_view next(std::string_view kept)
    {
        char* const block = buffer_.get() + padding + blockSize_;
        char* const front = block - kept.size();
        if (!kept.empty()) {
            std::memmove(front, kept.data(), kept.size());
        }
        const std::size_t count = readBlock(block);
        if (kept.empty() && count == 0) {
            // The end: the text handed out last stays as it was, as the reader's cursor
            // still lies in it.
            return {};
        }
        return text(front, kept.size(), count);
    }

    // Whether a read has found the end of the file.
    bool atEnd() const { return atEnd_; }

    // The bytes read.
    std::uint64_t size() const { return size_; }

    // The offset in the file of `p`, which lies in the text handed out last or at its
    // end; nothing for any other place.
    std::optional<std::uint64_t> offsetOf(const char* p) const
    {
        const char* const end = lastText_.data() + lastText_.size();
        // Ordered as std::less orders pointers, which holds for any two.
        const std::less<> before;
        if (lastText_.data() == nullptr || before(p, lastText_.data()) || before(end, p)) {
            return std::nullopt;
        }
        return size_ - static_cast<std::uint64_t>(end - p);
    }

private:
    static constexpr std::size_t padding = searchReach; // the line feed, and the searches' reach

    // The text at `front`: `keptSize` bytes kept, then `added` bytes read, with the
    // line feed after it and the padding on either side written.
    std::string_view text(char* front, std::size_t keptSize, std::size_t added)
    {
        const std::size_t count = keptSize + added;
        std::memset(front - padding, 0, padding);
        front[count] = '\n';
        std::memset(front + count + 1, 0, padding - 1);
        size_ += added;
        if (!file_.isRegular()) {
            report_.noteRead(std::string_view(front + keptSize, added));
        }
        lastText_ = std::string_view(front, count);
        return lastText_;
    }

    // The bytes of the next block, one policy for every file: of a regular file the
    // next block read full, of anything else what one read gives; nothing at the end.
    std::size_t readBlock(char* block)
    {
        std::size_t count = 0;
        while (!atEnd_ && count < blockSize_) {
            count += readSome(block + count, blockSize_ - count);
            if (!file_.isRegular()) {
                break;
            }
        }
        return count;
    }

    std::size_t readSome(char* into, std::size_t wanted)
    {
        const KeptErrno kept;
        while (true) {
            const ssize_t got = readFrom(file_.descriptor(), into, wanted);
            if (got > 0) {
                return static_cast<std::size_t>(got);
            }
            if (got == 0) {
                atEnd_ = true;
                return 0;
            }
            if (errno != EINTR) {
                report_.cannotRead(errno);
            }
        }
    }

    const InputFile& file_;
    ReadReport& report_;
    std::size_t blockSize_;
    std::unique_ptr<char[]> buffer_;
    bool atEnd_ = false;
    std::uint64_t size_ = 0;
    std::string_view lastText_; // the text handed out last
};
#undef READSTL_LINUX_EXTRAS

// ---- 4. Long words ------------------------------------------------------------------
// A bounded stand-in for a word of any length, on which std::stod has the outcome it
// has on the whole word.

// A word taken in consecutive pieces, kept as it is up to `bound` bytes. A longer word
// is rewritten into a short text on which std::stod has the outcome it has on the whole
// word: the same value to the last bit, the same failure, the same errno. Its first
// `bound` bytes are kept whole before the rewriting begins, so the head of the number
// (sign, name, point, hexadecimal prefix) is read from them at once, and only what may
// run on, digits and a NaN's sequence, is read across the later pieces. The text keeps
// what strtod would read, in this form:
// - a decimal or hexadecimal number: "0." or "0x0.", its first 800 significant
//   digits, a final 1 when a later digit is not zero, and the exponent that puts them
//   in place, held at 99999 either way beyond that (far out of range). A double, and
//   a point halfway between two neighbours or where rounding makes a result normal,
//   has at most 769 significant decimal digits, so the digits past the 800th can
//   change neither the rounding nor the range report. Without a significant digit
//   the number is a signed zero, whatever its exponent;
// - "inf", or "nan", or "nan(...)" with a shorter sequence that strtod reads alike: it
//   reads the sequence as strtoull does with base 0, for the NaN's payload, and reports
//   a range error when that integer overflows, even if letters follow it. Kept are its
//   prefix "0x", one zero for the zeros before its first other digit, its first 25
//   significant digits, more than any 64-bit integer has in any of the bases, and one
//   "_" for the first character after them that is no digit. An octal sequence keeps
//   its "0" as that zero, and an 8 or 9 in it stops strtoull where it stands: among the
//   kept digits, or past an overflow;
// - nothing, when strtod cannot begin a number there, so that std::stod fails.
// The rest of the word, which strtod leaves unread, is dropped. White space before the
// word, which strtod skips, is dropped too, so that the kept bytes begin with the head.
class BoundedWord {
public:
    static constexpr std::size_t bound = 4096;
    // Readable bytes after the NUL that ends the text, for a reader of eight at a time.
    static constexpr std::size_t slack = 8;

    void clear() { *this = BoundedWord(); }

    void append(std::string_view piece)
    {
        text_.resize(text_.size() - padding);
        while (!summarised_ && piece.size() > bound - text_.size()) {
            const std::size_t room = bound - text_.size();
            text_.append(piece.substr(0, room));
            piece.remove_prefix(room);
            const auto blanks = static_cast<std::size_t>(
                std::find_if_not(text_.begin(), text_.end(), separatesWords) - text_.begin());
            if (blanks == 0) {
                summarise();
            }
            text_.erase(0, blanks);
        }
        if (summarised_) {
            read(piece);
        } else {
            text_.append(piece);
        }
        text_.append(padding, '\0');
    }

    // The word, or its stand-in; followed by a NUL byte and `slack` readable bytes more.
    std::string_view text() const { return {text_.data(), text_.size() - padding}; }

private:
    // After the head, how far strtod has read, and what each next byte does.
    enum class Part : unsigned char {
        integer,      // the digits before the point; a point, a digit or the exponent's mark
        fraction,     // the digits after it; a digit or the exponent's mark
        exponentMark, // "e", or "p" after a hexadecimal number; a sign or a digit
        exponentSign, // the exponent's sign; a digit must follow
        exponent,     // its digits
        sequence,     // within "nan(...)": letters, digits and "_" up to ")"
        done,         // strtod reads no further
    };

    static constexpr std::size_t padding = 1 + slack; // kept after the text, in text_
    static constexpr std::size_t keptDigits = 800;
    static constexpr std::size_t keptPayloadDigits = 25;
    static constexpr std::int64_t farExponent = 99999;
    static constexpr std::int64_t exponentCap = std::int64_t{1} << 50;
    static constexpr unsigned notADigit = 16;

    static unsigned valueOf(char c)
    {
        if (c >= '0' && c <= '9') {
            return static_cast<unsigned>(c - '0');
        }
        const auto lower = static_cast<unsigned char>(c | 0x20);
        return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10U : notADigit;
    }

    static char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

    static bool isNanChar(char c)
    {
        return valueOf(c) < 10 || (lowerCase(c) >= 'a' && lowerCase(c) <= 'z') || c == '_';
    }

    static bool startsWithName(std::string_view text, std::string_view name)
    {
        return std::equal(name.begin(), name.end(), text.begin(),
                          [](char n, char c) { return n == lowerCase(c); });
    }

    // Whether a run of digits of `radix` begins at `text`, after a point or not.
    static bool digitsBegin(std::string_view text, unsigned radix)
    {
        return valueOf(text[0]) < radix || (text[0] == '.' && valueOf(text[1]) < radix);
    }

    std::string_view sign() const { return negative_ ? "-" : ""; }

    // The head, read from the kept bytes, which begin with it and hold far more than it:
    // the sign, then a name, or the prefix of a number.
    void summarise()
    {
        std::string kept;
        kept.swap(text_);
        summarised_ = true;
        std::string_view rest = kept;
        negative_ = rest[0] == '-';
        rest.remove_prefix(rest[0] == '-' || rest[0] == '+' ? 1 : 0);
        text_.assign(sign());
        if (startsWithName(rest, "inf")) {
            text_.append("inf");
        } else if (startsWithName(rest, "nan(")) {
            rest.remove_prefix(4);
            payloadRadix_ = rest[0] == '0' && lowerCase(rest[1]) == 'x' ? 16 : 10;
            text_.append(payloadRadix_ == 16 ? "nan(0x" : "nan(");
            rest.remove_prefix(payloadRadix_ == 16 ? 2 : 0);
            part_ = Part::sequence;
        } else if (startsWithName(rest, "nan")) {
            text_.append("nan");
        } else {
            // "0x" without a digit after it is the number 0, its "x" unread.
            if (rest[0] == '0' && lowerCase(rest[1]) == 'x' && digitsBegin(rest.substr(2), 16)) {
                radix_ = 16;
                rest.remove_prefix(2);
            }
            part_ = digitsBegin(rest, radix_) ? Part::integer : Part::done;
            text_.append(part_ == Part::integer ? "0" : "");
        }
        body_ = text_.size();
        read(rest);
    }

    // The text up to body_ stays; the exponent after it is written anew after each piece.
    // After a zero, a name or no number at all the exponent changes nothing: strtod
    // gives zero whatever it is, or its reading has ended before it.
    void read(std::string_view piece)
    {
        text_.resize(body_);
        while (!piece.empty() && part_ != Part::done) {
            piece.remove_prefix(step(piece));
        }
        body_ = text_.size();
        const std::int64_t written = exponentNegative_ ? -exponent_ : exponent_;
        const std::int64_t placed = (radix_ == 16 ? 4 : 1) * pointShift_ + written;
        text_ += radix_ == 16 ? 'p' : 'e';
        text_ += std::to_string(std::clamp(placed, -farExponent, farExponent));
    }

    // Reads on from the start of `rest`, which is not empty: the bytes taken.
    std::size_t step(std::string_view rest)
    {
        const char c = rest[0];
        switch (part_) {
        case Part::integer:
        case Part::fraction:
            if (const std::size_t digits = mantissaDigits(rest); digits > 0) {
                return digits;
            }
            part_ = c == '.' && part_ == Part::integer           ? Part::fraction
                    : lowerCase(c) == (radix_ == 16 ? 'p' : 'e') ? Part::exponentMark
                                                                 : Part::done;
            return 1;
        case Part::exponentMark:
            if (c == '+' || c == '-') {
                exponentNegative_ = c == '-';
                part_ = Part::exponentSign;
                return 1;
            }
            [[fallthrough]];
        case Part::exponentSign:
        case Part::exponent:
            part_ = valueOf(c) < 10 ? Part::exponent : Part::done;
            if (part_ == Part::exponent && exponent_ < exponentCap) {
                exponent_ = exponent_ * 10 + valueOf(c);
            }
            return 1;
        case Part::sequence:
            sequenceChar(c);
            return 1;
        case Part::done:
            break;
        }
        return rest.size();
    }

    // A run of digits of the mantissa: zeros before the first significant digit and
    // digits past the kept ones move the point, and one of the latter that is not zero
    // sets the final 1.
    std::size_t mantissaDigits(std::string_view rest)
    {
        const bool inFraction = part_ == Part::fraction;
        std::size_t at = 0;
        for (; at < rest.size() && valueOf(rest[at]) < radix_ && significant_ < keptDigits; ++at) {
            if (significant_ == 0 && rest[at] == '0') {
                pointShift_ -= inFraction ? 1 : 0;
                continue;
            }
            if (significant_ == 0) {
                text_.assign(sign()).append(radix_ == 16 ? "0x0." : "0.");
            }
            pointShift_ += inFraction ? 0 : 1;
            text_ += rest[at];
            ++significant_;
        }
        const std::size_t past = at;
        bool nonZero = false;
        for (; at < rest.size() && valueOf(rest[at]) < radix_; ++at) {
            nonZero |= rest[at] != '0';
        }
        pointShift_ += inFraction ? 0 : static_cast<std::int64_t>(at - past);
        if (nonZero && !sticky_) {
            text_ += '1';
            sticky_ = true;
        }
        return at;
    }

    // A character of the sequence, kept as described above; a sequence not closed by
    // ")" leaves the text open, and strtod then reads "nan" alone.
    void sequenceChar(char c)
    {
        if (!isNanChar(c)) {
            text_.append(c == ')' ? 1 : 0, ')');
            part_ = Part::done;
        } else if (valueOf(c) >= payloadRadix_) {
            text_.append(payloadRadix_ != 0 ? 1 : 0, '_');
            payloadRadix_ = 0;
        } else if (c != '0' || payloadDigits_ > 0) {
            text_.append(payloadDigits_ < keptPayloadDigits ? 1 : 0, c);
            ++payloadDigits_;
        } else {
            text_.append(text_.back() != '0' ? 1 : 0, '0');
        }
    }

    std::string text_ = std::string(padding, '\0');
    std::size_t body_ = 0;        // the text before the exponent, which each piece writes anew
    std::size_t significant_ = 0; // the digits kept
    std::size_t payloadDigits_ = 0;
    // The point's place: the digits from the first significant one to the point, or
    // minus the zeros between the point and that digit.
    std::int64_t pointShift_ = 0;
    std::int64_t exponent_ = 0;
    unsigned radix_ = 10;
    unsigned payloadRadix_ = 10; // 0 once a character that is no digit is marked
    Part part_ = Part::done;
    bool summarised_ = false;
    bool negative_ = false;
    bool sticky_ = false;
    bool exponentNegative_ = false;
};

// ---- 5. Lines and words -------------------------------------------------------------
// The blocks split into lines, and each line into words, as a string stream over each
// line splits them.

// Where a word begins in the file, and its first bytes, up to the separator that ends
// it: what a message needs of a word, whichever way it was read.
struct WordPlace {
    static constexpr std::size_t headSize = 64;

    std::uint64_t offset = 0;
    std::string head; // at most headSize bytes
    std::uint64_t size = 0;

    void add(std::string_view piece)
    {
        head.append(piece.substr(0, headSize - std::min(headSize, head.size())));
        size += piece.size();
    }
};

// Splits the texts of a BlockSource into lines, and each line into words, with the
// rules of a string stream over each line. Lines shorter than the buffer always lie
// whole in it; only a longer one is read in parts, its words gathered across them.
class LineWords {
public:
    explicit LineWords(BlockSource& source)
        : source_(source)
    {
        hasLine_ = refill();
    }

    // Whether the file has a first line at all.
    bool hasLine() const { return hasLine_; }

    // Moves past the rest of the current line; false when no further line begins.
    [[gnu::always_inline]] bool nextLine()
    {
        const char* const lineFeed = findLineFeed(pos_, end_);
        if (lineFeed + 1 < end_) {
            pos_ = lineFeed + 1;
            return true;
        }
        pos_ = lineFeed;
        while ((pos_ = findLineFeed(pos_, end_)) == end_) {
            if (!refill()) {
                return false;
            }
        }
        ++pos_;
        return pos_ != end_ || refill();
    }

    // From the start of a line, moves to the start of the first line that holds
    // `byte`, reading on while the buffer's lines lack it, or stays on a line that
    // runs on past the buffer. Every line passed over lacks the byte.
    [[gnu::always_inline]] void skipToLineThatMayHold(char byte)
    {
        while (true) {
            if (const char* const found = findByte(pos_, end_, byte); found != end_) {
                const char* const lastLineFeed = findLastByte(pos_, found, '\n');
                pos_ = lastLineFeed != nullptr ? lastLineFeed + 1 : pos_;
                return;
            }
            if (!linesEndInBuffer_) {
                return;
            }
            pos_ = end_;
            if (!refill()) {
                return;
            }
        }
    }

    // The next word of the line, or nothing when the line has no further word. A word
    // that runs on into later blocks is gathered in the word store, in its bounded
    // form when it is longer than BoundedWord::bound.
    [[gnu::always_inline]] std::optional<std::string_view> nextWord()
    {
        const char* const start = skipBlanks(pos_);
        // A word byte is followed by a word's end, a line feed by itself.
        const char* const stop = wordEnd(start);
        if (stop == end_) {
            pos_ = start;
            return nextWordAcrossBlocks();
        }
        pos_ = stop;
        if (stop == start) {
            return std::nullopt;
        }
        lastWord_ = start;
        return between(start, stop);
    }

    // The next word, for a number to be read from it: at most BoundedWord::bound
    // long, and kept where it is until the next line is read, even when a later read
    // of the line finds no word. A word of a line that runs on past the buffer, which
    // such a read moves, and a longer word, are kept in the word store.
    [[gnu::always_inline]] std::optional<std::string_view> nextWordKept()
    {
        const std::optional<std::string_view> word = nextWord();
        if (word && (!linesEndInBuffer_ || word->size() > BoundedWord::bound) &&
            word->data() != stored_.text().data()) {
            return store(*word);
        }
        return word;
    }

    // The buffer's whole lines from the cursor on, for a reader of several lines at
    // once; it may read up to searchReach bytes from any place before their end.
    const char* cursor() const { return pos_; }
    const char* linesEnd() const { return end_; }

    // Moves the cursor on to `p`, which lies before the line feed that ends the
    // cursor's line or a line after it in the buffer's whole lines.
    void passTo(const char* p) { pos_ = p; }

    // The place of a word that failed to convert, from where its text lay: in the text
    // handed out last, the word that begins there; anywhere else (the word store, or a
    // keyword's empty text) the word handed out last, which is then the token's.
    WordPlace placeOf(const char* text) const
    {
        if (source_.offsetOf(text)) {
            return placeInText(text);
        }
        return lastWord_ != nullptr ? placeInText(lastWord_) : lastPlace_;
    }

private:
    // Reads on when the cursor has reached the end of the buffer's whole lines. The
    // line begun after them is kept, so that lines shorter than the buffer always lie
    // whole in it, and only a longer one is read in parts, its words gathered.
    bool refill()
    {
        // The next text moves the last word's bytes: its place is kept first.
        if (lastWord_ != nullptr) {
            lastPlace_ = placeInText(lastWord_);
            lastWord_ = nullptr;
        }
        const std::string_view text = source_.next(between(end_, textEnd_));
        if (text.empty()) {
            return false;
        }
        pos_ = text.data();
        textEnd_ = text.data() + text.size();
        const char* const lastLineFeed = findLastByte(pos_, textEnd_, '\n');
        end_ = lastLineFeed != nullptr ? lastLineFeed + 1 : textEnd_;
        linesEndInBuffer_ = lastLineFeed != nullptr || source_.atEnd();
        return true;
    }

    std::optional<std::string_view> nextWordAcrossBlocks()
    {
        while (true) {
            pos_ = skipBlanks(pos_);
            if (pos_ != end_) {
                break;
            }
            if (!refill()) {
                return std::nullopt;
            }
        }
        if (*pos_ == '\n') {
            return std::nullopt;
        }
        const char* const start = pos_;
        pos_ = wordEnd(pos_);
        return store(between(start, pos_));
    }

    // The word at `start`, in the text handed out last, which a separator ends there. Out
    // of line, as only a failure needs it: inlined, it crowds the scan's loops.
    [[gnu::noinline]] WordPlace placeInText(const char* start) const
    {
        WordPlace place;
        place.offset = source_.offsetOf(start).value_or(0);
        place.add(between(start, wordEnd(start)));
        return place;
    }

    // Keeps `word` in the word store, and the rest of one that runs on into later
    // blocks, gathered piece by piece.
    [[gnu::noinline]] std::string_view store(std::string_view word)
    {
        stored_.clear();
        stored_.append(word);
        lastWord_ = nullptr;
        lastPlace_ = WordPlace{source_.offsetOf(word.data()).value_or(0), {}, 0};
        lastPlace_.add(word);
        while (pos_ == end_ && refill()) {
            const char* const start = pos_;
            pos_ = wordEnd(pos_);
            stored_.append(between(start, pos_));
            lastPlace_.add(between(start, pos_));
        }
        return stored_.text();
    }

    BlockSource& source_;
    // The text handed out last lies from before pos_ to textEnd_, where the line feed
    // that closes it stands, with searchReach readable bytes on either side. Its whole
    // lines end at end_: after its last line feed, or at textEnd_ when the file has
    // ended or the text holds no line feed; the partial line from end_ to textEnd_ is
    // kept for the next text. The cursor pos_ lies in the current line and never
    // passes the line feed that ends it, and pos_ <= end_ <= textEnd_.
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    const char* textEnd_ = nullptr;
    bool linesEndInBuffer_ = false; // the text holds a line feed, or the file has ended
    BoundedWord stored_;            // the word store
    bool hasLine_ = false;
    // The word handed out last: where it begins in the text handed out last, or nullptr
    // once it lies elsewhere, in the word store or in an earlier text, and its place is
    // kept in lastPlace_.
    const char* lastWord_ = nullptr;
    WordPlace lastPlace_;
};

// ---- 6. The token -------------------------------------------------------------------
// The keywords, and the current word as the scan keeps it from line to line.

enum class Keyword { other, facet, outer, vertex, endloop, endfacet, endsolid };

// Each keyword's text, in the order of the enumeration.
inline constexpr std::array<std::string_view, 7> keywordTexts = {
    "", "facet", "outer", "vertex", "endloop", "endfacet", "endsolid"};

constexpr std::string_view textOf(Keyword keyword)
{
    return keywordTexts[static_cast<std::size_t>(keyword)];
}

inline constexpr std::size_t longestKeyword = 8;

// Whether `word`, of the size of `keyword`, is that keyword.
inline bool is(std::string_view word, Keyword keyword)
{
    return std::memcmp(word.data(), textOf(keyword).data(), textOf(keyword).size()) == 0;
}

[[gnu::always_inline]] inline Keyword keywordOf(std::string_view word)
{
    switch (word.size()) {
    case 5:
        return is(word, Keyword::facet)   ? Keyword::facet
               : is(word, Keyword::outer) ? Keyword::outer
                                          : Keyword::other;
    case 6:
        return is(word, Keyword::vertex) ? Keyword::vertex : Keyword::other;
    case 7:
        return is(word, Keyword::endloop) ? Keyword::endloop : Keyword::other;
    case longestKeyword:
        return is(word, Keyword::endfacet)   ? Keyword::endfacet
               : is(word, Keyword::endsolid) ? Keyword::endsolid
                                             : Keyword::other;
    default:
        return Keyword::other;
    }
}

// Only a line after which the token holds "endloop" ends a loop block, and so only a
// line that holds "endloop": the one keyword with a 'p'. The lines of a loop block
// before its first 'p' are passed over unread.
inline constexpr char endloopMark = 'p';
inline constexpr std::size_t markInEndloop = textOf(Keyword::endloop).find(endloopMark);

static_assert([] {
    for (std::size_t i = 0; i < keywordTexts.size(); ++i) {
        if (keywordTexts[i].find(endloopMark) != std::string_view::npos &&
            static_cast<Keyword>(i) != Keyword::endloop) {
            return false;
        }
    }
    return markInEndloop != std::string_view::npos;
}());

// The current word. A word read for its keyword alone is kept as its kind, with an
// empty text. A word read whole, because it may have to be converted, keeps its text
// as LineWords::nextWordKept hands it out: where it stays until the next line is read,
// which is the longest it is needed. The text is followed by a byte that cannot
// continue a number, the blank or line feed after the word or a NUL, and by shortSlack
// readable bytes more: the buffer's padding, or the word store's.
class Token {
public:
    static constexpr std::size_t shortSlack = BoundedWord::slack;

    bool is(Keyword candidate) const { return keyword_ == candidate; }
    std::string_view text() const { return text_; }

    void set(Keyword keyword)
    {
        keyword_ = keyword;
        text_ = std::string_view("");
    }

    [[gnu::always_inline]] void setKeyword(std::string_view word) { set(keywordOf(word)); }

    [[gnu::always_inline]] void setWhole(std::string_view word)
    {
        keyword_ = keywordOf(word);
        text_ = word;
    }

private:
    Keyword keyword_ = Keyword::other;
    std::string_view text_ = std::string_view("");
};

// ---- 7. Numbers ---------------------------------------------------------------------
// A normal component converted as std::stod converts it, bit for bit, and folded into
// the extents.

// One double operation rounds once only where double arithmetic is not carried out
// in a wider format, as it is on the x87 of 32-bit x86 without SSE2.
inline constexpr bool doubleOperationsRoundOnce = FLT_EVAL_METHOD == 0;

inline constexpr std::uint64_t largestExactMantissa = std::uint64_t{1} << 53;
inline constexpr int largestExactPowerOfTen = 22;
inline constexpr std::size_t exactPowers = 2 * largestExactPowerOfTen + 1;
inline constexpr std::array<std::uint64_t, 9> powersOfTen = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// mantissa * 10^exponent is mantissa * multiplier / divisor, for each exact power of
// ten and sign. One of the two is 1 or -1, so only one operation is not exact, and a
// mantissa and a power of ten that are both exact doubles (up to 2^53 and 10^22) give
// the correctly rounded result, as strtod does; the sign, and that of a zero, come with
// the multiplier, as signs in a file follow no pattern that a branch could learn.
struct Scale {
    std::array<double, 2> multipliers; // of a positive and of a negative number
    double divisor;
};

inline constexpr std::array<Scale, exactPowers> scales = [] {
    std::array<Scale, exactPowers> table{};
    double power = 1;
    for (std::size_t i = 0; i <= largestExactPowerOfTen; ++i) {
        table[largestExactPowerOfTen + i] = {{power, -power}, 1};
        table[largestExactPowerOfTen - i] = {{1, -1}, power};
        power *= 10;
    }
    return table;
}();

inline bool isExactPowerOfTen(int exponent)
{
    return exponent >= -largestExactPowerOfTen && exponent <= largestExactPowerOfTen;
}

// mantissa * 10^exponent where both are exact doubles, as strtod gives it.
[[gnu::always_inline]] inline double scaled(bool negative, std::uint64_t mantissa, int exponent)
{
    const int power = exponent + largestExactPowerOfTen;
    const Scale& scale = scales[static_cast<std::size_t>(power)];
    return static_cast<double>(mantissa) * scale.multipliers[negative ? 1 : 0] / scale.divisor;
}

// The same, or false where the mantissa or the power is not an exact double.
[[gnu::always_inline]] inline bool scaleExactly(bool negative, std::uint64_t mantissa, int exponent,
                                                double& value)
{
    if (mantissa > largestExactMantissa || !isExactPowerOfTen(exponent)) {
        return false;
    }
    value = scaled(negative, mantissa, exponent);
    return true;
}

// The value of eight decimal digits, one a byte, the first of them in the lowest byte,
// where the first two together weigh `firstPairWeight`: 10^6, as the first two of
// eight digits do.
constexpr std::uint64_t valueOfEightDigits(std::uint64_t digits,
                                           std::uint64_t firstPairWeight = 1000000)
{
    constexpr std::uint64_t lowPairs = 0x000000FF000000FF;
    digits = digits * 10 + (digits >> 8);
    return ((digits & lowPairs) * (100 + (firstPairWeight << 32)) +
            ((digits >> 16) & lowPairs) * (1 + (10000ULL << 32))) >>
           32;
}

// Not zero when a byte of `values` in `checked` lies above its limit in `limits`, each
// below 0x80: each byte is a character less the value it must have. A difference
// carries into the next byte only from a byte that lies outside, so the lowest byte
// found is right.
constexpr std::uint64_t aboveLimits(std::uint64_t values, std::uint64_t limits,
                                    std::uint64_t checked = ~std::uint64_t{0})
{
    return (values | (values + ((eachByte * 0x7F - limits) & checked))) &
           (eachByte * 0x80 & checked);
}

constexpr std::uint64_t aboveNine(std::uint64_t values)
{
    return aboveLimits(values, eachByte * 9);
}

// The forms in which exporters write most components, each after an optional "-":
//   decimal   digit ["." [up to 14 digits]]                        (%g of a normal)
//   exponent  digit "." 6 digits ("e" | "E") ("+" | "-") 2 or 3 digits
//             (%e, whose exponent older C libraries write with three digits)
// Each is read as its first eight bytes, "d.dddddd", where a decimal's missing digits
// are zeros, and the bytes after them: every byte is checked less the value it must
// have, and the value is the digits times the power of ten that puts the point in
// place, exact where that power is.

inline constexpr std::uint64_t byteAt(unsigned place, unsigned char value)
{
    return std::uint64_t{value} << (8 * place);
}

// "d.dddddd": its digits less '0', and its point less '.', which must leave 0.
inline constexpr std::uint64_t pointedDigits = eachByte * '0' - byteAt(1, '0') + byteAt(1, '.');

// The seven digits of `head`, "d.dddddd" as eight bytes of which those in `own` count
// and the others are zeros; false when a byte is not in place. A byte that borrows from
// the next is not in place itself.
[[gnu::always_inline]] inline bool readSevenDigits(std::uint64_t head, std::uint64_t own,
                                                   std::uint64_t& digits)
{
    const std::uint64_t values = (head - pointedDigits) & own;
    // With the point's byte zero, the first pair is the first digit ten times over.
    digits = valueOfEightDigits(values, 100000);
    return aboveLimits(values, eachByte * 9 - byteAt(1, 9)) == 0;
}

// The exponent of the exponent form, from its bytes after the first eight: "e+dd" read
// as four bytes, or "e+ddd" in the last eight bytes of the word; false when a byte is
// not in place. The mark less 'E' leaves 0, or 0x20 for 'e', and the sign less '+'
// leaves 0, or 2 for '-'.
[[gnu::always_inline]] inline bool readExponent(const char* p, unsigned digits, int& exponent)
{
    const bool three = digits == 3;
    //                                     byte: 7 6 5 4 3 2 1 0
    const std::uint64_t expected = three ? 0x303030'2B'45'303030 : 0x3030'2B'45;
    const std::uint64_t either = three ? 0x000000'02'20'000000 : 0x0000'02'20;
    const std::uint64_t limits = three ? 0x090909'00'00'090909 : 0x0909'00'00;
    const std::uint64_t checked = three ? ~std::uint64_t{0} : 0xFFFFFFFF;
    const std::uint64_t values = (three ? loadEightBytes(p + 5) : loadFourBytes(p + 8)) - expected;
    if (aboveLimits(values & ~either, limits, checked) != 0) {
        return false;
    }
    const auto digit = [&](unsigned place) {
        return static_cast<int>(values >> (8 * place) & 0xFF);
    };
    const int written =
        three ? digit(5) * 100 + digit(6) * 10 + digit(7) : digit(2) * 10 + digit(3);
    const bool negativeExponent = (values >> (three ? 33 : 9) & 1) != 0;
    exponent = negativeExponent ? -written : written;
    return true;
}

inline constexpr std::size_t headSize = 8;
inline constexpr int pointShift = 6;

// The exponent form after its sign, of `size` bytes.
[[gnu::always_inline]] inline bool readExponentForm(const char* p, std::size_t size, bool negative,
                                                    double& value)
{
    std::uint64_t digits = 0;
    int exponent = 0;
    if (!(size == headSize + 4 ? readExponent(p, 2, exponent)
                               : size == headSize + 5 && readExponent(p, 3, exponent)) ||
        !readSevenDigits(loadEightBytes(p), ~std::uint64_t{0}, digits) ||
        !isExactPowerOfTen(exponent - pointShift)) {
        return false;
    }
    value = scaled(negative, digits, exponent - pointShift);
    return true;
}

// The decimal form after its sign, of `size` bytes.
[[gnu::always_inline]] inline bool readDecimalForm(const char* p, std::size_t size, bool negative,
                                                   double& value)
{
    std::uint64_t digits = 0;
    // Normals along an axis are mostly written with one digit.
    if (size == 1) {
        const auto digit = static_cast<unsigned char>(*p - '0');
        value = scaled(negative, digit, 0);
        return digit <= 9;
    }
    if (size - 1 < headSize) {
        const std::uint64_t own = ~std::uint64_t{0} >> (64 - 8 * size);
        if (!readSevenDigits(loadEightBytes(p), own, digits)) {
            return false;
        }
        value = scaled(negative, digits, -pointShift);
        return true;
    }
    // %g writes the digits of a small component past the first eight.
    if (const std::size_t more = size - headSize; more <= headSize) {
        const std::uint64_t rest = (loadEightBytes(p + headSize) - eachByte * '0')
                                   << (8 * (headSize - more));
        if (!readSevenDigits(loadEightBytes(p), ~std::uint64_t{0}, digits) ||
            aboveNine(rest) != 0) {
            return false;
        }
        value = scaled(negative, digits * powersOfTen[more] + valueOfEightDigits(rest),
                       -pointShift - static_cast<int>(more));
        return true;
    }
    return false;
}

// `word` read in one of the usual forms, or false when it is in neither, and always
// where one double operation may round twice. The eight bytes after a word shorter
// than eight are loaded: a word in the buffer has the searches' reach after it, a
// token's text its slack.
[[gnu::always_inline]] inline bool readUsualForm(const char* word, std::size_t size, double& value)
{
    if constexpr (!doubleOperationsRoundOnce) {
        return false;
    }
    const bool negative = *word == '-';
    const char* const p = word + (negative ? 1 : 0);
    const std::size_t unsignedSize = size - (negative ? 1 : 0);
    return readExponentForm(p, unsignedSize, negative, value) ||
           readDecimalForm(p, unsignedSize, negative, value);
}

// A word that is a decimal number and nothing else, in any form the ones above leave:
//   word     = ["-"] mantissa [exponent]
//   mantissa = digits ["." [digits]] | "." digits      (19 digits at most)
//   exponent = ("e" | "E") ["+" | "-"] 1 to 3 digits
// Its value is mantissa * 10^exponent, the mantissa's digits read as one integer.
struct Decimal {
    bool negative = false;
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

inline constexpr unsigned mostDecimalDigits = 19;
inline constexpr std::size_t longestDecimal = mostDecimalDigits + 7;

// A group of digits is loaded as eight bytes from a place in the word or at its end: a
// word in the buffer has the searches' reach after it, a copied one the token's slack.
static_assert(Token::shortSlack >= sizeof(std::uint64_t) && searchReach >= sizeof(std::uint64_t));

// The digits at `p`, up to eight, read as one group: how many, and their value. The
// eight bytes at `p` are readable.
struct Digits {
    unsigned count;
    std::uint64_t value;
};

[[gnu::always_inline]] inline Digits digitsAt(const char* p)
{
    const std::uint64_t values = loadEightBytes(p) - eachByte * '0';
    const std::uint64_t others = aboveNine(values);
    const auto count = static_cast<unsigned>(others != 0 ? lowestBit(others) / 8 : 8);
    // The digits are moved up to the last places, after zeros.
    return {count, count != 0 ? valueOfEightDigits(values << (8 * (8 - count))) : 0};
}

// The digits are read eight at a time, and no further than the first mostDecimalDigits
// and a group, so no load reaches past the 32nd byte of `word` or past eight bytes
// after its end: `word` is followed by a byte that cannot continue a number, and a
// word shorter than 32 bytes by eight readable bytes more, as a token's text is.
inline bool readDecimal(std::string_view word, Decimal& number)
{
    // The token's empty text, of a keyword, has no bytes after it to load; a word longer
    // than any decimal of 19 digits is refused at once.
    if (word.empty() || word.size() > longestDecimal) {
        return false;
    }
    const char* p = word.data();
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    std::uint64_t mantissa = 0;
    unsigned digits = 0;
    const auto readDigits = [&] {
        for (Digits group{8, 0}; group.count == 8 && digits <= mostDecimalDigits;) {
            group = digitsAt(p);
            mantissa = mantissa * powersOfTen[group.count] + group.value;
            p += group.count;
            digits += group.count;
        }
    };
    readDigits();
    const unsigned integerDigits = digits;
    if (*p == '.') {
        ++p;
        readDigits();
    }
    if (digits == 0 || digits > mostDecimalDigits) {
        return false;
    }
    int exponent = 0;
    if ((*p | 0x20) == 'e') {
        ++p;
        const bool negativeExponent = *p == '-';
        p += *p == '-' || *p == '+' ? 1 : 0;
        const Digits written = digitsAt(p);
        if (written.count == 0 || written.count > 3) {
            return false;
        }
        p += written.count;
        exponent = static_cast<int>(written.value);
        exponent = negativeExponent ? -exponent : exponent;
    }
    number = {negative, mantissa, exponent - static_cast<int>(digits - integerDigits)};
    return p == word.data() + word.size();
}

// Finite and above the smallest normal double: strtod reports a range error for a
// value below it even when the value rounds up to it.
inline bool isSafelyNormal(double value)
{
    return std::isfinite(value) && std::fabs(value) > std::numeric_limits<double>::min();
}

// std::stod reads in the locale of the calling thread, which a program may have set to
// one whose decimal point is not a full stop; the file's numbers are in the "C" form.
// Sets the "C" locale for this thread while it lives, and the caller's errno survives.
class ClassicNumbers {
public:
    ClassicNumbers()
    {
        const KeptErrno kept;
#if defined(_WIN32)
        // No uselocale: the thread's own locale where the C library keeps one for each
        // thread, else (msvcrt.dll) the process's, set for the conversion and put back.
        if (const char* current = std::setlocale(LC_NUMERIC, nullptr);
            current != nullptr && std::strcmp(current, "C") != 0) {
            previous_ = current;
            threadMode_ = ::_configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
            std::setlocale(LC_NUMERIC, "C");
        }
#else
        if (const locale_t classic = classicLocale(); classic != locale_t{}) {
            previous_ = ::uselocale(classic);
        }
#endif
    }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;
    ~ClassicNumbers()
    {
#if defined(_WIN32)
        if (!previous_.empty()) {
            std::setlocale(LC_NUMERIC, previous_.c_str());
            if (threadMode_ > 0) {
                ::_configthreadlocale(threadMode_);
            }
        }
#else
        if (previous_ != locale_t{}) {
            ::uselocale(previous_);
        }
#endif
    }

private:
#if defined(_WIN32)
    std::string previous_; // the numeric locale before, where it was not "C"
    int threadMode_ = -1;
#else
    // Made once and kept for the program's life, as the system's own locales are.
    static locale_t classicLocale()
    {
        static const locale_t classic = ::newlocale(LC_ALL_MASK, "C", locale_t{});
        return classic;
    }

    locale_t previous_{};
#endif
};

// std::from_chars for a double, where the C++ library has it: libstdc++ from GCC 11
// names it by __cpp_lib_to_chars, libc++ from version 20 by its version alone, Apple's
// only where the target system's library holds it. Elsewhere std::stod reads all.
#if defined(__cpp_lib_to_chars) || (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 200000 &&       \
                                    _LIBCPP_AVAILABILITY_HAS_FROM_CHARS_FLOATING_POINT)
#define READSTL_DOUBLE_FROM_CHARS 1
inline constexpr bool readsByFromChars = true;
#else
inline constexpr bool readsByFromChars = false;
#endif

// What the exact reading leaves: std::from_chars, correctly rounded like strtod, when
// its result is finite and above the smallest normal double, or a zero written as
// zero: there strtod reports no range error. Everything else, including every
// failure, is left to std::stod itself; a token that holds a keyword has an empty
// text, which std::stod refuses as a non-number. Its failure leaves as the same
// exception, with the word beside it for the message.
inline double convertSlowly(std::string_view word, [[maybe_unused]] bool isDecimal,
                            [[maybe_unused]] bool writtenAsZero)
{
#if defined(READSTL_DOUBLE_FROM_CHARS)
    if (isDecimal) {
        double value = 0;
        const auto [parsed, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error == std::errc() && parsed == word.data() + word.size() &&
            (isSafelyNormal(value) || (value == 0 && writtenAsZero))) {
            return value;
        }
    }
#endif
    const std::string copy(word);
    const ClassicNumbers classic;
    try {
        return std::stod(copy);
    } catch (const std::invalid_argument& failure) {
        throw STLNotANumber(failure, word);
    } catch (const std::out_of_range& failure) {
        // strtod reports a range error for a non-zero value that underflows as well.
        const double value = std::strtod(copy.c_str(), nullptr);
        throw STLNumberOutOfRange(failure, word, std::fabs(value) < DBL_MIN);
    }
}
#undef READSTL_DOUBLE_FROM_CHARS

// A word as std::stod converts it, bit for bit: in a usual form by its own reader, else
// by the decimal reader, std::from_chars or std::stod. Kept out of line, so that a
// reading in a usual form pays nothing for its frame. `word` is a token's text, which
// the Token describes: followed by a byte that cannot continue a number, and a short
// one by eight readable bytes.
[[gnu::noinline]] inline double toDouble(std::string_view word)
{
    double value = 0;
    if (readUsualForm(word.data(), word.size(), value)) {
        return value;
    }
    // Where double arithmetic is wider than a double, one operation may round twice.
    if constexpr (doubleOperationsRoundOnce) {
        Decimal number;
        const bool isDecimal = readDecimal(word, number);
        if (isDecimal && scaleExactly(number.negative, number.mantissa, number.exponent, value)) {
            return value;
        }
        return convertSlowly(word, isDecimal, number.mantissa == 0);
    } else {
        return convertSlowly(word, false, false);
    }
}

// Strict comparisons on purpose: an equal value, -0 against 0, or a NaN never
// replaces what the first facet stored.
inline void foldExtent(double coord, double& smallest, double& largest)
{
    smallest = smallest > coord ? coord : smallest;
    largest = coord > largest ? coord : largest;
}

using Normal = std::array<double, 3>;

// The smallest and the largest value of each axis over the normals folded so far.
struct Extents {
    Normal smallest{};
    Normal largest{};

    void fold(const Normal& normal)
    {
        for (std::size_t axis = 0; axis < normal.size(); ++axis) {
            foldExtent(normal[axis], smallest[axis], largest[axis]);
        }
    }
};

// ---- 8. The usual facet -------------------------------------------------------------
// A facet as exporters write it, recognised and read whole in one step.

// Up to 64 bytes of text, kept as four vectors of sixteen with the mask of the bytes
// that count, and whether the same bytes stand at a place, compared sixteen bytes at a
// time up to their size: most pieces are 16 to 32 bytes.
class KnownBytes {
public:
    static constexpr std::size_t capacity = 64;

    // Keeps the bytes from `begin` to `end`, reading the 64 bytes at `begin` whatever
    // their number; false when they are more than `capacity`: then none count, and every
    // text compares equal.
    bool take(const char* begin, const char* end)
    {
        size_ = static_cast<std::size_t>(end - begin);
        const bool kept = size_ <= capacity;
        std::memcpy(bytes_.data(), begin, sizeof bytes_);
        std::memcpy(wanted_.data(), wantedWindow.data() + capacity - (kept ? size_ : 0),
                    sizeof wanted_);
        return kept;
    }

    std::size_t size() const { return size_; }

    // Reads the groups of sixteen bytes at `p` that the kept bytes reach.
    bool standAt(const char* p) const
    {
        Sixteen found{};
        addDifferences(p, 0, found);
        if (size_ > 16) {
            addDifferences(p, 1, found);
        }
        if (size_ > 32) {
            addDifferences(p, 2, found);
            addDifferences(p, 3, found);
        }
        std::array<std::uint64_t, 2> words{};
        std::memcpy(words.data(), &found, sizeof found);
        return (words[0] | words[1]) == 0;
    }

private:
    static constexpr std::size_t groups = capacity / sizeof(Sixteen);
    // Where the mask of the first n bytes starts, capacity - n bytes in.
    static constexpr std::array<unsigned char, 2 * capacity> wantedWindow = [] {
        std::array<unsigned char, 2 * capacity> window{};
        for (std::size_t i = 0; i < capacity; ++i) {
            window[i] = 0xFF;
        }
        return window;
    }();

    // Taken and given by reference, as 32-bit x86 without SSE passes vectors otherwise.
    void addDifferences(const char* p, std::size_t group, Sixteen& found) const
    {
        Sixteen bytes;
        std::memcpy(&bytes, p + sizeof bytes * group, sizeof bytes);
        found |= (bytes ^ bytes_[group]) & wanted_[group];
    }

    std::array<Sixteen, groups> bytes_{};
    std::array<Sixteen, groups> wanted_{};
    std::size_t size_ = 0;
};

// Reads the next facet whole, from the rest of the current line on, when it is the
// usual one: a line whose first word is "facet", its second word passed over and its
// next three the normal's components; then a line whose first word is "outer"; then
// loop lines, none of which holds a 'p' before a line whose first word is "endloop";
// then a line whose first word is "endfacet". The scan reads those lines word by word
// to the same end. All of it lies in the buffer's whole lines, and the cursor moves on
// to the byte after "endfacet"; any other text is left as it is, for the scan.
//
// What a facet proved is kept as the text that proved it, in three pieces: from the
// cursor to the first component, from the end of the last component to the loop
// lines, and from the line feed before "endloop" to the byte after "endfacet". A piece
// that stands again at its place in the next facet proves the same there, so a facet
// in the layout of the one before is read by comparing bytes, and only its components
// and its 'p's are searched.
//
// Where such a facet ends follows from where it begins alone: its 'p's, searched from
// as far on as the components of the facets before have reached, are those of the
// middle piece, then the one of "endloop". So the search for the next facet's start
// never waits on this facet's components, and the processor reads several facets at
// once. What the search assumes is proved once the components are found: that it began
// before the middle piece's first 'p', and, by the kept tail standing at the mark, that
// the mark begins a line's "endloop".
class UsualFacets {
public:
    // The next facet when it is a usual one: in the known layout, whatever the forms and
    // spacing of its components, or else any, proved anew, whose layout is then kept.
    [[gnu::noinline]] std::optional<Normal> next(LineWords& lines)
    {
        const char* const start = lines.cursor();
        if (known_ && head_.standAt(start)) {
            const char* const x = start + head_.size();
            const Split split = splitComponents(x);
            const char* const after =
                split.end != nullptr
                    ? afterKnownLayout(x, markFrom(x, lines.linesEnd(), middleMarks_), split.end,
                                       lines.linesEnd())
                    : nullptr;
            if (after != nullptr) {
                const Normal normal = convert(split.components);
                markDistance_ = std::min(markDistance_, markDistanceIn(x, split.end));
                lines.passTo(after);
                return normal;
            }
        }
        if (Normal normal; readProved(lines, normal)) {
            return normal;
        }
        return std::nullopt;
    }

    // The facets after the cursor in the known layout, their components one blank apart
    // and in the usual forms, read one after another and folded into `extents`: how
    // many. The cursor moves past the last of them.
    [[gnu::always_inline]] std::size_t readRun(LineWords& lines, Extents& extents) const
    {
        if (!known_) {
            return 0;
        }
        const char* const end = lines.linesEnd();
        const char* cursor = lines.cursor();
        const std::size_t markDistance = markDistance_;
        std::size_t count = 0;
        while (head_.standAt(cursor)) {
            // Where the facet ends comes first, as the next facet waits for it alone. The
            // usual forms hold no 'p', so the search begins as far on as the components
            // have reached in any facet read so far.
            const char* const x = cursor + head_.size();
            const char* const from = x + markDistance;
            const char* const mark = markFrom(from, end, middleMarks_);
            const Split split = splitInOneLook(x);
            Normal normal;
            if (split.end == nullptr || !readUsualForms(split.components, normal)) {
                break;
            }
            const char* const after = afterKnownLayout(from, mark, split.end, end);
            if (after == nullptr) {
                break;
            }
            extents.fold(normal);
            cursor = after;
            ++count;
        }
        lines.passTo(cursor);
        return count;
    }

private:
    // Every piece is read at a place before the end of the text, which has searchReach
    // readable bytes after it.
    static_assert(KnownBytes::capacity <= searchReach);

    using Components = std::array<std::string_view, 3>;

    // The components of a facet line, and the byte after the last; nullptr when the line
    // has no such three.
    struct Split {
        Components components{};
        const char* end = nullptr;
    };

    // The 'p' after the first `skipped` from `p` on, or `end` when there is none before
    // `end`.
    [[gnu::always_inline]] static const char* markFrom(const char* p, const char* end,
                                                       std::size_t skipped)
    {
        for (; p < end; p += 64) {
            std::uint64_t found = equalMask(p, endloopMark);
            for (; found != 0 && skipped > 0; --skipped) {
                found &= found - 1;
            }
            if (found != 0) {
                return std::min(p + lowestBit(found), end);
            }
        }
        return end;
    }

    // Where the facet whose components end at `afterZ` ends, when the rest of it from
    // `afterZ` on stands as the kept pieces say, before `end`, and `mark` is the 'p' of its
    // "endloop", the 'p' after the middle piece's from `from` on; else nullptr. The tail
    // stands only where a line begins with "endloop", and no line of the head or the
    // middle piece does: a 'p' in a component, or a search begun early, leaves a mark
    // where no tail stands. Begun past the middle piece's first 'p', a search would take
    // a later one for the mark.
    [[gnu::always_inline]] const char* afterKnownLayout(const char* from, const char* mark,
                                                        const char* afterZ, const char* end) const
    {
        const char* const tail = mark - tailMark_;
        if (from > afterZ + middleSearchStart_ || !middle_.standAt(afterZ) ||
            !tail_.standAt(tail) || tail + tail_.size() > end) {
            return nullptr;
        }
        return tail + tail_.size() - 1;
    }

    // How far from the first component `x` of a facet whose components end at `afterZ`
    // the search for its 'p's may begin.
    std::size_t markDistanceIn(const char* x, const char* afterZ) const
    {
        return static_cast<std::size_t>(afterZ - x) + middleSearchStart_;
    }

    // Each component in any form.
    static Normal convert(const Components& components)
    {
        return {toDouble(components[0]), toDouble(components[1]), toDouble(components[2])};
    }

    [[gnu::always_inline]] static bool readUsualForms(const Components& components, Normal& normal)
    {
        const auto& [x, y, z] = components;
        return readUsualForm(x.data(), x.size(), normal[0]) &&
               readUsualForm(y.data(), y.size(), normal[1]) &&
               readUsualForm(z.data(), z.size(), normal[2]);
    }

    // The facet from the cursor on proved line by line and read, and its pieces kept.
    bool readProved(LineWords& lines, Normal& normal)
    {
        const char* const start = lines.cursor();
        const char* const end = lines.linesEnd();
        // The rest of the cursor's line; "facet", a word, and the components.
        const char* const facet = afterFirstWordOfNextLine(start, end, Keyword::facet);
        if (facet == nullptr) {
            return false;
        }
        const char* const x = skipBlanks(wordEnd(skipBlanks(facet)));
        const Split split = splitComponents(x);
        const char* const afterZ = split.end;
        if (afterZ == nullptr) {
            return false;
        }
        // The rest of the facet line; "outer", and the loop lines up to their first 'p'.
        const char* const outer = afterFirstWordOfNextLine(afterZ, end, Keyword::outer);
        const char* const outerLineFeed = outer != nullptr ? findLineFeed(outer, end) : end;
        if (outerLineFeed == end) {
            return false;
        }
        const char* const loopLines = outerLineFeed + 1;
        const char* const mark = findByte(loopLines, end, endloopMark);
        // That 'p' is of "endloop", the first word of its line; then "endfacet". With no
        // 'p' before the end, the mark is the end, and no "endloop" ends there.
        const char* const endloop = mark - markInEndloop;
        const char* const tail = findLastByte(loopLines - 1, mark, '\n');
        if (skipBlanks(tail + 1) != endloop ||
            keywordOf(between(endloop, wordEnd(endloop))) != Keyword::endloop) {
            return false;
        }
        const char* const endfacet = afterFirstWordOfNextLine(endloop, end, Keyword::endfacet);
        if (endfacet == nullptr || endfacet + 1 > end) {
            return false;
        }
        const char* const after = endfacet + 1;
        known_ = head_.take(start, x) && middle_.take(afterZ, loopLines) && tail_.take(tail, after);
        const std::string_view middle = between(afterZ, loopLines);
        middleMarks_ =
            static_cast<std::size_t>(std::count(middle.begin(), middle.end(), endloopMark));
        middleSearchStart_ = middleMarks_ == 0 ? middle.size() : middle.find(endloopMark);
        markDistance_ = markDistanceIn(x, afterZ);
        tailMark_ = static_cast<std::size_t>(mark - tail);
        lines.passTo(after - 1);
        normal = convert(split.components);
        return true;
    }

    // Past the rest of the line at `p`, the end of the next line's first word when it is
    // `keyword`, or nullptr; the line feed before that line lies before `end`.
    static const char* afterFirstWordOfNextLine(const char* p, const char* end, Keyword keyword)
    {
        const char* const lineFeed = findLineFeed(p, end);
        if (lineFeed == end) {
            return nullptr;
        }
        const char* const word = skipBlanks(lineFeed + 1);
        const char* const wordStop = wordEnd(word);
        return keywordOf(between(word, wordStop)) == keyword ? wordStop : nullptr;
    }

    // The three components from `x`, the first two each followed by blanks on the same
    // line, all three within the 64 bytes at `x`, and the byte after the third; nothing
    // when there are no such three. Every separator lies at or below a space, and so do
    // the control bytes that belong to words: one after the first or the second
    // component is refused, and one after the third ends it, as no number reads on past
    // it; the piece compared after the third component holds the byte that ends it.
    [[gnu::always_inline]] static Split splitComponents(const char* x)
    {
        const Split split = splitInOneLook(x);
        return split.end != nullptr ? split : componentsApart(x);
    }

    // Components are mostly one space apart and shorter than sixteen bytes, which one
    // look at the sixteen bytes at each tells.
    [[gnu::always_inline]] static Split splitInOneLook(const char* x)
    {
        constexpr std::size_t window = 16;
        // The size of the word at `p` when it ends within the window, else 0 or the window.
        const auto sizeAt = [](const char* p) {
            return lowestBit(atOrBelowMask(p, space) | 1U << window);
        };
        const std::size_t xSize = sizeAt(x);
        const char* const y = x + xSize + 1;
        const std::size_t ySize = sizeAt(y);
        const char* const z = y + ySize + 1;
        const std::size_t zSize = sizeAt(z);
        if (xSize - 1 >= window - 1 || ySize - 1 >= window - 1 || zSize - 1 >= window - 1 ||
            x[xSize] != space || y[ySize] != space) {
            return {};
        }
        return Split{
            {std::string_view(x, xSize), std::string_view(y, ySize), std::string_view(z, zSize)},
            z + zSize};
    }

    // Longer runs of blanks are stepped over.
    [[gnu::noinline]] static Split componentsApart(const char* x)
    {
        const std::uint64_t ends = inRangeMask(x, '\0', space);
        Components components;
        std::size_t from = 0;
        for (std::size_t i = 0; i < components.size(); ++i) {
            const std::uint64_t after = ends & bitsFrom(from);
            const std::size_t stop = after != 0 ? lowestBit(after) : from;
            // A component ends at a blank; anything else stops the next one at once.
            if (stop == from) {
                return {};
            }
            components[i] = between(x + from, x + stop);
            for (from = stop; i + 1 < components.size() && classOf(x[from]) == ByteClass::blank;) {
                ++from;
            }
        }
        return Split{components, x + from};
    }

    KnownBytes head_;
    KnownBytes middle_;
    KnownBytes tail_;
    std::size_t middleMarks_ = 0;       // the 'p's in the middle piece
    std::size_t middleSearchStart_ = 0; // where the first stands, or its size without one
    // The least distance from the first component to the middle piece's search start
    // that a facet of this layout has had: where a run's searches begin.
    std::size_t markDistance_ = 0;
    std::size_t tailMark_ = 0; // where the 'p' of "endloop" stands in the tail
    bool known_ = false;       // all three pieces are kept
};

// ---- 9. Messages --------------------------------------------------------------------
// Every failure the reader reports, in words, and what the words need: the file's name,
// and what was read of a file that cannot be read again, or else the file read again.

// Control bytes shown as \xHH, so that a message stays one line.
inline std::string escapeControls(std::string_view text)
{
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            constexpr std::string_view hexDigits = "0123456789abcdef";
            shown += "\\x";
            shown += hexDigits[byte >> 4];
            shown += hexDigits[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

// Whether a cut before text[at] would split a UTF-8 sequence.
inline bool continuesCharacter(std::string_view text, std::size_t at)
{
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// `at` moved back, by the three bytes a UTF-8 sequence may hold after its first at
// most, to where a cut splits no character.
inline std::size_t cutBack(std::string_view text, std::size_t at)
{
    for (std::size_t i = 0; i < 3 && at > 0 && continuesCharacter(text, at); ++i) {
        --at;
    }
    return at;
}

inline std::size_t cutForward(std::string_view text, std::size_t at)
{
    for (std::size_t i = 0; i < 3 && continuesCharacter(text, at); ++i) {
        ++at;
    }
    return at;
}

// Bytes that no text holds: control bytes other than the blanks, and DEL.
constexpr bool isOutsideText(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && !separatesWords(c)) || byte == 0x7F;
}

// What the messages need of a file's bytes, noted as they are read, or as the file is
// read again: its lines, and whether it looks like a binary STL file, which is an
// 80-byte header, a 32-bit little-endian facet count and 50 bytes per facet.
class FileFacts {
public:
    static constexpr std::size_t binaryHeaderSize = 84;

    void note(std::string_view bytes)
    {
        if (bytes.empty()) {
            return;
        }
        size_ += bytes.size();
        lineFeeds_ += static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        holdsNul_ = holdsNul_ || std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
        noteFirstWords(bytes);
        if (!firstLineEnded_) {
            const std::string_view line = bytes.substr(0, bytes.find('\n'));
            firstLineEnded_ = line.size() < bytes.size();
            outsideTextInFirstLine_ =
                outsideTextInFirstLine_ || std::any_of(line.begin(), line.end(), isOutsideText);
        }
        head_.append(bytes.substr(0, binaryHeaderSize - head_.size()));
        endsWithLineFeed_ = bytes.back() == '\n';
    }

    std::uint64_t size() const { return size_; }
    std::uint64_t lineFeeds() const { return lineFeeds_; }
    // The lines of a file that is not empty: the last needs no line feed.
    std::uint64_t lineCount() const { return lineFeeds_ + (endsWithLineFeed_ ? 0 : 1); }

    // The size that the facet count in a binary header gives, taken from the file's
    // first 84 bytes; nothing for a shorter file.
    std::optional<std::uint64_t> binarySize() const
    {
        constexpr std::uint64_t facetSize = 50;
        if (head_.size() < binaryHeaderSize) {
            return std::nullopt;
        }
        std::uint64_t facets = 0;
        for (std::size_t i = binaryHeaderSize; i-- > binaryHeaderSize - 4;) {
            facets = facets << 8 | static_cast<unsigned char>(head_[i]);
        }
        return binaryHeaderSize + facetSize * facets;
    }

    bool looksBinary() const
    {
        return holdsNul_ || outsideTextInFirstLine_ || binarySize() == size_;
    }

    // The first word of the last line, up to one byte longer than a keyword.
    std::string_view lastLineFirstWord() const
    {
        const FirstWord& word = endsWithLineFeed_ ? lineBefore_ : line_;
        return {word.text.data(), word.size};
    }

private:
    // The first word of a line, up to one byte longer than a keyword, fed its bytes in
    // pieces.
    struct FirstWord {
        std::array<char, longestKeyword + 1> text{};
        std::size_t size = 0;
        bool complete = false;

        void feed(std::string_view bytes)
        {
            for (std::size_t i = 0; i < bytes.size() && !complete; ++i) {
                if (separatesWords(bytes[i])) {
                    complete = size != 0;
                } else if (size < text.size()) {
                    text[size++] = bytes[i];
                }
            }
        }
    };

    // The line before the last line feed, and the line after it.
    void noteFirstWords(std::string_view bytes)
    {
        const std::size_t last = bytes.rfind('\n');
        if (last == std::string_view::npos) {
            line_.feed(bytes);
            return;
        }
        const std::size_t before = last == 0 ? std::string_view::npos : bytes.rfind('\n', last - 1);
        if (before == std::string_view::npos) {
            line_.feed(bytes.substr(0, last));
            lineBefore_ = line_;
        } else {
            lineBefore_ = {};
            lineBefore_.feed(bytes.substr(before + 1, last - before - 1));
        }
        line_ = {};
        line_.feed(bytes.substr(last + 1));
    }

    std::uint64_t size_ = 0;
    std::uint64_t lineFeeds_ = 0;
    FirstWord lineBefore_;
    FirstWord line_;
    bool endsWithLineFeed_ = false;
    bool holdsNul_ = false;
    bool firstLineEnded_ = false;
    bool outsideTextInFirstLine_ = false;
    std::string head_; // the first bytes, up to a binary header's size
};

struct ReadAgain {
    FileFacts facts;
    bool whole; // every byte asked for was read
};

// The first `upTo` bytes of a regular file read again, in a buffer of their own.
inline ReadAgain readAgain(const InputFile& file, std::uint64_t upTo)
{
    std::vector<char> block(std::size_t{64} << 10);
    ReadAgain again{{}, true};
    for (std::uint64_t offset = 0; offset < upTo;) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), upTo - offset));
        const ssize_t got = readAt(file.descriptor(), block.data(), wanted, offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            again.whole = false;
            break;
        }
        again.facts.note(std::string_view(block.data(), static_cast<std::size_t>(got)));
        offset += static_cast<std::uint64_t>(got);
    }
    return again;
}

// The messages of one scan: it keeps the file's name, and what was read of a file that
// cannot be read again.
class FileMessages final : public ReadReport {
public:
    explicit FileMessages(std::string filename)
        : filename_(std::move(filename))
    {
    }

    const std::string& filename() const { return filename_; }

    void noteRead(std::string_view added) override { facts_.note(added); }

    [[noreturn]] void cannotOpen(int error) override
    {
        throw STLFileError(describeSTLName(filename_) +
                           ": cannot open the file: " + std::strerror(error));
    }

    [[noreturn]] void cannotRead(int error) override
    {
        throw STLFileError(describeSTLName(filename_) +
                           ": cannot read the file: " + std::strerror(error));
    }

    // The file ended before its end line: empty, binary, or cut off at its last line.
    STLFileError endedEarly(const InputFile& file, const BlockSource& source) const
    {
        const FileFacts facts = file.isRegular() ? readAgain(file, source.size()).facts : facts_;
        const std::string name = describeSTLName(filename_);
        if (facts.size() == 0) {
            return STLFileError(name + ": the file is empty");
        }
        if (facts.looksBinary()) {
            return STLFileError(name + ": the file looks like a binary STL file" +
                                binarySizeNote(facts) + "; only ASCII STL is read");
        }
        return STLFileError(name + ": the file ends at line " + std::to_string(facts.lineCount()) +
                            " before its \"endsolid\" line" + endInOtherLettersNote(facts));
    }

    // Names the file in `place`, the word as the scan's lines split it, and its line
    // where the file can be read again: all from the word's place, taken while the word
    // still lies where the scan read it.
    void place(STLNumberPlace& place, const LineWords& lines, const InputFile& file) const
    {
        static_assert(WordPlace::headSize > STLNumberPlace::longestWordShown);
        const WordPlace word = lines.placeOf(place.wordAt_);
        place.wordAt_ = nullptr;
        place.filename_ = filename_;
        place.keepWord(word.head, word.size);
        if (file.isRegular()) {
            if (const ReadAgain again = readAgain(file, word.offset); again.whole) {
                place.line_ = again.facts.lineFeeds() + 1;
            }
        }
    }

private:
    // The last line's first word, when it is "endsolid" in letters of another case.
    static std::string endInOtherLettersNote(const FileFacts& facts)
    {
        const std::string_view word = facts.lastLineFirstWord();
        const std::string_view end = textOf(Keyword::endsolid);
        const bool sameLetters =
            word.size() == end.size() && std::equal(word.begin(), word.end(), end.begin(),
                                                    [](char c, char e) { return (c | 0x20) == e; });
        return sameLetters && word != end
                   ? R"(; only the lower-case "endsolid" ends the solid, not ")" +
                         std::string(word) + "\""
                   : "";
    }

    static std::string binarySizeNote(const FileFacts& facts)
    {
        const std::optional<std::uint64_t> binarySize = facts.binarySize();
        if (!binarySize) {
            return " (" + std::to_string(facts.size()) + " bytes, less than the " +
                   std::to_string(FileFacts::binaryHeaderSize) + " of a binary STL header)";
        }
        if (*binarySize == facts.size()) {
            return "";
        }
        const std::uint64_t facets = (*binarySize - FileFacts::binaryHeaderSize) / 50;
        return " (" + std::to_string(facts.size()) + " bytes, where the count of " +
               std::to_string(facets) + " facets in its header makes " +
               std::to_string(*binarySize) + ")";
    }

    std::string filename_;
    FileFacts facts_;
};

// Counts `added` more facets.
inline void countFacet(std::int32_t& numFacet, const std::string& filename, std::size_t added = 1)
{
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    if (added > static_cast<std::size_t>(most - numFacet)) {
        throw std::overflow_error(describeSTLName(filename) + ": more than " +
                                  std::to_string(most) + " facets, more than the count can hold");
    }
    numFacet += static_cast<std::int32_t>(added);
}

// Builds a reader that reads in blocks of `blockSize` bytes; only tests need another
// size than the default.
ReadSTL readInBlocks(std::string filename, std::size_t blockSize);

} // namespace readstl::detail

inline STLNumberPlace::STLNumberPlace(std::string_view word, Failure failure)
    : failure_(failure)
    , wordAt_(word.data())
{
    keepWord(word, word.size());
}

inline void STLNumberPlace::keepWord(std::string_view start, std::uint64_t size)
{
    word_ = start.substr(0, readstl::detail::cutBack(start, longestWordShown));
    wordCut_ = word_.size() < size;
}

inline std::string describeSTLName(std::string_view filename)
{
    using readstl::detail::escapeControls;
    constexpr std::size_t longestName = 100;
    constexpr std::size_t keptOnEachSide = 48;
    if (filename.empty()) {
        return "(no file name)";
    }
    if (filename.size() <= longestName) {
        return escapeControls(filename);
    }
    const std::size_t headEnd = readstl::detail::cutBack(filename, keptOnEachSide);
    const std::size_t tailStart =
        readstl::detail::cutForward(filename, filename.size() - keptOnEachSide);
    return escapeControls(filename.substr(0, headEnd)) + "..." +
           escapeControls(filename.substr(tailStart));
}

inline std::string STLNumberPlace::message() const
{
    using readstl::detail::escapeControls;
    std::string text = describeSTLName(filename_) + ": ";
    if (line_ != 0) {
        text += "line " + std::to_string(line_) + ": ";
    }
    switch (failure_) {
    case Failure::notANumber:
        text += "a facet normal holds a word that is not a number";
        break;
    case Failure::outOfRange:
        text += "a facet normal holds a number outside the range of a double";
        break;
    case Failure::belowNormal:
        text += "a facet normal holds a number below the smallest normal double, which the "
                "conversion reports as out of range";
        break;
    }
    return text + ": \"" + escapeControls(word_) + "\"" + (wordCut_ ? "..." : "");
}

// ---- 10. The reader -----------------------------------------------------------------

class ReadSTL {
public:
    // On Windows `filename` is UTF-8, or in the ANSI code page where it is not valid UTF-8.
    explicit ReadSTL(std::string filename)
        : ReadSTL(std::move(filename), readstl::detail::BlockSource::defaultBlockSize)
    {
    }

    std::int32_t getNumFacets() const { return numFacet; }
    double getXmin() const { return Xmin; }
    double getXmax() const { return Xmax; }
    double getYmin() const { return Ymin; }
    double getYmax() const { return Ymax; }
    double getZmin() const { return Zmin; }
    double getZmax() const { return Zmax; }

private:
    friend ReadSTL readstl::detail::readInBlocks(std::string filename, std::size_t blockSize);

    ReadSTL(std::string filename, std::size_t blockSize)
    {
        using namespace readstl::detail;
        FileMessages messages(std::move(filename));
        InputFile inputfile(messages.filename(), messages);
        BlockSource source(inputfile, messages, blockSize);
        LineWords lineStream(source);
        try {
            scan(messages.filename(), messages, inputfile, source, lineStream);
        } catch (STLNumberPlace& place) {
            // Placed while the word still lies where the scan read it.
            messages.place(place, lineStream, inputfile);
            throw;
        }
        inputfile.close();
    }

    // The scan itself, from the header line to "endsolid".
    void scan(const std::string& filename, const readstl::detail::FileMessages& messages,
              const readstl::detail::InputFile& inputfile,
              const readstl::detail::BlockSource& source, readstl::detail::LineWords& lineStream)
    {
        using namespace readstl::detail;
        Token token;
        UsualFacets usualFacets;

        // A line without a further word leaves the token as it was.
        const auto readKeyword = [&] {
            if (const auto word = lineStream.nextWord()) {
                token.setKeyword(*word);
            }
        };
        const auto readWhole = [&] {
            if (const auto word = lineStream.nextWordKept()) {
                token.setWhole(*word);
            }
        };
        const auto readComponent = [&] {
            readWhole();
            return toDouble(token.text());
        };
        const auto nextLine = [&] {
            if (!lineStream.nextLine()) {
                throw messages.endedEarly(inputfile, source);
            }
        };
        // Kept here rather than in the fields while the scan runs, which no call could
        // change, so that they may stay in registers.
        std::int32_t facets = 0;
        Extents extents;
        const auto foldFacet = [&](const Normal& normal) {
            if (facets == 0) {
                // The first facet's normal sets the extents, whatever they held.
                extents = {normal, normal};
            } else {
                extents.fold(normal);
            }
        };

        // The header: its first word is tested only if the next line has none.
        if (!lineStream.hasLine()) {
            throw messages.endedEarly(inputfile, source);
        }
        readKeyword();

        while (true) {
            // Between facets. Usual facets are read whole, each in one step, and leave
            // "endfacet" in the token; after the first, the count is never 0.
            if (auto normal = usualFacets.next(lineStream)) {
                do {
                    foldFacet(*normal);
                    countFacet(facets, filename);
                    countFacet(facets, filename, usualFacets.readRun(lineStream, extents));
                } while ((normal = usualFacets.next(lineStream)));
                token.set(Keyword::endfacet);
            }
            nextLine();
            readKeyword();
            if (token.is(Keyword::endsolid)) {
                break;
            }
            if (!token.is(Keyword::facet)) {
                continue;
            }
            // "normal", read whole: a facet line of fewer words converts it.
            readWhole();
            const double x = readComponent();
            const double y = readComponent();
            const double z = readComponent();
            foldFacet({x, y, z});
            // Inside a facet; a facet line leaves a number in the token, never "endfacet".
            do {
                nextLine();
                readKeyword();
                if (token.is(Keyword::outer)) {
                    // Inside a loop block: the lines before its first 'p' cannot end it.
                    do {
                        nextLine();
                        lineStream.skipToLineThatMayHold(endloopMark);
                        readKeyword();
                        if (token.is(Keyword::vertex)) {
                            readKeyword();
                            readKeyword();
                            readKeyword();
                        }
                    } while (!token.is(Keyword::endloop));
                }
            } while (!token.is(Keyword::endfacet));
            countFacet(facets, filename);
        }
        numFacet = facets;
        const auto& [smallest, largest] = extents;
        Xmin = smallest[0];
        Xmax = largest[0];
        Ymin = smallest[1];
        Ymax = largest[1];
        Zmin = smallest[2];
        Zmax = largest[2];
    }

    std::int32_t numFacet = 0;
    double Xmin = 0.0;
    double Xmax = 0.0;
    double Ymin = 0.0;
    double Ymax = 0.0;
    double Zmin = 0.0;
    double Zmax = 0.0;
};

// A reader of the file in blocks of another size than the default, which only tests
// need.
inline ReadSTL readstl::detail::readInBlocks(std::string filename, std::size_t blockSize)
{
    return ReadSTL(std::move(filename), blockSize);
}

#endif // C++17 with exceptions
