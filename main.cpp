// SPDX-License-Identifier: MIT
// stlreport: asks for an ASCII STL file and reports its facet count and the
// extents of its facet normals.
#include "ReadSTL.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Turns a failed scan into one line for the user; the reader's own failures
// already name the file, and a bad number its line and word.
std::string describeFailure(const std::string& filename)
{
    if (filename.empty()) {
        return "no file name was given";
    }
    const std::string name = describeSTLName(filename);
    try {
        throw;
    } catch (const STLNumberPlace& place) {
        return place.message();
    } catch (const STLFileError& error) {
        return error.what();
    } catch (const std::overflow_error& error) {
        return error.what();
    } catch (const std::bad_alloc&) {
        return name + ": out of memory";
    } catch (const std::exception& error) {
        return name + ": " + error.what();
    } catch (...) {
        return name + ": the scan failed";
    }
}

// An extent as the stream prints it, but a NaN with its sign on every C library: some
// print a negative NaN without it.
void printExtent(const char* label, double value)
{
    std::cout << label;
    if (std::isnan(value)) {
        std::cout << (std::signbit(value) ? "-nan" : "nan");
    } else {
        std::cout << value;
    }
    std::cout << std::endl;
}

// Whether the line that gave the name holds more after it: read only once the scan has
// failed, as a name with a blank is then the likely cause.
bool nameLineHoldsMore()
{
    for (int c = std::cin.get(); c != std::char_traits<char>::eof() && c != '\n';
         c = std::cin.get()) {
        if (std::isspace(c) == 0) {
            return true;
        }
    }
    return false;
}

std::string describeWriteError(int error)
{
    return std::string("write error: ") + (error != 0 ? std::strerror(error) : "unknown error");
}

} // namespace

int main()
{
    std::cout << "Enter name of STL file: " << std::endl;
    // Taken at once: the calls that follow may change errno.
    const int promptError = std::cout ? 0 : errno;
    std::string filename;
    std::cin >> filename;

    std::optional<ReadSTL> stl1;
    try {
        stl1.emplace(filename);
    } catch (...) {
        const std::string failure = describeFailure(filename);
        std::cerr << "stlreport: " << failure
                  << (nameLineHoldsMore() ? "; the name is read up to the first blank" : "")
                  << std::endl;
        return 1;
    }

    std::cout << "Facets in file: " << stl1->getNumFacets() << std::endl;
    printExtent("X Min: ", stl1->getXmin());
    printExtent("X Max: ", stl1->getXmax());
    printExtent("Y Min: ", stl1->getYmin());
    printExtent("Y Max: ", stl1->getYmax());
    printExtent("Z Min: ", stl1->getZmin());
    printExtent("Z Max: ", stl1->getZmax());
    // A report that did not reach its reader is a failure, as it is for cat and wc;
    // after a failed write the stream writes nothing more, so errno still tells why.
    if (!std::cout) {
        std::cerr << "stlreport: " << describeWriteError(promptError != 0 ? promptError : errno)
                  << std::endl;
        return 1;
    }
    return 0;
}
