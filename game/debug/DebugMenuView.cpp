/*
 * Runs the actions of a debug panel on the game's live services and the player's progress. Awake
 * hides the panel and puts off SetUp until the global director is ready; SetUp then stores the
 * services in member pointers, which the handlers test before use because a lookup may have found
 * nothing. Several handlers share m_currentCategory and m_useCurrent: with the switch on they work
 * from the current enclosure, otherwise they choose one themselves. Direct writes to progress
 * fields are followed by RequestSave, and changes to the packs also by UpdateText, which shows or
 * hides the matching buttons.
 */
#include "game/debug/DebugMenuView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/SceneService.h"
#include "framework/util/List.h"
#include "game/core/GameProgressService.h"
#include "game/debug/DebugAlpha.h"
#include "game/meta/ChallengeService.h"
#include "game/model/AnimalService.h"
#include "game/model/AnimalSpeciesModel.h"
#include "game/model/BeekeepingService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/CategoryService.h"
#include "game/model/PackService.h"
#include "game/model/UnlockableService.h"
#include "game/model/UpgradeData.h"
#include "game/model/VehicleData.h"
#include "game/model/VehicleService.h"
#include "game/world/EnclosureLocalDirector.h"
#include "overlay/core/EnergyService.h"
#include "overlay/core/FirstEncounterService.h"
#include "overlay/core/LocalSaveService.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/AchievementService.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"

#include <algorithm>
#include <map>

namespace Murro
{
    using CoreFramework::List;
    using DazudodarUvevoro::OverlayBankIdentifiers;

    namespace
    {
        template <class T>
        T* Find()
        {
            return CoreFramework::GlobalDirector::FindService<T>();
        }
    }

    // Only a separate panel object is hidden; when the view's own object serves as the panel, it
    // is left as it is. The m_requested test keeps a panel that OnDebugPressed has already opened
    // from being closed again.
    void DebugMenuView::Awake()
    {
        // The panel starts hidden until its control asks for it.
        if (!m_requested)
            if (Platform::GameObject* panel = Panel(); panel && panel != &GetGameObject()) panel->SetActive(false);
        // The callback may run later, when the view may be gone, so it captures a handle and looks
        // the view up again instead of keeping a raw pointer.
        Platform::Handle<DebugMenuView> self(this);
        CoreFramework::GlobalDirector::CallWhenReady([self] {
            if (DebugMenuView* view = self.Get()) view->SetUp();
        });
    }

    // Falls back to the view's own object and so never returns null; OnDebugPressed relies on this
    // and uses the result without a test.
    Platform::GameObject* DebugMenuView::Panel()
    {
        if (Platform::GameObject* panel = m_panel.Get()) return panel;
        return &GetGameObject();
    }

    // Repeats the fallback of Panel(), which is not const and so cannot be called from here.
    bool DebugMenuView::IsShown() const
    {
        Platform::GameObject* panel = m_panel.Get();
        return panel ? panel->IsActiveSelf() : GetGameObject().IsActiveSelf();
    }

    void DebugMenuView::SetUp()
    {
        m_bankService = Find<CoreFramework::BankService>();
        m_packService = Find<PackService>();
        m_sceneService = Find<CoreFramework::SceneService>();
        m_energyService = Find<DazudodarUvevoro::EnergyService>();
        m_animalService = Find<AnimalService>();
        m_vehicleService = Find<VehicleService>();
        m_categoryService = Find<CategoryService>();
        m_localSaveService = Find<DazudodarUvevoro::LocalSaveService>();
        m_challengeService = Find<ChallengeService>();
        m_beekeepingService = Find<BeekeepingService>();
        m_unlockableService = Find<UnlockableService>();
        m_achievementService = Find<DazudodarUvevoro::AchievementService>();
        // The service is looked up as PlayerProgressionService and then cast. If it is of another
        // type the pointer stays null, and the actions that need it are skipped.
        m_progressService = dynamic_cast<GameProgressService*>(Find<DazudodarUvevoro::PlayerProgressionService>());
        m_firstEncounterService = Find<DazudodarUvevoro::FirstEncounterService>();
        if (auto* metadata = Find<CoreFramework::MetadataService>())
            m_categoryLoader = dynamic_cast<CategoryDataLoader*>(metadata->GetLoader<CategoryData>());

        if (m_categoryService)
        {
            // The first enclosure is the default. It stays when s_categoryID is empty or has no
            // data, and m_useCurrent then keeps its value.
            m_currentCategory = m_categoryService->GetCategory(0);
            // Inside an enclosure, the actions work on it.
            if (!EnclosureLocalDirector::s_categoryID.empty())
                if (auto category = m_categoryService->GetCategoryData(EnclosureLocalDirector::s_categoryID))
                {
                    m_currentCategory = std::move(category);
                    m_useCurrent = true;
                }
        }
        // Raised only once the service pointers and the current enclosure are in place.
        m_ready = true;
        UpdateText();
    }

