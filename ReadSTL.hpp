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
//   ends before its "endsolid" line; the message names the file;
// - std::invalid_argument or std::out_of_range, from std::stod, whose what() is only
//   "stod", when a normal component is not a number or lies outside the range of a
//   double;
// - std::overflow_error past 2147483647 facets; the message names the file.
//
// Memory stays flat whatever the file holds: blocks of 512 KiB, and at most 4 KiB of
// any word. A regular file larger than a block is read one block ahead on a thread of
// the reader's own (or on the caller's, if no thread can start), into two buffers; a
// smaller one is read at once. Pipes and terminals are read on the caller's thread as
// their data arrives, never ahead, and once a read has found the end nothing more is
// read.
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
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

#define READSTL_VERSION_MAJOR 1
#define READSTL_VERSION_MINOR 2
#define READSTL_VERSION_PATCH 0

// The file could not be opened, or could not be read to its "endsolid" line.
class STLFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Everything below up to class ReadSTL is the reader's machinery, not its interface.
namespace readstl::detail {

// ---- Bytes: eight and sixteen at a time ---------------------------------------------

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

// The index of the lowest set bit; `bits` is not zero.
inline std::size_t lowestBit(std::uint64_t bits)
{
    return static_cast<std::size_t>(__builtin_ctzll(bits));
}

// The index of the highest set bit; `bits` is not zero.
inline std::size_t highestBit(std::uint64_t bits)
{
    return static_cast<std::size_t>(63 - __builtin_clzll(bits));
}

// The index of the earliest byte in which `mask` sets a bit; `mask` is not zero.
inline std::size_t firstMarkedByte(std::uint64_t mask) { return lowestBit(mask) / 8; }

inline constexpr std::uint64_t eachByte = 0x0101010101010101;

// The high bit of each byte of `group` that is `byte`, and no other bit.
constexpr std::uint64_t bytesEqual(std::uint64_t group, char byte)
{
    constexpr std::uint64_t lowBits = eachByte * 0x7F;
    const std::uint64_t difference = group ^ (eachByte * static_cast<unsigned char>(byte));
    return ~(((difference & lowBits) + lowBits) | difference | lowBits);
}

// For 64 bytes, one bit for each, the first byte's the lowest: where a word ends (a
// blank or a line feed), and where a line ends.
struct ByteMasks {
    std::uint64_t wordEnds = 0;
    std::uint64_t lineFeeds = 0;
};

// The searches below may read up to 63 bytes before and after the range they are
// given; the block source's padding of this size makes those bytes readable.
inline constexpr std::size_t searchReach = 64;

#if defined(__SSE2__)

// Which machine primitives this build compiled, for the tests and the cross builds.
inline constexpr std::string_view machinePrimitives = "SSE2";

inline __m128i loadSixteenBytes(const char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// One bit for each of the sixteen bytes, set where the byte is `byte`.
inline unsigned matchesOf(const char* p, char byte)
{
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(loadSixteenBytes(p), _mm_set1_epi8(byte))));
}

// One bit for each of the sixteen bytes, set where the byte is ' ' or below.
inline unsigned spacesOrBelowOf(const char* p)
{
    const __m128i space = _mm_set1_epi8(' ');
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(loadSixteenBytes(p), space), space)));
}

// One bit for each of the sixteen bytes, set where the byte is a blank: ' ', '\t',
// '\v', '\f' or '\r', which with '\n' lie in one run of five.
inline unsigned blanksOf(const char* p)
{
    const __m128i bytes = loadSixteenBytes(p);
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('\t'));
    const __m128i tabToReturn = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(4)), offset);
    const __m128i blanks =
        _mm_andnot_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), tabToReturn));
    return static_cast<unsigned>(_mm_movemask_epi8(blanks));
}

// A group is searched at once; `wholeGroup` is a match on each of its bytes.
inline constexpr std::size_t groupSize = 16;
inline constexpr unsigned wholeGroup = 0xFFFF;

inline std::size_t firstMatch(unsigned matches)
{
    return static_cast<std::size_t>(__builtin_ctz(matches));
}

inline std::size_t lastMatch(unsigned matches)
{
    return static_cast<std::size_t>(31 - __builtin_clz(matches));
}

// For the 64 bytes at `p`, one bit for each: where a word ends (a blank or a line
// feed), and where a line ends.
inline ByteMasks byteMasksOf(const char* p)
{
    ByteMasks masks;
    for (std::size_t i = 0; i < 4; ++i) {
        const __m128i bytes = loadSixteenBytes(p + 16 * i);
        // '\t', '\n', '\v', '\f' and '\r' lie in one run, of five.
        const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('\t'));
        const __m128i tabToReturn = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(4)), offset);
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), tabToReturn);
        const __m128i lineFeeds = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
        masks.wordEnds |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(ends))} << (16 * i);
        masks.lineFeeds |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(lineFeeds))}
                           << (16 * i);
    }
    return masks;
}

// For the 64 bytes at `p`, one bit for each, set where the byte is `byte`.
inline std::uint64_t matchesInSixtyFour(const char* p, char byte)
{
    std::uint64_t matches = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        matches |= std::uint64_t{matchesOf(p + 16 * i, byte)} << (16 * i);
    }
    return matches;
}

#elif defined(__ARM_NEON)

inline constexpr std::string_view machinePrimitives = "NEON";

// Four bits for each of the sixteen bytes, set where `equal` marks the byte.
inline std::uint64_t nibblesOf(uint8x16_t equal)
{
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(equal), 4)), 0);
}

inline uint8x16_t loadSixteenBytes(const char* p)
{
    return vld1q_u8(reinterpret_cast<const std::uint8_t*>(p));
}

inline std::uint64_t matchesOf(const char* p, char byte)
{
    return nibblesOf(vceqq_u8(loadSixteenBytes(p), vdupq_n_u8(static_cast<std::uint8_t>(byte))));
}

inline std::uint64_t spacesOrBelowOf(const char* p)
{
    return nibblesOf(vcleq_u8(loadSixteenBytes(p), vdupq_n_u8(' ')));
}

inline std::uint64_t blanksOf(const char* p)
{
    const uint8x16_t bytes = loadSixteenBytes(p);
    const uint8x16_t tabToReturn = vcleq_u8(vsubq_u8(bytes, vdupq_n_u8('\t')), vdupq_n_u8(4));
    const uint8x16_t blanks = vbicq_u8(vorrq_u8(vceqq_u8(bytes, vdupq_n_u8(' ')), tabToReturn),
                                       vceqq_u8(bytes, vdupq_n_u8('\n')));
    return nibblesOf(blanks);
}

inline constexpr std::size_t groupSize = 16;
inline constexpr std::uint64_t wholeGroup = ~std::uint64_t{0};

inline std::size_t firstMatch(std::uint64_t matches) { return lowestBit(matches) / 4; }

inline std::size_t lastMatch(std::uint64_t matches)
{
    return static_cast<std::size_t>(63 - __builtin_clzll(matches)) / 4;
}

// One bit for each byte of the four groups that `equal` marks, the first group's in
// the lowest bits: each byte keeps its own bit, and pairwise sums gather them.
inline std::uint64_t bitsOf(const std::array<uint8x16_t, 4>& equal)
{
    const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t first = vpaddq_u8(vandq_u8(equal[0], weights), vandq_u8(equal[1], weights));
    const uint8x16_t second = vpaddq_u8(vandq_u8(equal[2], weights), vandq_u8(equal[3], weights));
    const uint8x16_t both = vpaddq_u8(first, second);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(both, both)), 0);
}

inline std::uint64_t matchesInSixtyFour(const char* p, char byte)
{
    std::array<uint8x16_t, 4> equal{};
    for (std::size_t i = 0; i < 4; ++i) {
        equal[i] =
            vceqq_u8(loadSixteenBytes(p + 16 * i), vdupq_n_u8(static_cast<std::uint8_t>(byte)));
    }
    return bitsOf(equal);
}

