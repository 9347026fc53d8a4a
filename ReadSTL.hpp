// ReadSTL: scans one ASCII STL file and keeps its facet count and the extents
// of the facet normals as written in the file.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

// The file could not be read to its "endsolid" line.
class STLFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ReadSTL {
public:
    explicit ReadSTL(std::string filename)
    {
        errno = 0;
        std::ifstream inputfile(filename);
        if (!inputfile.is_open()) {
            throw STLFileError(filename + ": cannot open the file: " + std::strerror(errno));
        }
        std::string line;
        std::string token;
        long lineNumber = 0;
        readLine(inputfile, line, lineNumber, filename);
        std::istringstream lineStream(line);
        lineStream >> token;

        const auto nextLine = [&] {
            readLine(inputfile, line, lineNumber, filename);
            lineStream.str(line);
            lineStream.clear();
            lineStream >> token;
        };

        while (true) {
            nextLine();
            if (token == "facet") {
                lineStream >> token;  // "normal"
                lineStream >> token;
                foldExtent(toDouble(token), Xmin, Xmax);
                lineStream >> token;
                foldExtent(toDouble(token), Ymin, Ymax);
                lineStream >> token;
                foldExtent(toDouble(token), Zmin, Zmax);
                do {
                    nextLine();
                    if (token == "outer") {
                        do {
                            nextLine();
                            if (token == "vertex") {
                                lineStream >> token >> token >> token;
                            }
                        } while (token != "endloop");
                    }
                } while (token != "endfacet");
                countFacet(filename);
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
    static void readLine(std::ifstream& inputfile, std::string& line, long& lineNumber,
                         const std::string& filename)
    {
        errno = 0;
        if (std::getline(inputfile, line)) {
            ++lineNumber;
            return;
        }
        if (inputfile.bad()) {
            throw STLFileError(filename + ": cannot read the file: " + std::strerror(errno));
        }
        if (lineNumber == 0) {
            throw STLFileError(filename + ": the file is empty");
        }
        throw STLFileError(filename + ": the file ends at line " + std::to_string(lineNumber) +
                           " before its \"endsolid\" line");
    }

    static double toDouble(const std::string& word) { return std::stod(word); }

    // Strict comparisons on purpose: an equal value, -0 against 0, or a NaN never
    // replaces what the first facet stored.
    void foldExtent(double coord, double& smallest, double& largest) const
    {
        if (smallest > coord || numFacet == 0) {
            smallest = coord;
        }
        if (coord > largest || numFacet == 0) {
            largest = coord;
        }
    }

    void countFacet(const std::string& filename)
    {
        if (numFacet == std::numeric_limits<std::int32_t>::max()) {
            throw std::overflow_error(filename + ": more than " + std::to_string(numFacet) +
                                      " facets, more than the count can hold");
        }
        ++numFacet;
    }

    std::int32_t numFacet = 0;
    double Xmin = 0.0;
    double Xmax = 0.0;
    double Ymin = 0.0;
    double Ymax = 0.0;
    double Zmin = 0.0;
    double Zmax = 0.0;
};
