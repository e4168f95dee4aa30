/*
 * Edits a line of UTF-8 text whose caret and selection are counted in characters and turned into
 * bytes only to cut or insert. Typing, erasing and setting text all end in Change, which applies
 * the limit, clamps the positions, redraws the labels and then notifies. One shared reference
 * holds the focused field, and Update reads the keyboard only for that one.
 */
#include "platform/ui/InputField.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace Platform::UI
{
    namespace
    {
        constexpr const char* k_caret = "|";

        // In UTF-8 the bytes after a character's first have the top bits 10, so counting the
        // others counts characters.
        bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

        // The byte where the character of that index starts (the size for one past the end).
        size_t ByteOffset(std::string_view text, int character)
        {
            // In "aéb", where é takes two bytes, character 2 starts at byte 3. An index past the
            // end gives the size.
            size_t at = 0;
            for (int seen = 0; at < text.size() && seen < character; ++seen)
            {
                ++at;
                while (at < text.size() && IsContinuation(static_cast<unsigned char>(text[at]))) ++at;
            }
            return at;
        }
    }

    int InputField::CharacterCount(std::string_view text)
    {
        int count = 0;
        for (char c : text)
            if (!IsContinuation(static_cast<unsigned char>(c))) ++count;
        return count;
    }

    void InputField::SetText(std::string text) { Change(std::move(text), true); }

    void InputField::SetTextWithoutNotify(std::string text) { Change(std::move(text), false); }

    void InputField::Change(std::string text, bool notify)
    {
        // Cuts between characters, never inside one; a limit of 0 means no limit.
        if (m_characterLimit > 0 && CharacterCount(text) > m_characterLimit) text.resize(ByteOffset(text, m_characterLimit));
        const int length = CharacterCount(text);
        m_caretPosition = std::min(m_caretPosition, length);
        m_selectionEnd = std::min(m_selectionEnd, length);
        // Equal text raises no event, but the caret may have moved, so it is still redrawn.
        if (text == m_text) return Redraw();
        m_text = std::move(text);
        Redraw();
        // A copy: a handler may set the text again.
        if (notify) OnValueChanged.Invoke(std::string(m_text));
    }

    void InputField::SetCharacterLimit(int limit)
    {
        m_characterLimit = std::max(0, limit);
        // Sends the present text through Change again, which shortens it and notifies only if it
        // is over the new limit.
        SetText(m_text);
    }

    void InputField::SetCaretPosition(int position)
    {
        m_caretPosition = std::clamp(position, 0, CharacterCount(m_text));
        Redraw();
    }

    void InputField::SetSelectionEnd(int position) { m_selectionEnd = std::clamp(position, 0, CharacterCount(m_text)); }

    bool InputField::IsFocused() const { return s_focused.Get() == this; }

    void InputField::ActivateInputField()
    {
        if (IsFocused() || !IsInteractable()) return;
        // The other field ends its edit, with its event, before this one takes the focus.
        if (InputField* other = s_focused.Get()) other->DeactivateInputField();
        s_focused = this;
        m_caretPosition = m_selectionEnd = CharacterCount(m_text);
        Redraw();
    }

    void InputField::DeactivateInputField()
    {
        if (!IsFocused()) return;
        // Focus goes first, so handlers of OnEndEdit find the field unfocused and its caret gone.
        Lose();
        OnEndEdit.Invoke(std::string(m_text));
    }

    void InputField::Lose()
    {
        s_focused = nullptr;
        Redraw();
    }

    void InputField::Type(std::string_view characters)
    {
        // The selection may run either way from the caret. With "hello", caret 3 and selection end
        // 1, typing "X" replaces "el" and gives "hXlo" with the caret at 2.
        const int from = std::min(m_caretPosition, m_selectionEnd);
        const int to = std::max(m_caretPosition, m_selectionEnd);
        std::string text = m_text;
        const size_t begin = ByteOffset(text, from);
        text.erase(begin, ByteOffset(text, to) - begin);
        std::string_view added = characters;
        if (m_characterLimit > 0)
        {
            // Counted after the selection is erased, so a full field still accepts a replacement.
            const int room = std::max(0, m_characterLimit - CharacterCount(text));
            added = added.substr(0, ByteOffset(added, room));
        }
        text.insert(begin, added);
        // Set before Change, which redraws with the caret and calls handlers.
        m_caretPosition = m_selectionEnd = from + CharacterCount(added);
        Change(std::move(text), true);
    }

    void InputField::Backspace()
    {
        if (m_caretPosition != m_selectionEnd) return Type({});
        if (m_caretPosition == 0) return;
        // Selects the one character before the caret, so that typing nothing erases it.
        m_selectionEnd = m_caretPosition - 1;
        Type({});
    }

    void InputField::SetTextComponent(Label* label)
    {
        m_textComponent = label;
        if (label) label->SetRichText(false);
        Redraw();
    }

    void InputField::SetPlaceholder(Label* label)
    {
        m_placeholder = label;
        Redraw();
    }

    void InputField::OnPointerDown(PointerEventData& eventData)
    {
        Selectable::OnPointerDown(eventData);
        m_pressedThisFrame = true;
    }

    void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

    void InputField::Update()
    {
        // A press on this field must not end its own edit, while one elsewhere does. The flag is
        // cleared even when unfocused, so it holds for one update only.
        const bool pressedHere = m_pressedThisFrame;
        m_pressedThisFrame = false;
        if (!IsFocused()) return;
        if (!IsInteractable() || (Input::GetMouseButtonDown() && !pressedHere)) return DeactivateInputField();
        if (const std::string& typed = Input::TypedText(); !typed.empty()) Type(typed);
        if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
        if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
    }

    void InputField::OnDisable()
    {
        Selectable::OnDisable();
        if (IsFocused()) DeactivateInputField();
    }

    void InputField::OnDestroy()
    {
        // Drops the focus without raising OnEndEdit.
        if (IsFocused()) s_focused = nullptr;
    }

    void InputField::Redraw()
    {
        if (Label* label = m_textComponent.Get())
        {
            std::string shown = m_text;
            // The caret goes into the shown copy only and never becomes part of the text.
            if (IsFocused()) shown.insert(ByteOffset(shown, m_caretPosition), k_caret);
            label->SetText(std::move(shown));
        }
        if (Label* placeholder = m_placeholder.Get()) placeholder->GetGameObject().SetActive(m_text.empty());
    }
}
