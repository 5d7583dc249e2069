#pragma once

#include <string>
#include <vector>

namespace Corvel
{

struct GameContent;
class TemplateLibrary;

/// The fan of throws every level must see out, and how long each may take.
struct LevelCheckOptions
{
    /// Degrees off straight ahead (positive to the right), from straight to steep, on alternate
    /// sides: the boards are near mirror images, and each side still meets its own props.
    std::vector<float> throwAngles{0.0f, -10.0f, 20.0f, -35.0f, 55.0f, -75.0f};
    /// Shares of the impulse of a full pull: a weak throw, a middling one, a full one and one
    /// beyond the player's longest.
    std::vector<float> throwPowers{0.25f, 0.6f, 1.0f, 1.2f};
    /// s of game time a throw may take to settle or die: the longest clean slide (120 % on the
    /// longest board) takes about 9 s, and a marble that ends up on its edge rolls a while longer.
    float throwSeconds = 16.0f;
};

/// Builds every level of every theme's list in a scratch world with real physics and checks what
/// play relies on: a Level with distinct start and end markers on solid board; a "Killzone"
/// trigger under the whole board; every "Target" trigger on a rigid body that carries a Target;
/// zone levels with a zone of every rank, each centred on solid board and reachable from the start
/// along a straight line over solid board; marble levels with a marble end wall; the opponent's
/// sweep from the spawn point finding a zone of every rank; and every throw of the fan, launched
/// with the theme's player disc as a pull would launch it, ending (settled or dead) in time and
/// never falling off the board where no "Killzone" trigger catches it.
/// Returns one line per problem ("templates/levels/classic/Classic_Level_03.json: ..."); empty when all is
/// well.
std::vector<std::string> CheckLevels(const GameContent& content, const TemplateLibrary& templates,
                                     const LevelCheckOptions& options = {});

} // namespace Corvel
