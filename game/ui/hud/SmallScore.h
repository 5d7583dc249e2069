#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

namespace UI
{
class Image;
class Text;
} // namespace UI

/// One throw's slot on a score plate: "-" until the throw is scored, then its points, with a
/// focus ring while it is the throw being played.
class SmallScore : public Component
{
    CORVEL_COMPONENT(SmallScore)
public:
    Ref<UI::Text> m_scoreTxt;
    Ref<UI::Image> m_innerStrokeImg; ///< the focus ring
    std::int32_t score = 0;
    bool isScored = false;

    void Fields(FieldVisitor& v) override;

    void ResetInfo();
    void SetScore(int scoreInc);
    void SetFocus(bool hasFocus);

private:
    Tween m_scoreTween;
    Tween m_ringTween;
};

} // namespace Corvel
