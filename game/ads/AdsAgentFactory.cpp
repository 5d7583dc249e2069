/*
 * Builds the ads agent that the settings select as components on one holder object, then gives it
 * the pacing settings, whichever kind it is.
 */
#include "game/ads/AdsAgentFactory.h"

#include "engine/core/GameObject.h"
#include "game/ads/AdsAgentSettings.h"
#include "game/ads/EditorAdAgent.h"
#include "game/ads/LocalMediationService.h"
#include "game/ads/MediationAdAgent.h"

namespace Corvel
{

AAdsAgent* CreateAdsAgent(GameObject& holder, const AdsAgentSettings& settings)
{
    AAdsAgent* agent = nullptr;
    switch (settings.agent)
    {
    case AdsAgentKind::Mediation:
    {
        auto* service = holder.AddComponent<LocalMediationService>();
        // The service gets its settings before the agent is given a pointer to it.
        service->Configure(settings.localService);
        auto* mediation = holder.AddComponent<MediationAdAgent>();
        mediation->SetService(service);
        agent = mediation;
        break;
    }
    case AdsAgentKind::Editor:
        agent = holder.AddComponent<EditorAdAgent>();
        break;
    }
    // Done before returning, so the caller receives an agent whose pacing values are already set.
    agent->ApplyPacing(settings);
    return agent;
}

} // namespace Corvel
