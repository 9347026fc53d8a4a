// SPDX-License-Identifier: MIT
// A regular file larger than a block is read one block ahead on a thread of its own:
// the texts the block source hands out, how far it reads, what a failed read gives
// and when, the scan's outcome against reading the file in one block, and reading on
// without the thread when none can be started.
#include "ReadSTL.hpp"
#include "RunStlreport.hpp"
#include "TempFile.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace {

using readstl::detail::BlockSource;
using readstl::detail::InputFile;
using readstl::detail::ReadAhead;
using testsupport::facet;

// ---- The texts handed out -----------------------------------------------------------

struct Handed {
    std::string text;
    bool atEnd;

    bool operator==(const Handed& other) const
    {
        return text == other.text && atEnd == other.atEnd;
    }
};

void PrintTo(const Handed& handed, std::ostream* os)
{
    *os << '"' << handed.text << '"' << (handed.atEnd ? " at the end" : "");
}

// What the source hands out when, as the line splitter does, the part after the last
// line feed of each text is kept, and nothing once the end is found. Each text must
// be followed by the line feed, and 64 bytes on either side must be readable, which
// AddressSanitizer checks here.
std::vector<Handed> handedOut(const std::string& path, std::size_t blockSize)
{
    const InputFile input(path);
    BlockSource source(input, path, blockSize);
    std::vector<Handed> texts;
    std::string_view kept;
    for (std::string_view text; !(text = source.next(kept)).empty();) {
        const std::string before(text.data() - readstl::detail::searchReach,
                                 readstl::detail::searchReach);
        const std::string after(text.data() + text.size(), readstl::detail::searchReach);
        EXPECT_EQ(after.front(), '\n') << "after text " << texts.size();
        texts.push_back({std::string(text), source.atEnd()});
        const std::size_t lastLineFeed = text.rfind('\n');
        kept = source.atEnd() || lastLineFeed == std::string_view::npos
                   ? std::string_view()
                   : text.substr(lastLineFeed + 1);
        if (texts.size() > 1000) {
            ADD_FAILURE() << "no end";
            break;
        }
    }
    EXPECT_EQ(source.size(), std::filesystem::file_size(path));
    return texts;
}

// The file in blocks of `blockSize` bytes, each read full, after what was kept: one
// block for a file smaller than that.
std::vector<Handed> blocksOf(const std::string& content, std::size_t blockSize)
{
    const std::size_t size = content.size() < blockSize ? content.size() + 1 : blockSize;
    std::vector<Handed> texts;
    std::string kept;
    for (std::size_t offset = 0;; offset += size) {
        const std::string block = content.substr(std::min(offset, content.size()), size);
        const bool atEnd = block.size() < size;
        const std::string text = kept + block;
        if (text.empty()) {
            break;
        }
        texts.push_back({text, atEnd});
        if (atEnd) {
            break;
        }
        const std::size_t lastLineFeed = text.rfind('\n');
        kept = lastLineFeed == std::string::npos ? "" : text.substr(lastLineFeed + 1);
    }
    return texts;
}

std::string repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

struct TextsCase {
    const char* name;
    std::string content;
    std::size_t blockSize;
};

void PrintTo(const TextsCase& c, std::ostream* os) { *os << c.name; }

class Texts : public testing::TestWithParam<TextsCase> {};

TEST_P(Texts, AreTheKeptPartThenTheNextBlockReadFull)
{
    const TempFile file(GetParam().content);
    EXPECT_EQ(handedOut(file.path(), GetParam().blockSize),
              blocksOf(GetParam().content, GetParam().blockSize));
}

