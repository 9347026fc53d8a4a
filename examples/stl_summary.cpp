// SPDX-License-Identifier: MIT
// stl_summary: one line for each ASCII STL file named on the command line, with its facet
// count and the extents of its facet normals, then the total. A file that cannot be read
// is reported on standard error and the next one is read all the same; the exit status is
// 1 when any failed.
//   stl_summary FILE...
#include <ReadSTL.hpp>

#include <cstdint>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: stl_summary FILE...\n";
        return 2;
    }
    std::int64_t totalFacets = 0;
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string filename = argv[i];
        try {
            const ReadSTL stl(filename); // the whole scan
            std::cout << filename << ": " << stl.getNumFacets() << " facets, normals X "
                      << stl.getXmin() << " to " << stl.getXmax() << ", Y " << stl.getYmin()
                      << " to " << stl.getYmax() << ", Z " << stl.getZmin() << " to "
                      << stl.getZmax() << '\n';
            totalFacets += stl.getNumFacets();
            continue;
        } catch (const STLNumberPlace& place) {
            // A bad number: the file, its line and the word. Caught first, as it is also
            // a std::invalid_argument or std::out_of_range whose what() is std::stod's.
            std::cerr << "stl_summary: " << place.message() << '\n';
        } catch (const std::runtime_error& error) {
            // STLFileError and std::overflow_error name the file themselves.
            std::cerr << "stl_summary: " << error.what() << '\n';
        } catch (const std::exception& error) {
            std::cerr << "stl_summary: " << filename << ": " << error.what() << '\n';
        }
        ++failed;
    }
    std::cout << "total: " << totalFacets << " facets in " << argc - 1 - failed << " of "
              << argc - 1 << " files\n";
    return failed == 0 ? 0 : 1;
}
