#pragma once

#include "overlay/core/ui/PageView.h"
#include "overlay/social/ProfileData.h"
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
    class ProfileItem;

    // The friends page: the friends and the requests the player sent, each a
    // card; the number of received requests on their button; the player's
    // own friend code; the add-friend panel with its code field, which
    // cleans what is typed into a code (FriendsService::CleanFriendCode) and
    // enables the add button for 14 to 16 characters; share and invite.
    class FriendsPageView : public PageView
    {
    public:
        PLATFORM_TYPE(FriendsPageView, "DazudodarUvevoro.FriendsPageView")

        static constexpr int k_minFriendCodeLength = 14;
        static constexpr int k_maxFriendCodeLength = 16;

        Platform::Event<> OnShareCode;
        Platform::Event<> OnInviteFriends;
        // (the typed id, without white space)
        Platform::Event<const std::string&> OnFriendAdded;
        Platform::Event<ProfilePtr> OnFriendSelected;
        Platform::Event<> OnRequestSelected;

        // The own code field shows the id in groups of four.
        void Initialise(const std::string& ownFriendCode);
        void SetState(const std::string& state);
        // The code field.
        void SetInteractable(bool interactable);
        // The program's own text: its change notification is not cleaned
        // again; caret and selection end after the last character.
        void SetInputText(const std::string& text);
        // The requests button shows only for a number above 0.
        void RefreshRequests(int requestAmount);
        // Every card goes; one new, selectable card per profile, named after the player id.
        void RefreshFriends(const std::vector<ProfilePtr>& profiles);

        // --- the controls of the template ---
        void OnOpenFriendCodePressed();
        void OnCloseFriendCodePressed();
        bool IsFriendCodePanelShown() const;
        void OnSharePressed();
        void OnInvitePressed();
        void OnRequestsPressed();
        void OnAddFriendPressed();
        // The code field's change notification.
        void OnValidateFriendCode(const std::string& text);
        void OnFriendPressed(ProfilePtr profile);

        std::vector<ProfileItem*> FriendItems() const;
        Platform::UI::InputField* GetInputField() const { return m_inputField.Get(); }
        Platform::GameObject* FriendCodePanel() const { return m_friendCodePanel.Get(); }
        Platform::UI::Button* AddFriendButton() const { return m_addFriendButton.Get(); }
        Platform::GameObject* RequestsButton() const { return m_requestsButton.Get(); }
        Platform::UI::Label* RequestsText() const { return m_requestsText.Get(); }
        Platform::UI::Label* FriendCodeText() const { return m_friendCodeText.Get(); }
        CoreFramework::StateComponent* State() const { return m_stateComponent.Get(); }

        // What the template sets.
        struct Parts
        {
            CoreFramework::StateComponent* stateComponent = nullptr;
            Platform::GameObject* friendsHolder = nullptr;
            std::string friendItemTemplate;
            Platform::UI::InputField* inputField = nullptr;
            Platform::GameObject* friendCodePanel = nullptr;
            Platform::UI::Button* addFriendButton = nullptr;
            Platform::GameObject* requestsButton = nullptr;
            Platform::UI::Label* requestsText = nullptr;
            Platform::UI::Label* friendCodeText = nullptr;
            // Shown while the list has nobody in it.
            Platform::GameObject* emptyText = nullptr;
        };
        void SetParts(const Parts& parts);

    protected:
        void OnDestroy() override;

    private:
        void ValidateAddButton();
        void PlayButtonSound() const;

        Platform::Handle<CoreFramework::StateComponent> m_stateComponent;
        Platform::Handle<Platform::GameObject> m_friendsHolder;
        Platform::Handle<Platform::GameObject> m_emptyText;
        std::string m_friendItemTemplate;
        Platform::Handle<Platform::UI::InputField> m_inputField;
        Platform::Handle<Platform::GameObject> m_friendCodePanel;
        Platform::Handle<Platform::UI::Button> m_addFriendButton;
        Platform::Handle<Platform::GameObject> m_requestsButton;
        Platform::Handle<Platform::UI::Label> m_requestsText;
        Platform::Handle<Platform::UI::Label> m_friendCodeText;
        std::vector<Platform::Handle<ProfileItem>> m_friendProfiles;
        // The next change notification of the code field is the program's own.
        bool m_validated = false;
    };
}
