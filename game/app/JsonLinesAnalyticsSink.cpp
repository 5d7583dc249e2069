/*
 * Formats each analytics event into a text line at once and keeps it in memory until a batch is
 * appended to the file. The file is opened anew for each batch, so it is not held open between
 * flushes.
 */
#include "game/app/JsonLinesAnalyticsSink.h"

#include <fstream>
#include <utility>

#include "engine/core/Log.h"

namespace Corvel
{

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path path, std::size_t bufferLimit)
    : m_path(std::move(path)), m_bufferLimit(bufferLimit == 0 ? 1 : bufferLimit)
{
}

JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink()
{
    Flush();
}

std::string JsonLinesAnalyticsSink::FormatLine(const AnalyticsEvent& event)
{
    // The ordered type keeps insertion order, so lines read event, params, time.
    nlohmann::ordered_json line;
    line["event"] = event.name;
    line["params"] = event.ParamsToJson();
    line["time"] = event.time;
    return AnalyticsEvent::Dump(line);
}

void JsonLinesAnalyticsSink::Record(const AnalyticsEvent& event)
{
    m_lines.push_back(FormatLine(event));
    if (m_lines.size() >= m_bufferLimit)
    {
        Flush();
    }
}

void JsonLinesAnalyticsSink::Flush()
{
    if (m_lines.empty())
    {
        return;
    }
    std::ofstream file(m_path, std::ios::out | std::ios::app | std::ios::binary);
    if (file)
    {
        for (const std::string& line : m_lines)
        {
            file << line << '\n';
        }
        file.flush();
    }
    // Tested after the flush, so a failed open and a failed write both end here.
    if (!file)
    {
        Log::Warning("JsonLinesAnalyticsSink",
                     "could not write " + std::to_string(m_lines.size()) + " events to " + m_path.string());
    }
    m_lines.clear();
}

} // namespace Corvel
