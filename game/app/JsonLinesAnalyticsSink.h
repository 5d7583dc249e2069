#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "game/app/AAnalyticsService.h"

namespace Corvel
{

/// Appends one JSON object per event to a file:
///   {"event":"level_start","params":{"level_id":3,"attempt":1},"time":1767225600}
/// Lines are buffered and written when the buffer holds `bufferLimit` lines, on Flush and on
/// destruction, so nothing is lost at a normal exit. A failed write is logged and its lines dropped.
class JsonLinesAnalyticsSink : public AAnalyticsService
{
public:
    static constexpr std::size_t kDefaultBufferLimit = 16;

    explicit JsonLinesAnalyticsSink(std::filesystem::path path,
                                    std::size_t bufferLimit = kDefaultBufferLimit);
    ~JsonLinesAnalyticsSink() override;
    JsonLinesAnalyticsSink(const JsonLinesAnalyticsSink&) = delete;
    JsonLinesAnalyticsSink& operator=(const JsonLinesAnalyticsSink&) = delete;

    void Record(const AnalyticsEvent& event) override;
    void Flush() override;

    /// The line written for an event, without its newline.
    static std::string FormatLine(const AnalyticsEvent& event);

    const std::filesystem::path& path() const { return m_path; }
    std::size_t bufferedLineCount() const { return m_lines.size(); }

private:
    std::filesystem::path m_path;
    std::size_t m_bufferLimit;
    std::vector<std::string> m_lines;
};

} // namespace Corvel
