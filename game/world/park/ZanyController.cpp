/*
 * Offers one animal a day on a park marker and remembers the choice on the device. Construction
 * finds the services, loads the record, retires a pick from an earlier day and prepares a
 * candidate; a tap on the marker then turns that candidate into today's pick, saves it and starts
 * its ceremony. The candidate lives only in m_nextAnimal until the tap, so nothing is written
 * before it. The marker is only ever hidden here, never activated, so it has to be active already
 * when the controller is built.
 */
#include "game/world/park/ZanyController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/JsonWrapper.h"
#include "framework/ui/PopupService.h"
#include "game/activities/CeremonyService.h"
#include "game/activities/FindLocalDirector.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/VehicleService.h"
#include "game/world/characters/TappableView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalSaveService.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::Json::JsonValue;
    using CoreFramework::Json::JsonWrapper;

    using CoreFramework::GlobalDirector;

    // Leaves out members that still hold their defaults. This pairs with Deserialize, which skips
    // missing keys, so a fresh model reads such a record back to the same state.
    JsonValue ZanyModel::Serialize() const
    {
        CoreFramework::Json::JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        if (!m_animalID.empty()) data.Set(k_keyAnimal, m_animalID);
        if (m_date != Platform::DateTime::MinValue()) data.Set(k_keyDate, JsonWrapper::DateToString(m_date));
        if (!m_previousAnimals.empty()) data.Set(k_keyPrevious, JsonWrapper::SerializeListOfTypes(m_previousAnimals));
        return data;
    }

    void ZanyModel::Deserialize(const JsonValue& data)
    {
        // A value that gives no text becomes an empty ID, which Initialise treats as no pick.
        if (const JsonValue& animal = JsonWrapper::GetValue(data, k_keyAnimal); !animal.IsNull()) m_animalID = JsonWrapper::AsString(animal).value_or("");
        if (const JsonValue& date = JsonWrapper::GetValue(data, k_keyDate); !date.IsNull()) m_date = JsonWrapper::AsDateTime(date);
        if (const JsonValue& previous = JsonWrapper::GetValue(data, k_keyPrevious); !previous.IsNull())
            m_previousAnimals = JsonWrapper::AsList<std::string>(previous);
    }

    // Initialise comes last because it already needs the save, animal and category services found
    // above it.
    ZanyController::ZanyController(TappableView* zanyView) : m_zanyView(zanyView)
    {
        m_audioService = GlobalDirector::FindService<DazudodarUvevoro::AudioService>();
        m_popupService = GlobalDirector::FindService<CoreFramework::PopupService>();
        m_animalService = GlobalDirector::FindService<AnimalService>();
        m_categoryService = GlobalDirector::FindService<CategoryService>();
        m_ceremonyService = GlobalDirector::FindService<CeremonyService>();
        m_localSaveService = GlobalDirector::FindService<DazudodarUvevoro::LocalSaveService>();
        m_settingsService = GlobalDirector::FindService<GameSettingsService>();
        m_progressService = GlobalDirector::FindService<GameProgressService>();
        m_vehicleService = GlobalDirector::FindService<VehicleService>();
        Initialise();
    }

    // The view's event holds a pointer to this object, so the handler has to be removed before the
    // object goes. The view may be gone by then, hence the test.
    ZanyController::~ZanyController()
    {
        if (TappableView* view = m_zanyView.Get(); view && m_listening) view->OnRequested.Remove(this, &ZanyController::OnRequested);
    }

    void ZanyController::Initialise()
    {
        if (m_localSaveService)
        {
            const JsonValue record = m_localSaveService->LoadData(k_keyZany);
            try
            {
                // Deserialize fills the model member by member, so an exception can leave it half
                // read. The handler below therefore replaces the whole model rather than keeping
                // the parts that were read.
                if (record.IsObject()) m_zanyModel.Deserialize(record);
            }
            catch (const std::exception& error)
            {
                Platform::Log::Error(std::string("Animal of the day: the record cannot be read (") + error.what() + "); starting afresh");
                m_zanyModel = ZanyModel();
            }
        }
        // A species the park does not know (an edited or older record) is no pick.
        if (!m_zanyModel.m_animalID.empty() && (!m_animalService || !m_animalService->GetAnimalData(m_zanyModel.m_animalID)))
        {
            Platform::Log::Warning("Animal of the day: no species " + m_zanyModel.m_animalID + "; no pick today");
            // Only the ID is dropped; the list of earlier picks stays. With the ID empty, the day
            // check below offers a new animal even if the recorded date is today.
            m_zanyModel.m_animalID.clear();
        }
        bool show = false;
        if (m_animalService && m_animalService->GetTotalAnimalCount() >= k_minAnimals)
        {
            // The flag keeps a repeated Initialise from adding the handler twice, which would run
            // it twice for each tap.
            if (TappableView* view = m_zanyView.Get(); view && !m_listening)
            {
                view->OnRequested.Add(this, &ZanyController::OnRequested);
                m_listening = true;
            }
            // Both sides are dates without a time. A pick made on the 3rd still holds late on the
            // 3rd and expires on the 4th; if the clock is set back, it holds until the clock
            // passes its date again.
            if (m_zanyModel.m_animalID.empty() || m_zanyModel.m_date < Platform::Time::Now().Date())
            {
                if (!m_zanyModel.m_animalID.empty())
                {
                    auto& previous = m_zanyModel.m_previousAnimals;
                    // A species already listed keeps its old place. With five entries, adding a
                    // sixth makes the loop below drop the first, which is the oldest.
                    if (std::find(previous.begin(), previous.end(), m_zanyModel.m_animalID) == previous.end()) previous.push_back(m_zanyModel.m_animalID);
                    while (previous.size() > ZanyModel::k_maxPrevious) previous.erase(previous.begin());
                    m_zanyModel.m_animalID.clear();
                }
                // Chosen after the expired pick has joined the list, so that yesterday's animal
                // cannot come straight back.
                m_nextAnimal = ChooseNextAnimal();
                show = !m_nextAnimal.empty();
            }
        }
        // Set after the day check, so that a pick the check has just retired is not handed on.
        FindLocalDirector::s_animalOfTheDay = AnimalData::GetRegularID(m_zanyModel.m_animalID);
        if (!show) Hide();
    }

    // Draws at random without putting back: each turn removes one entry from the local list, so
    // the search ends after at most as many turns as there were entries. An empty result means
    // that no species qualifies, and Initialise then hides the marker.
    std::string ZanyController::ChooseNextAnimal()
    {
        if (!m_animalService || !m_categoryService) return std::string();
        std::vector<std::string> species = m_animalService->GetAnimalsInEnclosures();
        const auto& previous = m_zanyModel.m_previousAnimals;
        while (!species.empty())
        {
            // The number is used directly as an index, so this relies on Range leaving out its
            // upper bound.
            const size_t pick = static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(species.size())));
            const std::string regular = AnimalData::GetRegularID(species[pick]);
            // Removed before the tests, so that each "continue" still shortens the list; without
            // that a rejected species could be drawn again without end. The regular ID is copied
            // first because erasing shifts the entries.
            species.erase(species.begin() + static_cast<std::ptrdiff_t>(pick));
            if (std::find(previous.begin(), previous.end(), regular) != previous.end()) continue;
            std::shared_ptr<CategoryData> category = m_categoryService->GetAnimalCategory(regular);
            if (!category || category->IsUnderwater()) continue;
            const auto& allowed = VehicleService::k_authorizedVehicles;
            // The category's vehicle decides whether a species qualifies, through the list that
            // VehicleService holds.
            if (std::find(allowed.begin(), allowed.end(), category->m_vehicle) != allowed.end()) return regular;
        }
        return std::string();
    }

    void ZanyController::Hide()
    {
        if (TappableView* view = m_zanyView.Get()) view->GetGameObject().SetActive(false);
    }

    void ZanyController::OnRequested()
    {
        if (m_audioService) m_audioService->PlaySFX(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        // The candidate is cleared at the end of a handled tap, so a further tap only plays the
        // sound.
        if (m_nextAnimal.empty()) return;
        std::shared_ptr<AnimalData> animal = m_animalService ? m_animalService->GetAnimalData(m_nextAnimal) : nullptr;
        m_zanyModel.m_animalID = m_nextAnimal;
        m_zanyModel.m_date = Platform::Time::Now().Date();
        // Saved before the ceremony starts, so the pick is already recorded if the game is closed
        // while it plays. The list of earlier picks, changed in Initialise, is written here too.
        if (m_localSaveService) m_localSaveService->SaveData(k_keyZany, m_zanyModel.Serialize());
        FindLocalDirector::s_animalOfTheDay = m_zanyModel.m_animalID;
        Hide();
        // Without a definition or the ceremony service the ceremony is skipped, but the pick still
        // counts for the day.
        if (m_ceremonyService && animal) m_ceremonyService->StartZany(*animal);
        m_nextAnimal.clear();
    }

    void ZanyController::Dispose() {}
}
