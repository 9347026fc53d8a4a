// SPDX-License-Identifier: MIT
// Prints, for each file named on the command line, what ReadSTL makes of it down to
// the last bit: the facet count and each extent's bit pattern in hex, or the kind of
// failure and its message. Builds for different machines must print the same.
#include "ReadSTL.hpp"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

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

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        report(argv[i]);
    }
    return argc > 1 ? 0 : 2;
}
