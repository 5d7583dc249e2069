/*
 * Checks the UTF-8 helpers and the text field that has to count and delete in whole characters.
 * The fixture builds a field with a label and a placeholder, sends typed text and keys through the
 * scripted source, and records each value reported at the end of an edit. A field takes typing
 * only between a tap on it and the end of the edit, so the tests tap first. TextInput is shared
 * static state and is reset before each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/TextInput.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "tests/engine/ui/UITestScene.h"

namespace Corvel::UI
{
namespace
{

TEST(UIUtf8, CountsCutsAndDropsWholeCharacters)
{
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a é € 😀: 1 + 2 + 3 + 4 bytes
    EXPECT_EQ(Utf8::Length(text), 4u);
    EXPECT_EQ(Utf8::Decode(text), (std::vector<char32_t>{U'a', 0xE9, 0x20AC, 0x1F600}));
    // The limit counts characters, not bytes: two characters are three bytes here.
    EXPECT_EQ(Utf8::Truncate(text, 2), "a\xC3\xA9");
    std::string edited = text;
    // Starting from 10 bytes, the pops remove 4, 3, 2 and 1. The fifth meets an empty string and
    // has to leave it empty.
    for (std::size_t expectedBytes : {6u, 3u, 1u, 0u, 0u})
    {
        Utf8::PopBack(edited);
        EXPECT_EQ(edited.size(), expectedBytes);
    }
    // A cut sequence reads as one replacement character per byte, never past the end.
    EXPECT_EQ(Utf8::Decode("\xE2\x82"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
    // Appending every decoded character has to give back the same bytes, so encoding and decoding
    // agree for all four lengths.
    std::string built;
    for (char32_t c : Utf8::Decode(text))
    {
        Utf8::Append(built, c);
    }
    EXPECT_EQ(built, text);
}

class UIInputFieldTest : public ::testing::Test
{
protected:
    UIInputFieldTest()
    {
        GameObject& object = scene.Element("Name", nullptr, {0, 0}, {600, 120});
        object.AddComponent<Image>();
        field = object.AddComponent<InputField>();
        GameObject& labelObject = scene.Element("Text", &object, {0, 0}, {600, 120});
        label = labelObject.AddComponent<Text>();
        GameObject& hintObject = scene.Element("Placeholder", &object, {0, 0}, {600, 120});
        hint = hintObject.AddComponent<Text>();
        hint->text = "Your name";
        field->textComponent = Ref<Text>(label);
        field->placeholder = Ref<Graphic>(hint);
        // A low limit that short strings can reach.
        field->characterLimit = 5;
        // The callback writes into ended through this, so the subscription is kept as a member of
        // the same fixture.
        endEdit = field->onEndEdit.Subscribe([this](const std::string& value) { ended.push_back(value); });
        TextInput::Stop();
        scene.world.Step();
    }

    void Type(const std::string& text)
    {
        scene.touches.Type(text);
        scene.world.Step();
    }
    // Press and release get a frame each; the tests expect one deletion for the pair.
    void Key(KeyCode key)
    {
        scene.touches.KeyDown(key);
        scene.world.Step();
        scene.touches.KeyUp(key);
        scene.world.Step();
    }

    Testing::UITestScene scene;
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* hint = nullptr;
    Subscription endEdit;
    std::vector<std::string> ended;
};

TEST_F(UIInputFieldTest, TypingNeedsFocusAndStopsAtTheLimitInCharacters)
{
    // No tap came before, so the text is dropped and the placeholder stays.
    Type("ignored");
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(TextInput::active());
    EXPECT_TRUE(hint->enabled());

    scene.Tap({540.0f, 960.0f});
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(TextInput::active());
    // Four two-byte characters and three more: five characters (ten bytes at most) are kept.
    Type("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    Type("xyz");
    // Four characters are in the field, so just the x of "xyz" fits: five characters in nine
    // bytes.
    EXPECT_EQ(field->text(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x");
    EXPECT_EQ(Utf8::Length(field->text()), 5u);
    EXPECT_EQ(label->text, field->text());
    EXPECT_FALSE(hint->enabled());

    // Backspace removes the last character whole, then a three-byte one.
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    Key(KeyCode::Backspace);
    // Two deletions left three characters, so there is room for this one. The next Backspace has
    // to remove its three bytes together.
    Type("\xE2\x82\xAC");
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "\xC3\xA9\xC3\xA9\xC3\xA9");

    // A press elsewhere ends the edit and turns text input off.
    scene.Tap({20.0f, 20.0f});
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(TextInput::active());
    // One edit gives one report, made when the focus is lost, with the text as it stood.
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], "\xC3\xA9\xC3\xA9\xC3\xA9");
    Type("more");
    EXPECT_EQ(field->text(), "\xC3\xA9\xC3\xA9\xC3\xA9");
}

TEST_F(UIInputFieldTest, ReturnEndsTheEditAndSetTextRespectsTheLimit)
{
    scene.Tap({540.0f, 960.0f});
    Type("ab");
    // Return ends the edit as a press elsewhere does, and adds no line break to the value.
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(TextInput::active());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], "ab");

    field->SetText(
        "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
    // Six characters of four bytes are cut to five, which leaves 20 bytes. The limit holds for
    // text set by code too, with the field out of focus.
    EXPECT_EQ(Utf8::Length(field->text()), 5u);
    EXPECT_EQ(field->text().size(), 20u);
    field->SetText("");
    // Emptying the text by code brings the placeholder back without an edit.
    EXPECT_TRUE(hint->enabled());
}

} // namespace
} // namespace Corvel::UI
