#include "game/meta/TutorialService.h"

#include "framework/core/Director.h"
#include "game/core/GameProgressService.h"
#include "game/model/AnimalService.h"
#include "overlay/core/FirstEncounterService.h"

#include <algorithm>

namespace Murro
{
    void TutorialService::OnCompleteInitialisation()
    {
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_animalService = CoreFramework::FindService<AnimalService>(services);
        m_gameProgressService = CoreFramework::FindService<GameProgressService>(services);
        m_firstEncounterService = CoreFramework::FindService<DazudodarUvevoro::FirstEncounterService>(services);
    }

    void TutorialService::OnUnregister()
    {
        m_animalService = nullptr;
        m_gameProgressService = nullptr;
        m_firstEncounterService = nullptr;
    }

    bool TutorialService::IsTutorialComplete() const { return m_gameProgressService && m_gameProgressService->TutorialDone(); }

    bool TutorialService::IsEncountered(const std::string& eventID) const
    {
        return m_firstEncounterService && m_firstEncounterService->IsEncountered(eventID);
    }

    bool TutorialService::IsDroppingDone() const
    {
        return IsTutorialComplete() || (IsEncountered(k_tutorialDropping) && IsEncountered(k_tutorialCleaned));
    }

    bool TutorialService::IsQuestDone(std::string_view eventID) const
    {
        if (!m_gameProgressService) return false;
        auto found = std::find(k_tutorialQuests.begin(), k_tutorialQuests.end(), eventID);
        if (found == k_tutorialQuests.end()) return false;
        const auto& done = m_gameProgressService->m_questsDone;
        return std::find(done.begin(), done.end(), static_cast<int32_t>(found - k_tutorialQuests.begin())) != done.end();
    }

    bool TutorialService::IsPlayerEngaged() const
    {
        return IsTutorialComplete() && m_animalService && m_animalService->GetTotalCapturedCount() > k_engagedCaptures;
    }

    int32_t TutorialService::GetStoryProgress(int32_t storyIndex) const
    {
        if (!m_gameProgressService || storyIndex < 0) return k_progressNone;
        const std::vector<int32_t>& stories = m_gameProgressService->m_stories;
        return static_cast<size_t>(storyIndex) < stories.size() ? stories[static_cast<size_t>(storyIndex)] : k_progressNone;
    }

    void TutorialService::InitialiseStories()
    {
        if (!m_gameProgressService) return;
        std::vector<int32_t>& stories = m_gameProgressService->m_stories;
        while (stories.size() < 2) stories.push_back(k_progressNone);
    }

    void TutorialService::UpdateMainStoryProgress()
    {
        if (!m_gameProgressService) return;
        InitialiseStories();
        int32_t& main = m_gameProgressService->m_stories[k_indexMain];
        if (main != k_progressNone) return;
        if (m_animalService && m_animalService->GetTotalAnimalCount() > k_mainThreshold) main = k_progressReach40;
        m_gameProgressService->RequestSave();
    }
}
