#pragma once

#include "overlay/social/ProfileData.h"
#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace CoreFramework
{
    class StateComponent;
}

namespace Platform::UI
{
    class Button;
    class Image;
    class InputField;
    class Label;
}

namespace DazudodarUvevoro
{
    // One profile as a card: its picture, name (the player id when it has
    // none), trophies and friendship state ("none", "pending", "request").
    // The player's own card also holds the name entry field. Names are other
    // players' writing: the label shows their markup as written.
    class ProfileItem : public Platform::Component
    {
    public:
        PLATFORM_TYPE(ProfileItem, "DazudodarUvevoro.ProfileItem")

        // The card was pressed, with its record.
        Platform::Event<ProfilePtr> OnSelected;

        void Initialise(const ProfilePtr& profileData, bool selectable);
        // The score is the game's trophies, or the overall score for game id "".
        void Initialise(const ProfilePtr& profileData, const std::string& gameID, bool selectable);
        // The record's name again, into the label and the entry field.
        void RefreshDisplayName();
        // Bound to the card's button.
        void OnPressed();

        const ProfilePtr& GetProfileData() const { return m_profileData; }
        Platform::UI::Label* DisplayNameLabel() const { return m_displayName.Get(); }
        Platform::UI::InputField* InputName() const { return m_inputName.Get(); }
        Platform::UI::Image* Picture() const { return m_picture.Get(); }
        Platform::UI::Button* PictureButton() const { return m_pictureButton.Get(); }
        Platform::UI::Label* ScoreLabel() const { return m_score.Get(); }
        CoreFramework::StateComponent* State() const { return m_stateComponent.Get(); }

        // What the template sets (the entry field, picture and button are optional).
        void SetParts(Platform::UI::Label* displayName, Platform::UI::InputField* inputName, Platform::UI::Image* picture,
                      Platform::UI::Button* pictureButton, Platform::UI::Label* score, CoreFramework::StateComponent* state);

    protected:
        void OnDestroy() override;

    private:
        Platform::Handle<Platform::UI::Label> m_displayName;
        Platform::Handle<Platform::UI::InputField> m_inputName;
        Platform::Handle<Platform::UI::Image> m_picture;
        Platform::Handle<Platform::UI::Button> m_pictureButton;
        Platform::Handle<Platform::UI::Label> m_score;
        Platform::Handle<CoreFramework::StateComponent> m_stateComponent;
        ProfilePtr m_profileData;
    };
}
