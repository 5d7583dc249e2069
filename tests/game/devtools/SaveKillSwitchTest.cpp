#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "game/devtools/SaveKillSwitch.h"
#include "tests/game/app/GameDatasFixture.h"

using namespace Corvel;
using Corvel::Testing::TempFolder;

namespace
{
class SaveKillSwitchTest : public Corvel::Testing::GameDatasFixture
{
protected:
    /// Runs `work` in a child process with the kill switch armed for `plan`, as the game does when
    /// the kill test sets its variable; true when the child died of SIGKILL.
    static bool DiesAt(const std::string& plan, const std::function<void()>& work)
    {
        const std::optional<SaveKillSwitch::Plan> parsed = SaveKillSwitch::Parse(plan, nullptr);
        EXPECT_TRUE(parsed) << plan;
        const pid_t child = ::fork();
        if (child == 0)
        {
            SaveKillSwitch::Arm(*parsed);
            work();
            // The save finished without reaching the step.
            ::_exit(3);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    static SavedDatas Progress(std::uint64_t coins, std::int32_t levelsDone)
    {
        SavedDatas record;
        record.softCurrency = coins;
        record.totalLevelDoneCount = levelsDone;
        record.levelProgression = levelsDone;
        record.unlockableContentDataList =
            std::vector<UnlockableContentData>(3, UnlockableContentData{0, {0}});
        return record;
    }
};

} // namespace

TEST_F(SaveKillSwitchTest, PlansAreReadFromStepAndSaveNumber)
{
    for (const char* good : {"created:1", "half-written:2", "backup-kept:10", "flushed:1"})
    {
        EXPECT_TRUE(SaveKillSwitch::Parse(good, nullptr)) << good;
    }
    for (const char* bad :
         {"", "created", "created:", "created:0", "created:-1", "created:1x", "nope:1", ":1"})
    {
        std::string error;
        EXPECT_FALSE(SaveKillSwitch::Parse(bad, &error)) << bad;
        EXPECT_NE(error.find("DISCDUEL_KILL_AT_SAVE_STEP"), std::string::npos) << error;
    }
}

TEST_F(SaveKillSwitchTest, AKillAtAnyStepOfASaveLeavesTheOldOrTheNewProgress)
{
    const SavedDatas older = Progress(100, 3);
    const SavedDatas newer = Progress(250, 4);
    const struct
    {
        const char* step;
        const SavedDatas& expected;
    } cases[] = {
        {"created", older},     {"half-written", older}, {"written", older}, {"closed", older},
        {"backup-kept", newer}, {"renamed", newer},      {"flushed", newer},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        TempFolder own;
        ASSERT_TRUE(SavedDatas::SaveDatas(Progress(50, 2), own.path()).ok);
        ASSERT_TRUE(SavedDatas::SaveDatas(older, own.path()).ok);
        // Save 1 is the rewrite made while loading; save 2 is the one cut.
        ASSERT_TRUE(DiesAt(std::string(c.step) + ":2",
                           [&]
                           {
                               GameDatas& d = Loaded(own.path());
                               d.SetSavedDatas(newer);
                               d.SaveDatas();
                           }));
        const std::string expected = SavedDatas::ToJsonText(c.expected);
        EXPECT_EQ(SavedDatas::ToJsonText(Loaded(own.path()).savedDatas()), expected);
        // A second start finds the same progress: the first left a sound folder.
        EXPECT_EQ(SavedDatas::ToJsonText(Loaded(own.path()).savedDatas()), expected);
        EXPECT_TRUE(own.Entries("product.sav.damaged").empty());
    }
}

TEST_F(SaveKillSwitchTest, AKillWhileLoadingTheProgressOfAnInterruptedSaveKeepsThatProgress)
{
    const SavedDatas older = Progress(100, 3);
    const SavedDatas newer = Progress(250, 4);
    for (const char* step : {"created", "half-written", "written", "closed"})
    {
        SCOPED_TRACE(step);
        TempFolder own;
        ASSERT_TRUE(SavedDatas::SaveDatas(Progress(50, 2), own.path()).ok);
        ASSERT_TRUE(SavedDatas::SaveDatas(older, own.path()).ok);
        // The newest progress is left only in the temporary file.
        ASSERT_TRUE(DiesAt("backup-kept:1", [&] { SavedDatas::SaveDatas(newer, own.path()); }));
        ASSERT_FALSE(std::filesystem::exists(own / "product.sav"));

        // The next start dies in its first write of the save file, wherever that is.
        ASSERT_TRUE(DiesAt(std::string(step) + ":1",
                           [&]
                           {
                               GameDatas& d = Loaded(own.path());
                               d.SetSessionCount(d.sessionCount() + 1);
                               d.SaveDatas();
                           }));
        EXPECT_EQ(SavedDatas::ToJsonText(Loaded(own.path()).savedDatas()), SavedDatas::ToJsonText(newer));
        EXPECT_TRUE(own.Entries("product.sav.damaged").empty());
    }
}
