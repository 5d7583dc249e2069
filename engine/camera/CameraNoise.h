#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace Corvel
{

/// Procedural shake of a virtual camera: a noise profile scaled by an amplitude gain and played
/// at a frequency gain. Shakes write the gains; the camera brain adds Sample(time) to the live
/// camera's placement. At rest (amplitude 0) it moves nothing.
class CameraNoise : public Component
{
    CORVEL_COMPONENT(CameraNoise)
public:
    std::string profile;        ///< name of the noise profile the designer picked
    float amplitudeGain = 0.0f; ///< multiplies the profile's amplitudes; 0 is at rest
    float frequencyGain = 1.0f; ///< multiplies the profile's frequencies; 1 plays it as authored

    void Fields(FieldVisitor& v) override;

    /// Puts the noise at rest: amplitude 0, frequency 1.
    void Rest();
    bool atRest() const { return amplitudeGain == 0.0f; }

    /// The offset, in world units, the noise adds to the camera's position at `time` seconds.
    /// Deterministic: the same time and gains always give the same offset.
    glm::vec3 Sample(double time) const;
};

} // namespace Corvel
