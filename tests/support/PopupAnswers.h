#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CoreFramework
{
    class PopupService;
    class PopupView;
}

namespace Testing
{
    // Answers the game's popups as a player would, one at a time, with the
    // frames they need in between: confirm, decline, a choice button by id,
    // the back key, a dismissal by code, or watching the doubling ad of a
    // reward popup. It notes every popup it answered ("{id}: {body}").
    class PopupAnswers
    {
    public:
        using StepUntil = std::function<bool(const std::function<bool()>& condition, double realSeconds)>;
        using Step = std::function<void(int frames)>;

        PopupAnswers(CoreFramework::PopupService& popups, StepUntil stepUntil, Step step);

        // The front popup of the normal queue once it is shown and
        // presented; null when none shows within a while.
        CoreFramework::PopupView* Front();
        // The front popup's template id, empty when none.
        std::string FrontID();

        // Each answers the front popup and waits until it has gone; false
        // (with a failure) when there was none or it has no such button.
        bool Confirm() { return Tap("ConfirmButton"); }
        bool Decline() { return Tap("CancelButton"); }
        bool Choose(const std::string& buttonID) { return Tap(buttonID); }
        bool Tap(const std::string& buttonName);
        bool Back();
        bool Dismiss();
        // Taps the reward popup's watch-to-double button; the popup stays
        // open (the ad plays over it), to be closed afterwards.
        bool WatchDouble();

        // Reads a dialogue to its end: notes each page ("{id}: {page}") and
        // taps its tap area (the first tap shows a page whole, the next turns
        // it) until the dialogue has gone.
        bool Talk(const std::string& tapArea = "DialogueTap");

        // Answers in turn: "confirm", "decline", "back", "dismiss", "watch"
        // (the popup stays), "talk", or a button id; stops at the first that finds
        // no popup.
        bool Answer(const std::vector<std::string>& answers);

        // Every popup answered, in order.
        const std::vector<std::string>& Seen() const { return m_seen; }
        std::vector<std::string> SeenIDs() const;
        void ClearSeen() { m_seen.clear(); m_seenIDs.clear(); }

        // No popup of the normal queue is waiting.
        bool None() const;

    private:
        bool AnswerFront(const std::function<bool(CoreFramework::PopupView&)>& answer);
        void Note(CoreFramework::PopupView& popup);

        CoreFramework::PopupService& m_popups;
        StepUntil m_stepUntil;
        Step m_step;
        std::vector<std::string> m_seen;
        std::vector<std::string> m_seenIDs;
    };
}
