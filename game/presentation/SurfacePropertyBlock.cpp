/*
 * Stores named shader values in two plain lists, one for floats and one for vectors, searched
 * linearly by exact name. Setters overwrite an existing entry or append a new one, so through them
 * a name appears at most once per list. The lists are independent: one name may hold both a float
 * and a vector.
 */
#include "game/presentation/SurfacePropertyBlock.h"

#include <algorithm>

namespace Corvel
{

namespace
{
// List deduces as const or not, so the setters get an iterator they can write through and the
// getters a read-only one.
template <class List> auto FindNamed(List& list, std::string_view name)
{
    return std::find_if(list.begin(), list.end(), [name](const auto& entry) { return entry.name == name; });
}
} // namespace

void SurfacePropertyBlock::SetFloat(std::string_view name, float value)
{
    if (auto it = FindNamed(floats, name); it != floats.end())
    {
        it->value = value;
        return;
    }
    floats.push_back({std::string(name), value});
}

void SurfacePropertyBlock::SetVector(std::string_view name, const glm::vec4& value)
{
    if (auto it = FindNamed(vectors, name); it != vectors.end())
    {
        it->value = value;
        return;
    }
    vectors.push_back({std::string(name), value});
}

float SurfacePropertyBlock::GetFloat(std::string_view name, float fallback) const
{
    const auto it = FindNamed(floats, name);
    return it != floats.end() ? it->value : fallback;
}

glm::vec4 SurfacePropertyBlock::GetVector(std::string_view name, const glm::vec4& fallback) const
{
    const auto it = FindNamed(vectors, name);
    return it != vectors.end() ? it->value : fallback;
}

bool SurfacePropertyBlock::HasFloat(std::string_view name) const
{
    return FindNamed(floats, name) != floats.end();
}

bool SurfacePropertyBlock::HasVector(std::string_view name) const
{
    return FindNamed(vectors, name) != vectors.end();
}

void SurfacePropertyBlock::Clear()
{
    floats.clear();
    vectors.clear();
}

} // namespace Corvel