inline ByteMasks byteMasksOf(const char* p)
{
    std::array<uint8x16_t, 4> ends{};
    std::array<uint8x16_t, 4> lineFeeds{};
    for (std::size_t i = 0; i < 4; ++i) {
        const uint8x16_t bytes = loadSixteenBytes(p + 16 * i);
        const uint8x16_t tabToReturn = vcleq_u8(vsubq_u8(bytes, vdupq_n_u8('\t')), vdupq_n_u8(4));
        ends[i] = vorrq_u8(vceqq_u8(bytes, vdupq_n_u8(' ')), tabToReturn);
        lineFeeds[i] = vceqq_u8(bytes, vdupq_n_u8('\n'));
    }
    return {bitsOf(ends), bitsOf(lineFeeds)};
}

#else

inline constexpr std::string_view machinePrimitives = "portable";

inline constexpr std::size_t groupSize = 8;
// A match on every byte of a group: the high bit of each.
inline constexpr std::uint64_t wholeGroup = eachByte * 0x80;

inline std::size_t firstMatch(std::uint64_t matches) { return firstMarkedByte(matches); }

inline std::size_t lastMatch(std::uint64_t matches)
{
    return static_cast<std::size_t>(63 - __builtin_clzll(matches)) / 8;
}

// The high bit of each of the eight bytes that is `byte`, and no other bit.
inline std::uint64_t matchesOf(const char* p, char byte)
{
    return bytesEqual(loadEightBytes(p), byte);
}

inline std::uint64_t blanksOf(const char* p)
{
    std::uint64_t blanks = 0;
    for (unsigned i = 0; i < 8; ++i) {
        const char c = p[i];
        if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r') {
            blanks |= std::uint64_t{0x80} << (8 * i);
        }
    }
    return blanks;
}

// Blanks and the line feed lie below '!': the lowest bit set marks the first such
// byte (bits above it may be set by a borrow, and are not looked at).
inline std::uint64_t spacesOrBelowOf(const char* p)
{
    const std::uint64_t group = loadEightBytes(p);
    return (group - eachByte * '!') & ~group & wholeGroup;
}

inline std::uint64_t matchesInSixtyFour(const char* p, char byte)
{
    std::uint64_t matches = 0;
    for (unsigned i = 0; i < 64; ++i) {
        matches |= std::uint64_t{p[i] == byte ? 1U : 0U} << i;
    }
    return matches;
}

// Byte by byte, up to the first line feed, which is all a caller looks at.
inline ByteMasks byteMasksOf(const char* p)
{
    ByteMasks masks;
    for (unsigned i = 0; i < 64; ++i) {
        const char c = p[i];
        if (c == ' ' || (c >= '\t' && c <= '\r')) {
            masks.wordEnds |= std::uint64_t{1} << i;
        }
        if (c == '\n') {
            masks.lineFeeds |= std::uint64_t{1} << i;
            break;
        }
    }
    return masks;
}

#endif

// The searches, a group of bytes at a time on every machine.

// The first byte at or after `p` and before `end` that is `byte`, or `end`.
inline const char* findByte(const char* p, const char* end, char byte)
{
    for (; p < end; p += groupSize) {
        if (const auto matches = matchesOf(p, byte); matches != 0) {
            return std::min(p + firstMatch(matches), end);
        }
    }
    return end;
}

// The last byte at or after `begin` and before `p` that is `byte`, or nullptr.
inline const char* findLastByte(const char* begin, const char* p, char byte)
{
    while (p > begin) {
        p -= groupSize;
        if (const auto matches = matchesOf(p, byte); matches != 0) {
            const char* const last = p + lastMatch(matches);
            return last >= begin ? last : nullptr;
        }
    }
    return nullptr;
}

// The start of the line after the one at `p` when its line feed lies within the group
// of bytes at `p`, else nullptr.
inline const char* nextLineNear(const char* p)
{
    const auto lineFeeds = matchesOf(p, '\n');
    return lineFeeds != 0 ? p + firstMatch(lineFeeds) + 1 : nullptr;
}

// The first word byte of the line at `p` when it lies within the group of bytes at
// `p`, else nullptr, also for a line without words.
inline const char* firstWordByteNear(const char* p)
{
    const auto others = ~blanksOf(p) & wholeGroup;
    if (others == 0) {
        return nullptr;
    }
    const char* const first = p + firstMatch(others);
    return *first != '\n' ? first : nullptr;
}

// The first byte at or after `p` that is not a space; the block's line feed stops it.
inline const char* skipSpaces(const char* p)
{
    while (true) {
        if (const auto others = ~matchesOf(p, ' ') & wholeGroup; others != 0) {
            return p + firstMatch(others);
        }
        p += groupSize;
    }
}

// The first byte at or after `p` that is ' ' or below: every blank and the line feed
// are, and so are the control bytes that belong to words, which the caller tells apart.
inline const char* findSpaceOrBelow(const char* p)
{
    while (true) {
        if (const auto found = spacesOrBelowOf(p); found != 0) {
            return p + firstMatch(found);
        }
        p += groupSize;
    }
}

// ---- The block source ---------------------------------------------------------------

inline std::string describeName(const std::string& filename)
{
    return filename.empty() ? "(no file name)" : filename;
}

inline std::string systemReason(int error)
{
    return error != 0 ? std::strerror(error) : "unknown error";
}

// The file, open for reading and closed when the scan ends or unwinds. A caller's
// errno survives a successful open.
class InputFile {
public:
    explicit InputFile(const std::string& filename)
    {
        const int callersErrno = errno;
        descriptor_ = ::open64(filename.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor_ < 0) {
            throw STLFileError(describeName(filename) +
                               ": cannot open the file: " + systemReason(errno));
        }
        struct stat64 status {};
        regular_ = ::fstat64(descriptor_, &status) == 0 && S_ISREG(status.st_mode);
        size_ = regular_ ? static_cast<std::uint64_t>(status.st_size) : 0;
        if (regular_) {
            ::posix_fadvise(descriptor_, 0, 0, POSIX_FADV_SEQUENTIAL);
        }
        errno = callersErrno;
    }

    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() { close(); }

    int descriptor() const { return descriptor_; }
    // A regular file can be read again, and its blocks are read full.
    bool isRegular() const { return regular_; }
    // The size of a regular file when it was opened.
    std::uint64_t size() const { return size_; }

    void close()
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
            descriptor_ = -1;
        }
    }

private:
    int descriptor_ = -1;
    bool regular_ = false;
    std::uint64_t size_ = 0;
};

inline std::uint64_t countLineFeeds(const char* p, const char* end)
{
    return static_cast<std::uint64_t>(std::count(p, end, '\n'));
}

// Reads a regular file on a thread of its own, one block ahead of the scan, so that
// the copy of the next block out of the page cache, or the wait for the disk, happens
// while the scan works on this one. Two buffers take turns: the thread fills one
// while the scan reads the other, and gets that one back when the scan has taken the
// next. The thread stops at the end of the file, at a failed read, or when the reader
// is destroyed, that is when the scan has ended, early or not, or unwinds. The thread
// never allocates or throws, and the errno it sets is its own.
class ReadAhead {
public:
    struct Block {
        char* bytes = nullptr;
        std::size_t size = 0;
        bool atEnd = false; // a read found the end of the file after these bytes
        int error = 0;      // the errno of a failed read, which voids the block
    };

