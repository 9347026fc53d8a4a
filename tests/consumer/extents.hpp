// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The extents of the facet normals, as "(x, y, z) to (x, y, z)".
std::string normalExtents(const std::string& path);
