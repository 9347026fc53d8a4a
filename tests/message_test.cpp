// SPDX-License-Identifier: MIT
// Every failure names its place: a bad number its line and word, wherever the file can
// be read again and whichever way the scan read the facet; a file that ends early and
// looks binary its size against its header's count; a long name is cut.
#include "ChildProcess.hpp"
#include "ReadSTL.hpp"
#include "TempFile.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using testsupport::facet;
using testsupport::repeated;

constexpr std::size_t defaultBlock = readstl::detail::BlockSource::defaultBlockSize;

const std::string notANumber = "a facet normal holds a word that is not a number";
const std::string outOfRange = "a facet normal holds a number outside the range of a double";
const std::string belowNormal = "a facet normal holds a number below the smallest normal double, "
                                "which the conversion reports as out of range";

// The message of the scan's failure. A bad number still leaves as the standard
// library's exception, whose what() is std::stod's.
std::string messageOfFailure(const std::string& path, std::size_t blockSize)
{
    try {
        static_cast<void>(readstl::detail::readInBlocks(path, blockSize));
    } catch (const STLNotANumber& error) {
        EXPECT_EQ(static_cast<const std::invalid_argument&>(error).what(),
                  testsupport::stodNotANumber);
        return error.message();
    } catch (const STLNumberOutOfRange& error) {
        EXPECT_EQ(static_cast<const std::out_of_range&>(error).what(), testsupport::stodOutOfRange);
        return error.message();
    } catch (const STLFileError& error) {
        return error.what();
    }
    return "no failure";
}

// A binary STL file: an 80-byte header, the facet count, and 50 bytes a facet, each
// holding NUL bytes, as float data does.
std::string binarySTL(std::uint32_t facets)
{
    std::string file = "solid exported";
    file.resize(80, ' ');
    for (int i = 0; i < 4; ++i) {
        file += static_cast<char>(facets >> (8 * i) & 0xFF);
    }
    for (std::uint32_t i = 0; i < facets; ++i) {
        std::string record(50, '\0');
        record[3] = '\x3f';
        record[10] = '\n';
        file += record;
    }
    return file;
}

std::string binaryLooking(const std::string& sizes)
{
    return "the file looks like a binary STL file" + (sizes.empty() ? "" : " (" + sizes + ")") +
           "; only ASCII STL is read";
}

std::string crlf(std::string text)
{
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) {
        text.insert(at, "\r");
    }
    return text;
}

struct FailingFile {
    const char* name;
    std::string content;
    std::size_t blockSize;
    std::string message; // after the file's name
};

void PrintTo(const FailingFile& c, std::ostream* os) { *os << c.name; }

class FailingFileTest : public testing::TestWithParam<FailingFile> {};

TEST_P(FailingFileTest, NamesItsPlace)
{
    const TempFile file(GetParam().content);
    EXPECT_EQ(messageOfFailure(file.path(), GetParam().blockSize),
              file.path() + ": " + GetParam().message);
}

// Facets of seven lines after a header line: facet i's facet line is line 2 + 7 i.
const std::string header = "solid part\n";
const std::string good = facet("0 0 1");