    // Reads blocks of `blockSize` bytes, the first to `blockStarts[0]`, the next to
    // `blockStarts[1]`, and so on in turn. Throws std::system_error when the thread
    // cannot be started.
    ReadAhead(int descriptor, std::size_t blockSize, std::array<char*, 2> blockStarts)
        : descriptor_(descriptor)
        , blockSize_(blockSize)
        , blockStarts_(blockStarts)
        , thread_([this] { readBlocks(); })
    {
    }

    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    ~ReadAhead()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    // The next block, once it has been read. The block taken before it stays the
    // caller's until giveBack().
    Block take()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return slots_[toTake_].full; });
        const Block block = slots_[toTake_].block;
        toTake_ ^= 1;
        return block;
    }

    // Hands the block taken before the last one back to the thread, to read into.
    void giveBack()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            slots_[toTake_].full = false;
        }
        changed_.notify_all();
    }

private:
    struct Slot {
        Block block;
        bool full = false; // read, and not yet given back
    };

    void readBlocks()
    {
        for (std::size_t slot = 0;; slot ^= 1) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || !slots_[slot].full; });
                if (stopping_) {
                    return;
                }
            }
            const Block block = readBlock(blockStarts_[slot]);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                slots_[slot] = {block, true};
            }
            changed_.notify_all();
            if (block.atEnd || block.error != 0) {
                return;
            }
        }
    }

    Block readBlock(char* into) const
    {
        Block block;
        block.bytes = into;
        while (block.size < blockSize_) {
            const ssize_t got = ::read(descriptor_, into + block.size, blockSize_ - block.size);
            if (got > 0) {
                block.size += static_cast<std::size_t>(got);
            } else if (got == 0) {
                block.atEnd = true;
                break;
            } else if (errno != EINTR) {
                block.error = errno;
                break;
            }
        }
        return block;
    }

    const int descriptor_;
    const std::size_t blockSize_;
    const std::array<char*, 2> blockStarts_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<Slot, 2> slots_{};
    std::size_t toTake_ = 0;
    bool stopping_ = false;
    std::thread thread_; // last, so that it starts when everything above is ready
};

// Reads the file in blocks. Each block is handed out after what the reader kept from
// the one before (the partial line at its end, always shorter than a block), moved
// just before it; the text is followed by a line feed that is not part of the file,
// so that the loops over it need no end test of their own, and preceded and followed
// by readable padding, so that they may read many bytes at a time.
//
// A regular file is read a block at a time, each block read full; one larger than a
// block is read ahead on a thread of its own (ReadAhead), into two buffers that each
// have room for the kept part before the block. Anything else (a pipe, a terminal) is
// read on the caller's thread, one read for each text, in what that read gives, and
// never ahead: a line is acted on as soon as it has arrived, and nothing is read
// before it is needed. Once a read has found the end, the source reads no more. The
// source also keeps what the messages need: the count of lines, the size, and the
// facet count field of a binary STL header, to recognise a binary file when the text
// never reaches its end line.
class BlockSource {
public:
    // Larger blocks read no faster; two buffers of twice this size, whose kept room a
    // long partial line can fill, keep the whole program's memory within about 6 MiB.
    static constexpr std::size_t defaultBlockSize = std::size_t{512} << 10;

    BlockSource(const InputFile& file, std::string filename,
                std::size_t blockSize = defaultBlockSize)
        : file_(file)
        , filename_(std::move(filename))
        , blockSize_(fittedBlockSize(file, blockSize))
        , keptRoom_(file.isRegular() && file.size() >= blockSize_ ? blockSize_ : 0)
        , buffer_(newBuffer())
    {
        if (keptRoom_ != 0) {
            startReadingAhead();
        }
    }

    // The text after the next read: `kept`, which lies in the text handed out last,
    // then what the read added. Empty when nothing was kept and nothing is left.
    std::string_view next(std::string_view kept)
    {
        if (atEnd_ && kept.empty()) {
            return {};
        }
        return readAhead_ ? nextReadAhead(kept) : nextRead(kept);
    }

    // Whether a read has found the end of the file.
    bool atEnd() const { return atEnd_; }

    std::uint64_t size() const { return size_; }

    // The lines of what has been read: the last needs no line feed. A regular file
    // is read again for the count, which only a failure at its end asks for, when
    // the thread that read ahead has read its last block.
    std::uint64_t lineCount() const
    {
        const std::uint64_t lineFeeds = file_.isRegular() ? countLineFeedsAgain() : lineFeeds_;
        return size_ == 0 ? 0 : lineFeeds + (endsWithLineFeed_ ? 0 : 1);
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
    static constexpr std::size_t padding = searchReach; // the line feed, and the searches' reach

    // A small regular file needs no more than its size, and one byte to find its end.
    static std::size_t fittedBlockSize(const InputFile& file, std::size_t blockSize)
    {
        return file.isRegular() && file.size() < blockSize
                   ? static_cast<std::size_t>(file.size()) + 1
                   : blockSize;
    }

    // Left uninitialised: the pages of the kept room that no kept part reaches are
    // never touched, and count for no memory; text() writes the padding that the
    // searches read.
    std::unique_ptr<char[]> newBuffer() const
    {
        return std::unique_ptr<char[]>(new char[padding + keptRoom_ + blockSize_ + padding]);
    }

    char* blockStart(const std::unique_ptr<char[]>& buffer) const
    {
        return buffer.get() + padding + keptRoom_;
    }

    // When no thread can be started, nextRead() reads the file on the caller's thread.
    void startReadingAhead()
    {
        const int callersErrno = errno;
        secondBuffer_ = newBuffer();
        try {
            readAhead_.emplace(
                file_.descriptor(), blockSize_,
                std::array<char*, 2>{blockStart(buffer_), blockStart(secondBuffer_)});
        } catch (const std::system_error&) {
            secondBuffer_.reset();
        }
        errno = callersErrno;
    }

    std::string_view nextRead(std::string_view kept)
    {
        char* const front = buffer_.get() + padding;
        if (!kept.empty()) {
            std::memmove(front, kept.data(), kept.size());
        }
        std::size_t count = kept.size();
        while (!atEnd_ && count < blockSize_) {
            count += readSome(front + count, blockSize_ - count);
            if (!file_.isRegular()) {
                break;
            }
        }
        return text(front, kept.size(), count - kept.size());
    }

    // The kept part goes just before the new block's bytes; the block it came from
    // goes back to the thread once it has been copied.
    std::string_view nextReadAhead(std::string_view kept)
    {
        if (failedRead_ != 0) {
            throw readError(failedRead_);
        }
        char* const previous = currentBlock_;
        std::size_t added = 0;
        if (!atEnd_) {
            const int callersErrno = errno;
            const ReadAhead::Block block = readAhead_->take();
            errno = callersErrno;
            if (block.error != 0) {
                failedRead_ = block.error;
                throw readError(failedRead_);
            }
            currentBlock_ = block.bytes;
            added = block.size;
            atEnd_ = block.atEnd;
        }
        char* const front = currentBlock_ - kept.size();
        if (!kept.empty()) {
            std::memmove(front, kept.data(), kept.size());
        }
        if (previous != nullptr && previous != currentBlock_) {
            readAhead_->giveBack();
        }
        return text(front, kept.size(), added);
    }

    // The text at `front`: `keptSize` bytes kept, then `added` bytes read, with the
    // line feed after it and the padding on either side written.
    std::string_view text(char* front, std::size_t keptSize, std::size_t added)
    {
        const std::size_t count = keptSize + added;
        std::memset(front - padding, 0, padding);
        front[count] = '\n';
        std::memset(front + count + 1, 0, padding - 1);
        noteRead(std::string_view(front + keptSize, added));
        return {front, count};
    }

    STLFileError readError(int error) const
    {
        return STLFileError(describeName(filename_) +
                            ": cannot read the file: " + systemReason(error));
    }

    std::size_t readSome(char* into, std::size_t wanted)
    {
        const int callersErrno = errno;
        while (true) {
            const ssize_t got = ::read(file_.descriptor(), into, wanted);
            if (got > 0) {
                errno = callersErrno;
                return static_cast<std::size_t>(got);
            }
            if (got == 0) {
                atEnd_ = true;
                errno = callersErrno;
                return 0;
            }
            if (errno != EINTR) {
                throw readError(errno);
            }
        }
    }

    std::uint64_t countLineFeedsAgain() const
    {
        std::vector<char> block(blockSize_);
        std::uint64_t lineFeeds = 0;
        for (std::uint64_t offset = 0; offset < size_;) {
            const auto wanted =
                static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size_ - offset));
            const ssize_t got =
                ::pread64(file_.descriptor(), block.data(), wanted, static_cast<off64_t>(offset));
            if (got <= 0) {
                break;
            }
            lineFeeds += countLineFeeds(block.data(), block.data() + got);
            offset += static_cast<std::uint64_t>(got);
        }
        return lineFeeds;
    }

    void noteRead(std::string_view added)
    {
        noteBinaryCountField(added);
        size_ += added.size();
        if (!added.empty()) {
            endsWithLineFeed_ = added.back() == '\n';
            if (!file_.isRegular()) {
                lineFeeds_ += countLineFeeds(added.data(), added.data() + added.size());
            }
        }
    }

    void noteBinaryCountField(std::string_view block)
    {
        constexpr std::uint64_t fieldStart = 80;
        for (std::size_t i = 0; i < countField_.size(); ++i) {
            const std::uint64_t offset = fieldStart + i;
            if (offset >= size_ && offset < size_ + block.size()) {
                countField_[i] =
                    static_cast<unsigned char>(block[static_cast<std::size_t>(offset - size_)]);
            }
        }
    }

    const InputFile& file_;
    std::string filename_;
    std::size_t blockSize_;
    std::size_t keptRoom_; // before the block, in a buffer of a file read ahead
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<char[]> secondBuffer_;
    std::optional<ReadAhead> readAhead_; // after the buffers: it is stopped before they go
    char* currentBlock_ = nullptr;       // where the block of the last text begins
    int failedRead_ = 0;                 // the errno of a failed read ahead
    bool atEnd_ = false;
    std::uint64_t size_ = 0;
    std::uint64_t lineFeeds_ = 0;
    bool endsWithLineFeed_ = false;
    std::array<unsigned char, 4> countField_{};
};

