#pragma once

#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace Corvel
{

/// The clips of the running game by name (sounds are made in code at start-up, so audio sources
/// in content name their clip and find it here when they play).
class AudioClipLibrary
{
public:
    static void Register(AudioClipPtr clip);
    /// Null when no clip has that name.
    static AudioClipPtr Find(std::string_view name);
    static void Clear();
};

} // namespace Corvel
