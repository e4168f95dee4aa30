/*
 * Runs one round of an estimating game: a random number of target animals is placed in an
 * environment, and the player has limited attempts to hit that number with a slider. OnConstructed
 * prepares the data and starts the state machine. Intro then creates the animals, Idle takes
 * input, the scan leads to Evaluate, and Finish scores the best estimate and offers the reward.
 * The states share the target number, the slider's number, the best estimate and the attempts
 * used. Purchases and popups answer later, so their callbacks hold weak references and check that
 * the controller still lives.
 */
#include "game/activities/trip/MurroController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/ui/SceneService.h"
#include "framework/util/StringFormat.h"
#include "game/activities/trip/MurroLocalDirector.h"
#include "game/activities/trip/MurroView.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ChallengeService.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/PopupData.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/TransactionData.h"
#include "game/model/VehicleService.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/AnimalFactory.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/TouchComponent.h"
#include "game/world/characters/WildController.h"
#include "game/world/park/EnvironmentView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/PlayerSettingsService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Murro
{
    using CoreFramework::GlobalDirector;
    using DazudodarUvevoro::AudioIdentifiers;
    using DazudodarUvevoro::LocalisationExtension;
    using DazudodarUvevoro::MetricsIdentifiers;
    using Texts = GameTextIdentifiers;

    namespace
    {
        // The ids are logged at different moments: start on entering Idle, perfect and correct on
        // entering Finish, success and fail once the reward is claimed in OnShowReward, extra and
        // slow after a paid purchase.
        constexpr const char* k_eventStart = "count_start";
        constexpr const char* k_eventPerfect = "count_perfect";
        constexpr const char* k_eventCorrect = "count_correct";
        constexpr const char* k_eventSuccess = "count_success";
        constexpr const char* k_eventFail = "count_fail";
        constexpr const char* k_eventExtra = "count_extra";
        constexpr const char* k_eventSlow = "count_slow";
        constexpr const char* k_boostHeader = "BoostHeader";
        constexpr const char* k_boostSlowBody = "BoostSlowBody";
        constexpr const char* k_murroExtraBody = "MurroExtraBody";
        constexpr const char* k_odd = "Odd";
        constexpr const char* k_displayAnimal = "DisplayAnimal";

        // Bought for the trip: given back with it when the game closes before its end.
        void AddTripPayment(const CoreFramework::CurrencyItem& cost)
        {
            if (auto* vehicles = GlobalDirector::FindService<VehicleService>()) vehicles->AddTripPayment(cost);
        }
    }

    MurroController::MurroController(CoreFramework::LocalDirector* localDirector, MurroView* view, std::shared_ptr<CameraController> cameraController)
        : SceneFSMController(localDirector, view, DazudodarUvevoro::SceneIdentifiers::k_mainMenu),
          m_view(view),
          m_cameraController(std::move(cameraController))
    {
        // The capacities only save reallocations; the lists may grow past them.
        m_animals.reserve(100);
        m_oddAnimals.reserve(10);
        m_targets.reserve(3);
        m_others.reserve(3);
        // Stands for "no estimate yet" and lies so far off that the first ordinary estimate
        // replaces it. Gaps against it are computed in long long, because subtracting INT_MAX from
        // a negative number could overflow an int.
        m_bestMurro = INT_MAX;
    }

    MurroController::~MurroController() = default;

    // For callbacks that may run after the controller is gone. It relies on shared_from_this, so a
    // shared_ptr must already own the object; calling it from the constructor would fail.
    std::weak_ptr<MurroController> MurroController::Weak() { return std::static_pointer_cast<MurroController>(shared_from_this()); }

    // Compares hashes, because the state machine reports its current state as a hash and not as a
    // name.
    bool MurroController::InState(const char* state) { return m_fsm.GetCurrentStateHash() == Platform::Animator::StringToHash(state); }

    // An estimate one off still earns the full reward; each further step away costs one penalty.
    // With a maximum of 100 and a penalty of 10, a distance of 1 gives 100 and a distance of 4
    // gives 100 - 3 * 10 = 70. An exact hit gives 300 on the first attempt and 200 on a later one.
    int MurroController::Score(int distance, int attempts, int rewardMax, int penalty)
    {
        const long long away = std::max(0, distance - 1);
        // The long long operands keep the product from overflowing for a far-off estimate, and the
        // floor of zero keeps a large distance from turning into a negative reward.
        const long long found = std::max<long long>(0, rewardMax - away * penalty);
        // Capped at a third of INT_MAX so that tripling it for a perfect hit still fits an int.
        const int food = static_cast<int>(std::min<long long>(found, INT_MAX / 3));
        if (distance != 0) return food;
        return attempts == 1 ? 3 * food : 2 * food;
    }

    // The order of the tests matters: an exact hit keeps its own text even when the reward is
    // zero, and a near miss that earned nothing reads as a failure.
    std::string MurroController::ResultKey(int distance, int attempts, int foodReward)
    {
        if (distance == 0) return attempts == 1 ? Texts::k_murroedPerfect : Texts::k_murroedSuccess;
        if (foodReward <= 0) return Texts::k_murroedFail;
        // Distances 1 and 2 have texts of their own, found by appending the number to the key. A
        // distance of 5 falls through to the plain reward text.
        if (distance <= 2) return std::string(Texts::k_murroedReward) + std::to_string(distance);
        return Texts::k_murroedReward;
    }

    // The steps build on each other: category data first, then the view and its slider, the
    // environment, the target number, and the state machine last, because its first states use all
    // of these.
    void MurroController::OnConstructed()
    {
        SceneFSMController::OnConstructed();
        auto* categories = GlobalDirector::FindService<CategoryService>();
        m_categoryData = categories ? categories->GetCategoryData(MurroLocalDirector::s_categoryID) : nullptr;
        if (!m_categoryData || !m_categoryData->m_murroData)
        {
            // Leaving here means that no state callback is registered and no first action is sent.
            // The state methods rely on this, as they use m_categoryData without checking it.
            m_failure = "no estimate data";
            return;
        }
        // The choice for the round comes from static members, which outlive a scene, so a restart
        // that switches back to this scene can read them again.
        m_chosenTarget = MurroLocalDirector::s_target;
        m_difficulty = MurroLocalDirector::s_difficulty;
        m_maxAttempts = DifficultyUtils::GetAttemptsForDifficulty(m_difficulty);

        if (auto* metrics = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>())
            metrics->SetScreen(DazudodarUvevoro::SceneIdentifiers::k_murro, DazudodarUvevoro::SceneIdentifiers::k_murro);
        if (m_audioService) m_audioService->PlayMusicFade(AudioIdentifiers::k_musicMinigameAction);
        MurroView* view = m_view.Get();
        if (view && view->MoodlightHolder()) GameUtils::CreateMoodlight(*m_categoryData, view->MoodlightHolder());

        const CoreFramework::RangeInteger& range = m_categoryData->m_murroData->m_targetRange;
        auto* settings = GlobalDirector::FindService<GameSettingsService>();
        if (view)
        {
            view->SetLives(m_maxAttempts);
            // Subscribed before the slider gets its range, so that changes raised during the setup
            // already reach m_currentNumber.
            view->OnNumberChanged.Add(this, &MurroController::OnNumberChanged);
            // The slider spans every count the range allows.
            view->SetMinFound(std::max(0, range.Lower()));
            view->SetMaxFound(range.Upper());
            view->SetNumber(1);
            // The slider may hold a number other than 1 (its minimum), and
            // an unchanged value raises nothing: take what it shows.
            m_currentNumber = view->Number();
            view->UpdateSliderDisplay(m_currentNumber);
            if (settings)
            {
                view->SetExtraCost(Texts::LocaliseCost(settings->MurroExtraCost()));
                view->SetExtraAmount(LocalisationExtension::Localise(Texts::k_rewardFormat, settings->MurroExtraAmount()));
                view->SetSlowCost(Texts::LocaliseCost(settings->MurroSlowCost()));
            }
        }

        // The environment is required, not decoration: CreateAnimals asks it for the position of
        // each animal. Without it the round is given up just as without data, before the state
        // machine starts.
        const std::string wilderness = CoreFramework::StringFormat::Format(k_wildernessPath, m_categoryData->m_id);
        Platform::GameObject* environment = Platform::Resources::Instantiate(wilderness, view ? view->ObjectsHolder() : nullptr);
        EnvironmentView* environmentView = environment ? environment->GetComponentInChildren<EnvironmentView>() : nullptr;
        if (!environmentView)
        {
            m_failure = "no wilderness " + wilderness;
            return;
        }
        m_environmentView = environmentView;
        auto* player = GlobalDirector::FindService<DazudodarUvevoro::PlayerSettingsService>();
        // Without player settings the decorations are shown, as they are with high graphics.
        environmentView->ShowDecorations(!player || player->GraphicsHigh());
        Platform::Bounds bounds;
        if (m_cameraController && environmentView->TryGetCameraBounds(bounds)) m_cameraController->SetCameraBounds(bounds);

        // Drawn once, before the state machine starts, because Intro creates the animals from it.
        // Evaluate and Finish later compare against the same number.
        m_targetNumber = range.GetRandomValue();

        // The last argument is the callback for leaving a state. Idle alone has one, since its
        // handlers must come off when the scan begins.
        m_fsm.RegisterStateCallback(k_stateIntro, [this] { EnterStateIntro(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, nullptr, [this] { ExitStateIdle(); });
        m_fsm.RegisterStateCallback(k_stateMurroing, [this] { EnterStateMurroing(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateTryAgain, [this] { EnterStateTryAgain(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateFinish, [this] { EnterStateFinish(); }, nullptr, nullptr);
        m_fsm.ExecuteAction(k_actionNext);
    }

    // Splits the discovered regular species into those to be counted and those that only distract,
    // creates the animals and moves on to Idle. The animals must exist first, because Idle
    // subscribes to the odd ones among them.
    void MurroController::EnterStateIntro()
    {
        auto* animals = GlobalDirector::FindService<AnimalService>();
        for (const std::string& regular : m_categoryData->m_regulars)
        {
            // Without an AnimalService each regular species counts as discovered.
            if (animals && !animals->IsAnimalDiscovered(regular)) continue;
            if (std::find(m_others.begin(), m_others.end(), regular) == m_others.end()) m_others.push_back(regular);
        }
        // The chosen species is taken out of the others, so that it cannot be drawn a second time
        // below or appear as a distraction. It joins the targets after the draw.
        m_others.erase(std::remove(m_others.begin(), m_others.end(), m_chosenTarget), m_others.end());
        const int count = static_cast<int>(m_others.size());
        // The upper bound is exclusive, so at least one species stays behind: of 3 others, 0, 1 or
        // 2 become targets. The test for zero avoids drawing from an empty range.
        const int mixed = count > 0 ? Platform::Random::Range(0, count) : 0;
        for (int i = 0; i < mixed; ++i)
        {
            const size_t pick = static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(m_others.size())));
            m_targets.push_back(m_others[pick]);
            // Erasing the pick keeps the draw free of repeats; the next draw uses the shorter
            // list.
            m_others.erase(m_others.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        m_targets.push_back(m_chosenTarget);
        // On one of two equal draws the remaining species are dropped, and the environment then
        // holds targets alone.
        if (!m_others.empty() && Platform::Random::Range(0, 2) == 0) m_others.clear();
        CreateAnimals();
        m_fsm.ExecuteAction(k_actionIdle);
    }

    // Shows the species to be counted in the view, then fills the environment. Each slot is first
    // given to a target or to another species, and the species is then drawn from the matching
    // pool, so a species may appear many times.
    void MurroController::CreateAnimals()
    {
        MurroView* view = m_view.Get();
        if (view && view->FindHolder())
            for (const std::string& species : m_targets)
                if (Platform::GameObject* item = Platform::Resources::Instantiate(k_findItemPath, view->FindHolder()))
                {
                    item->SetName(k_displayAnimal + species);
                    if (auto* image = item->GetComponentInChildren<Platform::UI::Image>()) image->SetSprite(GameUtils::GetAnimalSprite(species));
                }

        // With no others to mix in, just the targets are created. Otherwise the total is the top
        // of the range, whatever the target number is, so counting everything in sight does not
        // give the answer away.
        const int total = m_others.empty() ? m_targetNumber : m_categoryData->m_murroData->m_targetRange.Upper();
        CoreFramework::LocalDirector* director = m_localDirector.Get();
        auto* factory = director ? director->GetFactory<AnimalFactory>() : nullptr;
        auto* settings = GlobalDirector::FindService<GameSettingsService>();
        EnvironmentView* environment = m_environmentView.Get();
        const bool oddAllowed = m_categoryData->m_vehicle != VehicleService::k_vehicleTiny;
        int placed = 0;
        for (int j = 0; j < total; ++j)
        {
            // The two forced cases make the roll end on exactly m_targetNumber targets. With 10
            // slots and 4 targets, once 4 are placed the rest are others; if none is placed after
            // 6 slots, the 4 slots left must all be targets. In between, chance decides.
            const int left = total - j;
            bool target = false;
            if (placed >= m_targetNumber) target = false;
            else if (left <= m_targetNumber - placed) target = true;
            else target = Platform::Random::Range(0, 100) < k_targetChance;
            const std::vector<std::string>& pool = target ? m_targets : m_others;
            if (pool.empty()) continue;
            if (target) ++placed;
            const std::string& species = pool[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(pool.size())))];
            if (!factory || !environment) continue;
            std::shared_ptr<WildController> animal =
                factory->CreateWildController(species, view ? view->ObjectsHolder() : nullptr, environment->GetAnimalPosition());
            if (!animal) continue;
            m_animals.push_back(animal);
            CharacterView* character = animal->GetCharacterView();
            TouchComponent* touch = character ? character->GetTouchComponent() : nullptr;
            // An odd animal can be tapped for a reward. Touch is switched off for the others, so
            // that only odd ones react.
            if (oddAllowed && settings && Platform::Random::Range(0, 100) < settings->OddChance())
            {
                if (character) character->GetGameObject().SetName(character->GetGameObject().GetName() + k_odd);
                animal->ShowOddity(true);
                m_oddAnimals.push_back(animal);
                if (touch) touch->EnableTouch(true);
            }
            else if (touch) touch->EnableTouch(false);
        }
    }

    // Entered after Intro and again after a wrong estimate while attempts are left. Each handler
    // added here has its counterpart in ExitStateIdle; without it, a second visit would subscribe
    // the handler twice.
    void MurroController::EnterStateIdle()
    {
        RegisterBackButton(Platform::Action::Bind(this, &MurroController::OnExitRequested));
        if (MurroView* view = m_view.Get())
        {
            view->OnInfoRequested.Add(this, &MurroController::OnInfoRequested);
            view->OnRestartRequested.Add(this, &MurroController::OnRestartRequested);
            view->OnExtraRequested.Add(this, &MurroController::OnExtraRequested);
            view->OnSlowRequested.Add(this, &MurroController::OnSlowRequested);
            view->OnMurroRequested.Add(this, &MurroController::OnMurroRequested);
        }
        // OnOddSelected takes a claimed animal out of this list, so coming back to Idle does not
        // subscribe to it again.
        for (const std::shared_ptr<WildController>& odd : m_oddAnimals) odd->OnAnimalSelected.Add(this, &MurroController::OnOddSelected);
        LogItem(k_eventStart);
        auto* tutorial = GlobalDirector::FindService<TutorialService>();
        if (tutorial && !tutorial->IsEncountered(TutorialIdentifiers::k_counting)) tutorial->ShowCounting();
    }

    // Mirrors EnterStateIdle. With the handlers gone, a press during the scan can neither use up
    // another attempt nor open a purchase.
    void MurroController::ExitStateIdle()
    {
        UnregisterBackButton(Platform::Action::Bind(this, &MurroController::OnExitRequested));
        if (MurroView* view = m_view.Get())
        {
            view->OnInfoRequested.Remove(this, &MurroController::OnInfoRequested);
            view->OnRestartRequested.Remove(this, &MurroController::OnRestartRequested);
            view->OnExtraRequested.Remove(this, &MurroController::OnExtraRequested);
            view->OnSlowRequested.Remove(this, &MurroController::OnSlowRequested);
            view->OnMurroRequested.Remove(this, &MurroController::OnMurroRequested);
        }
        for (const std::shared_ptr<WildController>& odd : m_oddAnimals) odd->OnAnimalSelected.Remove(this, &MurroController::OnOddSelected);
    }

    // Keeps the number that Evaluate will compare, so the estimate is the last one the slider
    // reported.
    void MurroController::OnNumberChanged(int number) { m_currentNumber = number; }

    // Pays out an odd animal once. The search in m_oddAnimals is the guard: a claimed animal is no
    // longer in the list, and a further event for it ends at the early return.
    void MurroController::OnOddSelected(AnimalController* animalController, Platform::Vector2 position)
    {
        auto found = std::find_if(m_oddAnimals.begin(), m_oddAnimals.end(),
                                  [animalController](const std::shared_ptr<WildController>& odd) { return odd.get() == animalController; });
        if (found == m_oddAnimals.end()) return;
        // A copy of the pointer, not a reference into the vector, so that the animal stays valid
        // whatever happens to the list entry.
        std::shared_ptr<WildController> animal = *found;
        if (const std::shared_ptr<AnimalData>& data = animal->GetAnimalData())
        {
            TopPanelView::BankRewardScreen(data->m_oddReward, {position.x, position.y, 0});
            if (auto* metrics = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>())
                metrics->LogEvent(MetricsIdentifiers::k_eventOddFound, data->m_oddReward);
        }
        animal->TriggerHappy();
        animal->ShowOddity(false);
        if (CharacterView* character = animal->GetCharacterView())
            if (TouchComponent* touch = character->GetTouchComponent()) touch->EnableTouch(false);
        animal->OnAnimalSelected.Remove(this, &MurroController::OnOddSelected);
        // Comes last because found must stay a valid iterator until here.
        m_oddAnimals.erase(found);
    }

    // The attempt is counted before the state changes, because TryAgain and Finish read
    // m_attempts. With 3 attempts allowed, the first press shows 2 lives.
    void MurroController::OnMurroRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        m_attempts += 1;
        if (MurroView* view = m_view.Get()) view->SetLives(m_maxAttempts - m_attempts);
        m_fsm.ExecuteAction(k_actionMurro);
    }

    // Hands the evaluation to the scan line as a callback. Without a view it runs at once, since
    // otherwise the state machine would stay in this state.
    void MurroController::EnterStateMurroing()
    {
        std::weak_ptr<MurroController> weak = Weak();
        auto evaluate = [weak] {
            std::shared_ptr<MurroController> self = weak.lock();
            if (self && !self->IsDisposed()) self->Evaluate();
        };
        if (MurroView* view = m_view.Get()) view->ShowScanLine(evaluate);
        else evaluate();
    }

    // Compares the slider's number with the target, remembers the best estimate and picks the next
    // state. After a miss it also narrows the slider: with a target of 20, an estimate of 30
    // becomes the new maximum, and one of 12 the new minimum.
    void MurroController::Evaluate()
    {
        // The strict comparison keeps the earlier of two equally good estimates: with a target of
        // 20, an estimate of 15 is not replaced by 25.
        if (std::abs(m_targetNumber - m_currentNumber) < std::abs(static_cast<long long>(m_targetNumber) - m_bestMurro)) m_bestMurro = m_currentNumber;
        if (m_currentNumber == m_targetNumber)
        {
            m_fsm.ExecuteAction(k_actionWin);
            return;
        }
        MurroView* view = m_view.Get();
        if (view)
        {
            if (m_currentNumber > m_targetNumber)
            {
                view->SetTryAgainText(LocalisationExtension::LocaliseGame(Texts::k_murroLess));
                view->SetMaxFound(m_currentNumber);
            }
            else
            {
                view->SetTryAgainText(LocalisationExtension::LocaliseGame(Texts::k_murroMore));
                view->SetMinFound(m_currentNumber);
            }
            // The narrowed slider keeps its value; what it shows is the estimate.
            m_currentNumber = view->Number();
        }
        m_fsm.ExecuteAction(k_actionTryAgain);
    }

    // Passes straight on. With 3 attempts allowed, the second miss leads back to Idle, while the
    // third makes the comparison 3 < 3 false and ends the round.
    void MurroController::EnterStateTryAgain()
    {
        PlaySFX(AudioIdentifiers::k_sfxMurroWrong);
        m_fsm.ExecuteAction(m_attempts < m_maxAttempts ? k_actionIdle : k_actionLose);
    }

    // Serves won and lost rounds alike: the distance of the best estimate, not the action that led
    // here, decides on score, sound and text. The food is only worked out here; OnShowReward banks
    // it.
    void MurroController::EnterStateFinish()
    {
        MurroView* view = m_view.Get();
        if (view)
        {
            // Restart and info were taken off on leaving Idle, so they are added afresh here.
            // Extra attempts and slowing are left out, as they have no use once the round is over.
            view->OnRestartRequested.Add(this, &MurroController::OnRestartRequested);
            view->OnRetryRequested.Add(this, &MurroController::OnRetryRequested);
            view->OnRewardRequested.Add(this, &MurroController::OnShowReward);
            view->OnInfoRequested.Add(this, &MurroController::OnInfoRequested);
        }
        if (m_audioService) m_audioService->PlayMusicFadeCross(AudioIdentifiers::GetCategoryMusic(m_categoryData->m_music));
        if (auto* vehicles = GlobalDirector::FindService<VehicleService>(); vehicles && view)
            view->SetRetryText(LocalisationExtension::LocaliseGame(Texts::k_retryButton, Texts::LocaliseCost(vehicles->GetEstimateCost(*m_categoryData))));

        const MurroData& data = *m_categoryData->m_murroData;
        // Taken in long long and then cut to INT_MAX, so that even an untouched m_bestMurro gives
        // a distance that fits an int.
        const long long gap = std::abs(static_cast<long long>(m_targetNumber) - m_bestMurro);
        const int distance = static_cast<int>(std::min<long long>(gap, INT_MAX));
        m_foodReward = Score(distance, m_attempts, data.m_rewardMax, data.m_penalty);
        auto* achievements = GlobalDirector::FindService<DazudodarUvevoro::AchievementService>();
        // Perfect implies right, so a hit on the first attempt logs both achievement events.
        if (distance == 0 && achievements)
        {
            achievements->LogEvent(AchievementIdentifiers::k_eventMurroRight);
            if (m_attempts == 1) achievements->LogEvent(AchievementIdentifiers::k_eventMurroPerfect);
        }
        const std::string best = LocalisationExtension::LocaliseGame(Texts::k_murroedNumber, m_bestMurro);
        const std::string truth = LocalisationExtension::LocaliseGame(Texts::k_murroTarget, m_targetNumber);
        const std::string food = Texts::GetLocalisedReward("food", m_foodReward);
        const std::string key = ResultKey(distance, m_attempts, m_foodReward);
        std::string line;
        if (distance == 0)
        {
            PlaySFX(AudioIdentifiers::k_sfxGamePerfect);
            line = LocalisationExtension::LocaliseGame(key, food);
            LogItem(m_attempts == 1 ? k_eventPerfect : k_eventCorrect);
        }
        else if (m_foodReward <= 0)
        {
            PlaySFX(AudioIdentifiers::k_sfxGameLost);
            // This text takes no food argument, unlike the other two. The fail event is not logged
            // here but in OnShowReward.
            line = LocalisationExtension::LocaliseGame(key);
        }
        else
        {
            PlaySFX(AudioIdentifiers::k_sfxGameWon);
            line = LocalisationExtension::LocaliseGame(key, food);
        }
        if (view) view->SetEndGameText(best, truth, line);
        // From here the back button leaves at once through OnExit, with no question asked. The
        // flag tells OnDispose that this registration has to be undone.
        RegisterBackButton(Platform::Action::Bind(this, &MurroController::OnExit));
        m_exitRegistered = true;
    }

    // Ends the trip and pays the food worked out in Finish. The handler removes itself first, so
    // that a second press cannot close the trip or bank the reward again.
    void MurroController::OnShowReward()
    {
        MurroView* view = m_view.Get();
        if (view) view->OnRewardRequested.Remove(this, &MurroController::OnShowReward);
        // The estimate is over: its food, if any, and the trip's end are one write.
        if (auto* vehicles = GlobalDirector::FindService<VehicleService>()) vehicles->CloseTrip();
        // With nothing to bank, the finish panel opens directly. m_foodBanked stays false, so a
        // restart remains possible.
        if (m_foodReward <= 0)
        {
            if (view && view->FinishHolder()) view->FinishHolder()->SetActive(true);
            LogItem(k_eventFail);
            return;
        }
        // Banked food ends the free replays: the restart would pay again.
        m_foodBanked = true;
        if (view) view->HideRestartButton();
        const CoreFramework::CurrencyItem reward("food", m_foodReward);
        // The callback needs only the view, so it captures a handle to it and not the controller.
        // It looks the view up again when it runs, as the screen may be gone by then.
        Platform::Handle<MurroView> target(view);
        Platform::GameObject* from = view ? view->RewardHolder() : nullptr;
        TopPanelView::BankRewardScreen(reward, from ? from->GetTransform().Position() : Platform::Vector3(), [target] {
            MurroView* live = target.Get();
            if (live && live->FinishHolder()) live->FinishHolder()->SetActive(true);
        });
        if (auto* metrics = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>()) metrics->LogEvent(k_eventSuccess, m_categoryData->m_id, reward);
        if (auto* challenges = GlobalDirector::FindService<ChallengeService>()) challenges->LogProgress(ChallengeService::k_typeSurvey, m_foodReward);
    }

    // Sells further attempts. The cost and the amount are copied into the callback, so what is
    // granted matches what the popup offered even if the settings change in between.
    void MurroController::OnExtraRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        auto* settings = GlobalDirector::FindService<GameSettingsService>();
        auto* transactions = GlobalDirector::FindService<GameTransactionService>();
        if (!settings || !transactions) return;
        const CoreFramework::CurrencyItem cost = settings->MurroExtraCost();
        const int amount = settings->MurroExtraAmount();
        const std::string price = Texts::LocaliseCost(cost);
        PopupData popup;
        popup.m_popupID = k_popupQuestionProminent;
        popup.m_header = LocalisationExtension::LocaliseGame(k_boostHeader);
        popup.m_body = LocalisationExtension::LocaliseGame(k_murroExtraBody, amount, price);
        popup.m_confirm = price;
        std::weak_ptr<MurroController> weak = Weak();
        transactions->TryToSpend(popup, TransactionData(cost), [weak, cost, amount](bool paid) {
            // Recorded before the check on the controller: the money is spent even if the scene
            // has closed meanwhile, and the trip has to know about it.
            if (paid) AddTripPayment(cost);
            std::shared_ptr<MurroController> self = weak.lock();
            if (!paid || !self || self->IsDisposed()) return;
            // Raises the limit and leaves the count of used attempts alone. With 3 allowed, 1 used
            // and 2 bought, the view shows 5 - 1 = 4 lives.
            self->m_maxAttempts += amount;
            MurroView* view = self->m_view.Get();
            if (view) view->SetLives(self->m_maxAttempts - self->m_attempts);
            if (Platform::GameObject* lives = view ? view->LivesHolder() : nullptr)
                ParticleUtils::SpawnParticles(ParticleIdentifiers::k_starburst, &lives->GetTransform());
            if (auto* metrics = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>())
                metrics->LogEvent(k_eventExtra, self->m_categoryData->m_id, cost);
            self->m_fsm.ExecuteAction(k_actionIdle);
        });
    }

    // Sells slower animals, once per round. m_slowed is tested before the popup opens and again
    // when the payment answers, because it may have changed while the question was open.
    void MurroController::OnSlowRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        auto* settings = GlobalDirector::FindService<GameSettingsService>();
        auto* transactions = GlobalDirector::FindService<GameTransactionService>();
        if (m_slowed || !settings || !transactions) return;
        const CoreFramework::CurrencyItem cost = settings->MurroSlowCost();
        const std::string price = Texts::LocaliseCost(cost);
        PopupData popup;
        popup.m_popupID = k_popupQuestionProminent;
        popup.m_header = LocalisationExtension::LocaliseGame(k_boostHeader);
        popup.m_body = LocalisationExtension::LocaliseGame(k_boostSlowBody, price);
        popup.m_confirm = price;
        std::weak_ptr<MurroController> weak = Weak();
        transactions->TryToSpend(popup, TransactionData(cost), [weak, cost](bool paid) {
            if (paid) AddTripPayment(cost);
            std::shared_ptr<MurroController> self = weak.lock();
            if (!paid || !self || self->IsDisposed() || self->m_slowed) return;
            // Set before the animals are changed, so that any later request ends at one of the two
            // checks.
            self->m_slowed = true;
            if (MurroView* view = self->m_view.Get()) view->HideSlowButton();
            self->PlaySFX(AudioIdentifiers::k_sfxSlowmo);
            for (const std::shared_ptr<WildController>& animal : self->m_animals)
            {
                // Animals may have been disposed while the popup was open, so each one is checked
                // before it is touched.
                if (!animal || animal->IsDisposed()) continue;
                // A copy, so the doubling does not reach the species data, which other animals of
                // the same kind may read. A step time of 2 becomes 4 for each of them, not 4 for
                // the first and 8 for the next.
                MoveData slow = animal->GetAnimalData() ? animal->GetAnimalData()->m_moveData : MoveData();
                slow.m_stepTime *= 2;
                animal->SetMoveRangeData(slow, slow);
                animal->ResetSteps();
            }
            if (auto* metrics = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>())
                metrics->LogEvent(k_eventSlow, self->m_categoryData->m_id, cost);
        });
    }

    void MurroController::OnInfoRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        if (auto* tutorial = GlobalDirector::FindService<TutorialService>()) tutorial->ShowCounting();
    }

    // Plays again by switching to the same scene. It is refused once food has been banked; the
    // check is here as well as in the hidden button, so any other caller is stopped too.
    void MurroController::OnRestartRequested()
    {
        if (m_foodBanked) return;
        PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        if (m_sceneService) m_sceneService->SwitchToScene(DazudodarUvevoro::SceneIdentifiers::k_murro);
    }

    // Stays open after food has been banked, unlike a restart, because it asks VehicleService for
    // another estimate and does not reload the scene itself.
    void MurroController::OnRetryRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        if (auto* vehicles = GlobalDirector::FindService<VehicleService>()) vehicles->RequestEstimateImmediate(*m_categoryData);
    }

    // The back button during Idle: leaving the round needs a yes in the popup first. If no popup
    // can be queued, nothing happens and the round goes on.
    void MurroController::OnExitRequested()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonBack);
        auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>();
        auto* popup = popups ? popups->QueuePopup<CoreFramework::PopupYesNoView>(CoreFramework::PopupIdentifiers::k_gameQuestion, true) : nullptr;
        if (!popup) return;
        popup->SetHeaderText(LocalisationExtension::LocaliseGame(Texts::k_exitHeader));
        popup->SetBodyText(LocalisationExtension::LocaliseGame(Texts::k_exitBody));
        std::weak_ptr<MurroController> weak = Weak();
        popup->OnPopupConfirmed.Add([weak] {
            std::shared_ptr<MurroController> self = weak.lock();
            // Goes back through the base class's request, not through OnExit, which belongs to a
            // finished round.
            if (self && !self->IsDisposed()) self->OnBackButtonRequest();
        });
    }

    // The back button after the round: it goes to the category the round was played for.
    void MurroController::OnExit()
    {
        PlaySFX(AudioIdentifiers::k_sfxButtonBack);
        if (auto* categories = GlobalDirector::FindService<CategoryService>()) categories->VisitCategory(m_categoryData->m_id);
    }

    void MurroController::PlaySFX(const std::string& effectID) const
    {
        if (m_audioService) m_audioService->PlaySFX(effectID);
    }

    // Logs an event with the category's id as its item. It also checks m_categoryData, which is
    // null when OnConstructed found no category.
    void MurroController::LogItem(const std::string& eventID) const
    {
        if (auto* metrics = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>(); metrics && m_categoryData)
            metrics->LogEvent(eventID, MetricsIdentifiers::k_keyItemID, m_categoryData->m_id);
    }

    // Can come in any state, so it cannot count on ExitStateIdle having run. It takes off whatever
    // Idle or Finish may have left registered, before the base class is disposed.
    void MurroController::OnDispose()
    {
        if (m_exitRegistered) UnregisterBackButton(Platform::Action::Bind(this, &MurroController::OnExit));
        UnregisterBackButton(Platform::Action::Bind(this, &MurroController::OnExitRequested));
        // Removal goes by target, so one list covers the handlers of both states without asking
        // which of them are subscribed.
        if (MurroView* view = m_view.Get())
            for (auto* event : {&view->OnRetryRequested, &view->OnRestartRequested, &view->OnSlowRequested, &view->OnExtraRequested,
                                &view->OnRewardRequested, &view->OnInfoRequested, &view->OnMurroRequested})
                event->RemoveTarget(this);
        // Kept out of the list above because this event carries an int: the braces need pointers
        // of one single type.
        if (MurroView* view = m_view.Get()) view->OnNumberChanged.RemoveTarget(this);
        // Claimed animals have left the list already and had their handler removed in
        // OnOddSelected.
        for (const std::shared_ptr<WildController>& odd : m_oddAnimals) odd->OnAnimalSelected.RemoveTarget(this);
        SceneFSMController::OnDispose();
    }
}