// ---- Long words: a bounded stand-in for a word of any length -------------------------

// A word taken in consecutive pieces, kept as it is up to `bound` bytes. A longer word
// is rewritten as it arrives into a short text on which std::stod has the outcome it
// has on the whole word: the same value to the last bit, the same failure, the same
// errno. Of a longer word the text keeps what strtod would read, in this form:
// - a decimal or hexadecimal number: "0." or "0x0.", its first 800 significant
//   digits, a final 1 when a later digit is not zero, and the exponent that puts them
//   in place, held at 99999 either way beyond that (far out of range). A double, and
//   a point halfway between two neighbours or where rounding makes a result normal,
//   has at most 769 significant decimal digits, so the digits past the 800th can
//   change neither the rounding nor the range report. Without a significant digit
//   the number is a signed zero, whatever its exponent;
// - "inf", or "nan" with the sequence of "nan(...)" reduced to what the C library
//   makes of it: it reads the sequence as an integer, with strtoull's prefixes, for
//   the NaN's payload, and reports a range error when that integer overflows, even
//   if letters follow it;
// - nothing, when strtod cannot begin a number there, so that std::stod fails.
// The rest of the word, which strtod leaves unread, is dropped.
class BoundedWord {
public:
    static constexpr std::size_t bound = 4096;

    void clear()
    {
        text_.clear();
        summarised_ = false;
    }

    void append(std::string_view piece)
    {
        if (!summarised_) {
            if (piece.size() <= bound - text_.size()) {
                text_.append(piece);
                return;
            }
            std::string start;
            start.swap(text_);
            *this = BoundedWord();
            summarised_ = true;
            read(start);
        }
        read(piece);
    }

    // The word, or its stand-in; followed by a NUL byte, like any std::string.
    std::string_view text() const { return text_; }

private:
    enum class Part : unsigned char {
        blanks,       // white space before the number
        sign,         // after the sign
        name,         // within "inf" or "nan"
        afterNan,     // "(" may follow
        sequence,     // within "nan(...)"
        point,        // a point with no digit before it
        zero,         // a first digit 0, which "x" may follow
        hexPrefix,    // "0x"
        hexPoint,     // "0x."
        integer,      // the digits before the point
        fraction,     // the digits after it
        exponentMark, // "e", or "p" after a hexadecimal number
        exponentSign, // its sign
        exponent,     // its digits
        done,         // strtod reads no further
    };

    // How far strtoull has read the sequence of "nan(...)".
    enum class Sequence : unsigned char { empty, zero, hexPrefix, digits, rest };

    static constexpr std::size_t keptDigits = 800;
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

    static bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    static bool isNanChar(char c)
    {
        return valueOf(c) < 10 || (lowerCase(c) >= 'a' && lowerCase(c) <= 'z') || c == '_';
    }

    // The text up to body_ stays; the exponent after it is written anew after each piece.
    void read(std::string_view piece)
    {
        if (part_ == Part::done) {
            return;
        }
        text_.resize(body_);
        for (std::size_t at = 0; at < piece.size() && part_ != Part::done;) {
            if ((significant_ == 0 || significant_ == keptDigits) &&
                (part_ == Part::integer || part_ == Part::fraction)) {
                at = skipDigits(piece, at);
                if (at == piece.size()) {
                    break;
                }
            }
            step(piece[at++]);
        }
        body_ = text_.size();
        if (significant_ > 0) {
            const std::int64_t written = exponentNegative_ ? -exponent_ : exponent_;
            const std::int64_t placed = (radix_ == 16 ? 4 : 1) * pointShift_ + written;
            text_ += radix_ == 16 ? 'p' : 'e';
            text_ += std::to_string(std::clamp(placed, -farExponent, farExponent));
        }
    }

    std::string_view sign() const { return negative_ ? "-" : ""; }

    void step(char c)
    {
        switch (part_) {
        case Part::blanks:
            if (c == '+' || c == '-') {
                negative_ = c == '-';
                part_ = Part::sign;
            } else if (!isSpace(c)) {
                begin(c);
            }
            return;
        case Part::sign:
            begin(c);
            return;
        case Part::name:
            nameLetter(c);
            return;
        case Part::afterNan:
            part_ = c == '(' ? Part::sequence : Part::done;
            return;
        case Part::sequence:
            sequenceChar(c);
            return;
        case Part::point:
            if (valueOf(c) < 10) {
                text_.assign(sign()).append("0");
                part_ = Part::fraction;
                digit(c, true);
            } else {
                part_ = Part::done;
            }
            return;
        case Part::zero:
            if (lowerCase(c) == 'x') {
                part_ = Part::hexPrefix;
                return;
            }
            part_ = Part::integer;
            mantissa(c);
            return;
        case Part::hexPrefix:
        case Part::hexPoint:
            if (valueOf(c) < 16) {
                radix_ = 16;
                part_ = part_ == Part::hexPrefix ? Part::integer : Part::fraction;
                digit(c, part_ == Part::fraction);
            } else {
                part_ = c == '.' && part_ == Part::hexPrefix ? Part::hexPoint : Part::done;
            }
            return;
        case Part::integer:
        case Part::fraction:
            mantissa(c);
            return;
        case Part::exponentMark:
            if (c == '+' || c == '-') {
                exponentNegative_ = c == '-';
                part_ = Part::exponentSign;
                return;
            }
            [[fallthrough]];
        case Part::exponentSign:
        case Part::exponent:
            if (valueOf(c) < 10) {
                part_ = Part::exponent;
                exponent_ = exponent_ < exponentCap ? exponent_ * 10 + valueOf(c) : exponent_;
            } else {
                part_ = Part::done;
            }
            return;
        case Part::done:
            return;
        }
    }

