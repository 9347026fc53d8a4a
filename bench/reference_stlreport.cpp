// SPDX-License-Identifier: MIT
// The plain reading with the same dialogue as stlreport: the benchmark's baseline.
#include "reference/ReferenceSTL.hpp"

#include <exception>
#include <iostream>
#include <string>

// Asks for a file name, builds one ReferenceSTL from it and prints that object's facet count and
// six extents, while a standard exception along the way ends the run with status 1.
int main()
{
    try {
        std::cout << "Enter name of STL file: " << std::endl;
        std::string filename;
        // Extraction stops at white space, so "my part.stl" yields "my".
        std::cin >> filename;
        const ReferenceSTL stl1(filename);
        std::cout << "Facets in file: " << stl1.getNumFacets() << std::endl;
        std::cout << "X Min: " << stl1.getXmin() << std::endl;
        std::cout << "X Max: " << stl1.getXmax() << std::endl;
        std::cout << "Y Min: " << stl1.getYmin() << std::endl;
        std::cout << "Y Max: " << stl1.getYmax() << std::endl;
        std::cout << "Z Min: " << stl1.getZmin() << std::endl;
        std::cout << "Z Max: " << stl1.getZmax() << std::endl;
    } catch (const std::exception& error) {
        // By now standard output already holds the prompt, so the message goes to standard error.
        std::cerr << "reference: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
