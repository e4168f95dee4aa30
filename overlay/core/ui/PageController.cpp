/*
 * Takes one overlay page through loading, refreshing and idling with a state machine. RequestShow
 * starts it, the subclass's load and refresh each report back through a callback made by Then, and
 * that callback moves the machine on. On reaching Idling the page shows its view, listens to the
 * back key and announces that it is ready. Hiding leaves the state alone, so a page shown again is
 * only refreshed.
 */
#include "overlay/core/ui/PageController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/InputService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/core/ui/PageView.h"
#include "platform/engine/GameObject.h"

#include <memory>

namespace DazudodarUvevoro
{
    // A first show goes None, Initialising, Refreshing, Idling; a later one goes Idling,
    // Refreshing, Idling. No transition leads back to None or Initialising, so a page is
    // initialised once in its life.
    PageController::PageControllerFSM::PageControllerFSM()
    {
        AddTransitionInfo(Action::Initialise, State::None, State::Initialising);
        AddTransitionInfo(Action::Refresh, State::Initialising, State::Refreshing);
        AddTransitionInfo(Action::Refresh, State::Idling, State::Refreshing);
        AddTransitionInfo(Action::Idle, State::Refreshing, State::Idling);
        AddTransitionInfo(Action::Idle, State::Idling, State::Idling);
    }

    std::string_view ToString(PageController::State state)
    {
        switch (state)
        {
        case PageController::State::None: return "None";
        case PageController::State::Initialising: return "Initialising";
        case PageController::State::Refreshing: return "Refreshing";
        case PageController::State::Idling: return "Idling";
        }
        // Reached only by a value outside the enumerators. With no default case, compilers can
        // warn when a new state is not handled above.
        return "";
    }

    std::string_view ToString(PageController::Action action)
    {
        switch (action)
        {
        case PageController::Action::Initialise: return "Initialise";
        case PageController::Action::Refresh: return "Refresh";
        case PageController::Action::Idle: return "Idle";
        }
        return "";
    }

    // With a director of another class the cast gives null. The page then still loads, but its
    // calls to the overlay for the cover and the exit do nothing.
    PageController::PageController(CoreFramework::LocalDirector* localDirector, PageView* pageView)
        : Controller(localDirector), m_overlayDirector(dynamic_cast<OverlayLocalDirector*>(localDirector)), m_pageView(pageView)
    {
        m_popupService = CoreFramework::GlobalDirector::Service<CoreFramework::PopupService>();
        m_audioService = CoreFramework::GlobalDirector::Service<AudioService>();
        m_inputService = CoreFramework::GlobalDirector::Service<CoreFramework::InputService>();
        // The bindings reach the subclass's overrides only when they run, after construction.
        m_fsm.AddStateBinding(State::None, nullptr, nullptr, nullptr);
        // The three functions are for entering, updating and leaving the state.
        m_fsm.AddStateBinding(State::Initialising, [this] { StartInitialisingState(); }, nullptr, nullptr);
        m_fsm.AddStateBinding(State::Refreshing, [this] { StartRefreshingState(); }, nullptr, nullptr);
        m_fsm.AddStateBinding(State::Idling, [this] { StartIdlingState(); }, [this] { UpdateIdlingState(); }, [this] { EndIdlingState(); });
        m_fsm.Start(State::None);
    }

    PageController::~PageController() = default;

    PageController::State PageController::GetState() const { return static_cast<State>(m_fsm.GetCurrentState()); }

    void PageController::Update() { m_fsm.Update(); }

    // The base ignores the data; a page that depends on it has to take it in itself.
    void PageController::SetPageData(const PageData&) {}

    // With nothing to refresh the page goes on to Idling at once. A version that loads something
    // must call the callback when done, or the page stays in Refreshing and its view is not shown.
    void PageController::RefreshInternal(Platform::Action callback) { callback(); }

    void PageController::RequestShow()
    {
        // Set before the action, because a load that ends at once reaches StartIdlingState within
        // this call, and that reads the flag.
        m_visible = true;
        if (m_fsm.IsInState(State::None)) m_fsm.ExecuteAction(Action::Initialise);
        else if (m_fsm.IsInState(State::Idling)) m_fsm.ExecuteAction(Action::Refresh);
        // Initialising or Refreshing: the running load ends in Idling, which shows the view.
    }

