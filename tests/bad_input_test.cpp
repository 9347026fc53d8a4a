// SPDX-License-Identifier: MIT
// Whatever it is given, stlreport ends cleanly: a failure is status 1, one line on
// standard error and nothing after the prompt; nothing hangs or crashes.
#include "ChildProcess.hpp"
#include "TempFile.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;
using testsupport::prompt;
using testsupport::unitZReport;

void expectCleanFailure(const Outcome& run, const std::string& message)
{
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, prompt);
    EXPECT_EQ(run.err, "stlreport: " + message + "\n");
}

const std::string facet = testsupport::facet("0 0 1");

std::string endsAt(int line)
{
    return "the file ends at line " + std::to_string(line) + " before its \"endsolid\" line";
}

struct BadFile {
    const char* name;
    std::string content;
    std::string message; // after the file's name
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class BadFileTest : public testing::TestWithParam<BadFile> {};

// Each failure: only the prompt on standard output, one line on standard error, status 1.
TEST_P(BadFileTest, FailsCleanly)
{
    const TempFile file(GetParam().content);
    expectCleanFailure(runWithInput(file.path() + "\n"), file.path() + ": " + GetParam().message);
}

// A binary STL file: an 80-byte header, the facet count, and 50 bytes a facet.
std::string binarySTL(const std::string& header, std::uint32_t facets)
{
    std::string file = header;
    file.resize(80, ' ');
    for (int i = 0; i < 4; ++i) {
        file += static_cast<char>(facets >> (8 * i) & 0xFF);
    }
    for (std::uint32_t i = 0; i < facets; ++i) {
        std::string record(50, '\0');
        record[3] = '\x3f'; // a normal component of 0.5, then vertices
        record[10] = '\n';  // a line feed inside, as real float data may hold
        record[20] = static_cast<char>(i);
        file += record;
    }
    return file;
}

const std::string binaryMessage = "the file looks like a binary STL file; only ASCII STL is read";

// The message of a binary-looking file whose size is not the one its header gives.
std::string binaryMessageWith(const std::string& sizes)
{
    return "the file looks like a binary STL file (" + sizes + "); only ASCII STL is read";
}

// A file cut off after each kind of line but two: the empty file and the cut after
// "outer loop" are in the reader's own test of its messages.
INSTANTIATE_TEST_SUITE_P(
    BadInput, BadFileTest,
    testing::Values(
        BadFile{"NotANumber", "solid\nfacet normal 1 x 1\nendfacet\nendsolid\n",
                "line 2: a facet normal holds a word that is not a number: \"x\""},
        BadFile{"OutOfRange", "solid\nfacet normal 1 1 -1e400\nendfacet\nendsolid\n",
                "line 2: a facet normal holds a number outside the range of a double: \"-1e400\""},
        BadFile{"CutAfterHeader", "solid x\n", endsAt(1)},
        BadFile{"CutAfterFacetLine", "solid x\nfacet normal 0 0 1\n", endsAt(2)},
        BadFile{"CutAfterVertex", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 1 2 3\n",
                endsAt(4)},
        BadFile{"CutAfterEndloop", "solid x\n" + facet.substr(0, facet.size() - 9), endsAt(7)},
        BadFile{"CutAfterEndfacet", "solid x\n" + facet, endsAt(8)},
        BadFile{"CutAfterTheNextFacetLine",
                "solid\nfacet normal 1 1 1\n outer loop\n  vertex 0 0 0\n endloop\nendfacet\n"
                "facet normal 1 1 1\n",
                endsAt(7)},
        BadFile{"CutInsideAWord", "solid x\n" + facet + "endso", endsAt(9)},
        BadFile{"CutInsideANumber", "solid x\nfacet normal 0 0 1", endsAt(2)},
        BadFile{"NulBytesAndNoEndLine", "solid\0x\n\0\0\0\nfacet\0 normal\n\0"s,
                binaryMessageWith("27 bytes, less than the 84 of a binary STL header")},
        BadFile{
            "OnlyNulBytes", std::string(1000, '\0'),
            binaryMessageWith("1000 bytes, where the count of 0 facets in its header makes 84")},
        BadFile{"NulInsideANumber", "solid\nfacet normal 1 \0 2\nendfacet\nendsolid\n"s,
                "line 2: a facet normal holds a word that is not a number: \"\\x00\""},
        BadFile{"MegabytesLongHeaderWithoutEnd", "solid " + std::string(8 << 20, 'x'), endsAt(1)},
        BadFile{"MegabytesLongNumber",
                "solid\nfacet normal 1 1 " + std::string(8 << 20, '7') + "\nendfacet\nendsolid\n",
                "line 2: a facet normal holds a number outside the range of a double: \"" +
                    std::string(40, '7') + "\"..."},
        BadFile{"BinarySTL", binarySTL("binary header", 3), binaryMessage},
        BadFile{"BinarySTLWithSolidHeader", binarySTL("solid part", 12), binaryMessage},
        BadFile{"BinarySTLWithoutFacets", binarySTL("solid", 0), binaryMessage},
        BadFile{
            "TruncatedBinarySTL", binarySTL("solid part", 2).substr(0, 150),
            binaryMessageWith("150 bytes, where the count of 2 facets in its header makes 184")}),
    testsupport::CaseName());

TEST(BadInput, BinarySizeDoesNotChangeASuccessfulReport)
{
    // An ASCII file whose size happens to match its "facet count" still reports.
    std::string text =
        "solid " + std::string(73, 'x') + "\n" + "\x08\0\0\0"s + "\n" + facet + "endsolid\n";
    text.insert(text.size() - 9, std::string(84 + 50 * 8 - text.size(), ' '));
    ASSERT_EQ(text.size(), 84u + 50 * 8);
    const TempFile file(text);
    const Outcome run = runWithInput(file.path() + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, unitZReport);
    EXPECT_EQ(run.err, "");
}

TEST(BadInput, MegabytesLongLinesBetweenFacetsArePassedOver)
{
    const TempFile file("solid\n" + std::string(8 << 20, ' ') + "\n" + facet + "endloop" +
                        std::string(8 << 20, 'x') + "\nendsolid\n");
    const Outcome run = runWithInput(file.path() + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, unitZReport);
}

struct BadName {
    const char* name;
    std::string input; // on standard input
    std::string message;
};

void PrintTo(const BadName& c, std::ostream* os) { *os << c.name; }

class BadNameTest : public testing::TestWithParam<BadName> {};

TEST_P(BadNameTest, FailsCleanly)
{
    expectCleanFailure(runWithInput(GetParam().input), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, BadNameTest,
    testing::Values(BadName{"NoSuchFile", "no/such/file.stl\n",
                            "no/such/file.stl: cannot open the file: No such file or directory"},
                    // Only the name's own line tells of a blank in it.
                    BadName{"NameWithABlank", "no/such part.stl\nmore\n",
                            "no/such: cannot open the file: No such file or directory; the name "
                            "is read up to the first blank"},
                    BadName{"MoreOnTheNextLine", "no/such/file.stl \r\nmore\n",
                            "no/such/file.stl: cannot open the file: No such file or directory"},
                    BadName{"Folder", "/\n", "/: cannot read the file: Is a directory"},
                    BadName{"EmptyDevice", "/dev/null\n", "/dev/null: the file is empty"},
                    BadName{"NoInput", "", "no file name was given"},
                    BadName{"WhiteSpaceOnly", " \n\t\n", "no file name was given"}),
    testsupport::CaseName());

TEST(BadInput, FifoWhoseWriterClosesEarly)
{
    const std::string fifo = testing::TempDir() + "stlreport-fifo-" + std::to_string(getpid());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Outcome run = runScript("(printf 'solid x\\nfacet normal 1 1 1\\n' >" + quoted(fifo) +
                                  " &); exec " + quoted(STLREPORT_EXE) + " <<< " + quoted(fifo));
    unlink(fifo.c_str());
    expectCleanFailure(run, fifo + ": " + endsAt(2));
}

// A folder of the test's own, removed with its files; empty path if none was made.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = testing::TempDir() + "stlreport-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Root reads every file, so as root the program runs as user and group 65534, from a
// copy in a folder that user can reach whatever the permissions of the build folder. Under
// an emulator the program is started by a script that starts the program beside it: the
// copy is of the two.
TEST(BadInput, UnreadableFile)
{
    const TempFolder folder;
    ASSERT_FALSE(folder.path().empty()) << "no folder in " << testing::TempDir();
    ASSERT_EQ(chmod(folder.path().c_str(), 0711), 0); // any user may pass through
    const std::string file = folder.path() + "/unreadable.stl";
    std::ofstream(file) << "solid\nendsolid\n";
    ASSERT_EQ(chmod(file.c_str(), 0), 0);

    std::vector<std::string> command = stlreport();
    if (geteuid() == 0) {
        namespace fs = std::filesystem;
        const fs::path started = STLREPORT_EXE;
        for (const fs::path& original : {fs::path(STLREPORT_PROGRAM), started}) {
            const fs::path copy = folder.path() / original.filename();
            fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
            fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
        }
        const std::string program = folder.path() / started.filename();
        command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", program};
        // Whether that user can start the program at all: given no name, it says so.
        const Outcome probe = runChild(command, "");
        if (probe.err != "stlreport: no file name was given\n") {
            GTEST_SKIP() << "as root the test runs the program as user 65534, who cannot run "
                         << program << " (status " << probe.status << "): " << probe.err;
        }
    }
    expectCleanFailure(runChild(command, file), file + ": cannot open the file: Permission denied");
}

} // namespace