    void DebugMenuView::RequestSave() const
    {
        if (m_progressService) m_progressService->RequestSave();
    }

    void DebugMenuView::UpdateText()
    {
        if (Platform::UI::Label* label = m_currentText.Get()) label->SetText(m_currentCategory ? m_currentCategory->m_id : std::string());
        // Set without notifying, so that a refresh of the display does not come back as a change
        // made by the user.
        if (Platform::UI::Toggle* toggle = m_currentToggle.Get()) toggle->SetIsOnWithoutNotify(m_useCurrent);
        if (!m_progressService) return;
        const std::pair<Platform::GameObject*, bool> buttons[] = {{m_boosterPackButton.Get(), m_progressService->m_boosterPack},
                                                                  {m_mythicalPackButton.Get(), m_progressService->m_mythicalPack},
                                                                  {m_tinyPackButton.Get(), m_progressService->m_tinyPack}};
        // A button that gives a pack shows only while the pack is not owned, so code that changes
        // a pack flag has to call UpdateText afterwards. Without a progress service the buttons
        // keep their state.
        for (const auto& [button, owned] : buttons)
            if (button) button->SetActive(!owned);
    }

    void DebugMenuView::OnDebugPressed()
    {
        // Raised before the panel is switched on: if that switch is what makes Awake run, Awake
        // would otherwise hide the panel at once.
        m_requested = true;
        Platform::GameObject* panel = Panel();
        panel->SetActive(!panel->IsActiveSelf());
    }

    void DebugMenuView::OnCurrentToggle(bool isOn) { m_useCurrent = isOn; }

    void DebugMenuView::OnNextCategoryPressed()
    {
        if (!m_categoryService) return;
        std::shared_ptr<CategoryData> next = m_currentCategory ? m_categoryService->GetNextCategory(m_currentCategory->m_id) : nullptr;
        // With no current enclosure, or none after it, the walk starts again at the first. The
        // switch is left alone, so choosing an enclosure does not by itself make the actions use
        // it.
        m_currentCategory = next ? next : m_categoryService->GetCategory(0);
        UpdateText();
    }

    void DebugMenuView::OnAddCredits()
    {
        if (m_bankService) m_bankService->Deposit(OverlayBankIdentifiers::k_currencyCredits, k_credits);
    }

    void DebugMenuView::OnAddFood()
    {
        if (m_bankService) m_bankService->Deposit(OverlayBankIdentifiers::k_currencyFood, k_food);
        // The same amount counts as survey progress, so this button moves that challenge too, even
        // when there is no bank service.
        if (m_challengeService) m_challengeService->LogProgress(ChallengeService::k_typeSurvey, k_food);
    }

    void DebugMenuView::OnAddPremium()
    {
        if (m_bankService) m_bankService->Deposit(OverlayBankIdentifiers::k_currencyPremium, k_premium);
    }

    void DebugMenuView::OnAddFriend()
    {
        if (!m_progressService) return;
        m_progressService->m_referred += 1;
        RequestSave();
    }

    // Callers must have tested m_categoryService, which is used here without a check. The
    // enclosure is marked built as well as unlocked because HasRoom and the park fill pass over
    // unbuilt ones; without that step the panel could not put animals in it.
    void DebugMenuView::Unlock(const CategoryData& category) const
    {
        if (m_unlockableService) m_unlockableService->SetUnlocked(category.m_id);
        m_categoryService->UnlockCategory(category.m_id);
        m_categoryService->SetCategoryBuilt(category.m_id);
    }

    void DebugMenuView::OnUnlockCategory()
    {
        if (!m_categoryService) return;
        // With the switch on, the candidates are all enclosures that share the current one's
        // vehicle, so the one unlocked may not be the current one. Each press unlocks the first
        // locked enclosure in the list and stops; when none is locked, nothing happens.
        const std::vector<std::shared_ptr<CategoryData>> categories = m_useCurrent && m_currentCategory
                                                                          ? m_categoryService->GetCategoriesWithVehicle(m_currentCategory->m_vehicle)
                                                                          : m_categoryService->GetOrderedCategories();
        for (const std::shared_ptr<CategoryData>& category : categories)
            if (category && !m_categoryService->IsCategoryUnlocked(category->m_id))
            {
                Unlock(*category);
                return;
            }
    }

