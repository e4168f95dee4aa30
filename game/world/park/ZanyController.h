#pragma once

#include "framework/data/ISerializable.h"
#include "platform/core/DateTime.h"
#include "platform/engine/Object.h"

#include <string>
#include <vector>

namespace CoreFramework
{
    class PopupService;
}

namespace DazudodarUvevoro
{
    class AudioService;
    class LocalSaveService;
}

namespace Murro
{
    class AnimalService;
    class CategoryService;
    class CeremonyService;
    class GameProgressService;
    class GameSettingsService;
    class TappableView;
    class VehicleService;

    // The device record of the animal of the day ("AoD"): today's pick, its
    // day and the species picked before it, oldest first.
    class ZanyModel : public CoreFramework::Json::ISerializable
    {
    public:
        static constexpr const char* k_keyAnimal = "A";
        static constexpr const char* k_keyDate = "D";
        static constexpr const char* k_keyPrevious = "P";
        static constexpr size_t k_maxPrevious = 5;

        CoreFramework::Json::JsonValue Serialize() const override;
        // Keys that are missing keep their defaults.
        void Deserialize(const CoreFramework::Json::JsonValue& data) override;

        std::string m_animalID;
        Platform::DateTime m_date = Platform::DateTime::MinValue();
        std::vector<std::string> m_previousAnimals;
    };

    // The animal of the day on the park map: a marker shown once a day to a
    // park of three animals or more; a tap picks one of the park's land,
    // air or sea species (none of the last five picks, no underwater
    // enclosure's), keeps it for the day and plays its ceremony. Today's
    // pick, or none, is handed to the track board. A recorded species
    // without a definition reads as none. A plain object of the park map.
    class ZanyController
    {
    public:
        static constexpr const char* k_keyZany = "AoD";
        static constexpr int k_minAnimals = 3;

        explicit ZanyController(TappableView* zanyView);
        ~ZanyController();
        ZanyController(const ZanyController&) = delete;
        ZanyController& operator=(const ZanyController&) = delete;

        void Initialise();
        std::string ChooseNextAnimal();
        void Hide();
        void OnRequested();
        void Dispose();

        const ZanyModel& Model() const { return m_zanyModel; }
        const std::string& NextAnimal() const { return m_nextAnimal; }

    private:
        Platform::Handle<TappableView> m_zanyView;
        ZanyModel m_zanyModel;
        DazudodarUvevoro::AudioService* m_audioService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        AnimalService* m_animalService = nullptr;
        CategoryService* m_categoryService = nullptr;
        CeremonyService* m_ceremonyService = nullptr;
        DazudodarUvevoro::LocalSaveService* m_localSaveService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        GameProgressService* m_progressService = nullptr;
        VehicleService* m_vehicleService = nullptr;
        std::string m_nextAnimal;
        bool m_listening = false;
    };
}
