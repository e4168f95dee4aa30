/*
 * Settles a clash between two accounts in two steps, each a queued popup: a notice, then, once
 * that is dismissed, the question whose answer becomes the ClashResult. The callback is passed
 * along from step to step and called only when a choice is made or the question cannot be shown. A
 * popup that cannot be queued never stops the flow: a missing notice is skipped, and a missing
 * question counts as Cancel.
 */
#include "game/core/GameClashService.h"

#include "framework/core/Director.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "game/meta/ui/GamePopupAccountClashView.h"
#include "overlay/core/ui/PopupChoiceButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LoginService.h"
#include "overlay/social/SocialService.h"
#include "platform/core/Log.h"

namespace Murro
{
    using namespace DazudodarUvevoro;
    using CoreFramework::PopupIdentifiers;

    void GameClashService::OnCompleteInitialisation()
    {
        ClashService::OnCompleteInitialisation();
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        if (services && services->HasService<LoginService>()) m_loginService = services->GetService<LoginService>();
        if (services && services->HasService<SocialService>()) m_socialService = services->GetService<SocialService>();
    }

    void GameClashService::OnUnregister()
    {
        ClashService::OnUnregister();
        m_loginService = nullptr;
        m_socialService = nullptr;
    }

    // Empty without a social service; the texts are then filled in with an empty name.
    std::string GameClashService::ServiceName() const { return m_socialService ? m_socialService->GetServiceName() : std::string(); }

    void GameClashService::ResolveAccountClash(ClashCallback callback)
    {
        CoreFramework::PopupView* notice = m_popupService ? m_popupService->QueuePopup(PopupIdentifiers::k_gameInfo, true) : nullptr;
        if (!notice)
        {
            // The notice only informs, so without it the player is still asked.
            AskWhichAccount(std::move(callback));
            return;
        }
        notice->SetHeaderText("");
        notice->SetBodyText(LocalisationExtension::LocaliseGame(k_keySocialLinkClash, ServiceName()));
        // The popup can outlive this service. The handler checks this token before touching
        // `this`, and does nothing once the service is gone.
        std::weak_ptr<int> alive = m_alive;
        notice->OnPopupDismissed.Add([this, alive, callback](CoreFramework::PopupView*) {
            if (!alive.expired()) AskWhichAccount(callback);
        });
    }

    void GameClashService::AskWhichAccount(ClashCallback callback)
    {
        auto* popup = m_popupService ? m_popupService->QueuePopup<GamePopupAccountClashView>(PopupIdentifiers::k_gameAccountClash, true) : nullptr;
        if (!popup)
        {
            // Nobody can choose: the link is given up, the device's park kept.
            Platform::Log::Error(std::string("GameClashService: no popup \"") + PopupIdentifiers::k_gameAccountClash + "\"; the link is given up");
            // The caller still gets its answer, here before the method returns, so it must be
            // ready for a callback during its own call.
            if (callback) callback(ClashResult::Cancel);
            return;
        }
        popup->SetHeaderText("");
        popup->SetBodyText(LocalisationExtension::LocaliseGame(k_keyAccountClashOther, ServiceName()));
        // Without a login service both identifiers are empty and the question is still asked.
        popup->SetCurrentID(m_loginService ? m_loginService->GetPlayFabID() : std::string());
        popup->SetOtherID(m_loginService ? m_loginService->GetOtherPlayFabID() : std::string());
        // Leaves the popup's own choices as the way out, so the link is not left undecided by a
        // back key.
        popup->DisableBackButton();
        // Captures only the callback, not `this`, so it needs no check that the service is still
        // alive.
        popup->OnPopupDecided.Add([callback](const std::string& choice) {
            if (!callback) return;
            if (choice == GamePopupAccountClashView::k_choiceCurrent) callback(ClashResult::Current);
            else if (choice == GamePopupAccountClashView::k_choiceOther) callback(ClashResult::Other);
            else callback(ClashResult::Cancel);
        });
    }
}
