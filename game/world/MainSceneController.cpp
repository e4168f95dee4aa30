#include "game/world/MainSceneController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/CurrencyItem.h"
#include "framework/data/JsonException.h"
#include "framework/util/TweenUtils.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/model/RewardService.h"
#include "game/world/MainSceneView.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/AttributionService.h"
#include "overlay/social/UserMessageService.h"
#include "platform/core/Log.h"
#include "platform/engine/Transform.h"
#include "platform/ui/TweenShortcuts.h"

namespace Murro
{
    using namespace CoreFramework;

    namespace
    {
        template <class T>
        T* GlobalService()
        {
            ServiceSupplier* services = GlobalDirector::HasInstance() ? GlobalDirector::GetInstance()->GetServiceSupplier() : nullptr;
            return FindService<T>(services);
        }

        // Waits a frame at a time until the step's callback has come; one that came at once costs no frame.
        Platform::Routine UntilContinued(std::shared_ptr<MainSceneController::Welcome> welcome)
        {
            while (!welcome->m_canContinue) co_await Platform::WaitForNextFrame{};
        }
    }

    MainSceneController::MainSceneController(MainSceneView* view) : m_view(view) {}

    MainSceneController::~MainSceneController()
    {
        CoreFramework::TweenUtils::Stop(m_introTween, false);
        StopListeningForRewards();
        if (m_welcomeRoutine) GlobalDirector::CancelRoutine(m_welcomeRoutine);
        m_welcome->m_running = false;
    }

    void MainSceneController::PlayIntro()
    {
        ++m_playedIntros;
        Platform::Log::Info("Park map: panning to the entrance");
        MainSceneView* view = m_view.Get();
        Platform::Transform* camera = view ? view->CameraTransform() : nullptr;
        if (!camera) return;
        CoreFramework::TweenUtils::Stop(m_introTween, false);
        m_introTween = Platform::TweenShortcuts::Move(*camera, view->EntrancePosition(), k_introDuration).SetEase(Platform::Ease::InOutSine);
    }

    // ------------------------------------------------------------- welcome

    bool MainSceneController::IsWelcoming() const { return m_welcome->m_running; }

    void MainSceneController::StartWelcome()
    {
        if (m_welcome->m_running) return;
        m_welcome->m_running = true;
        m_welcome->m_canContinue = true;
        m_welcomeRoutine = GlobalDirector::ExecuteRoutine(ShowEntrancePopups(m_welcome));
    }

    Platform::Routine MainSceneController::ShowEntrancePopups(std::shared_ptr<Welcome> welcome)
    {
        co_await ShowWaitingMessages(welcome);
        auto* progress = GlobalService<DazudodarUvevoro::PlayerProgressionService>();
        if (progress && progress->TutorialDone()) co_await RedeemReferralRewards(welcome);
        welcome->m_running = false;
        Platform::Log::Info("Park map: welcome done");
    }

    Platform::Routine MainSceneController::ShowWaitingMessages(std::shared_ptr<Welcome> welcome)
    {
        auto* inbox = GlobalService<DazudodarUvevoro::UserMessageService>();
        welcome->m_messagesLeft = inbox ? inbox->GetMessageAmount() : 0;
        while (welcome->m_messagesLeft > 0 && inbox)
        {
            welcome->m_canContinue = false;
            inbox->DisplayFirstMessage([welcome](int left) {
                welcome->m_messagesLeft = left;
                welcome->m_canContinue = true;
            });
            co_await UntilContinued(welcome);
        }
    }

    Platform::Routine MainSceneController::RedeemReferralRewards(std::shared_ptr<Welcome> welcome)
    {
        auto* attribution = GlobalService<DazudodarUvevoro::AttributionService>();
        if (!attribution) co_return;
        welcome->m_canContinue = false;
        attribution->TryRedeemReferralRewards([welcome] { welcome->m_canContinue = true; });
        co_await UntilContinued(welcome);
    }

    // --------------------------------------------------------- link rewards

    void MainSceneController::ListenForRewards()
    {
        auto* attribution = GlobalService<DazudodarUvevoro::AttributionService>();
        if (!attribution || m_listening) return;
        m_listening = true;
        attribution->ListenForRewards(Platform::Delegate<const Json::JsonDictionary&>::Bind(this, &MainSceneController::OnRewardReceived));
    }

    void MainSceneController::StopListeningForRewards()
    {
        if (!m_listening) return;
        m_listening = false;
        if (auto* attribution = GlobalService<DazudodarUvevoro::AttributionService>())
            attribution->StopListeningForRewards(Platform::Delegate<const Json::JsonDictionary&>::Bind(this, &MainSceneController::OnRewardReceived));
    }

    void MainSceneController::OnRewardReceived(const Json::JsonDictionary& reward)
    {
        CurrencyItem item;
        try
        {
            item.Deserialize(reward);
        }
        catch (const Json::JsonException& e)
        {
            Platform::Log::Error(std::string("Park map: a link reward that is no currency item: ") + e.what());
            return;
        }
        if (item.m_value <= 0 || item.m_currencyID.empty()) return;
        const std::string* from = reward.Get(DazudodarUvevoro::AttributionService::k_keyFrom).TryString();
        const bool* allowDouble = reward.Get(DazudodarUvevoro::AttributionService::k_keyAllowDouble).TryBool();
        RewardData data;
        data.m_currency = item;
        data.m_allowDouble = allowDouble && *allowDouble;
        data.m_body = DazudodarUvevoro::LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_linkReward, from ? *from : std::string());
        if (auto* rewards = GlobalService<RewardService>()) rewards->ShowRewardInTurn(data, {});
    }
}
