// SPDX-License-Identifier: MIT
// Runs the built stlreport through the shell and collects what it wrote.
#pragma once

#include "TempFile.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline std::string contentOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string quoted(const std::string& text)
{
    std::string result = "'";
    for (const char c : text) {
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

// Runs a bash script with its standard output and error captured; the status is
// the script's, or 128 plus the signal that ended it.
inline Outcome runScript(const std::string& script)
{
    const TempFile out("");
    const TempFile err("");
    const std::string command =
        "bash -c " + quoted(script) + " >" + quoted(out.path()) + " 2>" + quoted(err.path());
    const int raw = std::system(command.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return {status, contentOf(out.path()), contentOf(err.path())};
}

// stlreport, or another command line that runs it, with `input` on standard input. A
// guard ends it after ten seconds with status 124, so that a hang fails the test
// instead of stalling the suite.
inline Outcome runWithInput(const std::string& input,
                            const std::string& command = quoted(STLREPORT_EXE))
{
    const TempFile in(input);
    return runScript("exec timeout 10 " + command + " <" + quoted(in.path()));
}
