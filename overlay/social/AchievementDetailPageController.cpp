/*
 * Drives the page that shows one achievement. SetPageData stores the model, RefreshInternal hands
 * it to the view, and a game picked in the view leads to that game's detail page. The view's event
 * is hooked up in the constructor and released in OnDispose.
 */
#include "overlay/social/AchievementDetailPageController.h"

#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/social/AchievementDetailPageView.h"
#include "overlay/social/GameData.h"
#include "platform/core/Log.h"

namespace DazudodarUvevoro
{
    AchievementDetailPageController::AchievementDetailPageController(CoreFramework::LocalDirector* localDirector, PageView* pageView)
        : PageController(localDirector, pageView), m_achievementDetailPageView(dynamic_cast<AchievementDetailPageView*>(pageView))
    {
        // The cast yields null for a page view of another type; the controller then still answers
        // its callbacks but draws nothing.
        if (AchievementDetailPageView* view = m_achievementDetailPageView.Get())
            view->OnGameSelected.Add(this, &AchievementDetailPageController::OnGameSelected);
    }

    void AchievementDetailPageController::OnDispose()
    {
        if (AchievementDetailPageView* view = m_achievementDetailPageView.Get())
            view->OnGameSelected.Remove(this, &AchievementDetailPageController::OnGameSelected);
        PageController::OnDispose();
    }

    void AchievementDetailPageController::SetPageData(const PageData& data)
    {
        // Empty data keeps the achievement set before, so the page can be shown again without
        // passing the model anew.
        if (!data.has_value()) return;
        // The pointer form of any_cast gives null instead of throwing when the stored type is not
        // exactly AchievementModelPtr; a null model is refused as well, and the previous one
        // stays.
        const auto* model = std::any_cast<AchievementModelPtr>(&data);
        if (!model || !*model)
        {
            Platform::Log::Error("The data passed should be AchievementModel.");
            return;
        }
        m_achievementModel = *model;
    }

    // There is nothing to prepare, so completion is reported at once.
    void AchievementDetailPageController::InitialiseInternal(Platform::Action callback) { callback(); }

    void AchievementDetailPageController::RefreshInternal(Platform::Action callback)
    {
        if (AchievementDetailPageView* view = m_achievementDetailPageView.Get(); view && m_achievementModel) view->RefreshView(m_achievementModel);
        // Called even when there was no view or model to refresh, since the caller waits on it to
        // continue.
        callback();
    }

    void AchievementDetailPageController::OnGameSelected(std::shared_ptr<const GameData> gameData)
    {
        if (OverlayLocalDirector* director = m_overlayDirector.Get(); director && gameData) director->RequestPageChange(PageType::GameDetail, gameData);
    }

    // Goes to the achievements page whichever page led here.
    void AchievementDetailPageController::OnBackButtonPressed() { OverlayLocalDirector::ShowOverlay(PageType::Achievements); }
}