    void DebugMenuView::OnUnlockAllCategories()
    {
        if (!m_categoryService) return;
        for (const std::shared_ptr<CategoryData>& category : m_categoryService->GetAllCategories())
            if (category && !m_categoryService->IsCategoryUnlocked(category->m_id)) Unlock(*category);
    }

    // Babies and ordinary animals both draw on the regular species; only the mythical kind has its
    // own list. The result refers into the category, which must outlive its use.
    const std::vector<std::string>& DebugMenuView::Species(const CategoryData& category, Kind kind)
    {
        return kind == Kind::Mythical ? category.m_mythicals : category.m_regulars;
    }

    // Callers must have tested both services. An empty species list counts as no room, which also
    // keeps AddOne from drawing from an empty list. Ordinary and mythical animals share one count
    // and one limit, while babies have their own: with a limit of 3 babies and 3 present, another
    // baby is refused even if an animal would still fit.
    bool DebugMenuView::HasRoom(const CategoryData& category, Kind kind) const
    {
        if (!m_categoryService->IsCategoryBuilt(category.m_id) || Species(category, kind).empty()) return false;
        if (kind == Kind::Baby) return m_animalService->GetBabyCount(category.m_animals) < category.m_maxBabies;
        return m_animalService->GetAnimalCount(category.m_animals) < category.m_maxPopulation;
    }

    void DebugMenuView::AddOne(Kind kind)
    {
        if (!m_categoryService || !m_animalService) return;
        std::shared_ptr<CategoryData> target;
        if (m_useCurrent)
        {
            // A current enclosure without room ends the action; it does not fall through to
            // another one.
            if (m_currentCategory && HasRoom(*m_currentCategory, kind)) target = m_currentCategory;
        }
        else
        {
            // The first enclosure with room is taken, so repeated presses fill the park in its
            // order.
            for (const std::shared_ptr<CategoryData>& category : m_categoryService->GetOrderedCategories())
                if (category && HasRoom(*category, kind))
                {
                    target = category;
                    break;
                }
        }
        if (!target) return;
        // The reference stays good through the calls below because target keeps the category
        // alive.
        const std::string& species = List::GetRandom(Species(*target, kind));
        if (kind == Kind::Baby) m_animalService->AddBaby(species);
        else m_animalService->AddAnimal(species, 1);
    }

    void DebugMenuView::OnAddAnimal() { AddOne(Kind::Animal); }
    void DebugMenuView::OnAddBaby() { AddOne(Kind::Baby); }
    void DebugMenuView::OnAddMythicalAnimal() { AddOne(Kind::Mythical); }

    void DebugMenuView::OnAddPrint()
    {
        if (!m_categoryService || !m_animalService) return;
        // Stays empty when no enclosure fits, which ends the action before tokens or challenge
        // progress are given.
        std::string species;
        if (m_useCurrent)
        {
            // With the switch on, the enclosure must be built and have room for another animal.
            // The random choice below asks only that it is built and has regular species.
            if (m_currentCategory && HasRoom(*m_currentCategory, Kind::Animal)) species = List::GetRandom(m_currentCategory->m_regulars);
        }
        else
        {
            std::vector<std::string> unlocked = m_categoryService->GetUnlockedCategories();
            // Taking the first fitting enclosure from a shuffled list makes the choice random, and
            // an unsuitable one just moves the search on. The list is a local copy, so the
            // service's own order is untouched.
            List::Shuffle(unlocked);
            for (const std::string& id : unlocked)
            {
                auto category = m_categoryService->GetCategoryData(id);
                if (!category || category->m_regulars.empty() || !m_categoryService->IsCategoryBuilt(id)) continue;
                species = List::GetRandom(category->m_regulars);
                break;
            }
        }
        if (species.empty()) return;
        m_animalService->AddAnimalTokens(species, 1);
        if (m_challengeService) m_challengeService->LogProgress(ChallengeService::k_typePrints, 1);
    }

    void DebugMenuView::OnAddBeePressed()
    {
        if (!m_beekeepingService) return;
        m_beekeepingService->ReceiveBee();
        RequestSave();
    }

