#pragma once

#include "engine/core/Component.h"

namespace Corvel
{

class TextLabel;

/// The text lines of one score label: the points and the praise (whose default text the
/// label's template gives).
class ScoreContainer : public Component
{
    CORVEL_COMPONENT(ScoreContainer)
public:
    Ref<TextLabel> scoreText;
    Ref<TextLabel> comment;

    void Fields(FieldVisitor& v) override;

    void SetScoreText(const std::string& text);
    void SetComment(const std::string& text);
    void HideComment();
};

} // namespace Corvel
