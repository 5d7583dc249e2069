#pragma once

namespace Corvel
{

/// The platform's text entry (the on-screen keyboard on phones, typed characters on desktop).
/// It stays off unless a text field has focus, so typing never reaches the game otherwise.
class TextInput
{
public:
    static void Start();
    static void Stop();
    static bool active();
};

} // namespace Corvel
