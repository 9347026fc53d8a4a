// SPDX-License-Identifier: MIT
// The plain reading of an ASCII STL file: getline, a string stream over each line
// and std::stod for every normal component. It is the oracle of the differential
// fuzzer and the baseline of the benchmark; ReadSTL must agree with it exactly.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

// Raised when no further line can be read before the "endsolid" line.
class ReferenceEndOfInput : public std::runtime_error {
public:
    ReferenceEndOfInput()
        : std::runtime_error("end of input before endsolid")
    {
    }
};

class ReferenceSTL {
public:
    explicit ReferenceSTL(std::string filename) // NOLINT(performance-unnecessary-value-param)
    {
        std::ifstream inputfile(filename);
        std::string line;
        std::string token;
        readLine(inputfile, line);
        std::istringstream lineStream(line);
        lineStream >> token;

        // clear() is needed because reading a line to its end sets the stream's state bits, and
        // later extractions would then all fail. On a blank line the extraction fails and token
        // keeps its old word, which the callers then compare again.
        const auto nextLine = [&] {
            readLine(inputfile, line);
            lineStream.str(line);
            lineStream.clear();
            lineStream >> token;
        };

        while (true) {
            nextLine();
            if (token == "facet") {
                // Skips the word after "facet" without looking at it. The reads that follow leave
                // token unchanged when the line runs out, so "facet normal 1 2" gives Z the value
                // 2.
                lineStream >> token;
                lineStream >> token;
                fold(std::stod(token), Xmin, Xmax);
                lineStream >> token;
                fold(std::stod(token), Ymin, Ymax);
                lineStream >> token;
                fold(std::stod(token), Zmin, Zmax);
                do {
                    nextLine();
                    if (token == "outer") {
                        do {
                            nextLine();
                            if (token == "vertex") {
                                // The chain stops taking words when the line ends, and the last
                                // word read is what the loop condition sees: "vertex 0 0 endloop"
                                // ends the loop.
                                lineStream >> token >> token >> token;
                            }
                        } while (token != "endloop");
                    }
                } while (token != "endfacet");
                // Tested before the increment, which would otherwise overflow a signed integer.
                if (numFacet == INT32_MAX) {
                    throw std::overflow_error("facet count");
                }
                ++numFacet;
            }
            if (token == "endsolid") {
                break;
            }
        }
        inputfile.close();
    }

    std::int32_t getNumFacets() const { return numFacet; }
    double getXmin() const { return Xmin; }
    double getXmax() const { return Xmax; }
    double getYmin() const { return Ymin; }
    double getYmax() const { return Ymax; }
    double getZmin() const { return Zmin; }
    double getZmax() const { return Zmax; }

private:
    static void readLine(std::ifstream& inputfile, std::string& line)
    {
        // A last line without a line feed still counts as read. A file that could not be opened
        // ends up here as well.
        if (!std::getline(inputfile, line)) {
            throw ReferenceEndOfInput();
        }
    }

    void fold(double coord, double& smallest, double& largest) const
    {
        // numFacet is raised only after the whole facet, so the first one replaces the initial
        // zeros, even with NaN. Later a NaN fails both comparisons and changes nothing.
        if (smallest > coord || numFacet == 0) {
            smallest = coord;
        }
        if (coord > largest || numFacet == 0) {
            largest = coord;
        }
    }

    std::int32_t numFacet = 0;
    double Xmin = 0.0;
    double Xmax = 0.0;
    double Ymin = 0.0;
    double Ymax = 0.0;
    double Zmin = 0.0;
    double Zmax = 0.0;
};
