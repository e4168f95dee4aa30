/*
 * Runs the enclosure list: it decides which tabs, cards and extra items show, and answers the
 * presses on them. OnConstructed adds the tabs and copies the opening request from
 * BiomeLocalDirector's static fields, then moves the state machine to Idle. Entering Idle hooks up
 * the view's events and starts CreateCategories, which makes the cards over several frames. From
 * then on a tab press changes m_vehicle, and RefreshCategories shows or hides the cards already
 * made. The view is held by a handle and looked up again before use, since it can go away before
 * the controller does.
 */
#include "game/world/biome/BiomeController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/LocalDirector.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/TopPanelView.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/VehicleService.h"
#include "game/world/BiomeLocalDirector.h"
#include "game/world/biome/BiomeView.h"
#include "game/world/biome/CategoryFactory.h"
#include "game/world/biome/CategoryItemController.h"
#include "game/world/biome/CategoryItemView.h"
#include "framework/core/InputService.h"
#include "framework/ui/SceneService.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/Log.h"
#include "platform/url/UrlOpener.h"

namespace Murro
{
    using CoreFramework::GlobalDirector;
    using DazudodarUvevoro::AudioIdentifiers;

    BiomeController::BiomeController(CoreFramework::LocalDirector* localDirector, BiomeView* view)
        : SceneFSMController(localDirector, view, ""), m_view(view)
    {
        m_vehicleService = GlobalDirector::Service<VehicleService>();
        m_tutorialService = GlobalDirector::Service<TutorialService>();
        m_categoryService = GlobalDirector::Service<CategoryService>();
        // Without a director there is no factory, and CreateCategories then makes no card.
        m_categoryFactory = localDirector ? localDirector->GetFactory<CategoryFactory>() : nullptr;
        m_categories.reserve(CategoryService::k_categoriesAmount);
    }

