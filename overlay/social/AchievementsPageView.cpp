/*
 * Lays out the achievements page: a list of items, and a points panel whose conversion part moves
 * and fades in or out. Initialise must run first, since it reads the switch by which
 * RefreshCurrency decides whether to ask the panel for a rate. Balance and rate meet in
 * UpdateCurrency, which picks the end state and starts the tweens towards it. Item presses and
 * conversion requests leave as events, so the view itself does no banking or page changes. Parts
 * are held as handles and tested at use, so an absent or destroyed part is skipped.
 */
#include "overlay/social/AchievementsPageView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/MetadataService.h"
#include "framework/remote/ResourceUtils.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/InfoButtonComponent.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/social/AchievementItemView.h"
#include "overlay/social/CurrencyConversionPanel.h"
#include "overlay/social/GameData.h"
#include "overlay/social/GameDataLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UILayer.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework;

    void AchievementsPageView::SetParts(CurrencyConversionPanel* currencyPanel, Platform::GameObject* achievementsHolder,
                                        Platform::UI::RectTransform* scrollableGroups, std::string itemTemplate, Platform::GameObject* conversionPanel,
                                        Platform::UILayer* conversionPanelCanvasGroup, InfoButtonComponent* infoButton)
    {
        // The old panel is unhooked before the new one is hooked up. A replaced panel can then no
        // longer start a conversion, and passing the same panel twice does not report each
        // conversion twice.
        if (CurrencyConversionPanel* old = m_currencyPanel.Get()) old->OnConverted.Remove(this, &AchievementsPageView::OnConverted);
        m_currencyPanel = currencyPanel;
        if (currencyPanel) currencyPanel->OnConverted.Add(this, &AchievementsPageView::OnConverted);
        m_achievementsHolder = achievementsHolder;
        m_scrollableGroups = scrollableGroups;
        m_itemTemplate = std::move(itemTemplate);
        m_conversionPanel = conversionPanel;
        m_conversionPanelCanvasGroup = conversionPanelCanvasGroup;
        m_infoButtonComponent = infoButton;
    }

    Platform::UI::RectTransform* AchievementsPageView::ScrollableGroups() const { return m_scrollableGroups.Get(); }

    void AchievementsPageView::OnDestroy()
    {
        if (CurrencyConversionPanel* panel = m_currencyPanel.Get()) panel->OnConverted.Remove(this, &AchievementsPageView::OnConverted);
        // The tweens are stopped and m_alive is reset so that neither an animation nor the
        // catalogue's callback carries on for a destroyed page.
        m_anchorTween.Kill();
        m_alphaTween.Kill();
        m_alive.reset();
    }

    void AchievementsPageView::Initialise(Platform::Action callback)
    {
        if (CurrencyConversionPanel* panel = m_currencyPanel.Get()) panel->Initialise();
        const GameSettings* settings = GameSettings::Instance();
        // Without build settings the conversion counts as enabled.
        m_conversionEnabled = settings ? settings->APConversionEnabled() : true;
        // An amount of 0 hides the conversion whatever the switch says, so the page starts without
        // it until RefreshCurrency brings a real balance.
        UpdateCurrency(m_conversionEnabled, 0, {});
        if (!m_conversionEnabled)
            if (InfoButtonComponent* info = m_infoButtonComponent.Get()) info->m_infoBodies = {LocalisedTextIdentifiers::k_frameworkTutorialAPNoConversion};
        auto* metadata = GlobalDirector::Service<MetadataService>();
        auto* loader = metadata ? dynamic_cast<GameDataLoader*>(metadata->GetLoader<GameData>()) : nullptr;
        // With no catalogue to wait for, the page is ready at once; otherwise the callback would
        // never come.
        if (!loader)
        {
            if (callback) callback();
            return;
        }
        std::weak_ptr<int> alive = m_alive;
        // The page may be destroyed before the catalogue arrives; the callback is then dropped.
        loader->OnDataLoaded.CallWhenTriggered([alive, callback] {
            if (!alive.expired() && callback) callback();
        });
    }

    void AchievementsPageView::RefreshAchievements(const AchievementModels& models)
    {
        int32_t unlocked = 0;
        for (const AchievementModelPtr& model : models) unlocked += model->m_unlocked ? 1 : 0;
        if (CurrencyConversionPanel* panel = m_currencyPanel.Get()) panel->SetAchievementsAmount(unlocked, static_cast<int32_t>(models.size()));
        // The items there are show the new list in its order, renamed; only
        // the difference is made or destroyed. Making and destroying every
        // item of a long list at each showing cost more than a frame.
        std::vector<Platform::Handle<AchievementItemView>> kept;
        // Index of the next old item to try. It moves past destroyed items too, so after the loop
        // everything from it onwards is surplus. With three live items and two models it ends at 2
        // and the third item is destroyed; with two items and five models three are created.
        size_t reused = 0;
        for (const AchievementModelPtr& model : models)
        {
            if (!model) continue;
            AchievementItemView* item = nullptr;
            while (!item && reused < m_achievementItems.size()) item = m_achievementItems[reused++].Get();
            if (item)
            {
                // A reused item keeps the OnSelected subscription it got in CreateAchievementItem.
                // Adding it again here would report one press twice.
                item->GetGameObject().SetName(model->Data().m_id);
                item->Initialise(model);
                kept.emplace_back(item);
            }
            else if (AchievementItemView* created = CreateAchievementItem(model)) kept.emplace_back(created);
        }
        // Reached with items left only when the new list is shorter than the old one. They are
        // unhooked first, so an item on its way out cannot report a press.
        for (size_t i = reused; i < m_achievementItems.size(); ++i)
        {
            if (AchievementItemView* item = m_achievementItems[i].Get())
            {
                item->OnSelected.Remove(this, &AchievementsPageView::OnItemSelected);
                Platform::Object::Destroy(&item->GetGameObject());
            }
        }
        // Replaces the old handles as a whole, which also drops those whose items were gone.
        m_achievementItems = std::move(kept);
    }

    // Returns null when the holder is gone, the template cannot be instantiated or it lacks the
    // item component; RefreshAchievements then leaves that model without an item.
    AchievementItemView* AchievementsPageView::CreateAchievementItem(const AchievementModelPtr& model)
    {
        Platform::GameObject* holder = m_achievementsHolder.Get();
        if (!holder || !model) return nullptr;
        Platform::GameObject* object = ResourceUtils::LoadAndInstantiate(m_itemTemplate, holder, model->Data().m_id);
        AchievementItemView* item = object ? object->GetComponent<AchievementItemView>() : nullptr;
        if (!item) return nullptr;
        item->Initialise(model);
        item->OnSelected.Add(this, &AchievementsPageView::OnItemSelected);
        return item;
    }

    void AchievementsPageView::OnItemSelected(AchievementModelPtr model) { OnAchievementPressed.Invoke(model); }

    void AchievementsPageView::RefreshCurrency(int32_t currentAmount, Platform::Action callback)
    {
        CurrencyConversionPanel* panel = m_currencyPanel.Get();
        // The balance is still shown when conversion is off, but no rate is requested for it.
        if (!m_conversionEnabled || !panel)
        {
            UpdateCurrency(false, currentAmount, std::move(callback));
            return;
        }
        // The rate may come after the page is gone. The handle then yields null, and neither the
        // panel nor the callback is touched.
        Platform::Handle<AchievementsPageView> self(this);
        panel->RefreshRate([self, currentAmount, callback](bool hasRate) {
            if (AchievementsPageView* view = self.Get()) view->UpdateCurrency(hasRate, currentAmount, callback);
        });
    }

    void AchievementsPageView::UpdateCurrency(bool showConversion, int32_t currentAmount, Platform::Action callback)
    {
        if (CurrencyConversionPanel* panel = m_currencyPanel.Get()) panel->SetCurrencyAmount(currentAmount);
        if (Platform::GameObject* conversion = m_conversionPanel.Get())
        {
            // Switched on even when it is about to hide, because the fade-out has to be visible;
            // the end of the fade switches it off.
            conversion->SetActive(true);
            // Both conditions count: 50 points with a rate give anchor 0.675 and opacity 1, while
            // 0 points, or 50 without a rate, give 0.825 and 0.
            const bool show = currentAmount != 0 && showConversion;
            // Records the target, not the progress, so it changes before the tweens have run.
            m_conversionShown = show;
            const float anchor = show ? k_anchorConversion : k_anchorNoConversion;
            const float opacity = show ? 1.0f : 0.0f;
            // Earlier tweens are stopped first, or two would pull the same anchor or opacity
            // towards different ends when the balance changes within the second a tween lasts.
            m_anchorTween.Kill();
            m_alphaTween.Kill();
            if (Platform::UI::RectTransform* list = m_scrollableGroups.Get())
                m_anchorTween = Platform::TweenShortcuts::AnchorMax(*list, {list->AnchorMax().x, anchor}, k_tweenDuration);
            // The completion holds a handle to the panel object instead of this view, and tests
            // it, since the object may be destroyed during the fade.
            Platform::Handle<Platform::GameObject> object(conversion);
            if (Platform::UILayer* group = m_conversionPanelCanvasGroup.Get())
                m_alphaTween = Platform::TweenShortcuts::Fade(*group, opacity, k_tweenDuration).OnComplete([object, show] {
                    if (Platform::GameObject* target = object.Get()) target->SetActive(show);
                });
            else conversion->SetActive(show);
        }
        if (callback) callback();
    }

    // Zero and negative amounts stop here, so listeners of OnPointsConverted receive only positive
    // ones.
    void AchievementsPageView::OnConverted(int32_t amount)
    {
        if (amount > 0) OnPointsConverted.Invoke(amount);
    }

    // Skips items destroyed since the last refresh, so the result can be shorter than the stored
    // list.
    std::vector<AchievementItemView*> AchievementsPageView::Items() const
    {
        std::vector<AchievementItemView*> items;
        for (const Platform::Handle<AchievementItemView>& handle : m_achievementItems)
            if (AchievementItemView* item = handle.Get()) items.push_back(item);
        return items;
    }
}
