#pragma once

#include "framework/core/Controller.h"
#include "framework/core/LocalDirector.h"
#include "framework/util/OrderedDictionary.h"
#include "overlay/core/ui/DictionaryPages.h"
#include "overlay/core/ui/PageController.h"
#include "overlay/core/ui/PageData.h"
#include "overlay/core/ui/PageType.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

namespace Platform
{
    class Animator;
    class GameObject;
}

namespace CoreFramework
{
    class InputService;
    class PopupService;
}

namespace DazudodarUvevoro
{
    class AudioService;
    class ConnectionService;
    class NavigationBar;
    class PageView;

    // The director of the overlay scene (SceneIdentifiers::k_overlay), which
    // is loaded on top of whatever scene shows. It makes one controller per
    // page that has both a view in the scene and a controller class in
    // k_pageControllers, switches pages through the tab bar behind a loading
    // cover, opens the first page once the back-end connection is there, and
    // leaves through the exit animation, unloading its scene.
    //
    // Any code opens the overlay with ShowOverlay.
    class OverlayLocalDirector : public CoreFramework::LocalDirector
    {
    public:
        PLATFORM_TYPE(OverlayLocalDirector, "DazudodarUvevoro.OverlayLocalDirector")

        static constexpr const char* k_animationOut = "OutAnimation";

        using PageControllerCreator = std::function<std::shared_ptr<PageController>(CoreFramework::LocalDirector*, PageView*)>;
        struct PageControllerClass
        {
            std::type_index type = typeid(void);
            PageControllerCreator create;
        };

        // Page type -> the controller class of its page, filled by whoever
        // provides the pages before the overlay opens. A page without an
        // entry gets no controller, and its tab is hidden.
        static inline std::map<PageType, PageControllerClass> k_pageControllers;
        template <std::derived_from<PageController> T>
        static void RegisterPageController(PageType pageType)
        {
            k_pageControllers[pageType] = {typeid(T), [](CoreFramework::LocalDirector* director, PageView* view) -> std::shared_ptr<PageController> {
                                               return CoreFramework::Controller::Create<T>(director, view);
                                           }};
        }

        // Opens the overlay on a page: loads the overlay scene on top of the
        // loaded scenes when none is showing, else selects the page on the
        // open overlay (a request while its scene still loads is dropped).
        static void ShowOverlay(PageType pageType, const PageData& data = {});
        // The same; the callback runs once when the overlay has been left
        // through OnExitOverlay and its scene unloaded, or at once when the
        // overlay could not be opened.
        static void ShowOverlay(Platform::Action callback, PageType pageType, const PageData& data = {});
        // The overlay was requested and not closed since.
        static bool IsOverlayShowing() { return s_overlayShowing; }
        // Callbacks run once when the overlay has been exited; cleared then.
        static inline Platform::Event<> OnOverlayClosed;
        // Forgets the open overlay, the start page, the closing callbacks and
        // the page controller classes (tests start a new run).
        static void ResetStatics();

        // --- for pages and the overlay scene's buttons ---
        void RequestPageChange(PageType pageType, const PageData& data = {});
        void SetPageHidden(PageType pageType, bool hidden);
        void SetNavigationBarInteractable(bool interactable);
        // With `lockBar` the tab bar is usable exactly while the cover is not shown.
        void SetLoadingVisible(bool visible, bool lockBar);
        // The loading cover is itself set active.
        bool IsLoading() const;
        // Only for the current page's controller class.
        void ShowLoading(PageController* pageController, bool lockBar);
        // Only for the current page's controller class, once that page is ready.
        void HideLoading(PageController* pageController, bool unlockBar);
        // The press sound; then, unless the overlay is the only scene, the
        // cover, the exit animation and the unloading of the overlay scene.
        void OnExitOverlay();

        PageType GetCurrentPage() const { return m_currentPage; }
        // The controller made for the page, or null.
        PageController* GetPageController(PageType pageType) const;
        NavigationBar* GetNavigationBar() const { return m_navigationBar.Get(); }
        Platform::GameObject* GetLoadingObject() const { return m_loadingObject.Get(); }
        const DictionaryPages& GetPageViews() const { return m_dictionaryPageViews; }

        // What the scene object sets, before the director starts.
        void SetNavigationBar(NavigationBar* navigationBar);
        void SetLoadingObject(Platform::GameObject* loadingObject);
        void PresetStartPage(PageType startPage) { m_startPage = startPage; }
        // Filled through its lists, then OnAfterDeserialize.
        DictionaryPages& DictionaryPageViews() { return m_dictionaryPageViews; }
        void SetAnimator(Platform::Animator* animator);

    protected:
        void StartInitialisedState() override;
        void OnDirectorDispose() override;

    private:
        void BuildPages();
        void OnConnected();
        void OnPageChanged(PageType pageType, const PageData& data);
        void OnPageReady(PageController* pageController);
        // The back key while no page listens (the first page still loading): the overlay closes.
        void OnBackKey();
        bool IsCurrentPageClass(const PageController* pageController) const;
        // The end of the exit: unloads the overlay scene, then clears the
        // showing flag and runs the closing callbacks.
        static void CloseOverlay();

        static inline bool s_overlayShowing = false;
        static inline PageType s_startPage = PageType::Undefined;
        static inline PageData s_startData;

        Platform::Handle<NavigationBar> m_navigationBar;
        Platform::Handle<Platform::GameObject> m_loadingObject;
        PageType m_startPage = PageType::Profile;
        DictionaryPages m_dictionaryPageViews;
        Platform::Handle<Platform::Animator> m_animator;
        ConnectionService* m_connectionService = nullptr;
        AudioService* m_audioService = nullptr;
        CoreFramework::InputService* m_inputService = nullptr;
        CoreFramework::PopupService* m_popupService = nullptr;
        CoreFramework::OrderedDictionary<PageType, std::shared_ptr<PageController>> m_dictionaryPageControllers;
        PageType m_currentPage = PageType::Undefined;
        // Until the back-end is there a tab only notes its page (and its data).
        bool m_connected = false;
        PageData m_waitingData;
        bool m_exiting = false;
    };
}
