/*
 * Connects the drilling screen's widgets with the code that drives it. Taps enter through the
 * On...Tapped methods and leave as events, with no decision taken in between. Content comes the
 * other way, through Initialise and the setters, and lands in the widgets that SetParts stored as
 * handles. SetParts therefore comes first; before it, the handles are empty and content written is
 * lost. The accessors return the live widget or null, and the text getters read the label at the
 * moment of the call.
 */
#pragma once

#include "overlay/core/ui/SceneFSMView.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

#include <array>
#include <string>
#include <vector>

namespace Platform
{
    // Names suffice here, as the header just stores handles and passes pointers; code that calls
    // into these types includes their own headers.
    class Animator;
    class GameObject;
}

namespace Platform::UI
{
    class Image;
    class Label;
}

namespace CoreFramework
{
    class ProgressBar;
}

namespace Murro
{
    class CategoryData;
    class DrillTeamData;
    class DrillTeamView;

    // The drilling site's screen: the enclosure's name and information, the
    // three teams on offer in their frames, the drill, the progress of the
    // team at work with its time left and skip price, the call to action and
    // the buttons. It only shows and reports taps; the scene controller decides.
    class DrillSceneView : public DazudodarUvevoro::SceneFSMView
    {
    public:
        PLATFORM_TYPE(DrillSceneView, "Murro.DrillSceneView")

        static constexpr const char* k_animationPath = "Animations/Drill";
        static constexpr const char* k_drillAnimationPath = "Animations/DrillMachine";
        static constexpr const char* k_drillIdle = "Idle";
        static constexpr const char* k_drillWork = "Work";
        // Sizes the arrays of views and frames and bounds TeamView, TeamObject and Initialise.
        // ShowTutorial uses the indices 0, 1 and 2 directly, so a value below three would make it
        // read past the arrays.
        static constexpr size_t k_teams = 3;

        Platform::Event<> OnPreviousRequested;
        Platform::Event<> OnSkipRequested;
        Platform::Event<> OnInfoRequested;
        // Carries the number given to OnDrillTapped unchanged. It is not compared with k_teams or
        // the teams on show, so the subscriber has to cope with an unknown one.
        Platform::Event<int> OnDrillRequested;
        Platform::Event<> OnCollectRequested;

        using SceneFSMView::Initialise;
        // Backing, name and information of the enclosure; each team view
        // with the team of its index while teams remain.
        void Initialise(const CategoryData& categoryData, const std::vector<DrillTeamData>& teams);
        // The first visit offers only the middle team, for free.
        void ShowTutorial(bool show, const std::vector<DrillTeamData>& teams);
        // Shown exactly as given; any localising has to be done by the caller.
        void SetCallToAction(const std::string& text);
        // The bar and the time text are set independently, so either still updates when the other
        // is missing.
        void SetDrillProgress(float progress, const std::string& timeLeft);
        void SetSkipCost(const std::string& text);
        // The name goes straight to the animator's Play; with no animator the call has no effect.
        void PlayDrill(const char* state);

        // Bound to the scene's buttons.
        void OnSkipTapped() { OnSkipRequested.Invoke(); }
        void OnInfoTapped() { OnInfoRequested.Invoke(); }
        void OnPreviousTapped() { OnPreviousRequested.Invoke(); }
        void OnDrillTapped(int teamID) { OnDrillRequested.Invoke(teamID); }
        void OnCollectTapped() { OnCollectRequested.Invoke(); }

        // Carries the widgets into SetParts in one go. The pointers are plain and own nothing, and
        // each defaults to null, so a scene without some part can leave its field out.
        struct Parts
        {
            Platform::GameObject* canvas = nullptr;
            Platform::GameObject* moodlightHolder = nullptr;
            Platform::UI::Image* backingImage = nullptr;
            Platform::UI::Image* coverImage = nullptr;
            Platform::GameObject* objectsHolder = nullptr;
            Platform::GameObject* charactersHolder = nullptr;
            Platform::UI::Label* callToActionText = nullptr;
            Platform::UI::Label* nameText = nullptr;
            Platform::UI::Label* infoText = nullptr;
            CoreFramework::ProgressBar* progressBar = nullptr;
            Platform::Animator* drillAnimator = nullptr;
            Platform::UI::Label* timeLeftText = nullptr;
            Platform::UI::Label* skipCostText = nullptr;
            Platform::GameObject* previousButton = nullptr;
            // The position in both arrays is the team's index in the list given to Initialise, and
            // index 1 is the middle offer that stays visible in the tutorial.
            std::array<DrillTeamView*, k_teams> teamViews{};
            std::array<Platform::GameObject*, k_teams> teamObjects{};
        };
        void SetParts(const Parts& parts);

        // This and the accessors below can return null, when the part was not set or its object
        // has gone, so check the result before use.
        Platform::GameObject* Canvas() const { return m_canvas.Get(); }
        Platform::GameObject* MoodlightHolder() const { return m_moodlightHolder.Get(); }
        Platform::GameObject* ObjectsHolder() const { return m_objectsHolder.Get(); }
        Platform::GameObject* CharactersHolder() const { return m_charactersHolder.Get(); }
        Platform::UI::Image* CoverImage() const { return m_coverImage.Get(); }
        CoreFramework::ProgressBar* ProgressBar() const { return m_progressBar.Get(); }
        Platform::Animator* DrillAnimator() const { return m_drillAnimator.Get(); }
        // An index out of range gives null just like a missing view, so one check covers both:
        // TeamView(2) is the last that can succeed, TeamView(3) is null.
        DrillTeamView* TeamView(size_t index) const { return index < k_teams ? m_teamViews[index].Get() : nullptr; }
        Platform::GameObject* TeamObject(size_t index) const { return index < k_teams ? m_teamObjects[index].Get() : nullptr; }
        // Read from the label, so it reflects text written by other code too; empty when there is
        // no label.
        std::string CallToAction() const;
        std::string NameText() const;
        std::string InfoText() const;
        std::string TimeLeftText() const;
        std::string SkipCostText() const;

    protected:
        // An override has to pass the call on to SceneFSMView, which this one does after stopping
        // the progress bar.
        void OnDestroy() override;

    private:
        // Handles instead of raw pointers: the widgets can be destroyed before this view, and
        // Get() is asked anew at each use.
        Platform::Handle<Platform::GameObject> m_canvas;
        Platform::Handle<Platform::GameObject> m_moodlightHolder;
        Platform::Handle<Platform::UI::Image> m_backingImage;
        Platform::Handle<Platform::UI::Image> m_coverImage;
        Platform::Handle<Platform::GameObject> m_objectsHolder;
        Platform::Handle<Platform::GameObject> m_charactersHolder;
        Platform::Handle<Platform::UI::Label> m_callToActionText;
        Platform::Handle<Platform::UI::Label> m_nameText;
        Platform::Handle<Platform::UI::Label> m_infoText;
        Platform::Handle<CoreFramework::ProgressBar> m_progressBar;
        Platform::Handle<Platform::Animator> m_drillAnimator;
        Platform::Handle<Platform::UI::Label> m_timeLeftText;
        Platform::Handle<Platform::UI::Label> m_skipCostText;
        Platform::Handle<Platform::GameObject> m_previousButton;
        std::array<Platform::Handle<DrillTeamView>, k_teams> m_teamViews;
        std::array<Platform::Handle<Platform::GameObject>, k_teams> m_teamObjects;
    };
}
