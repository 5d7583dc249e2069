/*
 * Picks one of two font sizes from the screen's proportions and writes it to the labels when
 * Resize is called; empty references are skipped.
 */
#include "game/presentation/TextResizer.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/RefField.h"
#include "engine/platform/Device.h"
#include "engine/ui/Text.h"

namespace Corvel
{

void TextResizer::Fields(FieldVisitor& v)
{
    v("texts", texts);
    v("bigSize", bigSize);
    v("smallSize", smallSize);
}

void TextResizer::Resize()
{
    // 1920 by 1080 gives 1.78 and bigSize; 1024 by 768 gives 1.33 and smallSize.
    const float ratio =
        static_cast<float>(Device::screenWidth()) / static_cast<float>(std::max(1, Device::screenHeight()));
    const int size = ratio < kWideRatio ? smallSize : bigSize;
    for (const Ref<UI::Text>& text : texts)
    {
        if (UI::Text* label = text.get())
        {
            label->fontSize = static_cast<float>(size);
        }
    }
}

} // namespace Corvel
