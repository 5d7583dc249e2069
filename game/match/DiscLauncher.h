#pragma once

#include <glm/vec3.hpp>

#include "engine/core/AssetRef.h"

namespace Corvel
{

class Disc;
class Transform;

/// The touch of the aiming gesture as the player's turn reads it each frame.
struct DragInput
{
    bool began = false; ///< a touch began this frame
    bool held = false;  ///< the touch moved or stayed down this frame
    bool ended = false; ///< the touch ended this frame
};

/// What the turn engine and the opponent AI need from the drag-and-shoot control: spawning the
/// disc of each throw, the player's drag gesture, and the launch both sides share.
class IDiscLauncher
{
public:
    virtual ~IDiscLauncher() = default;

    /// Spawns the disc of a throw from `discTemplate` with the side's zero-based throw `index`; it
    /// becomes the active disc. Null when the template cannot be spawned.
    virtual Disc* SpawnDisc(const TemplateRef& discTemplate, int index) = 0;
    /// The disc of the current throw; null before the first spawn.
    virtual Disc* activeDisc() const = 0;
    /// Launches the active disc with an impulse (its z made positive so every throw goes forward).
    virtual void ShootDisc(const glm::vec3& force) = 0;

    /// The player's touch this frame.
    virtual DragInput ReadDragInput() = 0;
    /// A touch began; false without a disc to throw.
    virtual bool DragStart() = 0;
    /// The touch is held; true while the pull is valid.
    virtual bool Dragging() = 0;
    /// True when the release launched the disc.
    virtual bool DragEnd() = 0;

    /// The slingshot rope's centre the opponent's simulated drag pulls; null without a rope.
    virtual Transform* ropeCenter() const { return nullptr; }
};

} // namespace Corvel
