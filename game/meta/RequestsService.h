#pragma once

#include "framework/core/Service.h"
#include "platform/core/Event.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CoreFramework
{
    class PopupService;
}

namespace Murro
{
    class AnimalService;
    class PettingService;

    // The request bubbles open in the park for this run: which may open
    // together, the events the scenes' bubbles follow, and the popups of
    // the requests this park has so far (the petting zoo's invitation).
    // Requests open only in a park of more than ten animals; nothing is saved.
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

    private:
        CoreFramework::PopupService* m_popupService = nullptr;
        AnimalService* m_animalService = nullptr;
        PettingService* m_pettingService = nullptr;
        std::vector<std::string> m_currentRequests;
        // An answer arriving after the service has gone does nothing.
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
        static const std::map<std::string, std::vector<std::string>> k_exclusionRequests;
    };
}