    void begin(char c)
    {
        part_ = Part::done;
        if (c == '0') {
            text_.assign(sign()).append("0");
            part_ = Part::zero;
        } else if (valueOf(c) < 10) {
            part_ = Part::integer;
            digit(c, false);
        } else if (c == '.') {
            part_ = Part::point;
        } else if (lowerCase(c) == 'i' || lowerCase(c) == 'n') {
            name_ = lowerCase(c) == 'i' ? "inf" : "nan";
            matched_ = 1;
            part_ = Part::name;
        }
    }

    void nameLetter(char c)
    {
        if (lowerCase(c) != name_[matched_]) {
            part_ = Part::done;
            return;
        }
        if (++matched_ == name_.size()) {
            text_.assign(sign()).append(name_);
            part_ = name_ == "inf" ? Part::done : Part::afterNan;
        }
    }

    // The integer part of the sequence, read as strtoull reads it with base 0.
    void sequenceChar(char c)
    {
        if (c == ')') {
            text_.assign(sign()).append("nan(");
            if (payloadOverflow_) {
                text_.append("99999999999999999999");
            } else if (sequence_ == Sequence::empty || sequence_ == Sequence::zero ||
                       sequence_ == Sequence::digits) {
                text_.append(std::to_string(payload_));
            }
            text_.append(")");
            part_ = Part::done;
            return;
        }
        if (!isNanChar(c)) {
            part_ = Part::done;
            return;
        }
        const unsigned value = valueOf(c);
        switch (sequence_) {
        case Sequence::empty:
            sequence_ =
                value < 10 ? (value == 0 ? Sequence::zero : Sequence::digits) : Sequence::rest;
            payloadRadix_ = 10;
            payload_ = value < 10 ? value : 0;
            return;
        case Sequence::zero:
            if (lowerCase(c) == 'x') {
                sequence_ = Sequence::hexPrefix;
                payloadRadix_ = 16;
                return;
            }
            payloadRadix_ = 8;
            sequence_ = value < 8 ? Sequence::digits : Sequence::rest;
            payload_ = value < 8 ? value : 0;
            return;
        case Sequence::hexPrefix:
            sequence_ = value < 16 ? Sequence::digits : Sequence::rest;
            payload_ = value < 16 ? value : 0;
            return;
        case Sequence::digits:
            if (value >= payloadRadix_) {
                sequence_ = Sequence::rest;
            } else if (payload_ >
                       (std::numeric_limits<std::uint64_t>::max() - value) / payloadRadix_) {
                payloadOverflow_ = true;
            } else {
                payload_ = payload_ * payloadRadix_ + value;
            }
            return;
        case Sequence::rest:
            return;
        }
    }

    void mantissa(char c)
    {
        if (valueOf(c) < radix_) {
            digit(c, part_ == Part::fraction);
        } else if (c == '.' && part_ == Part::integer) {
            part_ = Part::fraction;
        } else if (lowerCase(c) == (radix_ == 16 ? 'p' : 'e')) {
            part_ = Part::exponentMark;
        } else {
            part_ = Part::done;
        }
    }

    // Runs of digits that are not kept, at once: zeros before the first significant
    // digit, and all digits past the kept ones. They move the point, and one past the
    // kept ones that is not zero sets the final 1.
    std::size_t skipDigits(std::string_view piece, std::size_t at)
    {
        const std::size_t from = at;
        if (significant_ == 0) {
            while (at < piece.size() && piece[at] == '0') {
                ++at;
            }
            pointShift_ -= part_ == Part::fraction ? static_cast<std::int64_t>(at - from) : 0;
            return at;
        }
        bool nonZero = false;
        for (; at < piece.size() && valueOf(piece[at]) < radix_; ++at) {
            nonZero |= piece[at] != '0';
        }
        pointShift_ += part_ == Part::integer ? static_cast<std::int64_t>(at - from) : 0;
        if (nonZero && !sticky_) {
            text_ += '1';
            sticky_ = true;
        }
        return at;
    }

    // A digit that is kept, or a zero before the first significant one; the digits past
    // the kept ones go to skipDigits.
    void digit(char c, bool inFraction)
    {
        if (significant_ == 0) {
            if (c == '0') {
                pointShift_ -= inFraction ? 1 : 0;
                return;
            }
            text_.assign(sign()).append(radix_ == 16 ? "0x0." : "0.");
        }
        pointShift_ += inFraction ? 0 : 1;
        text_ += c;
        ++significant_;
    }