INSTANTIATE_TEST_SUITE_P(
    ReadAhead, Texts,
    testing::Values(
        TextsCase{"EmptyFile", "", 16}, TextsCase{"SmallerThanABlock", "solid\nendsolid\n", 64},
        TextsCase{"OneBlockExactly", "solid a\nendsolid", 16},
        TextsCase{"OneBlockAndAByte", "solid a\nendsolid\n", 16},
        TextsCase{"ByteBlocks", "a\nbc\n\nd", 1},
        TextsCase{"ShortLinesOverManyBlocks", repeated("vertex 1 2 3\n", 50), 7},
        TextsCase{"BlocksEndingInLineFeeds", repeated("abc\n", 24), 8},
        TextsCase{"LinesLongerThanABlock", repeated(std::string(40, 'x') + "\n", 6), 16},
        // A line feed at the front of each block: the kept part is a block but a byte.
        TextsCase{"KeptPartsOfABlockButAByte", "\n" + repeated(std::string(15, 'y') + "\n", 8), 16},
        TextsCase{"LastLineWithoutLineFeed", repeated("facet\n", 20) + "endsolid", 32},
        TextsCase{"ExactlyThreeBlocks", repeated("0123456\n", 6), 16},
        TextsCase{"ExactlyThreeBlocksKeptAtTheEnd", repeated("01234567890123", 3) + "\nab", 15}),
    testsupport::CaseName());

// ---- How far it reads ---------------------------------------------------------------

// The file position after the source is gone tells how much the thread read: never
// more than one block beyond the texts taken, also when the scan stops early, and
// destroying the source stops the thread, which the return of this test shows.
TEST(ReadAheadReach, NeverMoreThanOneBlockAheadAndStopsWithTheSource)
{
    constexpr std::size_t blockSize = 4096;
    constexpr std::size_t blocks = 1000;
    const TempFile file(std::string(blockSize * blocks, 'z'));
    for (const std::size_t taken : std::initializer_list<std::size_t>{1, 2, 5}) {
        const InputFile input(file.path());
        {
            BlockSource source(input, file.path(), blockSize);
            for (std::size_t i = 0; i < taken; ++i) {
                ASSERT_EQ(source.next({}).size(), blockSize);
            }
        }
        const off_t position = lseek(input.descriptor(), 0, SEEK_CUR);
        EXPECT_GE(position, static_cast<off_t>(taken * blockSize)) << taken << " taken";
        EXPECT_LE(position, static_cast<off_t>((taken + 1) * blockSize)) << taken << " taken";
    }
}

// ---- Failed reads -------------------------------------------------------------------

// A stream socket whose peer closed with data unread gives what was sent, then fails
// with ECONNRESET: a failure in a later block.
struct ResetSocket {
    int fd = -1;

    explicit ResetSocket(std::size_t bytesBeforeReset)
    {
        int ends[2] = {-1, -1};
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            return;
        }
        const std::string sent(bytesBeforeReset, 's');
        const bool ready =
            write(ends[0], sent.data(), sent.size()) == static_cast<ssize_t>(sent.size()) &&
            write(ends[1], "unread", 6) == 6;
        close(ends[0]);
        fd = ready ? ends[1] : -1;
        if (!ready) {
            close(ends[1]);
        }
    }
    ResetSocket(const ResetSocket&) = delete;
    ResetSocket& operator=(const ResetSocket&) = delete;
    ~ResetSocket()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
};

struct FailedReadCase {
    const char* name;
    std::size_t bytesBeforeReset;
    std::size_t blockSize;
    std::size_t wholeBlocks; // handed out before the failed one
};

void PrintTo(const FailedReadCase& c, std::ostream* os) { *os << c.name; }

class FailedRead : public testing::TestWithParam<FailedReadCase> {};

