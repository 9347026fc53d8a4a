// Writes a well-formed ASCII STL file of N facets in the layout common exporters
// use: indented lines and numbers in %e notation. Random unit normals and
// vertices come from a fixed seed, so every run writes the same file.
//
//   generate_stl FACETS [--cr] > file.stl
//
// With --cr the lines end in a carriage return alone.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: generate_stl FACETS [--cr]\n");
        return 2;
    }
    const long facets = std::atol(argv[1]);
    const char* const end = argc > 2 && std::strcmp(argv[2], "--cr") == 0 ? "\r" : "\n";

    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    std::normal_distribution<double> gauss;

    std::printf("solid generated%s", end);
    for (long i = 0; i < facets; ++i) {
        double n[3] = {gauss(random), gauss(random), gauss(random)};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (double& c : n) {
            c /= length;
        }
        std::printf("  facet normal %e %e %e%s    outer loop%s", n[0], n[1], n[2], end, end);
        for (int v = 0; v < 3; ++v) {
            std::printf("      vertex %e %e %e%s", coordinate(random), coordinate(random),
                        coordinate(random), end);
        }
        std::printf("    endloop%s  endfacet%s", end, end);
    }
    std::printf("endsolid generated%s", end);
    return 0;
}
