/*
 * Draws the friends page and reports what the player does on it through events, leaving the
 * service calls that change anything to the listeners. SetParts comes first, as the other methods
 * work on the objects it stores and mostly do nothing for one that is absent. Typed text runs from
 * the field's change notification through cleaning to the state of the add button. The friend list
 * is redrawn by RefreshFriends, which reuses the cards in m_friendProfiles, and a press on a card
 * comes back as OnFriendSelected.
 */
#include "overlay/social/FriendsPageView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/remote/ResourceUtils.h"
#include "framework/ui/StateComponent.h"
#include "framework/util/SceneObjectExtension.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/social/FriendsService.h"
#include "overlay/social/ProfileItem.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace DazudodarUvevoro
{
    void FriendsPageView::SetParts(const Parts& parts)
    {
        m_stateComponent = parts.stateComponent;
        m_friendsHolder = parts.friendsHolder;
        m_emptyText = parts.emptyText;
        m_friendItemTemplate = parts.friendItemTemplate;
        // The old field is released before the new one is stored, so a second SetParts leaves
        // neither a stale subscription nor a double one on the same field.
        if (Platform::UI::InputField* old = m_inputField.Get()) old->OnValueChanged.Remove(this, &FriendsPageView::OnValidateFriendCode);
        m_inputField = parts.inputField;
        if (parts.inputField) parts.inputField->OnValueChanged.Add(this, &FriendsPageView::OnValidateFriendCode);
        m_friendCodePanel = parts.friendCodePanel;
        m_addFriendButton = parts.addFriendButton;
        m_requestsButton = parts.requestsButton;
        m_requestsText = parts.requestsText;
        m_friendCodeText = parts.friendCodeText;
        // The new field may already hold text, so the button is matched to it at once and not only
        // at the first key.
        ValidateAddButton();
    }

    // The field and the cards hold callbacks into this view, so they are taken back before it
    // goes. Cards that are already destroyed are skipped.
    void FriendsPageView::OnDestroy()
    {
        if (Platform::UI::InputField* field = m_inputField.Get()) field->OnValueChanged.Remove(this, &FriendsPageView::OnValidateFriendCode);
        for (const Platform::Handle<ProfileItem>& item : m_friendProfiles)
            if (ProfileItem* card = item.Get()) card->OnSelected.Remove(this, &FriendsPageView::OnFriendPressed);
    }

    void FriendsPageView::PlayButtonSound() const
    {
        if (auto* audio = CoreFramework::GlobalDirector::Service<AudioService>()) audio->PlaySFX(AudioIdentifiers::k_buttonPressed);
    }

    void FriendsPageView::Initialise(const std::string& ownFriendCode)
    {
        if (Platform::UI::Label* code = m_friendCodeText.Get()) code->SetText(FriendsService::FormatFriendCode(ownFriendCode));
    }

    void FriendsPageView::SetState(const std::string& state)
    {
        if (CoreFramework::StateComponent* display = m_stateComponent.Get()) display->SetState(state);
    }

    void FriendsPageView::SetInteractable(bool interactable)
    {
        if (Platform::UI::InputField* field = m_inputField.Get()) field->SetInteractable(interactable);
    }

    void FriendsPageView::SetInputText(const std::string& text)
    {
        Platform::UI::InputField* field = m_inputField.Get();
        if (!field) return;
        // The field announces only a change: a mark left for an equal text
        // would swallow the player's next key.
        if (field->GetText() != text)
        {
            // SetText raises the change notification during the call, and the mark makes
            // OnValidateFriendCode return at once. It must be cleared right after, or typed text
            // would no longer be cleaned.
            m_validated = true;
            field->SetText(text);
            m_validated = false;
        }
        // Counted in characters, the unit of the caret, and read back from the field instead of
        // taken from the argument. Caret and selection end meet here, so nothing stays selected
        // and typing goes on at the end.
        const int end = Platform::UI::InputField::CharacterCount(field->GetText());
        field->SetCaretPosition(end);
        field->SetSelectionEnd(end);
        ValidateAddButton();
    }

    void FriendsPageView::OnValidateFriendCode(const std::string& text)
    {
        if (m_validated) return;
        const std::string cleaned = FriendsService::CleanFriendCode(text);
        // Both branches end in ValidateAddButton, since SetInputText calls it too. Text that is
        // already clean is not written back, which leaves the caret where the player put it when
        // editing in the middle.
        if (cleaned != text) SetInputText(cleaned);
        else ValidateAddButton();
    }

    void FriendsPageView::ValidateAddButton()
    {
        Platform::UI::InputField* field = m_inputField.Get();
        // Without a field the button is disabled, as there is no code to send.
        if (Platform::UI::Button* add = m_addFriendButton.Get()) add->SetInteractable(field && FriendsService::IsFriendCodeComplete(field->GetText()));
    }

    void FriendsPageView::RefreshRequests(int requestAmount)
    {
        CoreFramework::SceneObjectExtension::SafeSetActive(m_requestsButton, requestAmount > 0);
        if (Platform::UI::Label* count = m_requestsText.Get()) count->SetText(std::to_string(requestAmount));
    }

    void FriendsPageView::RefreshFriends(const std::vector<ProfilePtr>& profiles)
    {
        // The cards there are show the new list in its order, renamed; only
        // the difference is made or destroyed. Making and destroying 200
        // cards at each showing cost more than a frame.
        std::vector<Platform::Handle<ProfileItem>> kept;
        // Index of the next old card to look at, not the number reused: cards destroyed elsewhere
        // are passed over and counted too. With old cards A, a dead one and C, and three profiles,
        // the first takes A, the second C, and the third gets a new card.
        size_t reused = 0;
        Platform::GameObject* holder = m_friendsHolder.Get();
        for (const ProfilePtr& profile : profiles)
        {
            // Without a holder each profile is skipped, so the old cards are all removed below and
            // the empty text is shown.
            if (!profile || !holder) continue;
            ProfileItem* card = nullptr;
            while (!card && reused < m_friendProfiles.size()) card = m_friendProfiles[reused++].Get();
            if (card)
            {
                card->GetGameObject().SetName(profile->m_playfabID);
            }
            else
            {
                Platform::GameObject* object = CoreFramework::ResourceUtils::LoadAndInstantiate(m_friendItemTemplate, holder, profile->m_playfabID);
                card = object ? object->GetComponent<ProfileItem>() : nullptr;
                if (!card) continue;
                // Subscribed only when the card is made. A reused card still has its subscription,
                // and a second one would report each press twice.
                card->OnSelected.Add(this, &FriendsPageView::OnFriendPressed);
            }
            card->Initialise(profile, true);
            kept.emplace_back(card);
        }
        // Old cards the new list did not reach: with five cards and three profiles the last two
        // go. They are unsubscribed first, so a press can no longer arrive from a card on its way
        // out.
        for (size_t i = reused; i < m_friendProfiles.size(); ++i)
            if (ProfileItem* card = m_friendProfiles[i].Get())
            {
                card->OnSelected.Remove(this, &FriendsPageView::OnFriendPressed);
                Platform::Object::Destroy(&card->GetGameObject());
            }
        // Holds only cards in use, in the order of the profiles, so the next refresh can match
        // them by position.
        m_friendProfiles = std::move(kept);
        CoreFramework::SceneObjectExtension::SafeSetActive(m_emptyText, m_friendProfiles.empty());
    }

    // Returns plain pointers for immediate use; a later RefreshFriends may destroy the cards
    // behind them.
    std::vector<ProfileItem*> FriendsPageView::FriendItems() const
    {
        std::vector<ProfileItem*> items;
        for (const Platform::Handle<ProfileItem>& item : m_friendProfiles)
            if (ProfileItem* card = item.Get()) items.push_back(card);
        return items;
    }

    void FriendsPageView::OnFriendPressed(ProfilePtr profile)
    {
        PlayButtonSound();
        OnFriendSelected.Invoke(profile);
    }

    void FriendsPageView::OnOpenFriendCodePressed()
    {
        PlayButtonSound();
        CoreFramework::SceneObjectExtension::SafeSetActive(m_friendCodePanel, true);
    }

    bool FriendsPageView::IsFriendCodePanelShown() const
    {
        Platform::GameObject* panel = m_friendCodePanel.Get();
        return panel && panel->IsActiveSelf();
    }

    void FriendsPageView::OnCloseFriendCodePressed()
    {
        PlayButtonSound();
        CoreFramework::SceneObjectExtension::SafeSetActive(m_friendCodePanel, false);
    }

    void FriendsPageView::OnSharePressed()
    {
        PlayButtonSound();
        OnShareCode.Invoke();
    }

    void FriendsPageView::OnInvitePressed() { OnInviteFriends.Invoke(); }

    void FriendsPageView::OnRequestsPressed()
    {
        PlayButtonSound();
        OnRequestSelected.Invoke();
    }

    void FriendsPageView::OnAddFriendPressed()
    {
        Platform::UI::InputField* field = m_inputField.Get();
        // Listeners get the player id made from the field's text, not the text itself, and can
        // pass it straight to the friends service.
        if (field) OnFriendAdded.Invoke(FriendsService::FriendCodeToPlayerID(field->GetText()));
    }
}