    std::string text_;
    std::string_view name_; // "inf" or "nan", while its letters are matched
    std::size_t body_ = 0;  // the text before the exponent, which each piece writes anew
    std::size_t matched_ = 0;
    std::size_t significant_ = 0; // the digits kept
    // The point's place: the digits from the first significant one to the point, or
    // minus the zeros between the point and that digit.
    std::int64_t pointShift_ = 0;
    std::int64_t exponent_ = 0;
    std::uint64_t payload_ = 0;
    unsigned radix_ = 10;
    unsigned payloadRadix_ = 10;
    Part part_ = Part::blanks;
    Sequence sequence_ = Sequence::empty;
    bool summarised_ = false;
    bool negative_ = false;
    bool sticky_ = false;
    bool exponentNegative_ = false;
    bool payloadOverflow_ = false;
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
        hasLine_ = refill();
    }

    // Whether the file has a first line at all.
    bool hasLine() const { return hasLine_; }

    // Moves past the rest of the current line; false when no further line begins.
    [[gnu::always_inline]] bool nextLine()
    {
        const char* const lineFeed = findByte(pos_, end_, '\n');
        if (lineFeed + 1 < end_) {
            pos_ = lineFeed + 1;
            return true;
        }
        pos_ = lineFeed;
        while ((pos_ = findByte(pos_, end_, '\n')) == end_) {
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

    // The next facet whole, when it is the usual one, read from the rest of the
    // current line on: the next line "facet" and four more words ("normal" and the
    // three components, which are given), then "outer", lines without a 'p', "endloop"
    // and "endfacet", each the first word of its line, and all in the buffer. That is
    // what the facet's loops would do with those lines; the cursor moves past
    // "endfacet". Nothing, with nothing moved, for any other text.
    [[gnu::always_inline]] std::optional<std::array<std::string_view, 3>> nextUsualFacet()
    {
        // Far enough from the buffer's end for every search of the facet's head.
        constexpr std::ptrdiff_t headReach = 2 * searchReach + 2 * groupSize;
        if (end_ - pos_ < headReach) {
            return std::nullopt;
        }
        const char* const facetLine = nextLineNear(pos_);
        if (facetLine == nullptr) {
            return std::nullopt;
        }
        const ByteMasks masks = byteMasksOf(facetLine);
        std::array<std::string_view, 5> words;
        if (splitLine(facetLine, masks, words.data(), words.size()) == 0 || words[0] != "facet") {
            return std::nullopt;
        }
        const char* const outer = firstWordByteNear(facetLine + lowestBit(masks.lineFeeds) + 1);
        if (outer == nullptr || !isWordAt(outer, "outer")) {
            return std::nullopt;
        }
        const char* const loopLines = nextLineNear(outer + std::string_view("outer").size());
        if (loopLines == nullptr) {
            return std::nullopt;
        }
        // The loop block's lines, 64 bytes at a time, up to the line of the first 'p'.
        const char* chunk = loopLines;
        std::uint64_t ps = 0;
        while ((ps = matchesInSixtyFour(chunk, 'p')) == 0) {
            chunk += 64;
            if (chunk >= end_) {
                return std::nullopt;
            }
        }
        const std::uint64_t lineFeedsBefore =
            matchesInSixtyFour(chunk, '\n') & ((std::uint64_t{1} << lowestBit(ps)) - 1);
        const char* lastLineFeed = nullptr;
        if (lineFeedsBefore != 0) {
            lastLineFeed = chunk + highestBit(lineFeedsBefore);
        } else {
            lastLineFeed = findLastByte(loopLines, chunk, '\n');
        }
        const char* const endloop =
            firstWordByteNear(lastLineFeed != nullptr ? lastLineFeed + 1 : loopLines);
        if (endloop == nullptr || !isWordAt(endloop, "endloop")) {
            return std::nullopt;
        }
        const char* const endfacetLine = nextLineNear(endloop + std::string_view("endloop").size());
        const char* const endfacet =
            endfacetLine != nullptr ? firstWordByteNear(endfacetLine) : nullptr;
        if (endfacet == nullptr || !isWordAt(endfacet, "endfacet") ||
            endfacet + std::string_view("endfacet").size() >= end_) {
            return std::nullopt;
        }
        pos_ = endfacet + std::string_view("endfacet").size();
        return std::array<std::string_view, 3>{words[2], words[3], words[4]};
    }

    // The next four words of the line, when they and the line's end lie within the
    // next 64 bytes in the buffer, as on the usual facet line after "facet"; the
    // cursor then moves past them. Nothing, with nothing moved, otherwise.
    [[gnu::always_inline]] std::optional<std::array<std::string_view, 4>> nextFourWords()
    {
        if (!linesEndInBuffer_) {
            return std::nullopt;
        }
        // The cursor is on the byte after a word, so a word cannot start at bit 0 unseen.
        std::array<std::string_view, 4> words;
        const std::size_t stop = splitLine(pos_, byteMasksOf(pos_), words.data(), words.size());
        if (stop == 0) {
            return std::nullopt;
        }
        pos_ += stop;
        return words;
    }

    // Passes over the rest of a facet when it is the usual one: on the next lines
    // "outer", lines without a 'p', "endloop", then "endfacet", each the first word
    // of its line, all in the buffer. That is what the facet's loops would do with
    // those lines, at a fraction of the cost; the cursor is then past "endfacet".
    // False, with nothing moved, for any other facet.
    bool passUsualFacetRest()
    {
        if (!linesEndInBuffer_) {
            return false;
        }
        // The facet line's end, and the "outer" line after it.
        const ByteMasks near = byteMasksOf(pos_);
        const unsigned outerLine = afterLineFeed(near, 0);
        const unsigned loopLines = afterLineFeed(near, outerLine);
        const unsigned outer = firstWordByte(near, outerLine);
        if (loopLines >= 64 || pos_ + loopLines >= end_ || outer >= loopLines ||
            !isWordAt(pos_ + outer, "outer")) {
            return false;
        }
        const char* const found = findByte(pos_ + loopLines, end_, 'p');
        if (found == end_) {
            return false;
        }
        const char* const lastLineFeed = findLastByte(pos_ + loopLines, found, '\n');
        const char* const endloopLine =
            lastLineFeed != nullptr ? lastLineFeed + 1 : pos_ + loopLines;
        // The "endloop" line, and the "endfacet" line after it.
        const ByteMasks far = byteMasksOf(endloopLine);
        const unsigned endfacetLine = afterLineFeed(far, 0);
        const unsigned endloop = firstWordByte(far, 0);
        const unsigned endfacet = firstWordByte(far, endfacetLine);
        if (endfacetLine >= 64 || endloopLine + endfacetLine >= end_ || endloop >= endfacetLine ||
            endfacet >= 64 || !isWordAt(endloopLine + endloop, "endloop") ||
            !isWordAt(endloopLine + endfacet, "endfacet")) {
            return false;
        }
        pos_ = endloopLine + endfacet + std::string_view("endfacet").size();
        return true;
    }

    // Whether the current line ends in the buffer: then its words stay where they
    // are until the next line is read.
    bool wordsStayUntilNextLine() const { return linesEndInBuffer_; }

    // The next word of the line, or nothing when the line has no further word. Of a
    // word that runs on into later blocks only the first `keep` bytes are kept.
    [[gnu::always_inline]] std::optional<std::string_view> nextWord(std::size_t keep = wholeWord)
    {
        const char* const start = skipBlankBytes(pos_);
        // A word byte is followed by a word's end, a line feed by itself.
        const char* const stop = skipWordBytes(start);
        if (stop == end_) {
            pos_ = start;
            return nextWordAcrossBlocks(keep);
        }
        pos_ = stop;
        if (stop == start) {
            return std::nullopt;
        }
        return std::string_view(start, static_cast<std::size_t>(stop - start));
    }

private:
    // The first `count` words from `p` on, up to its line's end, from the masks of the
    // 64 bytes at `p`; gives where the last one ends, or 0 when the line or the 64
    // bytes end before them.
    static std::size_t splitLine(const char* p, const ByteMasks& masks, std::string_view* words,
                                 std::size_t count)
    {
        if (masks.lineFeeds == 0) {
            return 0;
        }
        const std::uint64_t inLine = masks.lineFeeds ^ (masks.lineFeeds - 1);
        const std::uint64_t wordBytes = ~masks.wordEnds & inLine;
        std::uint64_t starts = wordBytes & ~(wordBytes << 1);
        std::uint64_t stops = ~wordBytes & (wordBytes << 1) & inLine;
        std::size_t stop = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (starts == 0) {
                return 0;
            }
            const std::size_t start = lowestBit(starts);
            stop = lowestBit(stops);
            starts &= starts - 1;
            stops &= stops - 1;
            words[i] = std::string_view(p + start, stop - start);
        }
        return stop;
    }

    // In masks over 64 bytes: the byte after the first line feed at or after `from`,
    // or 64 when there is none.
    static unsigned afterLineFeed(const ByteMasks& masks, unsigned from)
    {
        const std::uint64_t lineFeeds = from < 64 ? masks.lineFeeds >> from << from : 0;
        return lineFeeds != 0 ? static_cast<unsigned>(lowestBit(lineFeeds)) + 1 : 64;
    }

    // In masks over 64 bytes: the first word byte at or after `from` on its line, or
    // 64 when the line has none there. A word byte found is less than 64 bytes away,
    // and the padding makes the bytes of a keyword after it readable.
    static unsigned firstWordByte(const ByteMasks& masks, unsigned from)
    {
        const std::uint64_t after = from < 64 ? ~std::uint64_t{0} << from : 0;
        const std::uint64_t lineFeeds = masks.lineFeeds & after;
        const std::uint64_t onLine =
            lineFeeds != 0 ? lineFeeds ^ (lineFeeds - 1) : ~std::uint64_t{0};
        const std::uint64_t wordBytes = ~masks.wordEnds & after & onLine;
        return wordBytes != 0 ? static_cast<unsigned>(lowestBit(wordBytes)) : 64;
    }

    // Whether the word at `p` is `word`, whole.
    static bool isWordAt(const char* p, std::string_view word)
    {
        return std::memcmp(p, word.data(), word.size()) == 0 &&
               classOf(p[word.size()]) != ByteClass::word;
    }

    // Reads on when the cursor has reached the end of the buffer's whole lines. The
    // line begun after them is kept, so that lines shorter than the buffer always lie
    // whole in it, and only a longer one is read in parts, its words gathered.
    bool refill()
    {
        const std::string_view text =
            source_.next(std::string_view(end_, static_cast<std::size_t>(textEnd_ - end_)));
        if (text.empty()) {
            return false;
        }
        pos_ = text.data();
        textEnd_ = text.data() + text.size();
        const char* const lastLineFeed =
            source_.atEnd() ? nullptr : findLastByte(pos_, textEnd_, '\n');
        end_ = lastLineFeed != nullptr ? lastLineFeed + 1 : textEnd_;
        linesEndInBuffer_ = lastLineFeed != nullptr || source_.atEnd();
        return true;
    }

    std::optional<std::string_view> nextWordAcrossBlocks(std::size_t keep)
    {
        if (!skipBlanks()) {
            return std::nullopt;
        }
        return scanWord(keep);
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
    // gathered in spill_ instead, or, read whole, its bounded form in longWord_.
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
        const auto take = [&](const char* from) {
            const std::string_view piece(from, static_cast<std::size_t>(pos_ - from));
            if (keep == wholeWord) {
                longWord_.append(piece);
            } else {
                spill_.append(piece.substr(0, keep - spill_.size()));
            }
        };
        spill_.clear();
        longWord_.clear();
        take(start);
        while (refill()) {
            start = pos_;
            pos_ = skipWordBytes(pos_);
            take(start);
            if (pos_ != end_) {
                break;
            }
        }
        return keep == wholeWord ? longWord_.text() : std::string_view(spill_);
    }

    // Runs of blanks, such as indentation, go many at a time while they are spaces.
    static const char* skipBlankBytes(const char* p)
    {
        p = skipSpaces(p);
        while (classOf(*p) == ByteClass::blank) {
            ++p;
        }
        return p;
    }

    // Word bytes go many at a time: blanks and the line feed lie at or below ' ', and
    // the block's line feed and padding end every search.
    static const char* skipWordBytes(const char* p)
    {
        while (true) {
            p = findSpaceOrBelow(p);
            if (classOf(*p) != ByteClass::word) {
                return p;
            }
            ++p;
        }
    }

    BlockSource& source_;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;     // the end of the whole lines in the buffer
    const char* textEnd_ = nullptr; // the end of the text in the buffer
    bool linesEndInBuffer_ = false;
    std::string spill_;
    BoundedWord longWord_;
    bool hasLine_ = false;
};

