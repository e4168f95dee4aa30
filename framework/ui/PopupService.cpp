/*
 * Makes popups from a builder registered in code or from a packaged template, keeps them in three
 * queues, and works out which ones show and how they are stacked. A new popup is created under the
 * shared canvas, initialised, flagged, hidden and appended; the visibility pass that follows
 * presents it if the rules allow. The view runs its own opening and closing and calls RemovePopup
 * when it has closed, which gives the next popup its turn. The queues hold handles, so a view
 * destroyed elsewhere drops out at the next pass.
 */
#include "framework/ui/PopupService.h"

#include "framework/remote/ResourceUtils.h"
#include "framework/ui/PopupView.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayer.h"

#include <algorithm>
#include <exception>

namespace CoreFramework
{
    // The fallback is chosen at each call, so a game that replaces QuestionID later still gets its
    // own popup here.
    std::string PopupService::UpdateSuggestedID() { return s_updateSuggested.empty() ? QuestionID : s_updateSuggested; }

    std::string PopupService::UpdateForcedID() { return s_updateForced.empty() ? InfoID : s_updateForced; }

    // Only the class-wide ids and the path are reset; the queues and registered builders belong to
    // the instance and stay.
    void PopupService::ResetStatics()
    {
        InfoID = "PopupInfo";
        QuestionID = "PopupYesNo";
        RateID = "PopupRate";
        TemplatePath.clear();
        s_updateSuggested.clear();
        s_updateForced.clear();
    }

    void PopupService::OnCompleteInitialisation() { CreateCanvas(); }

    void PopupService::CreateCanvas()
    {
        Platform::GameObject* canvas = nullptr;
        if (!TemplatePath.empty()) canvas = ResourceUtils::LoadAndInstantiate(TemplatePath);
        // Reached without a path and also when loading the packaged layer gave nothing, so the
        // layer built in code serves both cases.
        if (!canvas)
        {
            canvas = Platform::GameObject::Create(k_popupCanvasName);
            canvas->AddComponent<Platform::UILayer>()->SetSortOrder(k_popupCanvasSortOrder);
            auto* scaler = canvas->AddComponent<Platform::UI::CanvasScaler>();
            scaler->SetReferenceResolution(Platform::UI::CanvasScaler::k_defaultReference);
            scaler->SetMatchWidthOrHeight(0.5f);
            // The popups take the pointer.
            canvas->AddComponent<Platform::UI::Raycaster>();
        }
        canvas->SetName(k_popupCanvasName);
        Platform::SceneManager::DontDestroyOnLoad(canvas);
        m_popupCanvasObject = canvas;
    }

    Platform::Transform* PopupService::CanvasTransform() const
    {
        Platform::GameObject* canvas = m_popupCanvasObject.Get();
        return canvas ? &canvas->GetTransform() : nullptr;
    }

    void PopupService::RegisterPopupTemplate(const std::string& popupID, Platform::TemplateBuilder popupTemplate)
    {
        // A second registration under the same id replaces the first; popups already made from the
        // old builder are not touched.
        m_popupTemplates[popupID] = std::move(popupTemplate);
    }

