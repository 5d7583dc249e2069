/*
 * Keeps one process-wide map from name to shared material, next to a fixed list of accepted shader
 * names. Find() returns the stored pointer itself, so a change made through it reaches every
 * holder of that material. The two halves are independent: Register() does not check the shader.
 */
#include "engine/render/MaterialLibrary.h"

#include <algorithm>
#include <array>
#include <map>

namespace Corvel
{

namespace
{
std::map<std::string, MaterialPtr, std::less<>>& Library()
{
    // Created on first use, so registration does not depend on the initialization order of other
    // statics.
    static std::map<std::string, MaterialPtr, std::less<>> library;
    return library;
}

// The size is written by hand: raising it without adding a name would leave an empty entry, and
// IsKnownShader("") would then return true.
constexpr std::array<std::string_view, 14> kShaderNames{"Lit",
                                                        "Unlit",
                                                        "Transparent",
                                                        "Additive",
                                                        "Sprite",
                                                        "Text",
                                                        "Sky",
                                                        "TargetZone",
                                                        "Dust",
                                                        "Water",
                                                        "Hidden/OutlineDepth",
                                                        "Hidden/ContrastDebugger",
                                                        "Hidden/GrayscaleDebugger",
                                                        "Hidden/PostProcessGrade"};
} // namespace

void MaterialLibrary::Register(MaterialPtr material)
{
    if (material)
    {
        // The key is a copy taken now, so renaming the material later does not move its entry.
        std::string name = material->name;
        Library()[std::move(name)] = std::move(material);
    }
}

MaterialPtr MaterialLibrary::Find(std::string_view name)
{
    auto it = Library().find(name);
    return it == Library().end() ? nullptr : it->second;
}

std::vector<std::string> MaterialLibrary::Names()
{
    // The map is ordered, so the names come out sorted.
    std::vector<std::string> names;
    for (const auto& [name, material] : Library())
    {
        names.push_back(name);
    }
    return names;
}

void MaterialLibrary::Clear()
{
    // Materials still held elsewhere live on; just the library's references go.
    Library().clear();
}

std::span<const std::string_view> MaterialLibrary::ShaderNames()
{
    return kShaderNames;
}

bool MaterialLibrary::IsKnownShader(std::string_view shader)
{
    return std::find(kShaderNames.begin(), kShaderNames.end(), shader) != kShaderNames.end();
}

} // namespace Corvel
