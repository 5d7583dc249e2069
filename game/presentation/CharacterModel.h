#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Corvel
{

/// The component on every character template: where the held disc model goes, and the end-of-match
/// animations. The figure's animator comes later; until then the triggers it would receive ("Win",
/// "Lose") are recorded in order, so the match flow can be checked.
class CharacterModel : public Component
{
    CORVEL_COMPONENT(CharacterModel)
public:
    static constexpr const char* kWinTrigger = "Win";
    static constexpr const char* kLoseTrigger = "Lose";

    /// Where the held disc model is placed; the model's own object when unset.
    Ref<GameObject> m_discParent;

    void Fields(FieldVisitor& v) override;

    void LaunchWinAnimation();
    void LaunchLooseAnimation();
    /// Back to the default pose.
    void ResetAnim();

    /// The triggers fired since the last reset, oldest first.
    const std::vector<std::string>& firedTriggers() const { return m_firedTriggers; }
    GameObject& discParent() const;

private:
    std::vector<std::string> m_firedTriggers;
};

} // namespace Corvel