    PopupView* PopupService::CreatePopup(const std::string& popupID)
    {
        // Made straight under the layer: a UI rectangle laid out at the
        // scene root first would carry that placement over as an offset.
        Platform::GameObject* canvas = m_popupCanvasObject.Get();
        Platform::GameObject* instance = nullptr;
        auto registered = m_popupTemplates.find(popupID);
        // An entry with an empty builder counts as unregistered, and the packaged template is
        // tried instead.
        if (registered != m_popupTemplates.end() && registered->second)
        {
            Platform::TemplateBuilder builder = registered->second; // the builder may register templates itself
            Platform::Engine& engine = Platform::Engine::Instance();
            engine.BeginBuild();
            instance = canvas ? canvas->CreateChild(popupID) : Platform::GameObject::Create(popupID);
            try
            {
                builder(*instance);
            }
            catch (const std::exception& e)
            {
                // The exception stops here so that EndBuild still runs and closes what BeginBuild
                // opened. The object made so far goes on to the checks below.
                Platform::Log::Error("Building the popup '" + popupID + "' failed: " + e.what());
            }
            engine.EndBuild();
        }
        else
        {
            // For the id "PopupInfo" the path is "Prefabs/Popups/PopupInfo".
            instance = canvas ? ResourceUtils::LoadAndInstantiate(k_popupTemplatesPath + popupID, canvas)
                              : ResourceUtils::LoadAndInstantiate(k_popupTemplatesPath + popupID);
        }
        if (!instance)
        {
            Platform::Log::Error("Failed to load popup prefab '" + popupID + "'");
            return nullptr;
        }
        PopupView* view = instance->GetComponent<PopupView>();
        if (!view)
        {
            Platform::Log::Error("Failed to get PopupView component from object '" + instance->GetName() + "'");
            // Nothing would ever show or destroy it.
            Platform::Object::Destroy(instance);
            return nullptr;
        }
        // Runs before the view is queued, because presenting needs the services that this call
        // looks up.
        view->Initialise();
        instance->SetName(popupID);
        return view;
    }

    PopupView* PopupService::Enqueue(const std::string& popupID, bool layerable, bool priority, bool toast, Queue& queue)
    {
        PopupView* view = CreatePopup(popupID);
        if (!view) return nullptr;
        // The flags must be in place before the view is queued: the visibility pass reads
        // m_layerable, and RemovePopup picks the queue by the other two.
        view->m_layerable = layerable;
        view->m_priority = priority;
        view->m_toast = toast;
        // Present ends at once for a view that is already shown, so without this the opening
        // sequence would never start.
        view->Hide();
        queue.emplace_back(view);
        UpdatePopupVisiblities();
        return view;
    }

    PopupView* PopupService::QueuePopup(const std::string& popupID, bool layerable)
    {
        return Enqueue(popupID, layerable, false, false, m_popupQueue);
    }

    PopupView* PopupService::QueuePriorityPopup(const std::string& popupID) { return Enqueue(popupID, true, true, false, m_priorityPopupQueue); }

    PopupView* PopupService::QueueToastPopup(const std::string& popupID) { return Enqueue(popupID, true, false, true, m_toastsPopupQueue); }

    bool PopupService::Remove(Queue& queue, PopupView* popupView)
    {
        auto it = std::find_if(queue.begin(), queue.end(), [popupView](const auto& entry) { return entry.Get() == popupView; });
        if (it == queue.end()) return false;
        queue.erase(it);
        return true;
    }

    std::vector<PopupView*> PopupService::Live(const Queue& queue)
    {
        // The result is a snapshot: DismissDisplayedPopups walks it while each dismissal changes
        // the queue itself.
        std::vector<PopupView*> views;
        for (const auto& entry : queue)
            if (PopupView* view = entry.Get()) views.push_back(view);
        return views;
    }

    void PopupService::Prune()
    {
        // The order of the remaining entries is kept, so the front is again the oldest living
        // popup, which the visibility pass relies on.
        for (Queue* queue : {&m_popupQueue, &m_priorityPopupQueue, &m_toastsPopupQueue})
            std::erase_if(*queue, [](const auto& entry) { return !entry; });
    }

    void PopupService::DismissPopup(PopupView* popupView)
    {
        if (popupView)
        {
            popupView->RequestDismiss();
            // When the view calls RemovePopup at the end of its sequence it is no longer found, so
            // that call brings no further visibility pass.
            if (!Remove(m_popupQueue, popupView)) Remove(m_priorityPopupQueue, popupView);
        }
        UpdatePopupVisiblities();
    }

