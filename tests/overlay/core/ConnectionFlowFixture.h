#pragma once

#include "framework/data/JsonValue.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "overlay/core/AdminFlagService.h"
#include "overlay/core/ClashService.h"
#include "overlay/core/GlobalBankService.h"
#include "overlay/core/LegalService.h"
#include "overlay/core/OnlineFixture.h"
#include "overlay/core/UserBankService.h"
#include "overlay/core/VersionControlService.h"
#include "platform/analytics/LocalAnalytics.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    // gtest prints the states of a failed comparison by name.
    inline void PrintTo(ConnectionService::State state, std::ostream* out) { *out << ToString(state); }
}

namespace Testing
{
    // Devices that start the way the game does: the overlay's services in
    // the global director's order (the game's progress service first, its
    // per-game bank after), the connection flow started with the game id of
    // the packaged build settings, against a local back-end with the
    // packaged title and publisher data and the repository's content, shared
    // by every device of the test. Popups are answered by tapping their
    // buttons. A restart is a new director on the same folders; the
    // restart message of an account reset is counted.
    class ConnectionFlowFixture : public OnlineFixture
    {
    protected:
        static constexpr int k_startCredits = 250;

        void SetUp() override;
        void TearDown() override;

        // Starts (or restarts) the current device; the flow waits for StartFlow.
        void StartFlowDevice();
        // Initialise of the connection flow, as the start-up scene does.
        void StartFlow();
        // Starts the device and runs the flow to Done, accepting the terms
        // when asked; false when Done was not reached.
        bool StartAndConnect();
        // Steps until the flow is at Done, accepting the terms popup when it
        // shows; any other popup fails the wait.
        bool StepUntilDone(double realSeconds = 30.0);

        // The front popup of the normal queue once it shows and has been
        // presented; null when none came within the time.
        CoreFramework::PopupView* WaitForPopup(double realSeconds = 30.0);
        // Taps the popup's button of that name and steps until the popup has gone.
        void Tap(CoreFramework::PopupView* popup, const std::string& button);
        // Ticks the terms and taps their confirm button.
        void AcceptTerms(CoreFramework::PopupView* popup);
        // The label shows the framework text of the key (or the key itself,
        // when the texts came later than the popup).
        static void ExpectText(const Platform::UI::Label* label, const std::string& key);

        // A scene loaded for the overlay to open on, with the overlay's scene and social pages registered.
        void LoadSceneUnderOverlay();

        // A player of the shared back-end behind a platform account, made by another client.
        std::string MakePlatformPlayer(const std::string& platformAccount);

        // The states the flow entered since the device started, in order (from its log).
        std::vector<DazudodarUvevoro::ConnectionService::State> States() const;
        bool Visited(DazudodarUvevoro::ConnectionService::State state) const;
        // Restart messages of this run.
        int m_restarts = 0;

        Platform::LocalAnalytics* m_analytics = nullptr;
        CoreFramework::PopupService* m_popups = nullptr;
        DazudodarUvevoro::UserBankService* m_userBank = nullptr;
        DazudodarUvevoro::GlobalBankService* m_globalBank = nullptr;
        DazudodarUvevoro::AdminFlagService* m_adminFlags = nullptr;
        DazudodarUvevoro::VersionControlService* m_versions = nullptr;
        DazudodarUvevoro::LegalService* m_legal = nullptr;

    private:
        void InstallFlowBackend();
    };
}
