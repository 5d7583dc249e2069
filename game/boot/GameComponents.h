#pragma once

namespace Corvel
{

/// Registers every component type templates may name (engine and game). Safe to call twice.
void RegisterGameComponents();

} // namespace Corvel
