namespace Corvel
{
// Keeps the game library non-empty while its first classes are written.
const char* GameBuildName()
{
    return "Disc Duel";
}
} // namespace Corvel
