// SPDX-License-Identifier: MIT
// Reads file names from standard input, one a line, and prints for each what ReadSTL
// makes of it: the facet count and each extent's bits in hex, or the kind of failure and
// its message. Names come from standard input rather than the command line, which
// Windows passes through its ANSI code page, so that a UTF-8 name arrives as it is.
// With a locale named on the command line, set first, whose decimal point must be a
// comma: the numbers must read the same. Builds for different systems print the same.
#include "ReadSTL.hpp"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

unsigned long long bitsOf(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::string describeScan(const std::string& filename)
{
    try {
        const ReadSTL stl(filename);
        std::string text = std::to_string(stl.getNumFacets()) + " facets";
        for (const double extent : {stl.getXmin(), stl.getXmax(), stl.getYmin(), stl.getYmax(),
                                    stl.getZmin(), stl.getZmax()}) {
            char bits[24];
            std::snprintf(bits, sizeof bits, " %016llx", bitsOf(extent));
            text += bits;
        }
        return text;
    } catch (const STLNotANumber& failure) {
        return "not a number: " + failure.message();
    } catch (const STLNumberOutOfRange& failure) {
        return "out of range: " + failure.message();
    } catch (const STLFileError& failure) {
        return std::string("file error: ") + failure.what();
    } catch (const std::exception& failure) {
        return std::string("other failure: ") + failure.what();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::setlocale(LC_NUMERIC, argv[1]) == nullptr ||
                     std::strcmp(std::localeconv()->decimal_point, ",") != 0)) {
        std::cerr << "report_names: no locale " << argv[1] << " with a decimal comma\n";
        return 2;
    }
    std::string filename;
    while (std::getline(std::cin, filename)) {
        if (!filename.empty() && filename.back() == '\r') {
            filename.pop_back();
        }
        std::cout << filename << ": " << describeScan(filename) << '\n';
    }
    return 0;
}
