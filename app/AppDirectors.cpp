#include "app/AppDirectors.h"

#include "framework/core/InputService.h"
#include "framework/core/MessageService.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/data/BankService.h"
#include "framework/data/SaveService.h"
#include "framework/ui/FadeTransitionView.h"
#include "framework/ui/SceneService.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

namespace Murro
{
    using namespace CoreFramework;

    void AppGlobalDirector::OnStartAddServicesState()
    {
        m_serviceSupplier->RegisterService<SceneService>();
        m_serviceSupplier->RegisterService<SaveService>();
        m_serviceSupplier->RegisterService<TaskSchedulerService>();
        m_serviceSupplier->RegisterService<InputService>();
        m_serviceSupplier->RegisterService<BankService>();
        m_serviceSupplier->RegisterService<MessageService>();
        std::string names;
        for (size_t i = 0; i < m_serviceSupplier->Count(); ++i)
            names += (i ? ", " : "") + std::string(m_serviceSupplier->At(i)->GetType().name);
        Platform::Log::Info("GlobalDirector registered " + std::to_string(m_serviceSupplier->Count()) + " services: " + names);
    }

    void AppGlobalDirector::StartInitialisedState()
    {
        Platform::Log::Info("GlobalDirector ready");
        GlobalDirector::StartInitialisedState();
    }

    void AppGlobalDirector::OnDirectorDispose()
    {
        Platform::Log::Info("GlobalDirector disposed");
        GlobalDirector::OnDirectorDispose();
    }

    void BootDirector::StartInitialisedState()
    {
        Platform::Log::Info("Boot scene ready");
        GlobalDirector::WaitFor(1.0, [] {
            if (auto* scenes = GlobalDirector::Service<SceneService>())
                scenes->SwitchToScene(AppScenes::k_lobby, "Fade", [] { Platform::Log::Info("Switched to the lobby"); });
        });
    }

    void BootDirector::OnDirectorDispose() { Platform::Log::Info("Boot scene director disposed"); }

    void LobbyDirector::StartInitialisedState() { Platform::Log::Info("Lobby scene ready"); }

    void LobbyDirector::OnDirectorDispose() { Platform::Log::Info("Lobby scene director disposed"); }

    void AppScenes::Register()
    {
        Platform::Resources::RegisterTemplate(GlobalDirector::k_defaultDirectorPath,
                                              [](Platform::GameObject& root) { root.AddComponent<AppGlobalDirector>(); });
        FadeTransitionView::RegisterTemplate();
        Platform::SceneManager::RegisterScene(k_boot, [](Platform::Scene&) {
            Platform::GameObject::Create("BootDirector")->AddComponent<BootDirector>();
        });
        Platform::SceneManager::RegisterScene(k_lobby, [](Platform::Scene&) {
            Platform::GameObject::Create("LobbyDirector")->AddComponent<LobbyDirector>();
        });
    }
}
