#include "engine/render/MaterialLibrary.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFields.h"

namespace Corvel
{

namespace
{
std::map<std::string, MaterialPtr, std::less<>>& Library()
{
    static std::map<std::string, MaterialPtr, std::less<>> library;
    return library;
}

constexpr std::array<std::string_view, 13> kShaderNames{"Lit",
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
                                                        "Hidden/GrayscaleDebugger"};
} // namespace

void MaterialLibrary::Register(MaterialPtr material)
{
    if (material)
    {
        Library()[material->name] = std::move(material);
    }
}

MaterialPtr MaterialLibrary::Find(std::string_view name)
{
    auto it = Library().find(name);
    return it == Library().end() ? nullptr : it->second;
}

std::vector<std::string> MaterialLibrary::Names()
{
    std::vector<std::string> names;
    for (const auto& [name, material] : Library())
    {
        names.push_back(name);
    }
    return names;
}

bool MaterialLibrary::empty()
{
    return Library().empty();
}

void MaterialLibrary::Clear()
{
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

std::optional<ContentError> MaterialLibrary::LoadFolder(const std::filesystem::path& folder,
                                                        const std::filesystem::path& relativeTo)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
    {
        return std::nullopt;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
    {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
        {
            files.push_back(entry.path());
        }
    }
    // Sorted so that the first fault reported is always the same one.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files)
    {
        const std::string file =
            relativeTo.empty() ? path.generic_string() : fs::relative(path, relativeTo).generic_string();
        std::ifstream in(path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        if (document.is_discarded() || !document.is_object())
        {
            return ContentError(file, "", "a material record (a JSON object)");
        }
        auto material = std::make_shared<Material>();
        try
        {
            ReadFields(document, file, *material);
        }
        catch (const ContentError& error)
        {
            return error;
        }
        const std::string stem = path.stem().string();
        if (material->name.empty())
        {
            material->name = stem;
        }
        if (material->name != stem)
        {
            return ContentError(file, "name",
                                "the file's own name \"" + stem + "\" (found \"" + material->name + "\")");
        }
        if (!IsKnownShader(material->shader))
        {
            return ContentError(file, "shader",
                                "a shader of the library such as \"Lit\" or \"Sky\" (found \"" +
                                    material->shader + "\")");
        }
        const auto& textures = material->textures();
        for (std::size_t i = 0; i < textures.size(); ++i)
        {
            if (!textures[i].value.empty() && !TextureLibrary::Find(textures[i].value))
            {
                return ContentError(file, "textures[" + std::to_string(i) + "].value",
                                    "a generated texture (no texture named \"" + textures[i].value + "\")");
            }
        }
        Register(std::move(material));
    }
    return std::nullopt;
}

} // namespace Corvel
