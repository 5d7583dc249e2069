/*
 * Keeps one process-wide map from clip name to shared clip, built on first use.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <functional>
#include <map>

namespace Corvel
{

namespace
{
std::map<std::string, AudioClipPtr, std::less<>>& Library()
{
    static std::map<std::string, AudioClipPtr, std::less<>> library;
    return library;
}
} // namespace

void AudioClipLibrary::Register(AudioClipPtr clip)
{
    if (clip)
    {
        // A second clip with the same name replaces the first; holders of the old pointer keep it.
        Library()[clip->name()] = std::move(clip);
    }
}

AudioClipPtr AudioClipLibrary::Find(std::string_view name)
{
    auto it = Library().find(name);
    return it == Library().end() ? nullptr : it->second;
}

void AudioClipLibrary::Clear()
{
    Library().clear();
}

} // namespace Corvel
