/*
 * Asks the player to rate the game and runs the phone's review flow. A request passes the rated
 * check and queues a popup, whose decision comes back as a button id and leads to the review, to
 * the rated mark alone or to nothing. The review is a coroutine that shares a small state object
 * with the service, through which the service can tell whether one is still running.
 */
#include "overlay/social/RatingService.h"

#include "framework/core/Director.h"
#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "overlay/core/PlayerProgressionService.h"
#include "overlay/core/ui/PopupChoiceButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "overlay/core/ui/PopupMultiChoiceView.h"
#include "platform/core/Log.h"
#include "platform/review/InAppReview.h"

namespace DazudodarUvevoro
{
    // The running flag covers the whole flow, while the info is held only from a successful
    // request to the end of the launch.
    struct RatingService::Review
    {
        std::optional<Platform::ReviewInfo> info;
        bool running = false;
    };

    namespace
    {
        // The pointer is taken by value, so the coroutine keeps the state alive across its waits
        // even if the service has been destroyed.
        Platform::Routine ReviewRoutine(std::shared_ptr<RatingService::Review> review)
        {
            review->running = true;
            auto request = Platform::InAppReview::Instance().RequestReviewFlow();
            std::function<bool()> requested = [request] { return request->IsDone(); };
            Platform::WaitUntil untilRequested(requested);
            co_await untilRequested;
            if (request->IsError())
            {
                Platform::Log::Warning("Rating request flow error: " + request->Error().message);
                // Cleared on this early exit too; otherwise IsReviewing would stay true and block
                // later reviews.
                review->running = false;
                co_return;
            }
            review->info = request->Result();
            auto launch = Platform::InAppReview::Instance().LaunchReviewFlow(*review->info);
            std::function<bool()> launched = [launch] { return launch->IsDone(); };
            Platform::WaitUntil untilLaunched(launched);
            co_await untilLaunched;
            // The info serves one launch and is dropped whether that launch succeeded or failed.
            review->info.reset();
            if (launch->IsError()) Platform::Log::Warning("Rating launch flow error: " + launch->Error().message);
            review->running = false;
        }
    }

    RatingService::RatingService() : m_review(std::make_shared<Review>()) {}
    RatingService::~RatingService() = default;

    void RatingService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<CoreFramework::PopupService>()) m_popupService = services->GetService<CoreFramework::PopupService>();
        if (services && services->HasService<PlayerProgressionService>())
            m_progressService = services->GetService<PlayerProgressionService>();
    }

    // Resetting the token turns later popup decisions into no-ops. A running review is not stopped
    // here, since it holds its own share of the state.
    void RatingService::OnUnregister()
    {
        m_alive.reset();
        m_popupService = nullptr;
        m_progressService = nullptr;
    }

    bool RatingService::IsReviewing() const { return m_review && m_review->running; }

    void RatingService::RequestRating()
    {
        // Without the progression service the game counts as not rated, and the prompt is shown.
        if (m_progressService && m_progressService->Rated()) return;
        // Set before the popup is queued, so the run counts as requested even when the popup
        // cannot be shown. The flag is static and outlasts this service object.
        s_requested = true;
        ForceRating();
    }

    void RatingService::ForceRating()
    {
        auto* popup = m_popupService ? m_popupService->QueuePopup<PopupMultiChoiceView>(CoreFramework::PopupService::RateID, true) : nullptr;
        if (!popup)
        {
            Platform::Log::Error("The rating popup " + CoreFramework::PopupService::RateID + " could not be shown");
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        popup->OnPopupDecided.Add([this, alive](const std::string& buttonID) {
            // The weak token is tested before the service is touched, because the popup can
            // outlive it.
            if (!alive.expired()) OnPopupDecided(buttonID);
        });
    }

    void RatingService::OnPopupDecided(const std::string& buttonID)
    {
        // "later" and unknown ids match neither branch and change nothing, so the prompt can come
        // back.
        if (buttonID == k_choiceRate) RateGame();
        else if (buttonID == k_choiceNever) SetRated();
    }

    void RatingService::SetRated()
    {
        if (m_progressService) m_progressService->SetGameRated();
    }

    void RatingService::RateGame()
    {
        // Marked before the review starts, so the game counts as rated even if the review fails or
        // another one is running.
        SetRated();
        // A second "rate" while the first review runs opens none.
        if (IsReviewing()) return;
        m_reviewRoutine = CoreFramework::GlobalDirector::ExecuteRoutine(ReviewRoutine(m_review));
    }
}
