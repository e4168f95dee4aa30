#pragma once

#include "overlay/core/ui/SceneFSMController.h"
#include "overlay/social/ShareLinkData.h"
#include "platform/engine/Object.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Platform
{
    class Sprite;
}

namespace Murro
{
    class CeremonyItemView;
    class CeremonyView;
    class TutorialService;

    // Plays one ceremony: copies the hand-over of CeremonyLocalDirector,
    // places the template "Prefabs/Ceremonies/{id}" with the hand-over's
    // pictures, characters and texts, plays its animation states one after
    // another (by themselves or by taps) and then switches to the recorded
    // scene, or unloads the ceremony scene when none was recorded. A
    // ceremony id without a template (or a template without its view) is
    // logged and skipped: the scene moves on at once.
    //
    // States "Init" (builds the ceremony), "Idle" (plays it) and "Finish"
    // (moves on), each reached by "Next". The back key does nothing here.
    class CeremonyController : public DazudodarUvevoro::SceneFSMController
    {
    public:
        static constexpr const char* k_actionNext = "Next";
        static constexpr const char* k_stateInit = "Init";
        static constexpr const char* k_stateIdle = "Idle";
        static constexpr const char* k_stateFinish = "Finish";
        static constexpr const char* k_ceremonyFormat = "Prefabs/Ceremonies/{0}";

        CeremonyController(CoreFramework::LocalDirector* localDirector, CeremonyView* view);

        const std::string& CeremonyID() const { return m_ceremonyID; }
        const std::string& NextScene() const { return m_nextScene; }
        CeremonyItemView* CeremonyItem() const { return m_ceremonyItem.Get(); }

    protected:
        void OnConstructed() override;
        void OnDispose() override;

    private:
        void OnEnterInit();
        void OnEnterIdle();
        void OnExitIdle();
        void OnEnterFinish();
        void PlayNextAnimation();
        void OnAnimationDone();
        void OnCeremonyDone();
        void OnSkipRequested();
        void OnTriggerSound(const std::string& soundID);
        void FillTemplate(CeremonyItemView& item);

        Platform::Handle<CeremonyView> m_view;
        Platform::Handle<CeremonyItemView> m_ceremonyItem;
        TutorialService* m_tutorialService = nullptr;
        std::string m_ceremonyID;
        std::string m_nextScene;
        std::string m_nameText;
        std::string m_bodyText;
        std::string m_conservationStatus;
        bool m_mythical = false;
        std::optional<DazudodarUvevoro::ShareLinkData> m_shareData;
        std::map<std::string, std::shared_ptr<Platform::Sprite>> m_spritePaths;
        std::map<std::string, std::string> m_entityPaths;
        std::map<std::string, std::string> m_soundPaths;
        std::string m_musicID;
        float m_musicPitch = 1.0f;
        bool m_finished = false;
    };
}
