#include "game/world/enclosure/IncubatorView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "game/activities/drilling/SampleItemView.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/ui/PopupParts.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/world/enclosure/PanelParts.h"
#include "game/world/enclosure/PanelPrefabs.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    void IncubatorView::ShowTutorialArrow(bool show) { PanelParts::SetActive(m_tutorialArrow, show); }
    bool IncubatorView::IsTutorialArrowShown() const { return PanelParts::IsActive(m_tutorialArrow); }

    void IncubatorPopupView::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + CoreFramework::PopupIdentifiers::k_incubator,
                                              [](Platform::GameObject& root) {
                                                  CoreFramework::PopupView::Frame frame;
                                                  auto* view = PopupParts::Information<IncubatorPopupView>(root, {960, 1300}, frame);
                                                  // The habitat's landscape, faint behind the header and the description.
                                                  Platform::UI::Image* backing = PopupParts::Picture(*frame.panel, "Backing", {0, 420}, {900, 300});
                                                  backing->SetPreserveAspect(false);
                                                  backing->SetColor({1, 1, 1, 0.3f});
                                                  backing->GetGameObject().SetSiblingIndex(0);
                                                  view->m_backingImage = backing;
                                                  // The enclosure's description between the header and the cards.
                                                  frame.body->GetRectTransform()->SetAnchoredPosition({0, 330});
                                                  frame.body->GetRectTransform()->SetSizeDelta({880, 210});
                                                  frame.body->SetAutoSizing(true);
                                                  frame.body->SetFontSizeLimits(28, 40);
                                                  view->m_categoryDate = frame.body;
                                                  for (size_t i = 0; i < k_sampleCount; ++i)
                                                  {
                                                      const float x = (static_cast<float>(i) - 1.0f) * 300.0f;
                                                      SampleItemView* card = SampleItemView::Build(*frame.panel, "Sample" + std::to_string(i), {x, -60});
                                                      view->m_samples.emplace_back(card);
                                                  }
                                                  Platform::Handle<IncubatorPopupView> self(view);
                                                  // Between the cards and the popup's own button.
                                                  Platform::UI::Button* drill = PanelPrefabs::Button(*frame.panel, "DrillButton", {0, -385},
                                                                       DazudodarUvevoro::LocalisationExtension::LocaliseGame("DrillButton"),
                                                                       PanelPrefabs::k_neutralColour, view, [self] {
                                                                           if (IncubatorPopupView* live = self.Get()) live->OnDrillPressed();
                                                                       });
                                                  PanelPrefabs::Resize(*drill, PanelPrefabs::k_panelButtonSize, PanelPrefabs::k_panelFontSize);
                                              });
    }

    void IncubatorPopupView::InitialiseInternal()
    {
        m_animalService = CoreFramework::GlobalDirector::FindService<AnimalService>();
        m_categoryService = CoreFramework::GlobalDirector::FindService<CategoryService>();
    }

    void IncubatorPopupView::Initialise(const CategoryData& categoryData)
    {
        PopupParts::Show(m_backingImage.Get(), GameUtils::GetBackgroundSprite(categoryData.m_type));
        SetHeaderText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(categoryData.m_id));
        PanelParts::SetText(m_categoryDate, GameTextIdentifiers::LocaliseInfo(categoryData.m_id));
        for (size_t i = 0; i < m_samples.size(); ++i)
        {
            SampleItemView* card = m_samples[i].Get();
            if (!card) continue;
            // An enclosure with fewer species than cards leaves the rest hidden.
            const bool shown = i < categoryData.m_regulars.size();
            card->GetGameObject().SetActive(shown);
            if (!shown) continue;
            card->Initialise(categoryData.m_regulars[i]);
            card->OnIncubateRequested.Remove(this, &IncubatorPopupView::OnIncubatePressed);
            card->OnIncubateRequested.Add(this, &IncubatorPopupView::OnIncubatePressed);
        }
    }

    SampleItemView* IncubatorPopupView::GetSample(const std::string& animalID) const
    {
        for (const auto& handle : m_samples)
            if (SampleItemView* card = handle.Get(); card && card->GetGameObject().IsActiveSelf() && card->IsForAnimal(animalID)) return card;
        return nullptr;
    }

    std::vector<SampleItemView*> IncubatorPopupView::Samples() const
    {
        std::vector<SampleItemView*> cards;
        for (const auto& handle : m_samples)
            if (SampleItemView* card = handle.Get()) cards.push_back(card);
        return cards;
    }

    std::string IncubatorPopupView::InformationText() const { return PanelParts::Text(m_categoryDate); }
}
