/*
 * Runs the drilling site as a state machine: Intro looks at the site and goes to Idle or Working,
 * Idle takes a hire, Working counts down, and Ready gives out the rewards and returns to Idle. The
 * site itself belongs to CategoryService and is looked up anew for each use. Payments, popups and
 * tweens answer later, so their callbacks check whether the scene still lives. Two members hold
 * the machine back meanwhile: m_pauseTimer during a skip and m_pendingPopups during a collect.
 * What a state subscribes on entry it removes on exit, and OnDispose clears up from whichever
 * state was current.
 */
#include "game/activities/drilling/DrillSceneController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/ProgressBar.h"
#include "framework/ui/SceneService.h"
#include "framework/util/DictionaryListExtension.h"
#include "framework/util/StringFormat.h"
#include "framework/util/TextUtils.h"
#include "game/activities/DrillData.h"
#include "game/activities/DrillLocalDirector.h"
#include "game/activities/DrillTeamData.h"
#include "game/activities/WildernessPrefabs.h"
#include "game/activities/drilling/DrillRewardView.h"
#include "game/activities/drilling/DrillSceneView.h"
#include "game/activities/drilling/DrillTeamView.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/StatsPanelView.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/DrillingModel.h"
#include "game/model/GameTransactionService.h"
#include "game/world/BiomeLocalDirector.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/CharacterFactory.h"
#include "game/world/characters/VisitorController.h"
#include "game/world/park/EnvironmentView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/PlayerSettingsService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/TweenShortcuts.h"

#include <algorithm>

namespace Murro
{
    using namespace DazudodarUvevoro;
    using CoreFramework::GlobalDirector;

    DrillSceneController::DrillSceneController(CoreFramework::LocalDirector* localDirector, DrillSceneView* view,
                                               std::shared_ptr<CameraController> cameraController, std::shared_ptr<CategoryData> categoryData)
        : SceneFSMController(localDirector, view, SceneIdentifiers::k_enclosure),
          m_drillView(view),
          m_cameraController(std::move(cameraController)),
          m_categoryData(std::move(categoryData))
    {
        // CreateDiggers clamps its count to the same limit and fills only an empty list, so the
        // list does not have to grow later.
        m_diggers.reserve(k_maxDiggers);
    }

    DrillSceneController::~DrillSceneController() = default;

    // Gives callbacks a reference that does not keep the scene alive. It needs a shared_ptr to own
    // the controller already, so it cannot be called from the constructor.
    std::weak_ptr<DrillSceneController> DrillSceneController::Weak()
    {
        return std::static_pointer_cast<DrillSceneController>(shared_from_this());
    }

    bool DrillSceneController::InState(const char* state) { return m_fsm.GetCurrentStateHash() == Platform::Animator::StringToHash(state); }

    // Without the settings service this returns a static empty list, so the reference stays valid
    // and the callers' range checks turn every team ID away.
    const std::vector<DrillTeamData>& DrillSceneController::Teams() const
    {
        static const std::vector<DrillTeamData> none;
        auto* settings = GlobalDirector::FindService<GameSettingsService>();
        return settings ? settings->DrillingTeams() : none;
    }

    // Looks the site up on each call, so callers see its present state. The result is null without
    // the service, and callers have to test it.
    DrillingModel* DrillSceneController::Site() const
    {
        auto* categories = GlobalDirector::FindService<CategoryService>();
        return categories ? categories->GetDrill(m_categoryData->m_id) : nullptr;
    }

    const DrillTeamData* DrillSceneController::HiredTeam() const
    {
        DrillingModel* site = Site();
        const std::vector<DrillTeamData>& teams = Teams();
        // The cast turns a negative team ID into a huge number, so this one comparison refuses
        // both ends of the range.
        if (!site || !site->IsOccupied() || static_cast<size_t>(site->m_teamID) >= teams.size()) return nullptr;
        // Points into the settings' list and not into the site, so the team can still be read
        // after the site has been freed.
        return &teams[static_cast<size_t>(site->m_teamID)];
    }

    // Derived from m_theme, so a state has to set the theme before it asks for the music.
    std::string DrillSceneController::Music() const { return AudioIdentifiers::GetCategoryMusic(m_theme); }

    void DrillSceneController::PlaySound(const char* sound) const
    {
        if (m_audioService) m_audioService->PlaySFX(sound);
    }

