#include "engine/render/gl/GlShaderSources.h"

namespace Corvel::Gl
{

namespace
{

// Every mesh shader shares this vertex stage: world position, normal, uv and vertex colour.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_proj;
uniform mat3 u_normalMatrix;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out float v_viewDepth;
void main()
{
    vec4 world = u_model * vec4(a_position, 1.0);
    vec4 view = u_view * world;
    v_worldPos = world.xyz;
    v_normal = u_normalMatrix * a_normal;
    v_uv = a_uv;
    v_color = a_color;
    v_viewDepth = view.z;
    gl_Position = u_proj * view;
}
)";

// Shared fragment declarations: the common properties, fog and the grey mix.
constexpr const char* kMeshFragmentCommon = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in float v_viewDepth;
out vec4 o_color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Opacity;
uniform float _Grayscale;
uniform vec4 _Tiling;
uniform float _Time;
uniform int u_fogEnabled;
uniform vec4 u_fogColor;
uniform vec2 u_fogRange;
vec3 applyGrayscale(vec3 c)
{
    float g = dot(c, vec3(0.299, 0.587, 0.114));
    return mix(c, vec3(g), clamp(_Grayscale, 0.0, 1.0));
}
float fogFactor()
{
    if (u_fogEnabled == 0)
        return 0.0;
    return clamp((v_viewDepth - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 0.001), 0.0, 1.0);
}
vec3 applyFog(vec3 c)
{
    return mix(c, u_fogColor.rgb, fogFactor());
}
vec4 baseColor()
{
    return _Color * texture(_MainTex, v_uv * _Tiling.xy) * v_color;
}
)";

// Soft casual lighting: half-Lambert wrap so shadowed sides keep their colour, a small
// highlight driven by glossiness and a faint rim that lifts silhouettes off the background.
constexpr const char* kLitFragment = R"(
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
uniform float _Glossiness;
uniform vec4 _Emission;
void main()
{
    vec4 albedo = baseColor();
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing)
        n = -n;
    vec3 l = -u_lightDir;
    vec3 v = normalize(u_cameraPos - v_worldPos);
    float ndl = dot(n, l);
    float wrap = ndl * 0.5 + 0.5;
    wrap *= wrap;
    vec3 h = normalize(l + v);
    float gloss = clamp(_Glossiness, 0.0, 1.0);
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, gloss)) * gloss * 0.6 * smoothstep(0.0, 0.2, ndl);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    vec3 c = albedo.rgb * (u_ambient * 0.8 + u_lightColor * wrap * 0.7);
    c += u_lightColor * specular + (u_ambient + u_lightColor) * rim * 0.08;
    c += _Emission.rgb;
    c = applyFog(applyGrayscale(c));
    o_color = vec4(c, albedo.a * _Opacity);
}
)";

constexpr const char* kUnlitFragment = R"(
void main()
{
    vec4 c = baseColor();
    o_color = vec4(applyFog(applyGrayscale(c.rgb)), c.a * _Opacity);
}
)";

// Additive glows fade out in fog instead of turning fog-coloured.
constexpr const char* kAdditiveFragment = R"(
void main()
{
    vec4 c = baseColor();
    o_color = vec4(applyGrayscale(c.rgb) * (1.0 - fogFactor()), c.a * _Opacity);
}
)";

constexpr const char* kSpriteFragment = R"(
void main()
{
    vec4 c = baseColor();
    o_color = vec4(applyGrayscale(c.rgb), c.a * _Opacity);
}
)";

constexpr const char* kTextFragment = R"(
void main()
{
    float coverage = texture(_MainTex, v_uv).a;
    vec4 c = _Color * v_color;
    o_color = vec4(applyGrayscale(c.rgb), c.a * coverage * _Opacity);
}
)";

