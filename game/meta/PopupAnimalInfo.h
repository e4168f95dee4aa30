#pragma once

#include "framework/ui/PopupView.h"

#include <memory>
#include <string>

namespace Platform
{
    class Sprite;
}

namespace Platform::UI
{
    class Image;
}

namespace Murro
{
    class AnimalData;
    class CategoryData;

    // The information popup of one species ("AnimalInfo"): its name, its
    // picture, its information text and the enclosure that keeps it.
    class PopupAnimalInfo : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(PopupAnimalInfo, "Murro.PopupAnimalInfo")

        static constexpr const char* k_popupID = "AnimalInfo";

        // The template, built in code, under "Prefabs/Popups/AnimalInfo".
        static void RegisterTemplate();

        // The regular species' definition, its enclosure (none allowed) and the picture of the form shown.
        void InitialiseWithAnimal(const AnimalData& animalData, const CategoryData* categoryData, std::shared_ptr<Platform::Sprite> picture);

        void SetPictureImage(Platform::UI::Image* image);
        const std::string& AnimalID() const { return m_animalID; }
        const std::string& CategoryID() const { return m_categoryID; }
        Platform::UI::Image* PictureImage() const;

    private:
        Platform::Handle<Platform::UI::Image> m_picture;
        std::string m_animalID;
        std::string m_categoryID;
    };
}
