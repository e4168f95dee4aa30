#pragma once

#include "framework/core/Controller.h"
#include "framework/core/FSM.h"
#include "framework/core/FSMData.h"
#include "overlay/core/ui/PageData.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <string_view>

namespace CoreFramework
{
    class InputService;
    class PopupService;
    class PopupView;
    class PopupYesNoView;
}

namespace DazudodarUvevoro
{
    class AudioService;
    class OverlayLocalDirector;
    class PageView;

    // The base of every overlay page's controller. A page goes None ->
    // Initialising -> Refreshing -> Idling on its first showing and Idling ->
    // Refreshing -> Idling on every later one; it shows its view on reaching
    // Idling when it is still meant to be shown, and hears the back key while
    // it idles. Hiding a page does not stop a load that runs: it finishes out
    // of sight.
    //
    // Every page controller class offers the constructor (director, view);
    // make them with Controller::Create.
    class PageController : public CoreFramework::Controller
    {
    public:
        class PageControllerFSM : public CoreFramework::FSMData
        {
        public:
            enum class State { None = 0, Initialising = 1, Refreshing = 2, Idling = 3 };
            enum class Action { Initialise = 0, Refresh = 1, Idle = 2 };

            PageControllerFSM();
        };
        using State = PageControllerFSM::State;
        using Action = PageControllerFSM::Action;

        PageController(CoreFramework::LocalDirector* localDirector, PageView* pageView);
        ~PageController() override;

        // Raised each time the page enters Idling.
        Platform::Event<PageController*> OnPageReady;

        // The machine's update: UpdateIdlingState while idling.
        void Update() override;

        // Called by the overlay director on page changes.
        void RequestShow();
        void RequestHide();

        // Idle and showing its data; false while refreshing.
        bool IsReady() const { return m_ready; }
        bool IsVisible() const { return m_visible; }
        State GetState() const;
        PageView* GetPageView() const { return m_pageView.Get(); }

        // The data of a page change, given before the page is shown.
        virtual void SetPageData(const PageData& data);

    protected:
        void OnDispose() override;

        // The page's first load; calls `callback` when done.
        virtual void InitialiseInternal(Platform::Action callback) = 0;
        // The page's refresh; the base calls back at once.
        virtual void RefreshInternal(Platform::Action callback);
        // A main page closes the overlay; a page of detail goes back to its list.
        virtual void OnBackButtonPressed();
        // Entry and exit of Idling: subclasses that override them call the base first.
        virtual void StartIdlingState();
        virtual void UpdateIdlingState() {}
        virtual void EndIdlingState();

        // The back key while this page idles: ignored while the overlay's
        // loading cover shows or a popup is displayed.
        void OnBackButtonRequest();

        // The overlay's loading cover with the tab bar locked, while this is the current page.
        void ShowLoading();
        // Takes it away and unlocks the tab bar, once this page is ready.
        void HideLoading();
        // The popups of the pages ("PopupInfo", "PopupYesNo"), queued as
        // layerable with their texts; null without a popup service.
        CoreFramework::PopupView* QueueInfo(std::string_view header, std::string_view body);
        CoreFramework::PopupYesNoView* QueueQuestion(std::string_view header, std::string_view body);

        Platform::Handle<OverlayLocalDirector> m_overlayDirector;
        CoreFramework::PopupService* m_popupService = nullptr;
        AudioService* m_audioService = nullptr;
        CoreFramework::InputService* m_inputService = nullptr;
        CoreFramework::FSM<PageControllerFSM> m_fsm;
        Platform::Handle<PageView> m_pageView;
        bool m_ready = false;
        bool m_visible = false;

    private:
        void StartInitialisingState();
        void StartRefreshingState();
        // A callback for a load that may end after the page was disposed: it
        // fires the action only while the page is there.
        Platform::Action Then(Action action);
        void AddBackButtonListener();
        void RemoveBackButtonListener();
    };

    std::string_view ToString(PageController::State state);
    std::string_view ToString(PageController::Action action);
}
