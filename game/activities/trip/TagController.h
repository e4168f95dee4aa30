#pragma once

#include "game/activities/TagData.h"
#include "game/activities/trip/RescueController.h"
#include "platform/engine/Tween.h"

#include <array>
#include <optional>
#include <utility>

namespace Murro
{
    class TagView;

    // The tag rescue: the player drags the camera to aim the crosshair at
    // its centre and throws a net (one life) or, once premium darts are
    // loaded, a dart (no life). Where it lands, every animal of the species
    // not yet tagged inside a small circle is tagged; one tagged animal wins.
    // Boosters slow the animals or add nets; a lost run offers darts.
    //
    // States Intro, Idle (aiming), Rescuing (the projectile flies), Win, Lost.
    class TagController : public RescueController
    {
    public:
        static constexpr float k_targetSize = 0.05f;
        static constexpr float k_projectileSizeStart = 10.0f;
        static constexpr float k_projectileSizeEnd = 0.5f;
        static constexpr const char* k_boostSlow = "slow";
        static constexpr const char* k_boostExtra = "extra";
        static constexpr const char* k_boostLives = "lives";
        static constexpr float k_loveSeconds = 10.0f;
        // Step-time factor by the animals the enclosure already holds.
        static constexpr std::array<std::pair<int, float>, 6> k_tagSpeed = {
            {{0, 1.25f}, {1, 1.1f}, {2, 1.0f}, {3, 1.0f}, {4, 0.9f}, {5, 0.825f}}};

        TagController(CoreFramework::LocalDirector* localDirector, TagView* view, std::shared_ptr<CameraController> cameraController);
        ~TagController() override;

        // The factor for an enclosure holding `animals`, none for another count.
        static std::optional<float> TagSpeed(int animals);

        TagView* GetTagView() const;
        const TagData& GetTagData() const { return m_tagData; }
        bool PremiumAmmo() const { return m_premiumAmmo; }
        bool SlowedDown() const { return m_slowedDown; }

        void OnTagRequested();
        void OnSlowRequested();
        void OnExtraRequested();
        void OnPremiumRequested();
        void ShowAmmoReloadPopup(std::function<void(bool paid)> callback);
        void RefillWithPremium();
        void RefillDarts();

    protected:
        void OnConstructed() override;
        void OnDispose() override;
        void SetDataInternal(Difficulty difficulty) override;
        void OnBoosterRequested(const std::string& boosterID) override;
        void OnInfoRequested() override;
        void EnterStateIntro() override;
        std::shared_ptr<WildController> CreateAnimal(const std::string& animalID) override;
        void EnterStateIdle() override;
        void ExitStateIdle() override;
        void OnCameraMoved(Platform::Vector3 position) override;
        void EnterStateRescuing() override;
        void EnterStateLost() override;
        void ExitStateLost() override;
        void OnFinished() override;

    private:
        void FireProjectile(Platform::Vector3 position, Platform::Action callback);
        void ResolveThrow();
        void SubscribeOffers(bool subscribe);

        Platform::Handle<TagView> m_tagView;
        TagData m_tagData;
        bool m_premiumAmmo = false;
        bool m_slowedDown = false;
        Platform::Tween m_dartTween;
    };
}
