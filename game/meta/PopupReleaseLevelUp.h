#pragma once

#include "framework/ui/PopupView.h"

#include <string>

namespace Platform::UI
{
    class Image;
    class Label;
}

namespace Murro
{
    // The popup that tells of a species' better conservation status
    // ("ReleaseLevelUp"): the species' picture and the old and the new
    // status, each as its badge.
    class PopupReleaseLevelUp : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(PopupReleaseLevelUp, "Murro.PopupReleaseLevelUp")

        static constexpr const char* k_popupID = "ReleaseLevelUp";

        // The template, built in code, under "Prefabs/Popups/ReleaseLevelUp".
        static void RegisterTemplate();

        void SetAnimal(const std::string& animalID);
        void InitialiseEndangerment(const std::string& oldStatus, const std::string& newStatus);

        void SetParts(Platform::UI::Image* picture, Platform::UI::Image* oldBadge, Platform::UI::Image* newBadge);
        const std::string& AnimalID() const { return m_animalID; }
        const std::string& OldStatus() const { return m_oldStatus; }
        const std::string& NewStatus() const { return m_newStatus; }

    private:
        Platform::Handle<Platform::UI::Image> m_picture;
        Platform::Handle<Platform::UI::Image> m_oldBadge;
        Platform::Handle<Platform::UI::Image> m_newBadge;
        std::string m_animalID;
        std::string m_oldStatus;
        std::string m_newStatus;
    };
}
