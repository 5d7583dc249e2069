/*
 * Runs the settings card: vibration switch, player name, privacy link and the way to the practice
 * panel. Awake wires the controls, and OnEnable refreshes them from the game data each time the
 * popup opens. The name takes two paths: EditName cleans the text while it is typed, and SetName
 * cleans it again, stores it and writes the stored name back into the field. Both rely on
 * NameForm, so the field and the save follow the same rules. Without game data the vibration shows
 * OFF and changes are ignored.
 */
#include "game/ui/SettingsPopup.h"

#include "engine/core/FieldVisitor.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/UrlOpener.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameDatas.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PushButton.h"

#ifndef DISCDUEL_PRIVACY_POLICY_URL
// Used only when the build has not defined an address of its own.
#define DISCDUEL_PRIVACY_POLICY_URL "https://discduel.example/privacy"
#endif

namespace Corvel::UI
{
namespace
{
// Warm orange: white type stays readable on it, and it stands apart from the other buttons.
constexpr glm::vec4 kPracticeColor{0.96f, 0.55f, 0.24f, 1.0f};

bool Printable(char32_t c)
{
    // No control characters (C0, DEL, C1), no replacement characters from broken input.
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != 0xFFFD;
}

// Maps one code point to one code point, so the length of a name in characters does not change: a
// (0x61) becomes A (0x41), é (0xE9) becomes É (0xC9). Letters outside the two ranges, such as ß
// and ÿ, pass unchanged.
char32_t Upper(char32_t c)
{
    if (c >= U'a' && c <= U'z')
    {
        return c - 0x20;
    }
    // Latin-1 letters à..þ, except the division sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
    {
        return c - 0x20;
    }
    return c;
}

std::string Trimmed(const std::string& text)
{
    // Only plain spaces at the ends are cut; inner ones stay. A text of nothing but spaces comes
    // back empty, which SetName treats as no name.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
    {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}
} // namespace

void SettingsPopup::Fields(FieldVisitor& v)
{
    AClosablePopup::Fields(v);
    v("m_vibrationBtn", m_vibrationBtn);
    v("m_vibrationText", m_vibrationText);
    v("m_vibrationImg", m_vibrationImg);
    v("m_vibrationON", m_vibrationON);
    v("m_vibrationOFF", m_vibrationOFF);
    v("m_inputNameBtn", m_inputNameBtn);
    v("m_inputNameField", m_inputNameField);
    v("m_nameColorOnEdit", m_nameColorOnEdit);
    v("m_privacyBtn", m_privacyBtn);
    v("m_versionText", m_versionText);
    v("m_practiceBtn", m_practiceBtn);
}

const char* SettingsPopup::privacyPolicyUrl()
{
    return DISCDUEL_PRIVACY_POLICY_URL;
}

// Works on decoded code points, so the limit counts characters and not bytes, and a character is
// never cut in the middle. Running it on its own result changes nothing, and EditName depends on
// that.
std::string SettingsPopup::NameForm(const std::string& text)
{
    std::string result;
    std::size_t count = 0;
    for (char32_t c : Utf8::Decode(text))
    {
        // Dropped before the count is checked, so unprintable characters use up none of the limit.
        if (!Printable(c))
        {
            continue;
        }
        if (count == static_cast<std::size_t>(kNameLimit))
        {
            break;
        }
        Utf8::Append(result, Upper(c));
        ++count;
    }
    return result;
}

void SettingsPopup::BuildLook()
{
    GameObject& self = gameObject();
    GameObject& body = PopupLook::Frame(self, glm::vec2(0.0f, -20.0f), glm::vec2(900.0f, 1240.0f));
    PopupLook::Label(body, "Title", "SETTINGS", glm::vec2(0.0f, 520.0f), glm::vec2(700.0f, 110.0f), 72.0f);
    // This reference belongs to the base class, which is why the look is built before the base
    // Awake runs.
    m_closeButton = Ref<PushButton>(&PopupLook::Button(body, "CloseButton", "X", glm::vec2(370.0f, 540.0f),
                                                       glm::vec2(110.0f, 110.0f), PopupLook::kDecline));

    PushButton& vibration = PopupLook::Button(body, "VibrationButton", "", glm::vec2(0.0f, 320.0f),
                                              glm::vec2(760.0f, 150.0f), PopupLook::kNeutral);
    m_vibrationBtn = Ref<PushButton>(&vibration);
    m_vibrationText = vibration.m_text;
    // Shifts the label to the right to leave room for the icon at the left end of the button.
    m_vibrationText->GetComponent<RectTransform>()->anchoredPosition = glm::vec2(50.0f, 0.0f);
    RectTransform& icon =
        PopupLook::Element(vibration.gameObject(), "Icon", glm::vec2(-300.0f, 0.0f), glm::vec2(84.0f, 84.0f));
    Image* iconImage = icon.gameObject().AddComponent<Image>();
    iconImage->cornerRadius = 42.0f;
    iconImage->outlineWidth = 8.0f;
    iconImage->outlineColor = glm::vec4(1.0f);
    iconImage->raycastTarget = false;
    m_vibrationImg = Ref<Image>(iconImage);

    PopupLook::Label(body, "NameTitle", "YOUR NAME", glm::vec2(0.0f, 160.0f), glm::vec2(700.0f, 80.0f),
                     48.0f);
    PushButton& nameButton = PopupLook::Button(body, "NameButton", "", glm::vec2(0.0f, 30.0f),
                                               glm::vec2(760.0f, 150.0f), PopupLook::kInk);
    m_inputNameBtn = Ref<PushButton>(&nameButton);
    Text* nameText = nameButton.m_text.get();
    // The input field sits on the button's own object and writes into the button's label, so one
    // object takes the press and shows the name.
    InputField* field = nameButton.gameObject().AddComponent<InputField>();
    field->textComponent = Ref<Text>(nameText);
    // The same limit as in NameForm; the two must stay equal, or the field would take characters
    // that are then cut off.
    field->characterLimit = kNameLimit;
    m_inputNameField = Ref<InputField>(field);

    m_privacyBtn =
        Ref<PushButton>(&PopupLook::Button(body, "PrivacyButton", "PRIVACY POLICY", glm::vec2(0.0f, -340.0f),
                                           glm::vec2(760.0f, 130.0f), PopupLook::kAccept));
    m_versionText =
        Ref<Text>(&PopupLook::Label(body, "Version", "v" + ApplicationManager::applicationVersion(),
                                    glm::vec2(0.0f, -540.0f), glm::vec2(700.0f, 60.0f), 34.0f));
    m_practiceBtn =
        Ref<PushButton>(&PopupLook::Button(body, "PracticeButton", "PRACTICE", glm::vec2(0.0f, -170.0f),
                                           glm::vec2(760.0f, 130.0f), kPracticeColor));
    m_blockClickGO = Ref<GameObject>(&PopupLook::ClickBlocker(self));
}

void SettingsPopup::Awake()
{
    // Either part being set counts as a designer's layout, and nothing is drawn. Controls left
    // unset are then simply not wired.
    if (!m_vibrationBtn && !m_inputNameField)
    {
        BuildLook();
    }
    AClosablePopup::Awake();
    if (InputField* field = m_inputNameField.get())
    {
        m_endEdit = field->onEndEdit.Subscribe(
            [this](const std::string& text)
            {
                // The name is settled before the bounce, so the button already shows the stored
                // name when it moves.
                SetName(text);
                BounceOnSetNameEnd(text);
            });
        m_valueChanged = field->onValueChanged.Subscribe([this](const std::string& text) { EditName(text); });
    }
    if (PushButton* button = m_inputNameBtn.get())
    {
        m_nameClick = button->onClick.Subscribe([this] { OnClickInput(); });
    }
    if (PushButton* button = m_vibrationBtn.get())
    {
        m_vibrationClick = button->onClick.Subscribe([this] { OnClickVibration(); });
    }
    if (PushButton* button = m_privacyBtn.get())
    {
        m_privacyClick = button->onClick.Subscribe([this] { OnPrivacySettingsButtonClicked(); });
    }
    if (PushButton* button = m_practiceBtn.get())
    {
        m_practiceClick = button->onClick.Subscribe([this] { OnClickPractice(); });
    }
}

void SettingsPopup::OnDestroy()
{
    // The callbacks hold a raw this, so they are dropped before the base class cleans up.
    m_endEdit.Reset();
    m_valueChanged.Reset();
    m_nameClick.Reset();
    m_vibrationClick.Reset();
    m_privacyClick.Reset();
    m_practiceClick.Reset();
    AClosablePopup::OnDestroy();
}

void SettingsPopup::OnEnable()
{
    AClosablePopup::OnEnable();
    RefreshVibration();
    // A bounce cut off by closing the popup could have left the name button at an odd size.
    StopBounce();
    if (const GameDatas* datas = ApplicationManager::datasOrNull())
    {
        // Passing the stored name through SetName fills the field and resets its colour. It also
        // raises onPlayerNameSet at each opening, and a stored name that breaks the rules is
        // corrected and saved: "anna" becomes "ANNA".
        SetName(datas->playerName());
    }
}

void SettingsPopup::RefreshVibration()
{
    const GameDatas* datas = ApplicationManager::datasOrNull();
    // Missing game data reads as off.
    const bool active = datas != nullptr && datas->isVibrationActive();
    if (Text* label = m_vibrationText.get())
    {
        label->text = std::string(kVibrationPrefix) + (active ? "ON" : "OFF");
    }
    if (Image* image = m_vibrationImg.get())
    {
        image->color = active ? m_vibrationON : m_vibrationOFF;
    }
}

void SettingsPopup::OnClickVibration()
{
    GameDatas* datas = ApplicationManager::datasOrNull();
    if (datas == nullptr)
    {
        return;
    }
    const bool active = !datas->isVibrationActive();
    // The choice goes to the game data and to the device, since the device keeps its own switch;
    // the label is then redrawn from the stored value.
    datas->SetIsVibrationActive(active);
    Haptics::Device().SetActive(active);
    RefreshVibration();
}

void SettingsPopup::OnClickInput()
{
    InputField* field = m_inputNameField.get();
    if (field == nullptr)
    {
        return;
    }
    if (EventSystem* events = EventSystem::Of(runtime()))
    {
        // The field is made the selected object before it is activated, so that the event system
        // and the field agree on who has the input.
        events->SetSelectedGameObject(&field->gameObject());
    }
    field->ActivateInputField();
    // Editing starts from an empty field. Leaving it empty loses nothing, because SetName ignores
    // an empty name and puts the stored one back.
    field->SetText("");
    if (Text* label = field->textComponent.get())
    {
        label->color = m_nameColorOnEdit;
    }
}

void SettingsPopup::EditName(const std::string& text)
{
    const std::string shown = NameForm(text);
    // Writing only on a difference ends the cycle if SetText raises onValueChanged: typing "bo"
    // writes "BO", and the next pass finds nothing to change.
    if (shown != text)
    {
        if (InputField* field = m_inputNameField.get())
        {
            field->SetText(shown);
        }
    }
}

void SettingsPopup::SetName(const std::string& text)
{
    GameDatas* datas = ApplicationManager::datasOrNull();
    if (datas == nullptr)
    {
        return;
    }
    // The limit is applied before the trim, so leading spaces count towards it and the name may
    // come out shorter. For example, " bob " becomes "BOB".
    const std::string name = Trimmed(NameForm(text));
    // An empty or unchanged name causes no write and no save.
    if (!name.empty() && name != datas->playerName())
    {
        datas->SetPlayerName(name);
        ApplicationManager::SaveGameDatas();
    }
    // Raised even when the name stayed the same, so listeners must not take it as a sign of
    // change.
    onPlayerNameSet.Raise();
    if (InputField* field = m_inputNameField.get())
    {
        // Shows what is stored, not what was typed, so a refused entry goes back to the old name.
        field->SetText(datas->playerName());
        if (Text* label = field->textComponent.get())
        {
            // Undoes the editing colour set in OnClickInput.
            label->color = glm::vec4(1.0f);
        }
    }
}

void SettingsPopup::StopBounce()
{
    // Killing the tween leaves the scale wherever it was, so it is set back to 1 by hand.
    m_buttonBounceTweener.Kill();
    if (PushButton* button = m_inputNameBtn.get())
    {
        button->transform().SetLocalScale(glm::vec3(1.0f));
    }
}

void SettingsPopup::BounceOnSetNameEnd(const std::string&)
{
    // A punch works from the current scale; without this reset, quick repeats could add up and
    // leave the button too large or too small.
    StopBounce();
    if (PushButton* button = m_inputNameBtn.get())
    {
        m_buttonBounceTweener = DOPunchScale(button->transform(), glm::vec3(0.1f), 0.3f, 10, 0.5f);
    }
}

void SettingsPopup::OnPrivacySettingsButtonClicked()
{
    OpenUrl(privacyPolicyUrl());
}

void SettingsPopup::OnClickPractice()
{
    AUIManager* ui = UIManager();
    // Checked before closing, so the player is not left without the settings when there is no
    // practice panel to open.
    if (ui == nullptr || !ui->HasPanel(kPracticePanelClass))
    {
        return;
    }
    // The settings go first: the practice board has the screen to itself.
    Close(0.0f, true);
    ui->OpenPanel(kPracticePanelClass);
}

} // namespace Corvel::UI