    void DebugMenuView::OnAddHoneyPressed()
    {
        if (!m_progressService) return;
        BeekeepingModel& hive = m_progressService->GetBeekeepingModel();
        // The reference writes straight into the saved progress. Honey at k_maxHoney stays there,
        // however often the button is pressed.
        hive.m_honey = std::min(k_maxHoney, hive.m_honey + 1);
        RequestSave();
    }

    void DebugMenuView::OnFillParkPressed()
    {
        if (!m_categoryService || !m_animalService) return;
        for (const std::shared_ptr<CategoryData>& category : m_categoryService->GetOrderedCategories())
        {
            if (!category || !m_categoryService->IsCategoryBuilt(category->m_id)) continue;
            // One random species per missing animal, added as one amount per
            // species: the same park as one at a time, for less work.
            const int32_t missing = std::max(0, category->m_maxPopulation - m_animalService->GetAnimalCount(category->m_animals));
            // An enclosure at or over its limit has 0 missing and gets no animals, but can still
            // get babies below.
            if (missing > 0 && !category->m_animals.empty())
            {
                std::map<std::string, int32_t> drawn;
                // With a limit of 10 and 7 present, 3 species are drawn; if one comes up twice,
                // the map holds amounts 2 and 1 and AddAnimal is called twice instead of three
                // times.
                for (int32_t i = 0; i < missing; ++i) ++drawn[List::GetRandom(category->m_animals)];
                for (const auto& [species, amount] : drawn) m_animalService->AddAnimal(species, amount);
            }
            // Babies come only from discovered regular species. This is asked after the animals
            // are added, so that a discovery made by adding them counts.
            std::vector<std::string> discovered;
            for (const std::string& species : category->m_regulars)
                if (m_animalService->IsAnimalDiscovered(species)) discovered.push_back(species);
            // With nothing discovered the enclosure gets no babies, and the draw below never sees
            // an empty list.
            if (discovered.empty()) continue;
            // The service is asked for the count once and the loop then counts up by itself: 1
            // baby with a limit of 4 gives three more.
            for (int32_t babies = m_animalService->GetBabyCount(category->m_animals); babies < category->m_maxBabies; ++babies)
                m_animalService->AddBaby(List::GetRandom(discovered));
        }
    }

    void DebugMenuView::OnReleaseAnimal()
    {
        if (!m_progressService) return;
        std::shared_ptr<CategoryData> category = m_useCurrent ? m_currentCategory : nullptr;
        // The random enclosure comes from all the loader's categories, whether or not it is
        // unlocked or built, so a press may pick a species the player has no record of and then do
        // nothing.
        if (!m_useCurrent && m_categoryLoader) category = m_categoryLoader->GetRandomItem();
        if (!category || category->m_regulars.empty()) return;
        const std::string& species = List::GetRandom(category->m_regulars);
        auto model = m_progressService->m_animals.find(species);
        if (model == m_progressService->m_animals.end() || !model->second) return;
        // Only the released count grows; this code takes no animal out of the enclosure. It is
        // raised before the level-up attempt below, so that the attempt sees the new count.
        model->second->m_released += 1;
        RequestSave();
        if (m_animalService) m_animalService->TrySpeciesEndangermentLevelUp(species);
    }

    // Goes to the main menu, whichever scene is showing.
    void DebugMenuView::OnReloadScene()
    {
        if (m_sceneService) m_sceneService->SwitchToScene(DazudodarUvevoro::SceneIdentifiers::k_mainMenu);
    }

    void DebugMenuView::OnCeremonies()
    {
        if (m_sceneService) m_sceneService->SwitchToScene(DazudodarUvevoro::SceneIdentifiers::k_ceremonies);
    }

    void DebugMenuView::OnAddBoosterPack()
    {
        if (m_packService) m_packService->ActivateBoosterPack();
        UpdateText();
    }

    void DebugMenuView::OnAddMythicalPack()
    {
        if (m_packService) m_packService->ActivateMythicalPack();
        UpdateText();
    }

    void DebugMenuView::OnAddTinyPack()
    {
        if (m_packService) m_packService->ActivateTinyPack();
        UpdateText();
    }

    void DebugMenuView::OnRemoveBoosterPack()
    {
        if (!m_progressService) return;
        // This pack is only a flag, while the other two also take back a vehicle's unlocks through
        // RemovePack.
        m_progressService->m_boosterPack = false;
        RequestSave();
        UpdateText();
    }

