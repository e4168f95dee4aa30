#pragma once

#include "game/world/FocusType.h"
#include "game/world/camera/FocusPoint.h"
#include "game/world/park/EnvironmentView.h"
#include "platform/core/Event.h"

#include <map>
#include <vector>

namespace Murro
{
    class UpgradableView;

    // The environment of one enclosure: besides the cells of an environment
    // it holds the places of the buildings (the breeding hut, the two boost
    // buildings, the incubator), the keeper sign, the camera's focus points
    // and one holder per regular species for its progress widget. The
    // buildings' own views are put on their holders by whoever builds them.
    class EnclosureView : public EnvironmentView
    {
    public:
        PLATFORM_TYPE(EnclosureView, "Murro.EnclosureView")

        Platform::Event<> OnZookeeperRequested;

        // The recorded position of the type, or the zero vector when the
        // template marks none. Filled on start; asked earlier, filled then.
        Platform::Vector3 GetFocusPoint(FocusType type);
        // Bound to the keeper sign's button.
        void OnZookeeperTapped() { OnZookeeperRequested.Invoke(); }

        struct Parts
        {
            Platform::GameObject* breedingView = nullptr;
            UpgradableView* capacityBoostView = nullptr;
            UpgradableView* rateBoostView = nullptr;
            Platform::GameObject* incubatorView = nullptr;
            Platform::GameObject* zookeeperSignHolder = nullptr;
            Platform::GameObject* waterEffects = nullptr;
            std::vector<FocusPoint> focusPoints;
            std::vector<Platform::GameObject*> progressHolders;
        };
        void SetParts(const Parts& parts);

        Platform::GameObject* BreedingView() const { return m_breedingView.Get(); }
        // The ticket hut and the vending machine.
        UpgradableView* CapacityBoostView() const;
        UpgradableView* RateBoostView() const;
        Platform::GameObject* IncubatorView() const { return m_incubatorView.Get(); }
        Platform::GameObject* ZookeeperSignHolder() const { return m_zookeeperSignHolder.Get(); }
        // The splashes and bubbles of an enclosure under water; null elsewhere.
        Platform::GameObject* WaterEffects() const { return m_waterEffects.Get(); }
        // The live holders, in the order of the definition's regular species.
        std::vector<Platform::GameObject*> ProgressHolders() const;

    protected:
        void Start() override;

    private:
        void RecordFocusPoints();

        Platform::Handle<Platform::GameObject> m_breedingView;
        Platform::Handle<UpgradableView> m_capacityBoostView;
        Platform::Handle<UpgradableView> m_rateBoostView;
        Platform::Handle<Platform::GameObject> m_incubatorView;
        Platform::Handle<Platform::GameObject> m_zookeeperSignHolder;
        Platform::Handle<Platform::GameObject> m_waterEffects;
        std::vector<FocusPoint> m_focusPoints;
        std::vector<Platform::Handle<Platform::GameObject>> m_progressHolders;
        std::map<FocusType, Platform::Vector3> m_focusDictionary;
        bool m_focusRecorded = false;
    };
}
