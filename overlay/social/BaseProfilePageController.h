#pragma once

#include "overlay/core/ui/PageController.h"
#include "overlay/social/ProfileData.h"

#include <memory>

namespace DazudodarUvevoro
{
    class BaseProfilePageView;
    class GameData;

    // The common base of the profile pages: the shown record comes with the
    // page change (or is none), every showing runs RefreshProfile, and a
    // game card opens that game's detail page.
    class BaseProfilePageController : public PageController
    {
    public:
        BaseProfilePageController(CoreFramework::LocalDirector* localDirector, PageView* pageView);

        // A record (or none); data of another kind is refused with an error.
        void SetPageData(const PageData& data) override;
        void OnGameSelected(std::shared_ptr<const GameData> gameData);

        const ProfilePtr& GetProfileData() const { return m_profileData; }

    protected:
        void InitialiseInternal(Platform::Action callback) override;
        void RefreshInternal(Platform::Action callback) override;
        void OnDispose() override;

        virtual void RefreshProfile(Platform::Action callback) = 0;
        virtual void UpdateProfileData(const ProfilePtr& profileData);

        ProfilePtr m_profileData;
        Platform::Handle<BaseProfilePageView> m_baseProfilePageView;
    };
}
