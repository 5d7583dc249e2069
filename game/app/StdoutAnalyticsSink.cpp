#include "game/app/StdoutAnalyticsSink.h"

#include <iostream>

namespace Corvel
{

StdoutAnalyticsSink::StdoutAnalyticsSink() : m_out(&std::cout) {}

StdoutAnalyticsSink::StdoutAnalyticsSink(std::ostream& out) : m_out(&out) {}

std::string StdoutAnalyticsSink::FormatLine(const AnalyticsEvent& event)
{
    nlohmann::ordered_json line;
    line["event"] = "analytics";
    line["name"] = event.name;
    line["params"] = event.ParamsToJson();
    return AnalyticsEvent::Dump(line);
}

void StdoutAnalyticsSink::Record(const AnalyticsEvent& event)
{
    // Flushed per line so that a reader of the pipe sees each event as it happens.
    *m_out << FormatLine(event) << std::endl;
}

void StdoutAnalyticsSink::Flush()
{
    m_out->flush();
}

} // namespace Corvel
