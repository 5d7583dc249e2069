/*
 * Builds interface pieces in layers: Element creates the object and its rectangle, and the other
 * helpers go through it, directly or by way of Stretch, Card, Label or Shape, and then add their
 * look. The helpers create objects in the current Runtime and return references into them, which
 * callers use for further changes. Siblings made later lie over earlier ones, so shadows and
 * backdrops are created first.
 */
#include "game/ui/PopupLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RaycastArea.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/PushButton.h"
#include "game/ui/UiIcons.h"

namespace Corvel::UI::PopupLook
{

RectTransform& Element(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size)
{
    GameObject& object = Runtime::Current().CreateObject(name, &parent);
    RectTransform* rect = object.AddComponent<RectTransform>();
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return *rect;
}

RectTransform& Stretch(GameObject& parent, const std::string& name)
{
    RectTransform& rect = Element(parent, name, glm::vec2(0.0f), glm::vec2(0.0f));
    // With the anchors on opposite corners and a zero size delta, the rectangle equals the
    // parent's and follows it when it changes size.
    rect.anchorMin = glm::vec2(0.0f);
    rect.anchorMax = glm::vec2(1.0f);
    return rect;
}

Image& Card(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size, glm::vec4 color,
            float radius)
{
    // The shadow is a sibling of the face, not its child, and is made first so that it lies
    // beneath. Moving or hiding the returned face therefore leaves the shadow where it is.
    RectTransform& shadowRect = Element(parent, name + "Shadow", position + glm::vec2(0.0f, -12.0f), size);
    Image* shadow = shadowRect.gameObject().AddComponent<Image>();
    shadow->color = kShadow;
    shadow->cornerRadius = radius;
    // Only the face may take touches; the shadow's lower edge would otherwise catch them too.
    shadow->raycastTarget = false;
    RectTransform& faceRect = Element(parent, name, position, size);
    Image* face = faceRect.gameObject().AddComponent<Image>();
    face->color = color;
    face->cornerRadius = radius;
    return *face;
}

Text& Label(GameObject& parent, const std::string& name, const std::string& text, glm::vec2 position,
            glm::vec2 size, float fontSize, glm::vec4 color)
{
    RectTransform& rect = Element(parent, name, position, size);
    UI::Text* label = rect.gameObject().AddComponent<UI::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    // Touches pass through the text to what lies below, which lets a press on a button's label
    // reach the button.
    label->raycastTarget = false;
    label->shrinkToFit = true;
    return *label;
}

PushButton& Button(GameObject& parent, const std::string& name, const std::string& label, glm::vec2 position,
                   glm::vec2 size, glm::vec4 color)
{
    // A radius of half the height rounds the ends fully: a 130 by 130 button becomes a circle of
    // radius 65.
    Image& face = Card(parent, name, position, size, color, size.y * 0.5f);
    GameObject& object = face.gameObject();
    PushButton* button = object.AddComponent<PushButton>();
    // The label is a child of the face and moves with it. It is inset by 20 at each side and 5
    // above and below, and its type follows the button's height: 130 gives 49.4.
    UI::Text& text = Label(object, "Label", label, glm::vec2(0.0f), size - glm::vec2(40.0f, 10.0f),
                           size.y * 0.38f, glm::vec4(1.0f));
    text.effect = TextEffect::Shadow;
    text.effectDistance = glm::vec2(0.0f, -3.0f);
    button->m_text = Ref<UI::Text>(&text);
    return *button;
}

Image& Backdrop(GameObject& popup)
{
    RectTransform& rect = Stretch(popup, "Modal");
    Image* modal = rect.gameObject().AddComponent<Image>();
    modal->color = kBackdrop;
    return *modal;
}

GameObject& Frame(GameObject& popup, glm::vec2 position, glm::vec2 size)
{
    // An object that already has a rectangle keeps its layout; only a bare one is stretched over
    // its parent here.
    if (popup.GetComponent<RectTransform>() == nullptr)
    {
        RectTransform* rect = popup.AddComponent<RectTransform>();
        rect->anchorMin = glm::vec2(0.0f);
        rect->anchorMax = glm::vec2(1.0f);
        rect->sizeDelta = glm::vec2(0.0f);
    }
    // The backdrop comes before the card so that it lies behind it.
    Backdrop(popup);
    return Card(popup, "Body", position, size, kCard, 64.0f).gameObject();
}

// It has a touch area but no image. It starts switched off, so the owner activates it when input
// must be held back.
GameObject& ClickBlocker(GameObject& owner)
{
    RectTransform& rect = Stretch(owner, "BlockClick");
    rect.gameObject().AddComponent<RaycastArea>();
    rect.gameObject().SetActive(false);
    return rect.gameObject();
}

Image& Shape(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size, glm::vec4 color,
             float radius)
{
    Image* image = PopupLook::Element(parent, name, position, size).gameObject().AddComponent<Image>();
    image->color = color;
    image->cornerRadius = radius;
    image->raycastTarget = false;
    return *image;
}

Image& Icon(GameObject& parent, const std::string& name, glm::vec2 position, float size,
            const std::string& icon)
{
    // A radius of zero keeps the corners square, and one size serves for both width and height.
    Image& image = Shape(parent, name, position, glm::vec2(size), glm::vec4(1.0f), 0.0f);
    // The texture's name is recorded beside the loaded sprite, and both come from the same icon
    // key.
    image.spriteName = AssetRef{UiIcons::TextureName(icon)};
    image.sprite = UiIcons::Get(icon);
    return image;
}

Text& WhiteLabel(GameObject& parent, const std::string& name, const std::string& text, glm::vec2 position,
                 glm::vec2 size, float fontSize)
{
    Text& label = PopupLook::Label(parent, name, text, position, size, fontSize, glm::vec4(1.0f));
    // Label wraps by default; here a long line may run past its box sideways instead.
    label.horizontalOverflow = HorizontalWrapMode::Overflow;
    label.effect = TextEffect::Shadow;
    label.effectDistance = glm::vec2(0.0f, -4.0f);
    label.effectColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.3f);
    return label;
}

} // namespace Corvel::UI::PopupLook