    void DrillSceneController::OnConstructed()
    {
        DrillSceneView* view = m_drillView.Get();
        const CategoryData& definition = *m_categoryData;
        if (auto* metrics = GlobalDirector::FindService<MetricsService>()) metrics->SetScreen(k_screenName, k_screenName);
        auto* tutorial = GlobalDirector::FindService<TutorialService>();
        // True while the drilling quest is still open. It replaces the price of a hire with an
        // empty one until OnHired clears it; without a tutorial service it is false.
        m_tutorial = tutorial && !tutorial->IsQuestDone(TutorialIdentifiers::k_dnaDrilling);

        if (view && view->MoodlightHolder()) GameUtils::CreateMoodlight(definition, view->MoodlightHolder());
        PlayIntro();

        // Has to come before the first action below, because EnterStateIntro reads the site to
        // choose the next state.
        if (auto* categories = GlobalDirector::FindService<CategoryService>()) categories->CreateDrill(definition.m_id);

        // Each enclosure has its own template, found by putting the category ID into the path.
        const std::string resource = CoreFramework::StringFormat::Format(WildernessPrefabs::k_templatePath, definition.m_id);
        Platform::GameObject* environment = Platform::Resources::Instantiate(resource, view ? view->ObjectsHolder() : nullptr);
        m_environmentView = environment ? environment->GetComponent<EnvironmentView>() : nullptr;
        EnvironmentView* wild = m_environmentView.Get();
        // A missing environment is logged and the scene goes on: hiring and the countdown still
        // work, but no diggers appear and the camera gets no bounds.
        if (!wild) Platform::Log::Error("Drilling site: the template " + resource + " has no environment view");
        if (wild)
            if (auto* settings = GlobalDirector::FindService<PlayerSettingsService>()) wild->ShowDecorations(settings->GraphicsHigh());
        Platform::Bounds bounds;
        if (wild && m_cameraController && wild->TryGetCameraBounds(bounds)) m_cameraController->SetScreenBounds(bounds);

        // The three callbacks are for entering, updating and leaving a state. Working alone has an
        // update, since it is the one state that watches the clock.
        m_fsm.RegisterStateCallback(k_stateIntro, [this] { EnterStateIntro(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { EnterStateIdle(); }, nullptr, [this] { ExitStateIdle(); });
        m_fsm.RegisterStateCallback(k_stateWorking, [this] { EnterStateWorking(); }, [this] { UpdateStateWorking(); }, [this] { ExitStateWorking(); });
        m_fsm.RegisterStateCallback(k_stateReady, [this] { EnterStateReady(); }, nullptr, [this] { ExitStateReady(); });
        // Sets the machine going, so it comes last: the states rely on the callbacks, the site and
        // the environment made above.
        m_fsm.ExecuteAction(k_actionNext);
    }

    // Can run in any state, so it undoes the subscriptions of all of them as well as the two that
    // last the whole scene. The view's handlers are removed before the base class disposes of its
    // own part.
    void DrillSceneController::OnDispose()
    {
        m_introTween.Kill(false);
        m_skipTween.Kill(false);
        RemoveDiggers();
        // Bind makes a new action each time, so removal relies on actions bound to the same object
        // and method counting as equal.
        UnregisterBackButton(Platform::Action::Bind(this, &DrillSceneController::OnMapRequested));
        SubscribeDrill(false);
        if (DrillSceneView* view = m_drillView.Get())
        {
            view->OnPreviousRequested.Remove(this, &DrillSceneController::OnPreviousRequested);
            view->OnInfoRequested.Remove(this, &DrillSceneController::OnInfoRequested);
            view->OnSkipRequested.Remove(this, &DrillSceneController::OnSkipRequested);
            view->OnCollectRequested.Remove(this, &DrillSceneController::OnCollectRequested);
        }
        SceneFSMController::OnDispose();
    }

    // Puts a black cover over the scene and fades it out, on opening and again after a hire. No
    // state waits for the fade, so without a cover the scene simply goes on.
    void DrillSceneController::PlayIntro()
    {
        DrillSceneView* view = m_drillView.Get();
        Platform::UI::Image* cover = view ? view->CoverImage() : nullptr;
        if (!cover) return;
        // An earlier fade would go on changing the alpha and then switch off the cover that is
        // shown anew here.
        m_introTween.Kill(false);
        cover->GetGameObject().SetActive(true);
        cover->SetColor({0, 0, 0, 1});
        Platform::Handle<Platform::UI::Image> target(cover);
        m_introTween = Platform::TweenShortcuts::Fade(*cover, 0, k_introTime).OnComplete([target] {
            if (Platform::UI::Image* live = target.Get()) live->GetGameObject().SetActive(false);
        });
    }

    // --- states ---

    void DrillSceneController::EnterStateIntro()
    {
        DrillSceneView* view = m_drillView.Get();
        if (view)
        {
            // These two handlers serve every state and are removed in OnDispose, not on leaving
            // Intro, so Intro may be entered just once per scene.
            view->OnPreviousRequested.Add(this, &DrillSceneController::OnPreviousRequested);
            view->OnInfoRequested.Add(this, &DrillSceneController::OnInfoRequested);
            view->Initialise(*m_categoryData, Teams());
            view->ShowTutorial(m_tutorial, Teams());
        }
        DrillingModel* site = Site();
        const char* action = k_actionIdle;
        if (site && site->IsOccupied())
        {
            // Made here for a site that is already at work; the call in EnterStateWorking then
            // finds the list filled and does nothing. A site whose time ran out while the player
            // was away takes the same path, and the first update of Working sends it on to Ready.
            CreateDiggers();
            m_theme = k_workTheme;
            action = k_actionWork;
        }
        else m_theme = m_categoryData->m_music;
        if (m_audioService) m_audioService->PlayMusicFadeCross(Music());
        m_fsm.ExecuteAction(action);
    }

    void DrillSceneController::EnterStateIdle()
    {
        RegisterBackButton(Platform::Action::Bind(this, &DrillSceneController::OnMapRequested));
        m_theme = m_categoryData->m_music;
        // The track is left alone if it already plays, so arriving from Intro or Ready with the
        // same theme does not start it again.
        if (m_audioService && !m_audioService->IsMusicPlaying(Music())) m_audioService->PlayMusicFadeCross(Music());
        DrillSceneView* view = m_drillView.Get();
        if (view)
        {
            view->SetCallToAction(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_drillingChoose));
            view->PlayDrill(DrillSceneView::k_drillIdle);
            view->ShowTutorial(m_tutorial, Teams());
        }
        // Coming from Ready, the last team's diggers are still celebrating and have to go before
        // another team can be made.
        RemoveDiggers();
        std::weak_ptr<DrillSceneController> self = Weak();
        // The tutorial service may call this back after a while. By then the scene may be disposed
        // of or a different state entered, and subscribing would let a team be hired outside Idle.
        auto subscribe = [self] {
            std::shared_ptr<DrillSceneController> scene = self.lock();
            if (scene && !scene->IsDisposed() && scene->InState(k_stateIdle)) scene->SubscribeDrill(true);
        };
        // Hire buttons are answered once the tutorial step hands control back; without the service
        // they are answered at once.
        if (auto* tutorial = GlobalDirector::FindService<TutorialService>()) tutorial->ShowDnaDrilling(subscribe);
        else subscribe();
    }

    void DrillSceneController::ExitStateIdle()
    {
        UnregisterBackButton(Platform::Action::Bind(this, &DrillSceneController::OnMapRequested));
        // Does nothing if the tutorial has not called back yet, as the flag is then still false.
        SubscribeDrill(false);
    }

    // The flag makes repeated calls harmless: asking twice for a subscription adds one handler,
    // where two would put the payment question twice for one tap. With the view gone the flag
    // stays as it was.
    void DrillSceneController::SubscribeDrill(bool subscribe)
    {
        DrillSceneView* view = m_drillView.Get();
        if (!view || subscribe == m_drillSubscribed) return;
        if (subscribe) view->OnDrillRequested.Add(this, &DrillSceneController::OnDrillingRequested);
        else view->OnDrillRequested.Remove(this, &DrillSceneController::OnDrillingRequested);
        m_drillSubscribed = subscribe;
    }

    void DrillSceneController::EnterStateWorking()
    {
        RegisterBackButton(Platform::Action::Bind(this, &DrillSceneController::OnMapRequested));
        m_theme = k_workTheme;
        if (m_audioService && !m_audioService->IsMusicPlaying(Music())) m_audioService->PlayMusicFadeCross(Music());
        if (DrillSceneView* view = m_drillView.Get())
        {
            view->OnSkipRequested.Add(this, &DrillSceneController::OnSkipRequested);
            view->PlayDrill(DrillSceneView::k_drillWork);
            view->SetCallToAction(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_drillingWorking, view->InfoText()));
        }
        // Needed when coming from a hire, where Intro has made no diggers. The team is read from
        // the site, so the site must be occupied by now.
        CreateDiggers();
    }

