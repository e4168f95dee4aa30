#pragma once

#include "framework/core/Service.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace Platform
{
    class GameObject;
}

namespace CoreFramework
{
    class TaskSchedulerService;

    // Throttled loading of object templates: requests are queued and at most
    // k_simultaneousLoading loads run at once, each instantiating its template
    // in a later frame (ResourceUtils::LoadAndInstantiateAsync). Queued
    // requests can be cancelled by parent or by path; OnResourcesLoaded is
    // raised when the queue is empty and no load runs. A started load always
    // calls back once. Main thread only.
    class ResourceService : public Service
    {
    public:
        PLATFORM_TYPE(ResourceService, "CoreFramework.ResourceService")

        using InstanceCallback = std::function<void(Platform::GameObject*)>;

        static constexpr int32_t k_simultaneousLoading = 10;

        struct LoadRequest
        {
            std::string m_path;
            // The parent of the new instance; none for the scene root.
            Platform::Handle<Platform::GameObject> m_parent;
            bool m_hasParent = false;
            // An empty name keeps the template's own.
            std::string m_name;
            InstanceCallback m_callback;
            // Skipped when its turn comes.
            bool m_cancelled = false;
        };

        ResourceService();
        ~ResourceService() override;

        Platform::Event<> OnResourcesLoaded;

        void RequestLoad(const std::string& path, Platform::GameObject* parent, InstanceCallback callback);
        void RequestLoad(const std::string& path, Platform::GameObject* parent, const std::string& name, InstanceCallback callback);
        // Empties the queue; no removed request calls back. Started loads finish.
        void CancelAllRequests();
        // A parent matches when it is the same living object (none given: the
        // requests for the scene root); a destroyed parent matches nothing.
        void CancelRequestWithParent(Platform::GameObject* parent);
        void CancelAllRequestsWithParent(Platform::GameObject* parent);
        void CancelRequestWithPath(const std::string& path);
        void CancelAllRequestsWithPath(const std::string& path);

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

        // --- state, for tests and diagnostics ---
        size_t QueuedCount() const { return m_loadingQueue.size(); }
        int32_t LoadingCount() const { return m_amountLoading; }

    private:
        void CheckRequests();
        void ExecuteRequest(const std::shared_ptr<LoadRequest>& request);
        void OnRequestExecuted();
        bool Matches(const LoadRequest& request, Platform::GameObject* parent) const;

        TaskSchedulerService* m_taskScheduler = nullptr;
        std::deque<std::shared_ptr<LoadRequest>> m_loadingQueue;
        int32_t m_amountLoading = 0;
        std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    };
}
