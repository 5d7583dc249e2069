/*
 * Draws one textured rectangle, with the texture either assigned directly or looked up by name in
 * Awake.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/FieldVisitor.h"

namespace Corvel::UI
{

void RawImage::Fields(FieldVisitor& v)
{
    Graphic::Fields(v);
    v("texture", textureName);
    v("uvRect", uvRect);
}

void RawImage::Awake()
{
    // A texture assigned before Awake wins over the name.
    if (!texture && !textureName.empty())
    {
        texture = TextureLibrary::Find(textureName.name);
    }
}

void RawImage::Populate(UIMeshBuilder& builder, const glm::vec4& drawColor)
{
    const UIRect r = rect();
    if (r.size.x <= 0.0f || r.size.y <= 0.0f)
    {
        return;
    }
    builder.SetTexture(texture);
    // z and w are a size, not a far corner: (0.5, 0, 0.5, 1) shows the right half.
    builder.AddRect(r, UIRect{{uvRect.x, uvRect.y}, {uvRect.z, uvRect.w}}, drawColor);
}

} // namespace Corvel::UI
