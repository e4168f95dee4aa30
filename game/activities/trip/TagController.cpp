/*
 * Runs one tag minigame on top of RescueController's state machine. Idle listens to the view's
 * buttons; a throw request moves to Rescuing, where the projectile tween ends in ResolveThrow,
 * which picks win, another try or loss. The private copy in m_tagData holds the movement values
 * that the animals receive, so it must be filled before they are created. m_premiumAmmo decides
 * whether a throw costs an attempt and which ammo display shows, and m_attemptsCurrent against
 * m_attemptsMax decides when a missed throw loses. Purchases go through a popup and take effect in
 * its callback only when paid.
 */
#include "game/activities/trip/TagController.h"

#include "framework/core/GlobalDirector.h"
#include "game/activities/trip/TagView.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialService.h"
#include "game/model/AnimalData.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/MoveModel.h"
#include "game/world/characters/WildController.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/FirstEncounterService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Random.h"
#include "platform/engine/Ease.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/TweenShortcuts.h"

#include <algorithm>

namespace Murro
{
    using DazudodarUvevoro::AudioIdentifiers;
    using DazudodarUvevoro::LocalisationExtension;
    using DazudodarUvevoro::MetricsIdentifiers;
    using Texts = GameTextIdentifiers;

    namespace
    {
        constexpr const char* k_eventStart = "tag_start";
        constexpr const char* k_eventFail = "tag_fail";
        constexpr const char* k_eventSuccess = "tag_success";
        constexpr const char* k_eventRescued = "rescued";
        constexpr const char* k_eventSlow = "tag_boost_slow";
        constexpr const char* k_eventNets = "tag_boost_nets";
        constexpr const char* k_eventDarts = "tag_boost_darts";
        constexpr const char* k_achievementMulti = "TagMulti";
        // Text keys looked up through LocaliseGame. The slow and ammo texts receive the price as
        // their only argument, while TagExtraBody receives the amount first and the price second,
        // so a translated text has to keep that order.
        constexpr const char* k_boostHeader = "BoostHeader";
        constexpr const char* k_boostSlowBody = "BoostSlowBody";
        constexpr const char* k_tagExtraBody = "TagExtraBody";
        constexpr const char* k_ammoHeader = "AmmoPremiumHeader";
        constexpr const char* k_ammoBody = "AmmoPremiumBody";
        constexpr const char* k_ammoConfirm = "AmmoPremiumConfirm";
    }

    TagController::TagController(CoreFramework::LocalDirector* localDirector, TagView* view, std::shared_ptr<CameraController> cameraController)
        : RescueController(localDirector, view, std::move(cameraController)), m_tagView(view)
    {
    }

    TagController::~TagController() = default;

    // The view is held through a handle, so this gives null once the view is gone. Callers fetch
    // it again for each use and check it instead of storing the pointer.
    TagView* TagController::GetTagView() const { return m_tagView.Get(); }

    // Looks for an exact match in k_tagSpeed, without interpolating or clamping. A count of 0
    // gives 1.25, so steps take a quarter longer and animals are easier to hit; 5 gives 0.825 and
    // quicker steps. A count of 6 has no entry and yields nullopt, which leaves the defined step
    // time as it is.
    std::optional<float> TagController::TagSpeed(int animals)
    {
        for (const auto& [count, factor] : k_tagSpeed)
            if (count == animals) return factor;
        return std::nullopt;
    }

