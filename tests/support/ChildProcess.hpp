// SPDX-License-Identifier: MIT
// Runs a command in a child process, the built stlreport or a bash script that runs
// it, with the given text on standard input, and collects what it wrote. Standard
// output can also be set up the way a shell cannot easily set it up: closed, or a
// pipe whose reader has gone; and the child can be put under limits on its address
// space or on the size of the files it writes. A guard ends the child and everything
// it started when it runs too long, so that a hang fails the test instead of stalling
// the suite.
#pragma once

#include "TempFile.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

enum class Output { captured, devFull, closed, pipeWithoutReader };

struct ChildLimits {
    std::optional<rlim_t> addressSpace;
    std::optional<rlim_t> fileSize; // on what it writes; the signal it would raise is ignored
};

struct Outcome {
    int status = -1; // the exit status, or -1 when a signal ended the child
    int signal = 0;
    bool timedOut = false; // the guard ended it
    std::string out;
    std::string err;
};

inline std::string quoted(const std::string& text)
{
    std::string result = "'";
    for (const char c : text) {
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

// sigaction, unlike signal, is safe between fork and exec.
inline void setDisposition(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

// Long enough for a run on a slow machine or under an emulator.
constexpr std::chrono::seconds childTimeout{30};

// `command`, found on the PATH, with `input` on standard input. The child leads a
// process group of its own, which the guard ends as a whole.
inline Outcome runChild(const std::vector<std::string>& command, const std::string& input,
                        Output output = Output::captured, const ChildLimits& limits = {})
{
    Outcome outcome;
    const TempFile in(input);
    const TempFile out("");
    const int inFd = open(in.path().c_str(), O_RDONLY | O_CLOEXEC);
    // A pipe, which no limit on file sizes touches.
    int errPipe[2] = {-1, -1};
    const int errFd = pipe2(errPipe, O_CLOEXEC) == 0 ? errPipe[1] : -1;
    int outFd = -1;
    int pipeEnds[2] = {-1, -1};
    if (output == Output::captured) {
        outFd = open(out.path().c_str(), O_WRONLY | O_CLOEXEC);
    } else if (output == Output::devFull) {
        outFd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    } else if (output == Output::pipeWithoutReader && pipe2(pipeEnds, O_CLOEXEC) == 0) {
        close(pipeEnds[0]);
        outFd = pipeEnds[1];
    }
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    if (command.empty() || inFd < 0 || errFd < 0 || (output != Output::closed && outFd < 0)) {
        ADD_FAILURE() << "cannot set up the child's files";
        return outcome;
    }
    const pid_t child = fork();
    if (child == 0) {
        // Only calls that are safe between fork and exec.
        setpgid(0, 0);
        dup2(inFd, STDIN_FILENO);
        dup2(errFd, STDERR_FILENO);
        if (output == Output::closed) {
            close(STDOUT_FILENO);
        } else {
            dup2(outFd, STDOUT_FILENO);
        }
        // The test harness may ignore SIGPIPE; the program must meet the default.
        setDisposition(SIGPIPE, SIG_DFL);
        if (limits.addressSpace) {
            const rlimit limit{*limits.addressSpace, *limits.addressSpace};
            setrlimit(RLIMIT_AS, &limit);
        }
        if (limits.fileSize) {
            setDisposition(SIGXFSZ, SIG_IGN);
            const rlimit limit{*limits.fileSize, *limits.fileSize};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (child > 0) {
        setpgid(child, child); // as the child does, whichever comes first
    }
    close(inFd);
    close(errFd);
    if (outFd >= 0) {
        close(outFd);
    }
    if (child < 0) {
        close(errPipe[0]);
        ADD_FAILURE() << "cannot start the child";
        return outcome;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + childTimeout;
    const auto left = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
            .count();
    };
    // Standard error until its last writer has closed it, then the child's end; at the
    // deadline the guard ends the child's whole group, before the child is reaped.
    std::array<char, 4096> buffer{};
    bool errClosed = false;
    for (pollfd errEnd{errPipe[0], POLLIN, 0}; !errClosed && left() > 0;) {
        if (poll(&errEnd, 1, static_cast<int>(left())) <= 0) {
            continue;
        }
        const ssize_t got = read(errPipe[0], buffer.data(), buffer.size());
        if (got > 0) {
            outcome.err.append(buffer.data(), static_cast<std::size_t>(got));
        }
        errClosed = got == 0 || (got < 0 && errno != EINTR);
    }
    int status = 0;
    pid_t ended = 0;
    while (errClosed && (ended = waitpid(child, &status, WNOHANG)) == 0 && left() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended == 0) {
        outcome.timedOut = true;
        kill(-child, SIGKILL);
        ended = waitpid(child, &status, 0);
    }
    close(errPipe[0]);
    if (ended != child) {
        ADD_FAILURE() << "cannot wait for the child";
        return outcome;
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.out = contentOf(out.path());
    return outcome;
}

// The built stlreport.
inline std::vector<std::string> stlreport() { return {STLREPORT_EXE}; }

inline Outcome runWithInput(const std::string& input) { return runChild(stlreport(), input); }

// A bash script, with nothing on standard input.
inline Outcome runScript(const std::string& script) { return runChild({"bash", "-c", script}, ""); }
