/*
 * Builds the information popup of a species and fills it with that species' data. RegisterTemplate
 * lays out the panel once in code and hands its parts to the view, which keeps them as handles. On
 * a live popup InitialiseInternal looks up the services, and InitialiseWithAnimal then writes the
 * texts, pictures, status and counters. That order matters: without the animal service the status
 * falls back to the species' starting one and the counters stay unwritten.
 */
#include "game/meta/PopupAnimalInfo.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "game/core/DangerIdentifiers.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ui/DangerView.h"
#include "game/meta/ui/PopupParts.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;

    namespace
    {
        // Other measures follow from this size: the body text is 900 - 100 = 800 wide, like the
        // backing picture, and the buttons sit at -1500 / 2 + 120 = -630.
        constexpr Platform::Vector2 k_size{900, 1500};
        constexpr Platform::Color k_confirmColour{0.27f, 0.63f, 0.31f, 1};
        constexpr Platform::Color k_collectionColour{0.2f, 0.45f, 0.7f, 1};

        // An empty handle reads as an empty string, so the getters below work on a popup whose
        // labels were never set.
        std::string TextOf(const Platform::Handle<Platform::UI::Label>& label)
        {
            Platform::UI::Label* live = label.Get();
            return live ? live->GetText() : std::string();
        }

        void SetText(const Platform::Handle<Platform::UI::Label>& label, const std::string& text)
        {
            if (Platform::UI::Label* live = label.Get()) live->SetText(text);
        }
    }

    void PopupAnimalInfo::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(
            std::string(CoreFramework::PopupService::k_popupTemplatesPath) + k_popupID, [](Platform::GameObject& root) {
                Frame frame = BuildFrame(root, k_size);
                Platform::GameObject& panel = *frame.panel;
                // The header on top, the information text below the picture.
                // Rows from the picture down to the status, clear of the buttons' row.
                frame.body->GetRectTransform()->SetSizeDelta({k_size.x - 100, 230});
                // With centred pivots the box reaches from 210 down to -20, between the picture's
                // lower edge at 405 - 190 = 215 and the status row's upper edge at -25. Changing
                // one height means moving its neighbours.
                frame.body->GetRectTransform()->SetAnchoredPosition({0, 95});
                // A longer text takes a smaller size, inside its box.
                frame.body->SetAutoSizing(true);
                // The upper limit is the size the frame gave the label, so a short text looks as
                // it does in the frame and a long one shrinks to 26 at the least.
                frame.body->SetFontSizeLimits(26, frame.body->FontSize());
                Platform::UI::Image* backing = PopupParts::Picture(panel, "Backing", {0, 405}, {800, 380});
                Platform::UI::Image* image = PopupParts::Picture(panel, "Picture", {0, 405}, {380, 380});
                Texts texts;
                texts.conservation = PopupParts::Text(panel, "Conservation", {0, -55}, {800, 60}, 44);
                texts.advice = PopupParts::Text(panel, "Advice", {0, -135}, {800, 90}, 36);
                // From here the rows have two columns, centred at -210 and 210 and 380 wide. They
                // span -400 to -20 and 20 to 400, which fills the 800 of the rows above with a gap
                // of 40.
                texts.babyReward = PopupParts::Text(panel, "BabyReward", {-210, -235}, {380, 80}, 34);
                texts.releaseReward = PopupParts::Text(panel, "ReleaseReward", {210, -235}, {380, 80}, 34);
                texts.enclosure = PopupParts::Text(panel, "InZoo", {-210, -315}, {380, 60}, 34);
                texts.rescued = PopupParts::Text(panel, "Rescued", {210, -315}, {380, 60}, 34);
                texts.born = PopupParts::Text(panel, "Born", {-210, -380}, {380, 60}, 34);
                texts.released = PopupParts::Text(panel, "Released", {210, -380}, {380, 60}, 34);
                Platform::UI::Label* caption = nullptr;
                Platform::UI::Button* confirm = BuildButton(panel, "ConfirmButton", {210, -k_size.y / 2 + 120}, k_confirmColour, &caption);
                Platform::UI::Label* collectionCaption = nullptr;
                Platform::UI::Button* collection =
                    BuildButton(panel, k_collectionButton, {-210, -k_size.y / 2 + 120}, k_collectionColour, &collectionCaption);
                // The same constant names the button's object and is the key of its caption, so
                // renaming it needs a matching text. The confirm button's caption gets no text
                // here; its label is only handed to the view.
                collectionCaption->SetText(LocalisationExtension::LocaliseGame(k_collectionButton));
                auto* view = root.AddComponent<PopupAnimalInfo>();
                view->SetPanel(frame.panel);
                view->SetHeaderLabel(frame.header);
                view->SetBodyLabel(frame.body);
                view->SetConfirmButton(confirm);
                view->SetConfirmButtonLabel(caption);
                view->SetPictureImage(image);
                view->SetBackingImage(backing);
                view->SetTexts(texts);
                view->SetCollectionButton(&collection->GetGameObject());
                view->SetDangerView(DangerView::Build(panel, "Danger", {0, -480}));
                // The click holds a handle and not the raw pointer, so a press that arrives after
                // the view is gone does nothing.
                Platform::Handle<PopupAnimalInfo> target(view);
                collection->OnClick.Add([target] {
                    if (PopupAnimalInfo* popup = target.Get()) popup->OnCollectionPressed();
                });
            });
    }

    void PopupAnimalInfo::SetPictureImage(Platform::UI::Image* image) { m_animalImage = image; }
    void PopupAnimalInfo::SetBackingImage(Platform::UI::Image* image) { m_backingImage = image; }
    void PopupAnimalInfo::SetCollectionButton(Platform::GameObject* button) { m_collectionButton = button; }
    void PopupAnimalInfo::SetDangerView(DangerView* view) { m_dangerView = view; }

    // The struct's raw pointers serve only the build; the view stores them as handles, which are
    // checked at each use.
    void PopupAnimalInfo::SetTexts(const Texts& texts)
    {
        m_conservationText = texts.conservation;
        m_adviceText = texts.advice;
        m_babyRewardText = texts.babyReward;
        m_releaseRewardText = texts.releaseReward;
        m_enclosureText = texts.enclosure;
        m_bornText = texts.born;
        m_releasedText = texts.released;
        m_rescuedText = texts.rescued;
    }

    Platform::UI::Image* PopupAnimalInfo::PictureImage() const { return m_animalImage.Get(); }

    std::string PopupAnimalInfo::ConservationText() const { return TextOf(m_conservationText); }
    std::string PopupAnimalInfo::AdviceText() const { return TextOf(m_adviceText); }
    std::string PopupAnimalInfo::BabyRewardText() const { return TextOf(m_babyRewardText); }
    std::string PopupAnimalInfo::ReleaseRewardText() const { return TextOf(m_releaseRewardText); }

    // The order is in the zoo, rescued, born, released. A missing label leaves its part empty but
    // keeps the separators, so there are always three.
    std::string PopupAnimalInfo::CountersText() const
    {
        return TextOf(m_enclosureText) + " | " + TextOf(m_rescuedText) + " | " + TextOf(m_bornText) + " | " + TextOf(m_releasedText);
    }

    // Either service may be null, and the methods below check before each use.
    void PopupAnimalInfo::InitialiseInternal()
    {
        m_sceneService = CoreFramework::GlobalDirector::FindService<CoreFramework::SceneService>();
        m_animalService = CoreFramework::GlobalDirector::FindService<AnimalService>();
    }

    // Works one way: nothing here shows the button again or moves the confirm button back. Only x
    // changes, from 210 to 0, so the button keeps its row at -630.
    void PopupAnimalInfo::HideCollectionButton()
    {
        if (Platform::GameObject* button = m_collectionButton.Get()) button->SetActive(false);
        // Alone, the answer stands in the middle.
        if (Platform::UI::Button* confirm = ConfirmButton())
            if (auto* rect = confirm->GetGameObject().GetComponent<Platform::UI::RectTransform>())
                rect->SetAnchoredPosition({0, rect->AnchoredPosition().y});
    }

    void PopupAnimalInfo::OnCollectionPressed()
    {
        RequestDismiss();
        PlaySFX(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonNeutral);
        // Loaded additively, so the current scene stays loaded beside the album. Without the scene
        // service the press still asks to close the popup and plays its sound.
        if (m_sceneService) m_sceneService->LoadSceneAdditively(DazudodarUvevoro::SceneIdentifiers::k_collection);
    }

    // Can be called again for another species: ids, texts and pictures are overwritten, and the
    // images are switched on or off each time. The counters come last because they alone cannot be
    // filled without the animal service.
    void PopupAnimalInfo::InitialiseWithAnimal(const AnimalData& animalData, const CategoryData* categoryData,
                                               std::shared_ptr<Platform::Sprite> picture)
    {
        m_animalID = animalData.m_id;
        // Without an enclosure the id is empty, and the backing below is hidden as well.
        m_categoryID = categoryData ? categoryData->m_id : std::string();
        SetHeaderText(GameTextIdentifiers::LocaliseAnimalLong(animalData.m_id));
        SetBodyText(GameTextIdentifiers::LocaliseInfo(animalData.m_id));
        if (Platform::UI::Image* image = m_animalImage.Get())
        {
            image->SetSprite(picture);
            // An image without a sprite is hidden, not left as an empty box; a later call with a
            // picture shows it again.
            image->GetGameObject().SetActive(picture != nullptr);
        }
        if (Platform::UI::Image* backing = m_backingImage.Get())
        {
            std::shared_ptr<Platform::Sprite> background = categoryData ? GameUtils::GetBackgroundSprite(categoryData->m_type) : nullptr;
            backing->SetSprite(background);
            backing->GetGameObject().SetActive(background != nullptr);
        }

        // The species' present status, or its starting one without the service. The status text,
        // the badge and the choice of advice all use this one value, so they cannot disagree.
        const std::string status = m_animalService ? m_animalService->GetSpeciesEndangerment(animalData.m_id) : animalData.m_endangeredStart;
        SetText(m_conservationText, LocalisationExtension::LocaliseGame(status));
        if (DangerView* danger = m_dangerView.Get())
            danger->Initialise(status, m_animalService ? m_animalService->GetEndangermentProgress(animalData) : 0.0f);
        // Three cases, tested in this order: a status outside the danger levels gets the text that
        // no release is needed, one that can still improve gets the number of releases left, and
        // the remaining one gets the maxed text. The list is searched first, so CanLevelUp is only
        // asked about a known level.
        const auto& levels = DangerIdentifiers::k_dangerLevels;
        if (std::find(levels.begin(), levels.end(), status) == levels.end())
            SetText(m_adviceText, LocalisationExtension::LocaliseGame(k_releaseNone));
        else if (DangerIdentifiers::CanLevelUp(status))
        {
            const int32_t left = m_animalService ? m_animalService->GetReleaseLeftNeeded(animalData) : 0;
            // Three left takes the wording for several, one takes the singular. Zero, which is
            // also the value without the service, takes the singular too. The number is passed to
            // both texts.
            SetText(m_adviceText, LocalisationExtension::LocaliseGame(left >= 2 ? k_releaseAdviceSeveral : k_releaseAdvice, left));
        }
        else SetText(m_adviceText, LocalisationExtension::LocaliseGame(k_releaseMaxed));

        // The baby's line reads m_releaseReward and the adult's line below reads m_returnReward;
        // exchanging the two fields would swap the amounts shown.
        SetText(m_babyRewardText, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_animalBabyReward,
                                                                      GameTextIdentifiers::LocaliseReward(animalData.m_releaseReward)));
        SetText(m_releaseRewardText, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_animalAdultReward,
                                                                         GameTextIdentifiers::LocaliseReward(animalData.m_returnReward)));

        // Everything above has a fallback, but the counters have none: without the service their
        // labels keep the text they had.
        if (!m_animalService) return;
        // Each counter is asked for the whole group, so two regular animals and one mythical in
        // the zoo show as 3.
        const std::vector<std::string> group = AnimalService::GetAnimalGroup(animalData.m_id);
        SetText(m_enclosureText, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_animalInZoo, m_animalService->GetAnimalCount(group)));
        SetText(m_rescuedText, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_animalRescued, m_animalService->GetAnimalCaptured(group)));
        SetText(m_bornText, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_animalBorn, m_animalService->GetBorn(group)));
        SetText(m_releasedText, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_animalReleased, m_animalService->GetAnimalReleased(group)));
    }
}
