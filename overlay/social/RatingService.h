#pragma once

#include "framework/core/Service.h"
#include "platform/engine/Routine.h"

#include <memory>
#include <optional>
#include <string>

namespace CoreFramework
{
    class PopupService;
}

namespace Platform
{
    struct ReviewInfo;
}

namespace DazudodarUvevoro
{
    class PlayerProgressionService;

    // The rate-the-game prompt. Its popup (the popup service's rating
    // popup) offers "rate", "never" and a later choice: rating marks the game
    // rated in the progression record and opens the phone's in-app review;
    // "never" only marks it rated; anything else leaves the prompt for a
    // later run. The review runs as a routine of the global director, so a
    // scene switch does not cut it short.
    //
    // Main thread only.
    class RatingService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(RatingService, "DazudodarUvevoro.RatingService")

        static constexpr const char* k_choiceRate = "rate";
        static constexpr const char* k_choiceNever = "never";
        static constexpr const char* k_choiceLater = "later";

        RatingService();
        ~RatingService() override;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        Platform::TypeId GetBaseType() const override { return Platform::TypeOf<RatingService>(); }

        // Shows the prompt unless the game is rated; marks it requested for this run.
        virtual void RequestRating();
        // Shows the prompt in any case (the settings' rate button).
        virtual void ForceRating();
        virtual void OnPopupDecided(const std::string& buttonID);
        // Marks the game rated and opens the review.
        virtual void RateGame();
        virtual void SetRated();

        // The prompt was requested in this run.
        static bool Requested() { return s_requested; }
        // A new run (tests).
        static void ResetStatics() { s_requested = false; }
        // A review is under way.
        bool IsReviewing() const;

        // The review flow under way, shared with its routine, which may outlive the service.
        struct Review;

    private:
        CoreFramework::PopupService* m_popupService = nullptr;
        PlayerProgressionService* m_progressService = nullptr;
        std::shared_ptr<Review> m_review;
        Platform::RoutineHandle m_reviewRoutine;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
        static inline bool s_requested = false;
    };
}
