/*
 * Connects the achievements page's view to the achievement service, the points balance and the
 * cross-game bank. Opening waits until stored progress is applied; a refresh then reads the
 * achievements again and ends in Redraw, which hands list and balance to the view. Changes
 * reported by the achievement service only set m_refreshRequest, which the idle update turns into
 * one redraw, while balance changes go straight to the points panel. Conversion is a chain of
 * callbacks: rate, question, transfer, result. These can outlive the page, so they hold a weak
 * copy of m_alive and stop once OnDispose has reset it.
 */
#include "overlay/social/AchievementsPageController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "overlay/core/GlobalBankService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/social/AchievementsPageView.h"

#include <cmath>

namespace DazudodarUvevoro
{
    using namespace CoreFramework;
    using Texts = LocalisedTextIdentifiers;

    // A pageView of another type leaves the handle empty: no view events are hooked up, and
    // InitialiseInternal and Redraw then only answer their callbacks. The services are looked up
    // once, and any of them may stay null.
    AchievementsPageController::AchievementsPageController(LocalDirector* localDirector, PageView* pageView)
        : PageController(localDirector, pageView), m_achievementsPageView(dynamic_cast<AchievementsPageView*>(pageView))
    {
        if (AchievementsPageView* view = m_achievementsPageView.Get())
        {
            view->OnAchievementPressed.Add(this, &AchievementsPageController::OnAchievementSelected);
            view->OnPointsConverted.Add(this, &AchievementsPageController::OnAchievementPointsConverted);
        }
        m_achievementService = GlobalDirector::Service<AchievementService>();
        if (m_achievementService) m_achievementService->OnAchievementsChanged.Add(this, &AchievementsPageController::OnAchievementsUpdated);
        m_bankService = GlobalDirector::Service<BankService>();
        m_globalBankService = GlobalDirector::Service<GlobalBankService>();
    }

    void AchievementsPageController::OnDispose()
    {
        if (AchievementsPageView* view = m_achievementsPageView.Get())
        {
            view->OnAchievementPressed.Remove(this, &AchievementsPageController::OnAchievementSelected);
            view->OnPointsConverted.Remove(this, &AchievementsPageController::OnAchievementPointsConverted);
        }
        // The service outlives the overlay's scene; the director may be gone already.
        if (GlobalDirector::HasInstance())
            if (auto* service = GlobalDirector::Service<AchievementService>())
            {
                // The service is asked for afresh, because the cached m_achievementService would
                // still be non-null after its service had gone.
                service->OnAchievementsChanged.Remove(this, &AchievementsPageController::OnAchievementsUpdated);
                // Set only if the page had to wait while initialising; a page disposed in mid-wait
                // would otherwise leave its handler registered.
                if (m_waitForUpdate) service->OnAchievementsUpdated.Remove(m_waitForUpdate);
            }
        // For a page disposed while idling; EndIdlingState removes the same listener in the
        // ordinary course.
        if (m_bankService && GlobalDirector::HasInstance())
            m_bankService->RemoveCurrencyListener(OverlayBankIdentifiers::k_currencyAP,
                                                  BankService::CurrencyAmountChangedDelegate::Bind(this, &AchievementsPageController::OnAchievementPointsChanged));
        // From here the weak copies are expired, so a late rate, popup answer or conversion result
        // returns before it touches a member.
        m_alive.reset();
        PageController::OnDispose();
    }

