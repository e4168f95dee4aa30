/*
 * Sits between the page's controls and its controller: presses and edits go out as events, and the
 * controller's states, texts and visibility come back in through the setters. SetParts must run
 * first, because it supplies the controls and the template that CreateProfilePictures builds the
 * picture items from. Parts are held through handles and looked up at each use, so a part that is
 * not there is skipped. Listeners added to the name field and the picture items are taken off
 * again in OnDestroy.
 */
#include "overlay/social/ProfilePageView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/remote/ResourceUtils.h"
#include "framework/ui/StateComponent.h"
#include "framework/util/SceneObjectExtension.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/ui/LanguagePanel.h"
#include "overlay/social/MessageButtonComponent.h"
#include "overlay/social/ProfileItem.h"
#include "overlay/social/ProfilePictureItem.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace DazudodarUvevoro
{
    // Can be called again with other parts: the name listener comes off the old field before its
    // handle is overwritten, since afterwards the old field could no longer be reached and would
    // go on reporting edits here.
    void ProfilePageView::SetParts(const Parts& parts)
    {
        m_changePictureButton = parts.changePictureButton;
        m_facebookButton = parts.facebookButton;
        if (Platform::UI::InputField* old = m_displayName.Get()) old->OnEndEdit.Remove(this, &ProfilePageView::OnNameChanged);
        m_displayName = parts.displayName;
        if (parts.displayName) parts.displayName->OnEndEdit.Add(this, &ProfilePageView::OnNameChanged);
        m_placeholderField = parts.placeholderField;
        m_profilePicturesPanel = parts.profilePicturesPanel;
        m_profilePicturesHolder = parts.profilePicturesHolder;
        m_pictureItemTemplate = parts.pictureItemTemplate;
        m_facebookStateComponent = parts.facebookStateComponent;
        m_googleStateComponent = parts.googleStateComponent;
        m_messageButton = parts.messageButton;
        m_languagesPanel = parts.languagesPanel;
    }

    // The listeners carry a pointer to this view, so they are removed before the base class tears
    // down; fields and items that are already gone need no removal.
    void ProfilePageView::OnDestroy()
    {
        if (Platform::UI::InputField* field = m_displayName.Get()) field->OnEndEdit.Remove(this, &ProfilePageView::OnNameChanged);
        for (const Platform::Handle<ProfilePictureItem>& item : m_pictureItems)
            if (ProfilePictureItem* picture = item.Get()) picture->OnPictureSelected.Remove(this, &ProfilePageView::OnPicturePressed);
        BaseProfilePageView::OnDestroy();
    }

    // Without an audio service the press stays silent and its event is still raised.
    void ProfilePageView::PlayButtonSound() const
    {
        if (auto* audio = CoreFramework::GlobalDirector::Service<AudioService>()) audio->PlaySFX(AudioIdentifiers::k_buttonPressed);
    }

    // Does nothing without a holder. An id whose template cannot be created, or has no
    // ProfilePictureItem, is passed over, so three ids with one failure give two items.
    void ProfilePageView::CreateProfilePictures(const std::vector<std::string>& profilePictureIDs)
    {
        Platform::GameObject* holder = m_profilePicturesHolder.Get();
        if (!holder) return;
        for (const std::string& pictureID : profilePictureIDs)
        {
            Platform::GameObject* object = CoreFramework::ResourceUtils::LoadAndInstantiate(m_pictureItemTemplate, holder, pictureID);
            ProfilePictureItem* item = object ? object->GetComponent<ProfilePictureItem>() : nullptr;
            if (!item) continue;
            // Locks the item's button until its image has been answered for.
            item->Initialise(pictureID);
            item->OnPictureSelected.Add(this, &ProfilePageView::OnPicturePressed);
            // Kept so that SetInteractable can reach the item and OnDestroy can unhook it.
            m_pictureItems.emplace_back(item);
        }
    }

    // Leaves out items that no longer exist, so the pointers are not null; they are meant for use
    // at once, not for keeping.
    std::vector<ProfilePictureItem*> ProfilePageView::PictureItems() const
    {
        std::vector<ProfilePictureItem*> items;
        for (const Platform::Handle<ProfilePictureItem>& item : m_pictureItems)
            if (ProfilePictureItem* picture = item.Get()) items.push_back(picture);
        return items;
    }

    void ProfilePageView::SetInteractable(bool interactable)
    {
        if (Platform::UI::InputField* field = m_displayName.Get()) field->SetInteractable(interactable);
        if (Platform::UI::Button* button = m_changePictureButton.Get()) button->SetInteractable(interactable);
        // The card and its picture button are separate parts, and either may be missing.
        if (ProfileItem* item = GetProfileItem())
            if (Platform::UI::Button* picture = item->PictureButton()) picture->SetInteractable(interactable);
        for (ProfilePictureItem* item : PictureItems()) item->SetInteractable(interactable);
    }

    // Flips the panel's current state, so two presses leave it as it was; SetPicturePanelVisible
    // sets a given state instead.
    void ProfilePageView::OnProfilePanelSelected()
    {
        PlayButtonSound();
        CoreFramework::SceneObjectExtension::SafeToggleActive(m_profilePicturesPanel.Get());
    }

    // Hands the text on as entered; judging its length or wording is left to the listeners.
    void ProfilePageView::OnNameChanged(const std::string& newName) { OnDisplayNameChanged.Invoke(newName); }

    void ProfilePageView::OnSyncMessagesPressed()
    {
        PlayButtonSound();
        OnSyncMessages.Invoke();
    }

    void ProfilePageView::OnReadMessagePressed()
    {
        PlayButtonSound();
        OnReadMessage.Invoke();
    }

    void ProfilePageView::OnFBConnect()
    {
        PlayButtonSound();
        OnFBConnectPressed.Invoke();
    }

    void ProfilePageView::OnFBLogout()
    {
        PlayButtonSound();
        OnFBLogoutPressed.Invoke();
    }

    void ProfilePageView::OnGoogleConnect()
    {
        PlayButtonSound();
        OnGoogleConnectPressed.Invoke();
    }

    void ProfilePageView::OnGoogleLogout()
    {
        PlayButtonSound();
        OnGoogleLogoutPressed.Invoke();
    }

    // Each picture item raises its own id, so one handler serves them all and passes the id on.
    void ProfilePageView::OnPicturePressed(const std::string& pictureID)
    {
        PlayButtonSound();
        OnPictureSelected.Invoke(pictureID);
    }

    void ProfilePageView::EnableFacebookLogin(bool enable) { CoreFramework::SceneObjectExtension::SafeSetActive(m_facebookButton, enable); }

    // The state is a name that the StateComponent looks up, so it has to match one set up there.
    void ProfilePageView::SetFacebookState(const std::string& state)
    {
        if (CoreFramework::StateComponent* display = m_facebookStateComponent.Get()) display->SetState(state);
    }

    void ProfilePageView::SetGoogleState(const std::string& state)
    {
        if (CoreFramework::StateComponent* display = m_googleStateComponent.Get()) display->SetState(state);
    }

    void ProfilePageView::SetPicturePanelVisible(bool visible) { CoreFramework::SceneObjectExtension::SafeSetActive(m_profilePicturesPanel, visible); }

    // Reads the panel's own active flag; a missing panel counts as closed.
    bool ProfilePageView::IsPicturePanelVisible() const
    {
        Platform::GameObject* panel = m_profilePicturesPanel.Get();
        return panel && panel->IsActiveSelf();
    }

    void ProfilePageView::SetPlaceholderText(const std::string& text)
    {
        if (Platform::UI::Label* placeholder = m_placeholderField.Get()) placeholder->SetText(text);
    }

    void ProfilePageView::InitialiseMessages(int amount)
    {
        if (MessageButtonComponent* button = m_messageButton.Get()) button->Initialise(amount);
    }
}
