// SPDX-License-Identifier: MIT
// Prints, for each file named on the command line, what ReadSTL makes of it down to
// the last bit: the facet count and each extent's bit pattern in hex, or the kind of
// failure and its message. Builds for different machines must print the same.
// With --machine instead, prints what the build compiled and runs on: the reader's
// search primitives, the byte order and FLT_EVAL_METHOD, as
// "SSE2 search, little-endian, FLT_EVAL_METHOD 0".
#include "ReadSTL.hpp"
#include "TestSupport.hpp"

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

void report(const char* filename)
{
    const testsupport::ScanOutcome outcome =
        testsupport::outcomeOfScan<STLFileError>([&] { return ReadSTL(filename); });
    std::printf("%s: %s\n", filename, testsupport::describe(outcome).c_str());
}

// Found at run time, so that an emulator's byte order shows as well as the compiler's.
std::string_view byteOrder()
{
    const std::uint16_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1 ? "little-endian" : "big-endian";
}

void reportMachine()
{
    const std::string_view search = readstl::detail::machinePrimitives;
    const std::string_view order = byteOrder();
    std::printf("%.*s search, %.*s, FLT_EVAL_METHOD %d\n", static_cast<int>(search.size()),
                search.data(), static_cast<int>(order.size()), order.data(),
                static_cast<int>(FLT_EVAL_METHOD));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "--machine") {
        reportMachine();
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        report(argv[i]);
    }
    return argc > 1 ? 0 : 2;
}
