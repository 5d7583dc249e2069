#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Corvel::UI::Testing
{

/// Checks that every label shown under `root` fits its box: one-line labels are no wider than
/// their rectangle, wrapped ones no taller. Returns how many labels were checked.
inline int ExpectShownLabelsFit(const GameObject& root)
{
    std::vector<Text*> labels;
    root.GetComponentsInChildren<Text>(labels);
    int checked = 0;
    for (Text* label : labels)
    {
        if (label->text.empty() || !label->gameObject().activeInHierarchy())
        {
            continue;
        }
        SCOPED_TRACE(label->gameObject().name() + ": \"" + label->text + "\"");
        const UIRect box = RectTransform::RectOf(label->gameObject());
        if (label->horizontalOverflow == HorizontalWrapMode::Overflow)
        {
            EXPECT_LE(label->preferredWidth(), box.size.x + 1.0f);
        }
        else
        {
            EXPECT_LE(label->preferredHeight(), box.size.y + 1.0f);
        }
        ++checked;
    }
    return checked;
}

} // namespace Corvel::UI::Testing
