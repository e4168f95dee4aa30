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
    class Label;
}

namespace CoreFramework
{
    class SceneService;
}

namespace Murro
{
    class AnimalData;
    class DangerView;
    class AnimalService;
    class CategoryData;

    // The information popup of one species ("AnimalInfo"): its name, its
    // picture on its enclosure's background, its information text, its
    // conservation status (its badge and the way to the next) with advice on releasing, the rewards of a baby
    // and of an adult, and its counters summed over its regular and
    // mythical forms; a button opens the species album.
    class PopupAnimalInfo : public CoreFramework::PopupView
    {
    public:
        PLATFORM_TYPE(PopupAnimalInfo, "Murro.PopupAnimalInfo")

        static constexpr const char* k_popupID = "AnimalInfo";
        static constexpr const char* k_collectionButton = "CollectionButton";
        // The advice keys.
        static constexpr const char* k_releaseNone = "ReleaseNone";
        static constexpr const char* k_releaseAdvice = "ReleaseAdvice";
        static constexpr const char* k_releaseAdviceSeveral = "ReleaseAdviceSeveral";
        static constexpr const char* k_releaseMaxed = "ReleaseMaxed";

        // The template, built in code, under "Prefabs/Popups/AnimalInfo".
        static void RegisterTemplate();

        // The regular species' definition, its enclosure (none allowed) and the picture of the form shown.
        void InitialiseWithAnimal(const AnimalData& animalData, const CategoryData* categoryData, std::shared_ptr<Platform::Sprite> picture);
        // The album shows the popup without its own way to the album.
        void HideCollectionButton();
        void OnCollectionPressed();

        void SetPictureImage(Platform::UI::Image* image);
        const std::string& AnimalID() const { return m_animalID; }
        const std::string& CategoryID() const { return m_categoryID; }
        Platform::UI::Image* PictureImage() const;

        // The template's labels.
        struct Texts
        {
            Platform::UI::Label* conservation = nullptr;
            Platform::UI::Label* advice = nullptr;
            Platform::UI::Label* babyReward = nullptr;
            Platform::UI::Label* releaseReward = nullptr;
            Platform::UI::Label* enclosure = nullptr;
            Platform::UI::Label* born = nullptr;
            Platform::UI::Label* released = nullptr;
            Platform::UI::Label* rescued = nullptr;
        };
        void SetTexts(const Texts& texts);
        void SetBackingImage(Platform::UI::Image* image);
        void SetDangerView(DangerView* view);
        DangerView* GetDangerView() const { return m_dangerView.Get(); }
        void SetCollectionButton(Platform::GameObject* button);
        // What a label shows, empty without it.
        std::string ConservationText() const;
        std::string AdviceText() const;
        std::string BabyRewardText() const;
        std::string ReleaseRewardText() const;
        std::string CountersText() const;

    protected:
        void InitialiseInternal() override;

    private:
        Platform::Handle<Platform::UI::Image> m_animalImage;
        Platform::Handle<Platform::UI::Image> m_backingImage;
        Platform::Handle<Platform::UI::Label> m_conservationText;
        Platform::Handle<Platform::UI::Label> m_adviceText;
        Platform::Handle<Platform::UI::Label> m_babyRewardText;
        Platform::Handle<Platform::UI::Label> m_releaseRewardText;
        Platform::Handle<Platform::UI::Label> m_enclosureText;
        Platform::Handle<Platform::UI::Label> m_bornText;
        Platform::Handle<Platform::UI::Label> m_releasedText;
        Platform::Handle<Platform::UI::Label> m_rescuedText;
        Platform::Handle<Platform::GameObject> m_collectionButton;
        Platform::Handle<DangerView> m_dangerView;
        CoreFramework::SceneService* m_sceneService = nullptr;
        AnimalService* m_animalService = nullptr;
        std::string m_animalID;
        std::string m_categoryID;
    };
}