    void BiomeController::OnConstructed()
    {
        BiomeView* view = m_view.Get();
        std::vector<std::string> tabs = m_vehicleService ? m_vehicleService->GetAvailableVehicles() : std::vector<std::string>();
        // One tab stands for both holiday enclosures, so either of them being unlocked is enough
        // to add it.
        if (m_categoryService &&
            (m_categoryService->IsCategoryUnlocked(CategoryService::k_christmas) || m_categoryService->IsCategoryUnlocked(CategoryService::k_halloween)))
            tabs.emplace_back(k_holiday);
        if (view)
            for (const std::string& id : tabs) view->AddTab(id, m_vehicleService ? m_vehicleService->GetVehicleLevel(id) : 0);
        std::string names;
        for (const std::string& id : tabs) names += (names.empty() ? "" : ", ") + id;
        Platform::Log::Info("Enclosure list tabs: " + (names.empty() ? std::string("none") : names));
        // The flags from here on are read once. The list keeps these answers while it is open,
        // whatever changes in the services or the static fields.
        m_showEntrance = BiomeLocalDirector::s_showEntrance;
        m_showMythical = m_vehicleService && m_vehicleService->IsUnlocked(k_mythicalVehicle);
        m_showTiny = m_vehicleService && m_vehicleService->IsUnlocked(k_tinyVehicle);
        m_vehicle = BiomeLocalDirector::s_vehicleID;
        m_focusCategory = BiomeLocalDirector::s_categoryID;
        // The entrance card belongs to the unfiltered list only, so a list opened for one vehicle
        // starts without it.
        if (view) view->ShowEntranceItem(m_showEntrance && m_vehicle.empty());
        // Registered before the action runs, because that action is what leads into Idle and
        // OnEnterIdle must be heard then.
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { OnEnterIdle(); }, nullptr, [this] { OnExitIdle(); });
        m_fsm.ExecuteAction(k_actionNext);
    }

    void BiomeController::OnDispose()
    {
        // Stopped first: the routine works on this object and adds to m_categories, which is
        // emptied below.
        Platform::Routines::Stop(m_routine);
        OnExitIdle();
        for (auto& card : m_categories) card->Dispose();
        m_categories.clear();
        SceneFSMController::OnDispose();
    }

    bool BiomeController::ShouldShow(const CategoryData& categoryData) const
    {
        // An empty m_vehicle means no filter. The two special vehicles need their own flag besides
        // the match, so a "Stargate" enclosure stays hidden in the unfiltered list while that
        // vehicle is locked. "Holiday" is no enclosure's vehicle by itself: with that tab on,
        // "Christmas" fails the plain match and is let in by the holiday line.
        const std::string& v = categoryData.m_vehicle;
        const bool a = m_vehicle.empty() || m_vehicle == v;
        if (v == k_mythicalVehicle) return m_showMythical && a;
        if (v == k_tinyVehicle) return m_showTiny && a;
        if (m_vehicle == k_holiday) return v == "Christmas" || v == "Halloween";
        return a;
    }

    bool BiomeController::TeaserAfter(const CategoryData& last) const
    {
        // True both at the very end of the enclosures and when the next one is not displayed yet.
        // The current tab is passed on, so the search stays within that vehicle.
        std::shared_ptr<CategoryData> next = m_categoryService ? m_categoryService->GetNextCategory(last, m_vehicle) : nullptr;
        return !next || !next->m_displayed;
    }

    void BiomeController::OnEnterIdle()
    {
        // The close button returns to the scene below. The back key takes the
        // way to the park map where the list offers it (over an enclosure or
        // the drilling site, whose own back key opens this list): closing the
        // list there would only lead back and forth between the two.
        if (DazudodarUvevoro::SceneFSMView* view = m_sceneView.Get()) view->OnBackRequested.Add(BackButton());
        AddBackKeyListener(BackKey());
        BiomeView* view = m_view.Get();
        if (!view) return;
        view->OnTeaserRequested.Add(this, &BiomeController::OnTeaserRequested);
        view->OnMythicalRequested.Add(this, &BiomeController::OnMythicalRequested);
        view->OnEntranceRequested.Add(this, &BiomeController::OnEntranceRequested);
        // Before the tab event is heard: switching the tab on refreshes nothing.
        view->SetTabActive(m_vehicle);
        // The handle is kept so that OnDispose can stop the routine halfway.
        m_routine = GlobalDirector::ExecuteRoutine(CreateCategories());
    }

    Platform::Action BiomeController::BackButton()
    {
        // Made anew for adding and for removing, so both must bind the same object and method for
        // the removal to find its listener.
        return Platform::Action::Bind(static_cast<DazudodarUvevoro::SceneFSMController*>(this), &DazudodarUvevoro::SceneFSMController::OnBackButtonRequest);
    }

    Platform::Action BiomeController::BackKey() { return Platform::Action::Bind(this, &BiomeController::OnBackKey); }

    void BiomeController::OnBackKey()
    {
        BiomeView* view = m_view.Get();
        if (view && view->IsEntranceItemShown()) OnEntranceRequested();
        else OnBackButtonRequest();
    }

    void BiomeController::OnExitIdle()
    {
        if (DazudodarUvevoro::SceneFSMView* view = m_sceneView.Get()) view->OnBackRequested.Remove(BackButton());
        if (m_inputService) m_inputService->RemoveBackButtonListener(BackKey());
        BiomeView* view = m_view.Get();
        if (!view) return;
        // This listener is added at the end of CreateCategories, not in OnEnterIdle, but it is
        // taken off here with the others.
        view->OnTabRequested.Remove(this, &BiomeController::OnTabRequested);
        view->OnTeaserRequested.Remove(this, &BiomeController::OnTeaserRequested);
        view->OnMythicalRequested.Remove(this, &BiomeController::OnMythicalRequested);
        view->OnEntranceRequested.Remove(this, &BiomeController::OnEntranceRequested);
    }

    Platform::Routine BiomeController::CreateCategories()
    {
        bool mythical = false;
        const bool tutorialDone = !m_tutorialService || m_tutorialService->IsTutorialComplete();
        if (m_vehicle.empty())
        {
            if (BiomeView* view = m_view.Get()) view->ShowEntranceItem(m_showEntrance);
            mythical = !m_showMythical && tutorialDone;
        }
        // Held by value, because the loop below pauses between cards and needs the same list when
        // it resumes.
        const std::vector<std::shared_ptr<CategoryData>> accessible =
            m_categoryService ? m_categoryService->GetAccessibleCategories() : std::vector<std::shared_ptr<CategoryData>>();
        // The mythical card counts towards the threshold: five showing enclosures and that card
        // make 6, which is above 5, so a teaser may follow and brings the count to 7.
        int count = mythical ? 1 : 0;
        std::shared_ptr<CategoryData> last;
        for (const auto& category : accessible)
            if (ShouldShow(*category))
            {
                ++count;
                last = category;
            }
        bool teaser = false;
        if (count > k_teaserThreshold && last && TeaserAfter(*last))
        {
            teaser = true;
            ++count;
        }
        // The view hears the full count before the first card is made, not card by card.
        if (BiomeView* view = m_view.Get()) view->ReserveItems(count);

        for (const auto& category : accessible)
        {
            BiomeView* view = m_view.Get();
            if (!view || !m_categoryFactory) break;
            std::shared_ptr<CategoryItemController> card = m_categoryFactory->CreateCategoryItem(category->m_id);
            if (card)
            {
                m_categories.push_back(card);
                if (CategoryItemView* cardView = card->CategoryView()) view->AddCategory(*cardView);
                // Enclosures outside the current tab get a card too, only hidden, so that a later
                // tab press needs no new cards.
                if (!ShouldShow(*category)) card->ShowCategory(false);
            }
            // Spreads the work to one card per frame. The view may be gone after the pause, so it
            // is looked up again below and at the top of the loop.
            co_await Platform::WaitForNextFrame{};
            if (category->m_id == m_focusCategory)
                if (BiomeView* live = m_view.Get()) live->ScrollTo(m_focusCategory);
        }
        if (BiomeView* view = m_view.Get())
        {
            view->ShowMythicalItem(mythical);
            view->ShowTeaserItem(teaser);
            // Heard only from now on: RefreshCategories goes through m_categories, which is
            // incomplete until the loop has ended.
            view->OnTabRequested.Add(this, &BiomeController::OnTabRequested);
        }
        m_created = true;
    }

    void BiomeController::RefreshCategories()
    {
        BiomeView* view = m_view.Get();
        if (!view) return;
        const bool tutorialDone = !m_tutorialService || m_tutorialService->IsTutorialComplete();
        bool mythical = false;
        if (m_vehicle.empty())
        {
            view->ShowEntranceItem(m_showEntrance && tutorialDone);
            mythical = !m_showMythical && tutorialDone;
        }
        int count = mythical ? 1 : 0;
        // Points into the data of a card; it stays valid because m_categories does not change in
        // this method.
        const CategoryData* last = nullptr;
        for (const auto& card : m_categories)
        {
            const bool show = ShouldShow(card->GetCategoryData());
            card->ShowCategory(show);
            if (!show) continue;
            ++count;
            last = &card->GetCategoryData();
        }
        // Here the test counts every card, shown or not.
        bool teaser = false;
        // With 8 cards of which a tab shows 2, the test sees 8 and the teaser may follow the
        // second one, while the count for the view becomes 3.
        if (last && static_cast<int>(m_categories.size()) > k_teaserThreshold && TeaserAfter(*last))
        {
            teaser = true;
            ++count;
        }
        view->ReserveItems(count);
        view->ShowMythicalItem(mythical);
        view->ShowTeaserItem(teaser);
    }

    void BiomeController::OnTabRequested(const std::string& vehicleID)
    {
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        // Set before the refresh, since ShouldShow and TeaserAfter read it.
        m_vehicle = vehicleID;
        RefreshCategories();
    }

    void BiomeController::OnEntranceRequested()
    {
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_sfxButtonBack);
        if (m_sceneService) m_sceneService->SwitchToScene(DazudodarUvevoro::SceneIdentifiers::k_mainMenu);
    }

    void BiomeController::OnMythicalRequested() { TopPanelView::ShowShopPack(k_mythicalPack); }

    void BiomeController::OnTeaserRequested()
    {
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        const DazudodarUvevoro::GameSettings* settings = DazudodarUvevoro::GameSettings::Instance();
        // Without settings or with an empty address the press only makes its sound.
        if (settings && !settings->FacebookURL().empty()) Platform::UrlOpener::Instance().Open(settings->FacebookURL());
    }
}
