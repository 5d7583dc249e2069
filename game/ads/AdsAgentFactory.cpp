#include "game/ads/AdsAgentFactory.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/ads/AdsAgentSettings.h"
#include "game/ads/EditorAdAgent.h"
#include "game/ads/LocalMediationService.h"
#include "game/ads/MediationAdAgent.h"

namespace Corvel
{

AAdsAgent* CreateAdsAgent(GameObject& holder, const AdsAgentSettings& settings)
{
    AAdsAgent* agent = nullptr;
    if (settings.agent == "mediation")
    {
        auto* service = holder.AddComponent<LocalMediationService>();
        service->Configure(settings.localService);
        auto* mediation = holder.AddComponent<MediationAdAgent>();
        mediation->SetService(service);
        agent = mediation;
    }
    else if (settings.agent == "editor")
    {
        agent = holder.AddComponent<EditorAdAgent>();
    }
    else
    {
        Log::Error("AdsAgentFactory", "no ads agent named \"" + settings.agent + "\" (mediation or editor)");
        return nullptr;
    }
    agent->ApplyPacing(settings);
    return agent;
}

} // namespace Corvel
