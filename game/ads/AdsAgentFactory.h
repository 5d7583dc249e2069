#pragma once

namespace Corvel
{

class AAdsAgent;
class GameObject;
struct AdsAgentSettings;

/// The agent the settings choose, on `holder`: the mediation agent on the local mediation service
/// ("mediation"), or the editor's simulator ("editor"); both with the settings' pacing.
AAdsAgent* CreateAdsAgent(GameObject& holder, const AdsAgentSettings& settings);

} // namespace Corvel
