#pragma once

#include "framework/core/Service.h"
#include "game/model/BeekeepingModel.h"
#include "platform/core/Event.h"

#include <functional>
#include <memory>

namespace CoreFramework
{
    class BankService;
    class PopupService;
}

namespace DazudodarUvevoro
{
    class MetricsService;
}

namespace Murro
{
    class BeekeepingModel;
    class GameProgressService;
    class GameTransactionService;
    class GameSettingsService;

    // The bee hive's daily rules over the progress record's hive: once the
    // tutorial is done, each calendar day (of the device's local clock) on
    // which the player comes back one more bee joins (up to 20) and the hive
    // first makes as much honey as it had bees (up to 100). A skipped day
    // puts the bees at risk: they are saved for one premium each, or lost.
    // A full pot is collected for the tuning's hive reward.
    //
    // Saving the bees goes through the spending flow: a player who cannot
    // pay is offered the shop and asked again, and declining loses them.
    //
    // Main thread only.
    class BeekeepingService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(BeekeepingService, "Murro.BeekeepingService")

        static constexpr int k_maxBees = BeekeepingModel::k_maxBees;
        static constexpr int k_maxHoney = BeekeepingModel::k_maxHoney;

        Platform::Event<> OnHiveFull;
        Platform::Event<> OnCollected;
        Platform::Event<> OnBeeAmountChanged;

        using Callback = std::function<void()>;

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        BeekeepingModel& GetBeekeepingModel() const;

        // The player came back on the day after the hive's day.
        bool IsReady() const;
        // At least one whole day was skipped.
        bool IsExpired() const;
        bool IsFullHive() const;
        bool IsFullHoney() const;

        void ReceiveBee();
        void ProduceHoney();
        // Only with a full pot.
        void CollectHoney();

        // The daily visit; the callback runs once its popups are done.
        void ShowHiveProgress(Callback callback);
        void ShowReceiveBee(Callback callback);

    private:
        void OfferToSaveBees(Callback callback);

        CoreFramework::PopupService* m_popupService = nullptr;
        GameTransactionService* m_transactionService = nullptr;
        DazudodarUvevoro::MetricsService* m_metricsService = nullptr;
        GameProgressService* m_progressService = nullptr;
        GameSettingsService* m_settingsService = nullptr;
        BeekeepingModel* m_beekeepingModel = nullptr;
        std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    };
}