// ---- Keywords and the token ---------------------------------------------------------

enum class Keyword { other, facet, outer, vertex, endloop, endfacet, endsolid };

inline constexpr std::size_t longestKeyword = 8;

// Four bytes as one number, the first in the lowest byte, on either byte order.
constexpr std::uint32_t fourBytesAt(const char* p)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

// Whether `word` equals `keyword`, both of the same five to eight bytes: such a word
// is its first four bytes and its last four, which may overlap.
constexpr bool isKeyword(std::string_view word, std::string_view keyword)
{
    return fourBytesAt(word.data()) == fourBytesAt(keyword.data()) &&
           fourBytesAt(word.data() + word.size() - 4) ==
               fourBytesAt(keyword.data() + keyword.size() - 4);
}

[[gnu::always_inline]] constexpr Keyword keywordOf(std::string_view word)
{
    switch (word.size()) {
    case 5:
        return isKeyword(word, "facet")   ? Keyword::facet
               : isKeyword(word, "outer") ? Keyword::outer
                                          : Keyword::other;
    case 6:
        return isKeyword(word, "vertex") ? Keyword::vertex : Keyword::other;
    case 7:
        return isKeyword(word, "endloop") ? Keyword::endloop : Keyword::other;
    case longestKeyword:
        return isKeyword(word, "endfacet")   ? Keyword::endfacet
               : isKeyword(word, "endsolid") ? Keyword::endsolid
                                             : Keyword::other;
    default:
        return Keyword::other;
    }
}

// The current word. A word read for its keyword alone is kept as its kind, with an
// empty text. A word read whole, because it may have to be converted, keeps its text:
// as a view while it stays where it is until the next line is read (which is the
// longest it is needed), else as a copy, in a small inline buffer when it fits there.
// A word longer than BoundedWord's bound, even one that stays, is kept in its bounded
// form. The text is followed by a byte that cannot continue a number: the blank or
// line feed after the word, or a NUL after a copy.
class Token {
public:
    Token() = default;
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    ~Token() = default;

    bool is(Keyword candidate) const { return keyword_ == candidate; }
    Keyword keyword() const { return keyword_; }
    std::string_view text() const { return text_; }

    [[gnu::always_inline]] void setKeyword(std::string_view word)
    {
        keyword_ = keywordOf(word);
        text_ = std::string_view("");
    }

    [[gnu::always_inline]] void setWhole(std::string_view word, bool staysUntilNextLine)
    {
        keyword_ = word.size() <= longestKeyword ? keywordOf(word) : Keyword::other;
        if (staysUntilNextLine && word.size() <= BoundedWord::bound) {
            text_ = word;
        } else if (word.size() < shortWord_.size()) {
            copyShortWord(shortWord_.data(), word);
            shortWord_[word.size()] = '\0';
            text_ = std::string_view(shortWord_.data(), word.size());
        } else {
            longWord_.clear();
            longWord_.append(word);
            text_ = longWord_.text();
        }
    }

private:
    // Two overlapping copies of a fixed size, which compile to a few moves.
    static void copyShortWord(char* to, std::string_view word)
    {
        const char* const from = word.data();
        const std::size_t size = word.size();
        if (size >= 16) {
            std::memcpy(to, from, 16);
            std::memcpy(to + size - 16, from + size - 16, 16);
        } else if (size >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + size - 4, from + size - 4, 4);
        } else {
            for (std::size_t i = 0; i < size; ++i) {
                to[i] = from[i];
            }
        }
    }

    Keyword keyword_ = Keyword::other;
    std::string_view text_ = std::string_view("");
    std::array<char, 32> shortWord_{};
    BoundedWord longWord_;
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

// The sign set by its bit, not by a branch: signs in a file follow no pattern, so a
// branch on them is mispredicted half the time. `magnitude` is +0 or above.
inline double withSign(double magnitude, bool negative)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    bits |= std::uint64_t{negative ? 1U : 0U} << 63;
    std::memcpy(&magnitude, &bits, sizeof bits);
    return magnitude;
}

