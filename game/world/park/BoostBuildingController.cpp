/*
 * Sells the levels of an enclosure's building one at a time and records each one bought. A tap
 * ends in OnTappedBuilding, which shows an information popup at the top level and otherwise lets
 * BuyNextLevel ask for the payment. The answer comes to the static OnPaid, which gives the money
 * back, hands over to OnPurchased, or writes the record itself when no fitting controller is left.
 * The subclasses supply the price list, the saved level and a Kind. m_currentLevel is a copy of
 * the saved level, so the two have to rise together.
 */
#include "game/world/park/BoostBuildingController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/meta/ParticleUtils.h"
#include "game/meta/PopupData.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryModel.h"
#include "game/model/CategoryService.h"
#include "game/model/GameTransactionService.h"
#include "game/model/TransactionData.h"
#include "game/world/park/UnlockableView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"

#include <cmath>

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;

    using CoreFramework::GlobalDirector;

    // Only the services are found here. The price list and the level stay empty and 0 until the
    // subclass's constructor fills them, because a virtual call made from this constructor would
    // not reach the subclass's GetKind.
    BoostBuildingController::BoostBuildingController(CoreFramework::LocalDirector* localDirector, UpgradableView* view,
                                                     std::shared_ptr<CategoryData> categoryData)
        : UnlockableController(localDirector, view), m_buildingView(view), m_categoryData(std::move(categoryData))
    {
        m_metricsService = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>();
        m_settingsService = GlobalDirector::FindService<GameSettingsService>();
        if (!m_categoryData) Platform::Log::Error("Boost building: no enclosure given; the building stays unbuilt");
    }

    void BoostBuildingController::EnterStateInitialise()
    {
        // The view learns its level before the base class's part of the state runs, so that part
        // finds the view up to date.
        if (UpgradableView* view = m_buildingView.Get()) view->SetLevel(m_currentLevel);
        UnlockableController::EnterStateInitialise();
    }

    void BoostBuildingController::OnTappedBuilding()
    {
        PlaySound(DazudodarUvevoro::AudioIdentifiers::k_sfxButtonPositive);
        // With no prices loaded, level 0 already counts as the top, and the tap leads to the popup
        // instead of a purchase.
        if (!IsMaxed()) return BuyNextLevel();
        const Kind& texts = GetKind();
        CoreFramework::PopupView* popup = m_popupService ? m_popupService->QueuePopup(CoreFramework::PopupIdentifiers::k_gameInfo) : nullptr;
        if (!popup) return Platform::Log::Error("Boost building: no information popup to say it is complete");
        popup->SetHeaderText(LocalisationExtension::LocaliseGame(texts.header));
        popup->SetBodyText(LocalisationExtension::LocaliseGame(texts.max));
    }

    void BoostBuildingController::BuyNextLevel()
    {
        if (!m_categoryData || !m_transactionService) return Platform::Log::Error("Boost building: nothing to buy the next level with");
        // The record's level is read within the price list; the list itself is downloaded.
        if (m_currentLevel < 0 || static_cast<size_t>(m_currentLevel) >= m_upgrades.size()) return;
        // Entry n is the price of going from level n to n + 1, so a building at level 2 is charged
        // the third entry. The cost is copied because the answer needs it later, when the list may
        // be gone.
        const CoreFramework::CurrencyItem cost = m_upgrades[static_cast<size_t>(m_currentLevel)];
        const Kind& texts = GetKind();
        const std::string price = GameTextIdentifiers::LocaliseCost(cost);
        PopupData question;
        question.m_popupID = CoreFramework::PopupIdentifiers::k_gameQuestionProminent;
        question.m_header = LocalisationExtension::LocaliseGame(texts.header);
        // The first purchase has a text of its own. Both texts are given the price and the benefit
        // of the level being bought, which is one above the current one.
        question.m_body = LocalisationExtension::LocaliseGame(m_currentLevel == 0 ? texts.bodyFirst : texts.body, price, GetBenefit(m_currentLevel + 1));
        question.m_confirm = price;
        const Kind* kind = &texts;
        // The callback must not capture this, as the controller may go while the question is open.
        // It takes the level asked for, the enclosure's id and the cost by value, and the
        // controller only weakly.
        m_transactionService->TryToSpend(question, TransactionData(cost),
                                         [kind, categoryID = m_categoryData->m_id, asked = m_currentLevel, cost, weak = Weak(this)](bool paid) {
                                             if (paid) OnPaid(*kind, categoryID, asked, cost, weak);
                                         });
    }

    void BoostBuildingController::OnPaid(const Kind& kind, const std::string& categoryID, int32_t askedLevel, const CoreFramework::CurrencyItem& cost,
                                         std::weak_ptr<BoostBuildingController> weak)
    {
        // The services are looked up afresh, since a static method has no controller whose members
        // it could rely on.
        auto* categories = GlobalDirector::FindService<CategoryService>();
        if (!categories) return;
        // The saved record decides, not a controller's copy. If two questions are both asked at
        // level 1, the first paid answer raises the record to 2; the second still expects 1, finds
        // 2 and is refunded.
        if (kind.getLevel(*categories, categoryID) != askedLevel)
        {
            Platform::Log::Warning(std::string("Boost building: level ") + std::to_string(askedLevel + 1) + " of " + kind.metricsItem + " in " +
                                   categoryID + " was bought already; the payment goes back");
            if (auto* bank = GlobalDirector::FindService<CoreFramework::BankService>()) bank->Deposit(cost);
            return;
        }
        std::shared_ptr<BoostBuildingController> live = weak.lock();
        // A live controller takes over only while its own level is the one asked about. One that
        // is disposed or stands at another level is left alone, and the purchase is recorded
        // below.
        if (live && !live->IsDisposed() && live->m_currentLevel == askedLevel) return live->OnPurchased(cost);
        if (auto* metrics = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>())
            metrics->LogEvent(DazudodarUvevoro::MetricsIdentifiers::k_eventUnlock, kind.metricsItem, cost);
        // Without a controller there are no particles, reveal or reload. A building created later
        // reads this level in its constructor.
        kind.setLevel(*categories, categoryID, askedLevel + 1);
    }

    void BoostBuildingController::OnPurchased(const CoreFramework::CurrencyItem& cost)
    {
        const Kind& kind = GetKind();
        if (m_metricsService) m_metricsService->LogEvent(DazudodarUvevoro::MetricsIdentifiers::k_eventUnlock, kind.metricsItem, cost);
        // m_categoryData is set by now, since BuyNextLevel asks nothing without it. The record is
        // written while m_currentLevel still holds the old level: from 0, level 1 is saved here
        // and the copy follows below.
        if (m_categoryService) kind.setLevel(*m_categoryService, m_categoryData->m_id, m_currentLevel + 1);
        if (m_view.Get()) ParticleUtils::SpawnParticles(ParticleIdentifiers::k_reveal, ViewPosition());
        RevealUnlocked();
        ++m_currentLevel;
        // The reload comes last, so that the states it leads to see the raised level.
        m_fsm.ExecuteAction(k_actionReload);
    }

    // --- Ticket hut ---

    CapacityBoostBuildingController::CapacityBoostBuildingController(CoreFramework::LocalDirector* localDirector, UpgradableView* view,
                                                                     std::shared_ptr<CategoryData> categoryData)
        : BoostBuildingController(localDirector, view, std::move(categoryData))
    {
        // Without the settings service the price list stays empty, and without an enclosure or its
        // service the level stays 0.
        if (m_settingsService) m_upgrades = m_settingsService->CapacityUpgrades();
        if (m_categoryData && m_categoryService) m_currentLevel = m_categoryService->GetTicketHutLevel(m_categoryData->m_id);
    }

    const BoostBuildingController::Kind& CapacityBoostBuildingController::GetKind() const
    {
        // The lambdas capture nothing, which lets them turn into the plain function pointers Kind
        // holds. Being static, the data outlives the controller, so a late answer can still use
        // it.
        static const Kind kind{GameTextIdentifiers::k_capacityBoostHeader,
                               GameTextIdentifiers::k_capacityBoostBody,
                               GameTextIdentifiers::k_capacityBoostBodyFirst,
                               GameTextIdentifiers::k_capacityBoostMax,
                               "building_capacity",
                               [](const CategoryService& categories, const std::string& id) { return categories.GetTicketHutLevel(id); },
                               [](CategoryService& categories, const std::string& id, int32_t level) { categories.SetTicketHutLevel(id, level); }};
        return kind;
    }

    // The player is shown the whole capacity at the level being bought, not the gain over the
    // present one.
    std::string CapacityBoostBuildingController::GetBenefit(int32_t level) const { return std::to_string(CategoryModel::GetCapacity(level)); }

    // --- Vending machine ---

    RateBoostBuildingController::RateBoostBuildingController(CoreFramework::LocalDirector* localDirector, UpgradableView* view,
                                                             std::shared_ptr<CategoryData> categoryData)
        : BoostBuildingController(localDirector, view, std::move(categoryData))
    {
        if (m_settingsService) m_upgrades = m_settingsService->RateUpgrades();
        // This reads the same record that this kind's getLevel reads, so a fresh controller agrees
        // with the check in OnPaid.
        if (m_categoryData && m_categoryService) m_currentLevel = m_categoryService->GetVendingMachineLevel(m_categoryData->m_id);
    }

    const BoostBuildingController::Kind& RateBoostBuildingController::GetKind() const
    {
        // The getter and the setter have to name the same building: OnPaid compares through one
        // and saves through the other.
        static const Kind kind{GameTextIdentifiers::k_rateBoostHeader,
                               GameTextIdentifiers::k_rateBoostBody,
                               GameTextIdentifiers::k_rateBoostBodyFirst,
                               GameTextIdentifiers::k_rateBoostMax,
                               "building_rate",
                               [](const CategoryService& categories, const std::string& id) { return categories.GetVendingMachineLevel(id); },
                               [](CategoryService& categories, const std::string& id, int32_t level) { categories.SetVendingMachineLevel(id, level); }};
        return kind;
    }

    // The level does not matter here, as each one is described by the same step.
    std::string RateBoostBuildingController::GetBenefit(int32_t /*level*/) const
    {
        // Rounding comes before the cast, which would cut a product just short of a whole number
        // down to the one below. An increase of 0.25 gives 25.
        return std::to_string(static_cast<int32_t>(std::nearbyint(k_increase * 100.0f)));
    }
}
