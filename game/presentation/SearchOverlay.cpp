/*
 * Builds a small UI tree in code and keeps its fade group in step with one opacity value. Awake
 * makes the tree and then applies the starting opacity; after that SetAlpha, a tween from DOFade
 * or a direct write to the public field may change it. Both calls stop the previous fade first, so
 * at most one fade drives the value.
 */
#include "game/presentation/SearchOverlay.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Corvel
{

void SearchOverlay::Fields(FieldVisitor& v)
{
    v("alpha", alpha);
    v("m_text", m_text);
}

void SearchOverlay::Awake()
{
    Build();
    ApplyAlpha();
}

void SearchOverlay::Build()
{
    GameObject& self = gameObject();
    // The object becomes a canvas root only when none is found for it; otherwise the sorting order
    // of the existing canvas stays as it is.
    if (UI::Canvas::RootOf(self) == nullptr)
    {
        self.AddComponent<UI::Canvas>()->sortingOrder = kSortingOrder;
    }
    if (self.GetComponent<UI::RectTransform>() == nullptr)
    {
        UI::RectTransform* rect = self.AddComponent<UI::RectTransform>();
        // Anchors at opposite corners with no extra size make the rectangle fill its parent.
        rect->anchorMin = glm::vec2(0.0f);
        rect->anchorMax = glm::vec2(1.0f);
        rect->sizeDelta = glm::vec2(0.0f);
    }
    UI::FadeGroup* group = self.GetComponent<UI::FadeGroup>();
    if (group == nullptr)
    {
        group = self.AddComponent<UI::FadeGroup>();
    }
    group->interactable = false;
    group->blocksRaycasts = false;
    m_group = Ref<UI::FadeGroup>(group);

    Runtime& runtime = this->runtime();
    GameObject& panel = runtime.CreateObject("SearchPanel", &self);
    UI::RectTransform* panelRect = panel.AddComponent<UI::RectTransform>();
    // Both anchors share one point, so sizeDelta is the panel's full size. The corner radius of
    // 100 is half its height of 200, which rounds the ends completely.
    panelRect->anchorMin = panelRect->anchorMax = glm::vec2(0.5f, 0.72f);
    panelRect->sizeDelta = glm::vec2(900.0f, 200.0f);
    UI::Image* backdrop = panel.AddComponent<UI::Image>();
    backdrop->color = glm::vec4(0.09f, 0.11f, 0.2f, 0.85f);
    backdrop->cornerRadius = 100.0f;
    backdrop->outlineWidth = 6.0f;
    backdrop->outlineColor = glm::vec4(1.0f, 1.0f, 1.0f, 0.35f);
    backdrop->raycastTarget = false;

    GameObject& labelObject = runtime.CreateObject("SearchLabel", &panel);
    UI::RectTransform* labelRect = labelObject.AddComponent<UI::RectTransform>();
    labelRect->anchorMin = glm::vec2(0.0f);
    labelRect->anchorMax = glm::vec2(1.0f);
    // Relative to the stretched anchors this takes 60 off the width, leaving the text 840 of the
    // panel's 900.
    labelRect->sizeDelta = glm::vec2(-60.0f, 0.0f);
    UI::Text* label = labelObject.AddComponent<UI::Text>();
    // The label is given m_text only here, so later changes to that field have to be made through
    // label().
    label->text = m_text;
    label->fontSize = 60.0f;
    label->color = glm::vec4(1.0f);
    label->effect = UI::TextEffect::Shadow;
    label->effectDistance = glm::vec2(3.0f, -4.0f);
    m_label = Ref<UI::Text>(label);
}

void SearchOverlay::ApplyAlpha()
{
    if (UI::FadeGroup* group = m_group.get())
    {
        group->alpha = alpha;
    }
}

void SearchOverlay::LateUpdate()
{
    // Picks up direct writes to alpha, which no setter sees.
    ApplyAlpha();
}

void SearchOverlay::SetAlpha(float value)
{
    // A fade left running would overwrite the new value on its next step.
    m_fade.Kill();
    alpha = value;
    ApplyAlpha();
}

Tween SearchOverlay::DOFade(float value, float duration)
{
    m_fade.Kill();
    m_fade = runtime().OwnedSystem<TweenManager>().To([this] { return alpha; },
                                                      [this](float a)
                                                      {
                                                          alpha = a;
                                                          ApplyAlpha();
                                                      },
                                                      value, duration);
    // The tween's lambdas use this, so its lifetime is tied to the component's.
    m_fade.SetTarget(this).SetLifetime(weak_from_this());
    return m_fade;
}

void SearchOverlay::OnDestroy()
{
    m_fade.Kill();
}

UI::FadeGroup* SearchOverlay::group() const
{
    return m_group.get();
}

UI::Text* SearchOverlay::label() const
{
    return m_label.get();
}

} // namespace Corvel
