/*
 * Shows one challenge as a banner and counts down to its end. Build makes the objects and leaves
 * them hidden; Initialise then either asks the service for the current challenge or takes the one
 * it is given, fills the texts and shows the holder. From then on Update refreshes the time left
 * until the challenge ends or the service announces its removal. A weak token tells whether the
 * service is still there, and it is checked before the stored service pointer is used.
 */
#include "game/meta/ChallengeItemView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/util/StringFormat.h"
#include "framework/util/TextUtils.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ChallengeService.h"
#include "game/meta/ui/PopupParts.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;

    namespace
    {
        constexpr Platform::Color k_bannerColour{0.98f, 0.93f, 0.78f, 0.96f};
        constexpr Platform::Vector2 k_size{900, 220};
    }

    ChallengeItemView* ChallengeItemView::Build(Platform::GameObject& parent)
    {
        // Two levels: the root carries this component and stays active, while the holder carries
        // everything visible and is what gets hidden. Hiding the root would deactivate the
        // component as well.
        Platform::GameObject* root = parent.CreateChild("ChallengeBanner");
        root->AddComponent<Platform::UI::RectTransform>()->SetSizeDelta(k_size);
        Platform::GameObject* holder = root->CreateChild("Holder");
        auto* rect = holder->AddComponent<Platform::UI::RectTransform>();
        rect->SetSizeDelta(k_size);
        auto* back = holder->AddComponent<Platform::UI::Image>();
        back->SetColor(k_bannerColour);
        // The whole banner is its button.
        auto* button = holder->AddComponent<Platform::UI::Button>();
        auto* view = root->AddComponent<ChallengeItemView>();
        // The click goes through a handle, so a press after the view is destroyed finds null and
        // does nothing.
        Platform::Handle<ChallengeItemView> self(view);
        button->OnClick.Add([self] {
            if (ChallengeItemView* live = self.Get()) live->OnShowPopup();
        });
        view->m_holder = holder;
        view->m_icon = PopupParts::Picture(*holder, "Icon", {-350, 0}, {170, 170});
        view->m_titleText = PopupParts::Text(*holder, "Title", {90, 65}, {680, 70}, 44);
        view->m_bodyText = PopupParts::Text(*holder, "Body", {90, 0}, {680, 60}, 32);
        view->m_timeLeft = PopupParts::Text(*holder, "TimeLeft", {90, -65}, {680, 60}, 32);
        view->m_timeLeftID = GameTextIdentifiers::k_challengeTimer;
        view->m_expiredTextID = GameTextIdentifiers::k_challengeExpired;
        holder->SetActive(false);
        return view;
    }

    void ChallengeItemView::Initialise()
    {
        // An expired token means that the view has not subscribed yet or that its service is gone,
        // and either way the service is looked up again. A live token skips this, so repeated
        // calls do not add the handler twice.
        if (m_serviceAlive.expired()) m_challengeService = CoreFramework::GlobalDirector::FindService<ChallengeService>();
        if (m_challengeService && m_serviceAlive.expired())
        {
            m_challengeService->OnChallengeRemoved.Add(this, &ChallengeItemView::OnChallengeRemoved);
            m_serviceAlive = m_challengeService->Alive();
        }
        if (!ChallengeService::s_canShowChallenge || !m_challengeService)
        {
            Initialise(nullptr);
            return;
        }
        Initialise(m_challengeService->GetCurrentChallenge());
    }

    void ChallengeItemView::Initialise(const ChallengeData* challenge)
    {
        m_data.reset();
        // A copy, because the service empties its list when it reads definitions again and a kept
        // pointer would dangle.
        if (challenge) m_data = *challenge;
        m_expired = false;
        m_challengeID = challenge ? challenge->m_id : std::string();
        if (Platform::GameObject* holder = m_holder.Get()) holder->SetActive(challenge != nullptr);
        if (!challenge) return;
        if (Platform::UI::Label* title = m_titleText.Get())
            title->SetText(LocalisationExtension::LocaliseGame(CoreFramework::StringFormat::Format(GameTextIdentifiers::k_challengeTitleFormat, challenge->m_type)));
        if (Platform::UI::Label* body = m_bodyText.Get())
            body->SetText(LocalisationExtension::LocaliseGame(CoreFramework::StringFormat::Format(GameTextIdentifiers::k_challengeFormat, challenge->m_type)));
        // GameUtils refuses a type that would reach outside the pictures' folder.
        if (Platform::UI::Image* icon = m_icon.Get())
        {
            auto sprite = GameUtils::GetChallengeSprite(challenge->m_type);
            icon->SetSprite(sprite);
            icon->GetGameObject().SetActive(sprite != nullptr);
        }
        // Fills in the time without waiting for the next frame. A challenge that has already ended
        // raises OnExpired from inside this call, so a listener has to be added before it.
        UpdateTimeLeft();
    }

    bool ChallengeItemView::IsShowing() const
    {
        const Platform::GameObject* holder = m_holder.Get();
        return holder && holder->IsActiveSelf();
    }

    void ChallengeItemView::Update() { UpdateTimeLeft(); }

    void ChallengeItemView::UpdateTimeLeft()
    {
        if (m_expired || !m_data) return;
        const Platform::TimeSpan left = m_data->m_endDate - Platform::Time::Now();
        Platform::UI::Label* time = m_timeLeft.Get();
        // With an end of 12:00:00 the ended text appears at exactly 12:00:00, when zero time is
        // left; ChallengeData::IsExpired turns true only after that moment.
        if (left <= Platform::TimeSpan::Zero())
        {
            // Set before the event, so a handler that updates the banner again does not raise it
            // twice, and one that shows another challenge keeps the false written by Initialise.
            m_expired = true;
            if (time) time->SetText(LocalisationExtension::LocaliseGame(m_expiredTextID));
            OnExpired.Invoke();
            return;
        }
        if (time) time->SetText(LocalisationExtension::LocaliseGame(m_timeLeftID, CoreFramework::TextUtils::GetTimeString(left)));
    }

    void ChallengeItemView::OnShowPopup()
    {
        if (m_challengeService && !m_serviceAlive.expired()) m_challengeService->RequestChallengePopup(m_challengeID, nullptr);
    }

    void ChallengeItemView::OnChallengeRemoved(const std::string& id)
    {
        if (id != m_challengeID) return;
        // Dropping the data also stops the countdown, so a removed challenge no longer raises
        // OnExpired.
        m_data.reset();
        if (Platform::GameObject* holder = m_holder.Get()) holder->SetActive(false);
    }

    void ChallengeItemView::OnDestroy()
    {
        // Only while the service is still there: the banner may outlive it.
        if (m_challengeService && !m_serviceAlive.expired()) m_challengeService->OnChallengeRemoved.Remove(this, &ChallengeItemView::OnChallengeRemoved);
        m_serviceAlive.reset();
        m_challengeService = nullptr;
    }
}