// uv runs 0..1 over the zone quad. The border is measured inwards from a rounded-rectangle
// edge in units of the zone's half size, and antialiased over one pixel.
constexpr const char* kTargetZoneFragment = R"(
uniform vec4 _BorderColor;
uniform float _Invert;
uniform float _PreThickness;
void main()
{
    vec2 p = abs(v_uv * 2.0 - 1.0);
    const float radius = 0.18;
    vec2 q = p - vec2(1.0 - radius);
    float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float inside = -outside;
    float pixel = max(fwidth(inside), 1e-4);
    float shape = clamp(inside / pixel + 0.5, 0.0, 1.0);
    float border = 1.0 - clamp((inside - _PreThickness) / pixel + 0.5, 0.0, 1.0);
    vec4 fill = _Color;
    vec4 edge = _BorderColor;
    if (_Invert > 0.5)
    {
        fill = _BorderColor;
        edge = _Color;
    }
    vec4 c = mix(fill, edge, border) * v_color;
    o_color = vec4(applyGrayscale(c.rgb), c.a * shape * _Opacity);
}
)";

constexpr const char* kDustFragment = R"(
uniform sampler2D _DustTexture;
void main()
{
    vec4 c = _Color * v_color;
    float a = c.a * texture(_DustTexture, v_uv).a * _Opacity;
    o_color = vec4(applyFog(applyGrayscale(c.rgb)), a);
}
)";

// Two crossing ripple trains moving with time; crests catch a soft highlight.
constexpr const char* kWaterFragment = R"(
uniform vec4 _DeepColor;
uniform float _WaveScale;
void main()
{
    vec2 p = v_worldPos.xz * max(_WaveScale, 0.01);
    float w1 = sin(p.x * 1.7 + p.y * 0.6 + _Time * 1.3);
    float w2 = sin(p.x * -0.8 + p.y * 1.9 - _Time * 1.1);
    float w3 = sin((p.x + p.y) * 3.1 + _Time * 2.3) * 0.35;
    float wave = (w1 + w2 + w3) / 2.35 * 0.5 + 0.5;
    vec4 c = mix(_DeepColor, _Color, wave) * v_color;
    float crest = smoothstep(0.82, 0.97, wave);
    vec3 rgb = c.rgb + vec3(crest * 0.18);
    o_color = vec4(applyFog(applyGrayscale(rgb)), c.a * _Opacity);
}
)";

// One triangle covering the screen; v_uv 0..1 across it.
constexpr const char* kFullScreenVertex = R"(
out vec2 v_uv;
void main()
{
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The sky gradient by view direction, with an optional pattern wrapped around the view.
constexpr const char* kSkyFragment = R"(
in vec2 v_uv;
out vec4 o_color;
uniform mat4 u_invViewProj;
uniform vec3 u_cameraPos;
uniform vec4 _TopColor;
uniform vec4 _HorizonColor;
uniform vec4 _BottomColor;
uniform sampler2D _MainTex;
uniform int u_hasMainTex;
uniform vec4 _Tiling;
uniform vec4 _Offset;
uniform vec4 _PreOffset;
uniform float _Grayscale;
void main()
{
    vec4 farPoint = u_invViewProj * vec4(v_uv * 2.0 - 1.0, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - u_cameraPos);
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(_HorizonColor.rgb, _TopColor.rgb, pow(y, 0.6))
                      : mix(_HorizonColor.rgb, _BottomColor.rgb, pow(-y, 0.6));
    if (u_hasMainTex != 0)
    {
        vec2 uv = vec2(atan(dir.x, dir.z) / 6.2831853 + 0.5, y * 0.5 + 0.5);
        vec4 pattern = texture(_MainTex, uv * _Tiling.xy + _Offset.xy + _PreOffset.xy);
        c = mix(c, pattern.rgb, pattern.a);
    }
    float g = dot(c, vec3(0.299, 0.587, 0.114));
    o_color = vec4(mix(c, vec3(g), clamp(_Grayscale, 0.0, 1.0)), 1.0);
}
)";

constexpr const char* kBlitFragment = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D _MainTex;
void main()
{
    o_color = texture(_MainTex, v_uv);
}
)";

