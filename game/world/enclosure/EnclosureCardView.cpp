/*
 * Shows an enclosure's name, population and waiting coins, and builds a centred row of buttons,
 * one per species. The labels and the row are made elsewhere and handed over through SetParts,
 * which has to come before the setters for them to show anything. The coin text is cached by its
 * two numbers, while the species row is torn down and rebuilt on each call.
 */
#include "game/world/enclosure/EnclosureCardView.h"

#include "framework/util/StringFormat.h"
#include "game/core/GameTextIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    namespace
    {
        constexpr float k_buttonWidth = 220, k_buttonGap = 20;
        // RentText returns a reference, so its empty answer needs a string that outlives the call.
        const std::string k_empty;
    }

    void EnclosureCardView::SetParts(const Parts& parts)
    {
        m_name = parts.name;
        m_population = parts.population;
        m_rent = parts.rent;
        m_collectButton = parts.collectButton;
        m_speciesRow = parts.speciesRow;
    }

    void EnclosureCardView::SetName(const std::string& name)
    {
        if (Platform::UI::Label* label = m_name.Get()) label->SetText(name);
    }

    void EnclosureCardView::SetPopulation(int amount, int max)
    {
        if (Platform::UI::Label* label = m_population.Get())
            label->SetText(DazudodarUvevoro::LocalisationExtension::LocaliseGame("Population", amount, max));
    }

    void EnclosureCardView::SetCurrentRent(int current, int capacity)
    {
        // The controller calls this on every update, so the text is localised again only when a
        // number changed. The cache starts at -1 and -1, which lets a first call with 0 coins
        // through.
        if (current == m_shownRent && capacity == m_shownCapacity) return;
        m_shownRent = current;
        m_shownCapacity = capacity;
        if (Platform::UI::Label* label = m_rent.Get())
            label->SetText(DazudodarUvevoro::LocalisationExtension::LocaliseGame("CollectButton", current, capacity));
    }

    const std::string& EnclosureCardView::RentText() const
    {
        Platform::UI::Label* label = m_rent.Get();
        return label ? label->GetText() : k_empty;
    }

    void EnclosureCardView::SetSpecies(const std::vector<std::pair<std::string, std::string>>& idsAndNames)
    {
        Platform::GameObject* row = m_speciesRow.Get();
        if (!row) return;
        // The old buttons go before the new ones are made. Children already destroyed but still
        // listed are passed over.
        for (auto& child : row->Children())
            if (child->IsAlive()) Platform::Object::Destroy(child.get());
        // Each button takes 240 units with its gap, less the one gap after the last. Three species
        // give 3 * 240 - 20 = 700, so the centres start at -350 + 110 = -240 and go on to 0 and
        // 240. An empty list gives a meaningless -20, but the loop then does not run.
        const float width = static_cast<float>(idsAndNames.size()) * (k_buttonWidth + k_buttonGap) - k_buttonGap;
        float x = -width / 2 + k_buttonWidth / 2;
        Platform::Handle<EnclosureCardView> self(this);
        for (const auto& [id, name] : idsAndNames)
        {
            Platform::GameObject* object = row->CreateChild(CoreFramework::StringFormat::Format(k_speciesButton, id));
            auto* rect = object->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({k_buttonWidth, 80});
            rect->SetAnchoredPosition({x, 0});
            object->AddComponent<Platform::UI::Image>()->SetColor(Platform::Color(0.55f, 0.4f, 0.25f));
            Platform::GameObject* text = object->CreateChild("Label");
            auto* textRect = text->AddComponent<Platform::UI::RectTransform>();
            textRect->SetSizeDelta({k_buttonWidth - 10, 76});
            auto* label = text->AddComponent<Platform::UI::Label>();
            label->SetFontSize(28);
            label->SetText(name);
            // The label lies over its button, so it must not catch the press meant for the button.
            label->SetRaycastTarget(false);
            // The click needs its own copy of the id: the list belongs to the caller and may be
            // gone by the time the button is pressed.
            const std::string animalID = id;
            object->AddComponent<Platform::UI::Button>()->OnClick.Add([self, animalID] {
                if (EnclosureCardView* view = self.Get()) view->OnSpeciesPressed(animalID);
            });
            x += k_buttonWidth + k_buttonGap;
        }
    }
}
