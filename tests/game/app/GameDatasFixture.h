#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SaveFraming.h"
#include "game/app/GameDatas.h"
#include "support/SaveText.h"
#include "support/TempFolder.h"

namespace Corvel::Testing
{

/// A data folder of its own, a preference store and mixer in it, a settable clock and skin
/// category count, and the log captured. NewRun() stands for starting the game again.
class GameDatasFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousSink = Log::SetSink([this](LogLevel, const std::string& line) { logged += line + "\n"; });
        Log::SetEcho(false);
    }
    void TearDown() override
    {
        Log::SetSink(std::move(m_previousSink));
        Log::SetEcho(true);
    }

    /// A fresh GameDatas with a store re-read from disk, as after a restart (not loaded yet).
    GameDatas& NewRun(const std::filesystem::path& dataFolder = {})
    {
        const std::filesystem::path data = dataFolder.empty() ? folder.path() : dataFolder;
        preferences = std::make_unique<PreferenceStore>(folder / PreferenceStore::kFileName);
        mixer = std::make_unique<AudioMixer>();
        datas = std::make_unique<GameDatas>();
        datas->Configure(
            data, preferences.get(), mixer.get(), [this] { return categories; }, [this] { return now; });
        return *datas;
    }

    /// A fresh GameDatas, loaded.
    GameDatas& Loaded(const std::filesystem::path& dataFolder = {})
    {
        GameDatas& d = NewRun(dataFolder);
        d.LoadDatas();
        return d;
    }

    float MixerDb(const char* name) const
    {
        float db = 1.0f;
        EXPECT_TRUE(mixer->GetFloat(name, db));
        return db;
    }

    std::filesystem::path SavePath() const { return folder / "product.sav"; }
    std::filesystem::path BackupPath() const { return folder / "product.sav.bak"; }

    /// Writes JSON text, framed, as a save file.
    static void WriteSave(const std::filesystem::path& file, const std::string& json)
    {
        WriteBytes(file, SaveFraming::Encode(json));
    }

    /// The JSON text inside a save file (empty when it does not decode).
    static std::string SaveJson(const std::filesystem::path& file)
    {
        return SaveFraming::Decode(ReadBytes(file)).payload;
    }

    TempFolder folder;
    std::size_t categories = 3;
    std::uint32_t now = 1700000000;
    std::unique_ptr<PreferenceStore> preferences;
    std::unique_ptr<AudioMixer> mixer;
    std::unique_ptr<GameDatas> datas;
    std::string logged;

private:
    Log::Sink m_previousSink;
};

} // namespace Corvel::Testing
