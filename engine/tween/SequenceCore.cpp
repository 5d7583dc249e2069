/*
 * Lays tweens and callbacks out as items with start and end times, then plays the whole timeline
 * as one tween. While building, m_duration grows to cover each item and interval, and m_lastInsert
 * holds the start of the latest addition for Join to use. Startup sorts the items; after that
 * Advance cuts elapsed time into loop passes and PlaySpan drives the items each pass touches.
 * Playing stops as soon as Interrupted reports true after a tween or callback has run.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Corvel
{

SequenceCore::SequenceCore() : TweenCore(0.0f) {}

bool SequenceCore::Append(const std::shared_ptr<TweenCore>& tween)
{
    return Place(m_duration, tween, false);
}

bool SequenceCore::Join(const std::shared_ptr<TweenCore>& tween)
{
    return Place(m_lastInsert, tween, false);
}

bool SequenceCore::Insert(float atTime, const std::shared_ptr<TweenCore>& tween)
{
    return Place(std::max(atTime, 0.0f), tween, false);
}

bool SequenceCore::Prepend(const std::shared_ptr<TweenCore>& tween)
{
    return Place(0.0, tween, true);
}

void SequenceCore::AppendInterval(float seconds)
{
    if (Locked())
    {
        return;
    }
    // The interval's own start is remembered, not its end. After a 1 second interval on a timeline
    // of 2, Join places at 2 and Append at 3.
    m_lastInsert = m_duration;
    m_duration += std::max(seconds, 0.0f);
}

void SequenceCore::PrependInterval(float seconds)
{
    if (Locked())
    {
        return;
    }
    Shift(std::max(seconds, 0.0f));
    m_lastInsert = 0.0;
}

void SequenceCore::AppendCallback(Callback callback)
{
    InsertCallback(static_cast<float>(m_duration), std::move(callback));
}

void SequenceCore::PrependCallback(Callback callback)
{
    InsertCallback(0.0f, std::move(callback));
}

void SequenceCore::InsertCallback(float atTime, Callback callback)
{
    if (Locked() || !callback)
    {
        return;
    }
    const double at = std::max(atTime, 0.0f);
    // A callback is an item of zero length without a tween; PlaySpan and OnKilled tell the two
    // kinds apart by which member is set.
    m_items.push_back({nullptr, std::move(callback), at, at});
    m_duration = std::max(m_duration, at);
    m_lastInsert = at;
}

void SequenceCore::SetEase(Ease, float, float)
{
    Log::Warning("Sequence", "a sequence plays its timeline linearly; ease the tweens inside it instead");
}

void SequenceCore::SetEase(const AnimationCurve&)
{
    SetEase(Ease::Linear, 0.0f, 0.0f);
}

bool SequenceCore::Locked() const
{
    // A nested sequence is locked even before it starts, because its parent took its length into
    // the layout when it was placed.
    if (!started() && !nested())
    {
        return false;
    }
    Log::Warning("Sequence", "cannot change a sequence that has started or sits inside another sequence");
    return true;
}

bool SequenceCore::CanTake(const std::shared_ptr<TweenCore>& tween) const
{
    const char* problem = nullptr;
    if (!tween || !tween->alive())
    {
        problem = "the tween is no longer active";
    }
    else if (tween->nested())
    {
        problem = "the tween is already inside a sequence";
    }
    else if (tween->started())
    {
        problem = "the tween has already started playing";
    }
    else
    {
        // Walks from this sequence up through its parents, so an enclosing sequence is refused as
        // well as this one.
        for (const TweenCore* owner = this; owner != nullptr; owner = owner->parent())
        {
            if (owner == tween.get())
            {
                problem = "a sequence cannot contain itself";
            }
        }
    }
    if (problem != nullptr)
    {
        Log::Warning("Sequence", std::string("tween not added: ") + problem);
        return false;
    }
    return true;
}

bool SequenceCore::Place(double atTime, const std::shared_ptr<TweenCore>& tween, bool shiftOthers)
{
    if (Locked() || !CanTake(tween))
    {
        return false;
    }
    // The value from AttachTo delays the item: appending to a timeline of 2 with 0.5 from AttachTo
    // and a full duration of 1 gives an item from 2.5 to 3.5, and a following Join places at 2.5.
    const double start = atTime + tween->AttachTo(this);
    const double length = tween->FullDuration();
    if (shiftOthers)
    {
        // Runs before the new item is stored, so only the older items move. They make room for the
        // delay as well as the length.
        Shift(start + length);
    }
    m_items.push_back({tween, nullptr, start, start + length});
    m_duration = std::max(m_duration, start + length);
    m_lastInsert = start;
    return true;
}

void SequenceCore::Shift(double by)
{
    for (Item& item : m_items)
    {
        item.start += by;
        item.end += by;
    }
    m_duration += by;
}

void SequenceCore::Startup()
{
    // Items with equal starts keep the order they were added in, which PlaySpan follows going
    // forward and reverses going back.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const Item& a, const Item& b) { return a.start < b.start; });
}

void SequenceCore::Advance(double from, double to, Mode mode)
{
    // Read before any item plays and handed to Interrupted after each one, since a callback can
    // run code that acts on this very sequence.
    const unsigned step = serial();
    if (to < from)
    {
        // Going back (Goto): rewind to the very start, then replay up to the new time.
        int index = 0;
        double inLoop = 0.0;
        CycleAt(from, index, inLoop);
        // Backward loops mirror the time: 1 second into a backward pass of a 4 second timeline is
        // position 3.
        const double position = IsBackwardLoop(index) ? m_duration - inLoop : inLoop;
        if (!PlaySpan(position, 0.0, false, Mode::Silent, step))
        {
            return;
        }
        m_fresh = true;
        from = 0.0;
        // Callbacks fire only in Mode::Update, so neither the rewind nor the replay calls them.
        mode = Mode::Silent;
    }
    PlayForward(from, to, mode, step);
}

bool SequenceCore::PlayForward(double from, double to, Mode mode, unsigned step)
{
    int first = 0;
    int last = 0;
    double a = 0.0;
    double b = 0.0;
    CycleAt(from, first, a);
    CycleAt(to, last, b);
    // Plays one span per loop pass: on a 2 second timeline, going from 1.5 to 4.5 covers 1.5 to 2,
    // then 0 to 2, then 0 to 0.5.
    for (int index = first; index <= last; ++index)
    {
        const double spanStart = index == first ? a : 0.0;
        const double spanEnd = index == last ? b : m_duration;
        // Only a fresh sequence includes its starting point, so that callbacks at time 0 fire.
        // Later steps leave it out because the previous step ended there and has already fired
        // them.
        bool includeStart = m_fresh;
        if (index != first)
        {
            // A yoyo turn was already played as the end of the previous pass; a restart jumps.
            includeStart = loopType() != LoopType::Yoyo;
            // Silently takes the tweens back to their starts before the next pass plays forward
            // again.
            if (includeStart && !PlaySpan(m_duration, 0.0, false, Mode::Silent, step))
            {
                return false;
            }
        }
        m_fresh = false;
        const bool backward = IsBackwardLoop(index);
        const double spanA = backward ? m_duration - spanStart : spanStart;
        const double spanB = backward ? m_duration - spanEnd : spanEnd;
        if (!PlaySpan(spanA, spanB, includeStart, mode, step))
        {
            return false;
        }
    }
    return true;
}

bool SequenceCore::PlaySpan(double a, double b, bool includeA, Mode mode, unsigned step)
{
    const bool fireCallbacks = mode == Mode::Update;
    if (b >= a)
    {
        for (std::size_t i = 0; i < m_items.size(); ++i)
        {
            Item& item = m_items[i];
            if (item.callback)
            {
                // The span leaves out a unless includeA is set and always includes b, so a
                // callback at 1 fires once when the spans 0 to 1 and 1 to 2 follow each other.
                const bool crossed = (includeA ? item.start >= a : item.start > a) && item.start <= b;
                if (fireCallbacks && crossed)
                {
                    item.callback();
                    if (Interrupted(step))
                    {
                        return false;
                    }
                }
                continue;
            }
            if (!item.tween->active() || item.end < a || item.start > b)
            {
                continue;
            }
            // The clamp finishes a tween that the span passes completely: an item from 1 to 2 in a
            // span from 0.5 to 3 is driven to its local time 1.
            item.tween->Drive(std::clamp(b - item.start, 0.0, item.end - item.start), mode);
            if (Interrupted(step))
            {
                return false;
            }
        }
        return true;
    }
    // Going back visits the items in reverse, so when several tweens change the same value, the
    // earliest one is rewound last and its start value remains.
    for (std::size_t i = m_items.size(); i-- > 0;)
    {
        Item& item = m_items[i];
        if (item.callback)
        {
            const bool crossed = (includeA ? item.start <= a : item.start < a) && item.start >= b;
            if (fireCallbacks && crossed)
            {
                item.callback();
                if (Interrupted(step))
                {
                    return false;
                }
            }
            continue;
        }
        // A tween that has not started has nothing to rewind, so it is skipped here, unlike in the
        // forward pass.
        if (!item.tween->active() || !item.tween->started() || item.end < b || item.start > a)
        {
            continue;
        }
        item.tween->Drive(std::clamp(b - item.start, 0.0, item.end - item.start), mode);
        if (Interrupted(step))
        {
            return false;
        }
    }
    return true;
}

void SequenceCore::OnKilled(bool silent)
{
    for (Item& item : m_items)
    {
        if (item.tween)
        {
            // Child tweens end together with the sequence and receive the same silent flag;
            // callback items have no tween to kill.
            item.tween->KillNow(silent);
        }
    }
}

} // namespace Corvel
