#include "game/meta/ui/GamePopups.h"

#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupPrivacyNoticeView.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "game/meta/PopupAnimalInfo.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/PopupReleaseLevelUp.h"
#include "game/meta/PopupRewardView.h"
#include "game/meta/StatsPanelView.h"
#include "game/meta/ui/GamePopupAccountClashView.h"
#include "game/meta/ui/GamePrivacyNoticeView.h"
#include "overlay/core/ui/PopupChoiceButton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <string>

namespace Murro
{
    using CoreFramework::PopupIdentifiers;

    void GamePopups::RegisterTemplates()
    {
        GamePopupAccountClashView::RegisterTemplate();
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + PopupIdentifiers::k_gamePrivacyNotice,
                                              [](Platform::GameObject& root) {
                                                  CoreFramework::PopupPrivacyNoticeView::BuildTemplate(
                                                      root, [](Platform::GameObject& at) { return at.AddComponent<GamePrivacyNoticeView>(); });
                                              });
        CoreFramework::PopupYesNoView::RegisterTemplate(PopupIdentifiers::k_gameOptinAd);
        // The hive's popups.
        CoreFramework::PopupView::RegisterTemplate(PopupIdentifiers::k_hiveNewBee);
        CoreFramework::PopupView::RegisterTemplate(PopupIdentifiers::k_hiveCollect);
        CoreFramework::PopupYesNoView::RegisterTemplate(PopupIdentifiers::k_hiveSaveBees);
        CoreFramework::PopupView::RegisterTemplate(PopupIdentifiers::k_animalPettingInfo);
        // The meta-game's popups.
        PopupAnimalInfo::RegisterTemplate();
        PopupReleaseLevelUp::RegisterTemplate();
        PopupRewardView::RegisterTemplate();
        StatsPanelView::RegisterTemplates();
        PopupCustomQuestion::RegisterTemplate(PopupIdentifiers::k_bannerPurchase);
    }
}