    // Refreshes the bar, the time and the skip price on each update and goes to Ready when the
    // site is done. The time left is read once, so the clock and the price agree with each other.
    void DrillSceneController::UpdateStateWorking()
    {
        // Set from the tap on skip until the bar's animation ends. Without it this update would
        // overwrite the animated bar, or move to Ready while the payment is still being decided.
        if (m_pauseTimer) return;
        DrillingModel* site = Site();
        if (!site) return;
        const Platform::TimeSpan timeLeft = site->GetTimeLeft();
        ShowProgress(site->GetProgress(), timeLeft);
        if (DrillSceneView* view = m_drillView.Get())
            if (auto* spending = GlobalDirector::FindService<GameTransactionService>())
                view->SetSkipCost(GameTextIdentifiers::GetSkipFlatText(spending->GetSkipCost(timeLeft)));
        if (site->IsDrillingDone()) m_fsm.ExecuteAction(k_actionReady);
    }

    void DrillSceneController::ExitStateWorking()
    {
        UnregisterBackButton(Platform::Action::Bind(this, &DrillSceneController::OnMapRequested));
        if (DrillSceneView* view = m_drillView.Get()) view->OnSkipRequested.Remove(this, &DrillSceneController::OnSkipRequested);
    }

    void DrillSceneController::EnterStateReady()
    {
        RegisterBackButton(Platform::Action::Bind(this, &DrillSceneController::OnMapRequested));
        m_theme = m_categoryData->m_music;
        if (m_audioService && !m_audioService->IsMusicPlaying(Music())) m_audioService->PlayMusicFadeCross(Music());
        if (DrillSceneView* view = m_drillView.Get())
        {
            view->OnCollectRequested.Add(this, &DrillSceneController::OnCollectRequested);
            // Arms a single collect; OnCollectRequested clears it at the first tap.
            m_collectSubscribed = true;
            view->SetCallToAction(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_drillingDone));
            view->PlayDrill(DrillSceneView::k_drillIdle);
            // Ready has no update, so the full bar and the zero time are set once here.
            view->SetDrillProgress(1, CoreFramework::TextUtils::GetTimeString(Platform::TimeSpan()));
        }
        for (const auto& digger : m_diggers)
        {
            digger->TriggerIdle();
            digger->StartCelebrating();
        }
    }

    void DrillSceneController::ExitStateReady()
    {
        UnregisterBackButton(Platform::Action::Bind(this, &DrillSceneController::OnMapRequested));
        if (DrillSceneView* view = m_drillView.Get()) view->OnCollectRequested.Remove(this, &DrillSceneController::OnCollectRequested);
        m_collectSubscribed = false;
    }

    // --- diggers ---

    void DrillSceneController::CreateDiggers()
    {
        const DrillTeamData* team = HiredTeam();
        EnvironmentView* wild = m_environmentView.Get();
        auto* characters = SceneFactory<CharacterFactory>();
        if (!team || !m_diggers.empty() || !wild || !characters) return;
        std::vector<Platform::Vector3> positions = wild->GetAnimalPositions();
        // Shuffles from the end: with three places, i = 3 swaps the last with one of indices 0 to
        // 2, then i = 2 swaps the middle with 0 or 1. This relies on Range leaving out its upper
        // bound, else the first pick could lie past the end.
        for (size_t i = positions.size(); i > 1; --i)
            std::swap(positions[i - 1], positions[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(i)))]);
        // Added after the shuffle so that it stays first. It also means the list is not empty,
        // which the remainder in the loop below needs.
        positions.insert(positions.begin(), Platform::Vector3());
        // The team ID picks the look and is clamped to the table, so a team beyond its end takes
        // the last look: with three looks, ID 5 uses index 2.
        const size_t looks = static_cast<size_t>(std::clamp(team->m_id, 0, static_cast<int>(CharacterFactory::k_dnaPersonAmount.size()) - 1));
        // A negative number of characters gives no diggers, and a large one stops at the limit
        // reserved in the constructor.
        const int count = std::clamp(team->m_characters, 0, static_cast<int>(k_maxDiggers));
        DrillSceneView* view = m_drillView.Get();
        for (int i = 0; i < count; ++i)
        {
            // With fewer places than diggers the places are used again from the first.
            const Platform::Vector3 at = positions[static_cast<size_t>(i) % positions.size()];
            // A digger that could not be made is left out, so the loops over the list need no null
            // test.
            if (auto digger = characters->CreateDrillerController(view ? view->CharactersHolder() : nullptr, at, CharacterFactory::k_dnaPersonAmount[looks]))
                m_diggers.push_back(std::move(digger));
        }
    }

    // Disposes of each digger before the list lets go of it. The emptied list is also what allows
    // CreateDiggers to run again.
    void DrillSceneController::RemoveDiggers()
    {
        for (const auto& digger : m_diggers) digger->Dispose();
        m_diggers.clear();
    }

    void DrillSceneController::ShowProgress(float progress, Platform::TimeSpan timeLeft)
    {
        if (DrillSceneView* view = m_drillView.Get()) view->SetDrillProgress(progress, CoreFramework::TextUtils::GetTimeString(timeLeft));
    }

    // --- hiring ---

    void DrillSceneController::OnDrillingRequested(int teamID)
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        DrillingModel* site = Site();
        const std::vector<DrillTeamData>& teams = Teams();
        if (!site || site->IsOccupied() || teamID < 0 || static_cast<size_t>(teamID) >= teams.size()) return;
        auto* spending = GlobalDirector::FindService<GameTransactionService>();
        if (!spending) return Platform::Log::Error("Drilling site: nothing to pay the team with");
        const DrillTeamData& team = teams[static_cast<size_t>(teamID)];
        // The tutorial hire carries an empty price but goes through the same question and callback
        // as a paid one.
        const CoreFramework::CurrencyItem price = m_tutorial ? CoreFramework::CurrencyItem() : team.m_cost;
        const std::string priceText = GameTextIdentifiers::LocaliseCost(price);
        PopupData question;
        question.m_popupID = CoreFramework::PopupIdentifiers::k_gameQuestionProminent;
        question.m_header = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_drillingHeader);
        question.m_body = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_drillingBody,
                                                              CoreFramework::TextUtils::GetTimeString(team.m_duration, DrillTeamView::k_durationFormat),
                                                              team.m_itemAmount);
        question.m_confirm = priceText;
        const std::string categoryID = m_categoryData->m_id;
        // The callback takes copies of the ID, the category and the price, because the controller
        // and its data may be gone when it runs. The weak pointer tells it which of the two ways
        // to take.
        spending->TryToSpend(question, TransactionData(price), [weak = Weak(), teamID, categoryID, price](bool paid) {
            if (!paid) return;
            std::shared_ptr<DrillSceneController> live = weak.lock();
            if (live && !live->IsDisposed()) return live->OnHired(teamID);
            // The scene has gone meanwhile (a shop detour): the hire still stands
            // on a free site, else the payment goes back.
            auto* categories = GlobalDirector::FindService<CategoryService>();
            auto* settings = GlobalDirector::FindService<GameSettingsService>();
            DrillingModel* site = categories ? categories->GetDrill(categoryID) : nullptr;
            // The list is read afresh, so the ID is checked against its size once more; a negative
            // one was already refused before the payment.
            if (site && !site->IsOccupied() && settings && static_cast<size_t>(teamID) < settings->DrillingTeams().size())
                return categories->StartDrilling(categoryID, settings->DrillingTeams()[static_cast<size_t>(teamID)]);
            Platform::Log::Warning("Drilling site: a team was paid for a busy site; the payment goes back");
            // An empty tutorial price has nothing to give back, so it is not deposited.
            if (auto* bank = GlobalDirector::FindService<CoreFramework::BankService>(); bank && price.m_value > 0) bank->Deposit(price);
        });
    }

    void DrillSceneController::OnHired(int teamID)
    {
        DrillingModel* site = Site();
        const std::vector<DrillTeamData>& teams = Teams();
        if (!site || site->IsOccupied() || static_cast<size_t>(teamID) >= teams.size()) return;
        // Later hires in this scene cost the team's own price.
        m_tutorial = false;
        // The site has to be occupied before the action below, because entering Working creates
        // the diggers from the hired team and would find none on a free site.
        if (auto* categories = GlobalDirector::FindService<CategoryService>())
            categories->StartDrilling(m_categoryData->m_id, teams[static_cast<size_t>(teamID)]);
        PlayIntro();
        m_fsm.ExecuteAction(k_actionWork);
    }

    // --- skipping ---

    void DrillSceneController::OnSkipRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        DrillingModel* site = Site();
        auto* spending = GlobalDirector::FindService<GameTransactionService>();
        // The pause also refuses a second tap while a payment is open or the bar is still running.
        if (!site || !spending || m_pauseTimer) return;
        // Set before the request, so that an answer given at once finds the pause in place and can
        // lift it.
        m_pauseTimer = true;
        // Taken at the moment of the request and handed through the callback, so the bar's target
        // is worked out from the time the player paid for, however long the payment took.
        const Platform::TimeSpan timeLeft = site->GetTimeLeft();
        const std::string categoryID = m_categoryData->m_id;
        spending->TrySkipTime(timeLeft, [weak = Weak(), timeLeft, categoryID](Platform::TimeSpan skipped) {
            std::shared_ptr<DrillSceneController> live = weak.lock();
            if (live && !live->IsDisposed()) return live->OnSkipped(timeLeft, skipped);
            // Paid after the scene had gone: the saved site still moves on.
            auto* categories = GlobalDirector::FindService<CategoryService>();
            DrillingModel* site = categories ? categories->GetDrill(categoryID) : nullptr;
            // A skipped time of zero means that nothing was bought. There is no bar to animate
            // here, so the site alone is changed.
            if (skipped > Platform::TimeSpan() && site && site->IsOccupied()) categories->SkipDrillingTime(categoryID, skipped);
        });
    }

    void DrillSceneController::OnSkipped(Platform::TimeSpan timeLeft, Platform::TimeSpan skipped)
    {
        DrillingModel* site = Site();
        // Nothing bought, or no team at work any more: the pause is lifted so that the countdown
        // goes on.
        if (skipped <= Platform::TimeSpan() || !site || !site->IsOccupied())
        {
            m_pauseTimer = false;
            return;
        }
        // Read before the skip is applied below, so the bar starts from where the player last saw
        // it and not from the new progress.
        const float start = site->GetProgress();
        // The target below follows from this length: with 3600 seconds in all, 1800 left and 900
        // skipped, it is (3600 - 900) / 3600 = 0.75.
        const double total = (site->m_endDate - site->m_startDate).TotalSeconds();
        if (auto* categories = GlobalDirector::FindService<CategoryService>()) categories->SkipDrillingTime(m_categoryData->m_id, skipped);
        // A team without working time is done at once: the bar is full.
        const float target =
            total > 0 ? static_cast<float>(std::clamp((total - (timeLeft - skipped).TotalSeconds()) / total, 0.0, 1.0)) : 1.0f;
        m_skipTween.Kill(false);
        std::weak_ptr<DrillSceneController> self = Weak();
        m_skipTween = Platform::Tweens::FromTo<float>(start, target, k_skipTime, [self, total](float progress) {
                          std::shared_ptr<DrillSceneController> scene = self.lock();
                          if (!scene || scene->IsDisposed()) return;
                          // The time shown follows the bar and not the site, which has already
                          // moved on: at 0.75 of 3600 seconds it reads 900. The lower bound keeps
                          // rounding from giving a negative time.
                          scene->ShowProgress(progress, Platform::TimeSpan::FromSeconds(std::max(0.0, total - total * progress)));
                      }).OnComplete([self] {
            std::shared_ptr<DrillSceneController> scene = self.lock();
            if (scene && !scene->IsDisposed()) scene->OnSkipAnimated();
        });
    }

    // Lifts the pause once the bar has arrived. If time remains, the normal update takes over from
    // here; if the site is done, Ready follows at once.
    void DrillSceneController::OnSkipAnimated()
    {
        m_pauseTimer = false;
        PlaySound(AudioIdentifiers::k_sfxStarburst);
        DrillSceneView* view = m_drillView.Get();
        if (CoreFramework::ProgressBar* bar = view ? view->ProgressBar() : nullptr)
            ParticleUtils::SpawnParticles(ParticleIdentifiers::k_starburst, &bar->GetGameObject().GetTransform());
        DrillingModel* site = Site();
        // The state is checked because the action makes sense from Working alone, and the tween
        // may end after that state was left.
        if (site && site->IsDrillingDone() && InState(k_stateWorking)) m_fsm.ExecuteAction(k_actionReady);
    }

    // --- collecting ---

    void DrillSceneController::OnCollectRequested()
    {
        // One collect per visit of Ready: the site is idle at once, while the
        // state waits for the last popup.
        if (!m_collectSubscribed) return;
        if (DrillSceneView* view = m_drillView.Get()) view->OnCollectRequested.Remove(this, &DrillSceneController::OnCollectRequested);
        m_collectSubscribed = false;
        PlaySound(AudioIdentifiers::k_sfxButtonPositive);
        // Read before EndDrilling, since a freed site no longer names its team.
        const DrillTeamData* team = HiredTeam();
        auto* categories = GlobalDirector::FindService<CategoryService>();
        auto* animals = GlobalDirector::FindService<AnimalService>();
        const std::optional<DrillData>& loot = m_categoryData->m_drillData;
        // If the team, a service or the sample table is missing, the drilling is ended without a
        // reward and the scene returns to Idle, so that the player is not held in Ready.
        if (!team || !categories || !animals || !loot || loot->m_tokenTable.empty())
        {
            Platform::Log::Error("Drilling site: nothing to collect at " + m_categoryData->m_id);
            if (categories) categories->EndDrilling(m_categoryData->m_id);
            m_fsm.ExecuteAction(k_actionIdle);
            return;
        }

        // The samples, counted per species in the order they are first drawn.
        std::vector<std::pair<std::string, int32_t>> samples;
        // One draw per item of the team. Five draws of A, B, A, A, B become A with 3 and B with 2,
        // and so two popups and not five.
        for (int32_t i = 0; i < team->m_itemAmount; ++i)
        {
            const std::string id = CoreFramework::DictionaryListExtension::GetWeightedKey(loot->m_tokenTable);
            auto found = std::find_if(samples.begin(), samples.end(), [&id](const auto& entry) { return entry.first == id; });
            if (found == samples.end()) samples.emplace_back(id, 1);
            else ++found->second;
        }
        // The currencies: none from an empty table.
        std::vector<CoreFramework::CurrencyItem> currencies;
        // Gives 0, 1 or 2 currencies, the upper bound being left out as in the diggers' shuffle.
        const int draws = loot->m_currencyTable.empty() ? 0 : Platform::Random::Range(0, 3);
        const int32_t inhabited = static_cast<int32_t>(categories->GetInhabitedCategories().size());
        for (int i = 0; i < draws; ++i)
        {
            // A copy of the table's entry, so the multiplication below does not change the table
            // for later collects.
            CoreFramework::CurrencyItem item = CoreFramework::DictionaryListExtension::GetWeightedKey(loot->m_currencyTable);
            // Credits and food grow with the number of inhabited enclosures: 50 with four of them
            // becomes 200. Other currencies keep the table's value.
            if (item.m_currencyID == OverlayBankIdentifiers::k_currencyCredits || item.m_currencyID == OverlayBankIdentifiers::k_currencyFood)
                item.m_value *= inhabited;
            currencies.push_back(item);
        }

        // Counts popups and not items, as the pips do: two species and one currency make three.
        // The index runs on from the samples into the currencies.
        const int total = static_cast<int>(samples.size() + currencies.size());
        int index = 0;
        for (const auto& [id, count] : samples) QueueSample(id, count, index++, total);
        auto* bank = GlobalDirector::FindService<CoreFramework::BankService>();
        for (const CoreFramework::CurrencyItem& item : currencies)
        {
            // Banked now, shown as pending until the popup's coins land.
            if (bank && item.m_value > 0)
            {
                bank->Deposit(item);
                bank->AddPending(item);
            }
            QueueCurrency(item, index++, total);
        }
        // Frees the site after the rewards have been given but before the popups are closed, so
        // leaving the scene in between does not allow a second collect.
        categories->EndDrilling(m_categoryData->m_id);
        // If no popup could be queued, no dismissal will come to leave Ready, so it is left here.
        // Otherwise OnPopupDismissed does it.
        if (m_pendingPopups <= 0) m_fsm.ExecuteAction(k_actionIdle);
    }

    void DrillSceneController::QueueSample(const std::string& animalID, int32_t count, int index, int total)
    {
        auto* animals = GlobalDirector::FindService<AnimalService>();
        auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>();
        // Read before the tokens are added at the end, so the card can count from the old total:
        // with 12 owned and 5 won it runs from 12 to 17. Each species is queued once per collect,
        // so no other popup of this collect moves its start.
        const int32_t before = animals ? animals->GetAnimalTokens(animalID) : 0;
        if (DrillRewardView* popup = popups ? popups->QueuePopup<DrillRewardView>(DrillRewardView::k_popupID) : nullptr)
        {
            // Counted only when a popup was really queued, as each one counted has to be matched
            // by a dismissal before Ready can end.
            ++m_pendingPopups;
            popup->InitialiseSample(animalID, count);
            popup->SetBackingType(m_categoryData->m_type);
            popup->SetRewardIndex(index, total);
            Platform::Handle<DrillRewardView> target(popup);
            // A queued popup may wait behind others, so the count starts when it appears and not
            // now.
            popup->OnPopupShown.Add([target, before, count] {
                if (DrillRewardView* live = target.Get()) live->TweenProgress(before, before + count);
            });
            popup->OnPopupDismissed.Add(this, &DrillSceneController::OnPopupDismissed);
        }
        // Added at once and also when there is no popup, so the samples do not depend on the
        // player seeing them through.
        if (animals) animals->AddAnimalTokens(animalID, count);
    }

    void DrillSceneController::QueueCurrency(const CoreFramework::CurrencyItem& item, int index, int total)
    {
        auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>();
        DrillRewardView* popup = popups ? popups->QueuePopup<DrillRewardView>(DrillRewardView::k_popupID) : nullptr;
        if (!popup)
        {
            // Nothing to fly: the counters show the deposit at once.
            if (auto* bank = GlobalDirector::FindService<CoreFramework::BankService>()) bank->FlushPendingCurrencies();
            return;
        }
        ++m_pendingPopups;
        popup->InitialiseCurrency(item);
        popup->SetBackingType(m_categoryData->m_type);
        popup->SetRewardIndex(index, total);
        // The item is captured by copy, because the collect's list is gone by the time the popup
        // appears. The pending amount is released when the coins have landed.
        popup->OnPopupShown.Add([item] {
            TopPanelView::SpawnRewardScreen(item, {}, [] {
                if (auto* bank = GlobalDirector::FindService<CoreFramework::BankService>()) bank->FlushPendingCurrencies();
            });
        });
        popup->OnPopupDismissed.Add(this, &DrillSceneController::OnPopupDismissed);
    }

    void DrillSceneController::OnPopupDismissed(CoreFramework::PopupView* /*popup*/)
    {
        --m_pendingPopups;
        // Closing the last of the collect's popups leads back to Idle. The state is checked so
        // that a late dismissal does not send the action from elsewhere.
        if (m_pendingPopups <= 0 && InState(k_stateReady)) m_fsm.ExecuteAction(k_actionIdle);
    }

    // --- leaving ---

    void DrillSceneController::OnMapRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonNeutral);
        // The biome scene is told through static fields which enclosure the player comes from;
        // they are set before the load so that they are ready when it starts.
        BiomeLocalDirector::s_showEntrance = true;
        BiomeLocalDirector::s_categoryID = m_categoryData->m_id;
        if (m_sceneService) m_sceneService->LoadSceneAdditively(SceneIdentifiers::k_biome);
    }

    void DrillSceneController::OnPreviousRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonNeutral);
        if (m_sceneService) m_sceneService->SwitchToScene(SceneIdentifiers::k_enclosure);
    }

    void DrillSceneController::OnInfoRequested()
    {
        PlaySound(AudioIdentifiers::k_sfxButtonNeutral);
        auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>();
        // A missing service and a popup that could not be queued both end up as null here, and
        // then nothing is shown.
        if (auto* stats = popups ? popups->QueuePopup<StatsPanelView>(StatsPanelView::k_categoryInfoPanel, true) : nullptr)
            stats->InitialiseStats(*m_categoryData);
    }
}
