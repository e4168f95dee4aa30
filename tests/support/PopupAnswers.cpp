/*
 * Drives popups from a test by running frames through the two callbacks it was given. Front waits
 * for a popup that can be answered, AnswerFront notes it, applies one answer and waits for the
 * popup to be destroyed, and the single-answer methods supply that answer. WatchDouble and Talk go
 * their own way, since one leaves the popup open and the other taps the same popup many times.
 * Missing popups and buttons are reported as test failures as well as by the returned false.
 */
#include "support/PopupAnswers.h"

#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

namespace Testing
{
    using CoreFramework::PopupView;

    PopupAnswers::PopupAnswers(CoreFramework::PopupService& popups, StepUntil stepUntil, Step step)
        : m_popups(popups), m_stepUntil(std::move(stepUntil)), m_step(std::move(step))
    {
    }

    PopupView* PopupAnswers::Front()
    {
        PopupView* popup = nullptr;
        m_stepUntil([&] {
            std::vector<PopupView*> queue = m_popups.NormalQueue();
            // Rewritten on every check, so a popup that was ready earlier but has begun to dismiss
            // is not returned.
            popup = !queue.empty() && queue.front()->IsShown() && !queue.front()->IsDismissing() ? queue.front() : nullptr;
            return popup != nullptr;
        }, 10.0);
        if (!popup) return nullptr;
        // Its present sequence ends before its buttons answer.
        Platform::Handle<PopupView> handle(popup);
        // The popup may be destroyed during these 60 frames; the handle then yields null instead
        // of a dangling pointer.
        m_step(60);
        return handle.Get();
    }

    std::string PopupAnswers::FrontID()
    {
        PopupView* popup = Front();
        return popup ? popup->GetGameObject().GetName() : std::string();
    }

    bool PopupAnswers::None() const { return m_popups.NormalQueue().empty(); }

    void PopupAnswers::Note(PopupView& popup)
    {
        const std::string id = popup.GetGameObject().GetName();
        const Platform::UI::Label* body = popup.BodyLabel();
        // A popup without a body label is still noted, with nothing after the colon. Both lists
        // grow together, so an index means the same popup in each.
        m_seen.push_back(id + ": " + (body ? body->GetText() : std::string()));
        m_seenIDs.push_back(id);
    }

    std::vector<std::string> PopupAnswers::SeenIDs() const { return m_seenIDs; }

    bool PopupAnswers::AnswerFront(const std::function<bool(PopupView&)>& answer)
    {
        PopupView* popup = Front();
        if (!popup)
        {
            ADD_FAILURE() << "no popup to answer";
            return false;
        }
        // Noted before the answer is applied, because the popup and its label may be gone
        // afterwards. An answer that fails therefore still leaves its entry.
        Note(*popup);
        Platform::Handle<PopupView> handle(popup);
        if (!answer(*popup)) return false;
        // Closing is judged by the object's destruction, not by the start of its dismissal, so the
        // next answer cannot meet the same popup again.
        const bool gone = m_stepUntil([&] { return !handle.Get(); }, 5.0);
        EXPECT_TRUE(gone) << "the popup closes";
        return gone;
    }

    bool PopupAnswers::Tap(const std::string& buttonName)
    {
        return AnswerFront([&](PopupView& popup) {
            Platform::GameObject* object = popup.GetGameObject().FindDeep(buttonName);
            if (!object)
            {
                ADD_FAILURE() << popup.GetGameObject().GetName() << " has no " << buttonName;
                return false;
            }
            const bool tapped = Platform::EventSystem::Tap(*object);
            EXPECT_TRUE(tapped) << buttonName;
            return tapped;
        });
    }

    bool PopupAnswers::WatchDouble()
    {
        PopupView* popup = Front();
        if (!popup)
        {
            ADD_FAILURE() << "no popup to watch an ad from";
            return false;
        }
        Platform::GameObject* object = popup->GetGameObject().FindDeep("WatchButton");
        if (!object)
        {
            ADD_FAILURE() << popup->GetGameObject().GetName() << " has no WatchButton";
            return false;
        }
        // Noted only once the button is found, unlike in AnswerFront. The popup stays in the
        // queue, so closing it with a later answer notes it a second time.
        Note(*popup);
        const bool tapped = Platform::EventSystem::Tap(*object);
        EXPECT_TRUE(tapped) << "WatchButton";
        return tapped;
    }

    bool PopupAnswers::Back()
    {
        return AnswerFront([&](PopupView&) {
            // Injecting the key cannot fail here; whether the popup reacted shows only in
            // AnswerFront's wait for it to go.
            Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
            return true;
        });
    }

    bool PopupAnswers::Dismiss()
    {
        return AnswerFront([&](PopupView& popup) {
            m_popups.DismissPopup(&popup);
            return true;
        });
    }

    bool PopupAnswers::Talk(const std::string& tapArea)
    {
        PopupView* popup = Front();
        if (!popup)
        {
            ADD_FAILURE() << "no dialogue to read";
            return false;
        }
        Platform::Handle<PopupView> handle(popup);
        std::string page;
        bool first = true;
        // The handle is checked before each tap because the previous tap may have closed the
        // dialogue. The limit of 100 taps ends the loop if it never closes, and the wait below
        // then reports it.
        for (int taps = 0; taps < 100 && handle && !handle->IsDismissing(); ++taps)
        {
            const Platform::UI::Label* body = handle->BodyLabel();
            const std::string text = body ? body->GetText() : std::string();
            // A page can take more than one tap, so only a changed text is noted: bodies read as
            // A, A, B give two entries. The flag gets the first page noted even when its text is
            // empty.
            if (first || text != page) Note(*handle.Get());
            first = false;
            page = text;
            Platform::GameObject* object = handle->GetGameObject().FindDeep(tapArea);
            if (!object)
            {
                ADD_FAILURE() << handle->GetGameObject().GetName() << " has no " << tapArea;
                return false;
            }
            EXPECT_TRUE(Platform::EventSystem::Tap(*object)) << tapArea;
            m_step(2);
        }
        const bool gone = m_stepUntil([&] { return !handle.Get(); }, 5.0);
        EXPECT_TRUE(gone) << "the dialogue closes";
        return gone;
    }

    bool PopupAnswers::Answer(const std::vector<std::string>& answers)
    {
        for (const std::string& answer : answers)
        {
            bool done = false;
            // Words outside this list are taken as button names, so a button named like one of
            // them can only be reached through Tap or Choose.
            if (answer == "confirm") done = Confirm();
            else if (answer == "decline") done = Decline();
            else if (answer == "back") done = Back();
            else if (answer == "dismiss") done = Dismiss();
            else if (answer == "watch") done = WatchDouble();
            else if (answer == "talk") done = Talk();
            else done = Choose(answer);
            if (!done) return false;
        }
        return true;
    }
}
