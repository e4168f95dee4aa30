#pragma once

#include "overlay/social/BaseProfilePageView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <string>
#include <vector>

namespace CoreFramework
{
    class StateComponent;
}

namespace Platform::UI
{
    class Button;
    class InputField;
    class Label;
}

namespace DazudodarUvevoro
{
    class LanguagePanel;
    class MessageButtonComponent;
    class ProfilePictureItem;

    // The player's own profile page: the card with the name entry field,
    // the pictures to choose from, the platform sign-in with its state, the
    // inbox button and the language picker. Its buttons raise their events
    // with the press sound; the name's end of editing raises
    // OnDisplayNameChanged without one.
    class ProfilePageView : public BaseProfilePageView
    {
    public:
        PLATFORM_TYPE(ProfilePageView, "DazudodarUvevoro.ProfilePageView")

        Platform::Event<> OnSyncMessages;
        Platform::Event<> OnReadMessage;
        Platform::Event<const std::string&> OnPictureSelected;
        Platform::Event<const std::string&> OnDisplayNameChanged;
        Platform::Event<> OnFBConnectPressed;
        Platform::Event<> OnFBLogoutPressed;
        Platform::Event<> OnGoogleConnectPressed;
        Platform::Event<> OnGoogleLogoutPressed;

        // One picture item per id, in order, named after the id.
        void CreateProfilePictures(const std::vector<std::string>& profilePictureIDs);
        // The name field, the change-picture button, the card's picture button and every picture item.
        void SetInteractable(bool interactable);
        // Bound to the change-picture control: opens or closes the pictures.
        void OnProfilePanelSelected();
        // Bound to the end of editing of the name field.
        void OnNameChanged(const std::string& newName);
        void OnSyncMessagesPressed();
        void OnReadMessagePressed();
        void OnFBConnect();
        void OnFBLogout();
        void OnGoogleConnect();
        void OnGoogleLogout();
        void OnPicturePressed(const std::string& pictureID);

        void EnableFacebookLogin(bool enable);
        void SetFacebookState(const std::string& state);
        void SetGoogleState(const std::string& state);
        void SetPicturePanelVisible(bool visible);
        bool IsPicturePanelVisible() const;
        void SetPlaceholderText(const std::string& text);
        void InitialiseMessages(int amount);

        Platform::UI::InputField* DisplayNameField() const { return m_displayName.Get(); }
        Platform::UI::Label* PlaceholderField() const { return m_placeholderField.Get(); }
        Platform::GameObject* PicturesPanel() const { return m_profilePicturesPanel.Get(); }
        Platform::GameObject* FacebookButton() const { return m_facebookButton.Get(); }
        CoreFramework::StateComponent* FacebookState() const { return m_facebookStateComponent.Get(); }
        CoreFramework::StateComponent* GoogleState() const { return m_googleStateComponent.Get(); }
        MessageButtonComponent* MessageButton() const { return m_messageButton.Get(); }
        LanguagePanel* LanguagesPanel() const { return m_languagesPanel.Get(); }
        Platform::UI::Button* ChangePictureButton() const { return m_changePictureButton.Get(); }
        std::vector<ProfilePictureItem*> PictureItems() const;

        // What the template sets.
        struct Parts
        {
            Platform::UI::Button* changePictureButton = nullptr;
            Platform::GameObject* facebookButton = nullptr;
            Platform::UI::InputField* displayName = nullptr;
            Platform::UI::Label* placeholderField = nullptr;
            Platform::GameObject* profilePicturesPanel = nullptr;
            Platform::GameObject* profilePicturesHolder = nullptr;
            std::string pictureItemTemplate;
            CoreFramework::StateComponent* facebookStateComponent = nullptr;
            CoreFramework::StateComponent* googleStateComponent = nullptr;
            MessageButtonComponent* messageButton = nullptr;
            LanguagePanel* languagesPanel = nullptr;
        };
        void SetParts(const Parts& parts);

    protected:
        void OnDestroy() override;

    private:
        void PlayButtonSound() const;

        Platform::Handle<Platform::UI::Button> m_changePictureButton;
        Platform::Handle<Platform::GameObject> m_facebookButton;
        Platform::Handle<Platform::UI::InputField> m_displayName;
        Platform::Handle<Platform::UI::Label> m_placeholderField;
        Platform::Handle<Platform::GameObject> m_profilePicturesPanel;
        Platform::Handle<Platform::GameObject> m_profilePicturesHolder;
        std::string m_pictureItemTemplate;
        Platform::Handle<CoreFramework::StateComponent> m_facebookStateComponent;
        Platform::Handle<CoreFramework::StateComponent> m_googleStateComponent;
        Platform::Handle<MessageButtonComponent> m_messageButton;
        Platform::Handle<LanguagePanel> m_languagesPanel;
        std::vector<Platform::Handle<ProfilePictureItem>> m_pictureItems;
    };
}
