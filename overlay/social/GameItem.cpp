/*
 * Fills a game's card and reports presses on it. The card takes either a catalogue entry or a
 * player's record holding a game id; the record waits for the catalogue, looks its entry up and
 * then goes through the same path as a direct entry before the trophies are added. Both ways begin
 * with the shared look-ups, which run once per card. The game last shown is kept for the button,
 * so a press before there is one reports nothing.
 */
#include "overlay/social/GameItem.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/MetadataService.h"
#include "framework/remote/ImageDownloadComponent.h"
#include "framework/remote/ResourceUtils.h"
#include "framework/util/TextExtension.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/social/GameData.h"
#include "overlay/social/GameDataLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/image/SpriteAtlas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace DazudodarUvevoro
{
    using namespace CoreFramework;

    void GameItem::SetParts(Platform::UI::Label* name, ImageDownloadComponent* picture, Platform::UI::Button* button, Platform::UI::Label* score,
                            Platform::UI::Image* languageImage)
    {
        m_name = name;
        m_picture = picture;
        m_score = score;
        m_languageImage = languageImage;
        // The old button is unsubscribed before the new one is taken, so a card given its parts
        // again hears one button, once.
        if (Platform::UI::Button* old = m_button.Get()) old->OnClick.Remove(this, &GameItem::OnPressed);
        m_button = button;
        if (button) button->OnClick.Add(this, &GameItem::OnPressed);
    }

    Platform::UI::Label* GameItem::NameLabel() const { return m_name.Get(); }
    Platform::UI::Label* GameItem::ScoreLabel() const { return m_score.Get(); }
    Platform::UI::Image* GameItem::LanguageImage() const { return m_languageImage.Get(); }
    Platform::UI::Button* GameItem::Button() const { return m_button.Get(); }

    void GameItem::OnDestroy()
    {
        if (Platform::UI::Button* button = m_button.Get()) button->OnClick.Remove(this, &GameItem::OnPressed);
        // Expires the weak copy held by a catalogue callback still waiting, which then returns
        // without touching the card.
        m_alive.reset();
    }

    void GameItem::Initialise()
    {
        if (m_initialised) return;
        // Raised before the look-ups, which are not repeated: a service absent at the first call
        // stays null for this card.
        m_initialised = true;
        if (auto* metadata = GlobalDirector::Service<MetadataService>())
            m_gameDataLoader = dynamic_cast<GameDataLoader*>(metadata->GetLoader<GameData>());
        m_localisationService = GlobalDirector::Service<LocalisationService>();
        m_spriteAtlas = ResourceUtils::Load<Platform::SpriteAtlas>(k_flagsAtlas);
    }

    void GameItem::Initialise(std::shared_ptr<const GameData> gameData)
    {
        Initialise();
        // A null game leaves the name, picture and flag as they were.
        if (!gameData) return;
        m_gameData = std::move(gameData);
        TextExtension::SafeText(m_name.Get(), m_gameData->m_name);
        if (ImageDownloadComponent* picture = m_picture.Get()) picture->Initialise(m_gameData->m_pictureID);
        ShowLanguage();
    }

    // Runs only when a game is shown, so a change of language appears at the next Initialise with
    // a game.
    void GameItem::ShowLanguage()
    {
        Platform::UI::Image* flag = m_languageImage.Get();
        if (!flag) return;
        const SystemLanguage language = m_localisationService ? m_localisationService->GetLanguage() : LocalisationService::k_defaultLanguage;
        // An unknown language is treated like the default one: no flag.
        const bool english = language == LocalisationService::k_defaultLanguage || language == SystemLanguage::Unknown;
        flag->GetGameObject().SetActive(!english);
        m_shownLanguage.reset();
        if (english || !m_gameData) return;
        const std::vector<SystemLanguage>& offered = m_gameData->m_supportedLanguages;
        // With French and German offered, a German player gets the German flag and a Spanish
        // player the default language's.
        const SystemLanguage shown =
            std::find(offered.begin(), offered.end(), language) != offered.end() ? language : LocalisationService::k_defaultLanguage;
        // Recorded even if the atlas lacks the sprite, when the flag keeps its former picture;
        // empty while the flag is hidden or no game is set.
        m_shownLanguage = shown;
        if (m_spriteAtlas)
            if (std::shared_ptr<Platform::Sprite> sprite = m_spriteAtlas->GetSprite(ToString(shown))) flag->SetSprite(std::move(sprite));
    }

    void GameItem::Initialise(const GameDetailData& gameDetail)
    {
        Initialise();
        m_gameDetail = gameDetail;
        if (!m_gameDataLoader) return;
        // The callback can come after the card is destroyed, so it tests this weak pointer before
        // reading a member.
        std::weak_ptr<int> alive = m_alive;
        m_gameDataLoader->OnDataLoaded.CallWhenTriggered([this, alive] {
            if (alive.expired() || !m_gameDataLoader) return;
            // Reads the member as it is now: if two records arrive before the catalogue loads,
            // both callbacks show the later one.
            std::shared_ptr<GameData> game = m_gameDataLoader->GetItem(m_gameDetail.m_gameID);
            if (!game) return;
            Initialise(std::shared_ptr<const GameData>(game));
            TextExtension::SafeText(m_score.Get(), LocalisationExtension::LocaliseFramework(LocalisedTextIdentifiers::k_trophiesAmount, m_gameDetail.m_score));
        });
    }

    void GameItem::SetButtonActive(bool active)
    {
        if (Platform::UI::Button* button = m_button.Get()) button->SetInteractable(active);
    }

    void GameItem::SetButtonVisible(bool visible)
    {
        if (Platform::UI::Button* button = m_button.Get()) button->GetGameObject().SetActive(visible);
    }

    void GameItem::OnPressed()
    {
        if (m_gameData) OnSelected.Invoke(m_gameData);
    }
}
