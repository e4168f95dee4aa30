/*
 * Declares the hive popup, which shows a model's state on widgets it receives from its template
 * and reports a harvest press through an event. The template has to be registered before the popup
 * can be queued, and Initialise called to fill it.
 */
#pragma once

#include "framework/ui/PopupView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

namespace Platform
{
    class GameObject;
    namespace UI
    {
        class Image;
        class Label;
    }
}

namespace Murro
{
    class BeekeepingModel;
    class GameSettingsService;

    // "HiveStatus": the honey pot, the bees and the harvest button, which
    // is covered by the locked button until the pot is full.
    class PopupHiveStatus : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(PopupHiveStatus, "Murro.PopupHiveStatus")

        static constexpr const char* k_popupID = "HiveStatus";

        // Raised by OnCollectPressed; the listener does the actual collecting.
        Platform::Event<> OnCollectRequested;

        static void RegisterTemplate();

        // Call again whenever the model changes, as no reference to it is kept.
        void Initialise(const BeekeepingModel& model);
        void OnCollectPressed();

        bool IsLocked() const;
        float HoneyProgress() const;

        // The widgets the template builder hands to SetParts; an entry left null is skipped when
        // the popup is filled.
        struct Parts
        {
            Platform::UI::Image* honeyFill = nullptr;
            Platform::UI::Label* honeyText = nullptr;
            Platform::UI::Label* beesText = nullptr;
            Platform::GameObject* lockedButton = nullptr;
            Platform::UI::Label* harvestText = nullptr;
            Platform::UI::Label* lockedText = nullptr;
        };
        void SetParts(const Parts& parts);

    protected:
        void InitialiseInternal() override;

    private:
        Platform::Handle<Platform::UI::Image> m_honeyProgress;
        Platform::Handle<Platform::UI::Label> m_honeyText;
        Platform::Handle<Platform::UI::Label> m_beesText;
        Platform::Handle<Platform::GameObject> m_lockedButton;
        Platform::Handle<Platform::UI::Label> m_harvestText;
        Platform::Handle<Platform::UI::Label> m_lockedText;
        // Stays null when no such service is found; Initialise then uses a default reward.
        GameSettingsService* m_settingsService = nullptr;
    };
}
