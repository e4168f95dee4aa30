#pragma once

#include "overlay/core/SystemLanguage.h"
#include "overlay/social/GameDetailData.h"
#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <optional>

namespace Platform
{
    class SpriteAtlas;
}

namespace Platform::UI
{
    class Button;
    class Image;
    class Label;
}

namespace CoreFramework
{
    class ImageDownloadComponent;
}

namespace DazudodarUvevoro
{
    class GameData;
    class GameDataLoader;
    class LocalisationService;

    // The card of a catalogue game: its name and picture, the flag of the
    // player's language (none for English; the English flag when the game
    // does not offer the player's language), the player's trophies in it
    // when shown from a profile, and a button.
    class GameItem : public Platform::Component
    {
    public:
        PLATFORM_TYPE(GameItem, "DazudodarUvevoro.GameItem")

        static constexpr const char* k_flagsAtlas = "Atlases/Flags";

        // The card's button was pressed, with the game shown.
        Platform::Event<std::shared_ptr<const GameData>> OnSelected;

        // The look-ups, once.
        void Initialise();
        void Initialise(std::shared_ptr<const GameData> gameData);
        // The player's record of a game, once the catalogue has loaded; a
        // game the catalogue lacks leaves the card as it was.
        void Initialise(const GameDetailData& gameDetail);
        void SetButtonActive(bool active);
        void SetButtonVisible(bool visible);
        void OnPressed();

        const std::shared_ptr<const GameData>& GetGameData() const { return m_gameData; }

        // The template's parts (the picture, button and flag are optional).
        void SetParts(Platform::UI::Label* name, CoreFramework::ImageDownloadComponent* picture, Platform::UI::Button* button,
                      Platform::UI::Label* score, Platform::UI::Image* languageImage);
        Platform::UI::Label* NameLabel() const;
        Platform::UI::Label* ScoreLabel() const;
        Platform::UI::Image* LanguageImage() const;
        Platform::UI::Button* Button() const;
        // The player's language as the card last saw it (tests set it through the texts).
        std::optional<SystemLanguage> ShownLanguage() const { return m_shownLanguage; }

    protected:
        void OnDestroy() override;

    private:
        void ShowLanguage();

        Platform::Handle<Platform::UI::Label> m_name;
        Platform::Handle<CoreFramework::ImageDownloadComponent> m_picture;
        Platform::Handle<Platform::UI::Button> m_button;
        Platform::Handle<Platform::UI::Label> m_score;
        Platform::Handle<Platform::UI::Image> m_languageImage;
        std::shared_ptr<const Platform::SpriteAtlas> m_spriteAtlas;
        GameDataLoader* m_gameDataLoader = nullptr;
        LocalisationService* m_localisationService = nullptr;
        std::shared_ptr<const GameData> m_gameData;
        GameDetailData m_gameDetail;
        std::optional<SystemLanguage> m_shownLanguage;
        bool m_initialised = false;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
