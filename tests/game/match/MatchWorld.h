#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/platform/Haptics.h"
#include "game/app/ApplicationManager.h"
#include "game/match/Disc.h"
#include "game/match/Level.h"
#include "game/match/ScoreFeedback.h"
#include "game/match/Target.h"
#include "game/presentation/DiscSkin.h"
#include "support/GameWorld.h"

namespace Corvel::Testing
{

/// A board to throw on: the application's records from the shipped content (no main scene) and
/// a level of a given length whose start marker is at the origin and end marker at z = length.
/// Templates are the shipped ones plus "TestSkin", a disc model with one tintable renderer.
class MatchWorld
{
public:
    explicit MatchWorld(float boardLength = 21.0f)
        : m_game(std::make_unique<GameWorld>(WorldSetup())), m_templates(ShippedTemplates()),
          m_templatesCurrent(&m_templates)
    {
        m_templates.Add(ObjectTemplate{
            "TestSkin", "test",
            nlohmann::json::parse(
                R"({"name": "TestSkin", "components": [{"type": "ProceduralMesh", "shape": "BeveledCylinder"},
                    {"type": "MeshRenderer", "materials": [{"name": "DiscSkin", "shader": "Lit",
                    "floats": [{"name": "_Grayscale", "value": 0}]}]}]})")});

        ApplicationReferences references;
        references.gameConfig = &m_game->config();
        references.gameAssets = &m_game->assets();
        references.gameDatas = &m_game->datas();
        references.audioMixer = &m_game->mixer();
        ApplicationManager::Bind(references);
        runtime().CreateObject("ApplicationManager").AddComponent<ApplicationManager>();

        GameObject& levelObject = runtime().CreateObject("Level");
        GameObject& start = runtime().CreateObject("Start", &levelObject);
        GameObject& end = runtime().CreateObject("End", &levelObject);
        end.transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, boardLength));
        m_level = levelObject.AddComponent<Level>();
        m_level->m_startBoard = Ref<GameObject>(&start);
        m_level->m_endBoard = Ref<GameObject>(&end);
        world().Step(2);
        Haptics::Device().SetActive(true);
        Haptics::Device().ClearPlayed();
    }

    HeadlessWorld& world() { return m_game->world(); }
    Runtime& runtime() { return m_game->world().runtime(); }
    GameAssets& assets() { return m_game->assets(); }
    GameConfig& config() { return m_game->config(); }
    Level& level() { return *m_level; }
    /// The score labels on the level that are not on their way out.
    std::vector<ScoreFeedback*> Labels()
    {
        std::vector<ScoreFeedback*> labels;
        for (const auto& child : level().gameObject().children())
        {
            if (auto* label = child->GetComponent<ScoreFeedback>();
                label != nullptr && !child->destroyRequested())
            {
                labels.push_back(label);
            }
        }
        return labels;
    }
    TemplateLibrary& templates() { return m_templates; }

    /// A disc of the named template on the level at `position`, dressed with the test skin.
    template <class T = Disc> T& Spawn(const std::string& name, const glm::vec3& position)
    {
        GameObject& object = runtime().Instantiate(*m_templates.Find(name), position,
                                                   glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &m_level->gameObject());
        T* disc = object.GetComponent<T>();
        if (DiscSkin* skin = disc->discSkin.get())
        {
            skin->SetSkinModel(TemplateRef{"TestSkin"});
        }
        return *disc;
    }

    /// Counts the level's children with that name.
    int CountChildren(const std::string& name) const
    {
        int count = 0;
        for (const auto& child : m_level->gameObject().children())
        {
            count += child->name() == name && !child->destroyRequested() ? 1 : 0;
        }
        return count;
    }

private:
    static GameWorld::Setup WorldSetup()
    {
        GameWorld::Setup setup;
        setup.boot = false;
        setup.physics = false; // tests that want physics add their own world
        return setup;
    }

    std::unique_ptr<GameWorld> m_game;
    TemplateLibrary m_templates;
    /// Made after the game world, so these templates win over the shipped ones it installs.
    ScopedTemplates m_templatesCurrent;
    Level* m_level = nullptr;
};

} // namespace Corvel::Testing
