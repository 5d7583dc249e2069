#pragma once

#include <string>
#include <vector>

namespace Corvel
{

/// Names for the computer opponent, drawn from the "nicknames" text resource (one name per line).
/// The content loader reads the resource; the composition root hands it over with SetResource
/// before the first level loads. The list is cached on first use.
class NicknameGenerator
{
public:
    /// The lines of the "nicknames" resource. Drops the cached list, so the next use reads these.
    static void SetResource(std::vector<std::string> lines);
    /// Caches the list from the resource.
    static void Init();
    /// A uniformly chosen nickname, drawn from the shared random source; empty when the list is.
    static std::string GetRandomNickname();
    static bool initialized() { return m_initialized; }
    static const std::vector<std::string>& nicknames() { return m_nicknames; }

private:
    static inline std::vector<std::string> s_resource;
    static inline std::vector<std::string> m_nicknames;
    static inline bool m_initialized = false;
};

} // namespace Corvel
