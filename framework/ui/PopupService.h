#pragma once

#include "framework/core/Service.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"

#include <map>
#include <string>
#include <vector>

namespace Platform
{
    class GameObject;
    class Transform;
}

namespace CoreFramework
{
    class PopupView;

    // Creates every popup by id and decides which queued popups show and in
    // which order they are drawn, on one screen-wide layer kept across scene
    // loads. Three queues: the normal queue shows its popups one after
    // another (a layerable popup may show over a coverable one before it);
    // the priority and the toast queue each show their first popup only.
    // After every change of a queue the visibility and the drawing order are
    // worked out again from scratch.
    //
    // A popup leaves its queue at the end of its dismiss sequence, or at once
    // when it is dismissed through the service; so the next popup of a queue
    // appears only once the one before it has fully closed, unless the
    // service dismissed that one.
    class PopupService : public Service
    {
    public:
        PLATFORM_TYPE(PopupService, "CoreFramework.PopupService")

        static constexpr const char* k_popupTemplatesPath = "Prefabs/Popups/";
        static constexpr const char* k_popupCanvasName = "PopupCanvas";
        static constexpr int k_popupCanvasSortOrder = 20;

        // The ids framework code queues; the game replaces them at start-up.
        static inline std::string InfoID = "PopupInfo";
        static inline std::string QuestionID = "PopupYesNo";
        static inline std::string RateID = "PopupRate";
        // A packaged template of the layer itself; the layer is built in code when empty.
        static inline std::string TemplatePath;

        // The game's own update popups, else the question and the information popup.
        static std::string UpdateSuggestedID();
        static void SetUpdateSuggestedID(const std::string& id) { s_updateSuggested = id; }
        static std::string UpdateForcedID();
        static void SetUpdateForcedID(const std::string& id) { s_updateForced = id; }
        // Restores the default ids (tests start a new run).
        static void ResetStatics();

        void OnCompleteInitialisation() override;

        // The new popup, hidden and queued, or null (logged) when it could
        // not be created; it shows as soon as the queue rules allow.
        PopupView* QueuePopup(const std::string& popupID, bool layerable = false);
        PopupView* QueuePriorityPopup(const std::string& popupID);
        PopupView* QueueToastPopup(const std::string& popupID);
        // Null also when the template makes a popup of another kind, which
        // is then taken away again unseen (a caller could not answer it).
        template <class T>
        T* QueuePopup(const std::string& popupID, bool layerable = false)
        {
            PopupView* popup = QueuePopup(popupID, layerable);
            T* typed = dynamic_cast<T*>(popup);
            if (popup && !typed) DiscardPopup(popup, popupID);
            return typed;
        }

        // Starts the popup's dismissal and takes it out of the normal (else
        // the priority) queue at once; a toast stays queued until its
        // dismiss sequence ends. Null only updates the visibilities.
        void DismissPopup(PopupView* popupView);
        // Every shown popup of the normal queue (last first), every priority
        // popup (last first), then the first toast.
        void DismissDisplayedPopups();
        // Takes the view out of the queue its flags name (the view's dismiss
        // sequence does this at its end); nothing when it is not there.
        void RemovePopup(PopupView* popupView);
        // Out of its queue and destroyed, with an error naming the template.
        void DiscardPopup(PopupView* popupView, const std::string& popupID);

        // A popup waits or shows in the normal or the priority queue.
        bool HasPopupDisplayed() const;
        bool HasToastDisplayed() const;
        bool IsEnabled() const { return m_enabled; }
        // Disabled, every queued popup is hidden.
        void SetEnabled(bool enabled);

        // A template built in code; it wins over the one registered under
        // "Prefabs/Popups/" + id.
        void RegisterPopupTemplate(const std::string& popupID, Platform::TemplateBuilder popupTemplate);

        // The popup layer's transform, or null before the layer exists.
        Platform::Transform* CanvasTransform() const;

        // The queues, front first (tests, the benchmark).
        std::vector<PopupView*> NormalQueue() const { return Live(m_popupQueue); }
        std::vector<PopupView*> PriorityQueue() const { return Live(m_priorityPopupQueue); }
        std::vector<PopupView*> ToastQueue() const { return Live(m_toastsPopupQueue); }

    private:
        using Queue = std::vector<Platform::Handle<PopupView>>;

        void CreateCanvas();
        PopupView* CreatePopup(const std::string& popupID);
        PopupView* Enqueue(const std::string& popupID, bool layerable, bool priority, bool toast, Queue& queue);
        void UpdatePopupVisiblities();
        void UpdatePopupOrders();
        static bool Remove(Queue& queue, PopupView* popupView);
        static std::vector<PopupView*> Live(const Queue& queue);
        // Drops the views that were destroyed without passing through the service.
        void Prune();

        static inline std::string s_updateSuggested;
        static inline std::string s_updateForced;

        Platform::Handle<Platform::GameObject> m_popupCanvasObject;
        std::map<std::string, Platform::TemplateBuilder> m_popupTemplates;
        Queue m_popupQueue;
        Queue m_priorityPopupQueue;
        Queue m_toastsPopupQueue;
        bool m_enabled = true;
    };
}
