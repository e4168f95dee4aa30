/*
 * Drives the leaderboard page from two switches, global or friends and top ten or around the
 * player. The view's events flip one switch and refresh; the refresh ends in Request, which picks
 * the title and the listing type, asks the service, and hands the answer to the view. The events
 * must be subscribed before the view can steer the page, and disposal takes them off again and
 * drops the token that late answers check.
 */
#include "overlay/social/LeaderboardPageController.h"

#include "framework/core/GlobalDirector.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/social/LeaderboardPageView.h"
#include "overlay/social/LeaderboardService.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework;
    using Texts = LocalisedTextIdentifiers;

    // A view of another type gives a null handle, which Subscribe and the answer in Request both
    // test for.
    LeaderboardPageController::LeaderboardPageController(LocalDirector* localDirector, PageView* pageView)
        : PageController(localDirector, pageView), m_leaderboardPageView(dynamic_cast<LeaderboardPageView*>(pageView))
    {
    }

    void LeaderboardPageController::InitialiseInternal(Platform::Action callback)
    {
        m_leaderboardService = GlobalDirector::FindService<LeaderboardService>();
        m_localisationService = GlobalDirector::Service<LocalisationService>();
        // The name is read once, here. Without the service, or with no statistic configured, it is
        // empty, and Request then goes straight to the error display.
        m_leaderboardName = m_leaderboardService ? m_leaderboardService->GetLeaderboardName(0) : std::string();
        Subscribe(true);
        callback();
    }

    void LeaderboardPageController::Subscribe(bool subscribe)
    {
        LeaderboardPageView* view = m_leaderboardPageView.Get();
        if (!view) return;
        if (subscribe)
        {
            view->OnRequestGlobal.Add(this, &LeaderboardPageController::OnRequestGlobal);
            view->OnRequestFriends.Add(this, &LeaderboardPageController::OnRequestFriends);
            view->OnRequestPlayerLocal.Add(this, &LeaderboardPageController::OnRequestPlayerLocal);
            view->OnRequestTop10.Add(this, &LeaderboardPageController::OnRequestTop10);
            return;
        }
        // Mirrors the four additions above; a handler added there and not removed here would still
        // be called after the controller is disposed.
        view->OnRequestGlobal.Remove(this, &LeaderboardPageController::OnRequestGlobal);
        view->OnRequestFriends.Remove(this, &LeaderboardPageController::OnRequestFriends);
        view->OnRequestPlayerLocal.Remove(this, &LeaderboardPageController::OnRequestPlayerLocal);
        view->OnRequestTop10.Remove(this, &LeaderboardPageController::OnRequestTop10);
    }

    void LeaderboardPageController::OnDispose()
    {
        Subscribe(false);
        // Dropping the only strong reference expires the weak copies held by requests under way,
        // so their answers return before touching this object.
        m_alive.reset();
        PageController::OnDispose();
    }

    void LeaderboardPageController::RefreshInternal(Platform::Action callback) { RefreshLeaderboard(std::move(callback)); }

    void LeaderboardPageController::Reset(Platform::Action callback) { RefreshLeaderboard(std::move(callback)); }

    void LeaderboardPageController::RefreshLeaderboard(Platform::Action callback)
    {
        if (m_showGlobalLeaderboard) RequestGlobalLeaderboards(std::move(callback));
        else RequestFriendLeaderboards(std::move(callback));
    }

    // Asks for the global board without moving the switch, so the next plain refresh goes by the
    // switch again.
    void LeaderboardPageController::RequestGlobalLeaderboards(Platform::Action callback) { Request(false, std::move(callback)); }

    void LeaderboardPageController::RequestFriendLeaderboards(Platform::Action callback) { Request(true, std::move(callback)); }

    void LeaderboardPageController::Request(bool friends, Platform::Action callback)
    {
        ShowLoading();
        // Around the player, one title serves both boards; only the top ten has separate titles
        // for friends and for everybody.
        const char* titleKey = m_surroundPlayer ? Texts::k_leaderboardTitleMyPlacing
                                                : (friends ? Texts::k_leaderboardTitleTop10Friends : Texts::k_leaderboardTitleTop10Player);
        // The opening state, global and not around the player, gives GlobalTop10. Pressing friends
        // gives FriendsTop10, and the local tab after that FriendsPlayerSurround.
        const LeaderboardType type = friends ? (m_surroundPlayer ? LeaderboardType::FriendsPlayerSurround : LeaderboardType::FriendsTop10)
                                             : (m_surroundPlayer ? LeaderboardType::GlobalPlayerSurround : LeaderboardType::GlobalTop10);
        std::weak_ptr<int> alive = m_alive;
        auto show = [this, alive, callback](const std::optional<LeaderboardService::Listings>& listings, const std::optional<std::string>& title) {
            // This test comes first because everything after it uses the controller, which may be
            // gone by now.
            if (alive.expired()) return;
            if (LeaderboardPageView* view = m_leaderboardPageView.Get()) view->RefreshLeaderboardListings(listings, title);
            HideLoading();
            // The button handlers pass an empty callback, and calling an empty std::function
            // throws.
            if (callback) callback();
        };
        // No statistic to read: what a failed listing shows, without asking the back-end.
        if (!m_leaderboardService || m_leaderboardName.empty()) return show(std::nullopt, std::nullopt);
        // A failed read comes back through the same function with no listing, which makes the view
        // show its error object.
        m_leaderboardService->RetrieveLeaderboard(type, m_leaderboardName, LocalisationExtension::LocaliseFramework(titleKey), show);
    }

    void LeaderboardPageController::OnRequestTop10()
    {
        // Only this switch changes; the choice between global and friends is kept.
        m_surroundPlayer = false;
        RefreshLeaderboard({});
    }

    void LeaderboardPageController::OnRequestPlayerLocal()
    {
        m_surroundPlayer = true;
        RefreshLeaderboard({});
    }

    void LeaderboardPageController::OnRequestGlobal()
    {
        m_showGlobalLeaderboard = true;
        RefreshLeaderboard({});
    }

    void LeaderboardPageController::OnRequestFriends()
    {
        m_showGlobalLeaderboard = false;
        RefreshLeaderboard({});
    }
}
