#pragma once

#include "framework/core/Service.h"
#include "framework/data/CurrencyItem.h"
#include "platform/core/Event.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CoreFramework
{
    class BankService;
    class PopupService;
}

namespace DazudodarUvevoro
{
    class MetricsService;
}

namespace Murro
{
    class AnimalService;
    class CategoryService;
    class GameSettingsService;
    class PettingService;
    class RewardService;
    class VehicleService;

    // The request bubbles open in the park for this run: which may open
    // together, the events the scenes' bubbles follow, and the popup of each
    // request: the buyer's offer for some animals (the whole sale), the
    // hunts for the tourist, the escaped animal and the babies, and the
    // petting zoo's invitation. Requests open only in a park of more than
    // ten animals; nothing is saved.
    //
    // Main thread only.
    class RequestsService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(RequestsService, "Murro.RequestsService")

        static constexpr const char* k_requestSell = "SellGenuine";
        static constexpr const char* k_requestTourist = "Tourist";
        static constexpr const char* k_requestEscape = "Escape";
        static constexpr const char* k_requestBabies = "Babies";
        static constexpr const char* k_requestPetting = "Petting";
        static constexpr const char* k_keyPettingRequestHeader = "PettingRequestHeader";
        static constexpr const char* k_keyPettingRequestBody = "PettingRequestBody";
        // More animals than this before any request opens.
        static constexpr int32_t k_minimumAnimals = 10;

        Platform::Event<const std::string&> OnNewRequest;
        Platform::Event<const std::string&> OnRemovedRequest;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        bool CanAddNewRequest(const std::string& requestType) const;
        // False when it is open, excluded by an open one, or the park is too small.
        bool AddRequest(const std::string& requestType);
        void RemoveRequest(const std::string& requestType);
        const std::vector<std::string>& GetCurrentRequests() const { return m_currentRequests; }

        // The petting zoo's invitation; confirming opens the petting zoo.
        void ShowPettingRequest();
        void ShowTouristRequest();
        void ShowEscapedRequest();
        void ShowBabiesRequest();

        // The buyer's offer: one or two visible adults of a discovered
        // species; accepting sells them (saved at once) and banks the credits
        // with the sale, which the reward popup then only shows.
        void ShowGenuineRequest();
        // A discovered species of a standard vehicle's enclosure, other than
        // the banned one (empty: none), with at least that many visible, awake
        // adults, drawn at random; empty when none qualifies.
        std::string GetSellableAnimal(int32_t amount, const std::string& bannedCategoryID) const;
        // Credits of amount times the price per animal, five times more for a mythical species.
        CoreFramework::CurrencyItem GetRealReward(const std::string& animalID, int32_t amount) const;
        // The modifier times the enclosure's rescue-trip price, rounded half to even.
        static int32_t PricePerAnimal(int32_t rescueCost, float modifier);
        // A variant of the popup's offer text with the amount and the species,
        // then the offer of the reward on a line of its own.
        std::string GetRequestText(const std::string& popupID, int32_t amount, const std::string& animalID, const CoreFramework::CurrencyItem& reward) const;
        void ShowRequestPopup(const std::string& popupID, const std::string& animalID, int32_t amount, const CoreFramework::CurrencyItem& reward,
                              const std::string& body);

        static constexpr const char* k_request = "{0}\n{1}";
        static constexpr int32_t k_mythicalFactor = 5;

    private:
        // The sale once accepted; nothing when the species lost its adults meanwhile.
        void Sell(const std::string& animalID, int32_t amount, const CoreFramework::CurrencyItem& reward);

        CoreFramework::PopupService* m_popupService = nullptr;
        CoreFramework::BankService* m_bankService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        AnimalService* m_animalService = nullptr;
        CategoryService* m_categoryService = nullptr;
        VehicleService* m_vehicleService = nullptr;
        RewardService* m_rewardService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        PettingService* m_pettingService = nullptr;
        std::vector<std::string> m_currentRequests;
        // An answer arriving after the service has gone does nothing.
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
        static const std::map<std::string, std::vector<std::string>> k_exclusionRequests;
    };
}