    void AchievementsPageController::InitialiseInternal(Platform::Action callback)
    {
        AchievementsPageView* view = m_achievementsPageView.Get();
        if (!view || !m_achievementService)
        {
            callback();
            return;
        }
        if (m_achievementService->IsAchievementsUpdated())
        {
            view->Initialise(std::move(callback));
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        // Kept in a member because Remove needs the same handler that Add was given. It takes
        // itself off before initialising the view, so that later refreshes do not initialise it
        // again.
        m_waitForUpdate = [this, alive, callback] {
            if (alive.expired()) return;
            if (m_achievementService) m_achievementService->OnAchievementsUpdated.Remove(m_waitForUpdate);
            if (AchievementsPageView* page = m_achievementsPageView.Get()) page->Initialise(callback);
            else callback();
        };
        // Added before the refresh starts, so that an update raised during the call itself is not
        // missed.
        m_achievementService->OnAchievementsUpdated.Add(m_waitForUpdate);
        // Nothing else may ever raise the event: the refresh at start-up could have failed.
        m_achievementService->RefreshAchievements();
    }

    void AchievementsPageController::RefreshInternal(Platform::Action callback)
    {
        if (!m_achievementService)
        {
            callback();
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        // The callback travels through Redraw into the view's RefreshCurrency, so it may also wait
        // there for the conversion rate. For a page disposed meanwhile it is not called.
        m_achievementService->RefreshAchievements([this, alive, callback] {
            if (alive.expired()) return;
            Redraw(callback);
        });
    }

    void AchievementsPageController::Redraw(Platform::Action callback)
    {
        AchievementsPageView* view = m_achievementsPageView.Get();
        if (!view || !m_achievementService)
        {
            if (callback) callback();
            return;
        }
        view->RefreshAchievements(m_achievementService->GetAchievements());
        // Without a bank the balance counts as 0, which makes the view hide the conversion part.
        view->RefreshCurrency(m_bankService ? m_bankService->GetBalance(OverlayBankIdentifiers::k_currencyAP) : 0, std::move(callback));
    }

    // The balance is followed only between this call and EndIdlingState. A change outside that
    // time is picked up by the next Redraw, which reads the balance itself.
    void AchievementsPageController::StartIdlingState()
    {
        PageController::StartIdlingState();
        if (m_bankService)
            m_bankService->AddCurrencyListener(OverlayBankIdentifiers::k_currencyAP,
                                               BankService::CurrencyAmountChangedDelegate::Bind(this, &AchievementsPageController::OnAchievementPointsChanged));
    }

    void AchievementsPageController::UpdateIdlingState()
    {
        if (!m_refreshRequest) return;
        // Cleared before the redraw, so that a request made during it survives until the next
        // update.
        m_refreshRequest = false;
        Redraw({});
    }

    void AchievementsPageController::EndIdlingState()
    {
        if (m_bankService)
            m_bankService->RemoveCurrencyListener(OverlayBankIdentifiers::k_currencyAP,
                                                  BankService::CurrencyAmountChangedDelegate::Bind(this, &AchievementsPageController::OnAchievementPointsChanged));
        PageController::EndIdlingState();
    }

    // Bound to the service's OnAchievementsChanged, not to the OnAchievementsUpdated event that
    // opening waits for. The list passed in is ignored because Redraw fetches it: ten changes
    // between two updates cost one redraw.
    void AchievementsPageController::OnAchievementsUpdated(const AchievementModels&) { m_refreshRequest = true; }

    // The currency id needs no test, since the listener is registered for AP alone. The item list
    // is left as it is.
    void AchievementsPageController::OnAchievementPointsChanged(const std::string&, BankService::Balance balance)
    {
        if (AchievementsPageView* view = m_achievementsPageView.Get()) view->RefreshCurrency(balance.m_current, {});
    }

    void AchievementsPageController::OnAchievementSelected(AchievementModelPtr model)
    {
        if (OverlayLocalDirector* director = m_overlayDirector.Get()) director->RequestPageChange(PageType::AchievementDetail, model);
    }

    // Lifts the cover that ShowLoading put up for the same owner. Each way out of a conversion
    // after ShowLoading must come through here, or the cover stays; only a disposed page skips it.
    void AchievementsPageController::EndConversion()
    {
        if (OverlayLocalDirector* director = m_overlayDirector.Get()) director->HideLoading(this, true);
    }

    void AchievementsPageController::OnAchievementPointsConverted(int32_t amount)
    {
        // Tested before the cover goes up, so this exit has nothing to lift.
        if (!m_bankService || !m_bankService->CanAfford(OverlayBankIdentifiers::k_currencyAP, amount)) return;
        if (OverlayLocalDirector* director = m_overlayDirector.Get()) director->ShowLoading(this, true);
        if (!m_globalBankService)
        {
            EndConversion();
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        m_globalBankService->RetrieveConversionRate(OverlayBankIdentifiers::k_currencyAP, [this, alive, amount](float rate) {
            if (alive.expired()) return;
            // A rate of 0 counts as no rate: the conversion ends without a question.
            if (rate == 0)
            {
                EndConversion();
                return;
            }
            // Rounded down, so a fraction of a credit is never promised: 10 points at a rate of
            // 0.25 give 2.5, hence 2 credits.
            const auto credits = static_cast<int32_t>(std::floor(static_cast<float>(amount) * rate));
            auto* question = m_popupService ? m_popupService->QueuePopup<PopupYesNoView>(PopupService::QuestionID, true) : nullptr;
            if (!question)
            {
                EndConversion();
                return;
            }
            question->SetHeaderText(LocalisationExtension::LocaliseFramework(Texts::k_conversionConfirmHeader));
            question->SetBodyText(LocalisationExtension::LocaliseFramework(Texts::k_conversionConfirmBodyFormat, amount, credits));
            // Amount and credits are captured, so the transfer uses exactly the figures the player
            // confirmed; the rate is not asked for again.
            question->OnPopupDecided.Add([this, alive, amount, credits](bool confirmed) {
                if (alive.expired()) return;
                if (!confirmed || !m_globalBankService)
                {
                    EndConversion();
                    return;
                }
                m_globalBankService->ConvertGlobalToLocalCurrency(OverlayBankIdentifiers::k_currencyAP, amount, credits, [this, alive, amount, credits](bool success) {
                    if (alive.expired()) return;
                    // Set after a failure as well as a success; the next idle update then redraws
                    // with the balance the bank reports.
                    m_refreshRequest = true;
                    if (PopupView* info = m_popupService ? m_popupService->QueuePopup(PopupService::InfoID) : nullptr)
                    {
                        if (success)
                        {
                            info->SetHeaderText(LocalisationExtension::LocaliseFramework(Texts::k_conversionSuccessHeader));
                            info->SetBodyText(LocalisationExtension::LocaliseFramework(Texts::k_conversionSuccessBodyFormat, amount, credits));
                        }
                        else
                        {
                            info->SetHeaderText(LocalisationExtension::LocaliseFramework(Texts::k_errorHeader));
                            info->SetBodyText(LocalisationExtension::LocaliseFramework(Texts::k_errorBody));
                        }
                    }
                    // Outside the popup test, so the cover goes even when no popup could be
                    // queued.
                    EndConversion();
                });
            });
        });
    }
}
