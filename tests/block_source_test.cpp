// SPDX-License-Identifier: MIT
// The block source reads a regular file a block at a time on the scan's own thread:
// the texts it hands out, what a failed read gives and when, the scan's outcome
// against reading the file in one block, and the program on a file of many blocks.
#include "ChildProcess.hpp"
#include "ReadSTL.hpp"
#include "TempFile.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using readstl::detail::BlockSource;
using testsupport::facet;
using testsupport::FileInBlocks;
using testsupport::messageOf;
using testsupport::outcomeOf;
using testsupport::repeated;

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
// be followed by the line feed, and the searches' reach on either side must be
// readable, which AddressSanitizer checks here.
std::vector<Handed> handedOut(BlockSource& source)
{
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
    return texts;
}

// The file in blocks of `blockSize` bytes, each read full, after what was kept: one
// block for a file smaller than that.
std::vector<Handed> blocksOf(const std::string& content, std::size_t blockSize)
{
    std::vector<Handed> texts;
    std::string kept;
    for (std::size_t offset = 0;; offset += blockSize) {
        const std::string block = content.substr(std::min(offset, content.size()), blockSize);
        const bool atEnd = block.size() < blockSize;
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
    FileInBlocks blocks(file.path(), GetParam().blockSize);
    EXPECT_EQ(handedOut(blocks.source()), blocksOf(GetParam().content, GetParam().blockSize));
    EXPECT_EQ(blocks.source().size(), GetParam().content.size());
}

INSTANTIATE_TEST_SUITE_P(
    BlockSource, Texts,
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

// ---- On the scan's thread, a block when asked -----------------------------------------

std::size_t threadsOfThisProcess()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// While the source lives, after each text it has handed out, it has started no
// thread, and it has read the blocks handed out and nothing beyond them.
TEST(BlockSourceReading, ReadsEachBlockWhenAskedOnTheCallersThread)
{
    constexpr std::size_t blockSize = 4096;
    constexpr std::size_t blocks = 100;
    const TempFile file(std::string(blockSize * blocks, 'z'));
    const std::size_t threadsBefore = threadsOfThisProcess();
    FileInBlocks source(file.path(), blockSize);
    for (std::size_t taken = 1; taken <= 5; ++taken) {
        ASSERT_EQ(source.source().next({}).size(), blockSize);
        EXPECT_EQ(threadsOfThisProcess(), threadsBefore) << taken << " taken";
        EXPECT_EQ(lseek(source.input().descriptor(), 0, SEEK_CUR),
                  static_cast<off_t>(taken * blockSize))
            << taken << " taken";
    }
}

// The program's whole run on a file, from its start to its end, under strace, which
// records the calls `syscalls` names (a list for its -e trace=) and execve; why it
// cannot, if so.
struct ProgramTrace {
    Outcome run;
    std::string calls;
    std::string cannot;
};

ProgramTrace traceProgram(const std::string& syscalls, const std::string& path)
{
    if (runScript("command -v strace").status != 0) {
        return {{}, {}, "strace is not installed"};
    }
    std::ifstream program(STLREPORT_EXE, std::ios::binary);
    std::string start(2, '\0');
    program.read(start.data(), 2);
    if (start == "#!") {
        return {
            {}, {}, "the program runs through a script, under an emulator with threads of its own"};
    }
    const TempFile trace("");
    // LeakSanitizer, where it is built in, clones a task of its own at the end.
    ProgramTrace traced;
    traced.run = runScript(
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" exec strace -f -qq -o " +
        quoted(trace.path()) + " -e trace=execve," + syscalls + " " + quoted(STLREPORT_EXE) +
        " <<< " + quoted(path));
    traced.calls = contentOf(trace.path());
    if (traced.calls.find("execve(") == std::string::npos) {
        traced.cannot = "strace cannot trace here: " + traced.run.err;
    }
    return traced;
}

// A file of many blocks: strace sees each clone, and one that makes a thread carries
// CLONE_THREAD.
TEST(BlockSourceProgram, StartsNoThreadOnAFileOfManyBlocks)
{
    const std::string text = "solid big\n" + repeated(facet("0 0 1"), 100000) + "endsolid big\n";
    ASSERT_GT(text.size(), 8 * BlockSource::defaultBlockSize);
    const TempFile file(text);
    const ProgramTrace traced = traceProgram("clone,clone3", file.path());
    if (!traced.cannot.empty()) {
        GTEST_SKIP() << traced.cannot;
    }
    EXPECT_EQ(traced.run.status, 0) << traced.run.err;
    EXPECT_EQ(traced.run.out, testsupport::prompt +
                                  "Facets in file: 100000\nX Min: 0\nX Max: 0\nY Min: 0\nY Max: 0\n"
                                  "Z Min: 1\nZ Max: 1\n");
    EXPECT_EQ(traced.calls.find("CLONE_THREAD"), std::string::npos) << traced.calls;
}

// A file just written, which the system's cache holds whole, of one block or of many, and
// a file of many blocks the cache lacks: with Linux's extra the program tells the system
// once that it reads the file in order, and asks for nothing ahead, whose small pages
// would cost more time than the system's own read-ahead; without it, it gives no advice.
TEST(BlockSourceProgram, AsksNothingAheadOfAFileTheCacheHoldsOrLacks)
{
    for (const std::size_t facets : {std::size_t{1}, std::size_t{20000}, std::size_t{50000}}) {
        const TempFile file("solid s\n" + repeated(facet("0 0 1"), facets) + "endsolid s\n");
        const bool cold = facets == 50000;
        if (cold) {
            ASSERT_GE(contentOf(file.path()).size() / BlockSource::defaultBlockSize, 32U);
            ASSERT_TRUE(testsupport::dropFromCache(file.path())) << std::strerror(errno);
        }
        const ProgramTrace traced = traceProgram("/^fadvise64", file.path());
        if (!traced.cannot.empty()) {
            GTEST_SKIP() << traced.cannot;
        }
        EXPECT_EQ(traced.run.status, 0) << traced.run.err;
        const auto count = [&](const std::string& text) {
            std::size_t found = 0;
            for (auto at = traced.calls.find(text); at != std::string::npos;
                 at = traced.calls.find(text, at + 1)) {
                ++found;
            }
            return found;
        };
        const bool extras = readstl::detail::readsWithLinuxExtras;
        EXPECT_EQ(count("fadvise64"), extras ? 1U : 0U) << facets << " facets:\n" << traced.calls;
        EXPECT_EQ(count("POSIX_FADV_SEQUENTIAL"), extras ? 1U : 0U) << traced.calls;
    }
}

// ---- Failed reads -------------------------------------------------------------------

// A regular file whose read fails: a network device's speed, which a device without
// a link cannot give (EINVAL), yet whose size is a page. Read in small blocks or at
// once, it fails with the same message, when the scan asks for the block.
TEST(BlockSourceFailure, ThrowsTheMessageOfAReadThatFails)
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
    EXPECT_EQ(messageOf(path), expected);

    FileInBlocks blocks(path, 16); // reads nothing that fails yet
    EXPECT_THROW(blocks.source().next({}), STLFileError);
}

// A signal whose handler was set without SA_RESTART, as a caller's may be, interrupts a
// read of a pipe that waits for its writer: the read is made again, the scan goes on,
// and the caller's errno is as it was.
TEST(BlockSourceFailure, ReadsAgainAfterASignal)
{
    std::array<int, 2> ends{};
    ASSERT_EQ(pipe(ends.data()), 0) << std::strerror(errno);
    struct sigaction interrupting {};
    interrupting.sa_handler = [](int) {};
    sigemptyset(&interrupting.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGUSR1, &interrupting, &before), 0);
    const std::string file = "solid part\n" + facet("0 0 1") + "endsolid part\n";
    const pid_t reader = getpid();
    const pid_t writer = fork();
    ASSERT_GE(writer, 0) << std::strerror(errno);
    if (writer == 0) {
        // The header, then signals for as long as the reader waits for the rest.
        close(ends[0]);
        bool written = write(ends[1], file.data(), 11) == 11;
        for (int i = 0; i < 20; ++i) {
            usleep(10000);
            kill(reader, SIGUSR1);
        }
        written = written && write(ends[1], file.data() + 11, file.size() - 11) ==
                                 static_cast<ssize_t>(file.size() - 11);
        _exit(written ? 0 : 1);
    }
    close(ends[1]);
    const std::string name = "/dev/fd/" + std::to_string(ends[0]);
    std::string failure;
    std::int32_t facets = 0;
    int errnoAfter = 0;
    try {
        errno = EDOM;
        const ReadSTL stl(name);
        errnoAfter = errno;
        facets = stl.getNumFacets();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    int status = 0;
    waitpid(writer, &status, 0);
    sigaction(SIGUSR1, &before, nullptr);
    close(ends[0]);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(facets, 1);
    EXPECT_EQ(errnoAfter, EDOM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// ---- The scan's outcome -------------------------------------------------------------

struct OutcomeCase {
    const char* name;
    std::string text;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class ScanOutcome : public testing::TestWithParam<OutcomeCase> {};

// Read in small blocks, the scan ends as it does on the file read in one block: also
// where it stops early or throws with blocks to come.
TEST_P(ScanOutcome, IsTheOutcomeOfOneBlock)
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
    BlockSource, ScanOutcome,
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

// ---- A file that grows while it is read -----------------------------------------------

void append(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

struct GrowthCase {
    const char* name;
    std::string atOpen;
    std::string appended;
};

void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.name; }

class GrowingFile : public testing::TestWithParam<GrowthCase> {};

// A file still being written is read as its reads return it: what was appended before
// a read is read, and once a read has found the end nothing more is. Neither read nor
// kept part may land outside the buffer, whatever size the file had when it was
// opened, which AddressSanitizer checks here.
TEST_P(GrowingFile, IsReadAsItsReadsReturnIt)
{
    const std::string& atOpen = GetParam().atOpen;
    const std::string grown = atOpen + GetParam().appended;
    for (const std::size_t blockSize :
         std::initializer_list<std::size_t>{1, 7, 64, 769, 4096, BlockSource::defaultBlockSize}) {
        SCOPED_TRACE("block size " + std::to_string(blockSize));
        {
            const TempFile file(atOpen);
            FileInBlocks blocks(file.path(), blockSize);
            append(file.path(), GetParam().appended);
            readstl::detail::LineWords lineWords(blocks.source());
            EXPECT_EQ(testsupport::linesOf(lineWords), testsupport::splitPlainly(grown))
                << "grown before a read";
        }
        {
            const TempFile file(atOpen);
            FileInBlocks blocks(file.path(), blockSize);
            readstl::detail::LineWords lineWords(blocks.source());
            append(file.path(), GetParam().appended);
            // The first read finds the end of a file smaller than a block.
            const std::string& read = atOpen.size() < blockSize ? atOpen : grown;
            EXPECT_EQ(testsupport::linesOf(lineWords), testsupport::splitPlainly(read))
                << "grown after the first read";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    BlockSource, GrowingFile,
    testing::Values(
        GrowthCase{"SmallFileGrowsManyBlocks", "solid grown\nfacet normal 1",
                   " 2 3\n outer loop\n endloop\nendfacet\n" + manyFacets(300) + "endsolid\n"},
        GrowthCase{"EmptyFileGrows", "", "solid grown\n" + manyFacets(20) + "endsolid\n"},
        GrowthCase{"LargeFileGrows", "solid grown\n" + manyFacets(100),
                   std::string(5000, ' ') + "x\n" + manyFacets(100) + "endsolid\n"}),
    testsupport::CaseName());

// ---- The program --------------------------------------------------------------------

// The report comes after "endsolid" near the front of a file of many blocks, and the
// program ends with no more reading.
TEST(BlockSourceProgram, ReportsAtAnEarlyEndsolidOfAFileOfManyBlocks)
{
    const std::string header = "solid big\n" + facet("0 0 1") + "endsolid big\n";
    const TempFile file(header + std::string(64 * BlockSource::defaultBlockSize, 'x'));
    const Outcome run = runWithInput(file.path() + "\n");
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, testsupport::unitZReport);
    EXPECT_EQ(run.err, "");
}

} // namespace
