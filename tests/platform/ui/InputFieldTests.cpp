// The text field as a keyboard and the program reach it, and the press look of controls.
#include "platform/engine/EventSystem.h"
#include "platform/engine/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "UiFixture.h"

#include <functional>
#include <string>
#include <vector>

using namespace Platform;
using namespace Platform::UI;

namespace
{
    // A field in the upper half of the screen and a button in the lower half, far enough apart
    // that a tap on one cannot hit the other. Two lists record the field's change and end events
    // in the order they come.
    class InputFieldTest : public Testing::UiFixture
    {
    protected:
        void SetUp() override
        {
            UiFixture::SetUp();
            GameObject* layer = Layer("Canvas");
            RectTransform* rect = Element(layer, "Field", {600, 100}, {0, 300});
            m_field = rect->GetGameObject().AddComponent<InputField>();
            m_text = Element(&rect->GetGameObject(), "Text", {580, 90}, {}, false)->GetGameObject().AddComponent<Label>();
            m_placeholder = Element(&rect->GetGameObject(), "Placeholder", {580, 90}, {}, false)->GetGameObject().AddComponent<Label>();
            m_placeholder->SetText("Enter your name");
            m_field->SetTextComponent(m_text);
            m_field->SetPlaceholder(m_placeholder);
            m_elsewhere = Element(layer, "Elsewhere", {300, 100}, {0, -300})->GetGameObject().AddComponent<Button>();
            m_field->OnValueChanged.Add([this](const std::string& text) { m_changes.push_back(text); });
            m_field->OnEndEdit.Add([this](const std::string& text) { m_ends.push_back(text); });
        }

        // Injected text waits for the next frame, so the step is what carries it to the focused
        // field. Key works the same way.
        void Type(const std::string& characters)
        {
            Input::InjectText(characters);
            Step();
        }

        void Key(KeyCode key)
        {
            Input::InjectKeyDown(key);
            Step();
        }

        InputField* m_field = nullptr;
        Label* m_text = nullptr;
        Label* m_placeholder = nullptr;
        Button* m_elsewhere = nullptr;
        std::vector<std::string> m_changes, m_ends;
    };
}

TEST_F(InputFieldTest, ATapFocusesAndTypedCharactersGoInAtTheCaretWithinTheLimit)
{
    m_field->SetCharacterLimit(5);
    // Typed before the tap, so it must be dropped rather than kept for the field that gets the
    // focus later.
    Type("lost");
    EXPECT_EQ(m_field->GetText(), "") << "nothing reaches a field without the focus";
    EXPECT_TRUE(m_placeholder->GetGameObject().IsActiveSelf());

    ASSERT_TRUE(EventSystem::Tap(m_field->GetGameObject()));
    Step();
    ASSERT_TRUE(m_field->IsFocused());
    Type("Zo");
    // This letter takes two bytes in UTF-8, so a caret that counted bytes would stand at 4 and not
    // at 3.
    Type("ë");
    EXPECT_EQ(m_field->GetText(), "Zoë");
    EXPECT_EQ(m_field->CaretPosition(), 3) << "characters, not bytes";
    EXPECT_EQ(m_text->GetText(), "Zoë|") << "the caret shows while focused";
    EXPECT_FALSE(m_placeholder->GetGameObject().IsActiveSelf());

    // Typed in the middle; the limit counts characters and cuts what does not fit.
    m_field->SetCaretPosition(1);
    // With both ends of the selection at 1 nothing is selected, so typing inserts instead of
    // replacing.
    m_field->SetSelectionEnd(1);
    // Three characters of five are taken, so only "AB" of "ABCD" fits. It goes in after the "Z",
    // and the caret moves from 1 to 3.
    Type("ABCD");
    EXPECT_EQ(m_field->GetText(), "ZABoë");
    EXPECT_EQ(m_field->CaretPosition(), 3);
    // Removes the "B" in front of the caret.
    Key(KeyCode::Backspace);
    EXPECT_EQ(m_field->GetText(), "ZAoë");
    // A selection is replaced.
    m_field->SetCaretPosition(0);
    // The selection from 0 to 2 covers "ZA", which the "Y" replaces.
    m_field->SetSelectionEnd(2);
    Type("Y");
    EXPECT_EQ(m_field->GetText(), "Yoë");
    // One change for each edit, not for each character: "Zo" was typed at once and is announced
    // once.
    EXPECT_EQ(m_changes, (std::vector<std::string>{"Zo", "Zoë", "ZABoë", "ZAoë", "Yoë"}));
    EXPECT_TRUE(m_ends.empty());

    Key(KeyCode::Return);
    EXPECT_FALSE(m_field->IsFocused());
    // Return ends the edit with the final text, and the label loses its caret mark.
    EXPECT_EQ(m_ends, std::vector<std::string>{"Yoë"});
    EXPECT_EQ(m_text->GetText(), "Yoë");
}

