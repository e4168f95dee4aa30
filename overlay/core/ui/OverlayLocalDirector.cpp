/*
 * Opens, runs and closes the overlay scene and decides which of its pages is shown. ShowOverlay
 * stores the wanted page in statics and loads the scene; the director in that scene builds the
 * page controllers, waits for the connection, and OnConnected then picks the start page. Page
 * changes go through the navigation bar, whose event arrives in OnPageChanged, and a cover stays
 * up until OnPageReady reports the current page. Leaving plays the exit animation, then
 * CloseOverlay unloads the scene and runs the waiting callbacks.
 */
#include "overlay/core/ui/OverlayLocalDirector.h"

#include "framework/core/AnimatorExtension.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/InputService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/SceneService.h"
#include "framework/util/SceneObjectExtension.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/ui/NavigationBar.h"
#include "overlay/core/ui/PageView.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

#include <string>
#include <vector>

namespace DazudodarUvevoro
{
    namespace
    {
        std::string Name(PageType pageType) { return std::string(ToString(pageType)); }
    }

    // Callbacks still waiting for the overlay to close are dropped here without being run. The
    // page providers go too, so they must be registered again before the next overlay builds its
    // pages, or every page is left out.
    void OverlayLocalDirector::ResetStatics()
    {
        s_overlayShowing = false;
        s_startPage = PageType::Undefined;
        s_startData.reset();
        OnOverlayClosed.Clear();
        k_pageControllers.clear();
    }

    void OverlayLocalDirector::ShowOverlay(PageType pageType, const PageData& data)
    {
        auto* scenes = CoreFramework::GlobalDirector::FindService<CoreFramework::SceneService>();
        if (!s_overlayShowing && !(scenes && scenes->GetActiveScene() == SceneIdentifiers::k_overlay))
        {
            // Without a scene to load the flag would stay set, and every later
            // request would look for an overlay that never comes.
            if (!scenes || !Platform::SceneManager::IsRegistered(SceneIdentifiers::k_overlay))
            {
                Platform::Log::Error(std::string("OverlayLocalDirector: cannot open the overlay: ") +
                                     (scenes ? "its scene is not registered" : "no scene service"));
                return;
            }
            // The flag and the start values are set before the load: a second request during the
            // load then takes the branch below, and OnConnected finds the page to open.
            s_overlayShowing = true;
            s_startPage = pageType;
            s_startData = data;
            scenes->LoadSceneAdditively(SceneIdentifiers::k_overlay, nullptr);
            return;
        }
        if (OverlayLocalDirector* director = Platform::SceneManager::FindObjectOfType<OverlayLocalDirector>())
            director->RequestPageChange(pageType, data);
        else
            Platform::Log::Info("OverlayLocalDirector: the overlay is still loading; the request for " + Name(pageType) + " is dropped");
    }

    void OverlayLocalDirector::ShowOverlay(Platform::Action callback, PageType pageType, const PageData& data)
    {
        // Only after this call does s_overlayShowing tell whether the overlay opened, so the
        // callback is placed afterwards. If the overlay was already open, the callback joins those
        // waiting for it to close.
        ShowOverlay(pageType, data);
        if (!callback) return;
        // An overlay that could not open never closes: its caller must not wait for it.
        if (s_overlayShowing) OnOverlayClosed.Add(std::move(callback));
        else callback();
    }

    void OverlayLocalDirector::SetNavigationBar(NavigationBar* navigationBar) { m_navigationBar = navigationBar; }

    void OverlayLocalDirector::SetLoadingObject(Platform::GameObject* loadingObject) { m_loadingObject = loadingObject; }

    void OverlayLocalDirector::SetAnimator(Platform::Animator* animator) { m_animator = animator; }

    PageController* OverlayLocalDirector::GetPageController(PageType pageType) const
    {
        auto found = m_dictionaryPageControllers.find(pageType);
        return found == m_dictionaryPageControllers.end() ? nullptr : found->second.get();
    }

    void OverlayLocalDirector::StartInitialisedState()
    {
        m_connectionService = CoreFramework::GlobalDirector::FindService<ConnectionService>();
        m_audioService = CoreFramework::GlobalDirector::FindService<AudioService>();
        m_inputService = CoreFramework::GlobalDirector::FindService<CoreFramework::InputService>();
        m_popupService = CoreFramework::GlobalDirector::FindService<CoreFramework::PopupService>();
        // Under the pages' own listeners, which a page adds once it is ready.
        if (m_inputService) m_inputService->AddBackButtonListener(Platform::Action::Bind(this, &OverlayLocalDirector::OnBackKey));
        // Pages are built before the connection is asked for, because OnConnected may run inside
        // this method and needs the controllers.
        BuildPages();
        if (NavigationBar* bar = m_navigationBar.Get()) bar->OnPageChanged.Add(this, &OverlayLocalDirector::OnPageChanged);
        // Covered, saying it loads, until the back-end is there; the tabs
        // answer meanwhile, the page chosen opening once connected.
        SetLoadingVisible(true, false);

        Platform::Handle<OverlayLocalDirector> self(this);
        Platform::Action connected = [self] {
            if (OverlayLocalDirector* director = self.Get()) director->OnConnected();
        };
        if (!m_connectionService)
        {
            Platform::Log::Warning("OverlayLocalDirector: no connection service; the pages open without waiting for the back-end");
            connected();
            return;
        }
        // The service may have been initialised already; then only a connection is requested, and
        // Initialise is not called a second time.
        if (m_connectionService->IsInitialised())
        {
            m_connectionService->RequestConnect(std::move(connected));
            return;
        }
        GameSettings* settings = GameSettings::Instance();
        m_connectionService->Initialise(settings ? settings->m_gameID : std::string());
        m_connectionService->CallWhenConnected(std::move(connected));
    }

