// SPDX-License-Identifier: MIT
#include "extents.hpp"

#include <ReadSTL.hpp>

#include <sstream>

std::string normalExtents(const std::string& path)
{
    const ReadSTL stl(path);
    // A stream of its own has the default format, six significant digits, whatever the caller has
    // set on std::cout.
    std::ostringstream text;
    text << '(' << stl.getXmin() << ", " << stl.getYmin() << ", " << stl.getZmin() << ") to ("
         << stl.getXmax() << ", " << stl.getYmax() << ", " << stl.getZmax() << ')';
    return text.str();
}