TEST_F(InputFieldTest, AnEditEndsOnAPressElsewhereOrWhenTheFieldStopsTakingInput)
{
    struct Case
    {
        const char* name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"a press elsewhere", [this] { EXPECT_TRUE(EventSystem::Tap(m_elsewhere->GetGameObject())); }},
        {"no longer interactable", [this] { m_field->SetInteractable(false); }},
        {"hidden", [this] { m_field->GetGameObject().SetActive(false); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_ends.clear();
        // Undoes what the case before switched off. This must come before the activation, since a
        // field that takes no input cannot be focused.
        m_field->SetInteractable(true);
        m_field->GetGameObject().SetActive(true);
        m_field->ActivateInputField();
        Type("x");
        c.end();
        // A tap is handled in the next frame, so the end of the edit is checked after a step in
        // all three cases.
        Step();
        EXPECT_FALSE(m_field->IsFocused());
        ASSERT_EQ(m_ends.size(), 1u);
        Type("y");
        // The field is not emptied between the cases, so just its last character is compared.
        EXPECT_EQ(m_field->GetText().back(), 'x') << "nothing typed after the end";
    }
    // A field that takes no input cannot be focused.
    m_field->SetInteractable(false);
    m_field->ActivateInputField();
    EXPECT_FALSE(m_field->IsFocused());
}

TEST_F(InputFieldTest, TheProgramsTextIsAnnouncedUnlessItSaysNotAndIsCutToTheLimit)
{
    m_field->SetCharacterLimit(4);
    // The limit of 4 counts the tag's characters like any others, which leaves "<b>A".
    m_field->SetText("<b>Ada</b>");
    EXPECT_EQ(m_field->GetText(), "<b>A");
    EXPECT_EQ(m_text->GetText(), "<b>A");
    EXPECT_FALSE(m_text->IsRichText()) << "what is typed is never read as style tags";
    // Equal to the text after the cut, so nothing has changed and no event follows.
    m_field->SetText("<b>A");
    m_field->SetTextWithoutNotify("Bea");
    EXPECT_EQ(m_changes, std::vector<std::string>{"<b>A"}) << "an equal text and a quiet one announce nothing";
    // Only one field has the focus.
    InputField* other = Element(m_field->GetGameObject().GetParent(), "Other", {100, 100})->GetGameObject().AddComponent<InputField>();
    m_field->ActivateInputField();
    // Taking the focus ends the other field's edit within the call, with no step between, and its
    // end event carries the text it held.
    other->ActivateInputField();
    EXPECT_FALSE(m_field->IsFocused());
    EXPECT_TRUE(other->IsFocused());
    EXPECT_EQ(m_ends, std::vector<std::string>{"Bea"});
}

TEST_F(InputFieldTest, APressedButtonDarkensItsGraphicUnlessItsTransitionIsOff)
{
    auto* image = m_elsewhere->GetComponent<Image>();
    struct Case
    {
        Selectable::Transition transition;
        Color held;
    };
    for (const Case& c : {Case{Selectable::Transition::ColorTint, Selectable::k_pressedTint}, Case{Selectable::Transition::None, Color::White()}})
    {
        m_elsewhere->SetTransition(c.transition);
        const Vector2 centre = EventSystem::ScreenRectOf(m_elsewhere->GetGameObject())->Center();
        Input::InjectPointerDown(centre);
        Step();
        // Comparing the red channel is enough to tell the pressed tint from white.
        EXPECT_EQ(image->TransitionTint().r, c.held.r);
        Input::InjectPointerUp(centre);
        Step();
        EXPECT_EQ(image->TransitionTint().r, 1.0f) << "released";
    }
}
