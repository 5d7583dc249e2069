/*
 * Parses the command line, then runs the game or returns the parser's exit code.
 */
#include "game/boot/GameApp.h"

int main(int argc, char** argv)
{
    int exitCode = 0;
    auto options = Corvel::ParseGameOptions(argc, argv, exitCode);
    if (!options)
    {
        return exitCode;
    }
    return Corvel::RunGame(*options, argc > 0 ? argv[0] : nullptr);
}
