// The template loader: the input is one object template file, parsed and built as the game does at
// load (the content's own templates beside it, so nested templates and materials resolve). Whatever
// the bytes, the answer is a tree or a ContentError; anything else escaping is a crash at boot.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/core/TemplateLibrary.h"
#include "fuzz/FuzzContent.h"
#include "game/app/GameContent.h"
#include "game/boot/GameComponents.h"

using namespace Corvel;

namespace
{
const char* const kName = "FuzzedTemplate";
const char* const kFile = "templates/FuzzedTemplate.json";

TemplateLibrary& Library()
{
    static TemplateLibrary library = []
    {
        Log::SetEcho(false);
        const std::filesystem::path content = Fuzz::ShippedContent();
        Result<GameContent> loaded = GameContent::Load(content);
        if (!loaded)
        {
            Fuzz::Fail(loaded.error().what());
        }
        Result<TemplateLibrary> templates = TemplateLibrary::LoadFolder(content / "templates");
        if (!templates)
        {
            Fuzz::Fail(templates.error().what());
        }
        RegisterGameComponents();
        loaded->RegisterMaterials();
        return std::move(templates.value());
    }();
    return library;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TemplateLibrary& library = Library();
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json root;
    try
    {
        root = ParseJson(text, kFile);
    }
    catch (const ContentError&)
    {
        return 0;
    }
    library.Add(ObjectTemplate{kName, kFile, std::move(root)});
    TemplateLibrary::SetCurrent(&library);
    try
    {
        library.Build(*library.Find(kName));
    }
    catch (const ContentError&)
    {
    }
    TemplateLibrary::SetCurrent(nullptr);
    return 0;
}
