/*
 * Holds the record a profile page shows and ties the page's view to the overlay's navigation. The
 * record arrives through SetPageData, each refresh is handed to the derived page's RefreshProfile,
 * and a game chosen in the view becomes a request for its detail page. The view's handler is added
 * at initialisation and taken off again on dispose.
 */
#include "overlay/social/BaseProfilePageController.h"

#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/social/BaseProfilePageView.h"
#include "overlay/social/GameData.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"

namespace DazudodarUvevoro
{
    BaseProfilePageController::BaseProfilePageController(CoreFramework::LocalDirector* localDirector, PageView* pageView)
        : PageController(localDirector, pageView), m_baseProfilePageView(dynamic_cast<BaseProfilePageView*>(pageView))
    {
    }

    void BaseProfilePageController::SetPageData(const PageData& data)
    {
        // The held type must be exactly ProfilePtr, since any_cast by value throws on anything
        // else. A refused call leaves the earlier record in place, while empty data clears it.
        if (data.has_value() && data.type() != typeid(ProfilePtr))
        {
            Platform::Log::Error("The data passed should be ProfileData.");
            return;
        }
        m_profileData = data.has_value() ? std::any_cast<ProfilePtr>(data) : nullptr;
    }

    void BaseProfilePageController::InitialiseInternal(Platform::Action callback)
    {
        if (BaseProfilePageView* view = m_baseProfilePageView.Get()) view->OnGameSelected.Add(this, &BaseProfilePageController::OnGameSelected);
        callback();
    }

    void BaseProfilePageController::RefreshInternal(Platform::Action callback) { RefreshProfile(std::move(callback)); }

    void BaseProfilePageController::UpdateProfileData(const ProfilePtr& profileData) { m_profileData = profileData; }

    void BaseProfilePageController::OnGameSelected(std::shared_ptr<const GameData> gameData)
    {
        if (OverlayLocalDirector* director = m_overlayDirector.Get()) director->RequestPageChange(PageType::GameDetail, gameData);
    }

    void BaseProfilePageController::OnDispose()
    {
        if (BaseProfilePageView* view = m_baseProfilePageView.Get()) view->OnGameSelected.Remove(this, &BaseProfilePageController::OnGameSelected);
        PageController::OnDispose();
    }
}
