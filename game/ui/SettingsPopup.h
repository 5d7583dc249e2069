#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/tween/Tween.h"
#include "game/ui/AClosablePopup.h"

namespace Corvel::UI
{

class Image;
class InputField;
class Text;

/// The settings: the vibration switch, the player's name (typed in capitals, at most
/// kNameLimit printable characters), the practice throw and the privacy policy, opened in the
/// device's browser.
class SettingsPopup : public AClosablePopup
{
    CORVEL_COMPONENT(SettingsPopup)
public:
    static constexpr int kNameLimit = 12; ///< code points
    static constexpr const char* kVibrationPrefix = "VIBRATIONS: ";
    static constexpr const char* kPracticePanelClass = "PracticePanel";

    /// The player's name was set: the main panel refreshes its player line (UpdatePlayerInfos).
    static inline Event<> onPlayerNameSet;

    Ref<PushButton> m_vibrationBtn;
    Ref<Text> m_vibrationText;
    Ref<Image> m_vibrationImg;
    glm::vec4 m_vibrationON{0.3f, 0.78f, 0.45f, 1.0f};  ///< the icon's colour with vibration on
    glm::vec4 m_vibrationOFF{0.62f, 0.64f, 0.7f, 1.0f}; ///< and off
    Ref<PushButton> m_inputNameBtn;
    Ref<InputField> m_inputNameField;
    glm::vec4 m_nameColorOnEdit{1.0f, 0.8f, 0.2f, 1.0f};
    Ref<PushButton> m_privacyBtn;
    Ref<Text> m_versionText;
    Ref<PushButton> m_practiceBtn;

    void Fields(FieldVisitor& v) override;

    void OnClickVibration();
    void OnClickInput();
    void EditName(const std::string& text);
    void SetName(const std::string& text);
    void BounceOnSetNameEnd(const std::string& text);
    void OnPrivacySettingsButtonClicked();
    /// Closes the settings and opens the practice throw.
    void OnClickPractice();
    void RefreshVibration();

    /// The privacy-policy address this build opens.
    static const char* privacyPolicyUrl();
    /// Upper case (ASCII and Latin-1 letters), printable characters only, at most kNameLimit.
    static std::string NameForm(const std::string& text);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void BuildLook();
    void StopBounce();

    Tween m_buttonBounceTweener;
    Subscription m_endEdit;
    Subscription m_valueChanged;
    Subscription m_nameClick;
    Subscription m_vibrationClick;
    Subscription m_privacyClick;
    Subscription m_practiceClick;
};

} // namespace Corvel::UI
