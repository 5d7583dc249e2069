#pragma once

#include <string>
#include <vector>

namespace Corvel
{

struct GameContent;
class TemplateLibrary;

/// Builds every level of every theme's list in a scratch world with real physics and checks what
/// play relies on: a Level with distinct start and end markers on solid board; a "Killzone"
/// trigger under the whole board; every "Target" trigger on a rigid body that carries a Target;
/// zone levels with a zone of every rank, each centred on solid board and reachable from the start
/// along a straight line over solid board; marble levels with a marble end wall.
/// Returns one line per problem ("templates/levels/classic/Classic_Level_03.json: ..."); empty when all is
/// well.
std::vector<std::string> CheckLevels(const GameContent& content, const TemplateLibrary& templates);

} // namespace Corvel
