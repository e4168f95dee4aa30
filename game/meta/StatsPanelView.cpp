/*
 * Builds and fills two popups that share one view class: the statistics of a single enclosure and
 * those of the whole park. RegisterTemplates ties each popup id to Build, which lays out the
 * labels of its variant and passes them on through SetParts. InitialiseStats then fills the
 * enclosure's popup, which AllowVisiting can turn from plain information into an offer to visit;
 * InitialiseGlobalStats fills the park's. The counts come from the animal service found in
 * InitialiseInternal, so that has to run before either of them.
 */
#include "game/meta/StatsPanelView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/StateComponent.h"
#include "framework/util/StringFormat.h"
#include "framework/util/TextUtils.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ui/PopupParts.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    using CoreFramework::StringFormat;
    using DazudodarUvevoro::LocalisationExtension;

    namespace
    {
        constexpr Platform::Color k_pipColour{0.95f, 0.75f, 0.2f, 1};
        constexpr Platform::Color k_pipSlotColour{0.85f, 0.82f, 0.74f, 1};

        // A label that is missing or already destroyed is skipped without a word.
        void SetText(const Platform::Handle<Platform::UI::Label>& label, const std::string& text)
        {
            if (Platform::UI::Label* live = label.Get()) live->SetText(text);
        }

        std::string TextOf(const Platform::Handle<Platform::UI::Label>& label)
        {
            Platform::UI::Label* live = label.Get();
            return live ? live->GetText() : std::string();
        }

        // Builds one variant below the popup's root. The header, body and answers come from
        // PopupParts through frame; this function moves the body and adds the rest. A label added
        // here has to be carried through Labels, SetParts and Text as well.
        void Build(Platform::GameObject& root, bool park)
        {
            CoreFramework::PopupView::Frame frame;
            // The park's statistics only inform: one answer. An enclosure's offers a visit beside it.
            auto* view = park ? PopupParts::Information<StatsPanelView>(root, {900, 1300}, frame)
                              : PopupParts::Question<StatsPanelView>(root, {900, 1300}, frame);
            Platform::GameObject& panel = *frame.panel;
            using V = Platform::Vector2;
            StatsPanelView::Labels labels;
            Platform::UI::Image* backing = nullptr;
            Platform::GameObject* location = panel.CreateChild("Location");
            std::vector<Platform::GameObject*> pips;
            if (park)
            {
                // The park's class: its stars, its name, then the counts and the score, row after row.
                const size_t count = GameUtils::k_ratingThresholds.size();
                // One star per rating threshold, 90 apart and centred on x 0: five thresholds
                // would give -180, -90, 0, 90 and 180.
                for (size_t i = 0; i < count; ++i)
                {
                    const V at{(static_cast<float>(i) - static_cast<float>(count - 1) / 2) * 90, 400};
                    // The slot of each class, the classes reached lit over it.
                    Platform::GameObject* slot = panel.CreateChild("PipSlot" + std::to_string(i));
                    auto* slotRect = slot->AddComponent<Platform::UI::RectTransform>();
                    slotRect->SetSizeDelta({64, 64});
                    slotRect->SetAnchoredPosition(at);
                    auto* slotImage = slot->AddComponent<Platform::UI::Image>();
                    slotImage->SetColor(k_pipSlotColour);
                    slotImage->SetRaycastTarget(false);
                    // Created after its slot and so drawn over it, 60 on 64, which leaves a rim of
                    // 2. Only the pip is handed to the view; the slot stays visible when the class
                    // is not reached.
                    Platform::GameObject* pip = panel.CreateChild("Pip" + std::to_string(i));
                    auto* rect = pip->AddComponent<Platform::UI::RectTransform>();
                    rect->SetSizeDelta({60, 60});
                    rect->SetAnchoredPosition(at);
                    auto* image = pip->AddComponent<Platform::UI::Image>();
                    image->SetColor(k_pipColour);
                    image->SetRaycastTarget(false);
                    pips.push_back(pip);
                }
                // The body label carries the name of the park's class here, so one line under the
                // stars is enough.
                frame.body->GetRectTransform()->SetAnchoredPosition({0, 300});
                frame.body->GetRectTransform()->SetSizeDelta({800, 90});
                // Two columns of 380 centred at -210 and 210 fill 800 and leave 40 between them.
                labels.discovered = PopupParts::Text(panel, "Discovered", V{-210, 170}, {380, 60}, 36);
                labels.released = PopupParts::Text(panel, "Released", V{210, 170}, {380, 60}, 36);
                labels.special = PopupParts::Text(panel, "Special", V{0, 100}, {600, 60}, 36);
                labels.score = PopupParts::Text(panel, "Score", {0, -20}, {800, 60}, 40);
                labels.levelUp = PopupParts::Text(panel, "LevelUp", {0, -90}, {800, 60}, 34);
                labels.ranking = PopupParts::Text(panel, "Ranking", {0, -160}, {800, 60}, 34);
            }
            else
            {
                // An enclosure: its picture, what it is, its counts and how full it is.
                backing = PopupParts::Picture(panel, "Backing", {0, 285}, {800, 300});
                location->AddComponent<Platform::UI::RectTransform>()->SetAnchoredPosition({0, 285});
                frame.body->GetRectTransform()->SetAnchoredPosition({0, 40});
                frame.body->GetRectTransform()->SetSizeDelta({800, 150});
                // Descriptions differ in length: the font shrinks from 36 to no less than 26 to
                // fit the box of 800 by 150.
                frame.body->SetAutoSizing(true);
                frame.body->SetFontSizeLimits(26, 36);
                labels.rescuedCurrent = PopupParts::Text(panel, "RescuedCurrent", V{-210, -100}, {380, 60}, 36);
                labels.rescuedTotal = PopupParts::Text(panel, "RescuedTotal", V{210, -100}, {380, 60}, 36);
                labels.born = PopupParts::Text(panel, "Born", V{-210, -170}, {380, 60}, 36);
                labels.released = PopupParts::Text(panel, "Released", V{210, -170}, {380, 60}, 36);
                labels.population = PopupParts::Text(panel, "Population", {0, -250}, {800, 60}, 36);
            }
            // For the park the backing is null and the location holder stays empty; for an
            // enclosure the list of pips is empty.
            view->SetParts(labels, root.AddComponent<CoreFramework::StateComponent>(), backing, location, pips);
        }
    }

    void StatsPanelView::RegisterTemplates()
    {
        const std::string folder = CoreFramework::PopupService::k_popupTemplatesPath;
        Platform::Resources::RegisterTemplate(folder + k_categoryInfoPanel, [](Platform::GameObject& root) { Build(root, false); });
        Platform::Resources::RegisterTemplate(folder + k_statsPanel, [](Platform::GameObject& root) { Build(root, true); });
    }

    // Keeps the parts as handles, so they may be destroyed before the view. The pips are replaced,
    // not appended, and their position in the list is the class they stand for.
    void StatsPanelView::SetParts(const Labels& labels, CoreFramework::StateComponent* state, Platform::UI::Image* backing,
                                  Platform::GameObject* locationHolder, const std::vector<Platform::GameObject*>& levelPips)
    {
        m_discovered = labels.discovered;
        m_rescuedTotal = labels.rescuedTotal;
        m_rescuedCurrent = labels.rescuedCurrent;
        m_released = labels.released;
        m_born = labels.born;
        m_special = labels.special;
        m_score = labels.score;
        m_levelUp = labels.levelUp;
        m_ranking = labels.ranking;
        m_population = labels.population;
        m_stateComponent = state;
        m_backingImage = backing;
        m_locationHolder = locationHolder;
        m_levelPips.clear();
        for (Platform::GameObject* pip : levelPips) m_levelPips.emplace_back(pip);
    }

    // The base class goes first. A missing service is tolerated later: without the animal service
    // no counts are written, without the category service a visit does nothing.
    void StatsPanelView::InitialiseInternal()
    {
        PopupYesNoView::InitialiseInternal();
        m_animalService = CoreFramework::GlobalDirector::FindService<AnimalService>();
        m_categoryService = CoreFramework::GlobalDirector::FindService<CategoryService>();
        m_progressService = CoreFramework::GlobalDirector::FindService<GameProgressService>();
    }

    // Fills the enclosure's popup. The category's id is used as text key for header and body, as
    // name of the location template and, kept in m_categoryID, as the target of a visit. If
    // AllowVisiting has already set the visit state, its two answers are left as they are.
    void StatsPanelView::InitialiseStats(const CategoryData& categoryData)
    {
        m_categoryID = categoryData.m_id;
        SetHeaderText(LocalisationExtension::LocaliseGame(categoryData.m_id));
        SetBodyText(GameTextIdentifiers::LocaliseInfo(categoryData.m_id));
        // Information only, until a visit is offered beside it.
        if (m_stateComponent.Get() && m_stateComponent.Get()->GetCurrentState() != k_stateVisit) ShowVisit(false);
        if (Platform::UI::Image* backing = m_backingImage.Get())
        {
            std::shared_ptr<Platform::Sprite> background = GameUtils::GetBackgroundSprite(categoryData.m_type);
            backing->SetSprite(background);
            // Without a background for this type the picture is hidden rather than shown blank.
            backing->GetGameObject().SetActive(background != nullptr);
        }
        // The id comes from the definitions: only a plain id names a template.
        if (Platform::GameObject* holder = m_locationHolder.Get(); holder && GameUtils::IsSafeID(categoryData.m_id))
            Platform::Resources::Instantiate(StringFormat::Format(k_locationPath, categoryData.m_id), holder);
        // Header, body and picture are already set at this point; only the counts are left out.
        if (!m_animalService) return;
        // Two lists are in use: rescued, present and population count over m_animals, born and
        // released over m_regulars only.
        SetText(m_rescuedTotal, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_animalRescued,
                                                                    m_animalService->GetAnimalCaptured(categoryData.m_animals)));
        SetText(m_rescuedCurrent, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_animalInZoo,
                                                                      m_animalService->GetAnimalCount(categoryData.m_animals)));
        SetText(m_born, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_animalBorn, m_animalService->GetBorn(categoryData.m_regulars)));
        SetText(m_released, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_animalReleased,
                                                                m_animalService->GetAnimalReleased(categoryData.m_regulars)));
        SetText(m_population, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_population, m_animalService->GetAnimalCount(categoryData.m_animals),
                                                                  categoryData.m_maxPopulation));
    }

    // Shows or hides the second answer and moves the first to suit. The confirm button goes to
    // k_answerOffset only if there is a cancel button to stand beside it, otherwise to x 0; its y
    // is kept.
    void StatsPanelView::ShowVisit(bool visit)
    {
        Platform::UI::Button* cancel = CancelButton();
        if (cancel) cancel->GetGameObject().SetActive(visit);
        // Alone, the answer stands in the middle.
        if (Platform::UI::Button* confirm = ConfirmButton())
            if (auto* rect = confirm->GetGameObject().GetComponent<Platform::UI::RectTransform>())
                rect->SetAnchoredPosition({visit && cancel ? k_answerOffset : 0.0f, rect->AnchoredPosition().y});
    }

    // May be called repeatedly. The state ends a second call early; without a state component
    // m_visitSubscribed still keeps OnVisit from being added twice, which would request two visits
    // for one press.
    void StatsPanelView::AllowVisiting()
    {
        CoreFramework::StateComponent* state = m_stateComponent.Get();
        if (state && state->GetCurrentState() == k_stateVisit) return;
        if (state) state->SetState(k_stateVisit);
        ShowVisit(true);
        SetConfirmButtonText(LocalisationExtension::LocaliseGame(k_keyVisit));
        if (m_visitSubscribed) return;
        m_visitSubscribed = true;
        OnPopupConfirmed.Add(this, &StatsPanelView::OnVisit);
    }

    // Relies on InitialiseStats having stored the id.
    void StatsPanelView::OnVisit()
    {
        if (m_categoryService) m_categoryService->VisitCategory(m_categoryID);
    }

    // Fills the park's popup. Unlike InitialiseStats it writes nothing at all without the animal
    // service, as even the class's name depends on the rating.
    void StatsPanelView::InitialiseGlobalStats()
    {
        if (!m_animalService) return;
        const int32_t collected = m_animalService->GetTotalCollectedCount();
        const int32_t released = m_animalService->GetTotalReleaseCount();
        const int32_t mythical = m_animalService->GetTotalMythicalCount();
        const int32_t score = m_animalService->CalculateNewZooScore();
        const int32_t rating = m_animalService->CalculateNewZooRating();
        // The rating counts from 0 and its own pip is lit too: rating 2 lights pips 0, 1 and 2, a
        // negative rating none.
        for (size_t i = 0; i < m_levelPips.size(); ++i)
            if (Platform::GameObject* pip = m_levelPips[i].Get()) pip->SetActive(static_cast<int32_t>(i) <= rating);
        SetHeaderText(LocalisationExtension::LocaliseGame(k_keyHeader));
        // The rating is first formatted into a text key, and that key is then localised, so each
        // class needs a text of its own.
        SetBodyText(LocalisationExtension::LocaliseGame(StringFormat::Format(k_zooFormat, rating)));
        SetText(m_discovered, LocalisationExtension::LocaliseGame(k_keySpecies, collected));
        SetText(m_released, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_animalReleased, released));
        SetText(m_special, LocalisationExtension::LocaliseGame(k_keyMythical, mythical));
        SetText(m_score, LocalisationExtension::LocaliseGame(k_keyScore, CoreFramework::TextUtils::GetFormattedCurrencyString(score)));
        const auto& thresholds = GameUtils::k_ratingThresholds;
        // The score needed for the next class: rating 2 shows thresholds[3]. In the highest class
        // there is no next one and the line is emptied. The test for a negative rating comes
        // before the cast, since -1 as size_t plus 1 would wrap to 0 and show the first threshold.
        if (rating >= 0 && static_cast<size_t>(rating) + 1 < thresholds.size())
            SetText(m_levelUp, LocalisationExtension::LocaliseGame(
                                   k_keyLevelUp, CoreFramework::TextUtils::GetFormattedCurrencyString(thresholds[static_cast<size_t>(rating) + 1])));
        else SetText(m_levelUp, "");
        SetText(m_ranking, LocalisationExtension::LocaliseGame(k_keyRanking, GameUtils::GetZooRanking(rating, score)));
    }

    // One entry per pip, in class order; a destroyed pip counts as not shown. It reads the pip's
    // own flag, whatever the state of its parents.
    std::vector<bool> StatsPanelView::PipsShown() const
    {
        std::vector<bool> shown;
        for (const auto& pip : m_levelPips)
        {
            Platform::GameObject* object = pip.Get();
            shown.push_back(object && object->IsActiveSelf());
        }
        return shown;
    }

    std::string StatsPanelView::State() const
    {
        CoreFramework::StateComponent* state = m_stateComponent.Get();
        return state ? state->GetCurrentState() : std::string();
    }

    // Reads a label by the name of its field in Labels, case included. An unknown name and a
    // missing label both give an empty string, so the caller cannot tell them from an empty text.
    std::string StatsPanelView::Text(const std::string& part) const
    {
        if (part == "discovered") return TextOf(m_discovered);
        if (part == "rescuedTotal") return TextOf(m_rescuedTotal);
        if (part == "rescuedCurrent") return TextOf(m_rescuedCurrent);
        if (part == "released") return TextOf(m_released);
        if (part == "born") return TextOf(m_born);
        if (part == "special") return TextOf(m_special);
        if (part == "score") return TextOf(m_score);
        if (part == "levelUp") return TextOf(m_levelUp);
        if (part == "ranking") return TextOf(m_ranking);
        if (part == "population") return TextOf(m_population);
        return std::string();
    }
}
