/*
 * Fills a card's widgets from a shared profile record and reports a press together with that
 * record. SetParts has to come before Initialise, because a missing widget is skipped and not
 * filled later. Text, score and state are set at once, while the picture may arrive afterwards
 * through a callback that first checks what the card shows by then.
 */
#include "overlay/social/ProfileItem.h"

#include "framework/ui/StateComponent.h"
#include "framework/util/RichText.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace DazudodarUvevoro
{
    void ProfileItem::SetParts(Platform::UI::Label* displayName, Platform::UI::InputField* inputName, Platform::UI::Image* picture,
                               Platform::UI::Button* pictureButton, Platform::UI::Label* score, CoreFramework::StateComponent* state)
    {
        m_displayName = displayName;
        m_inputName = inputName;
        m_picture = picture;
        // Removing the handler first means that setting the same button twice still gives one call
        // per press.
        if (Platform::UI::Button* old = m_pictureButton.Get()) old->OnClick.Remove(this, &ProfileItem::OnPressed);
        m_pictureButton = pictureButton;
        if (pictureButton) pictureButton->OnClick.Add(this, &ProfileItem::OnPressed);
        m_score = score;
        m_stateComponent = state;
    }

    void ProfileItem::OnDestroy()
    {
        // The button may outlive the card, so it must not keep a handler that points here.
        if (Platform::UI::Button* button = m_pictureButton.Get()) button->OnClick.Remove(this, &ProfileItem::OnPressed);
    }

    void ProfileItem::Initialise(const ProfilePtr& profileData, bool selectable) { Initialise(profileData, std::string(), selectable); }

    void ProfileItem::Initialise(const ProfilePtr& profileData, const std::string& gameID, bool selectable)
    {
        // Compares the records' addresses, not their contents: the same record shown again keeps
        // its picture on screen until the answer comes.
        const bool another = m_profileData != profileData;
        m_profileData = profileData;
        // With no record the widgets keep what they showed, but a press no longer reports
        // anything.
        if (!m_profileData) return;

        if (Platform::UI::Image* image = m_picture.Get())
        {
            // A card shown again for another player keeps no picture of the one before.
            if (another) image->SetSprite(nullptr);
            Platform::Handle<ProfileItem> self(this);
            // Used for comparison and never dereferenced, so it does no harm if the record has
            // gone by the time the answer comes.
            ProfileData* shown = m_profileData.get();
            // A picture already held is answered inside this call, so m_profileData must be set
            // before it.
            m_profileData->RetrieveProfilePicture([self, shown](const std::shared_ptr<Platform::Sprite>& picture) {
                // The card may have gone, or show another record by now.
                ProfileItem* item = self.Get();
                if (!item || item->m_profileData.get() != shown) return;
                if (Platform::UI::Image* image = item->m_picture.Get()) image->SetSprite(picture);
            });
        }
        RefreshDisplayName();
        if (Platform::UI::Button* button = m_pictureButton.Get())
        {
            button->SetInteractable(selectable);
            if (!selectable) button->SetTransition(Platform::UI::Selectable::Transition::None);
        }
        // Stays 0 when the player has no entry for the game. With games A at 30 and B at 20, an
        // empty id shows 50, B shows 20 and C shows 0.
        int32_t score = 0;
        if (gameID.empty()) score = m_profileData->GetOverallScore();
        else
            for (const GameDetailData& game : m_profileData->GetGamesDetail())
                if (game.m_gameID == gameID)
                {
                    score = game.m_score;
                    break;
                }
        if (Platform::UI::Label* label = m_score.Get())
            label->SetText(LocalisationExtension::LocaliseFramework(LocalisedTextIdentifiers::k_trophiesAmount, score));
        if (CoreFramework::StateComponent* state = m_stateComponent.Get()) state->SetState(m_profileData->GetState());
    }

    void ProfileItem::RefreshDisplayName()
    {
        if (!m_profileData) return;
        const std::string& name = m_profileData->GetDisplayName();
        // The label would interpret markup, so the name is escaped. The entry field gets the raw
        // name, since escape characters there would become part of the name the player edits and
        // submits.
        if (Platform::UI::Label* label = m_displayName.Get()) label->SetText(CoreFramework::RichText::Escape(name));
        if (Platform::UI::InputField* field = m_inputName.Get()) field->SetTextWithoutNotify(name);
    }

    void ProfileItem::OnPressed()
    {
        if (m_profileData) OnSelected.Invoke(m_profileData);
    }
}
