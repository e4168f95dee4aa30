#pragma once

#include "framework/ui/PopupYesNoView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Platform
{
    class Sprite;
}

namespace Platform::UI
{
    class Image;
    class Label;
}

namespace Murro
{
    class AnimalData;

    // A question about an animal (requests, incubation, upgrades): the
    // species' picture, an amount and the species' conservation status as
    // text and badge.
    class PopupAnimalQuestion : public CoreFramework::PopupYesNoView
    {
    public:
        PLATFORM_TYPE(PopupAnimalQuestion, "Murro.PopupAnimalQuestion")

        static constexpr const char* k_amountFormat = "x{0}";
        static constexpr const char* k_amountTotalFormat = "{0} / {1}";

        // The question's layout with these parts under "Prefabs/Popups/" + id.
        static void RegisterTemplate(const std::string& popupID);

        void InitialiseWithAnimal(const AnimalData& animalData);
        void SetAnimalSprite(std::shared_ptr<Platform::Sprite> sprite);
        void SetAnimalAmount(int32_t amount);
        void SetAnimalAmount(int32_t amount, int32_t total);

        // The template's parts; the picture is optional.
        void SetParts(Platform::UI::Image* animalImage, Platform::UI::Label* amount, Platform::UI::Label* conservationText,
                      Platform::UI::Image* conservationIcon);
        std::string AmountText() const;
        std::string ConservationText() const;

    private:
        Platform::Handle<Platform::UI::Image> m_animalImage;
        Platform::Handle<Platform::UI::Label> m_amount;
        Platform::Handle<Platform::UI::Label> m_conservationText;
        Platform::Handle<Platform::UI::Image> m_conservationIcon;
    };

    // An information popup with one picture.
    class PopupCustomInfo : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(PopupCustomInfo, "Murro.PopupCustomInfo")

        static void RegisterTemplate(const std::string& popupID);

        void SetSprite(std::shared_ptr<Platform::Sprite> sprite);
        void SetImage(Platform::UI::Image* image);
        Platform::UI::Image* Image() const;

    private:
        Platform::Handle<Platform::UI::Image> m_image;
    };

    // A question with one picture ("BannerPurchase", the shop's pack question).
    class PopupCustomQuestion : public CoreFramework::PopupYesNoView
    {
    public:
        PLATFORM_TYPE(PopupCustomQuestion, "Murro.PopupCustomQuestion")

        static void RegisterTemplate(const std::string& popupID);

        void SetSprite(std::shared_ptr<Platform::Sprite> sprite);
        void SetImage(Platform::UI::Image* image);
        Platform::UI::Image* Image() const;

    private:
        Platform::Handle<Platform::UI::Image> m_image;
    };
}
