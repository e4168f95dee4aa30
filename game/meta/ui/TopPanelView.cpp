#include "game/meta/ui/TopPanelView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/ui/SceneService.h"
#include "framework/util/ISoundEffects.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/IAPService.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/ShopLocalDirector.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/ParticleReward.h"
#include "game/meta/ui/ShopView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/CurrencyComponent.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/anim/Animator.h"
#include "platform/core/Screen.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenMarks.h"
#include "platform/ui/TweenShortcuts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <numbers>

namespace Murro
{
    using CoreFramework::CurrencyItem;
    using CoreFramework::GlobalDirector;
    using DazudodarUvevoro::AudioIdentifiers;

    namespace
    {
        // Every initialised panel that still exists, in order of initialisation.
        std::vector<Platform::Handle<TopPanelView>>& Instances()
        {
            static std::vector<Platform::Handle<TopPanelView>> s_instance;
            std::erase_if(s_instance, [](const Platform::Handle<TopPanelView>& panel) { return !panel; });
            return s_instance;
        }

        constexpr const char* k_holderAnimation = "Animations/TopPanelHolder";
        constexpr float k_punchTime = 0.5f;
        constexpr int k_punchVibrato = 10;
        // A landing lights the counter in gold, faint enough that its white amount still reads (4:1 at the brightest).
        constexpr Platform::Color k_flashColour{1, 0.85f, 0.3f, 1};
        constexpr float k_flashAlpha = 0.4f;
        constexpr Platform::Color k_counterColour{0.1f, 0.25f, 0.15f, 0.85f};
        constexpr Platform::Vector2 k_counterSize{280, 96};

        // "TopPanelCredits" for "credits": the counter's caption, {0} the amount.
        std::string CounterKey(const std::string& currencyID)
        {
            std::string name = currencyID;
            if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
            return "TopPanel" + name;
        }
    }

    // --- TopPanelHolder ---

    void TopPanelHolder::Start()
    {
        if (Platform::UI::Image* flash = m_flash.Get()) flash->SetColor(GameUtils::k_transparent);
    }

    void TopPanelHolder::Show()
    {
        Platform::Animator* animator = m_animator.Get();
        if (!animator || !m_animate) return;
        ++m_shown;
        animator->Play(k_animationShow);
    }

    void TopPanelHolder::Hide()
    {
        Platform::Animator* animator = m_animator.Get();
        if (!animator || !m_animate) return;
        ++m_hidden;
        animator->Play(k_animationHide);
    }

    // --- TopPanelView statics ---

    TopPanelView* TopPanelView::Current()
    {
        auto& instances = Instances();
        return instances.empty() ? nullptr : instances.back().Get();
    }

    size_t TopPanelView::InstanceCount() { return Instances().size(); }

    void TopPanelView::Complete(const CurrencyItem& reward, bool bankReward, const Platform::Action& callback)
    {
        if (bankReward && reward.m_value > 0)
            if (auto* bank = GlobalDirector::FindService<CoreFramework::BankService>()) bank->Deposit(reward);
        if (callback) callback();
    }

    void TopPanelView::Land(const CurrencyItem& reward, bool heldBack, const Platform::Action& callback)
    {
        if (heldBack)
            if (auto* bank = GlobalDirector::FindService<CoreFramework::BankService>()) bank->RemovePending(reward);
        if (callback) callback();
    }

    void TopPanelView::BankRewardScreen(const CurrencyItem& reward, Platform::Vector3 position, Platform::Action callback)
    {
        TopPanelView* panel = reward.m_value > 0 ? Current() : nullptr;
        if (panel) panel->SpawnRewardScreen(reward, position, true, std::move(callback));
        else Complete(reward, true, callback);
    }

    void TopPanelView::SpawnRewardScreen(const CurrencyItem& reward, Platform::Vector3 position, Platform::Action callback)
    {
        TopPanelView* panel = reward.m_value > 0 ? Current() : nullptr;
        if (panel) panel->SpawnRewardScreen(reward, position, false, std::move(callback));
        else Complete(reward, false, callback);
    }

    void TopPanelView::BankRewardWorld(const CurrencyItem& reward, Platform::Vector3 position, Platform::Action callback)
    {
        TopPanelView* panel = reward.m_value > 0 ? Current() : nullptr;
        if (panel) panel->SpawnRewardWorld(reward, position, true, std::move(callback));
        else Complete(reward, true, callback);
    }

    void TopPanelView::SpawnRewardWorld(const CurrencyItem& reward, Platform::Vector3 position, Platform::Action callback)
    {
        TopPanelView* panel = reward.m_value > 0 ? Current() : nullptr;
        if (panel) panel->SpawnRewardWorld(reward, position, false, std::move(callback));
        else Complete(reward, false, callback);
    }

