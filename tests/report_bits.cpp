// SPDX-License-Identifier: MIT
// Prints, for each file named on the command line, what ReadSTL makes of it down to
// the last bit: the facet count and each extent's bit pattern in hex, or the kind of
// failure and its message. Builds for different machines must print the same.
// With --machine instead, prints what the build compiled and runs on: the reader's
// search primitives, the byte order and FLT_EVAL_METHOD, as
// "SSE2 search, little-endian, FLT_EVAL_METHOD 0".
#include "ReadSTL.hpp"

#include <cfloat>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

std::uint64_t bitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void report(const char* filename)
{
    try {
        const ReadSTL stl(filename);
        std::printf("%s: %" PRId32 " facets", filename, stl.getNumFacets());
        for (const double extent : {stl.getXmin(), stl.getXmax(), stl.getYmin(), stl.getYmax(),
                                    stl.getZmin(), stl.getZmax()}) {
            std::printf(" %016" PRIx64, bitsOf(extent));
        }
        std::printf("\n");
    } catch (const STLFileError& error) {
        std::printf("%s: file error: %s\n", filename, error.what());
    } catch (const std::invalid_argument& error) {
        std::printf("%s: invalid argument: %s\n", filename, error.what());
    } catch (const std::out_of_range& error) {
        std::printf("%s: out of range: %s\n", filename, error.what());
    } catch (const std::overflow_error& error) {
        std::printf("%s: overflow: %s\n", filename, error.what());
    } catch (const std::exception& error) {
        std::printf("%s: other failure: %s\n", filename, error.what());
    }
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