INSTANTIATE_TEST_SUITE_P(
    Messages, FailingFileTest,
    testing::Values(
        // Read whole by the usual facet's step: the word's own place gives the line, not
        // the scan's cursor, which has moved on to "endfacet".
        FailingFile{"UsualFacet", header + facet("1 ,5e 2") + "endsolid\n", defaultBlock,
                    "line 2: " + notANumber + ": \",5e\""},
        FailingFile{"UsualFacetPastBlockBoundaries",
                    header + repeated(good, 40) + facet("0 abc 1") + "endsolid\n", 1024,
                    "line 282: " + notANumber + ": \"abc\""},
        // Read word by word: a facet without its loop.
        FailingFile{"WordByWord", header + "facet normal 1 ,5e 2\nendfacet\nendsolid\n",
                    defaultBlock, "line 2: " + notANumber + ": \",5e\""},
        FailingFile{"WordByWordPastBlockBoundaries",
                    header + repeated(good, 40) + "facet normal 0 0 abc\nendfacet\nendsolid\n", 64,
                    "line 282: " + notANumber + ": \"abc\""},
        // Words that cross a block's end are kept as copies: the cursor gives the line.
        FailingFile{"WordCopiedAcrossBlocks",
                    header + good + "facet normal 1 1 abcdefghijk\nendfacet\nendsolid\n", 16,
                    "line 9: " + notANumber + ": \"abcdefghijk\""},
        FailingFile{"CRLFUsualFacet", crlf(header + good + facet("0 0 x") + "endsolid\n"),
                    defaultBlock, "line 9: " + notANumber + ": \"x\""},
        FailingFile{"CRLFWordByWord", crlf(header + good + "facet normal 0 0 x\nendsolid\n"),
                    defaultBlock, "line 9: " + notANumber + ": \"x\""},
        FailingFile{"LastLineWithoutLineFeed", header + good + "facet normal 0 0 x", 16,
                    "line 9: " + notANumber + ": \"x\""},
        FailingFile{"OutOfRangeUsualFacet", header + facet("0 1e999 0") + "endsolid\n",
                    defaultBlock, "line 2: " + outOfRange + ": \"1e999\""},
        FailingFile{"OutOfRangeWordByWord", header + "facet normal 1e-310 0 0\nendsolid\n",
                    defaultBlock, "line 2: " + belowNormal + ": \"1e-310\""},
        // A word longer than the reader keeps is shown as written, read again.
        FailingFile{"LongWordReadAgain",
                    header + "facet normal 1 1 x" + std::string(9000, '9') + "\nendsolid\n",
                    defaultBlock,
                    "line 2: " + notANumber + ": \"x" + std::string(39, '9') + "\"..."},
        FailingFile{"LongNumberReadAgain",
                    header + "facet normal 1 1 0." + std::string(9000, '0') + "1\nendsolid\n",
                    defaultBlock,
                    "line 2: " + belowNormal + ": \"0." + std::string(38, '0') + "\"..."},
        // Cut where no UTF-8 character is split.
        FailingFile{"LongWordCutBetweenCharacters",
                    header + "facet normal x" + repeated("\xc3\xa9", 30) + " 0 0\nendsolid\n",
                    defaultBlock,
                    "line 2: " + notANumber + ": \"x" + repeated("\xc3\xa9", 19) + "\"..."},
        FailingFile{"ControlBytesEscaped", header + "facet normal 1 \x01\x7f\"q\0 0\nendsolid\n"s,
                    defaultBlock, "line 2: " + notANumber + ": \"\\x01\\x7f\"q\\x00\""},
        // A facet line of one word converts the keyword itself.
        FailingFile{"KeywordAlone", header + "facet\nendfacet\nendsolid\n", defaultBlock,
                    "line 2: " + notANumber + ": \"facet\""},
        FailingFile{"KeywordAloneAcrossBlocks", header + good + "facet\nendfacet\nendsolid\n", 4,
                    "line 9: " + notANumber + ": \"facet\""},
        FailingFile{"KeywordAloneBeforeABlank", header + "facet \nendfacet\nendsolid\n",
                    defaultBlock, "line 2: " + notANumber + ": \"facet\""},
        // A blank second line acts as a facet line of no word: the header's "facet" is
        // converted.
        FailingFile{"BlankLineAfterFacetHeader", "facet normal 1 2 3\n\nendfacet\nendsolid\n",
                    defaultBlock, "line 1: " + notANumber + ": \"facet\""},
        FailingFile{"BlankLineAfterFacetHeaderInTheNextBlock",
                    "facet normal 12\n\nendfacet\nendsolid\n", 16,
                    "line 1: " + notANumber + ": \"facet\""},
        FailingFile{"BlankLineAfterFacetHeaderAcrossBlocks",
                    "  facet normal 1 2 3\n\nendfacet\nendsolid\n", 2,
                    "line 1: " + notANumber + ": \"facet\""},
        // A word is named as the lines split it, to its separator, whichever way the
        // facet was read: a control byte that ends a component in the usual facet's
        // step belongs to the word.
        FailingFile{"ControlByteInAWordOfTheUsualFacet",
                    header + good + facet("1 2 abc\x01") + "endsolid\n", defaultBlock,
                    "line 9: " + notANumber + ": \"abc\\x01\""},
        FailingFile{"ControlByteInAWordAcrossBlocks",
                    header + good + facet("1 2 abc\x01") + "endsolid\n", 4,
                    "line 9: " + notANumber + ": \"abc\\x01\""},
        // A word longer than the word store keeps, converted again as a facet line runs
        // out of words, with a blank after it or not.
        FailingFile{"LongWordConvertedAgain",
                    header + "facet " + std::string(5000, 'a') + "\nendsolid\n", defaultBlock,
                    "line 2: " + notANumber + ": \"" + std::string(40, 'a') + "\"..."},
        FailingFile{"LongWordConvertedAgainBeforeABlank",
                    header + "facet " + std::string(5000, 'a') + " \nendsolid\n", defaultBlock,
                    "line 2: " + notANumber + ": \"" + std::string(40, 'a') + "\"..."},
        FailingFile{"LongWordConvertedAgainAcrossBlocks",
                    header + "facet " + std::string(5000, 'a') + " \nendsolid\n", 16,
                    "line 2: " + notANumber + ": \"" + std::string(40, 'a') + "\"..."},
        // Files that end early and look binary.
        FailingFile{
            "CutOffBinary", binarySTL(12).substr(0, 500), defaultBlock,
            binaryLooking("500 bytes, where the count of 12 facets in its header makes 684")},
        FailingFile{
            "PaddedBinary", binarySTL(3) + " ", 64,
            binaryLooking("235 bytes, where the count of 3 facets in its header makes 234")},
        FailingFile{"BinaryOfItsSize", binarySTL(3), defaultBlock, binaryLooking("")},
        FailingFile{"ShorterThanABinaryHeader", "solid\0\0\0"s, defaultBlock,
                    binaryLooking("8 bytes, less than the 84 of a binary STL header")},
        FailingFile{
            "NoNulButControlBytesInItsFirstLine",
            "solid \x1a\x05" + std::string(100, '\x7f') + "\n" + good, defaultBlock,
            binaryLooking("203 bytes, where the count of 2139062143 facets in its header makes "
                          "106953107234")},
        FailingFile{"DelInItsFirstLine", "solid \x7f\n"s, defaultBlock,
                    binaryLooking("8 bytes, less than the 84 of a binary STL header")},
        // Text: blanks of every kind and bytes above 127 in the first line, a control byte
        // after it.
        FailingFile{"CutOffWithBlanksInItsHeader", "solid\tpart\v\f \r\n" + good, defaultBlock,
                    "the file ends at line 8 before its \"endsolid\" line"},
        FailingFile{"CutOffWithUTF8InItsHeader",
                    "solid pi\xc3\xa8"
                    "ce\n" +
                        good,
                    defaultBlock, "the file ends at line 8 before its \"endsolid\" line"},
        FailingFile{"CutOffWithAControlByteAfterItsFirstLine", header + "facet normal 0 0 1 \x01\n",
                    defaultBlock, "the file ends at line 2 before its \"endsolid\" line"},
        // The file read again in 64 KiB parts: the second begins with that line.
        FailingFile{"CutOffWithAControlByteAfterItsFirstLineInALaterPart",
                    "solid x\n" + std::string(65527, 'x') + "\na \x01\n", defaultBlock,
                    "the file ends at line 3 before its \"endsolid\" line"},
        // Only the lower-case word ends the solid.
        FailingFile{"EndLineInCapitals", header + good + "  ENDSOLID part\n", 8,
                    "the file ends at line 9 before its \"endsolid\" line; only the lower-case "
                    "\"endsolid\" ends the solid, not \"ENDSOLID\""},
        // Its first word across the two first parts of the file read again, 64 KiB each.
        FailingFile{"EndLineInCapitalsAcrossParts",
                    "solid x\n" + std::string(65521, 'x') + "\nENDSOLID", defaultBlock,
                    "the file ends at line 3 before its \"endsolid\" line; only the lower-case "
                    "\"endsolid\" ends the solid, not \"ENDSOLID\""},
        FailingFile{"EndLineInCapitalsAcrossPartsWithLineFeed",
                    "solid x\n" + std::string(65521, 'x') + "\nENDSOLID\n", defaultBlock,
                    "the file ends at line 3 before its \"endsolid\" line; only the lower-case "
                    "\"endsolid\" ends the solid, not \"ENDSOLID\""},
        FailingFile{"EndLineInsideAFacet", header + "facet normal 0 0 1\nendsolid\n", defaultBlock,
                    "the file ends at line 3 before its \"endsolid\" line"},
        FailingFile{"EndLineInCapitalsWithoutLineFeed", header + good + "EndSolid", defaultBlock,
                    "the file ends at line 9 before its \"endsolid\" line; only the lower-case "
                    "\"endsolid\" ends the solid, not \"EndSolid\""}),
    testsupport::CaseName());