    void OverlayLocalDirector::BuildPages()
    {
        if (GameSettings* settings = GameSettings::Instance())
        {
            // Pages switched off in the settings lose their view here, so the loop below makes no
            // controller for them; their tab is hidden even if they have no view.
            for (const auto& [pageType, visible] : settings->GetPagesVisibility())
            {
                if (visible) continue;
                auto view = m_dictionaryPageViews.find(pageType);
                if (view != m_dictionaryPageViews.end())
                {
                    CoreFramework::SceneObjectExtension::SafeSetActive(view->second ? &view->second->GetGameObject() : nullptr, false);
                    m_dictionaryPageViews.erase(view);
                }
                SetPageHidden(pageType, true);
            }
        }
        std::string unprovided;
        for (const auto& [pageType, handle] : m_dictionaryPageViews)
        {
            PageView* view = handle.Get();
            if (!view)
            {
                Platform::Log::Warning("OverlayLocalDirector: the view of the page " + Name(pageType) + " is missing; the page gets no controller");
                SetPageHidden(pageType, true);
                continue;
            }
            auto found = k_pageControllers.find(pageType);
            if (found == k_pageControllers.end() || !found->second.create)
            {
                // Pages come from whoever provides them; one that nobody
                // provides is left out rather than shown as loading for ever.
                unprovided += (unprovided.empty() ? "" : ", ") + Name(pageType);
                view->GetGameObject().SetActive(false);
                SetPageHidden(pageType, true);
                continue;
            }
            std::shared_ptr<PageController> controller = found->second.create(this, view);
            if (!controller) continue;
            // The listener is added before the first request, so a report made during RequestHide
            // is not lost. Every page starts hidden; OnPageChanged later shows the chosen one.
            controller->OnPageReady.Add(this, &OverlayLocalDirector::OnPageReady);
            controller->RequestHide();
            m_dictionaryPageControllers.insert_or_assign(pageType, std::move(controller));
        }
        if (!unprovided.empty()) Platform::Log::Info("OverlayLocalDirector: no page controller provided for " + unprovided + "; those pages are left out");
    }

    // The start page is chosen in rising priority: the director's own m_startPage, the page given
    // to ShowOverlay, then a tab chosen while waiting. If ShowOverlay asked for page A and the
    // player pressed the tab of page B before the connection, B opens with the data of that press
    // and A's data is discarded.
    void OverlayLocalDirector::OnConnected()
    {
        // Set before RequestPageChange below, since OnPageChanged only notes the page while this
        // is false.
        m_connected = true;
        PageType startPage = m_startPage;
        if (s_startPage != PageType::Undefined)
        {
            startPage = s_startPage;
            s_startPage = PageType::Undefined;
        }
        PageData startData = std::move(s_startData);
        s_startData.reset();
        // A tab pressed while the overlay waited for the back-end wins.
        if (m_currentPage != PageType::Undefined)
        {
            startPage = m_currentPage;
            startData = std::move(m_waitingData);
        }
        m_waitingData.reset();
        m_currentPage = PageType::Undefined;
        // A page nobody provides would keep the cover up and the tab bar
        // locked for ever: the overlay opens on the first page it has instead.
        if (!GetPageController(startPage) && !m_dictionaryPageControllers.empty())
        {
            Platform::Log::Info("OverlayLocalDirector: the page " + Name(startPage) + " is not provided; the overlay opens on " +
                                Name(m_dictionaryPageControllers.begin()->first));
            startPage = m_dictionaryPageControllers.begin()->first;
            startData.reset();
        }
        RequestPageChange(startPage, startData);
    }

    // Page requests go by way of the bar: it marks the tab and raises OnPageChanged, which does
    // the switch. Without a bar no page is opened.
    void OverlayLocalDirector::RequestPageChange(PageType pageType, const PageData& data)
    {
        if (NavigationBar* bar = m_navigationBar.Get()) bar->SetSelected(pageType, data);
    }

    void OverlayLocalDirector::SetPageHidden(PageType pageType, bool hidden)
    {
        if (NavigationBar* bar = m_navigationBar.Get()) bar->SetHidden(pageType, hidden);
    }

    void OverlayLocalDirector::SetNavigationBarInteractable(bool interactable)
    {
        if (NavigationBar* bar = m_navigationBar.Get()) bar->SetInteractable(interactable);
    }

