#pragma once

#include <iosfwd>
#include <string>

#include "game/app/AAnalyticsService.h"

namespace Corvel
{

/// The --log-json printer: writes every event at once as one JSON line,
///   {"event":"analytics","name":"level_start","params":{"level_id":3,"attempt":1}}
/// where "event" names the kind of line, as in the other lines the game prints on stdout.
/// No time stamp, so a seeded run prints the same lines every time.
class StdoutAnalyticsSink : public AAnalyticsService
{
public:
    /// Writes to std::cout by default; the stream must outlive the sink.
    StdoutAnalyticsSink();
    explicit StdoutAnalyticsSink(std::ostream& out);

    void Record(const AnalyticsEvent& event) override;
    void Flush() override;

    /// The line printed for an event, without its newline.
    static std::string FormatLine(const AnalyticsEvent& event);

private:
    std::ostream* m_out;
};

} // namespace Corvel
