#pragma once

#include "game/app/ApplicationManager.h"

namespace Corvel
{

class GameConfig;
class GameDatas;
class Runtime;
struct GameAssets;
class TemplateLibrary;

/// Starts the application the way a device does: binds the designer references, creates the
/// "InitScene" (the application manager) and loads the "MainScene" from their templates.
/// With ads enabled and no agent bound, the agent the configuration chooses is made on an "AdsAgent"
/// object kept across scene loads. The boot sequence itself then runs from the next frame. A "CatalogueIcons" object (kept across
/// scene loads) draws the skin catalogue's icons on the first frame when a render system exists. False when
/// the templates lack the "InitScene".
bool BootApplication(Runtime& runtime, const TemplateLibrary& templates, ApplicationReferences references);

/// An application manager over the given records in `runtime`, without the boot sequence (it runs
/// only when frames are stepped): enough for level objects that read the records, as tools and
/// benchmarks build levels outside a running game.
ApplicationManager& CreateRecordsOnlyApplication(Runtime& runtime, GameConfig& config, GameAssets& assets,
                                                 GameDatas& datas);

} // namespace Corvel