    void TagController::OnConstructed()
    {
        RescueController::OnConstructed();
        // The base setup reports trouble through m_failure. Nothing below may run on a controller
        // that failed there.
        if (!m_failure.empty()) return;
        m_minigameSceneID = DazudodarUvevoro::SceneIdentifiers::k_tag;
        if (m_metricsService) m_metricsService->SetScreen(m_minigameSceneID, m_minigameSceneID);
        auto* encounters = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::FirstEncounterService>();
        // Boosters stay hidden from a player who has neither finished the tutorial nor met the
        // tagging lesson. If both services are absent this is false and the group is hidden.
        const bool boosters = (m_tutorialService && m_tutorialService->IsTutorialComplete()) ||
                              (encounters && encounters->IsEncountered(TutorialIdentifiers::k_tagging));
        TagView* view = GetTagView();
        if (!view) return;
        if (Platform::GameObject* group = view->BoosterHolder()) group->SetActive(boosters);
        // Matches the initial m_premiumAmmo of false, so the display and the flag agree from the
        // start.
        view->SetFreeAmmo();
        // Prices are written once here. Without the settings service the labels keep whatever text
        // the scene gave them.
        if (m_settingsService)
        {
            view->SetPremiumText(Texts::LocaliseCost(m_settingsService->TagDartCost()));
            view->SetExtraCost(Texts::LocaliseCost(m_settingsService->TagExtraCost()));
            view->SetExtraAmount(LocalisationExtension::Localise(Texts::k_rewardFormat, m_settingsService->TagExtraAmount()));
            view->SetSlowCost(Texts::LocaliseCost(m_settingsService->TagSlowCost()));
        }
    }

    void TagController::SetDataInternal(Difficulty difficulty)
    {
        // Every later step depends on the tag data, so its absence fails the run before any field
        // is changed.
        if (!m_categoryData || !m_categoryData->m_tagData)
        {
            Fail("no tag data");
            return;
        }
        // A copy, because the step times are scaled below and again by the slow booster. Scaling
        // the category's own data would carry over into later runs.
        m_tagData = *m_categoryData->m_tagData;
        // The upper bound is excluded: a range of 3 to 6 gives 3, 4 or 5 animals.
        m_totalNumber = m_tagData.TargetRange().GetRandomValue();
        m_attemptsMax = DifficultyUtils::GetAttemptsForDifficulty(difficulty);
        // Without a category service the player counts as holding no animals, which selects the
        // slowest factor, 1.25.
        const int held = m_categoryService ? m_categoryService->GetAnimalCount(m_categoryData->m_id) : 0;
        if (std::optional<float> factor = TagSpeed(held))
        {
            // Both ends of the range are scaled by the same factor, so their proportion is kept.
            // Step times of 0.4 and 0.8 with one animal held become 0.44 and 0.88.
            m_tagData.m_moveLow.m_stepTime *= *factor;
            m_tagData.m_moveHigh.m_stepTime *= *factor;
        }
    }

    void TagController::EnterStateIntro()
    {
        // Hides the projectile before the base intro begins, so it is not seen until
        // FireProjectile activates it.
        if (TagView* view = GetTagView())
            if (Platform::GameObject* projectile = view->Projectile()) projectile->SetActive(false);
        RescueController::EnterStateIntro();
    }

    // Lets the base build the animal, then gives animals of the wanted species the tag movement.
    // Others keep the base behaviour and may show an oddity instead. A null result from the base
    // is passed on unchanged.
    std::shared_ptr<WildController> TagController::CreateAnimal(const std::string& animalID)
    {
        std::shared_ptr<WildController> animal = RescueController::CreateAnimal(animalID);
        if (!animal) return animal;
        // The id is reduced to its regular form first, so a variant of the wanted species moves
        // like the rest of it.
        if (AnimalData::GetRegularID(animal->AnimalID()) == m_primaryTarget)
        {
            animal->SetMoveBehaviour(AnimalFactory::CreateMoveModel(m_tagData.Pattern()));
            animal->SetMoveRangeData(m_tagData.MoveLow(), m_tagData.MoveHigh());
        }
        else if (m_settingsService && Platform::Random::Range(0, 100) < m_settingsService->OddChance())
            animal->ShowOddity(true);
        return animal;
    }

