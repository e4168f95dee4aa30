/*
 * Fills the drilling screen with content and reads its texts back. SetParts turns the raw pointers
 * of the scene's parts into handles, so it has to run before Initialise and the setters, which
 * write through those handles and skip a part whose handle gives null. Initialise sets the fixed
 * content, while ShowTutorial, SetCallToAction, SetDrillProgress and SetSkipCost change it later.
 * No text is stored here: the labels themselves hold it.
 */
#include "game/activities/drilling/DrillSceneView.h"

#include "framework/ui/ProgressBar.h"
#include "game/activities/DrillTeamData.h"
#include "game/activities/drilling/DrillTeamView.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/model/CategoryData.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace Murro
{
    namespace
    {
        // A label that is not set or no longer there makes this a no-op, so callers need no check
        // of their own.
        void Set(const Platform::Handle<Platform::UI::Label>& label, const std::string& text)
        {
            if (Platform::UI::Label* live = label.Get()) live->SetText(text);
        }

        // An empty string stands for a missing label as well as for an empty one; callers can't
        // tell the two apart.
        std::string Get(const Platform::Handle<Platform::UI::Label>& label)
        {
            Platform::UI::Label* live = label.Get();
            return live ? live->GetText() : std::string();
        }
    }

    void DrillSceneView::SetParts(const Parts& parts)
    {
        // Every handle is overwritten, so a field left null in parts clears the handle set by an
        // earlier call.
        m_canvas = parts.canvas;
        m_moodlightHolder = parts.moodlightHolder;
        m_backingImage = parts.backingImage;
        m_coverImage = parts.coverImage;
        m_objectsHolder = parts.objectsHolder;
        m_charactersHolder = parts.charactersHolder;
        m_callToActionText = parts.callToActionText;
        m_nameText = parts.nameText;
        m_infoText = parts.infoText;
        m_progressBar = parts.progressBar;
        m_drillAnimator = parts.drillAnimator;
        m_timeLeftText = parts.timeLeftText;
        m_skipCostText = parts.skipCostText;
        m_previousButton = parts.previousButton;
        for (size_t i = 0; i < k_teams; ++i)
        {
            m_teamViews[i] = parts.teamViews[i];
            m_teamObjects[i] = parts.teamObjects[i];
        }
    }

    void DrillSceneView::Initialise(const CategoryData& categoryData, const std::vector<DrillTeamData>& teams)
    {
        if (Platform::UI::Image* backing = m_backingImage.Get()) backing->SetSprite(GameUtils::GetBackgroundSprite(categoryData.m_type));
        Set(m_nameText, DazudodarUvevoro::LocalisationExtension::LocaliseGame(categoryData.m_id));
        Set(m_infoText, GameTextIdentifiers::LocaliseInfo(categoryData.m_id));
        // Both limits matter: with two teams the third view keeps what it showed, and with five
        // the last two are not shown.
        for (size_t i = 0; i < k_teams && i < teams.size(); ++i)
            if (DrillTeamView* team = m_teamViews[i].Get()) team->Initialise(teams[i]);
    }

    void DrillSceneView::ShowTutorial(bool show, const std::vector<DrillTeamData>& teams)
    {
        // Indices 0 and 2 are the outer offers. Passing false switches the same views and frames
        // back on, so the two calls undo each other.
        for (size_t i : {size_t{0}, size_t{2}})
        {
            if (DrillTeamView* team = m_teamViews[i].Get()) team->GetGameObject().SetActive(!show);
            if (Platform::GameObject* frame = m_teamObjects[i].Get()) frame->SetActive(!show);
        }
        DrillTeamView* middle = m_teamViews[1].Get();
        if (!middle) return;
        // The list is read just to bring back the price of team 1 after the tutorial; with fewer
        // than two teams the label keeps its current text.
        if (show) middle->SetCost(DazudodarUvevoro::LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_free));
        else if (teams.size() > 1) middle->SetCost(GameTextIdentifiers::LocaliseCost(teams[1].m_cost));
    }

    void DrillSceneView::SetCallToAction(const std::string& text) { Set(m_callToActionText, text); }

    void DrillSceneView::SetDrillProgress(float progress, const std::string& timeLeft)
    {
        if (CoreFramework::ProgressBar* bar = m_progressBar.Get()) bar->SetProgress(progress);
        Set(m_timeLeftText, timeLeft);
    }

    void DrillSceneView::SetSkipCost(const std::string& text) { Set(m_skipCostText, text); }

    void DrillSceneView::PlayDrill(const char* state)
    {
        if (Platform::Animator* drill = m_drillAnimator.Get()) drill->Play(state);
    }

    std::string DrillSceneView::CallToAction() const { return Get(m_callToActionText); }
    std::string DrillSceneView::NameText() const { return Get(m_nameText); }
    std::string DrillSceneView::InfoText() const { return Get(m_infoText); }
    std::string DrillSceneView::TimeLeftText() const { return Get(m_timeLeftText); }
    std::string DrillSceneView::SkipCostText() const { return Get(m_skipCostText); }

    void DrillSceneView::OnDestroy()
    {
        // Ends a running tween of the bar before the base class tears down. The bar may already be
        // gone by then, hence the check.
        if (CoreFramework::ProgressBar* bar = m_progressBar.Get()) bar->StopTween();
        SceneFSMView::OnDestroy();
    }
}
