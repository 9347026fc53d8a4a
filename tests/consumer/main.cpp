// SPDX-License-Identifier: MIT
#include "extents.hpp"

#include <ReadSTL.hpp>

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: stlreport FILE\n";
        return 2;
    }
    try {
        const ReadSTL stl(argv[1]);
        // normalExtents takes a path and builds its own reader, so the file is read a second time
        // here.
        std::cout << stl.getNumFacets() << " facets, normals from " << normalExtents(argv[1])
                  << '\n';
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        // Differs from the 2 for a wrong command line.
        return 1;
    }
    return 0;
}
