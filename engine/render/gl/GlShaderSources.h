#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Corvel::Gl
{

/// How a shader of the library draws: which pass, how it blends.
enum class ShaderBlend
{
    Opaque,
    Alpha,    ///< src alpha, one minus src alpha; no depth write
    Additive, ///< src alpha, one; no depth write
};

/// GLSL text of one shader of the library (without the version line, which the program adds so
/// the same text also builds as GLSL ES 3.00).
struct GlShaderSource
{
    std::string vertex;
    std::string fragment;
    ShaderBlend blend = ShaderBlend::Opaque;
    bool fullScreen = false; ///< drawn as one screen-covering triangle (sky, image effects)
};

/// The library's shader of that name ("Lit", "Hidden/OutlineDepth", ...); nullopt when unknown.
std::optional<GlShaderSource> FindShaderSource(std::string_view name);

/// The shader that copies "_MainTex" unchanged (image-effect chains).
inline constexpr std::string_view kBlitShader = "Hidden/Blit";
/// Coloured world-space lines (physics debug draw).
inline constexpr std::string_view kLineShader = "Hidden/Lines";
/// Interface triangles with a clip rectangle (the interface pass).
inline constexpr std::string_view kInterfaceShader = "Hidden/Interface";

} // namespace Corvel::Gl