// The blocks before the failure come whole and in order; the block whose read failed
// comes next, with the failure's errno, and voids what it had read.
TEST_P(FailedRead, ComesWithItsBlockAfterTheBlocksBeforeIt)
{
    const FailedReadCase& c = GetParam();
    const ResetSocket socket(c.bytesBeforeReset);
    ASSERT_GE(socket.fd, 0) << std::strerror(errno);
    std::vector<char> first(c.blockSize);
    std::vector<char> second(c.blockSize);
    ReadAhead reader(socket.fd, c.blockSize, {first.data(), second.data()});
    for (std::size_t i = 0; i < c.wholeBlocks; ++i) {
        const ReadAhead::Block block = reader.take();
        EXPECT_EQ(block.bytes, i % 2 == 0 ? first.data() : second.data()) << "block " << i;
        EXPECT_EQ(std::string(block.bytes, block.size), std::string(c.blockSize, 's'))
            << "block " << i;
        EXPECT_FALSE(block.atEnd);
        EXPECT_EQ(block.error, 0) << "block " << i;
        if (i > 0) {
            reader.giveBack();
        }
    }
    const ReadAhead::Block failed = reader.take();
    EXPECT_EQ(failed.error, ECONNRESET);
}

INSTANTIATE_TEST_SUITE_P(ReadAhead, FailedRead,
                         testing::Values(FailedReadCase{"InTheFirstBlock", 10, 64, 0},
                                         FailedReadCase{"InsideTheSecondBlock", 100, 64, 1},
                                         FailedReadCase{"AtTheStartOfTheThirdBlock", 128, 64, 2},
                                         FailedReadCase{"AfterFiveByteBlocks", 5, 1, 5}),
                         testsupport::CaseName());

std::string messageOf(const std::string& path, std::size_t blockSize)
{
    try {
        const ReadSTL stl(path, readstl::detail::BlockSize{blockSize});
    } catch (const STLFileError& error) {
        return error.what();
    }
    return "no failure";
}

// A regular file whose read fails: a network device's speed, which a device without
// a link cannot give (EINVAL), yet whose size is a page. Read ahead in small blocks or
// at once, it fails with the same message, when the scan asks for the block.
TEST(ReadAheadFailure, ThrowsTheMessageOfAReadThatFails)
{
    std::string path;
    for (const char* candidate : {"/sys/class/net/lo/speed", "/sys/class/net/lo/duplex"}) {
        struct stat status {};
        char byte = 0;
        const int fd = open(candidate, O_RDONLY | O_CLOEXEC);
        const bool fails = fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                           status.st_size >= 16 && read(fd, &byte, 1) < 0;
        if (fd >= 0) {
            close(fd);
        }
        if (fails) {
            path = candidate;
            break;
        }
    }
    if (path.empty()) {
        GTEST_SKIP() << "no regular file here whose read fails";
    }
    const std::string expected = path + ": cannot read the file: " + std::strerror(EINVAL);
    EXPECT_EQ(messageOf(path, 16), expected);
    EXPECT_EQ(messageOf(path, BlockSource::defaultBlockSize), expected);

    const InputFile input(path);
    BlockSource source(input, path, 16); // reads nothing that fails yet
    EXPECT_THROW(source.next({}), STLFileError);
}

// ---- The scan's outcome -------------------------------------------------------------

// The count and the extents' bits, or the kind of failure and its message.
std::string outcomeOf(const std::string& path, std::size_t blockSize)
{
    try {
        const ReadSTL stl(path, readstl::detail::BlockSize{blockSize});
        std::string outcome = std::to_string(stl.getNumFacets());
        for (const double extent : {stl.getXmin(), stl.getXmax(), stl.getYmin(), stl.getYmax(),
                                    stl.getZmin(), stl.getZmax()}) {
            outcome += " " + std::to_string(testsupport::bitsOf(extent));
        }
        return outcome;
    } catch (const std::exception& error) {
        return std::string(typeid(error).name()) + ": " + error.what();
    }
}

