#pragma once

#include "framework/core/Service.h"

#include <memory>
#include <string>
#include <vector>

namespace CoreFramework
{
    class PopupService;
    class SceneService;
}

namespace DazudodarUvevoro
{
    class MetricsService;
}

namespace Murro
{
    class GameProgressService;
    class PettingData;
    class PettingDataLoader;
    class PettingModel;
    class RequestsService;

    // The petting zoo's rules over the progress record's petting record: an
    // animal not yet owned is chosen at random, and its card of six stickers
    // is peeled one per calendar day (of the device's local clock), or all
    // at once once the bypass is paid; the sixth wins the animal and the next
    // card starts at once, its first sticker due the next day.
    //
    // While a sticker is due the park shows the "Petting" request. Granting
    // an animal changes the petting record only.
    //
    // Main thread only.
    class PettingService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(PettingService, "Murro.PettingService")

        // The park request while a sticker is due.
        static constexpr const char* k_keyPetting = "Petting";
        static constexpr const char* k_scenePetting = "Petting";
        static constexpr int k_engagedCaptures = 10;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        PettingModel& GetModel() const;

        // The tutorial is done and more than ten animals were captured.
        bool IsAccessible() const;
        bool IsOpen() const;
        void SetOpen();
        void SetClosed();

        bool IsStickerReady() const;
        void ChooseSticker(int index);
        void SetStickersReady();

        int GetTotalAnimals() const;
        std::vector<std::shared_ptr<PettingData>> GetAnimals() const;
        std::shared_ptr<PettingData> GetAnimalData(const std::string& animalID) const;
        std::shared_ptr<PettingData> GetAnimalData(int index) const;
        std::vector<std::shared_ptr<PettingData>> GetUnlockedAnimals() const;
        bool HasAllAnimals() const;
        bool IsAnimalUnlocked(const std::string& animalID) const;
        bool IsAnimalUnlocked(int index) const;

        // The animal being earned, chosen now when none is; null with every animal owned.
        std::shared_ptr<PettingData> ChooseNextAnimal();
        // Wins the animal being earned.
        void UnlockAnimal();
        // Grants that animal; an id without a definition changes nothing.
        void UnlockAnimal(const std::string& animalID);

        void ShowPettingZoo();
        void ShowAnimalInfo(const std::string& animalID);
        // When the park map is built: the request while a sticker is due, and
        // owned numbers that name no definition dropped.
        void Initialise();

    private:
        void AddRequest();
        void RemoveRequest();
        void Save();

        CoreFramework::SceneService* m_sceneService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        PettingDataLoader* m_pettingLoader = nullptr;
        GameProgressService* m_gameProgressService = nullptr;
        PettingModel* m_pettingModel = nullptr;
        RequestsService* m_requestsService = nullptr;
    };
}