// Outlines where the view depth jumps between a pixel and its neighbours. The threshold grows
// with distance so surfaces seen at a grazing angle far away do not outline.
constexpr const char* kOutlineFragment = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform float _Width;
uniform float _DepthThreshold;
uniform float _ThresholdScale;
uniform vec4 _Color;
uniform vec4 _ScreenRes;
uniform mat4 _ClipToView;
float viewDepth(vec2 uv)
{
    float d = texture(_CameraDepthTexture, uv).r;
    vec4 view = _ClipToView * vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    return view.z / view.w;
}
void main()
{
    vec4 source = texture(_MainTex, v_uv);
    vec2 texel = 1.0 / max(_ScreenRes.xy, vec2(1.0));
    // _Width 16 is a line of about 1.5 pixels on a 960-pixel-high screen; it scales with the screen.
    float reach = max(_Width / 16.0 * 1.5 * _ScreenRes.y / 960.0, 1.0);
    vec2 o = texel * reach;
    float centre = viewDepth(v_uv);
    float threshold = _DepthThreshold * (1.0 + centre * _ThresholdScale * 0.05);
    float jump = 0.0;
    jump = max(jump, abs(viewDepth(v_uv + vec2(o.x, 0.0)) - centre));
    jump = max(jump, abs(viewDepth(v_uv - vec2(o.x, 0.0)) - centre));
    jump = max(jump, abs(viewDepth(v_uv + vec2(0.0, o.y)) - centre));
    jump = max(jump, abs(viewDepth(v_uv - vec2(0.0, o.y)) - centre));
    float edge = smoothstep(threshold, threshold * 1.5, jump);
    o_color = vec4(mix(source.rgb, _Color.rgb, edge * _Color.a), source.a);
}
)";

// Marks edges whose brightness step is below the threshold: outlines that will not read.
constexpr const char* kContrastFragment = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D _MainTex;
uniform float _Width;
uniform float _Threshold;
uniform vec4 _ScreenRes;
uniform vec4 _Color;
float luma(vec2 uv)
{
    return dot(texture(_MainTex, uv).rgb, vec3(0.299, 0.587, 0.114));
}
void main()
{
    vec4 source = texture(_MainTex, v_uv);
    vec2 o = max(_Width, 1.0) / max(_ScreenRes.xy, vec2(1.0));
    float centre = luma(v_uv);
    float step = 0.0;
    step = max(step, abs(luma(v_uv + vec2(o.x, 0.0)) - centre));
    step = max(step, abs(luma(v_uv - vec2(o.x, 0.0)) - centre));
    step = max(step, abs(luma(v_uv + vec2(0.0, o.y)) - centre));
    step = max(step, abs(luma(v_uv - vec2(0.0, o.y)) - centre));
    float weakEdge = step > 0.01 && step < _Threshold ? 1.0 : 0.0;
    o_color = vec4(mix(source.rgb, _Color.rgb, weakEdge * max(_Color.a, 0.5)), source.a);
}
)";

// The picture in grey (how it reads without colour); with _Debug on, greys darker than the
// threshold are flagged in magenta.
constexpr const char* kGrayscaleFragment = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D _MainTex;
uniform float _Treshold;
uniform float _Debug;
void main()
{
    vec4 source = texture(_MainTex, v_uv);
    float g = dot(source.rgb, vec3(0.299, 0.587, 0.114));
    vec3 c = vec3(g);
    if (_Debug > 0.5 && g < _Treshold)
        c = mix(c, vec3(1.0, 0.0, 0.6), 0.6);
    o_color = vec4(c, source.a);
}
)";

