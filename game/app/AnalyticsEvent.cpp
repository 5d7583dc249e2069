#include "game/app/AnalyticsEvent.h"

namespace Corvel
{

nlohmann::ordered_json AnalyticsEvent::ParamsToJson() const
{
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& property : properties)
    {
        // A named reference, not a structured binding: clang 14 cannot capture those.
        const std::string& key = property.first;
        std::visit([&params, &key](const auto& v) { params[key] = v; }, property.second);
    }
    return params;
}

std::string AnalyticsEvent::Dump(const nlohmann::ordered_json& json)
{
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace Corvel
