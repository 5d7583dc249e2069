#pragma once

#include "game/app/ApplicationManager.h"

namespace Corvel
{

class Runtime;
class TemplateLibrary;

/// Starts the application the way a device does: binds the designer references, creates the
/// "InitScene" (the application manager) and loads the "MainScene" from their templates.
/// The boot sequence itself then runs from the next frame. False when the templates lack the
/// "InitScene".
bool BootApplication(Runtime& runtime, const TemplateLibrary& templates, ApplicationReferences references);

} // namespace Corvel