    // Entered for the first aim and again after a miss or a refill. Each handler added here must
    // have its counterpart in ExitStateIdle, or a button would fire twice after the next entry.
    void TagController::EnterStateIdle()
    {
        RescueController::EnterStateIdle();
        if (TagView* view = GetTagView())
        {
            view->OnTagRequested.Add(this, &TagController::OnTagRequested);
            view->OnPremiumRequested.Add(this, &TagController::OnPremiumRequested);
            view->OnExtraRequested.Add(this, &TagController::OnExtraRequested);
            view->OnSlowRequested.Add(this, &TagController::OnSlowRequested);
            // The slow effect lasts for the whole run, so once bought the button is not offered
            // again on re-entry.
            if (!m_slowedDown) view->ShowSlowButton();
        }
        if (m_categoryData) LogEvent(k_eventStart, MetricsIdentifiers::k_keyItemID, m_categoryData->m_id);
        // The lesson opens by itself only while it has not been encountered; OnInfoRequested opens
        // it at any time.
        if (m_tutorialService && !m_tutorialService->IsEncountered(TutorialIdentifiers::k_tagging)) m_tutorialService->ShowTagging();
    }

    void TagController::ExitStateIdle()
    {
        RescueController::ExitStateIdle();
        if (TagView* view = GetTagView())
        {
            view->OnTagRequested.Remove(this, &TagController::OnTagRequested);
            view->OnPremiumRequested.Remove(this, &TagController::OnPremiumRequested);
            view->OnExtraRequested.Remove(this, &TagController::OnExtraRequested);
            view->OnSlowRequested.Remove(this, &TagController::OnSlowRequested);
        }
    }

    // Keeps the crosshair under the camera but at depth 0, the same plane the projectile is placed
    // on. ResolveThrow reads this position back as the point of impact.
    void TagController::OnCameraMoved(Platform::Vector3 position)
    {
        TagView* view = GetTagView();
        if (Platform::GameObject* target = view ? view->Target() : nullptr) target->GetTransform().SetPosition({position.x, position.y, 0});
    }

