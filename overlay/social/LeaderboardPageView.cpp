/*
 * Shows a ranked listing in a fixed set of text lines and reports button and tab presses as
 * events. A press clears the lines, marks the pressed control, raises its event and plays a sound;
 * it reads no data itself. Whoever listens to the events answers later through
 * RefreshLeaderboardListings, which fills the lines or shows the error or empty object. SetParts
 * has to supply the labels and buttons before there is anything to fill or select.
 */
#include "overlay/social/LeaderboardPageView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/util/RichText.h"
#include "framework/util/SceneObjectExtension.h"
#include "framework/util/StringFormat.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LoginService.h"
#include "overlay/core/ui/NavigationButton.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

namespace DazudodarUvevoro
{
    void LeaderboardPageView::SetParts(const Parts& parts)
    {
        m_leaderboardTitle = parts.title;
        m_leaderboardErrorText = parts.errorText;
        m_emptyText = parts.emptyText;
        m_leaderboardGlobalButton = parts.globalButton;
        m_leaderboardFriendsButton = parts.friendsButton;
        m_tabPlayerTop10 = parts.top10Tab;
        m_tabLocalTop10 = parts.localTab;
        // The order given here is the order in which listings are written; a second call replaces
        // the earlier labels.
        m_leaderboardPositionText.assign(parts.lines.begin(), parts.lines.end());
    }

    void LeaderboardPageView::Start()
    {
        // Only the look is set and no event is raised, so the selection must agree with the
        // controller's opening switches: global and top ten.
        Select(m_leaderboardGlobalButton.Get(), m_leaderboardFriendsButton.Get());
        Select(m_tabPlayerTop10.Get(), m_tabLocalTop10.Get());
    }

    std::vector<Platform::UI::Label*> LeaderboardPageView::Lines() const
    {
        std::vector<Platform::UI::Label*> lines;
        // Labels that no longer resolve are left out, so the listing closes up over the remaining
        // ones instead of losing an entry.
        for (const Platform::Handle<Platform::UI::Label>& line : m_leaderboardPositionText)
            if (Platform::UI::Label* label = line.Get()) lines.push_back(label);
        return lines;
    }

    void LeaderboardPageView::ClearLines()
    {
        for (Platform::UI::Label* line : Lines()) line->SetText(std::string());
    }

    void LeaderboardPageView::HideText()
    {
        // Unlike a refresh, this hides both the error and the empty object, leaving a blank page.
        ClearLines();
        CoreFramework::SceneObjectExtension::SafeSetActive(m_leaderboardErrorText, false);
        CoreFramework::SceneObjectExtension::SafeSetActive(m_emptyText, false);
        if (Platform::UI::Label* title = m_leaderboardTitle.Get()) title->SetText(std::string());
    }

    void LeaderboardPageView::RefreshLeaderboardListings(const std::optional<std::vector<LeaderboardListing>>& leaderboardListings,
                                                         const std::optional<std::string>& leaderboardTitle)
    {
        // Clearing first means a shorter listing leaves no text of a longer one behind: after ten
        // entries, a listing of three leaves seven lines empty.
        ClearLines();
        Platform::UI::Label* title = m_leaderboardTitle.Get();
        // An empty listing is a successful read with nobody on it and shows this object; an absent
        // listing is a failed read and shows the error object below.
        CoreFramework::SceneObjectExtension::SafeSetActive(m_emptyText, leaderboardListings && leaderboardListings->empty());
        if (!leaderboardListings)
        {
            CoreFramework::SceneObjectExtension::SafeSetActive(m_leaderboardErrorText, true);
            if (title) title->SetText(std::string());
            return;
        }
        CoreFramework::SceneObjectExtension::SafeSetActive(m_leaderboardErrorText, false);
        auto* login = CoreFramework::GlobalDirector::FindService<LoginService>();
        // Without a login service the id is empty, and the test further down then marks no line as
        // the player's own.
        const std::string playerID = login ? login->GetPlayFabID() : std::string();
        const std::vector<Platform::UI::Label*> lines = Lines();
        // Stops at the shorter of the two, so extra entries are dropped when the template has
        // fewer labels.
        for (size_t i = 0; i < leaderboardListings->size() && i < lines.size(); ++i)
        {
            const LeaderboardListing& listing = (*leaderboardListings)[i];
            const std::string value = CoreFramework::StringFormat::Format(k_leaderboardStatFormat, listing.m_statValue);
            // Another player's chosen name: shown as written.
            lines[i]->SetText(CoreFramework::StringFormat::Format(k_leaderboardEntryFormat, listing.m_position + 1,
                                                                  CoreFramework::RichText::Escape(listing.m_displayName), value));
            const bool own = !playerID.empty() && listing.m_playfabID == playerID;
            // The colour is set either way, because a label keeps the one from the listing before,
            // where another player may have stood on this line.
            lines[i]->SetColor(own ? m_playerStandingColour : m_otherPlayerStandingColour);
        }
        if (title) title->SetText(leaderboardTitle.value_or(std::string()));
    }

    void LeaderboardPageView::Select(NavigationButton* pressed, NavigationButton* other)
    {
        // Either button may be absent from the template; the other is still updated.
        if (pressed) pressed->SetSelected(true);
        if (other) other->SetSelected(false);
    }

    void LeaderboardPageView::PlayButtonSound() const
    {
        if (auto* audio = CoreFramework::GlobalDirector::Service<AudioService>()) audio->PlaySFX(AudioIdentifiers::k_buttonPressed);
    }

    void LeaderboardPageView::OnGlobalLeaderboardsPressed()
    {
        // The old lines go before the event is raised, because an answer can arrive within the
        // same call and clearing afterwards would wipe it.
        ClearLines();
        Select(m_leaderboardGlobalButton.Get(), m_leaderboardFriendsButton.Get());
        OnRequestGlobal.Invoke();
        PlayButtonSound();
    }

    void LeaderboardPageView::OnFriendLeaderboardsPressed()
    {
        ClearLines();
        Select(m_leaderboardFriendsButton.Get(), m_leaderboardGlobalButton.Get());
        OnRequestFriends.Invoke();
        PlayButtonSound();
    }

    void LeaderboardPageView::OnTop10Pressed()
    {
        ClearLines();
        OnRequestTop10.Invoke();
        Select(m_tabPlayerTop10.Get(), m_tabLocalTop10.Get());
        PlayButtonSound();
    }

    void LeaderboardPageView::OnPlayeLocalPressed()
    {
        // The same order holds here: lines are cleared before the request goes out.
        ClearLines();
        OnRequestPlayerLocal.Invoke();
        Select(m_tabLocalTop10.Get(), m_tabPlayerTop10.Get());
        PlayButtonSound();
    }
}
