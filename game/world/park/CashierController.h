#pragma once

#include "framework/data/CurrencyItem.h"
#include "game/world/park/UnlockableController.h"

namespace CoreFramework
{
    class BankService;
}

namespace DazudodarUvevoro
{
    class MetricsService;
}

namespace Murro
{
    class GameSettingsService;

    // The park map's cashier: bought once for the tuning's price, then a tap
    // collects the coins of every built enclosure at once and flies them to
    // the top panel, whose counters show them when they land.
    class CashierController : public UnlockableController
    {
    public:
        CashierController(CoreFramework::LocalDirector* localDirector, UnlockableView* view);

        bool IsUnlocked() const override;
        bool IsMaxed() const override { return IsUnlocked(); }

        // What the last tap collected (tests, the log).
        const CoreFramework::CurrencyItem& LastCollected() const { return m_lastCollected; }

    protected:
        void OnTappedLocked(const std::string& name) override;
        void OnTappedUnlocked(const std::string& name) override;

    private:
        void OnPurchased(const CoreFramework::CurrencyItem& cost);

        CoreFramework::BankService* m_bankService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        CoreFramework::CurrencyItem m_lastCollected{"credits", 0};
    };
}
