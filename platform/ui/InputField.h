#pragma once

#include "platform/core/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"

#include <string>
#include <string_view>

namespace Platform::UI
{
    class Label;

    // A text entry field. A tap on it while it is interactable gives it the
    // focus (one field at a time); while focused it takes the frame's typed
    // characters (Input::TypedText) at its caret, Backspace removes the
    // character before the caret, and Return, a press anywhere else, losing
    // interactability or another field taking the focus end the edit.
    //
    // Its text shows in its text label (rich text off: what a player types is
    // never read as style tags), with a caret "|" while focused; the
    // placeholder label shows while the text is empty. Positions and the
    // character limit count characters (code points of UTF-8), not bytes.
    //
    // Every change of the text raises OnValueChanged, typed or set by the
    // program through SetText, as the phone's fields do; a handler that must
    // tell the two apart marks its own changes. SetTextWithoutNotify raises
    // nothing.
    class InputField : public Selectable, public IPointerClickHandler
    {
    public:
        PLATFORM_TYPE(InputField, "Platform.UI.InputField")

        // The text after every change.
        Event<const std::string&> OnValueChanged;
        // The text when an edit ends.
        Event<const std::string&> OnEndEdit;

        const std::string& GetText() const { return m_text; }
        // Cut to the character limit; the caret keeps its place within the
        // new text. Raises OnValueChanged when the text changed.
        void SetText(std::string text);
        void SetTextWithoutNotify(std::string text);

        // 0 for none.
        int CharacterLimit() const { return m_characterLimit; }
        void SetCharacterLimit(int limit);

        // In characters from the start; set positions are kept within the text.
        int CaretPosition() const { return m_caretPosition; }
        void SetCaretPosition(int position);
        // The other end of the selection; equal to the caret when nothing is selected.
        int SelectionEnd() const { return m_selectionEnd; }
        void SetSelectionEnd(int position);

        bool IsFocused() const;
        // Gives the field the focus (ending another field's edit), caret at the end.
        void ActivateInputField();
        // Ends the edit: OnEndEdit with the text.
        void DeactivateInputField();
        // Characters as a keyboard gives them: they replace the selection,
        // as many as the limit leaves room for.
        void Type(std::string_view characters);
        // Removes the selection, else the character before the caret.
        void Backspace();

        Label* GetTextComponent() const { return m_textComponent.Get(); }
        void SetTextComponent(Label* label);
        Label* GetPlaceholder() const { return m_placeholder.Get(); }
        void SetPlaceholder(Label* label);

        void OnPointerDown(PointerEventData& eventData) override;
        void OnPointerClick(PointerEventData& eventData) override;

        // The number of characters of a UTF-8 text (a stray byte counts as one).
        static int CharacterCount(std::string_view text);

    protected:
        void Update() override;
        void OnDisable() override;
        void OnDestroy() override;

    private:
        void Change(std::string text, bool notify);
        void Redraw();
        void Lose();

        std::string m_text;
        int m_characterLimit = 0;
        int m_caretPosition = 0;
        int m_selectionEnd = 0;
        bool m_pressedThisFrame = false;
        Handle<Label> m_textComponent;
        Handle<Label> m_placeholder;

        static inline Handle<InputField> s_focused;
    };
}