// ---- The program --------------------------------------------------------------------

void expectFailure(const Outcome& run, const std::string& line)
{
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, testsupport::prompt);
    EXPECT_EQ(run.err, "stlreport: " + line + "\n");
}

// A pipe cannot be read again: the message names the word but no line. What the scan
// read of it tells a binary file as a regular file's second reading does.
TEST(MessagesThroughAPipe, NameTheWordAndTellABinaryFile)
{
    const std::string fifo = testing::TempDir() + "stlreport-fifo-" + std::to_string(getpid());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {header + good + facet("1 ,5e 2") + "endsolid\n", notANumber + ": \",5e\""},
        {header + "facet normal 1e999 0 0\nendsolid\n", outOfRange + ": \"1e999\""},
        {header + good + facet("1 2 abc\x01") + "endsolid\n", notANumber + R"(: "abc\x01")"},
        {header + "facet \nendsolid\n", notANumber + ": \"facet\""},
        // The word the file begins with, converted: still no line.
        {"facet normal 1 2 3\n\nendsolid\n", notANumber + ": \"facet\""},
        {header + good + "ENDSOLID\n", "the file ends at line 9 before its \"endsolid\" line; only "
                                       "the lower-case \"endsolid\" ends the solid, not "
                                       "\"ENDSOLID\""},
        {binarySTL(12).substr(0, 500),
         binaryLooking("500 bytes, where the count of 12 facets in its header makes 684")},
        {header + good, "the file ends at line 8 before its \"endsolid\" line"},
    };
    // The writer opens the FIFO as the program does, and the program's status is kept.
    const std::string script =
        R"(cat "$1" > "$2" & printf '%s\n' "$2" | "$3"; status=$?; wait; exit $status)";
    for (const auto& [content, message] : cases) {
        const TempFile file(content);
        const Outcome run =
            runChild({"bash", "-c", script, "run", file.path(), fifo, stlreport().front()}, "");
        expectFailure(run, std::string(fifo).append(": ").append(message));
    }
    unlink(fifo.c_str());
}

