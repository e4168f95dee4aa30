/*
 * Queues requests to instantiate packaged templates and runs them with a cap on how many are in
 * progress. RequestLoad appends a request and calls CheckRequests, which takes one from the front
 * and passes it, through the task scheduler when there is one, to ExecuteRequest. ResourceUtils
 * answers in a later frame, and OnRequestExecuted then frees the slot and checks the queue again,
 * so a finished load pulls in the next. Cancelling affects only requests still in the queue.
 */
#include "framework/remote/ResourceService.h"

#include "framework/core/Director.h"
#include "framework/core/TaskSchedulerService.h"
#include "framework/remote/ResourceUtils.h"
#include "platform/engine/GameObject.h"

namespace CoreFramework
{
    ResourceService::ResourceService() = default;

    ResourceService::~ResourceService() { *m_alive = false; }

    void ResourceService::OnCompleteInitialisation()
    {
        m_taskScheduler = m_ownerDirector ? m_ownerDirector->GetService<TaskSchedulerService>() : nullptr;
    }

    // Tasks already scheduled see the cleared flag and return without calling back, while loads
    // handed to ResourceUtils still answer their requesters but no longer touch the count.
    void ResourceService::OnUnregister()
    {
        *m_alive = false;
        m_loadingQueue.clear();
        m_taskScheduler = nullptr;
    }

    void ResourceService::RequestLoad(const std::string& path, Platform::GameObject* parent, InstanceCallback callback)
    {
        RequestLoad(path, parent, std::string(), std::move(callback));
    }

    void ResourceService::RequestLoad(const std::string& path, Platform::GameObject* parent, const std::string& name, InstanceCallback callback)
    {
        auto request = std::make_shared<LoadRequest>();
        request->m_path = path;
        request->m_parent = Platform::Handle<Platform::GameObject>(parent);
        // Kept beside the handle, which yields null both for no parent and for a destroyed one;
        // this flag tells the scene root from a lost parent.
        request->m_hasParent = parent != nullptr;
        request->m_name = name;
        request->m_callback = std::move(callback);
        m_loadingQueue.push_back(std::move(request));
        CheckRequests();
    }

    void ResourceService::CheckRequests()
    {
        while (m_amountLoading < k_simultaneousLoading)
        {
            if (m_loadingQueue.empty())
            {
                if (m_amountLoading == 0) OnResourcesLoaded.Invoke();
                return;
            }
            // The slot is taken before the scheduled task runs, so requests made in one frame
            // count at once: of 12, ten are scheduled and two stay queued.
            ++m_amountLoading;
            std::shared_ptr<LoadRequest> request = m_loadingQueue.front();
            m_loadingQueue.pop_front();
            // A cancelled request gives its slot back and the loop goes on, so it does not use up
            // this check; its callback is not run.
            if (request->m_cancelled)
            {
                --m_amountLoading;
                continue;
            }
            if (!m_taskScheduler)
            {
                ExecuteRequest(request);
                return;
            }
            std::weak_ptr<bool> alive = m_alive;
            m_taskScheduler->ScheduleMainThreadTask([this, alive, request] {
                auto living = alive.lock();
                if (living && *living) ExecuteRequest(request);
            });
            // One check starts at most one load.
            return;
        }
    }

    void ResourceService::ExecuteRequest(const std::shared_ptr<LoadRequest>& request)
    {
        // A parent destroyed before the load starts: LoadAndInstantiateAsync answers nothing.
        Platform::GameObject* parent = request->m_hasParent ? request->m_parent.Get() : nullptr;
        if (request->m_hasParent && !parent)
        {
            if (request->m_callback) request->m_callback(nullptr);
            OnRequestExecuted();
            return;
        }
        std::weak_ptr<bool> alive = m_alive;
        ResourceUtils::LoadAndInstantiateAsync(request->m_path, parent, request->m_name, [this, alive, request](Platform::GameObject* instance) {
            // The finished load still counts during its callback, so OnResourcesLoaded is not
            // raised while that callback may be requesting more.
            if (request->m_callback) request->m_callback(instance);
            // Read only after the callback, which may itself have unregistered or destroyed the
            // service.
            auto living = alive.lock();
            if (living && *living) OnRequestExecuted();
        });
    }

    void ResourceService::OnRequestExecuted()
    {
        --m_amountLoading;
        CheckRequests();
    }

    bool ResourceService::Matches(const LoadRequest& request, Platform::GameObject* parent) const
    {
        if (!parent) return !request.m_hasParent;
        return parent->IsAlive() && request.m_parent.Get() == parent;
    }

    void ResourceService::CancelAllRequests() { m_loadingQueue.clear(); }

    void ResourceService::CancelRequestWithParent(Platform::GameObject* parent)
    {
        for (auto& request : m_loadingQueue)
        {
            if (!Matches(*request, parent)) continue;
            request->m_cancelled = true;
            return;
        }
    }

    // Marked requests stay in the queue, and in QueuedCount, until CheckRequests reaches them.
    void ResourceService::CancelAllRequestsWithParent(Platform::GameObject* parent)
    {
        for (auto& request : m_loadingQueue)
            if (Matches(*request, parent)) request->m_cancelled = true;
    }

    void ResourceService::CancelRequestWithPath(const std::string& path)
    {
        for (auto& request : m_loadingQueue)
        {
            if (request->m_path != path) continue;
            request->m_cancelled = true;
            return;
        }
    }

    void ResourceService::CancelAllRequestsWithPath(const std::string& path)
    {
        for (auto& request : m_loadingQueue)
            if (request->m_path == path) request->m_cancelled = true;
    }
}