    bool TopPanelView::ShowShop(const std::string& currencyID)
    {
        TopPanelView* panel = Current();
        return panel && panel->OpenShop(currencyID);
    }

    void TopPanelView::ShowShopPack(const std::string& packID)
    {
        if (!Current()) return;
        ShopLocalDirector::s_showPack = packID;
        // The starter pack's card is among the offers, the others among the packs.
        ShowShop(packID == IAPService::k_productStarterPack ? k_offersFocus : k_packsFocus);
    }

    void TopPanelView::ShowCurrency(const std::string& currencyID)
    {
        if (TopPanelView* panel = Current()) panel->DisplayCurrency(currencyID);
    }

    // --- the panel ---

    void TopPanelView::Initialise()
    {
        m_bankService = GlobalDirector::FindService<CoreFramework::BankService>();
        m_sceneService = GlobalDirector::FindService<CoreFramework::SceneService>();
        if (m_sceneService) m_sceneService->OnSceneActive.Add(this, &TopPanelView::OnSceneActive);
        m_tutorialService = GlobalDirector::FindService<TutorialService>();
        m_initialised = true;
        auto& instances = Instances();
        if (std::none_of(instances.begin(), instances.end(), [this](const auto& panel) { return panel.Get() == this; }))
            instances.emplace_back(this);
    }

    void TopPanelView::OnDestroy()
    {
        m_currencySequence.Kill(false);
        std::erase_if(Instances(), [this](const auto& panel) { return panel.Get() == this; });
        // The scene service outlives the scenes, but not the global director.
        if (m_sceneService && GlobalDirector::FindService<CoreFramework::SceneService>() == m_sceneService)
            m_sceneService->OnSceneActive.Remove(this, &TopPanelView::OnSceneActive);
    }

    void TopPanelView::SetHolders(const std::vector<TopPanelHolder*>& holders)
    {
        m_holders.clear();
        for (TopPanelHolder* holder : holders) m_holders.emplace_back(holder);
    }

    std::vector<TopPanelHolder*> TopPanelView::Holders() const
    {
        std::vector<TopPanelHolder*> holders;
        for (const auto& holder : m_holders)
            if (TopPanelHolder* live = holder.Get()) holders.push_back(live);
        return holders;
    }

    TopPanelHolder* TopPanelView::TargetHolder(const std::string& currencyID) const
    {
        TopPanelHolder* target = nullptr;
        for (const auto& handle : m_holders)
        {
            TopPanelHolder* holder = handle.Get();
            if (!holder) continue;
            if (holder->m_currency == currencyID) return holder;
            if (!target) target = holder;
        }
        return target;
    }

    // What one reward's particles share.
    struct TopPanelView::Flight
    {
        int particles = 0;
        int finished = 0;
        Platform::Action completion;
    };

    void TopPanelView::SpawnRewardWorld(const CurrencyItem& reward, Platform::Vector3 position, bool bankReward, Platform::Action callback)
    {
        Platform::Vector3 screen = position;
        if (Platform::Camera* camera = Platform::Camera::Main()) screen = camera->WorldToScreenPoint(position);
        SpawnRewardScreen(reward, screen, bankReward, std::move(callback));
    }

