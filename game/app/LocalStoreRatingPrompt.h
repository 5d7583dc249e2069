#pragma once

#include <cstdint>
#include <functional>

#include "game/app/AStoreRatingPrompt.h"

namespace Corvel
{

/// A local stand-in for the platform's store-rating prompt. The timing rules are real; the store
/// is not: a positive answer is only logged. Its answers last for the run.
///
/// A request shows the prompt when it has been initialised, was neither rated nor declined, is not
/// already on screen, at least `minimumCustomEvents` custom events were recorded,
/// `delayAfterLaunchHours` have passed since Initialize() and, after a "later" answer,
/// `postponeCooldownHours` have passed since that answer. Hours count in whole seconds.
class LocalStoreRatingPrompt : public AStoreRatingPrompt
{
public:
    /// Unix seconds (UTC).
    using Clock = std::function<std::uint32_t()>;

    /// A null clock reads the system's UTC time.
    explicit LocalStoreRatingPrompt(Clock clock = {});
    ~LocalStoreRatingPrompt() override;
    LocalStoreRatingPrompt(const LocalStoreRatingPrompt&) = delete;
    LocalStoreRatingPrompt& operator=(const LocalStoreRatingPrompt&) = delete;

    void Initialize() override;
    void RecordCustomEvent() override;
    bool ShouldShow() const override;
    bool RequestShow() override;
    void SetAlertAdapter(RatingAlertAdapter* adapter) override;
    void Answer(RatingAnswer answer) override;

    bool initialized() const { return m_initialized; }
    bool rated() const { return m_rated; }
    bool declined() const { return m_declined; }
    bool showing() const { return m_showing; }
    int customEventCount() const { return m_customEventCount; }
    int shownCount() const { return m_shownCount; }
    std::uint32_t launchTime() const { return m_launchTime; }

    static std::int64_t HoursToSeconds(float hours);

private:
    std::uint32_t Now() const;
    /// Why a request now would not show the prompt, or null when it would.
    const char* BlockReason() const;
    void Postpone();

    Clock m_clock;
    RatingAlertAdapter* m_adapter = nullptr;
    bool m_initialized = false;
    bool m_rated = false;
    bool m_declined = false;
    bool m_showing = false;
    bool m_postponed = false;
    int m_customEventCount = 0;
    int m_shownCount = 0;
    std::uint32_t m_launchTime = 0;
    std::uint32_t m_postponedAt = 0;
};

} // namespace Corvel
