// SPDX-License-Identifier: MIT
// A report that cannot be written is a failure: one line on standard error and
// status 1. A pipe whose reader has gone ends the program by SIGPIPE, as the system
// does by default.
#include "ChildProcess.hpp"
#include "TempFile.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>

namespace {

const std::string stlText = "solid one\n" + testsupport::facet("0 0 1") + "endsolid one\n";
const std::string& wholeReport = testsupport::unitZReport;

std::string writeError(int error)
{
    return "stlreport: write error: " + std::string(std::strerror(error)) + "\n";
}

struct FailedWriteCase {
    const char* name;
    Output output;
    ChildLimits limits;
    int error;                      // that the message names
    std::optional<std::string> out; // what reached a captured output
};

void PrintTo(const FailedWriteCase& c, std::ostream* os) { *os << c.name; }

class FailedWrite : public testing::TestWithParam<FailedWriteCase> {};

TEST_P(FailedWrite, FailsWithOneLine)
{
    const FailedWriteCase& c = GetParam();
    const TempFile stl(stlText);
    const Outcome run = runChild(stlreport(), stl.path() + "\n", c.output, c.limits);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, writeError(c.error));
    if (c.out) {
        EXPECT_EQ(run.out, *c.out);
    }
}

// The prompt fits under the limit on the file's size, the report does not.
constexpr rlim_t promptAndABit = 30;

INSTANTIATE_TEST_SUITE_P(
    WriteError, FailedWrite,
    testing::Values(FailedWriteCase{"FullDevice", Output::devFull, {}, ENOSPC, std::nullopt},
                    FailedWriteCase{"ClosedOutput", Output::closed, {}, EBADF, std::nullopt},
                    FailedWriteCase{"ReportCutShortAfterThePrompt",
                                    Output::captured,
                                    {{}, promptAndABit},
                                    EFBIG,
                                    wholeReport.substr(0, promptAndABit)}),
    testsupport::CaseName());

TEST(WriteError, FailedScanKeepsItsOwnMessage)
{
    const TempFile stl("solid cut\nfacet normal 0 0 1\n");
    const Outcome run = runChild(stlreport(), stl.path() + "\n", Output::devFull);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "stlreport: " + stl.path() +
                           ": the file ends at line 2 before its \"endsolid\" line\n");
}

TEST(WriteError, WholeReportEndsWithStatusZero)
{
    const TempFile stl(stlText);
    const Outcome run =
        runChild(stlreport(), stl.path() + "\n", Output::captured, {{}, wholeReport.size()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, wholeReport);
    EXPECT_EQ(run.err, "");
}

// The prompt is the first write.
TEST(WriteError, PipeWithoutReaderEndsBySigpipe)
{
    const TempFile stl(stlText);
    const Outcome run = runChild(stlreport(), stl.path() + "\n", Output::pipeWithoutReader);
    EXPECT_EQ(run.signal, SIGPIPE);
    EXPECT_EQ(run.err, "");
}

// As with `stlreport | head -c 10`, but without the race: the program gets its file
// name only once head has taken the prompt's first bytes and gone, so the report's
// first write meets a pipe without reader. The script prints the program's status,
// which bash gives as 128 and the signal's number.
TEST(WriteError, ReaderLeavingAfterThePromptEndsBySigpipe)
{
    const char* const script = R"(set -euo pipefail
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkfifo "$folder/in" "$folder/out"
"$1" <"$folder/in" >"$folder/out" &
exec 3>"$folder/in"       # held open, so the program waits for its file name
head -c 10 <"$folder/out"
printf '%s\n' "$2" >&3
exec 3>&-
status=0
wait "$!" || status=$?
echo " $status"
)";
    const TempFile stl(stlText);
    const Outcome run = runChild({"bash", "-c", script, "bash", STLREPORT_EXE, stl.path()}, "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Enter name " + std::to_string(128 + SIGPIPE) + "\n");
    EXPECT_EQ(run.err, "");
}

} // namespace