    void TopPanelView::SpawnRewardScreen(const CurrencyItem& reward, Platform::Vector3 position, bool bankReward, Platform::Action callback)
    {
        TopPanelHolder* holder = TargetHolder(reward.m_currencyID);
        if (reward.m_value <= 0 || !holder)
        {
            Complete(reward, bankReward, callback);
            return;
        }
        // Banked before anything flies: a game closed during the flight
        // keeps the reward, and whoever settles the reward's record in this
        // frame writes both in one file. The counters hold the amount back
        // until the last particle lands.
        bool heldBack = false;
        if (bankReward)
            if (auto* bank = GlobalDirector::FindService<CoreFramework::BankService>())
            {
                bank->Deposit(reward);
                bank->AddPending(reward);
                heldBack = true;
            }
        auto flight = std::make_shared<Flight>();
        flight->particles = std::min(reward.m_value, k_maxParticles);
        flight->completion = [reward, heldBack, callback] { Land(reward, heldBack, callback); };

        const std::string landingSound = reward.m_currencyID == DazudodarUvevoro::OverlayBankIdentifiers::k_currencyFood
                                             ? AudioIdentifiers::k_sfxCollectFood
                                             : AudioIdentifiers::k_sfxCollectCurrency;
        if (holder->m_activeParticles == 0)
        {
            holder->GetGameObject().SetActive(true);
            holder->Show();
        }
        CoreFramework::ISoundEffects::Play(AudioIdentifiers::k_sfxStarburst);

        Platform::GameObject* parent = GetGameObject().GetParent();
        const Platform::Vector3 destination = holder->GetGameObject().GetTransform().Position();
        Platform::Handle<TopPanelView> self(this);
        Platform::Handle<TopPanelHolder> target(holder);
        int spawned = 0;
        for (int i = 0; i < flight->particles; ++i)
        {
            ++holder->m_activeParticles;
            Platform::GameObject* object = ParticleUtils::SpawnParticles(ParticleIdentifiers::k_currencyReward,
                                                                         parent ? &parent->GetTransform() : nullptr, position);
            ParticleReward* particle = object ? object->GetComponent<ParticleReward>() : nullptr;
            if (!particle)
            {
                // No particle can land: the counter must not wait for it.
                --holder->m_activeParticles;
                if (object) Platform::Object::Destroy(object);
                continue;
            }
            ++spawned;
            particle->OnReachedDestination.Add([self, target, landingSound] {
                TopPanelView* panel = self.Get();
                TopPanelHolder* reached = target.Get();
                if (panel && reached) panel->OnParticleArrived(reached, landingSound);
            });
            particle->OnRewarded.Add([flight] {
                if (++flight->finished == flight->particles) flight->completion();
            });
            particle->Initialise(reward.m_currencyID, position, destination);
        }
        ParticleUtils::SpawnTextParticles(GameTextIdentifiers::LocaliseRewardAmount(reward), parent ? &parent->GetTransform() : nullptr,
                                          position);
        if (spawned < flight->particles)
        {
            // Without the particle template the reward still arrives.
            flight->particles = spawned;
            if (spawned == 0)
            {
                if (holder->m_activeParticles == 0) holder->Hide();
                flight->completion();
            }
        }
    }

    void TopPanelView::OnParticleArrived(TopPanelHolder* holder, const std::string& landingSound)
    {
        // The previous landing's punch ends now, and with it its count.
        m_currencySequence.Kill(true);
        Platform::Handle<TopPanelHolder> target(holder);
        Platform::Sequence sequence = Platform::Tweens::CreateSequence();
        const float height = static_cast<float>(Platform::Screen::Height());
        sequence.Insert(0, Platform::TweenShortcuts::Punch(holder->GetGameObject().GetTransform(), {0, 0.025f * height, 0}, k_punchTime, k_punchVibrato, 1.0f));
        if (Platform::UI::Image* flash = holder->m_flash.Get())
        {
            Platform::Color lit = k_flashColour;
            lit.a = k_flashAlpha;
            flash->SetColor(lit);
            Platform::Handle<Platform::UI::Image> image(flash);
            sequence.Insert(0, Platform::Tweens::FromTo<float>(k_flashAlpha, 0.0f, k_punchTime, [image](float alpha) {
                Platform::Color colour = k_flashColour;
                colour.a = alpha;
                if (Platform::UI::Image* live = image.Get()) live->SetColor(colour);
            }));
        }
        sequence.OnComplete([target] {
            TopPanelHolder* landed = target.Get();
            if (!landed) return;
            if (--landed->m_activeParticles <= 0)
            {
                landed->m_activeParticles = 0;
                landed->Hide();
            }
        });
        m_currencySequence = sequence;
        CoreFramework::ISoundEffects::Play(landingSound);
        sequence.Play();
    }

    bool TopPanelView::OpenShop(const std::string& currencyID)
    {
        CoreFramework::ISoundEffects::Play(AudioIdentifiers::k_sfxButtonPositive);
        if (m_loading) return false;
        // Without the tutorial service the progress record tells.
        bool tutorialDone = true;
        if (m_tutorialService) tutorialDone = m_tutorialService->IsTutorialComplete();
        else if (auto* progress = GlobalDirector::FindService<GameProgressService>()) tutorialDone = progress->TutorialDone();
        if (!tutorialDone) return false;
        ShopLocalDirector::s_currencyFocus = currencyID;
        if (m_inShop)
        {
            if (ShopView* shop = ShopLocalDirector::OpenShopView()) shop->OnFocusRequested.Invoke();
            return false;
        }
        if (!m_sceneService) return false;
        m_loading = true;
        m_sceneService->LoadSceneAdditively(DazudodarUvevoro::SceneIdentifiers::k_shop);
        return true;
    }

    void TopPanelView::OnSettingsPressed()
    {
        CoreFramework::ISoundEffects::Play(AudioIdentifiers::k_sfxButtonNeutral);
        if (m_sceneService) m_sceneService->LoadSceneAdditively(DazudodarUvevoro::SceneIdentifiers::k_settings);
    }

    void TopPanelView::OnSceneActive(const std::string& sceneName)
    {
        if (sceneName == DazudodarUvevoro::SceneIdentifiers::k_shop)
        {
            m_loading = false;
            m_inShop = true;
        }
        else m_inShop = false;
    }