    // lockBar decides whether the tabs are touched at all. With (true, true) the cover shows and
    // the tabs lock, (false, true) reverses both, and (true, false) shows the cover and leaves the
    // tabs as they were.
    void OverlayLocalDirector::SetLoadingVisible(bool visible, bool lockBar)
    {
        if (lockBar) SetNavigationBarInteractable(!visible);
        CoreFramework::SceneObjectExtension::SafeSetActive(m_loadingObject, visible);
    }

    bool OverlayLocalDirector::IsLoading() const
    {
        Platform::GameObject* cover = m_loadingObject.Get();
        return cover && cover->IsActiveSelf();
    }

    // Compares the controller's actual class with the one registered for the current page, so a
    // provider must register the exact class it creates; a derived one would not match. The null
    // check comes first because typeid of a dereferenced null pointer throws.
    bool OverlayLocalDirector::IsCurrentPageClass(const PageController* pageController) const
    {
        if (!pageController) return false;
        auto found = k_pageControllers.find(m_currentPage);
        return found != k_pageControllers.end() && found->second.type == std::type_index(typeid(*pageController));
    }

    void OverlayLocalDirector::ShowLoading(PageController* pageController, bool lockBar)
    {
        if (IsCurrentPageClass(pageController)) SetLoadingVisible(true, lockBar);
    }

    void OverlayLocalDirector::HideLoading(PageController* pageController, bool unlockBar)
    {
        // A page in the background cannot lift the cover, and the current one can only once it is
        // ready.
        if (IsCurrentPageClass(pageController) && pageController->IsReady()) SetLoadingVisible(false, unlockBar);
    }

    void OverlayLocalDirector::OnPageChanged(PageType pageType, const PageData& data)
    {
        if (!m_connected)
        {
            // Noted: the page opens once the back-end is there.
            m_currentPage = pageType;
            m_waitingData = data;
            return;
        }
        if (PageController* page = GetPageController(pageType)) page->SetPageData(data);
        // The current page and the cover are set before the walk: OnPageReady may run inside
        // RequestShow and compares against m_currentPage, and a cover raised afterwards would hide
        // a page that is already ready.
        m_currentPage = pageType;
        CoreFramework::SceneObjectExtension::SafeSetActive(m_loadingObject, true);
        // A copy: a page that loads at once reports ready inside this walk.
        std::vector<std::pair<PageType, std::shared_ptr<PageController>>> pages(m_dictionaryPageControllers.begin(),
                                                                                m_dictionaryPageControllers.end());
        for (const auto& [type, controller] : pages)
        {
            if (type == pageType) controller->RequestShow();
            else controller->RequestHide();
        }
    }

    // A report from any page unlocks the tabs, but only the current page's lifts the cover; a page
    // left while still loading may report late.
    void OverlayLocalDirector::OnPageReady(PageController* pageController)
    {
        SetNavigationBarInteractable(true);
        if (pageController && pageController == GetPageController(m_currentPage))
            CoreFramework::SceneObjectExtension::SafeSetActive(m_loadingObject, false);
    }

    void OverlayLocalDirector::OnBackKey()
    {
        if (m_popupService && m_popupService->HasPopupDisplayed()) return;
        OnExitOverlay();
    }

    void OverlayLocalDirector::OnExitOverlay()
    {
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_buttonPressed);
        // With a single scene loaded the overlay is all there is, and unloading it would leave
        // nothing to return to.
        if (Platform::SceneManager::SceneCount() < 2) return;
        // A second press while the exit plays would unload the scene twice
        // and run the closing callbacks of an overlay not yet gone.
        if (m_exiting) return;
        m_exiting = true;
        SetLoadingVisible(true, true);
        CoreFramework::AnimatorExtension::PlayAnimation(m_animator.Get(), k_animationOut, [] { CloseOverlay(); });
    }

    void OverlayLocalDirector::CloseOverlay()
    {
        auto closed = [] {
            // Cleared before the callbacks run, so one of them can open the overlay again through
            // ShowOverlay, which tests this flag.
            s_overlayShowing = false;
            for (Platform::Action& callback : OnOverlayClosed.TakeAll()) callback();
        };
        auto* scenes = CoreFramework::GlobalDirector::FindService<CoreFramework::SceneService>();
        if (!scenes)
        {
            closed();
            return;
        }
        scenes->UnloadScene(SceneIdentifiers::k_overlay, std::move(closed));
    }

    void OverlayLocalDirector::OnDirectorDispose()
    {
        s_overlayShowing = false;
        // Bind builds a new action here; the removal relies on it matching the one added in
        // StartInitialisedState, so object and method must be the same.
        if (m_inputService) m_inputService->RemoveBackButtonListener(Platform::Action::Bind(this, &OverlayLocalDirector::OnBackKey));
        // The listeners are removed before the map is cleared, because a controller held elsewhere
        // through its shared pointer would outlive the map and could still call this director.
        for (auto& [type, controller] : m_dictionaryPageControllers) controller->OnPageReady.Remove(this, &OverlayLocalDirector::OnPageReady);
        if (NavigationBar* bar = m_navigationBar.Get()) bar->OnPageChanged.Remove(this, &OverlayLocalDirector::OnPageChanged);
        m_dictionaryPageControllers.clear();
    }
}