// The camera's colour grade and vignette, in display values: exposure (stops) and a colour filter
// scale the picture, contrast pushes it away from mid grey, saturation away from its own grey; the
// vignette then mixes towards its colour with the distance from the centre, reaching _Intensity
// in the corners and fading in over the outer _Smoothness of the way (1 at a corner).
constexpr const char* kPostProcessGradeFragment = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D _MainTex;
uniform float _Exposure;
uniform vec4 _ColorFilter;
uniform float _Contrast;
uniform float _Saturation;
uniform vec4 _VignetteColor;
uniform float _VignetteIntensity;
uniform float _VignetteSmoothness;
void main()
{
    vec4 source = texture(_MainTex, v_uv);
    vec3 c = source.rgb * exp2(_Exposure) * _ColorFilter.rgb;
    c = (c - 0.5) * _Contrast + 0.5;
    float grey = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = clamp(mix(vec3(grey), c, _Saturation), 0.0, 1.0);
    float d = length((v_uv - 0.5) * 2.0) * 0.70710678;
    float soft = clamp(_VignetteSmoothness, 0.001, 1.0);
    float v = clamp(_VignetteIntensity, 0.0, 1.0) * smoothstep(1.0 - soft, 1.0, d);
    o_color = vec4(mix(c, _VignetteColor.rgb, v), source.a);
}
)";

constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProj;
out vec4 v_color;
void main()
{
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

constexpr const char* kLineFragment = R"(
in vec4 v_color;
out vec4 o_color;
void main()
{
    o_color = v_color;
}
)";

// Interface triangles in their canvas's units, dropped outside the batch's clip rectangle.
constexpr const char* kInterfaceVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_canvas;
void main()
{
    v_uv = a_uv;
    v_color = a_color;
    v_canvas = a_position.xy;
    gl_Position = u_matrix * vec4(a_position, 1.0);
}
)";

constexpr const char* kInterfaceFragment = R"(
uniform sampler2D u_texture;
uniform vec4 u_clip;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_canvas;
out vec4 o_color;
void main()
{
    if (v_canvas.x < u_clip.x || v_canvas.y < u_clip.y || v_canvas.x > u_clip.z || v_canvas.y > u_clip.w)
    {
        discard;
    }
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

GlShaderSource Mesh(const char* fragment, ShaderBlend blend)
{
    return {kMeshVertex, std::string(kMeshFragmentCommon) + fragment, blend, false};
}

GlShaderSource FullScreen(const char* fragment)
{
    return {kFullScreenVertex, fragment, ShaderBlend::Opaque, true};
}

} // namespace

std::optional<GlShaderSource> FindShaderSource(std::string_view name)
{
    if (name == "Lit" || name.empty())
        return Mesh(kLitFragment, ShaderBlend::Opaque);
    if (name == "Unlit")
        return Mesh(kUnlitFragment, ShaderBlend::Opaque);
    if (name == "Transparent")
        return Mesh(kUnlitFragment, ShaderBlend::Alpha);
    if (name == "Additive")
        return Mesh(kAdditiveFragment, ShaderBlend::Additive);
    if (name == "Sprite")
        return Mesh(kSpriteFragment, ShaderBlend::Alpha);
    if (name == "Text")
        return Mesh(kTextFragment, ShaderBlend::Alpha);
    if (name == "TargetZone")
        return Mesh(kTargetZoneFragment, ShaderBlend::Alpha);
    if (name == "Dust")
        return Mesh(kDustFragment, ShaderBlend::Alpha);
    if (name == "Water")
        return Mesh(kWaterFragment, ShaderBlend::Alpha);
    if (name == "Sky")
        return FullScreen(kSkyFragment);
    if (name == kBlitShader)
        return FullScreen(kBlitFragment);
    if (name == "Hidden/OutlineDepth")
        return FullScreen(kOutlineFragment);
    if (name == "Hidden/ContrastDebugger")
        return FullScreen(kContrastFragment);
    if (name == "Hidden/GrayscaleDebugger")
        return FullScreen(kGrayscaleFragment);
    if (name == "Hidden/PostProcessGrade")
        return FullScreen(kPostProcessGradeFragment);
    if (name == kLineShader)
        return GlShaderSource{kLineVertex, kLineFragment, ShaderBlend::Alpha, false};
    if (name == kInterfaceShader)
        return GlShaderSource{kInterfaceVertex, kInterfaceFragment, ShaderBlend::Alpha, false};
    return std::nullopt;
}

} // namespace Corvel::Gl
