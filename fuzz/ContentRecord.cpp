// The content loader with one designer record from the input: the bytes are config/GameConfig.json
// in a copy of the shipped content, loaded as the game loads its content folder. Whatever the bytes,
// the answer is the loaded content or a ContentError naming the file; a record that loads is one the
// game can play with.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzContent.h"
#include "game/app/GameContent.h"

using namespace Corvel;

namespace
{
const char* const kRecord = "config/GameConfig.json";

const std::filesystem::path& ContentCopy()
{
    static const std::filesystem::path copy = []
    {
        const std::filesystem::path to = Fuzz::ProcessFolder().path() / "content";
        std::filesystem::copy(Fuzz::ShippedContent(), to, std::filesystem::copy_options::recursive);
        // Each theme keeps its first level: the record's checks see every theme and skin catalogue,
        // and a load reads a few level files instead of all of them.
        for (const auto& entry : std::filesystem::directory_iterator(to / "themes"))
        {
            std::ifstream in(entry.path());
            nlohmann::ordered_json theme = nlohmann::ordered_json::parse(in);
            theme["levels"] = nlohmann::ordered_json::array({theme["levels"].at(0)});
            const std::string text = theme.dump();
            Fuzz::WriteBytes(entry.path(), text);
        }
        return to;
    }();
    return copy;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path& content = ContentCopy();
    Fuzz::WriteBytes(content / kRecord, std::string_view(reinterpret_cast<const char*>(data), size));
    const Result<GameContent> loaded = GameContent::Load(content);
    if (loaded)
    {
        const GameSettings& game = loaded.value().config.game;
        if (game.throwCount < 1 || !(game.minMaxMagnitude.x < game.minMaxMagnitude.y))
        {
            Fuzz::Fail("content with a match that cannot be played loaded");
        }
    }
    else if (loaded.error().file() != kRecord)
    {
        Fuzz::Fail("a fault in the record was reported on another file");
    }
    return 0;
}
