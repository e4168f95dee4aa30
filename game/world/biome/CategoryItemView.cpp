/*
 * Fills the enclosure card's labels, bars, buttons and portraits with values handed to it, and
 * passes portrait clicks on as an event. Initialise writes what comes from the category data, and
 * the setters then overwrite single parts as the values change. The parts are reached through
 * handles that are checked before use, so a card without some of them still shows the rest. Two
 * members remember what was last shown, the rounded rate and the collect button's trigger, so that
 * repeated calls with the same values leave those parts alone.
 */
#include "game/world/biome/CategoryItemView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/remote/ResourceUtils.h"
#include "framework/ui/ProgressBar.h"
#include "framework/util/TextUtils.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/VehicleService.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;

    namespace
    {
        // The idle card writes its rate and coins every frame: a label whose
        // text stays is not laid out again.
        void Write(const Platform::Handle<Platform::UI::Label>& label, const std::string& text)
        {
            if (Platform::UI::Label* l = label.Get(); l && l->GetText() != text) l->SetText(text);
        }
    }

    void CategoryItemView::Show(const Platform::Handle<Platform::GameObject>& part, bool show)
    {
        if (Platform::GameObject* object = part.Get()) object->SetActive(show);
    }

    // Meant to run once per card: portraits are added under the holder without removing earlier
    // ones, so a second call would show each species twice.
    void CategoryItemView::Initialise(const CategoryData& categoryData)
    {
        auto* vehicles = CoreFramework::GlobalDirector::FindService<VehicleService>();
        auto* animals = CoreFramework::GlobalDirector::FindService<AnimalService>();
        // The vehicle service decides both prices when it is registered; otherwise the category's
        // own costs are shown.
        const CoreFramework::CurrencyItem rescueCost = vehicles ? vehicles->GetRescueCost(categoryData) : categoryData.m_playCost;
        const CoreFramework::CurrencyItem estimateCost = vehicles ? vehicles->GetEstimateCost(categoryData) : categoryData.m_estimateCost;
        Write(m_name, LocalisationExtension::LocaliseGame(categoryData.m_id));
        Write(m_unlockCost, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_unlockButton,
                                                                GameTextIdentifiers::LocaliseCosts(categoryData.m_unlockData.m_costs)));
        Write(m_bypassText, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_bypassButton,
                                                                GameTextIdentifiers::LocaliseCost(categoryData.m_unlockData.m_bypassCost)));
        Write(m_playCost, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_playButton, GameTextIdentifiers::LocaliseCost(rescueCost)));
        Write(m_estimateCost,
              LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_estimateButton, GameTextIdentifiers::LocaliseCost(estimateCost)));
        // The habitat's picture in its own colours; without one the card keeps its plain green.
        if (Platform::UI::Image* background = m_backgroundImage.Get())
            if (auto sprite = GameUtils::GetBackgroundSprite(categoryData.m_type))
            {
                background->SetSprite(std::move(sprite));
                background->SetColor({1, 1, 1, 1});
            }

        Platform::GameObject* holder = m_animalsHolder.Get();
        // Only the portraits follow from here. Anything that must also be set on a card without a
        // holder belongs above this return.
        if (!holder) return;
        // The click handlers hold this handle instead of the bare pointer, so a click that arrives
        // after the card is gone finds null and does nothing.
        Platform::Handle<CategoryItemView> self(this);
        for (const std::string& id : categoryData.m_regulars)
        {
            Platform::GameObject* portrait = CoreFramework::ResourceUtils::LoadAndInstantiate(m_displayAnimalTemplate, holder, id);
            // A portrait that could not be created costs only its own species; the loop goes on
            // with the next one.
            if (!portrait) continue;
            Platform::GameObject* pictureObject = portrait->Find(k_portraitPicture);
            auto* image = pictureObject ? pictureObject->GetComponent<Platform::UI::Image>() : nullptr;
            Platform::GameObject* question = portrait->FindDeep(k_questionMark);
            // Without the animal service each species counts as undiscovered. A true value
            // therefore also proves that the service exists, which the captured check below relies
            // on.
            const bool discovered = animals && animals->IsAnimalDiscovered(id);
            if (discovered && image)
            {
                image->SetSprite(GameUtils::GetAnimalSprite(id));
                // Discovered but never captured: a silhouette.
                if (animals->GetAnimalCaptured(id) <= 0) image->SetColor({0, 0, 0, 1});
            }
            // Picture and question mark exclude each other: a discovered species shows its
            // picture, an undiscovered one the question mark.
            if (image) image->GetGameObject().SetActive(discovered);
            if (question) question->SetActive(!discovered);
            // Undiscovered species can be clicked too; the listener gets the id either way. The id
            // is copied into the handler, because the loop's reference does not outlast this call.
            if (auto* button = portrait->GetComponent<Platform::UI::Button>())
                button->OnClick.Add([self, id] {
                    if (CategoryItemView* view = self.Get()) view->OnAnimalSelected.Invoke(id);
                });
        }
    }

    // The bar shows the share of the maximum, so 3 of 4 gives 0.75. A maximum of zero or less
    // gives a full bar and avoids the division.
    void CategoryItemView::SetPopulation(int32_t amount, int32_t max)
    {
        CoreFramework::ProgressBar* bar = m_populationBar.Get();
        if (!bar) return;
        bar->SetProgress(max > 0 ? static_cast<float>(amount) / static_cast<float>(max) : 1.0f);
        if (Platform::UI::Label* label = bar->Text()) label->SetText(LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_population, amount, max));
    }

    // Progress is current over needed: 3 of 5 gives 0.6 and hides the unlock button, 5 of 5 gives
    // 1 and shows it. A needed amount of zero or less counts as met, so a card without a condition
    // can be unlocked at once.
    void CategoryItemView::SetCondition(const std::string& displayText, int32_t currentAmount, int32_t neededAmount)
    {
        const float progress = neededAmount > 0 ? static_cast<float>(currentAmount) / static_cast<float>(neededAmount) : 1.0f;
        // Set before the check for the bar, so the unlock button follows the condition even on a
        // card that has no bar.
        Show(m_unlockButton, progress >= 1.0f);
        // Without a condition the card shows no condition at all: no text, bar nor done mark.
        const bool hasCondition = !displayText.empty();
        Show(m_conditionDone, hasCondition && progress >= 1.0f);
        Write(m_conditionText, displayText);
        CoreFramework::ProgressBar* bar = m_conditionBar.Get();
        if (!bar) return;
        bar->GetGameObject().SetActive(hasCondition);
        bar->SetProgress(progress);
        if (Platform::UI::Label* label = bar->Text()) label->SetText(std::to_string(currentAmount) + " / " + std::to_string(neededAmount));
    }

    // Turns the time left into the fraction done: with 60 seconds in all and 15 left, (60 - 15) /
    // 60 gives 0.75. A duration of zero counts as finished.
    void CategoryItemView::SetTimeLeft(Platform::TimeSpan timeLeft, Platform::TimeSpan duration)
    {
        const double total = duration.TotalSeconds();
        SetTimeProgress(total > 0 ? static_cast<float>((total - timeLeft.TotalSeconds()) / total) : 1.0f, timeLeft);
    }

    // The label depends on the time left alone, not on the fraction, so a caller can move the bar
    // by its own steps. At zero or below it reads as ready, otherwise it shows the remaining time.
    void CategoryItemView::SetTimeProgress(float progress, Platform::TimeSpan timeLeft)
    {
        CoreFramework::ProgressBar* bar = m_timeLeftBar.Get();
        if (!bar) return;
        bar->SetProgress(progress);
        if (Platform::UI::Label* label = bar->Text())
            label->SetText(timeLeft.Ticks() <= 0 ? LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_constructionReady)
                                                 : LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_constructionInProgress,
                                                                                        CoreFramework::TextUtils::GetTimeString(timeLeft)));
    }

    void CategoryItemView::SetSkipText(const std::string& text) { Write(m_skipCost, text); }
    void CategoryItemView::SetBuyVehicleText(const std::string& text) { Write(m_buyVehicleCost, text); }
    // Replaces the bypass cost that Initialise wrote to the same label, so it has to be called
    // after it to last.
    void CategoryItemView::SetBypassText(const std::string& text) { Write(m_bypassText, text); }

    void CategoryItemView::SetCurrentRate(float rate)
    {
        // The rate comes in per second and is shown per minute as a whole number: 0.12 becomes 7.2
        // and is shown as 7.
        const long perMinute = std::lround(rate * 60.0f);
        // The rounded values are compared, so a change too small to alter the shown number builds
        // no new text. The optional is empty before the first call, which lets a first rate of 0
        // be written too.
        if (m_ratePerMinute && *m_ratePerMinute == perMinute) return;
        m_ratePerMinute = perMinute;
        Write(m_rate, std::to_string(perMinute) + "<sprite=\"Game\" name=\"credits\"/>/ min");
    }

    // Updates the collect label on each call, but the button's animation only when it changes
    // between full and idle.
    void CategoryItemView::SetCurrentRent(int32_t current, int32_t capacity)
    {
        Write(m_rent, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_collectButton,
                                                          GameTextIdentifiers::GetLocalisedReward("credits", current), capacity));
        // Full means exactly equal: 50 of 50 is full, 49 of 50 is idle. The caller has to cap the
        // amount at the capacity, since a larger one would count as idle.
        const std::string state = current == capacity ? k_animFull : k_animIdle;
        // Sending the trigger on each call would set it again and again while nothing changed. The
        // remembered state starts empty, so the first call gets past this check and sets the
        // button's starting animation.
        if (state == m_collectState) return;
        // Recorded even when the card has no animator, so the remembered state still follows the
        // rent.
        m_collectState = state;
        if (Platform::Animator* animator = m_collectButton.Get()) animator->SetTrigger(state);
    }

    // Null when the card has no time bar, so callers must check the result before using it.
    Platform::Transform* CategoryItemView::TimeLeftTransform() const
    {
        CoreFramework::ProgressBar* bar = m_timeLeftBar.Get();
        return bar ? &bar->GetGameObject().GetTransform() : nullptr;
    }

    void CategoryItemView::OnDestroy()
    {
        if (CoreFramework::ProgressBar* bar = m_conditionBar.Get()) bar->StopTween();
    }
}
