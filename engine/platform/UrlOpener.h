#pragma once

#include <string>

namespace Corvel
{

/// Opens an address in the device's browser. The default opener asks SDL; tests install one that
/// only records, so no test ever starts a browser.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    /// False when the platform refused the address.
    virtual bool Open(const std::string& url);

    /// The opener the game uses; never null.
    static UrlOpener& Device();
    /// Replaces the opener (tests); null restores the default one.
    static void SetDevice(UrlOpener* opener);
};

/// Opens the address with the current opener.
bool OpenUrl(const std::string& url);

} // namespace Corvel
