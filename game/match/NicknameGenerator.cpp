/*
 * Hands out random names from a list that is copied from the resource on first use and again after
 * the resource is replaced.
 */
#include "game/match/NicknameGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace Corvel
{

void NicknameGenerator::SetResource(std::vector<std::string> lines)
{
    s_resource = std::move(lines);
    m_nicknames.clear();
    m_initialized = false;
}

void NicknameGenerator::Init()
{
    m_nicknames = s_resource;
    // Set even for an empty list, so the warning comes once per load and not at every draw.
    m_initialized = true;
    if (m_nicknames.empty())
    {
        Log::Warning("NicknameGenerator", "the \"nicknames\" resource has no names; opponents stay nameless");
    }
}

std::string NicknameGenerator::GetRandomNickname()
{
    if (!m_initialized)
    {
        Init();
    }
    if (m_nicknames.empty())
    {
        return {};
    }
    const int index = Random::Shared().Range(0, static_cast<int>(m_nicknames.size()));
    return m_nicknames[static_cast<std::size_t>(index)];
}

} // namespace Corvel
