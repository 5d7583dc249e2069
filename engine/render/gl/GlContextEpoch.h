#pragma once

#include <cstdint>

namespace Corvel::Gl
{

/// Counts GL renderers made in this process. GPU copies kept in meshes and textures remember the
/// epoch they were made in: a copy from an earlier (destroyed) renderer is rebuilt, and is never
/// deleted through a context that does not own it.
class GlContextEpoch
{
public:
    /// A new renderer starts: earlier GPU copies are stale from now on.
    static std::uint64_t Begin();
    /// The renderer ends: nothing may be deleted until the next one begins.
    static void End();
    static std::uint64_t current();
    /// True when a GPU object made in `epoch` still lives in the current context.
    static bool Live(std::uint64_t epoch);
};

} // namespace Corvel::Gl
