#pragma once

#include <span>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/AssetRef.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace Corvel::UI
{

enum class ImageType
{
    Simple, ///< the sprite stretched over the rectangle
    Sliced, ///< nine slices: the sprite's border keeps its size, the middle stretches
    Filled, ///< only `fillAmount` of the rectangle is shown
};

enum class FillMethod
{
    Horizontal,
    Vertical,
    Radial360,
};

inline std::span<const std::string_view> EnumNames(ImageType)
{
    static constexpr std::string_view names[] = {"Simple", "Sliced", "Filled"};
    return names;
}

inline std::span<const std::string_view> EnumNames(FillMethod)
{
    static constexpr std::string_view names[] = {"Horizontal", "Vertical", "Radial360"};
    return names;
}

/// A piece of an image's mesh: a rectangle and the part of the texture on it.
struct ImagePiece
{
    UIRect rect;
    UIRect uv;
};

/// A picture in a rectangle: a sprite (a texture with an optional nine-slice border), or without
/// one a generated rounded rectangle with `cornerRadius` and an optional outline. Filled images
/// show part of themselves: from the left or right (Horizontal, `fillOrigin` 0 left, 1 right),
/// the bottom or top (Vertical, 0 bottom, 1 top), or a sweep around the centre (Radial360,
/// starting at 0 bottom, 1 right, 2 top, 3 left, clockwise unless `fillClockwise` is false).
class Image : public Graphic
{
    CORVEL_COMPONENT(Image)
public:
    /// The sprite by texture name (TextureLibrary); `sprite` is set from it when empty.
    AssetRef spriteName;
    TexturePtr sprite;
    /// Nine-slice border in texture pixels: left, bottom, right, top (one pixel = one canvas unit).
    glm::vec4 spriteBorder{0.0f};
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f; ///< 0..1
    bool fillClockwise = true;
    /// Without a sprite: the rounded rectangle's corner radius in canvas units (0: square corners).
    float cornerRadius = 0.0f;
    float outlineWidth = 0.0f; ///< canvas units; 0: no outline
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};

    void Fields(FieldVisitor& v) override;
    void Populate(UIMeshBuilder& builder, const glm::vec4& color) override;
    bool HitTest(glm::vec2 localPoint) const override;

    /// The shared texture of a rounded corner (a quarter of a disc per corner).
    static TexturePtr RoundedCornerTexture();
    /// A rounded square's outline band (the outside minus the inside), for corners whose size is
    /// 1, with corner radius `radius` and band `width` as fractions of it (shared per pair).
    static TexturePtr FrameTexture(float radius, float width);

protected:
    void Awake() override;

private:
    void AddShape(UIMeshBuilder& builder, const UIRect& rect, float radius, const glm::vec4& color);
    void EmitPieces(UIMeshBuilder& builder, const std::vector<ImagePiece>& pieces, const glm::vec4& color);
    /// The outline band over the whole rectangle.
    void AddFrame(UIMeshBuilder& builder, const UIRect& rect, float radius, float width,
                  const glm::vec4& color);
};

} // namespace Corvel::UI
