#pragma once

#include "framework/ui/PopupView.h"
#include "platform/engine/Object.h"

#include <string>

namespace Platform::UI
{
    class Image;
}

namespace Murro
{
    // The information popup of one petting animal ("AnimalPettingInfo"):
    // its picture, its species name and its information text.
    class PopupAnimalPettingInfo : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(PopupAnimalPettingInfo, "Murro.PopupAnimalPettingInfo")

        static constexpr const char* k_popupID = "AnimalPettingInfo";

        // The template, built in code, under "Prefabs/Popups/AnimalPettingInfo".
        static void RegisterTemplate();

        void InitialiseWithAnimal(const std::string& animalID);
        void SetAnimalImage(Platform::UI::Image* image);
        Platform::UI::Image* AnimalImage() const;

    private:
        Platform::Handle<Platform::UI::Image> m_animalImage;
    };
}
