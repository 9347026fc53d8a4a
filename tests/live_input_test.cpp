// SPDX-License-Identifier: MIT
// Input that arrives while the program runs: a pipe whose writer stays, and a
// terminal that reports an end and then has more to give.
#include "ChildProcess.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

const std::string cube = "solid cube\n" + testsupport::facet("0 0 1") + "endsolid cube\n";

// A file descriptor closed at the end of the test.
struct Descriptor {
    int fd;
    explicit Descriptor(int descriptor)
        : fd(descriptor)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
};

bool writeAll(int fd, const std::string& text)
{
    return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// The report comes at once after "endsolid", while the writer still holds the pipe
// open: the program neither waits for a full block nor for the end of the input.
TEST(LiveInput, PipeHeldOpenAfterEndsolidIsReportedAtOnce)
{
    const std::string fifo = testing::TempDir() + "stlreport-fifo-" + std::to_string(getpid());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    // Read and write, so that opening does not wait for the program to open it.
    const Descriptor writer(open(fifo.c_str(), O_RDWR));
    ASSERT_GE(writer.fd, 0) << std::strerror(errno);
    ASSERT_TRUE(writeAll(writer.fd, cube));

    const Outcome outcome = runWithInput(fifo + "\n");
    unlink(fifo.c_str());
    EXPECT_FALSE(outcome.timedOut) << "it waited for the writer";
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, testsupport::unitZReport);
}

// A terminal gives "endso", then an end of input (Ctrl-D), then "lid". The end is
// final: "lid" stays unread, and the file ends at its second line.
TEST(LiveInput, NothingIsReadAfterTheEnd)
{
    const Descriptor terminal(posix_openpt(O_RDWR | O_NOCTTY));
    if (terminal.fd < 0 || grantpt(terminal.fd) != 0 || unlockpt(terminal.fd) != 0) {
        GTEST_SKIP() << "no pseudo-terminal here: " << std::strerror(errno);
    }
    const std::string name = ptsname(terminal.fd);
    const Descriptor user(open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    ASSERT_GE(user.fd, 0) << std::strerror(errno);
    termios settings{};
    ASSERT_EQ(tcgetattr(user.fd, &settings), 0);
    settings.c_lflag |= ICANON;
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ASSERT_EQ(tcsetattr(user.fd, TCSANOW, &settings), 0);
    const char endOfInput = static_cast<char>(settings.c_cc[VEOF]);
    ASSERT_TRUE(writeAll(terminal.fd, "solid t\nendso" + std::string(2, endOfInput) + "lid\n"));

    const Outcome outcome = runWithInput(name + "\n");
    EXPECT_FALSE(outcome.timedOut) << "it waited for more input";
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "stlreport: " + name + ": the file ends at line 2 before its \"endsolid\" line\n")
        << "another message: it read past the end";
    char rest[16] = {};
    EXPECT_EQ(read(user.fd, rest, sizeof rest), 4);
    EXPECT_EQ(std::string(rest), "lid\n");
}

} // namespace
