#pragma once

#include <filesystem>

#include "engine/render/Mesh.h"

namespace Corvel
{

/// Small static helpers shared by the presentation code.
class Utils
{
public:
    /// Writes `msh` to `file_path` as OFF text, replacing the file: "OFF"; then the vertex count,
    /// the triangle count and the number of triangle indices; one "x y z" line per vertex (shortest
    /// text that reads back to the same float, always with a '.' decimal point); one "3 a b c" line
    /// per triangle. False (and logged) when the file cannot be written.
    static bool SaveMeshInFile(const Mesh& msh, const std::filesystem::path& file_path);
};

} // namespace Corvel
