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
#include <string>

namespace {

const std::string stlText = "solid one\n" + testsupport::facet("0 0 1") + "endsolid one\n";
const std::string& wholeReport = testsupport::unitZReport;

std::string writeError(int error)
{
    return "stlreport: write error: " + std::string(std::strerror(error)) + "\n";
}

TEST(WriteError, FullDeviceFailsWithOneLine)
{
    const TempFile stl(stlText);
    const Outcome run = runChild(stlreport(), stl.path() + "\n", Output::devFull);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, writeError(ENOSPC));
}

TEST(WriteError, ClosedOutputFailsWithOneLine)
{
    const TempFile stl(stlText);
    const Outcome run = runChild(stlreport(), stl.path() + "\n", Output::closed);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, writeError(EBADF));
}

// The prompt fits under the limit on the file's size, the report does not.
TEST(WriteError, ReportCutShortAfterThePromptFails)
{
    const TempFile stl(stlText);
    constexpr rlim_t limit = 30;
    const Outcome run = runChild(stlreport(), stl.path() + "\n", Output::captured, {{}, limit});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, wholeReport.substr(0, limit));
    EXPECT_EQ(run.err, writeError(EFBIG));
}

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

TEST(WriteError, PipeWithoutReaderEndsBySigpipe)
{
    const TempFile stl(stlText);
    const Outcome run = runChild(stlreport(), stl.path() + "\n", Output::pipeWithoutReader);
    EXPECT_EQ(run.signal, SIGPIPE);
    EXPECT_EQ(run.err, "");
}

} // namespace