// mantissa * 10^exponent as strtod gives it, when the mantissa (up to 2^53) and the
// power of ten (up to 10^22) are both exact doubles: then one correctly rounded
// multiply or divide is the correctly rounded result. False where that does not hold.
[[gnu::always_inline]] inline bool scaleExactly(bool negative, std::uint64_t mantissa, int exponent,
                                                double& value)
{
    const auto power = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    if (!doubleOperationsRoundOnce || mantissa > largestExactMantissa ||
        power > largestExactPowerOfTen) {
        return false;
    }
    const auto exact = static_cast<double>(mantissa);
    const double magnitude =
        exponent < 0 ? exact / exactPowersOfTen[power] : exact * exactPowersOfTen[power];
    value = withSign(magnitude, negative);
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

// `word` is followed by a byte that cannot continue a number, which ends every loop.
[[gnu::always_inline]] inline bool parsePlainDecimal(std::string_view word, PlainDecimal& number)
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

// Not zero when a byte of `group` lies outside its own range, from its byte in `lows`
// to its byte in `highs` (all below 0x80). A sum or a difference carries into the
// next byte only from a byte that lies outside.
constexpr std::uint64_t outOfRange(std::uint64_t group, std::uint64_t lows, std::uint64_t highs)
{
    return (group | (group + (eachByte * 0x7F - highs)) | (group - lows)) & (eachByte * 0x80);
}

// Zero when all eight characters are digits.
constexpr std::uint64_t nonDigitsIn(std::uint64_t group)
{
    return outOfRange(group, eachByte * '0', eachByte * '9');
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
//   ["-"] digit "." 6 digits ("e" | "E") ("+" | "-") 2 or 3 digits
// It is read as two groups of eight bytes, the head and the bytes from the sixth on,
// each byte checked against its own range; the last byte of the tail is the byte
// after the word when the exponent has two digits (a token's text has one).
[[gnu::always_inline]] inline bool convertExporterForm(std::string_view word, double& value)
{
    // An empty word is followed by a byte that is not '-'.
    const bool negative = word.data()[0] == '-';
    const std::size_t signLength = negative ? 1 : 0;
    const char* const p = word.data() + signLength;
    const std::size_t size = word.size() - signLength;
    if (size != 12 && size != 13) {
        return false;
    }
    const bool threeExponentDigits = size == 13;
    const std::uint64_t head = loadEightBytes(p);
    // The "e" in lower case: only 'E' and 'e' become 'e'.
    const std::uint64_t tail = loadEightBytes(p + 5) | std::uint64_t{0x20} << 24;
    //                             byte: 7 6 5 4 3 2 1 0
    constexpr std::uint64_t headLows = 0x303030303030'2E'30;
    constexpr std::uint64_t headHighs = 0x393939393939'2E'39;
    // The sign's range holds ',' too, which is tested on its own.
    const std::uint64_t tailLows =
        threeExponentDigits ? 0x30'3030'2B'65'303030 : 0x00'3030'2B'65'303030;
    const std::uint64_t tailHighs =
        threeExponentDigits ? 0x39'3939'2D'65'393939 : 0x7F'3939'2D'65'393939;
    const std::uint64_t sign = tail >> 32 & 0xFF;
    if ((outOfRange(head, headLows, headHighs) | outOfRange(tail, tailLows, tailHighs)) != 0 ||
        sign == ',') {
        return false;
    }
    // The point's byte becomes the leading digit's, and that one a zero: "0ddddddd".
    const std::uint64_t digits = (head & 0xFFFFFFFFFFFF0000) | (head & 0xFF) << 8 | '0';
    const std::uint64_t twoDigits = (tail >> 40 & 0xF) * 10 + (tail >> 48 & 0xF);
    const auto written =
        static_cast<int>(threeExponentDigits ? twoDigits * 10 + (tail >> 56 & 0xF) : twoDigits);
    const int exponent = (sign == '-' ? -written : written) - 6;
    return scaleExactly(negative, valueOfEightDigits(digits), exponent, value);
}

// Finite and above the smallest normal double: strtod reports a range error for a
// value below it even when the value rounds up to it.
inline bool isSafelyNormal(double value)
{
    return std::isfinite(value) && std::fabs(value) > std::numeric_limits<double>::min();
}

// What the fast paths leave: std::from_chars, correctly rounded like strtod, when
// its result is finite and above the smallest normal double, or a zero written as
// zero: there strtod reports no range error. Everything else, including every
// failure, is left to std::stod itself; a token that holds a keyword has an empty
// text, which std::stod refuses as a non-number. Kept out of line, so that the fast
// paths pay nothing for its frame.
[[gnu::noinline]] inline double convertSlowly(std::string_view word, bool isPlainDecimal,
                                              bool writtenAsZero)
{
    if (isPlainDecimal) {
        double value = 0;
        const auto [parsed, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error == std::errc() && parsed == word.data() + word.size() &&
            (isSafelyNormal(value) || (value == 0 && writtenAsZero))) {
            return value;
        }
    }
    return std::stod(std::string(word));
}

// A normal component as std::stod converts it, bit for bit: the exporters' form, or
// another plain decimal scaled exactly, or the slow way. `word` is a token's text,
// followed by a byte that cannot continue a number.
[[gnu::always_inline]] inline double toDouble(std::string_view word)
{
    double value = 0;
    if (convertExporterForm(word, value)) {
        return value;
    }
    PlainDecimal number;
    const bool isPlainDecimal = doubleOperationsRoundOnce && parsePlainDecimal(word, number);
    if (isPlainDecimal && scaleExactly(number.negative, number.mantissa, number.exponent, value)) {
        return value;
    }
    return convertSlowly(word, isPlainDecimal, number.mantissa == 0);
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

inline STLFileError endedEarly(const std::string& filename, const BlockSource& source)
{
    const std::string name = describeName(filename);
    if (source.hasBinarySize()) {
        return STLFileError(name +
                            ": the file looks like a binary STL file; only ASCII STL is read");
    }
    if (source.size() == 0) {
        return STLFileError(name + ": the file is empty");
    }
    return STLFileError(name + ": the file ends at line " + std::to_string(source.lineCount()) +
                        " before its \"endsolid\" line");
}

// Tells the reader's second constructor its block size; only tests need another.
struct BlockSize {
    std::size_t bytes = BlockSource::defaultBlockSize;
};

} // namespace readstl::detail

// ---- The reader ---------------------------------------------------------------------

class ReadSTL {
public:
    explicit ReadSTL(std::string filename)
        : ReadSTL(std::move(filename), readstl::detail::BlockSize{})
    {
    }

    ReadSTL(std::string filename, readstl::detail::BlockSize blockSize)
    {
        using namespace readstl::detail;
        InputFile inputfile(filename);
        BlockSource source(inputfile, filename, blockSize.bytes);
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
                token.setWhole(*word, lineStream.wordsStayUntilNextLine());
            }
        };
        const auto nextLineOrThrow = [&] {
            if (!lineStream.nextLine()) {
                throw endedEarly(filename, source);
            }
        };
        const auto nextLineKeywordOrThrow = [&] {
            nextLineOrThrow();
            readKeyword();
        };
        const auto readComponent = [&] {
            readWhole();
            return toDouble(token.text());
        };

        if (!lineStream.hasLine()) {
            throw endedEarly(filename, source);
        }
        readKeyword(); // the header's first word, tested only if the next line is blank

        while (true) {
            while (const auto normal = lineStream.nextUsualFacet()) {
                foldExtent(toDouble((*normal)[0]), numFacet == 0, Xmin, Xmax);
                foldExtent(toDouble((*normal)[1]), numFacet == 0, Ymin, Ymax);
                foldExtent(toDouble((*normal)[2]), numFacet == 0, Zmin, Zmax);
                token.setKeyword("endfacet");
                countFacet(numFacet, filename);
            }
            nextLineKeywordOrThrow();
            if (token.is(Keyword::facet)) {
                if (const auto words = lineStream.nextFourWords()) {
                    // The usual facet line: "normal", then the three components.
                    token.setWhole((*words)[3], true);
                    foldExtent(toDouble((*words)[1]), numFacet == 0, Xmin, Xmax);
                    foldExtent(toDouble((*words)[2]), numFacet == 0, Ymin, Ymax);
                    foldExtent(toDouble((*words)[3]), numFacet == 0, Zmin, Zmax);
                } else {
                    // Read whole: on a facet line of fewer words it is converted as a
                    // component.
                    readWhole(); // "normal"
                    foldExtent(readComponent(), numFacet == 0, Xmin, Xmax);
                    foldExtent(readComponent(), numFacet == 0, Ymin, Ymax);
                    foldExtent(readComponent(), numFacet == 0, Zmin, Zmax);
                }
                if (lineStream.passUsualFacetRest()) {
                    token.setKeyword("endfacet");
                }
                // A facet line leaves a converted number in the token, never "endfacet".
                while (!token.is(Keyword::endfacet)) {
                    nextLineKeywordOrThrow();
                    if (token.is(Keyword::outer)) {
                        do {
                            nextLineOrThrow();
                            // Only a line that holds "endloop", and so its 'p', can end
                            // the loop block: the token never is "endloop" inside it.
                            lineStream.skipToLineThatMayHold('p');
                            readKeyword();
                            if (token.is(Keyword::vertex)) {
                                readKeyword();
                                readKeyword();
                                readKeyword();
                            }
                        } while (!token.is(Keyword::endloop));
                    }
                }
                countFacet(numFacet, filename);
            }
            if (token.is(Keyword::endsolid)) {
                break;
            }
        }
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