    void PopupService::DismissDisplayedPopups()
    {
        // Each dismissal updates the visibilities, which may show a popup
        // further ahead; that one is then dismissed too when it is reached.
        for (size_t i = m_popupQueue.size(); i-- > 0;)
        {
            // The pass inside DismissPopup also prunes dead entries, so the queue can lose more
            // than one. With three entries and the first one dead, dismissing index 2 leaves one
            // entry; index 1 is then skipped and index 0 still handled.
            if (i >= m_popupQueue.size()) continue;
            PopupView* view = m_popupQueue[i].Get();
            if (view && view->IsShown()) DismissPopup(view);
        }
        std::vector<PopupView*> priority = PriorityQueue();
        for (auto it = priority.rbegin(); it != priority.rend(); ++it) DismissPopup(*it);
        std::vector<PopupView*> toasts = ToastQueue();
        if (!toasts.empty()) DismissPopup(toasts.front());
        UpdatePopupVisiblities();
    }

    void PopupService::RemovePopup(PopupView* popupView)
    {
        if (!popupView) return;
        Queue& queue = popupView->m_toast ? m_toastsPopupQueue : (popupView->m_priority ? m_priorityPopupQueue : m_popupQueue);
        if (Remove(queue, popupView)) UpdatePopupVisiblities();
    }

    void PopupService::DiscardPopup(PopupView* popupView, const std::string& popupID)
    {
        if (!popupView) return;
        Platform::Log::Error("PopupService: the template \"" + popupID + "\" makes a popup of another kind; it is not shown");
        // Taken out before it is destroyed, so the next popup in the queue can already be
        // presented.
        RemovePopup(popupView);
        Platform::Object::Destroy(&popupView->GetGameObject());
    }

    bool PopupService::HasPopupDisplayed() const { return !Live(m_popupQueue).empty() || !Live(m_priorityPopupQueue).empty(); }

    bool PopupService::HasToastDisplayed() const { return !Live(m_toastsPopupQueue).empty(); }

    void PopupService::SetEnabled(bool enabled)
    {
        m_enabled = enabled;
        UpdatePopupVisiblities();
    }

    void PopupService::UpdatePopupVisiblities()
    {
        Prune();
        // Popups keep their places while disabled. Enabling runs the full pass, and those allowed
        // to show play their opening again.
        if (!m_enabled)
        {
            for (Queue* queue : {&m_popupQueue, &m_priorityPopupQueue, &m_toastsPopupQueue})
                for (PopupView* view : Live(*queue)) view->Hide();
            return;
        }
        // Take A, B, C and D, all coverable, where only B and D are layerable. A shows, B shows
        // over it, C is hidden, and D stays hidden too although it is layerable, since nothing may
        // overtake a waiting popup.
        bool shown = false;
        bool hideRest = false;
        for (PopupView* view : Live(m_popupQueue))
        {
            if (hideRest || (shown && !view->m_layerable))
            {
                view->Hide();
                hideRest = true;
                continue;
            }
            view->RequestPresent();
            shown = true;
            hideRest = !view->m_coverable;
        }
        // These two queues do not look at the normal one, so a normal popup, a priority popup and
        // a toast can be on screen together.
        if (PopupView* first = m_priorityPopupQueue.empty() ? nullptr : m_priorityPopupQueue.front().Get()) first->RequestPresent();
        if (PopupView* first = m_toastsPopupQueue.empty() ? nullptr : m_toastsPopupQueue.front().Get()) first->RequestPresent();
        UpdatePopupOrders();
    }

    void PopupService::UpdatePopupOrders()
    {
        // Each view is moved to the front of the siblings, so the last one moved ends up first.
        // With normal A and B, priority P and toast T the moves are T, P, B, A, which leaves A, B,
        // P, T: later popups lie over earlier ones, and toasts over everything else here.
        for (const Queue* queue : {&m_toastsPopupQueue, &m_priorityPopupQueue, &m_popupQueue})
            for (auto it = queue->rbegin(); it != queue->rend(); ++it)
                if (PopupView* view = it->Get()) view->GetGameObject().SetAsFirstSibling();
    }
}
