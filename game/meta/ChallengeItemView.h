#pragma once

#include "game/meta/ChallengeData.h"
#include "platform/core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <optional>
#include <string>

namespace Platform
{
    class GameObject;
}

namespace Platform::UI
{
    class Image;
    class Label;
}

namespace Murro
{
    class ChallengeService;

    // The challenge banner of the park map and the enclosure scene, also the
    // head of the challenge popup: the challenge's picture, title, text and
    // the time it has left; its button opens the challenge's popup.
    class ChallengeItemView : public Platform::Component
    {
    public:
        PLATFORM_TYPE(ChallengeItemView, "Murro.ChallengeItemView")

        static constexpr const char* k_templatePath = "Prefabs/UI/ChallengeBanner";

        // The banner under the parent, hidden until it has a challenge to show.
        static ChallengeItemView* Build(Platform::GameObject& parent);

        // The scene's form: shows the current challenge while challenges may show.
        void Initialise();
        // That challenge (none hides the banner).
        void Initialise(const ChallengeData* challenge);
        // The banner's button.
        void OnShowPopup();
        // The frame's work: the time left, or the ended text once (OnExpired).
        void UpdateTimeLeft();

        // Raised once, when the shown challenge ends while the banner updates.
        Platform::Event<> OnExpired;

        // What the template sets.
        Platform::Handle<Platform::GameObject> m_holder;
        Platform::Handle<Platform::UI::Image> m_icon;
        Platform::Handle<Platform::UI::Label> m_titleText;
        Platform::Handle<Platform::UI::Label> m_bodyText;
        Platform::Handle<Platform::UI::Label> m_timeLeft;
        std::string m_timeLeftID;
        std::string m_expiredTextID;

        const std::string& ChallengeID() const { return m_challengeID; }
        bool IsExpired() const { return m_expired; }
        bool IsShowing() const;

    protected:
        void Update() override;
        void OnDestroy() override;

    private:
        void OnChallengeRemoved(const std::string& id);

        std::string m_challengeID;
        std::optional<ChallengeData> m_data;
        ChallengeService* m_challengeService = nullptr;
        bool m_expired = false;
        std::weak_ptr<int> m_serviceAlive;
    };
}