    // Does not stop a running load. When that ends, StartIdlingState finds m_visible false and
    // keeps the view inactive.
    void PageController::RequestHide()
    {
        RemoveBackButtonListener();
        if (PageView* view = m_pageView.Get()) view->GetGameObject().SetActive(false);
        m_visible = false;
    }

    // Makes the callback that ends a load step. It holds the page weakly, so a slow load does not
    // keep it alive, and the lock keeps it from being destroyed while the action runs. The
    // controller must already be owned by a shared_ptr, or the weak pointer is empty and the
    // callback does nothing.
    Platform::Action PageController::Then(Action action)
    {
        std::weak_ptr<Controller> weak = weak_from_this();
        return [weak, action] {
            std::shared_ptr<Controller> alive = weak.lock();
            auto* page = static_cast<PageController*>(alive.get());
            // A load that ends after the overlay went must not bring the page
            // back to life (it would listen to the back key again).
            if (page && !page->IsDisposed()) page->m_fsm.ExecuteAction(action);
        };
    }

    void PageController::StartInitialisingState() { InitialiseInternal(Then(Action::Refresh)); }

    void PageController::StartRefreshingState()
    {
        // A refresh can start from Idling, where the page counted as ready, so the flag is taken
        // back first.
        m_ready = false;
        RefreshInternal(Then(Action::Idle));
    }

    void PageController::StartIdlingState()
    {
        AddBackButtonListener();
        if (PageView* view = m_pageView.Get()) view->GetGameObject().SetActive(m_visible);
        m_ready = true;
        // Comes last, so that a listener finds the view switched and m_ready already set.
        OnPageReady.Invoke(this);
    }

    void PageController::EndIdlingState() { RemoveBackButtonListener(); }

    // The key is ignored under the loading cover and while a popup is displayed. Both tests come
    // before the sound, so an ignored press stays silent.
    void PageController::OnBackButtonRequest()
    {
        if (OverlayLocalDirector* director = m_overlayDirector.Get(); director && director->IsLoading()) return;
        if (m_popupService && m_popupService->HasPopupDisplayed()) return;
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_buttonPressed);
        OnBackButtonPressed();
    }

    void PageController::OnBackButtonPressed()
    {
        if (OverlayLocalDirector* director = m_overlayDirector.Get()) director->OnExitOverlay();
    }

    void PageController::ShowLoading()
    {
        // The page passes itself so that the director can tell whether the call comes from the
        // current page. The bar locked here is released by HideLoading.
        if (OverlayLocalDirector* director = m_overlayDirector.Get()) director->ShowLoading(this, true);
    }

    void PageController::HideLoading()
    {
        if (OverlayLocalDirector* director = m_overlayDirector.Get()) director->HideLoading(this, true);
    }

    // Returns null when there is no popup service or it gives no popup, so callers must check
    // before adding to it.
    CoreFramework::PopupView* PageController::QueueInfo(std::string_view header, std::string_view body)
    {
        CoreFramework::PopupView* popup = m_popupService ? m_popupService->QueuePopup(CoreFramework::PopupService::InfoID, true) : nullptr;
        if (!popup) return nullptr;
        popup->SetHeaderText(header);
        popup->SetBodyText(body);
        return popup;
    }

    CoreFramework::PopupYesNoView* PageController::QueueQuestion(std::string_view header, std::string_view body)
    {
        auto* popup =
            m_popupService ? m_popupService->QueuePopup<CoreFramework::PopupYesNoView>(CoreFramework::PopupService::QuestionID, true) : nullptr;
        if (!popup) return nullptr;
        popup->SetHeaderText(header);
        popup->SetBodyText(body);
        return popup;
    }

    void PageController::AddBackButtonListener()
    {
        if (m_inputService) m_inputService->AddBackButtonListener(Platform::Action::Bind(this, &PageController::OnBackButtonRequest));
    }

    // The binding must name the same object and method as the one added, or the listener would
    // stay. This also runs when none was added, for example when a page is hidden before its first
    // load.
    void PageController::RemoveBackButtonListener()
    {
        if (m_inputService) m_inputService->RemoveBackButtonListener(Platform::Action::Bind(this, &PageController::OnBackButtonRequest));
    }

    // The listener refers to this object by plain pointer, so it must be gone before the object
    // is.
    void PageController::OnDispose() { RemoveBackButtonListener(); }
}
