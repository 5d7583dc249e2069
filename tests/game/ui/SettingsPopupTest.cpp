/*
 * Runs the settings popup inside the main scene's interface and checks that each control reaches
 * what lies behind it: the stored player name, the vibration setting with its haptics device, and
 * the address opener. The fixture stores a known name and then opens the popup, in that order,
 * because the popup shows the saved name on opening. Names go through a helper that taps, types
 * and confirms, keeping the text seen before confirmation so that typing and storing can be
 * checked apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Haptics.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/app/GameDatas.h"
#include "game/ui/PushButton.h"
#include "tests/game/ui/MainSceneUI.h"

namespace Corvel::UI
{
namespace
{

/// Remembers the addresses it was asked to open; opens nothing.
class RecordingUrlOpener : public UrlOpener
{
public:
    // Installs itself as the process-wide opener for its own lifetime, so a test must create it
    // before the tap that opens an address.
    RecordingUrlOpener() { UrlOpener::SetDevice(this); }
    ~RecordingUrlOpener() override { UrlOpener::SetDevice(nullptr); }
    bool Open(const std::string& url) override
    {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

class SettingsPopupTest : public ::testing::Test
{
protected:
    SettingsPopupTest()
    {
        scene.game.datas().SetPlayerName("PLAYER");
        popup = scene.Open<SettingsPopup>();
        field = popup->m_inputNameField.get();
    }

    /// Taps the name, types, then confirms with Return.
    void EnterName(const std::string& typed)
    {
        scene.Tap(popup->m_inputNameBtn->gameObject());
        // A failed ASSERT leaves only this helper, not the calling test, which would then compare
        // the text kept from the previous entry.
        ASSERT_TRUE(field->isFocused());
        scene.game.touches().Type(typed);
        scene.game.world().Step();
        // Read before Return, since confirming rewrites the field with the name that was kept.
        shownWhileTyping = field->text();
        scene.Press(KeyCode::Return);
    }

    Testing::MainSceneUI scene;
    SettingsPopup* popup = nullptr;
    InputField* field = nullptr;
    std::string shownWhileTyping;
};

TEST_F(SettingsPopupTest, TheNameIsTypedInCapitalsCappedPrintableAndEmptyKeepsTheOldOne)
{
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "PLAYER") << "opening shows the saved name";
    // Rows run in order on the same player, so a rejected entry expects the name stored by an
    // earlier row: the blanks at the end keep the accented name from the row before. Control
    // characters are dropped, letters are capitalised beyond ASCII too, and 17 typed letters are
    // cut to the first 12. When adding a row, note that a hex escape swallows any hex digits that
    // follow it.
    const struct
    {
        std::string typed;
        std::string shown;  ///< in the field while typing
        std::string stored; ///< the player's name afterwards
    } cases[] = {
        {"ace", "ACE", "ACE"},
        {"", "", "ACE"},
        {"disc\x7F duel\xC2\x85!", "DISC DUEL!", "DISC DUEL!"},
        {"abcdefghijklmnopq", "ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        {"\xC3\xA9lan", "\xC3\x89LAN", "\xC3\x89LAN"},
        {"   ", "   ", "\xC3\x89LAN"},
    };
    int nameNotices = 0;
    Subscription notice = SettingsPopup::onPlayerNameSet.Subscribe([&] { ++nameNotices; });
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        const int noticesBefore = nameNotices;
        EnterName(c.typed);
        EXPECT_EQ(shownWhileTyping, c.shown);
        EXPECT_FALSE(field->isFocused());
        EXPECT_EQ(scene.game.datas().playerName(), c.stored);
        EXPECT_EQ(field->text(), c.stored) << "the field shows the name kept";
        EXPECT_EQ(field->textComponent->color, glm::vec4(1.0f));
        // The notice is raised once per confirmation, even when the entry is rejected and the name
        // stays the same.
        EXPECT_EQ(nameNotices, noticesBefore + 1) << "the main panel is told to refresh its player line";
    }
    // The name reaches the save file once the debounced save has run.
    scene.Wait(1.5);
    EXPECT_EQ(scene.game.ReadSave().playerName, "\xC3\x89LAN");
}

TEST_F(SettingsPopupTest, TwoVibrationPressesRestoreTheSettingAndTheLineFollowsEachPress)
{
    // Read rather than assumed, so the test holds whichever way the setting starts; an even number
    // of presses must bring it back.
    const bool initially = scene.game.datas().isVibrationActive();
    const std::string text[] = {"VIBRATIONS: OFF", "VIBRATIONS: ON"};
    EXPECT_EQ(popup->m_vibrationText->text, text[initially ? 1 : 0]);
    bool expected = initially;
    for (int press = 0; press < 2; ++press)
    {
        SCOPED_TRACE(press);
        scene.Tap(popup->m_vibrationBtn->gameObject());
        expected = !expected;
        EXPECT_EQ(scene.game.datas().isVibrationActive(), expected);
        // The device has to follow the stored setting on the same press, not on a later start.
        EXPECT_EQ(Haptics::Device().active(), expected);
        EXPECT_EQ(popup->m_vibrationText->text, text[expected ? 1 : 0]);
        EXPECT_EQ(popup->m_vibrationImg->color, expected ? popup->m_vibrationON : popup->m_vibrationOFF);
    }
    EXPECT_EQ(scene.game.datas().isVibrationActive(), initially);
}

TEST_F(SettingsPopupTest, PrivacyOpensTheBuildAddressThroughTheOpenerAndCloseCloses)
{
    RecordingUrlOpener opener;
    scene.Tap(popup->m_privacyBtn->gameObject());
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], SettingsPopup::privacyPolicyUrl());
    // Searching backwards from position 0 can match only at position 0, which makes this a prefix
    // test.
    EXPECT_EQ(opener.opened[0].rfind("https://", 0), 0u);

    scene.Tap(popup->m_closeButton->gameObject());
    // Leaves time for the popup to close before its object is expected to be inactive.
    scene.Wait(0.5);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    EXPECT_EQ(scene.ui->activePopup(), nullptr);
}

} // namespace
} // namespace Corvel::UI
