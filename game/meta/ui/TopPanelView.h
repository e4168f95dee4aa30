#pragma once

#include "framework/data/CurrencyItem.h"
#include "overlay/core/ui/GameBehaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

#include <string>
#include <vector>

namespace Platform
{
    class Animator;
    class GameObject;
}

namespace Platform::UI
{
    class Image;
}

namespace CoreFramework
{
    class BankService;
    class SceneService;
}

namespace Murro
{
    class TutorialService;

    // One currency counter of the top panel. It shows while particles fly
    // to it and hides when the last one has landed, unless the panel pinned
    // it (m_animate false).
    class TopPanelHolder : public Platform::Component
    {
    public:
        PLATFORM_TYPE(TopPanelHolder, "Murro.TopPanelHolder")

        static constexpr const char* k_animationShow = "Show";
        static constexpr const char* k_animationHide = "Hide";

        void Show();
        void Hide();

        // What the scene sets.
        std::string m_currency = "credits";
        Platform::Handle<Platform::UI::Image> m_flash;
        Platform::Handle<Platform::Animator> m_animator;
        // Particles flying to, or still punching, this counter.
        int m_activeParticles = 0;
        bool m_animate = true;

        // How often Show and Hide played their animation.
        int ShownCount() const { return m_shown; }
        int HiddenCount() const { return m_hidden; }

    protected:
        void Start() override;

    private:
        int m_shown = 0;
        int m_hidden = 0;
    };

    // The strip of currency counters of a scene and the game's one entry
    // point for visible rewards: up to ten particles fly from where a reward
    // was earned to its counter. A Bank call deposits the whole reward once,
    // when it is called, and holds it back from the counters as a pending
    // amount until the last particle has landed, before its callback: a game
    // closed during the flight keeps the reward. Rewards go to the panel
    // initialised last that still exists; without any panel a Bank call
    // deposits at once, so that no reward is lost in a scene that shows no
    // money. A tap on a counter opens the shop on its currency.
    //
    // Main thread only.
    class TopPanelView : public DazudodarUvevoro::GameBehaviour
    {
    public:
        PLATFORM_TYPE(TopPanelView, "Murro.TopPanelView")

        static constexpr int k_maxParticles = 10;
        static constexpr const char* k_packsFocus = "packs";
        static constexpr const char* k_offersFocus = "offers";

        // Screen positions are pixels of the screen-space layer; world
        // positions go through the main camera first. A reward of 0 or less
        // only runs the callback.
        static void BankRewardScreen(const CoreFramework::CurrencyItem& reward, Platform::Vector3 position, Platform::Action callback = nullptr);
        static void SpawnRewardScreen(const CoreFramework::CurrencyItem& reward, Platform::Vector3 position, Platform::Action callback = nullptr);
        static void BankRewardWorld(const CoreFramework::CurrencyItem& reward, Platform::Vector3 position, Platform::Action callback = nullptr);
        static void SpawnRewardWorld(const CoreFramework::CurrencyItem& reward, Platform::Vector3 position, Platform::Action callback = nullptr);
        // As a tap on that counter of the last panel; nothing without a panel.
        // True when it started loading the shop (not when it only refocused
        // an open shop, or when no panel or the tutorial let it open).
        static bool ShowShop(const std::string& currencyID);
        // Remembers the pack for the shop, then opens it on its packs.
        static void ShowShopPack(const std::string& packID);
        static void ShowCurrency(const std::string& currencyID);

        // The panel rewards fly to, or null.
        static TopPanelView* Current();
        static size_t InstanceCount();

        // A panel at the top of the layer with a counter for each currency
        // (a CurrencyComponent label on a flash, over a tap button) and a
        // settings button.
        static TopPanelView* Build(Platform::GameObject& layer, const std::vector<std::string>& currencies);

        void OnCurrencyTapped(const std::string& currencyID) { OpenShop(currencyID); }
        // The tap's work: true when the shop load started.
        bool OpenShop(const std::string& currencyID);
        void OnSettingsPressed();
        // The instance forms behind the statics.
        void SpawnRewardScreen(const CoreFramework::CurrencyItem& reward, Platform::Vector3 position, bool bankReward, Platform::Action callback);
        void SpawnRewardWorld(const CoreFramework::CurrencyItem& reward, Platform::Vector3 position, bool bankReward, Platform::Action callback);
        // Shows that counter for good, on top of the others.
        void DisplayCurrency(const std::string& currencyID);

        void SetHolders(const std::vector<TopPanelHolder*>& holders);
        std::vector<TopPanelHolder*> Holders() const;
        bool IsLoading() const { return m_loading; }
        bool IsInShop() const { return m_inShop; }

    protected:
        void Initialise() override;
        void OnDestroy() override;

    private:
        struct Flight;

        void OnSceneActive(const std::string& sceneName);
        TopPanelHolder* TargetHolder(const std::string& currencyID) const;
        void OnParticleArrived(TopPanelHolder* holder, const std::string& landingSound);
        static void Complete(const CoreFramework::CurrencyItem& reward, bool bankReward, const Platform::Action& callback);
        // A flight's end: what it held back shows on the counter, then the callback.
        static void Land(const CoreFramework::CurrencyItem& reward, bool heldBack, const Platform::Action& callback);

        std::vector<Platform::Handle<TopPanelHolder>> m_holders;
        CoreFramework::BankService* m_bankService = nullptr;
        CoreFramework::SceneService* m_sceneService = nullptr;
        TutorialService* m_tutorialService = nullptr;
        Platform::Sequence m_currencySequence;
        bool m_loading = false;
        bool m_inShop = false;
        bool m_initialised = false;
    };
}
