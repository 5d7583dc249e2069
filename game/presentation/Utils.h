#pragma once

#include <cstdint>
#include <filesystem>

#include "engine/core/Mesh.h"

namespace Corvel
{

/// Small static helpers shared by the presentation code.
class Utils
{
public:
    /// True when bit `layer` (modulo 32) of `mask` is set.
    static bool Contains(std::uint32_t mask, int layer);
    /// x modulo `modulo` with the result in 0..modulo-1 for a positive modulo (Mod(-1, 5) is 4).
    /// A modulo of 0 is a fault: logged, and 0 returned.
    static int Mod(int x, int modulo);
    /// Writes `msh` to `file_path` as OFF text, replacing the file: "OFF"; then the vertex count,
    /// the triangle count and the number of triangle indices; one "x y z" line per vertex (shortest
    /// text that reads back to the same float, always with a '.' decimal point); one "3 a b c" line
    /// per triangle. False (and logged) when the file cannot be written.
    static bool SaveMeshInFile(const Mesh& msh, const std::filesystem::path& file_path);
};

} // namespace Corvel