struct OutcomeCase {
    const char* name;
    std::string text;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class ReadAheadOutcome : public testing::TestWithParam<OutcomeCase> {};

// Read ahead in small blocks, the scan ends as it does on the file read in one
// block, without a thread: also where it stops early or throws with blocks to come.
TEST_P(ReadAheadOutcome, IsTheOutcomeOfOneBlock)
{
    const TempFile file(GetParam().text);
    const std::string inOneBlock = outcomeOf(file.path(), GetParam().text.size() + 1);
    for (const std::size_t blockSize :
         std::initializer_list<std::size_t>{1, 2, 3, 7, 16, 64, 100, 1000}) {
        EXPECT_EQ(outcomeOf(file.path(), blockSize), inOneBlock) << "block size " << blockSize;
    }
}

std::string manyFacets(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += facet(std::to_string(i % 7) + " -" + std::to_string(i % 5) + ".25 1e-" +
                      std::to_string(i % 9));
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    ReadAhead, ReadAheadOutcome,
    testing::Values(
        OutcomeCase{"ManyFacets", "solid a\n" + manyFacets(60) + "endsolid a\n"},
        OutcomeCase{"CarriageReturnsAndBlankLines",
                    "solid a\r\n\r\nfacet normal 1 2 3\r\n\r\nouter loop\r\nvertex 1 2 3\r\n"
                    "endloop\r\nendfacet\r\n\r\nendsolid\r\n"},
        OutcomeCase{"EndsolidEarlyThenMuchMore",
                    "solid a\n" + facet("0 0 1") + "endsolid a\n" + manyFacets(100)},
        OutcomeCase{"NotANumberWithBlocksToCome",
                    "solid a\n" + facet("1 x 3") + manyFacets(100) + "endsolid\n"},
        OutcomeCase{"CutOff", "solid a\n" + manyFacets(30) + "facet normal 1 1 1\nouter"},
        OutcomeCase{"CutOffAfterAFinalLineFeed", "solid a\n" + manyFacets(30)},
        OutcomeCase{"BinarySize",
                    std::string(80, 'h') + std::string("\x02\0\0\0", 4) + std::string(100, '\0')},
        OutcomeCase{"LongHeaderLine",
                    "solid " + std::string(3000, 'x') + "\n" + facet("4 5 6") + "endsolid\n"}),
    testsupport::CaseName());

// ---- Without the thread -------------------------------------------------------------

// When no thread can be started, the file is read on the scan's thread, in blocks of
// the same size, to the same outcome. In a child, as a user other than root, whose
// limit of processes is nothing: then the thread's start fails.
TEST(ReadAheadWithoutThread, ReadsOnTheScansThread)
{
    const std::string text = "solid a\n" + manyFacets(40) + "endsolid a\n";
    const TempFile file(text);
    ASSERT_EQ(chmod(file.path().c_str(), 0644), 0) << std::strerror(errno);
    const std::string expected = outcomeOf(file.path(), text.size() + 1);
    constexpr int same = 0, differs = 1, threadsStart = 2, cannotDropRoot = 3;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(30);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                               setresuid(65534, 65534, 65534) != 0)) {
            _exit(cannotDropRoot);
        }
        const rlimit none{0, 0};
        setrlimit(RLIMIT_NPROC, &none);
        try {
            std::thread([] {}).join();
            _exit(threadsStart);
        } catch (const std::system_error&) {
        }
        _exit(outcomeOf(file.path(), 64) == expected ? same : differs);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == threadsStart || WEXITSTATUS(status) == cannotDropRoot) {
        GTEST_SKIP() << "threads still start here under a limit of no processes";
    }
    EXPECT_EQ(WEXITSTATUS(status), same);
}

// ---- The program --------------------------------------------------------------------

// The report comes after "endsolid" near the front of a file of many blocks: the
// thread that reads ahead is stopped, and the program ends, with no more reading.
TEST(ReadAheadProgram, ReportsAtAnEarlyEndsolidOfAFileOfManyBlocks)
{
    const std::string header = "solid big\n" + facet("0 0 1") + "endsolid big\n";
    const TempFile file(header + std::string(64 * BlockSource::defaultBlockSize, 'x'));
    const Outcome outcome = runWithInput(file.path() + "\n");
    EXPECT_EQ(outcome.status, 0) << "124 means it did not end: " << outcome.err;
    EXPECT_EQ(outcome.out, testsupport::unitZReport);
    EXPECT_EQ(outcome.err, "");
}

} // namespace
