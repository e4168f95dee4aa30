/*
 * Turns presses on the park map into events and gives the map's controller access to the scene
 * objects it shows, hides or fills. The scene builder collects the objects in a Parts value and
 * hands it to SetParts, and the class keeps them as private handles that the getters read. Presses
 * travel the other way: a button calls an On...Pressed method, which only invokes the matching
 * event, so what happens next is up to the subscribers. The getters can give null, so callers test
 * what they get.
 */
#pragma once

#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
    class Sprite;
    class SpriteRenderer;
    class Transform;
}

namespace Murro
{
    class EnvironmentView;
    class TappableFSMView;
    class TappableView;
    class TopPanelView;

    // The park map's view ("MainMenu"): the objects its controller drives,
    // which it shows and hides, the flags and vehicles it finds by name, and
    // the requests of the map's buttons. No logic of its own.
    class MainSceneView : public DazudodarUvevoro::SceneFSMView
    {
    public:
        PLATFORM_TYPE(MainSceneView, "Murro.MainSceneView")

        static constexpr const char* k_animationPath = "Animations/ParkMap";

        // Raised by the press methods below, for example OnBiomePressed raises OnBiomeRequested.
        // The view does nothing else on a press.
        Platform::Event<> OnBiomeRequested;
        Platform::Event<> OnStatsRequested;
        Platform::Event<> OnWhatsNewRequested;
        Platform::Event<> OnCollectionRequested;
        Platform::Event<> OnHiddenAnimalRequested;
        // Carries the id by reference, so a handler that keeps it beyond the call must copy it.
        Platform::Event<const std::string&> OnVehicleRequested;

        // Null-safe; shown from the start until the map is idle, or the
        // start-up lifts it sooner.
        void ShowCover(bool show);
        bool IsCoverShown() const;
        void ShowNoOffer();
        void ShowStarterPack();
        void ShowInvite();
        // Activates the flag holder's child named after the enclosure; null when there is none.
        Platform::GameObject* ShowFlag(const std::string& categoryID);
        void ShowCashier(bool show);
        void ShowParadeGuy(bool show);
        void ShowChallenge(bool show);
        // The vehicle whose object is named after the id, or null.
        Platform::GameObject* GetVehicleView(const std::string& vehicleID) const;
        // The sprite comes in by value, so it stays alive at least for the call even if the caller
        // drops its own share.
        void SetHiddenAnimal(std::shared_ptr<Platform::Sprite> sprite);
        // Shows the trophy of the rating, child `rating` of the holder; none outside.
        void SetConservationRating(int rating);

        // Bound to the map's buttons.
        void OnBiomePressed() { OnBiomeRequested.Invoke(); }
        void OnStatsPressed() { OnStatsRequested.Invoke(); }
        void OnWhatsNewPressed() { OnWhatsNewRequested.Invoke(); }
        void OnCollectionPressed() { OnCollectionRequested.Invoke(); }
        void OnHiddenAnimalFound() { OnHiddenAnimalRequested.Invoke(); }
        void OnVehicleTapped(const std::string& vehicleID) { OnVehicleRequested.Invoke(vehicleID); }

        // What the scene builder sets.
        struct Parts
        {
            // These raw pointers own nothing. A part the builder leaves out stays null and reaches
            // the view as null.
            Platform::GameObject* cover = nullptr;
            EnvironmentView* environmentView = nullptr;
            Platform::GameObject* visitorsHolder = nullptr;
            Platform::GameObject* flagHolder = nullptr;
            Platform::GameObject* entrance = nullptr;
            Platform::GameObject* pettingSign = nullptr;
            Platform::GameObject* cashierView = nullptr;
            TappableView* zanyView = nullptr;
            TappableFSMView* paradeView = nullptr;
            TappableFSMView* holidayView = nullptr;
            Platform::GameObject* hiveView = nullptr;
            Platform::GameObject* pettingAreaView = nullptr;
            Platform::GameObject* challengeView = nullptr;
            Platform::SpriteRenderer* hiddenAnimal = nullptr;
            TopPanelView* topPanelView = nullptr;
            Platform::GameObject* tutorialHolder = nullptr;
            Platform::GameObject* starterPackHolder = nullptr;
            Platform::GameObject* inviteHolder = nullptr;
            // Found again by object name, so each vehicle's object has to carry the id that is
            // passed to GetVehicleView.
            std::vector<Platform::GameObject*> vehicles;
            Platform::GameObject* ratingTrophiesHolder = nullptr;
        };
        // Belongs before the first use of the getters: the class declares no other way to fill its
        // handles.
        void SetParts(const Parts& parts);

        EnvironmentView* GetEnvironmentView() const;
        Platform::GameObject* VisitorsHolder() const { return m_visitorsHolder.Get(); }
        Platform::GameObject* CashierView() const { return m_cashierView.Get(); }
        TappableView* ZanyView() const;
        TappableFSMView* ParadeView() const;
        TappableFSMView* HolidayView() const;
        Platform::GameObject* ChallengeView() const { return m_challengeView.Get(); }
        Platform::GameObject* HiveView() const { return m_hiveView.Get(); }
        Platform::GameObject* PettingAreaView() const { return m_pettingAreaView.Get(); }
        Platform::GameObject* TutorialHolder() const { return m_tutorialHolder.Get(); }
        Platform::GameObject* StarterPackHolder() const { return m_starterPackHolder.Get(); }
        Platform::GameObject* InviteHolder() const { return m_inviteHolder.Get(); }
        Platform::GameObject* RatingTrophiesHolder() const { return m_ratingTrophiesHolder.Get(); }
        TopPanelView* TopPanel() const;
        // The part is handed over as a GameObject, but callers get its Transform; the same holds
        // for PettingSign.
        Platform::Transform* Entrance() const;
        Platform::Transform* PettingSign() const;

    private:
        // One handle for each field of Parts, in the same order, so a new part has to be added in
        // both places and passed on in SetParts. A handle does not own its object, and Get() is
        // tested for null where the object may be gone.
        Platform::Handle<Platform::GameObject> m_cover;
        Platform::Handle<EnvironmentView> m_environmentView;
        Platform::Handle<Platform::GameObject> m_visitorsHolder;
        Platform::Handle<Platform::GameObject> m_flagHolder;
        Platform::Handle<Platform::GameObject> m_entrance;
        Platform::Handle<Platform::GameObject> m_pettingSign;
        Platform::Handle<Platform::GameObject> m_cashierView;
        Platform::Handle<TappableView> m_zanyView;
        Platform::Handle<TappableFSMView> m_paradeView;
        Platform::Handle<TappableFSMView> m_holidayView;
        Platform::Handle<Platform::GameObject> m_hiveView;
        Platform::Handle<Platform::GameObject> m_pettingAreaView;
        Platform::Handle<Platform::GameObject> m_challengeView;
        Platform::Handle<Platform::SpriteRenderer> m_hiddenAnimal;
        Platform::Handle<TopPanelView> m_topPanelView;
        Platform::Handle<Platform::GameObject> m_tutorialHolder;
        Platform::Handle<Platform::GameObject> m_starterPackHolder;
        Platform::Handle<Platform::GameObject> m_inviteHolder;
        // Each entry is a handle of its own, so one vehicle can be gone while the others remain,
        // and a search has to test every entry.
        std::vector<Platform::Handle<Platform::GameObject>> m_vehicles;
        Platform::Handle<Platform::GameObject> m_ratingTrophiesHolder;
    };
}
