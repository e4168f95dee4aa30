/*
 * Runs the park's enclosures: unlocking and construction, coin income, droppings, zookeepers,
 * breeding, incubating and drilling. The changing state sits in the CategoryModel objects of the
 * progress service, keyed by enclosure id, while fixed facts such as species, index and vehicle
 * come from the definitions of the metadata loader. GetUnlockedModel finds a record at any stage
 * and GetCategoryModel only a built one, so the choice between them decides what works during
 * construction. A change goes into the model first and then to RequestSave, and long work also
 * schedules a notification. OnCompleteInitialisation has to run first, because lookups without
 * their service answer null, zero or an empty list.
 */
#include "game/model/CategoryService.h"

#include "framework/core/Director.h"
#include "framework/data/BankService.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/SceneService.h"
#include "game/activities/DrillLocalDirector.h"
#include "game/activities/DrillTeamData.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/TutorialService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/BreedingModel.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/CategoryModel.h"
#include "game/model/DrillingModel.h"
#include "game/model/IncubatorModel.h"
#include "game/world/EnclosureLocalDirector.h"
#include "overlay/core/EnergyModel.h"
#include "overlay/core/EnergyService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/LocalNotificationData.h"
#include "overlay/social/LocalNotificationService.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "overlay/social/NotificationCategories.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace Murro
{
    using namespace CoreFramework;
    using DazudodarUvevoro::LocalisationExtension;
    using DazudodarUvevoro::MetricsIdentifiers;
    using DazudodarUvevoro::MetricsParam;
    using DazudodarUvevoro::NotificationCategories;
    using DazudodarUvevoro::SceneIdentifiers;
    using Platform::DateTime;
    using Platform::TimeSpan;

    namespace
    {
        // Asks HasService before GetService, so a service that is not registered comes back as
        // null. The caller has to test the pointer before use.
        template <class T>
        T* Find(ServiceSupplier* services)
        {
            return services && services->HasService<T>() ? services->GetService<T>() : nullptr;
        }

        // Balance reads and deposits both go through this one currency id, so the coins collected
        // show up in Credits.
        const char* const k_currencyCredits = "credits";
        // Fewer enclosed animals than this go on the tag rescue.
        constexpr int32_t k_protectPopulation = 6;
    }

    CategoryService::CategoryService() = default;
    CategoryService::~CategoryService() = default;

    // Looks the other services up once and keeps plain pointers to them. Without an owner director
    // the lookups all give null, and the methods below then fall back to their empty answers.
    void CategoryService::OnCompleteInitialisation()
    {
        ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_bankService = Find<BankService>(services);
        m_sceneService = Find<SceneService>(services);
        m_animalService = Find<AnimalService>(services);
        m_energyService = Find<DazudodarUvevoro::EnergyService>(services);
        m_metricsService = Find<DazudodarUvevoro::MetricsService>(services);
        m_tutorialService = Find<TutorialService>(services);
        m_settingsService = Find<GameSettingsService>(services);
        m_gameProgressService = Find<GameProgressService>(services);
        m_localNotificationService = Find<DazudodarUvevoro::LocalNotificationService>(services);
        // The loader is only requested once a default one for CategoryData is known to exist. If
        // it is of another type, the cast gives null, and from then on AllDefinitions is empty and
        // GetCategoryData finds nothing.
        if (auto* metadata = Find<MetadataService>(services);
            metadata && MetadataService::HasDefaultLoader(MetadataService::GetTypeName<CategoryData>()))
            m_categoryLoader = dynamic_cast<CategoryDataLoader*>(metadata->GetLoader<CategoryData>());
        if (m_animalService)
        {
            // An animal that comes or goes can change both the income and whether droppings may
            // fall, so the two events share one handler. OnUnregister has to take both off again,
            // since they hold a pointer to this object.
            m_animalService->OnAnimalAdded.Add(this, &CategoryService::OnAnimalChanged);
            m_animalService->OnAnimalRemoved.Add(this, &CategoryService::OnAnimalChanged);
        }
    }

    void CategoryService::OnUnregister()
    {
        // Expires the weak pointer that PortCategories captured, so a connection callback arriving
        // later returns before it touches a member.
        m_alive.reset();
        if (m_animalService)
        {
            // The handlers come off while the pointer is still set; once it is cleared below there
            // is no way left to reach the events.
            m_animalService->OnAnimalAdded.Remove(this, &CategoryService::OnAnimalChanged);
            m_animalService->OnAnimalRemoved.Remove(this, &CategoryService::OnAnimalChanged);
        }
        m_bankService = nullptr;
        m_sceneService = nullptr;
        m_animalService = nullptr;
        m_energyService = nullptr;
        m_metricsService = nullptr;
        m_tutorialService = nullptr;
        m_categoryLoader = nullptr;
        m_settingsService = nullptr;
        m_gameProgressService = nullptr;
        m_localNotificationService = nullptr;
    }

    // Does nothing without a progress service, in which case GetUnlockedModel finds no record to
    // change either.
    void CategoryService::RequestSave() const
    {
        if (m_gameProgressService) m_gameProgressService->RequestSave();
    }

    // Goes along as the amount in the build and open metrics; 0 without a bank.
    int32_t CategoryService::Credits() const { return m_bankService ? m_bankService->GetBalance(k_currencyCredits) : 0; }

    // ---------------------------------------------------------- notifications

    void CategoryService::Schedule(const char* type, TimeSpan delay, const std::string& title, const std::string& body)
    {
        if (!m_localNotificationService) return;
        DazudodarUvevoro::LocalNotificationData data;
        // The type is the only key: it names a kind of work and no enclosure, so enclosures doing
        // the same work share it, and CancelNotifications passes on the type alone.
        data.m_type = type;
        data.m_delay = delay;
        data.m_title = title;
        data.m_message = body;
        data.m_onlyIfLater = true;
        data.m_cancelPrevious = true;
        m_localNotificationService->ScheduleNotification(data);
    }

    // Only work strictly longer than the threshold is announced; a duration equal to
    // k_notificationThreshold stays silent.
    void CategoryService::ScheduleLongWork(const char* type, TimeSpan duration, const std::string& title, const std::string& body)
    {
        if (duration > k_notificationThreshold) Schedule(type, duration, title, body);
    }

    void CategoryService::CancelNotifications(const char* type)
    {
        if (m_localNotificationService) m_localNotificationService->Cancel(type);
    }

    // ---------------------------------------------------------------- models

    CategoryModel* CategoryService::GetUnlockedModel(const std::string& categoryID) const
    {
        if (!m_gameProgressService) return nullptr;
        // Having an entry in this map is what unlocked means. The pointer handed out is borrowed
        // from the shared_ptr in the entry and must not be kept beyond it.
        auto found = m_gameProgressService->m_categories.find(categoryID);
        return found == m_gameProgressService->m_categories.end() ? nullptr : found->second.get();
    }

    // Null for an enclosure still under construction as well as for a locked one. The income,
    // breeding, incubator and drilling calls lean on this to do nothing until the enclosure is
    // open.
    CategoryModel* CategoryService::GetCategoryModel(const std::string& categoryID) const
    {
        CategoryModel* model = GetUnlockedModel(categoryID);
        return model && model->IsBuilt() ? model : nullptr;
    }

    bool CategoryService::IsCategoryUnlocked(const std::string& categoryID) const { return GetUnlockedModel(categoryID) != nullptr; }

    bool CategoryService::IsCategoryBuilt(const std::string& categoryID) const { return GetCategoryModel(categoryID) != nullptr; }

    // ---------------------------------------------------- unlock and construction

    void CategoryService::UnlockCategory(const std::string& categoryID)
    {
        // A second unlock stops here; further down, insert_or_assign would replace the existing
        // record and lose its coins, levels and running work.
        if (!m_gameProgressService || IsCategoryUnlocked(categoryID)) return;
        // The definition supplies the save code and the construction time, so without one no
        // record is made.
        std::shared_ptr<CategoryData> definition = GetCategoryData(categoryID);
        if (!definition)
        {
            Platform::Log::Warning("UnlockCategory: no enclosure " + categoryID + " in this park; ignored");
            return;
        }
        auto model = std::make_shared<CategoryModel>(definition->m_code);
        // A fresh model carries DateTime::MaxValue() and would count as built. Storing the current
        // time is what puts it under construction; the length of the work stays in the definition
        // as m_unlockSeconds.
        model->m_buildDate = Platform::Time::Now();
        m_gameProgressService->m_categories.insert_or_assign(categoryID, std::move(model));
        RequestSave();
        if (m_metricsService)
            m_metricsService->LogEvent(MetricsIdentifiers::k_eventBuild,
                                       std::vector<MetricsParam>{{MetricsIdentifiers::k_keyItemID, categoryID}, {MetricsIdentifiers::k_keyAmount, Credits()}});
        // Announces the end of construction but does not bring it about: the enclosure stays under
        // construction until SetCategoryBuilt is called.
        ScheduleLongWork(NotificationCategories::k_building, TimeSpan::FromSeconds(definition->m_unlockSeconds),
                         LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationBuildTitle),
                         LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationBuildBody, LocalisationExtension::LocaliseGame(categoryID)));
    }

    // Moves the build date of an enclosure under construction, then tells the listeners of
    // OnTimeUpdated once the new date is in place.
    void CategoryService::SetCategoryTime(const std::string& categoryID, DateTime date)
    {
        CategoryModel* model = GetUnlockedModel(categoryID);
        // A built enclosure's build date says that it is built; a new start
        // would put it back under construction.
        if (!model || model->IsBuilt()) return;
        // The date must not be DateTime::MaxValue(): IsBuilt would then answer true although
        // SetBuilt never reset the income and the droppings.
        model->m_buildDate = date;
        RequestSave();
        OnTimeUpdated.Invoke();
    }

    // The answer tells three stages apart: MinValue for a locked enclosure, MaxValue for a built
    // one, and the stored date for one under construction.
    DateTime CategoryService::GetCategoryBuildingDate(const std::string& categoryID) const
    {
        const CategoryModel* model = GetUnlockedModel(categoryID);
        return model ? model->m_buildDate : DateTime::MinValue();
    }

    // Ends construction, whatever time has passed: the build date is not compared with the clock
    // here, so the caller decides when the work is done.
    void CategoryService::SetCategoryBuilt(const std::string& categoryID)
    {
        CategoryModel* model = GetUnlockedModel(categoryID);
        // Opening an enclosure twice would throw away its coins and levels.
        if (!model || model->IsBuilt()) return;
        CancelNotifications(NotificationCategories::k_building);
        // Has to come before the booster levels below. The two level setters look the enclosure up
        // as a built one and would do nothing earlier, and SetBuilt puts the ticket hut back to
        // level 0, which would undo the boost.
        model->SetBuilt();
        RequestSave();
        // With the booster pack a new enclosure opens with both buildings at
        // k_boostedBuildingLevel; otherwise the levels stay as SetBuilt leaves them.
        if (m_gameProgressService && m_gameProgressService->m_boosterPack)
        {
            SetTicketHutLevel(categoryID, k_boostedBuildingLevel);
            SetVendingMachineLevel(categoryID, k_boostedBuildingLevel);
        }
        if (m_metricsService)
            m_metricsService->LogEvent(MetricsIdentifiers::k_eventOpen,
                                       std::vector<MetricsParam>{{MetricsIdentifiers::k_keyItemID, categoryID}, {MetricsIdentifiers::k_keyAmount, Credits()}});
    }

    // ------------------------------------------------------ definitions and order

    std::vector<std::shared_ptr<CategoryData>> CategoryService::AllDefinitions() const
    {
        // An empty list stands in for an absent loader, so the loops over definitions need no test
        // of their own.
        return m_categoryLoader ? m_categoryLoader->GetAllItems() : std::vector<std::shared_ptr<CategoryData>>();
    }

    // An enclosure that is hidden but already unlocked still counts, so a player who has it keeps
    // finding it in the lists and searches.
    bool CategoryService::IsDisplayedOrUnlocked(const CategoryData& categoryData) const
    {
        return categoryData.m_displayed || IsCategoryUnlocked(categoryData.m_id);
    }

    // Asks IsLoaded first, so an unknown id gives null and never reaches GetItem. The displayed
    // flag plays no part here, unlike in the overload that takes an index.
    std::shared_ptr<CategoryData> CategoryService::GetCategoryData(const std::string& categoryID) const
    {
        if (!m_categoryLoader || !m_categoryLoader->IsLoaded(categoryID)) return nullptr;
        return m_categoryLoader->GetItem(categoryID);
    }

    std::shared_ptr<CategoryData> CategoryService::GetCategoryWithCode(const std::string& code) const
    {
        return m_categoryLoader ? m_categoryLoader->GetItemWithCode(code) : nullptr;
    }

    // Takes the first definition with this index in the loader's order, hidden or not; null when
    // there is none.
    std::shared_ptr<CategoryData> CategoryService::GetCategory(int32_t index) const
    {
        for (const auto& definition : AllDefinitions())
            if (definition->m_index == index) return definition;
        return nullptr;
    }

    // Passes over a definition that is both hidden and locked and goes on searching, so another
    // one with the same index can still be found.
    std::shared_ptr<CategoryData> CategoryService::GetCategoryData(int32_t index) const
    {
        for (const auto& definition : AllDefinitions())
            if (definition->m_index == index && IsDisplayedOrUnlocked(*definition)) return definition;
        return nullptr;
    }

    std::vector<std::shared_ptr<CategoryData>> CategoryService::GetAllCategories() const
    {
        std::vector<std::shared_ptr<CategoryData>> categories = AllDefinitions();
        // AllDefinitions hands out its list by value, so the erasing here leaves the loader's own
        // items alone.
        std::erase_if(categories, [this](const auto& definition) { return !IsDisplayedOrUnlocked(*definition); });
        return categories;
    }

    std::vector<std::shared_ptr<CategoryData>> CategoryService::GetOrderedCategories() const
    {
        std::vector<std::shared_ptr<CategoryData>> categories = GetAllCategories();
        // A stable sort, so definitions with equal indexes keep the loader's order and the result
        // is the same on each call.
        std::stable_sort(categories.begin(), categories.end(), [](const auto& a, const auto& b) { return a->m_index < b->m_index; });
        return categories;
    }

    std::vector<std::shared_ptr<CategoryData>> CategoryService::GetCategoriesWithVehicle(const std::string& vehicleID) const
    {
        // Filtering the sorted list keeps it in index order.
        std::vector<std::shared_ptr<CategoryData>> categories = GetOrderedCategories();
        std::erase_if(categories, [&](const auto& definition) { return definition->m_vehicle != vehicleID; });
        return categories;
    }

    // Finds the first displayed or unlocked enclosure that lists the species. The id has to match
    // an entry of m_animals exactly; null means that no such enclosure houses it.
    std::shared_ptr<CategoryData> CategoryService::GetAnimalCategory(const std::string& animalID) const
    {
        for (const auto& definition : AllDefinitions())
        {
            if (!IsDisplayedOrUnlocked(*definition)) continue;
            if (std::find(definition->m_animals.begin(), definition->m_animals.end(), animalID) != definition->m_animals.end()) return definition;
        }
        return nullptr;
    }

    // The nearest lower index from 0 on: the first definition of the highest
    // such index, as a search stepping down one index at a time finds it.
    std::shared_ptr<CategoryData> CategoryService::GetPreviousCategory(const std::string& categoryID) const
    {
        std::shared_ptr<CategoryData> definition = GetCategoryData(categoryID);
        if (!definition) return nullptr;
        std::shared_ptr<CategoryData> previous;
        // The strict comparison with the best so far keeps the first of equal indexes. With
        // indexes 0, 2, 2 and 5, the search from 5 gives the first definition with 2, from either
        // 2 it gives 0, and from 0 it gives null. Hidden and locked definitions take part as well.
        for (const auto& candidate : AllDefinitions())
            if (candidate->m_index >= 0 && candidate->m_index < definition->m_index && (!previous || candidate->m_index > previous->m_index))
                previous = candidate;
        return previous;
    }

    // The nearest higher index up to k_categoriesAmount, alike.
    std::shared_ptr<CategoryData> CategoryService::GetNextCategory(const std::string& categoryID) const
    {
        std::shared_ptr<CategoryData> definition = GetCategoryData(categoryID);
        if (!definition) return nullptr;
        std::shared_ptr<CategoryData> next;
        // The mirror image, with the upper bound included. With indexes 1, 3 and 4 inside the
        // bound, the search from 1 gives 3, and from 4 it gives null. A definition beyond
        // k_categoriesAmount is not found this way.
        for (const auto& candidate : AllDefinitions())
            if (candidate->m_index > definition->m_index && candidate->m_index <= k_categoriesAmount && (!next || candidate->m_index < next->m_index))
                next = candidate;
        return next;
    }

    std::shared_ptr<CategoryData> CategoryService::GetUnlockedPrevious(const CategoryData& categoryData) const
    {
        // Steps down until an unlocked enclosure turns up. Each step lands on a strictly lower
        // index that is not negative, so the loop ends, with null if none is unlocked.
        std::shared_ptr<CategoryData> previous = GetPreviousCategory(categoryData.m_id);
        while (previous && !IsCategoryUnlocked(previous->m_id)) previous = GetPreviousCategory(previous->m_id);
        return previous;
    }

    std::shared_ptr<CategoryData> CategoryService::GetUnlockedNext(const CategoryData& categoryData) const
    {
        // Steps up in the same manner; the index rises with each step and is bounded by
        // k_categoriesAmount, so this loop ends too.
        std::shared_ptr<CategoryData> next = GetNextCategory(categoryData.m_id);
        while (next && !IsCategoryUnlocked(next->m_id)) next = GetNextCategory(next->m_id);
        return next;
    }

    // With a vehicle, gives the enclosure after this one among those with the same vehicle. For a
    // vehicle with indexes 2, 5 and 9, index 5 leads to 9 and index 9 to null. An index the
    // vehicle does not have also gives null. An empty vehicle falls back to the search over all
    // definitions.
    std::shared_ptr<CategoryData> CategoryService::GetNextCategory(const CategoryData& categoryData, const std::string& vehicleID) const
    {
        if (vehicleID.empty()) return GetNextCategory(categoryData.m_id);
        std::vector<std::shared_ptr<CategoryData>> sameVehicle = AllDefinitions();
        std::erase_if(sameVehicle, [&](const auto& definition) { return definition->m_vehicle != vehicleID; });
        std::stable_sort(sameVehicle.begin(), sameVehicle.end(), [](const auto& a, const auto& b) { return a->m_index < b->m_index; });
        // The place in the list is found by index and not by id, so of several entries with the
        // same index the first one counts.
        for (size_t i = 0; i < sameVehicle.size(); ++i)
            if (sameVehicle[i]->m_index == categoryData.m_index) return i + 1 < sameVehicle.size() ? sameVehicle[i + 1] : nullptr;
        return nullptr;
    }

    // For each vehicle, gives the built enclosures in index order and the first one not built yet,
    // which is the next to open. Say one vehicle has 1 built, 2 and 3 not built, and another has 4
    // not built: after the tutorial the result is 1, 2 and 4, during it only 1.
    std::vector<std::shared_ptr<CategoryData>> CategoryService::GetAccessibleCategories() const
    {
        std::vector<std::shared_ptr<CategoryData>> accessible;
        std::vector<std::string> closedVehicles;
        // The tutorial service has the first say; without it the progress record answers, and with
        // neither the tutorial counts as not done.
        const bool tutorialDone = m_tutorialService ? m_tutorialService->IsTutorialComplete() : m_gameProgressService && m_gameProgressService->TutorialDone();
        for (const auto& definition : GetOrderedCategories())
        {
            if (std::find(closedVehicles.begin(), closedVehicles.end(), definition->m_vehicle) != closedVehicles.end()) continue;
            if (!IsCategoryBuilt(definition->m_id))
            {
                // Closing the vehicle here makes the check above skip its later enclosures, even
                // if one of them is built.
                closedVehicles.push_back(definition->m_vehicle);
                // Leaves the loop before the push below, so during the tutorial the first unbuilt
                // enclosure is not offered, nor is anything after it.
                if (!tutorialDone) break;
            }
            accessible.push_back(definition);
        }
        return accessible;
    }

    // ------------------------------------------------------------ lists of ids

    std::vector<std::string> CategoryService::GetUnlockedCategories() const
    {
        std::vector<std::string> ids;
        // Walks the definitions rather than the records, so the ids come in the loader's order and
        // a record without a definition is left out.
        for (const auto& definition : AllDefinitions())
            if (IsCategoryUnlocked(definition->m_id)) ids.push_back(definition->m_id);
        return ids;
    }

    std::vector<std::string> CategoryService::GetBuiltCategories() const
    {
        std::vector<std::string> ids;
        for (const auto& definition : AllDefinitions())
            if (IsCategoryBuilt(definition->m_id)) ids.push_back(definition->m_id);
        return ids;
    }

    std::vector<std::string> CategoryService::GetInhabitedCategories() const
    {
        std::vector<std::string> ids = GetBuiltCategories();
        // Starts from the built enclosures, so animals whose enclosure is still under construction
        // do not make it inhabited.
        std::erase_if(ids, [this](const std::string& id) { return GetAnimalCount(id) <= 0; });
        return ids;
    }

    std::vector<std::string> CategoryService::GetInhabitedLandCategories() const
    {
        std::vector<std::string> ids = GetInhabitedCategories();
        // Land here means neither underwater nor belonging to k_vehicleTiny. An id whose
        // definition is not loaded is dropped as well.
        std::erase_if(ids, [this](const std::string& id) {
            std::shared_ptr<CategoryData> definition = GetCategoryData(id);
            return !definition || definition->IsUnderwater() || definition->m_vehicle == k_vehicleTiny;
        });
        return ids;
    }

    // ------------------------------------------------------ counts of one enclosure

    int32_t CategoryService::GetAnimalCount(const std::string& categoryID) const
    {
        std::shared_ptr<CategoryData> definition = GetCategoryData(categoryID);
        // Adds up over the species listed in the definition and does not look at the enclosure's
        // record, so the count also works for a locked enclosure. The three counts below are built
        // the same way, and 0 stands for an unknown enclosure too.
        return definition && m_animalService ? m_animalService->GetAnimalCount(definition->m_animals) : 0;
    }

    int32_t CategoryService::GetReleasedCount(const std::string& categoryID) const
    {
        std::shared_ptr<CategoryData> definition = GetCategoryData(categoryID);
        return definition && m_animalService ? m_animalService->GetAnimalReleased(definition->m_animals) : 0;
    }

    int32_t CategoryService::GetCapturedCount(const std::string& categoryID) const
    {
        std::shared_ptr<CategoryData> definition = GetCategoryData(categoryID);
        return definition && m_animalService ? m_animalService->GetAnimalCaptured(definition->m_animals) : 0;
    }

    int32_t CategoryService::GetBornCount(const std::string& categoryID) const
    {
        std::shared_ptr<CategoryData> definition = GetCategoryData(categoryID);
        return definition && m_animalService ? m_animalService->GetBorn(definition->m_animals) : 0;
    }

    // Compares with >=, so a count that has gone past the maximum still reads as full.
    bool CategoryService::IsFull(const CategoryData& categoryData) const { return GetAnimalCount(categoryData.m_id) >= categoryData.m_maxPopulation; }

    std::string CategoryService::GetRescueGameID(const CategoryData& categoryData) const
    {
        // With 5 animals the rescue is the tag game, with 6 it is the protect game. An unknown
        // enclosure counts 0 animals and so gets the tag game.
        return GetAnimalCount(categoryData.m_id) < k_protectPopulation ? SceneIdentifiers::k_tag : SceneIdentifiers::k_protect;
    }

    // A full house needs, for each regular species, at least one animal of it, one of its mythical
    // counterpart and one baby. A single gap among these makes the answer false.
    bool CategoryService::IsFullHouse(const CategoryData& categoryData) const
    {
        // Without the animal service nothing can be counted, so only an enclosure without regulars
        // passes, as it would by running through the empty loop below.
        if (!m_animalService) return categoryData.m_regulars.empty();
        for (const std::string& id : categoryData.m_regulars)
        {
            if (m_animalService->GetAnimalCount(id) <= 0) return false;
            if (m_animalService->GetAnimalCount(AnimalData::GetMythicalID(id)) <= 0) return false;
            if (m_animalService->GetBabyCount(id) <= 0) return false;
        }
        return true;
    }

    // Counts only built enclosures, so one with no regulars, which passes IsFullHouse trivially,
    // adds to the total only once it is open.
    int32_t CategoryService::GetFullHouseCounts() const
    {
        int32_t count = 0;
        for (const auto& definition : AllDefinitions())
            if (IsCategoryBuilt(definition->m_id) && IsFullHouse(*definition)) ++count;
        return count;
    }

    // ----------------------------------------------------------- scene switches

    void CategoryService::VisitCategory(const std::string& categoryID)
    {
        if (categoryID.empty()) return;
        // Set before the switch, so the id is already in place when the enclosure scene comes up.
        // Neither visit method checks that the enclosure is unlocked or built.
        EnclosureLocalDirector::s_categoryID = categoryID;
        if (m_sceneService) m_sceneService->SwitchToScene(SceneIdentifiers::k_enclosure);
    }

    void CategoryService::VisitDrillingSite(const std::string& categoryID)
    {
        if (categoryID.empty()) return;
        // Both directors get the id, so the enclosure scene and the drilling scene agree on the
        // enclosure the player is at.
        EnclosureLocalDirector::s_categoryID = categoryID;
        DrillLocalDirector::s_categoryID = categoryID;
        if (m_sceneService) m_sceneService->SwitchToScene(SceneIdentifiers::k_drill);
    }

    // ---------------------------------------------------------------- income

    float CategoryService::CalculateRate(const std::string& categoryID) const
    {
        const CategoryModel* model = GetCategoryModel(categoryID);
        // A null model leads to a null definition and so to the return below; past that point the
        // model can be used without another test.
        std::shared_ptr<CategoryData> definition = model ? GetCategoryData(categoryID) : nullptr;
        if (!definition || !m_animalService) return 0.0f;
        float sum = 0.0f;
        for (const std::string& id : definition->m_animals)
        {
            std::shared_ptr<AnimalData> species = m_animalService->GetAnimalData(id);
            // Only visible animals earn. A species with rate 0.5 and 4 visible animals adds 2.0,
            // and one with rate 0.25 and 2 visible adds 0.5, which makes a sum of 2.5. A species
            // without data adds nothing.
            if (species) sum += species->m_rate * static_cast<float>(m_animalService->GetAnimalVisible(id));
        }
        // The bonus grows linearly with the vending-machine level: level 0 leaves the sum as it
        // is, and level 2 multiplies it by 1 plus twice k_vendingBonus.
        return sum * (1.0f + k_vendingBonus * static_cast<float>(model->m_rateLevel));
    }

    // Reads the rate stored in the rent model. It can lag behind CalculateRate until
    // UpdateCategoryRate is called.
    float CategoryService::GetCurrentRate(const std::string& categoryID) const
    {
        const CategoryModel* model = GetCategoryModel(categoryID);
        return model ? model->m_rentModel.m_rate : 0.0f;
    }

    void CategoryService::UpdateCategoryRate(const std::string& categoryID)
    {
        CategoryModel* model = GetCategoryModel(categoryID);
        if (!model) return;
        const float rate = CalculateRate(categoryID);
        // An exact comparison is enough, because unchanged inputs give the same float again. It
        // spares a ChangeRate and a save on the many calls where nothing has changed.
        if (rate == model->m_rentModel.m_rate) return;
        model->m_rentModel.ChangeRate(rate);
        RequestSave();
    }

    int32_t CategoryService::GetTicketHutLevel(const std::string& categoryID) const
    {
        const CategoryModel* model = GetCategoryModel(categoryID);
        return model ? model->m_capacityLevel : 0;
    }

    int32_t CategoryService::GetVendingMachineLevel(const std::string& categoryID) const
    {
        const CategoryModel* model = GetCategoryModel(categoryID);
        return model ? model->m_rateLevel : 0;
    }

    // The level is passed on without a range check, so the caller keeps it within the price list.
    // By GetCapacity, levels 0 to 3 give room for 500, 1000, 2000 and 4000 coins.
    void CategoryService::SetTicketHutLevel(const std::string& categoryID, int32_t level)
    {
        CategoryModel* model = GetCategoryModel(categoryID);
        if (!model) return;
        model->SetCapacityLevel(level);
        UpdateCategoryRate(categoryID);
        // Needed although UpdateCategoryRate can save too, because that call returns early when
        // the rate stays the same and the new level would go unsaved.
        RequestSave();
    }

    void CategoryService::SetVendingMachineLevel(const std::string& categoryID, int32_t level)
    {
        CategoryModel* model = GetCategoryModel(categoryID);
        if (!model) return;
        // Has to precede the rate update, since CalculateRate reads the level from the model.
        model->SetRateLevel(level);
        UpdateCategoryRate(categoryID);
        RequestSave();
    }

    // Moves the coins earned so far from the enclosure to the bank and returns the amount; 0 for
    // an enclosure that is not built.
    int32_t CategoryService::CollectRent(const std::string& categoryID)
    {
        CategoryModel* model = GetCategoryModel(categoryID);
        if (!model) return 0;
        RentModel& rent = model->m_rentModel;
        // Has to run before m_current is read, so the amount includes what came in up to this
        // moment.
        rent.CashIn();
        const int32_t amount = rent.m_current;
        // With less than one coin there is neither a deposit nor a reset, and no listener is told,
        // so the income period goes on undisturbed.
        if (amount < 1) return amount;
        if (m_bankService) m_bankService->Deposit(k_currencyCredits, amount);
        rent.ResetRent();
        RequestSave();
        OnCollected.Invoke();
        // The till has just been emptied, so capacity divided by rate is the time until it is
        // full: 500 coins at 2 per second take 250 seconds. A rate of 0 is kept out of the
        // division.
        if (HasZookeeper(categoryID) && rent.m_rate > 0.0f)
            Schedule(NotificationCategories::k_rent, TimeSpan::FromSeconds(static_cast<double>(static_cast<float>(rent.m_capacity) / rent.m_rate)),
                     LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationRentTitle),
                     LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationRentBody));
        return amount;
    }

    int32_t CategoryService::GetDroppings(const std::string& categoryID) const
    {
        const CategoryModel* model = GetUnlockedModel(categoryID);
        return model ? model->m_rentModel.m_droppings : 0;
    }

    // MaxValue stands for no dropping to come, which is the answer for an enclosure that is not
    // built.
    DateTime CategoryService::GetNextDroppingDate(const std::string& categoryID) const
    {
        const CategoryModel* model = GetCategoryModel(categoryID);
        return model ? model->m_rentModel.GetNextDroppingDate() : DateTime::MaxValue();
    }

    bool CategoryService::ShowsNoAnimal(const CategoryData& categoryData) const
    {
        // Goes by visible animals, so an enclosure can own some and still show none. Without the
        // animal service it counts as showing none.
        return !m_animalService || m_animalService->GetAnimalVisible(categoryData.m_animals) <= 0;
    }

    void CategoryService::UpdateDroppings(const std::string& categoryID)
    {
        CategoryModel* model = GetCategoryModel(categoryID);
        std::shared_ptr<CategoryData> definition = model ? GetCategoryData(categoryID) : nullptr;
        if (!definition) return;
        // Until the tutorial's dropping step is done the call changes nothing, the rate included.
        // Without a tutorial service droppings run from the start.
        if (m_tutorialService && !m_tutorialService->IsDroppingDone()) return;
        // HasZookeeper also clears a hire that has run out, so the first call after the keeper's
        // time is the one that takes the other branch.
        if (HasZookeeper(categoryID) || ShowsNoAnimal(*definition))
        {
            model->m_rentModel.PauseDroppings();
        }
        else
        {
            // Resumed before being updated, because an earlier call may have left the droppings
            // paused.
            model->m_rentModel.ResumeDroppings();
            model->m_rentModel.UpdateDroppings();
        }
        UpdateCategoryRate(categoryID);
        RequestSave();
    }

    // Looks the enclosure up as an unlocked one, so the call also reaches a record under
    // construction; the rate update inside it then does nothing.
    void CategoryService::RemoveDropping(const std::string& categoryID)
    {
        CategoryModel* model = GetUnlockedModel(categoryID);
        if (!model) return;
        model->m_rentModel.RemoveDropping();
        UpdateCategoryRate(categoryID);
        RequestSave();
        if (model->m_zookeeper) return;
        const DateTime last = model->m_rentModel.GetLastDroppingDate();
        const DateTime now = Platform::Time::Now();
        // MaxValue means that no last dropping is set and must not enter the subtraction, and a
        // date already past needs no notice. With the last dropping due at 12:30 and the time now
        // 12:00, the delay is 30 minutes.
        if (last != DateTime::MaxValue() && last > now)
            Schedule(NotificationCategories::k_droppings, last - now, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationDroppingTitle),
                     LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationDroppingBody));
    }

    // The amount in the second parameter is ignored, since the rate and the dropping state are
    // worked out afresh from the current animals. An animal without an enclosure is passed over.
    void CategoryService::OnAnimalChanged(const std::string& animalID, int32_t)
    {
        std::shared_ptr<CategoryData> definition = GetAnimalCategory(animalID);
        if (!definition) return;
        CategoryModel* model = GetUnlockedModel(definition->m_id);
        if (!model) return;
        UpdateCategoryRate(definition->m_id);
        // While a keeper works the droppings stay paused: resumed, they
        // would slow the income until the scene paused them again.
        if (ShowsNoAnimal(*definition) || HasZookeeper(definition->m_id)) model->m_rentModel.PauseDroppings();
        else model->m_rentModel.ResumeDroppings();
        RequestSave();
    }

    void CategoryService::PortCategories()
    {
        if (!m_energyService) return;
        // The old income generators come with the energy record, which may
        // be read after the progress record.
        std::weak_ptr<int> alive = m_alive;
        m_energyService->CallWhenConnected([this, alive] {
            // The token is tested first: if it has expired, the pointer to this object must not be
            // used for the other two checks. PortCategory relies on the energy service having been
            // tested here.
            if (alive.expired() || !m_gameProgressService || !m_energyService) return;
            // A copy of the entries, so the loop stays valid if the map changes while porting, and
            // each shared_ptr keeps its model alive until the loop is over.
            std::vector<std::pair<std::string, std::shared_ptr<CategoryModel>>> categories(m_gameProgressService->m_categories.begin(),
                                                                                          m_gameProgressService->m_categories.end());
            for (const auto& [id, model] : categories) PortCategory(id, *model);
        });
    }

    void CategoryService::PortCategory(const std::string& categoryID, CategoryModel& model)
    {
        std::shared_ptr<DazudodarUvevoro::EnergyModel> energy = m_energyService->GetEnergy(categoryID);
        // No energy record under this id means there is nothing to take over, or that it has been
        // taken over before, so running the port again is harmless to the rent.
        if (!energy) return;
        model.m_rentModel.Initialise(*energy);
        // Removed only after Initialise has read it. If it stayed, the next port would overwrite
        // the current income with the old values.
        m_energyService->RemoveEnergy(categoryID);
        // Two records change here, so both are saved: the energy record loses its entry, and the
        // progress record gains the income.
        m_energyService->RequestSave();
        UpdateDroppings(categoryID);
        // Called on its own because UpdateDroppings can return before its rate update, for example
        // while the tutorial's dropping step is open.
        UpdateCategoryRate(categoryID);
        RequestSave();
    }

    // ------------------------------------------------------------- zookeepers

    bool CategoryService::HasZookeeper(const std::string& categoryID)
    {
        CategoryModel* model = GetCategoryModel(categoryID);
        if (!model) return false;
        // The booster pack gives each built enclosure a keeper, whatever its own record says. The
        // dates below matter only without the pack and without a permanent keeper.
        if ((m_gameProgressService && m_gameProgressService->m_boosterPack) || model->m_zookeeper) return true;
        if (model->m_zookeeperDate == DateTime::MinValue()) return false;
        const TimeSpan keeperTime = m_settingsService ? m_settingsService->ZookeeperTime() : TimeSpan(1, 0, 0);
        // With a keeper time of one hour, a hire at 10:00 holds at 10:59 and is over at 11:00
        // sharp. The end is worked out from the setting on each call, not stored, so a changed
        // setting also moves the end of a running hire.
        if (model->m_zookeeperDate + keeperTime > Platform::Time::Now()) return true;
        // The next save of the record drops the hire.
        model->m_zookeeperDate = DateTime::MinValue();
        return false;
    }

    void CategoryService::AddZookeeper(const std::string& categoryID)
    {
        CategoryModel* model = GetCategoryModel(categoryID);
        if (!model) return;
        model->m_zookeeper = true;
        // A permanent keeper replaces a temporary one, so the hire date goes back to MinValue,
        // which means no hire.
        model->m_zookeeperDate = DateTime::MinValue();
        model->m_rentModel.PauseDroppings();
        // Only permanent keepers are counted here; AddZookeeperTemp leaves the statistic alone.
        if (m_gameProgressService) m_gameProgressService->GetStatsModel().m_staff += 1;
        UpdateCategoryRate(categoryID);
        RequestSave();
    }

    void CategoryService::AddZookeeperTemp(const std::string& categoryID)
    {
        CategoryModel* model = GetCategoryModel(categoryID);
        if (!model) return;
        // Has to be the same time, fallback included, as in HasZookeeper, so the dropping dates
        // and the notification below meet the moment the hire ends. Hired at 10:00 for one hour,
        // they all point to 11:00.
        const TimeSpan keeperTime = m_settingsService ? m_settingsService->ZookeeperTime() : TimeSpan(1, 0, 0);
        const DateTime now = Platform::Time::Now();
        model->m_zookeeperDate = now;
        // No dropping comes before the keeper leaves; those lying there stay.
        model->m_rentModel.m_dropChange = now + keeperTime;
        model->m_rentModel.m_lastClean = now + keeperTime;
        UpdateCategoryRate(categoryID);
        RequestSave();
        Schedule(NotificationCategories::k_keeper, keeperTime, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationKeeperTitle),
                 LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationKeeperBody));
    }

    // ------------------------------------------------------------ breeding hut

    bool CategoryService::IsBreedingHutOccupied(const std::string& categoryID) const
    {
        const CategoryModel* model = GetCategoryModel(categoryID);
        return model && model->m_breedingModel.IsOccupied();
    }

    // Never returns null: the caller gets either the occupied hut of the record or an empty one.
    std::shared_ptr<BreedingModel> CategoryService::GetBreedingInfo(const std::string& categoryID) const
    {
        if (m_gameProgressService)
        {
            // Searches the map itself because the shared_ptr of the entry is needed. The result
            // points at the hut inside the model but shares ownership of the whole model, so it
            // keeps the model alive, and changes made through it reach the record.
            auto found = m_gameProgressService->m_categories.find(categoryID);
            if (found != m_gameProgressService->m_categories.end() && found->second->IsBuilt() && found->second->m_breedingModel.IsOccupied())
                return std::shared_ptr<BreedingModel>(found->second, &found->second->m_breedingModel);
        }
        // A fresh hut that belongs to no record; what is written to it is never saved.
        return std::make_shared<BreedingModel>();
    }

    // Puts the pair into the hut without asking whether it is occupied, so the caller checks
    // IsBreedingHutOccupied first; a running pair would be overwritten.
    void CategoryService::StartBreeding(const std::string& categoryID, const std::string& animal1, const std::string& animal2, TimeSpan duration)
    {
        CategoryModel* model = GetCategoryModel(categoryID);
        if (!model) return;
        const DateTime now = Platform::Time::Now();
        BreedingModel& hut = model->m_breedingModel;
        hut.m_animal1 = animal1;
        hut.m_animal2 = animal2;
        hut.m_startDate = now;
        hut.m_endDate = now + duration;
        UpdateCategoryRate(categoryID);
        RequestSave();
        ScheduleLongWork(NotificationCategories::k_breed, duration, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationBreedTitle),
                         LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationBreedBody,
                                                             GameTextIdentifiers::LocaliseAnimal(AnimalData::GetRegularID(animal1))));
    }

    void CategoryService::SkipBreedingTime(const std::string& categoryID, TimeSpan timeSkipped)
    {
        CategoryModel* model = GetCategoryModel(categoryID);
        if (!model || !model->m_breedingModel.IsOccupied()) return;
        // Both dates move back together, so the total length stays the same while the time left
        // shrinks. Breeding from 10:00 to 14:00 with one hour skipped becomes 9:00 to 13:00, and
        // at 11:00 two of the four hours are done instead of one.
        model->m_breedingModel.m_startDate = model->m_breedingModel.m_startDate - timeSkipped;
        model->m_breedingModel.m_endDate = model->m_breedingModel.m_endDate - timeSkipped;
        RequestSave();
    }

    void CategoryService::EndBreeding(const std::string& categoryID)
    {
        CategoryModel* model = GetCategoryModel(categoryID);
        // Asks only whether the hut is occupied and does not compare the end date itself, so the
        // caller decides when breeding is over.
        if (!model || !model->m_breedingModel.IsOccupied()) return;
        BreedingModel& hut = model->m_breedingModel;
        // Copies, so the ids stay intact whatever the listeners to the animal events do with the
        // hut during the calls below.
        const std::string animal1 = hut.m_animal1;
        const std::string animal2 = hut.m_animal2;
        if (m_animalService)
        {
            m_animalService->SetAnimalTired(animal1);
            m_animalService->SetAnimalTired(animal2);
            // The baby takes the species of the first animal, as its regular form even if that
            // parent is mythical; the second animal has no say in it.
            m_animalService->AddBaby(AnimalData::GetRegularID(animal1));
        }
        // Frees the hut, so a repeated call stops at the check above and adds no second baby.
        hut.Reset();
        RequestSave();
        CancelNotifications(NotificationCategories::k_breed);
    }

    // --------------------------------------------------------------- incubator

    void CategoryService::CreateIncubator(const std::string& categoryID)
    {
        CategoryModel* model = GetCategoryModel(categoryID);
        // An incubator already there is kept, because a new one would discard the animal in it.
        if (!model || model->m_incubatorModel) return;
        model->m_incubatorModel = std::make_unique<IncubatorModel>();
        RequestSave();
    }

    // Null means either that the enclosure is not built or that it has no incubator yet. The model
    // keeps ownership, so the pointer is only borrowed.
    IncubatorModel* CategoryService::GetIncubator(const std::string& categoryID) const
    {
        const CategoryModel* model = GetCategoryModel(categoryID);
        return model ? model->m_incubatorModel.get() : nullptr;
    }

    bool CategoryService::IsIncubatorOccupied(const std::string& categoryID) const
    {
        const IncubatorModel* incubator = GetIncubator(categoryID);
        return incubator && incubator->IsOccupied();
    }

    // Works only after CreateIncubator; otherwise the call is ignored. Like StartBreeding it
    // overwrites running work, so the caller asks IsIncubatorOccupied first.
    void CategoryService::StartIncubating(const std::string& categoryID, const std::string& animal, TimeSpan duration)
    {
        IncubatorModel* incubator = GetIncubator(categoryID);
        if (!incubator) return;
        const DateTime now = Platform::Time::Now();
        incubator->m_animal = animal;
        incubator->m_startDate = now;
        incubator->m_endDate = now + duration;
        RequestSave();
        ScheduleLongWork(NotificationCategories::k_incubate, duration,
                         LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationIncubateTitle),
                         LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationIncubateBody, LocalisationExtension::LocaliseGame(categoryID)));
    }

    void CategoryService::SkipIncubatingTime(const std::string& categoryID, TimeSpan timeSkipped)
    {
        IncubatorModel* incubator = GetIncubator(categoryID);
        if (!incubator || !incubator->IsOccupied()) return;
        // Start and end shift by the same amount, as in SkipBreedingTime, so progress is still
        // measured against the full duration.
        incubator->m_startDate = incubator->m_startDate - timeSkipped;
        incubator->m_endDate = incubator->m_endDate - timeSkipped;
        RequestSave();
    }

    void CategoryService::EndIncubating(const std::string& categoryID)
    {
        IncubatorModel* incubator = GetIncubator(categoryID);
        if (!incubator || !incubator->IsOccupied()) return;
        const std::string animal = incubator->m_animal;
        // The id goes on just as StartIncubating stored it, with no conversion to the regular
        // species as in EndBreeding.
        if (m_animalService) m_animalService->AddBaby(animal);
        incubator->Reset();
        RequestSave();
        CancelNotifications(NotificationCategories::k_incubate);
    }

    // ----------------------------------------------------------- drilling site

    void CategoryService::CreateDrill(const std::string& categoryID)
    {
        CategoryModel* model = GetCategoryModel(categoryID);
        // A second call keeps the existing site along with any team at work on it.
        if (!model || model->m_drillingModel) return;
        model->m_drillingModel = std::make_unique<DrillingModel>();
        RequestSave();
    }

    // Null covers both an enclosure that is not built and one without a drilling site; the site
    // stays owned by the model.
    DrillingModel* CategoryService::GetDrill(const std::string& categoryID) const
    {
        const CategoryModel* model = GetCategoryModel(categoryID);
        return model ? model->m_drillingModel.get() : nullptr;
    }

    bool CategoryService::IsDrilling(const std::string& categoryID) const
    {
        const DrillingModel* drill = GetDrill(categoryID);
        return drill && drill->IsOccupied();
    }

    void CategoryService::StartDrilling(const std::string& categoryID, const DrillTeamData& teamData)
    {
        DrillingModel* drill = GetDrill(categoryID);
        if (!drill) return;
        const DateTime now = Platform::Time::Now();
        drill->m_teamID = teamData.m_id;
        drill->m_startDate = now;
        // The team's duration is turned into an end date at the start, and only the team id is
        // kept besides, so later changes to the team data do not move a running job.
        drill->m_endDate = now + teamData.m_duration;
        RequestSave();
        ScheduleLongWork(NotificationCategories::k_digging, teamData.m_duration,
                         LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationDrillTitle),
                         LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_notificationDrillBody, LocalisationExtension::LocaliseGame(categoryID)));
    }

    void CategoryService::SkipDrillingTime(const std::string& categoryID, TimeSpan skippedTime)
    {
        DrillingModel* drill = GetDrill(categoryID);
        if (!drill || !drill->IsOccupied()) return;
        // The start moves along with the end to keep the length of the job; an idle site has no
        // dates to move and was turned away above.
        drill->m_startDate = drill->m_startDate - skippedTime;
        drill->m_endDate = drill->m_endDate - skippedTime;
        RequestSave();
    }

    // Only frees the site and cancels the notice; it hands out no find. Whoever needs the team or
    // the dates reads them before this call, because Reset comes first.
    void CategoryService::EndDrilling(const std::string& categoryID)
    {
        DrillingModel* drill = GetDrill(categoryID);
        if (!drill || !drill->IsOccupied()) return;
        drill->Reset();
        RequestSave();
        CancelNotifications(NotificationCategories::k_digging);
    }
}
