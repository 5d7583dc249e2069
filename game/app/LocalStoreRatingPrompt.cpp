/*
 * Decides whether a rating request may be shown and keeps the answer in flags and times.
 * Initialize starts the launch delay, RequestShow asks BlockReason and raises the adapter's
 * onShow, and Answer closes the request as rated, declined or postponed. m_showing links the two:
 * it is set while an answer is awaited, and without it Answer just logs a warning.
 */
#include "game/app/LocalStoreRatingPrompt.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "game/app/RatingAlertAdapter.h"

namespace Corvel
{

namespace
{
constexpr const char* kClassName = "LocalStoreRatingPrompt";

std::uint32_t SystemUtcSeconds()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

// The subtraction is signed and 64 bits wide, so a clock set back counts as not elapsed: since 160
// and now 100 give -60, where unsigned 32-bit arithmetic would give over four billion.
bool HasElapsed(std::uint32_t since, std::uint32_t now, float hours)
{
    return static_cast<std::int64_t>(now) - static_cast<std::int64_t>(since) >=
           LocalStoreRatingPrompt::HoursToSeconds(hours);
}
} // namespace

LocalStoreRatingPrompt::LocalStoreRatingPrompt(Clock clock) : m_clock(std::move(clock)) {}

LocalStoreRatingPrompt::~LocalStoreRatingPrompt()
{
    if (m_adapter != nullptr)
    {
        // The pointer is not owned: the adapter must still exist here, or have been replaced
        // through SetAlertAdapter before.
        m_adapter->Attach(nullptr);
    }
}

std::int64_t LocalStoreRatingPrompt::HoursToSeconds(float hours)
{
    // Rounded, so that the two minutes given as 0.033333335 h are 120 s and not 121.
    const double seconds = static_cast<double>(hours) * 3600.0;
    // Zero, negative and NaN hours all give 0, which means no wait.
    return seconds > 0.0 ? std::llround(seconds) : 0;
}

std::uint32_t LocalStoreRatingPrompt::Now() const
{
    return m_clock ? m_clock() : SystemUtcSeconds();
}

void LocalStoreRatingPrompt::Initialize()
{
    // A second call restarts the launch delay but keeps the counts and earlier answers.
    m_launchTime = Now();
    m_initialized = true;
    char settings[160];
    std::snprintf(settings, sizeof settings,
                  "Initialize() minimumCustomEvents %d, delayAfterLaunchHours %g, postponeCooldownHours %g",
                  minimumCustomEvents, static_cast<double>(delayAfterLaunchHours),
                  static_cast<double>(postponeCooldownHours));
    Log::Info(kClassName, settings);
}

void LocalStoreRatingPrompt::RecordCustomEvent()
{
    ++m_customEventCount;
}

const char* LocalStoreRatingPrompt::BlockReason() const
{
    if (!m_initialized)
    {
        return "not initialised";
    }
    if (m_rated)
    {
        return "already rated";
    }
    if (m_declined)
    {
        return "declined";
    }
    if (m_showing)
    {
        return "already on screen";
    }
    if (m_customEventCount < minimumCustomEvents)
    {
        return "too few custom events";
    }
    // One reading serves both waits, so they are judged at the same moment.
    const std::uint32_t now = Now();
    if (!HasElapsed(m_launchTime, now, delayAfterLaunchHours))
    {
        return "too soon after launch";
    }
    // The flag stays set once raised; with a cooldown of 2 hours and a postponement at 1000, this
    // test passes again from 8200.
    if (m_postponed && !HasElapsed(m_postponedAt, now, postponeCooldownHours))
    {
        return "postponed";
    }
    return nullptr;
}

bool LocalStoreRatingPrompt::ShouldShow() const
{
    return BlockReason() == nullptr;
}

bool LocalStoreRatingPrompt::RequestShow()
{
    if (const char* reason = BlockReason())
    {
        Log::Info(kClassName, std::string("RequestShow() not shown: ") + reason);
        return false;
    }
    ++m_shownCount;
    if (m_adapter == nullptr)
    {
        // Nothing can answer, so count it as "later" rather than asking again at once.
        Log::Info(kClassName, "RequestShow() shown with no alert adapter; postponed");
        Postpone();
        return true;
    }
    Log::Info(kClassName, "RequestShow() shown");
    // Set before the event, because a listener may answer during Raise and Answer ignores anything
    // while this is false.
    m_showing = true;
    m_adapter->onShow.Raise();
    return true;
}

void LocalStoreRatingPrompt::SetAlertAdapter(RatingAlertAdapter* adapter)
{
    if (m_adapter == adapter)
    {
        return;
    }
    if (m_adapter != nullptr)
    {
        m_adapter->Attach(nullptr);
    }
    m_adapter = adapter;
    if (m_adapter != nullptr)
    {
        m_adapter->Attach(this);
    }
    else if (m_showing)
    {
        // An alert that lost its face can no longer be answered.
        m_showing = false;
        Postpone();
    }
}

void LocalStoreRatingPrompt::Answer(RatingAnswer answer)
{
    if (!m_showing)
    {
        Log::Warning(kClassName, "Answer() while not shown, ignored");
        return;
    }
    // Cleared before the answer is handled, so a second one for the same alert is ignored.
    m_showing = false;
    switch (answer)
    {
    case RatingAnswer::Positive:
        m_rated = true;
        Log::Info(kClassName, "Answer() positive: the store page would open here");
        break;
    case RatingAnswer::Neutral:
        Log::Info(kClassName, "Answer() neutral: postponed");
        Postpone();
        break;
    case RatingAnswer::Negative:
        m_declined = true;
        Log::Info(kClassName, "Answer() negative: never asked again");
        break;
    }
}

void LocalStoreRatingPrompt::Postpone()
{
    m_postponed = true;
    m_postponedAt = Now();
}

} // namespace Corvel
