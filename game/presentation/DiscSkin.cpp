/*
 * Builds a disc's visible model from a template and grows it in. SetSkinModel has to succeed, or
 * `model` be set as a field, before ScaleOutInit has anything to scale.
 */
#include "game/presentation/DiscSkin.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"

namespace Corvel
{

void DiscSkin::Fields(FieldVisitor& v)
{
    v("model", model);
    v("modelRenderers", modelRenderers);
}

void DiscSkin::SetSkinModel(const TemplateRef& skinTemplate)
{
    const TemplateLibrary* library = TemplateLibrary::Current();
    const ObjectTemplate* found = library != nullptr ? library->Find(skinTemplate.name) : nullptr;
    if (found == nullptr)
    {
        Log::Error("DiscSkin", "SetSkinModel() - no template \"" + skinTemplate.name + "\"");
        return;
    }
    GameObject& instance = runtime().Instantiate(*found, &gameObject());
    model = Ref<GameObject>(&instance);
    // The old entries belong to the previous model; the list must describe only the new one.
    modelRenderers.clear();
    std::vector<MeshRenderer*> renderers;
    instance.GetComponentsInChildren<MeshRenderer>(renderers, true);
    for (MeshRenderer* renderer : renderers)
    {
        modelRenderers.emplace_back(renderer);
    }
}

void DiscSkin::ScaleOutInit()
{
    GameObject* shown = model.get();
    if (shown == nullptr)
    {
        return;
    }
    Transform& t = shown->transform();
    // Read before the scale is zeroed, since it is the tween's end value. OutBack overshoots it
    // briefly, then settles on it.
    const glm::vec3 full = t.localScale();
    t.SetLocalScale(glm::vec3(0.0f));
    DOScale(t, full, kGrowDuration).SetEase(Ease::OutBack);
}

} // namespace Corvel
