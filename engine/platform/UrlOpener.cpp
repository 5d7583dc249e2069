#include "engine/platform/UrlOpener.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace Corvel
{
namespace
{
UrlOpener* s_device = nullptr;
} // namespace

bool UrlOpener::Open(const std::string& url)
{
    // Goes straight to the platform's handler for the address: no shell ever sees it.
    if (SDL_OpenURL(url.c_str()) != 0)
    {
        Log::Warning("UrlOpener", std::string("cannot open ") + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

UrlOpener& UrlOpener::Device()
{
    static UrlOpener platform;
    return s_device != nullptr ? *s_device : platform;
}

void UrlOpener::SetDevice(UrlOpener* opener)
{
    s_device = opener;
}

bool OpenUrl(const std::string& url)
{
    return UrlOpener::Device().Open(url);
}

} // namespace Corvel
