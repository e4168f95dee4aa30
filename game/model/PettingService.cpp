/*
 * Runs the petting zoo's progress: an animal is chosen at random among those not yet owned,
 * stickers are collected for it on separate days, and unlocking it moves it to the owned list,
 * clears the stickers and chooses the next. The state lives in the progress record's petting
 * model, which GetModel hands out, while the animals' definitions come from the metadata loader.
 * Actions that change the model request a save, and a request entry for the player is added or
 * removed along the way. Initialise relies on the services having been looked up by
 * OnCompleteInitialisation.
 */
#include "game/model/PettingService.h"

#include "framework/core/Director.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/SceneService.h"
#include "game/activities/petting/PopupAnimalPettingInfo.h"
#include "game/core/GameProgressService.h"
#include "game/meta/RequestsService.h"
#include "game/model/AnimalSpeciesModel.h"
#include "game/model/PettingData.h"
#include "game/model/PettingDataLoader.h"
#include "game/model/PettingModel.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace Murro
{
    using DazudodarUvevoro::MetricsIdentifiers;

    namespace
    {
        // Lets GetModel return a reference even without a progress service. Changes made to it are
        // shared by all callers but not saved, since Save needs that same service.
        PettingModel s_noRecord;

        bool Contains(const std::vector<int32_t>& list, int32_t value) { return std::find(list.begin(), list.end(), value) != list.end(); }
    }

    void PettingService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_sceneService = CoreFramework::FindService<CoreFramework::SceneService>(services);
        m_popupService = CoreFramework::FindService<CoreFramework::PopupService>(services);
        m_metricsService = CoreFramework::FindService<DazudodarUvevoro::MetricsService>(services);
        m_gameProgressService = CoreFramework::FindService<GameProgressService>(services);
        m_requestsService = CoreFramework::FindService<RequestsService>(services);
        // The record keeps this very object for the whole run, read or not.
        m_pettingModel = m_gameProgressService ? &m_gameProgressService->GetPettingModel() : nullptr;
        // The concrete loader is needed for its lookup by number. If the cast yields null, the zoo
        // simply has no animals.
        if (auto* metadata = CoreFramework::FindService<CoreFramework::MetadataService>(services))
            m_pettingLoader = dynamic_cast<PettingDataLoader*>(metadata->GetLoader<PettingData>());
    }

    void PettingService::OnUnregister()
    {
        m_sceneService = nullptr;
        m_popupService = nullptr;
        m_metricsService = nullptr;
        m_gameProgressService = nullptr;
        // From here on GetModel falls back to s_noRecord instead of pointing into a record that
        // may be gone.
        m_pettingModel = nullptr;
        m_pettingLoader = nullptr;
    }

    PettingModel& PettingService::GetModel() const { return m_pettingModel ? *m_pettingModel : s_noRecord; }

    void PettingService::Save()
    {
        if (m_gameProgressService) m_gameProgressService->RequestSave();
    }

    bool PettingService::IsAccessible() const
    {
        if (!m_gameProgressService || !m_gameProgressService->TutorialDone()) return false;
        int captured = 0;
        for (const auto& [id, species] : m_gameProgressService->m_animals)
            if (species) captured += species->m_captured;
        // Captures are summed over all species, and the total must exceed the limit; reaching it
        // exactly is not enough.
        return captured > k_engagedCaptures;
    }

    bool PettingService::IsOpen() const { return GetModel().m_open; }

    void PettingService::SetOpen()
    {
        GetModel().m_open = true;
        Save();
    }

    void PettingService::SetClosed()
    {
        GetModel().m_open = false;
        Save();
    }

    bool PettingService::IsStickerReady() const
    {
        if (HasAllAnimals()) return false;
        // Calendar days are compared, not 24 hours: a sticker taken at 23:50 allows the next at
        // 00:10. An unset date is MinValue, so the first sticker is ready at once.
        return Platform::Time::Now().Date() > GetModel().m_date.Date();
    }

    // Does not ask IsStickerReady itself; that is up to the caller. The date is set whatever the
    // index, but a slot is added only if it is in range and not yet held, which keeps the sticker
    // count true.
    void PettingService::ChooseSticker(int index)
    {
        PettingModel& model = GetModel();
        model.m_date = Platform::Time::Now();
        if (index >= 0 && index < PettingModel::k_stickerAmount && !Contains(model.m_stickers, index)) model.m_stickers.push_back(index);
        Save();
        RemoveRequest();
        if (m_metricsService) m_metricsService->LogEvent(MetricsIdentifiers::k_eventPettingSticker);
    }

    void PettingService::SetStickersReady()
    {
        GetModel().SetReady();
        Save();
    }

    std::vector<std::shared_ptr<PettingData>> PettingService::GetAnimals() const
    {
        std::vector<std::shared_ptr<PettingData>> animals;
        if (m_pettingLoader)
            for (const std::string& id : m_pettingLoader->GetAllIDs())
                if (auto animal = m_pettingLoader->GetItem(id)) animals.push_back(animal);
        // Gives an order by number that does not depend on the loader's; animals with equal
        // numbers stay in the loader's order.
        std::stable_sort(animals.begin(), animals.end(), [](const auto& a, const auto& b) { return a->m_index < b->m_index; });
        return animals;
    }

    int PettingService::GetTotalAnimals() const { return static_cast<int>(GetAnimals().size()); }

    std::shared_ptr<PettingData> PettingService::GetAnimalData(const std::string& animalID) const
    {
        // Asks first whether the id exists, so an unknown one gives null here.
        if (!m_pettingLoader || !m_pettingLoader->HasItem(animalID)) return nullptr;
        return m_pettingLoader->GetItem(animalID);
    }

    std::shared_ptr<PettingData> PettingService::GetAnimalData(int index) const { return m_pettingLoader ? m_pettingLoader->GetItem(index) : nullptr; }

    std::vector<std::shared_ptr<PettingData>> PettingService::GetUnlockedAnimals() const
    {
        std::vector<std::shared_ptr<PettingData>> owned;
        for (const auto& animal : GetAnimals())
            if (IsAnimalUnlocked(animal->m_index)) owned.push_back(animal);
        return owned;
    }

    // Compares counts, not the numbers themselves. Without a loader the total is 0 and this is
    // true, so no sticker is offered and no animal chosen.
    bool PettingService::HasAllAnimals() const { return static_cast<int>(GetModel().m_pettingAnimals.size()) >= GetTotalAnimals(); }

    bool PettingService::IsAnimalUnlocked(const std::string& animalID) const
    {
        auto animal = GetAnimalData(animalID);
        return animal && IsAnimalUnlocked(animal->m_index);
    }

    bool PettingService::IsAnimalUnlocked(int index) const { return Contains(GetModel().m_pettingAnimals, index); }

    // Keeps a choice already made, so repeated calls return the same animal until it is unlocked.
    // The result is null when everything is owned or the chosen number has no definition.
    std::shared_ptr<PettingData> PettingService::ChooseNextAnimal()
    {
        PettingModel& model = GetModel();
        if (!model.IsChosen() && !HasAllAnimals())
        {
            std::vector<std::shared_ptr<PettingData>> missing;
            for (const auto& animal : GetAnimals())
                if (!IsAnimalUnlocked(animal->m_index)) missing.push_back(animal);
            // Can be empty even though the owned count is below the total, namely when two animals
            // share a number; drawing from an empty list must not happen.
            if (!missing.empty())
            {
                model.m_chosen = missing[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(missing.size())))]->m_index;
                Save();
            }
        }
        return model.IsChosen() ? GetAnimalData(model.m_chosen) : nullptr;
    }

    void PettingService::UnlockAnimal()
    {
        // Null also when the chosen number matches no definition, so nothing is unlocked then.
        auto chosen = GetModel().IsChosen() ? GetAnimalData(GetModel().m_chosen) : nullptr;
        if (!chosen)
        {
            Platform::Log::Warning("PettingService: no animal is being earned");
            return;
        }
        // Only an animal earned through stickers is logged; a grant by id goes straight to the
        // overload below.
        if (m_metricsService) m_metricsService->LogEvent(MetricsIdentifiers::k_eventPettingNew, "item_id", chosen->m_id);
        UnlockAnimal(chosen->m_id);
    }

    void PettingService::UnlockAnimal(const std::string& animalID)
    {
        // The ids come also from administrative messages.
        auto animal = GetAnimalData(animalID);
        if (!animal)
        {
            Platform::Log::Warning("PettingService: no petting animal \"" + animalID + "\"; nothing granted");
            return;
        }
        RemoveRequest();
        PettingModel& model = GetModel();
        // Added before the next choice is made, so that this animal cannot be drawn again. One
        // already owned is not added twice, as HasAllAnimals goes by the count.
        if (!Contains(model.m_pettingAnimals, animal->m_index)) model.m_pettingAnimals.push_back(animal->m_index);
        // Must be cleared before ChooseNextAnimal, which keeps an existing choice. This happens
        // whichever animal is granted, so a grant by id also ends the current collection.
        model.m_chosen = PettingModel::k_unchosen;
        // Counts as today's sticker: the first one for the next animal is ready tomorrow.
        model.m_date = Platform::Time::Now();
        model.m_stickers.clear();
        ChooseNextAnimal();
        // ChooseNextAnimal saves only when it picks one; after the last animal this is the save
        // that stores the unlock.
        Save();
    }

    void PettingService::ShowPettingZoo()
    {
        if (m_sceneService) m_sceneService->SwitchToScene(k_scenePetting);
    }

    void PettingService::ShowAnimalInfo(const std::string& animalID)
    {
        // Checked before queueing, so no popup opens for an unknown id.
        if (!GetAnimalData(animalID))
        {
            Platform::Log::Warning("Petting zoo: no petting animal \"" + animalID + "\" to tell about");
            return;
        }
        auto* popup = m_popupService ? m_popupService->QueuePopup<PopupAnimalPettingInfo>(PopupAnimalPettingInfo::k_popupID, true) : nullptr;
        if (popup) popup->InitialiseWithAnimal(animalID);
    }

    void PettingService::Initialise()
    {
        PettingModel& model = GetModel();
        // A full set of stickers also calls for the player, even if today's was already taken.
        // IsStickerReady excludes a complete zoo itself; the last check does so for the full set.
        if ((IsStickerReady() || model.IsReady()) && !HasAllAnimals()) AddRequest();
        const int total = GetTotalAnimals();
        if (static_cast<int>(model.m_pettingAnimals.size()) >= total)
        {
            for (size_t i = model.m_pettingAnimals.size(); i-- > 0;)
                if (model.m_pettingAnimals[i] > total) model.m_pettingAnimals.erase(model.m_pettingAnimals.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    void PettingService::AddRequest()
    {
        if (m_requestsService) m_requestsService->AddRequest(k_keyPetting);
    }

    void PettingService::RemoveRequest()
    {
        if (m_requestsService) m_requestsService->RemoveRequest(k_keyPetting);
    }
}
