/*
 * Keeps one throw's points and shows them on its label and focus ring. Points add up in score
 * until ResetInfo clears them, and each new tween kills the one it replaces.
 */
#include "game/ui/hud/SmallScore.h"

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/RefField.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/ui/hud/HudTweens.h"

namespace Corvel
{

void SmallScore::Fields(FieldVisitor& v)
{
    v("m_scoreTxt", m_scoreTxt);
    v("m_innerStrokeImg", m_innerStrokeImg);
    v("score", score);
    v("isScored", isScored);
}

void SmallScore::ResetInfo()
{
    score = 0;
    isScored = false;
    // Killed before the label is put back, or a running tween could still change it after the
    // reset.
    m_scoreTween.Kill();
    if (UI::Text* text = m_scoreTxt.get())
    {
        text->text = "-";
        text->gameObject().transform().SetLocalScale(glm::vec3(1.0f));
    }
}

void SmallScore::SetScore(int scoreInc)
{
    isScored = true;
    // Adds to what is there: 2 and then 3 show 5.
    score += scoreInc;
    m_scoreTween.Kill();
    if (UI::Text* text = m_scoreTxt.get())
    {
        m_scoreTween = PunchLabel(*text, std::to_string(score), 0.1f, 0.3f, 0, 0.0f);
    }
}

void SmallScore::SetFocus(bool hasFocus)
{
    m_ringTween.Kill();
    if (UI::Image* ring = m_innerStrokeImg.get())
    {
        m_ringTween = UI::DOFade(*ring, hasFocus ? 1.0f : 0.0f, 0.3f).SetEase(Ease::OutSine);
    }
}

} // namespace Corvel
