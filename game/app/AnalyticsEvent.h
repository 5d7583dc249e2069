#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace Corvel
{

/// A parameter value: a 32-bit integer, a string or a bool. A string literal picks the string.
using AnalyticsValue = std::variant<std::int32_t, std::string, bool>;

/// Parameters in the order the caller gave them, so every sink writes them the same way.
using AnalyticsProperties = std::vector<std::pair<std::string, AnalyticsValue>>;

/// One analytics event as the services receive it.
struct AnalyticsEvent
{
    std::string name;
    AnalyticsProperties properties;
    /// True for the form without parameters, which the first service records as a custom event.
    bool customEvent = false;
    /// Unix seconds (UTC) when the event was sent.
    std::uint32_t time = 0;

    /// The parameters as a JSON object: integers as numbers, bools as booleans, strings as strings.
    /// A repeated name keeps its first position and its last value.
    nlohmann::ordered_json ParamsToJson() const;

    /// Compact JSON text that never throws, even on malformed UTF-8 (bad bytes are replaced).
    static std::string Dump(const nlohmann::ordered_json& json);
};

} // namespace Corvel