    void TagController::OnTagRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        // The attempt is charged at the throw, before the result is known, so ResolveThrow can
        // compare the counter directly. Darts leave it alone.
        if (!m_premiumAmmo) m_attemptsCurrent += 1;
        UpdateStats();
        m_fsm.ExecuteAction(k_actionRescue);
    }

    // Takes the aim point at the moment of the throw and starts the flight. The outcome is decided
    // in the callback, not here.
    void TagController::EnterStateRescuing()
    {
        const Platform::Vector3 position = m_cameraController ? m_cameraController->GetCameraPosition() : Platform::Vector3();
        // The tween may finish after the controller has been released, so the callback holds it
        // weakly and also checks for disposal. The cast is sound because the pointer refers to
        // this very object.
        std::weak_ptr<RescueController> weak = Weak();
        FireProjectile(position, [weak] {
            std::shared_ptr<RescueController> self = weak.lock();
            if (self && !self->IsDisposed()) static_cast<TagController*>(self.get())->ResolveThrow();
        });
    }

    void TagController::FireProjectile(Platform::Vector3 position, Platform::Action callback)
    {
        PlaySFX(m_premiumAmmo ? AudioIdentifiers::k_sfxTagDart : AudioIdentifiers::k_sfxTagNet);
        // Darts and nets have their own flight times, and without settings the flight takes one
        // second.
        const float seconds = !m_settingsService ? 1.0f : m_premiumAmmo ? m_settingsService->TagDartDuration() : m_settingsService->TagNetDuration();
        TagView* view = GetTagView();
        Platform::GameObject* projectile = view ? view->Projectile() : nullptr;
        // With nothing to animate the throw is resolved at once, inside this call. Without it the
        // run would stay in Rescuing.
        if (!projectile)
        {
            callback();
            return;
        }
        projectile->SetActive(true);
        projectile->GetTransform().SetPosition({position.x, position.y, 0});
        // The projectile shrinks from scale 10 to 0.5, which reads as flying away from the player.
        // The start scale is set on each throw because the previous one left it at 0.5.
        projectile->GetTransform().SetLocalScale({k_projectileSizeStart, k_projectileSizeStart, k_projectileSizeStart});
        Platform::Handle<Platform::GameObject> flying(projectile);
        // The tween is kept so that OnDispose can stop it. OutExpo covers most of the shrinking
        // early and then settles slowly on the target.
        m_dartTween = Platform::TweenShortcuts::Scale(projectile->GetTransform(), k_projectileSizeEnd, seconds)
                          .SetEase(Platform::Ease::OutExpo)
                          .OnComplete([flying, callback] {
                              // The object may have been destroyed during the flight, so it is
                              // looked up through the handle again. The callback runs either way.
                              if (Platform::GameObject* live = flying.Get()) live->SetActive(false);
                              callback();
                          });
    }

    // Collects the animals within k_targetSize of the crosshair, tags the ones of the wanted
    // species, plays the feedback and then moves the state machine. The miss effects are the
    // default and are replaced only when a first animal is tagged.
    void TagController::ResolveThrow()
    {
        TagView* view = GetTagView();
        Platform::GameObject* target = view ? view->Target() : nullptr;
        const Platform::Vector3 crosshair = target ? target->GetTransform().Position() : Platform::Vector3();
        const std::vector<WildController*> circle = GetAnimalsInCircle(crosshair, k_targetSize);
        const char* particles = ParticleIdentifiers::k_tagMiss;
        const char* sound = AudioIdentifiers::k_sfxTagMiss;
        for (WildController* animal : circle)
        {
            const std::shared_ptr<AnimalData>& data = animal->GetAnimalData();
            // The target id only has to occur within the animal's id, so variants whose id
            // contains it count as well. Animals without data are passed over.
            if (!data || data->m_id.find(m_primaryTarget) == std::string::npos) continue;
            auto tagged = std::find_if(m_rescuedAnimals.begin(), m_rescuedAnimals.end(),
                                       [animal](const std::shared_ptr<WildController>& known) { return known.get() == animal; });
            // Keeps m_rescuedAnimals free of duplicates by comparing the objects themselves, not
            // their ids.
            if (tagged != m_rescuedAnimals.end()) continue;
            // True only for the first animal tagged. If three wanted animals stand in the circle,
            // all three are recorded but just this one triggers the love reaction, for ten
            // seconds.
            if (m_rescuedAnimals.empty())
            {
                particles = ParticleIdentifiers::k_tagHit;
                sound = AudioIdentifiers::k_sfxTagHit;
                animal->TriggerLove(k_loveSeconds);
            }
            // The circle holds raw pointers, so shared ownership is taken before the animal is
            // stored.
            m_rescuedAnimals.push_back(std::static_pointer_cast<WildController>(animal->shared_from_this()));
        }
        if (m_achievementService) m_achievementService->LogEventWithValue(k_achievementMulti, static_cast<int32_t>(circle.size()), 1);
        UpdateStats();
        PlaySFX(sound);
        ParticleUtils::SpawnParticles(particles, crosshair);
        // One tagged animal is enough to win, and the camera turns to the one added last.
        // Otherwise the attempts decide: with a maximum of 3, the third missed net makes the
        // counter 3, and 3 < 3 is false, so the run is lost.
        if (!m_rescuedAnimals.empty())
        {
            CharacterView* last = m_rescuedAnimals.back()->GetCharacterView();
            if (m_cameraController && last) m_cameraController->FocusOnTarget(last->GetGameObject().GetTransform().Position(), 0.5f);
            m_fsm.ExecuteAction(k_actionWin);
        }
        else m_fsm.ExecuteAction(m_attemptsCurrent < m_attemptsMax ? k_actionIdle : k_actionLose);
    }

    // While lost, only the dart and extra net offers respond; throwing and slowing stay
    // disconnected. Idle manages its own subscriptions, so this pair serves only the Lost state.
    void TagController::SubscribeOffers(bool subscribe)
    {
        TagView* view = GetTagView();
        if (!view) return;
        if (subscribe)
        {
            view->OnPremiumRequested.Add(this, &TagController::OnPremiumRequested);
            view->OnExtraRequested.Add(this, &TagController::OnExtraRequested);
        }
        else
        {
            view->OnPremiumRequested.Remove(this, &TagController::OnPremiumRequested);
            view->OnExtraRequested.Remove(this, &TagController::OnExtraRequested);
        }
    }

    // Offers a way back into the run. The tutorial service is asked first and reports whether it
    // showed its failure lesson; if it did not, or there is no service, the paid dart offer opens.
    void TagController::EnterStateLost()
    {
        RescueController::EnterStateLost();
        SubscribeOffers(true);
        if (TagView* view = GetTagView()) view->HideSlowButton();
        if (m_categoryData) LogEvent(k_eventFail, MetricsIdentifiers::k_keyItemID, m_categoryData->m_id);
        if (!m_tutorialService)
        {
            OnPremiumRequested();
            return;
        }
        std::weak_ptr<RescueController> weak = Weak();
        m_tutorialService->ShowTaggingFailed([weak](bool shown) {
            std::shared_ptr<RescueController> self = weak.lock();
            if (!self || self->IsDisposed()) return;
            auto* tag = static_cast<TagController*>(self.get());
            if (shown)
            {
                // The first failure of a new player: darts on the house.
                tag->m_premiumAmmo = true;
                // The flag has to be set beforehand, since the refill chooses the ammo display
                // from it.
                tag->RefillWithPremium();
            }
            else tag->OnPremiumRequested();
        });
    }

    void TagController::ExitStateLost()
    {
        RescueController::ExitStateLost();
        SubscribeOffers(false);
    }

    // Maps the general booster ids to the same handlers the buttons use, so both routes share the
    // price check and popup. Other ids are ignored.
    void TagController::OnBoosterRequested(const std::string& boosterID)
    {
        if (boosterID == k_boostSlow) OnSlowRequested();
        else if (boosterID == k_boostExtra) OnExtraRequested();
        else if (boosterID == k_boostLives) OnPremiumRequested();
    }

    void TagController::OnSlowRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        if (m_slowedDown || !m_settingsService) return;
        // The cost is read once and captured, so the popup text, the charge and the logged amount
        // agree.
        const CoreFramework::CurrencyItem cost = m_settingsService->TagSlowCost();
        const std::string price = Texts::LocaliseCost(cost);
        PopupData popup;
        popup.m_popupID = k_popupQuestionProminent;
        popup.m_header = LocalisationExtension::LocaliseGame(k_boostHeader);
        popup.m_body = LocalisationExtension::LocaliseGame(k_boostSlowBody, price);
        popup.m_confirm = price;
        AskToSpend(popup, cost, [this, cost](bool paid) {
            // Tested again because the popup answers later, and the doubling must be applied only
            // once per run.
            if (!paid || m_slowedDown) return;
            if (TagView* view = GetTagView()) view->HideSlowButton();
            m_slowedDown = true;
            // Doubling the step time halves the pace and adds to the factor from SetDataInternal:
            // an empty enclosure gives 1.25 times 2, or 2.5 times the defined time. It has to
            // happen before the loop below hands the values out.
            m_tagData.m_moveLow.m_stepTime *= 2;
            m_tagData.m_moveHigh.m_stepTime *= 2;
            PlaySFX(AudioIdentifiers::k_sfxSlowmo);
            for (const std::shared_ptr<WildController>& animal : m_animals)
            {
                if (!animal || animal->IsDisposed()) continue;
                animal->SetMoveRangeData(m_tagData.MoveLow(), m_tagData.MoveHigh());
                // Restarts the stepping after the new range is in place.
                animal->ResetSteps();
            }
            LogCost(k_eventSlow, cost);
        });
    }

    void TagController::OnExtraRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        if (!m_settingsService) return;
        const CoreFramework::CurrencyItem cost = m_settingsService->TagExtraCost();
        const int amount = m_settingsService->TagExtraAmount();
        const std::string price = Texts::LocaliseCost(cost);
        PopupData popup;
        popup.m_popupID = k_popupQuestionProminent;
        popup.m_header = LocalisationExtension::LocaliseGame(k_boostHeader);
        popup.m_body = LocalisationExtension::LocaliseGame(k_tagExtraBody, amount, price);
        popup.m_confirm = price;
        AskToSpend(popup, cost, [this, cost, amount](bool paid) {
            if (!paid) return;
            // Raises the limit and leaves the used count alone. A run lost at 3 of 3 with 3 extra
            // nets becomes 3 of 6, so three throws remain after returning to Idle.
            m_attemptsMax += amount;
            UpdateStats();
            TagView* view = GetTagView();
            if (Platform::GameObject* lives = view ? view->AttemptsHolder() : nullptr)
                ParticleUtils::SpawnParticles(ParticleIdentifiers::k_starburst, &lives->GetTransform());
            LogCost(k_eventNets, cost);
            m_fsm.ExecuteAction(k_actionIdle);
        });
    }

    // Refills only after payment. Declining changes neither ammo, attempts nor state, so in Lost
    // the offer can be opened again.
    void TagController::OnPremiumRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        ShowAmmoReloadPopup([this](bool paid) {
            if (paid) RefillWithPremium();
        });
    }

    // Shows the dart offer and reports the answer to the callback, which may be empty. Without
    // settings there is no price, so no popup opens and the callback is not called.
    void TagController::ShowAmmoReloadPopup(std::function<void(bool paid)> callback)
    {
        if (!m_settingsService) return;
        const CoreFramework::CurrencyItem cost = m_settingsService->TagDartCost();
        const std::string price = Texts::LocaliseCost(cost);
        PopupData popup;
        popup.m_popupID = k_popupQuestionProminent;
        popup.m_header = LocalisationExtension::LocaliseGame(k_ammoHeader);
        popup.m_body = LocalisationExtension::LocaliseGame(k_ammoBody, price);
        popup.m_confirm = LocalisationExtension::LocaliseGame(k_ammoConfirm, price);
        AskToSpend(popup, cost, [this, cost, callback](bool paid) {
            // Only a paid offer loads darts: declining keeps whatever the player holds.
            if (paid)
            {
                LogCost(k_eventDarts, cost);
                // Set before the callback runs, because RefillWithPremium reads it there.
                m_premiumAmmo = true;
            }
            if (callback) callback(paid);
        });
    }

    // Shared by the paid offer and the free darts after a loss. Counters and display are brought
    // up to date before the return to Idle.
    void TagController::RefillWithPremium()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        RefillDarts();
        UpdateStats();
        m_fsm.ExecuteAction(k_actionIdle);
    }

    void TagController::RefillDarts()
    {
        if (TagView* view = GetTagView())
        {
            if (m_premiumAmmo) view->SetPremiumAmmo();
            else view->SetFreeAmmo();
        }
        // Clears the used attempts and sets a new limit instead of adding to the old one, unlike
        // the extra nets. With darts loaded the counter then stays at 0, as OnTagRequested does
        // not raise it.
        m_attemptsCurrent = 0;
        m_attemptsMax = m_settingsService ? m_settingsService->TagExtraAmount() : 3;
    }

    void TagController::OnInfoRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        if (m_tutorialService) m_tutorialService->ShowTagging();
    }

    void TagController::OnFinished()
    {
        LogEvent(k_eventSuccess);
        LogEvent(k_eventRescued, MetricsIdentifiers::k_keyItemID, m_primaryTarget);
        RescueController::OnFinished();
    }

    void TagController::OnDispose()
    {
        // Stopped first, so the flight no longer drives the projectile while the controller is
        // being torn down.
        m_dartTween.Kill();
        if (TagView* view = GetTagView())
        {
            // Disposal can come in any state, so all handlers of this object are removed here
            // without relying on an exit method having run.
            view->OnTagRequested.RemoveTarget(this);
            view->OnPremiumRequested.RemoveTarget(this);
            view->OnExtraRequested.RemoveTarget(this);
            view->OnSlowRequested.RemoveTarget(this);
        }
        RescueController::OnDispose();
    }
}
