// SPDX-License-Identifier: MIT
// Runs the built stlreport in a child process set up the way a shell cannot easily
// set it up: standard output closed, or a pipe whose reader has gone, and limits on
// the child's address space or on the size of the files it writes.
#pragma once

#include "RunStlreport.hpp"
#include "TempFile.hpp"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

enum class Output { captured, devFull, closed, pipeWithoutReader };

struct ChildLimits {
    std::optional<rlim_t> addressSpace;
    std::optional<rlim_t> fileSize; // on what it writes; the signal it would raise is ignored
};

struct ChildOutcome {
    int exitStatus = -1; // -1 when a signal ended it
    int signal = 0;
    std::string out;
    std::string err;
};

// sigaction, unlike signal, is safe between fork and exec.
inline void setDisposition(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

// stlreport with `input` on standard input. A guard ends it with SIGALRM after
// `seconds`, so that a hang fails the test instead of stalling the suite.
inline ChildOutcome runChild(const std::string& input, Output output,
                             const ChildLimits& limits = {}, unsigned seconds = 30)
{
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
    ChildOutcome outcome;
    if (inFd < 0 || errFd < 0 || (output != Output::closed && outFd < 0)) {
        ADD_FAILURE() << "cannot set up the child's files";
        return outcome;
    }
    const pid_t child = fork();
    if (child == 0) {
        // Only calls that are safe between fork and exec.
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
        alarm(seconds);
        execl(STLREPORT_EXE, STLREPORT_EXE, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(inFd);
    close(errFd);
    if (outFd >= 0) {
        close(outFd);
    }
    std::array<char, 4096> buffer{};
    for (ssize_t got; (got = read(errPipe[0], buffer.data(), buffer.size())) > 0;) {
        outcome.err.append(buffer.data(), static_cast<std::size_t>(got));
    }
    close(errPipe[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "cannot run the child";
        return outcome;
    }
    outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    outcome.out = contentOf(out.path());
    return outcome;
}
