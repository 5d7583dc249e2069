/*
 * Passes score and praise texts on to two referenced labels, skipping a label whose reference is
 * empty.
 */
#include "game/match/ScoreContainer.h"

#include "engine/core/FieldVisitor.h"
#include "game/presentation/TextLabel.h"

namespace Corvel
{

void ScoreContainer::Fields(FieldVisitor& v)
{
    v("scoreText", scoreText);
    v("comment", comment);
}

void ScoreContainer::SetScoreText(const std::string& text)
{
    if (TextLabel* label = scoreText.get())
    {
        label->text = text;
    }
}

void ScoreContainer::SetComment(const std::string& text)
{
    if (TextLabel* label = comment.get())
    {
        label->text = text;
    }
}

// Deactivates the label's whole object, so a later SetComment changes the text without showing it
// again.
void ScoreContainer::HideComment()
{
    if (TextLabel* label = comment.get())
    {
        label->gameObject().SetActive(false);
    }
}

} // namespace Corvel
