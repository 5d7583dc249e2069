/*
 * Exposes the grade and vignette values by name to a FieldVisitor; nothing is clamped here, so
 * PostProcessLayer passes them on as set.
 */
#include "game/presentation/PostProcessVolume.h"

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

void PostProcessVolume::Fields(FieldVisitor& v)
{
    v("m_exposure", m_exposure);
    v("m_colorFilter", m_colorFilter);
    v("m_contrast", m_contrast);
    v("m_saturation", m_saturation);
    v("m_vignetteColor", m_vignetteColor);
    v("m_vignetteIntensity", m_vignetteIntensity);
    v("m_vignetteSmoothness", m_vignetteSmoothness);
}

} // namespace Corvel
