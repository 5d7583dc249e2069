/*
 * Keeps tweens in two lists: m_tweens, which Update plays, and m_pending, where every maker puts
 * its new tween. Update first merges the pending ones, then ticks the top-level tweens, then
 * erases those that are finished or have become part of a sequence. Because makers touch only
 * m_pending, a callback may create tweens while m_tweens is being walked. The per-target and
 * per-id operations go through ForEach, which searches both lists, so a tween can be controlled
 * before its first Update.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/tween/PathTweener.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/ValueTweener.h"

namespace Corvel
{

TweenManager::TweenManager() = default;

TweenManager::~TweenManager()
{
    // Both lists are walked because a tween that has not yet seen an Update exists only in
    // m_pending.
    for (const auto& list : {&m_tweens, &m_pending})
    {
        for (const auto& tween : *list)
        {
            tween->KillNow(true);
        }
    }
}

void TweenManager::Update(float scaledDelta, float unscaledDelta)
{
    // A nested call would append to and erase from m_tweens while the outer loop is iterating it,
    // which would invalidate that loop's iterators.
    if (m_updating)
    {
        Log::Error("TweenManager", "Update called from inside a tween callback; ignored");
        return;
    }
    for (auto& tween : m_pending)
    {
        m_tweens.push_back(std::move(tween));
    }
    // The moves above leave null pointers behind. They must go before any callback runs, since
    // ForEach, IsTweening and ActiveCount dereference every entry of m_pending.
    m_pending.clear();

    m_updating = true;
    for (const auto& tween : m_tweens)
    {
        // A tween inside a sequence must not get the frame's delta from here; it is skipped now
        // and dropped by the erase below.
        if (!tween->nested())
        {
            tween->Tick(tween->unscaled() ? unscaledDelta : scaledDelta);
        }
    }
    m_updating = false;

    // Killed, complete and sequenced tweens leave the list; handles see them gone.
    std::erase_if(m_tweens, [](const auto& tween) { return !tween->active() || tween->nested(); });
}

Tween TweenManager::Adopt(std::shared_ptr<TweenCore> core)
{
    // The handle is built before the move, because `core` is null afterwards.
    Tween handle(core);
    m_pending.push_back(std::move(core));
    return handle;
}

Tween TweenManager::To(Getter<float> getter, Setter<float> setter, float endValue, float duration)
{
    return Adopt(
        std::make_shared<ValueTweener<float>>(std::move(getter), std::move(setter), endValue, duration));
}

Tween TweenManager::To(Getter<glm::vec2> getter, Setter<glm::vec2> setter, const glm::vec2& endValue,
                       float duration)
{
    return Adopt(
        std::make_shared<ValueTweener<glm::vec2>>(std::move(getter), std::move(setter), endValue, duration));
}

Tween TweenManager::To(Getter<glm::vec3> getter, Setter<glm::vec3> setter, const glm::vec3& endValue,
                       float duration)
{
    return Adopt(
        std::make_shared<ValueTweener<glm::vec3>>(std::move(getter), std::move(setter), endValue, duration));
}

Tween TweenManager::To(Getter<glm::vec4> getter, Setter<glm::vec4> setter, const glm::vec4& endValue,
                       float duration)
{
    return Adopt(
        std::make_shared<ValueTweener<glm::vec4>>(std::move(getter), std::move(setter), endValue, duration));
}

// Uses the quaternion version of TweenMath, so a relative end value becomes start * end (a
// rotation product, not a sum), and the loop increment is ignored.
Tween TweenManager::ToQuaternion(Getter<glm::quat> getter, Setter<glm::quat> setter,
                                 const glm::quat& endValue, float duration)
{
    return Adopt(
        std::make_shared<ValueTweener<glm::quat>>(std::move(getter), std::move(setter), endValue, duration));
}

Tween TweenManager::ToEuler(Getter<glm::vec3> getter, Setter<glm::vec3> setter, const glm::vec3& endEuler,
                            float duration, RotateMode mode)
{
    // Left empty for other modes, so the end angles stay plain numbers: 0 to 720 makes two full
    // turns.
    ValueTweener<glm::vec3>::Prepare shortest;
    if (mode == RotateMode::Fast)
    {
        shortest = [](const glm::vec3& start, glm::vec3& end)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                // Runs in the tweener's Startup, once the start is known and a relative end has
                // been added to it. The end is rewritten as start plus the signed shortest
                // difference, so it may leave the 0..360 range: from 350 to 10 the difference is
                // 20 and the end becomes 370, which plain interpolation reaches without turning
                // back through 180.
                end[axis] = start[axis] + DeltaAngle(start[axis], end[axis]);
            }
        };
    }
    return Adopt(std::make_shared<ValueTweener<glm::vec3>>(std::move(getter), std::move(setter), endEuler,
                                                           duration, std::move(shortest)));
}

Tween TweenManager::Float(float from, float to, float duration, Setter<float> onValue)
{
    // The getter returns the captured number whenever the tween reads its start. If the tween is
    // made relative, `to` is added to `from`: 2 and 5 then run from 2 to 7.
    return To([from] { return from; }, std::move(onValue), to, duration);
}

Tween TweenManager::Punch(Getter<glm::vec3> getter, Setter<glm::vec3> setter, const glm::vec3& punch,
                          float duration, int vibrato, float elasticity)
{
    // The path is worked out at this call from the arguments alone, without reading the getter.
    // The tweener gets no separate duration; the timing travels in the path.
    return Adopt(std::make_shared<PathTweener>(std::move(getter), std::move(setter),
                                               PathTweener::PunchPath(punch, duration, vibrato, elasticity)));
}

Tween TweenManager::Shake(Getter<glm::vec3> getter, Setter<glm::vec3> setter, float duration,
                          const glm::vec3& strength, const ShakeOptions& options)
{
    // Seed 0 means "none given": one number is drawn from the shared generator instead, so
    // successive unseeded shakes differ, yet repeat as a series after the same SetRandomSeed.
    std::mt19937 engine(options.seed != 0 ? options.seed : m_random());
    // Keeps the top 24 of 32 random bits, which a float holds exactly, and divides by 2^24. The
    // result lies in 0..1 with 1 excluded: the largest value is 16777215 / 16777216. The lambda
    // refers to the local `engine`, so it must not be kept beyond this call.
    const std::function<float()> seeded = [&engine]
    { return static_cast<float>(engine() >> 8) * (1.0f / 16777216.0f); };
    const auto path =
        PathTweener::ShakePath(strength, duration, options, options.random ? options.random : seeded);
    return Adopt(std::make_shared<PathTweener>(std::move(getter), std::move(setter), path));
}

Tween TweenManager::DelayedCall(float delay, std::function<void()> callback)
{
    // A sequence holding nothing but an interval: the interval gives it its length and the
    // callback runs as its completion. It sits in the lists like any other tween, so KillAll
    // reaches it and ActiveCount includes it.
    auto sequence = std::make_shared<SequenceCore>();
    sequence->AppendInterval(delay);
    sequence->SetOnComplete(std::move(callback));
    return Adopt(std::move(sequence));
}

Sequence TweenManager::CreateSequence()
{
    // Queued just as Adopt does, but returned as a Sequence so that the caller can add to it.
    auto core = std::make_shared<SequenceCore>();
    Sequence handle(core);
    m_pending.push_back(std::move(core));
    return handle;
}

// The two flags, not a null target, switch the filters on, so Kill(nullptr) matches tweens whose
// target is null, not all of them. The snapshot holds shared pointers, which keeps each match
// alive until `act` has run on it. The result counts the matches, including one that an earlier
// callback in the same pass has already ended.
template <class F>
int TweenManager::ForEach(F&& act, const void* target, std::string_view id, bool byTarget, bool byId)
{
    // Act on a snapshot: callbacks may make or kill tweens meanwhile.
    std::vector<std::shared_ptr<TweenCore>> matches;
    for (const auto& list : {&m_tweens, &m_pending})
    {
        for (const auto& tween : *list)
        {
            if (tween->active() && !tween->nested() && (!byTarget || tween->target() == target) &&
                (!byId || tween->id() == id))
            {
                matches.push_back(tween);
            }
        }
    }
    for (const auto& tween : matches)
    {
        act(*tween);
    }
    return static_cast<int>(matches.size());
}

int TweenManager::KillAll(bool complete)
{
    return ForEach([complete](TweenCore& t) { t.Kill(complete); }, nullptr, {}, false, false);
}

int TweenManager::Kill(const void* target, bool complete)
{
    return ForEach([complete](TweenCore& t) { t.Kill(complete); }, target, {}, true, false);
}

int TweenManager::KillById(std::string_view id, bool complete)
{
    return ForEach([complete](TweenCore& t) { t.Kill(complete); }, nullptr, id, false, true);
}

int TweenManager::Complete(const void* target)
{
    return ForEach([](TweenCore& t) { t.Complete(); }, target, {}, true, false);
}

int TweenManager::Pause(const void* target)
{
    return ForEach([](TweenCore& t) { t.Pause(); }, target, {}, true, false);
}

int TweenManager::Play(const void* target)
{
    return ForEach([](TweenCore& t) { t.Play(); }, target, {}, true, false);
}

int TweenManager::TogglePause(const void* target)
{
    return ForEach([](TweenCore& t) { t.TogglePause(); }, target, {}, true, false);
}

// Reads the lists directly, with no snapshot, as nothing here calls back. Paused tweens count
// unless `alsoPlaying` is set.
bool TweenManager::IsTweening(const void* target, bool alsoPlaying) const
{
    for (const auto& list : {&m_tweens, &m_pending})
    {
        for (const auto& tween : *list)
        {
            if (tween->alive() && !tween->nested() && tween->target() == target &&
                (!alsoPlaying || tween->playing()))
            {
                return true;
            }
        }
    }
    return false;
}

// Pending tweens count at once, and a sequence counts as one however many tweens it holds.
int TweenManager::ActiveCount() const
{
    int count = 0;
    for (const auto& list : {&m_tweens, &m_pending})
    {
        count += static_cast<int>(std::count_if(list->begin(), list->end(),
                                                [](const auto& tween)
                                                { return tween->alive() && !tween->nested(); }));
    }
    return count;
}

} // namespace Corvel