    void TopPanelView::DisplayCurrency(const std::string& currencyID)
    {
        for (const auto& handle : m_holders)
        {
            TopPanelHolder* holder = handle.Get();
            if (!holder || holder->m_currency != currencyID) continue;
            holder->GetGameObject().SetActive(true);
            holder->GetGameObject().SetAsLastSibling();
            holder->m_animate = false;
            return;
        }
    }

    TopPanelView* TopPanelView::Build(Platform::GameObject& layer, const std::vector<std::string>& currencies)
    {
        Platform::GameObject* strip = layer.CreateChild("TopPanel");
        auto* rect = strip->AddComponent<Platform::UI::RectTransform>();
        rect->SetAnchors({0, 1}, {1, 1});
        rect->SetPivot({0.5f, 1});
        rect->SetSizeDelta({0, 120});
        rect->SetAnchoredPosition({0, -230});
        auto* view = strip->AddComponent<TopPanelView>();
        std::vector<TopPanelHolder*> holders;
        const float spacing = k_counterSize.x + 20;
        const float first = -spacing * static_cast<float>(currencies.size() - 1) / 2 - 60;
        Platform::Handle<TopPanelView> target(view);
        for (size_t i = 0; i < currencies.size(); ++i)
        {
            const std::string& currencyID = currencies[i];
            Platform::GameObject* counter = strip->CreateChild("Counter_" + currencyID);
            auto* counterRect = counter->AddComponent<Platform::UI::RectTransform>();
            counterRect->SetSizeDelta(k_counterSize);
            counterRect->SetAnchoredPosition({first + spacing * static_cast<float>(i), 0});
            counter->AddComponent<Platform::UI::Image>()->SetColor(k_counterColour);
            // The player reads and taps the counters: nothing of a scene goes over them.
            counter->AddComponent<Platform::UI::KeepClear>();
            auto* button = counter->AddComponent<Platform::UI::Button>();
            button->OnClick.Add([target, currencyID] {
                if (TopPanelView* panel = target.Get()) panel->OnCurrencyTapped(currencyID);
            });

            Platform::GameObject* flashObject = counter->CreateChild("Flash");
            flashObject->AddComponent<Platform::UI::RectTransform>()->Stretch();
            auto* flash = flashObject->AddComponent<Platform::UI::Image>();
            flash->SetColor(GameUtils::k_transparent);
            flash->SetRaycastTarget(false);

            Platform::GameObject* amount = counter->CreateChild("Amount");
            amount->AddComponent<Platform::UI::RectTransform>()->Stretch();
            auto* label = amount->AddComponent<Platform::UI::Label>();
            label->SetFontSize(44);
            // One line whatever the balance: a long one is drawn smaller, never broken inside its number.
            label->SetWordWrapping(false);
            label->SetAutoSizing(true);
            label->SetFontSizeLimits(20, 44);
            label->SetRaycastTarget(false);
            auto* currency = amount->AddComponent<DazudodarUvevoro::CurrencyComponent>();
            currency->PresetCurrency(currencyID);
            currency->PresetCategory(DazudodarUvevoro::LocalisedTextIdentifiers::k_categoryGame);
            currency->PresetTextKey(CounterKey(currencyID));
            currency->m_timeToTally = 0.5f;

            auto* animator = counter->AddComponent<Platform::Animator>();
            animator->SetController(Platform::AnimatorController::Load(k_holderAnimation));
            auto* holder = counter->AddComponent<TopPanelHolder>();
            holder->m_currency = currencyID;
            holder->m_flash = flash;
            holder->m_animator = animator;
            holders.push_back(holder);
        }
        // The settings button, right of the counters.
        Platform::GameObject* settings = strip->CreateChild("SettingsButton");
        auto* settingsRect = settings->AddComponent<Platform::UI::RectTransform>();
        settingsRect->SetSizeDelta({96, 96});
        settingsRect->SetAnchoredPosition({first + spacing * static_cast<float>(currencies.size() - 1) + k_counterSize.x / 2 + 70, 0});
        settings->AddComponent<Platform::UI::Image>()->SetColor(k_counterColour);
        auto* settingsButton = settings->AddComponent<Platform::UI::Button>();
        settingsButton->OnClick.Add([target] {
            if (TopPanelView* panel = target.Get()) panel->OnSettingsPressed();
        });
        Platform::GameObject* gear = settings->CreateChild("Label");
        gear->AddComponent<Platform::UI::RectTransform>()->Stretch();
        auto* gearLabel = gear->AddComponent<Platform::UI::Label>();
        gearLabel->SetFontSize(56);
        gearLabel->SetText("\u2699");
        gearLabel->SetRaycastTarget(false);
        view->SetHolders(holders);
        return view;
    }
}