// A name longer than a line is cut in its middle, keeping the folders it starts with
// and the file it ends with; the line and the word still follow.
TEST(MessagesOfALongName, CutItInTheMiddle)
{
    // A folder of this process's own, as builds on other machines run the test at once.
    const std::string top = testing::TempDir() + "stlreport-" + std::to_string(getpid()) + "/";
    std::string folder = top;
    for (int i = 0; i < 3; ++i) {
        folder += std::string(60, static_cast<char>('a' + i)) + "/";
    }
    std::filesystem::create_directories(folder);
    const std::string name = folder + "part.stl";
    std::ofstream(name, std::ios::binary) << header + facet("0 x 1") + "endsolid\n";
    const std::string shown = name.substr(0, 48) + "..." + name.substr(name.size() - 48);
    expectFailure(runWithInput(name + "\n"), shown + ": line 2: " + notANumber + ": \"x\"");
    std::filesystem::remove_all(top);

    // Two megabytes of name, which no system opens, in a message of one short line.
    const std::string huge = "/" + std::string(2 << 20, 'n');
    const Outcome run = runWithInput(huge + "\n");
    expectFailure(run, huge.substr(0, 48) + "..." + huge.substr(huge.size() - 48) +
                           ": cannot open the file: File name too long");
}

TEST(MessagesOfALongName, SplitNoCharacterAndEscapeControlBytes)
{
    // Byte 48 continues a character and so does the 48th from the end.
    const std::string name = "a" + repeated("\xc3\xa9", 60) + "z";
    EXPECT_EQ(testsupport::messageOf(name),
              name.substr(0, 47) + "..." + name.substr(75) +
                  ": cannot open the file: No such file or directory");
    // Not UTF-8: a cut moves by three bytes at most.
    const std::string bytes = "a" + std::string(120, '\x80') + "z";
    EXPECT_EQ(testsupport::messageOf(bytes),
              bytes.substr(0, 45) + "..." + bytes.substr(77) +
                  ": cannot open the file: No such file or directory");
    EXPECT_EQ(testsupport::messageOf("no\x01such\x1b.stl"),
              "no\\x01such\\x1b.stl: cannot open the file: No such file or directory");
}

} // namespace