    // The flag is a reference into the progress service, so writing it changes the player's
    // progress directly; callers test that service before they pass it.
    void DebugMenuView::RemovePack(const std::string& vehicleID, bool& flag)
    {
        const std::shared_ptr<VehicleData> vehicle = m_vehicleService ? m_vehicleService->GetVehicleData(vehicleID) : nullptr;
        if (vehicle && m_unlockableService)
        {
            const auto levels = static_cast<int32_t>(vehicle->m_upgrades.m_levels.size());
            // The range includes both ends: a vehicle with 3 upgrade levels loses four unlocks,
            // those of levels 0, 1, 2 and 3.
            for (int32_t level = 0; level <= levels; ++level) m_unlockableService->RemoveUnlock(UpgradeData::GetUnlockableID(vehicleID, level));
        }
        // The pack is given up even when the vehicle's data or the unlock service is missing.
        flag = false;
        RequestSave();
        UpdateText();
    }

    void DebugMenuView::OnRemoveMythicalPack()
    {
        if (m_progressService) RemovePack(VehicleService::k_vehicleStargate, m_progressService->m_mythicalPack);
    }

    void DebugMenuView::OnRemoveTinyPack()
    {
        if (m_progressService) RemovePack(VehicleService::k_vehicleTiny, m_progressService->m_tinyPack);
    }

    void DebugMenuView::OnSkipTutorial()
    {
        if (m_progressService) m_progressService->SetTutorialCompleted();
    }

    void DebugMenuView::OnDailyReset()
    {
        if (!m_progressService) return;
        BeekeepingModel& hive = m_progressService->GetBeekeepingModel();
        hive.Reset();
        // Written after Reset, so that this date stands whatever Reset leaves there.
        hive.m_date = Platform::DateTime::MinValue();
        m_progressService->m_dailyRewardDate = Platform::DateTime::MinValue();
        m_progressService->m_dailyRewardIndex = 0;
        RequestSave();
    }

    // Moves the stored dates back instead of moving the clock on. On the 10th, 1 day puts the last
    // visit on the 9th, so today follows it directly; 2 days put it on the 8th, with the 9th
    // missed. The reward index is kept, unlike in OnDailyReset.
    void DebugMenuView::MoveDays(int days)
    {
        if (!m_progressService) return;
        const Platform::DateTime then = Platform::Time::Now().AddDays(-days);
        m_progressService->GetBeekeepingModel().m_date = then;
        m_progressService->m_dailyRewardDate = then;
        RequestSave();
    }

    void DebugMenuView::OnDailyNext() { MoveDays(1); }
    void DebugMenuView::OnDailyMissed() { MoveDays(2); }

    void DebugMenuView::OnPettingResetPressed()
    {
        if (!m_progressService) return;
        m_progressService->GetPettingModel().Clear();
        RequestSave();
    }

    void DebugMenuView::OnPettingForwardPressed()
    {
        if (!m_progressService) return;
        // Only the date goes back; the rest of the petting record stays, whereas
        // OnPettingResetPressed clears it all.
        m_progressService->GetPettingModel().m_date = Platform::DateTime::MinValue();
        RequestSave();
    }

    void DebugMenuView::OnCleanFootagePressed()
    {
        // The exact comparison works because this code stores just 0 and 1, and the field starts
        // at 1. Any other value would switch back to 1.
        DebugAlpha::s_alpha = DebugAlpha::s_alpha == 1.0f ? 0.0f : 1.0f;
        for (DebugAlpha* layer : Platform::SceneManager::FindObjectsOfType<DebugAlpha>()) layer->SetUIAlpha(DebugAlpha::s_alpha);
        // This flips the panel, so a press made on the open panel also closes it and keeps it out
        // of the picture.
        OnDebugPressed();
    }

    void DebugMenuView::OnClearDataPressed()
    {
        if (m_bankService)
            for (const std::string& currency : OverlayBankIdentifiers::k_currencies) m_bankService->SetBalance(currency, 0);
        if (m_energyService) m_energyService->Clear();
        if (m_achievementService) m_achievementService->ClearAchievements();
        if (m_firstEncounterService) m_firstEncounterService->ClearEncounters();
        if (m_localSaveService) m_localSaveService->Clear();
        if (m_progressService)
        {
            // Clear has to come before InitialisePlayer, or it would wipe the new player's
            // starting state. Both run after the other services are emptied, so those clears
            // cannot undo what the new start sets up.
            m_progressService->Clear();
            m_progressService->InitialisePlayer();
        }
        Platform::Log::Info("Debug panel: the player's data was cleared");
    }
}
