/*
 * Wraps bit numbers and remainders into range, and exports a mesh by building the whole text in
 * memory before the file is opened.
 */
#include "game/presentation/Utils.h"

#include <charconv>
#include <fstream>
#include <string>

#include "engine/core/Log.h"

namespace Corvel
{

namespace
{
/// Locale-independent shortest round-trip text, so a ',' decimal separator can never appear.
void AppendNumber(std::string& out, float value)
{
    char buffer[32];
    // The shortest text of a float takes about 15 characters, as in -1.1754944e-38, so 32 are
    // enough and the error code is not read. No terminator is written, hence the append up to
    // result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}
} // namespace

bool Utils::Contains(std::uint32_t mask, int layer)
{
    // Masking keeps the shift within 0..31, since a shift by 32 or more is undefined: layer 33
    // tests bit 1 and layer -1 tests bit 31.
    return ((mask >> (static_cast<unsigned>(layer) & 31u)) & 1u) != 0u;
}

int Utils::Mod(int x, int modulo)
{
    if (modulo == 0)
    {
        Log::Error("Utils", "Mod(): the modulo must not be 0");
        return 0;
    }
    // In 64 bits, so that adding the modulo back cannot overflow.
    const std::int64_t m = modulo;
    // The inner remainder takes the sign of x, so m is added and the remainder taken again: for -1
    // and 5, -1 + 5 = 4, and for 7 and 5, 2 + 5 = 7, which gives 2.
    return static_cast<int>(((x % m) + m) % m);
}

bool Utils::SaveMeshInFile(const Mesh& msh, const std::filesystem::path& file_path)
{
    // Integer division leaves out an incomplete last triangle: 7 indices give 2 face lines.
    const std::size_t triangleCount = msh.triangles.size() / 3;
    std::string text = "OFF\n";
    text += std::to_string(msh.vertices.size()) + " " + std::to_string(triangleCount) + " " +
            std::to_string(msh.triangles.size()) + "\n";
    for (const auto& vertex : msh.vertices)
    {
        AppendNumber(text, vertex.x);
        text += ' ';
        AppendNumber(text, vertex.y);
        text += ' ';
        AppendNumber(text, vertex.z);
        text += '\n';
    }
    for (std::size_t t = 0; t < triangleCount; ++t)
    {
        text += "3 " + std::to_string(msh.triangles[3 * t]) + " " + std::to_string(msh.triangles[3 * t + 1]) +
                " " + std::to_string(msh.triangles[3 * t + 2]) + "\n";
    }

    // Binary mode keeps '\n' as a single byte on Windows too.
    std::ofstream file(file_path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered text, so the test below also catches a write that fails only at
    // this point.
    file.close();
    if (!file)
    {
        Log::Error("Utils", "SaveMeshInFile() could not write " + file_path.string());
        return false;
    }
    return true;
}

} // namespace Corvel
