/*
 * Prints the facet count of the one STL file named as argument.
 */
#include <ReadSTL.hpp>

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        return 2;
    }
    const ReadSTL stl(argv[1]);
    std::cout << stl.getNumFacets() << '\n';
    return 0;
}
