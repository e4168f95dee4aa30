#include "game/meta/ui/GamePopups.h"
#include "game/meta/ShopPrefabs.h"
#include "game/meta/ui/PopupInvite.h"
#include "game/meta/ui/PopupLowPremium.h"
#include "game/meta/ui/TeaserPopups.h"

#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupPrivacyNoticeView.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "game/activities/petting/PopupAnimalPettingInfo.h"
#include "game/activities/petting/PopupPettingReward.h"
#include "game/meta/PopupAnimalInfo.h"
#include "game/meta/ChallengeService.h"
#include "game/meta/DailyRewardView.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/PopupChallengeView.h"
#include "game/meta/PopupReleaseLevelUp.h"
#include "game/meta/PopupRewardView.h"
#include "game/meta/StatsPanelView.h"
#include "game/meta/TutorialIdentifiers.h"
#include "game/meta/TutorialPopup.h"
#include "game/meta/ui/ToastHint.h"
#include "game/meta/ui/GamePopupAccountClashView.h"
#include "game/meta/ui/GamePrivacyNoticeView.h"
#include "game/meta/ui/PopupParts.h"
#include "game/world/park/PopupHiveStatus.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/ui/PopupChoiceButton.h"
#include "overlay/core/ui/PopupMultiChoiceView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <string>
#include <vector>

namespace Murro
{
    using CoreFramework::PopupIdentifiers;

    namespace
    {
        void RegisterChoices(const std::string& popupID, std::vector<std::string> choiceIDs)
        {
            Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popupID,
                                                  [choiceIDs](Platform::GameObject& root) {
                                                      DazudodarUvevoro::PopupMultiChoiceView::BuildTemplate(root, choiceIDs);
                                                  });
        }
    }

    namespace
    {
        constexpr const char* k_whatsNew = "TeaserWhatsNew";

        // An information popup that brings its own "Game" texts.
        void RegisterInformation(const std::string& popupID, const std::string& headerKey, const std::string& bodyKey)
        {
            Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popupID,
                                                  [headerKey, bodyKey](Platform::GameObject& root) {
                                                      CoreFramework::PopupView::Frame frame;
                                                      auto* view = PopupParts::Information<CoreFramework::PopupView>(root, {900, 900}, frame);
                                                      view->SetHeaderText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(headerKey));
                                                      view->SetBodyText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(bodyKey));
                                                  });
        }
    }

    namespace
    {
        // A yes/no question that brings its own "Game" texts.
        void RegisterQuestion(const std::string& popupID, const std::string& headerKey, const std::string& bodyKey)
        {
            Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popupID,
                                                  [headerKey, bodyKey](Platform::GameObject& root) {
                                                      CoreFramework::PopupView::Frame frame;
                                                      auto* view = PopupParts::Question<CoreFramework::PopupYesNoView>(root, {900, 800}, frame);
                                                      view->SetHeaderText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(headerKey));
                                                      view->SetBodyText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(bodyKey));
                                                  });
        }
    }

    void GamePopups::RegisterTemplates()
    {
        GamePopupAccountClashView::RegisterTemplate();
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + PopupIdentifiers::k_gamePrivacyNotice,
                                              [](Platform::GameObject& root) {
                                                  CoreFramework::PopupPrivacyNoticeView::BuildTemplate(
                                                      root, [](Platform::GameObject& at) { return at.AddComponent<GamePrivacyNoticeView>(); });
                                              });
        CoreFramework::PopupYesNoView::RegisterTemplate(PopupIdentifiers::k_gameOptinAd);
        // The question of the park's buildings, with the price on its confirm button.
        CoreFramework::PopupYesNoView::RegisterTemplate(PopupIdentifiers::k_gameQuestionProminent);
        // The hive's popups.
        CoreFramework::PopupView::RegisterTemplate(PopupIdentifiers::k_hiveNewBee);
        CoreFramework::PopupView::RegisterTemplate(PopupIdentifiers::k_hiveCollect);
        CoreFramework::PopupYesNoView::RegisterTemplate(PopupIdentifiers::k_hiveSaveBees);
        // The petting zoo's information and sticker board.
        PopupAnimalPettingInfo::RegisterTemplate();
        PopupPettingReward::RegisterTemplate();
        // The park's invitation to the petting zoo.
        CoreFramework::PopupYesNoView::RegisterTemplate(PopupIdentifiers::k_pettingRequest);
        // The spending flow's popups: the can't-afford question for premium
        // (its confirm opens the shop), the conversions ("premium" buys the
        // missing amounts, "Shop" opens the shop) and the time skip.
        PopupLowPremium::RegisterTemplate();
        RegisterChoices(PopupIdentifiers::k_conversionPopup, {"premium", "Shop"});
        RegisterChoices(PopupIdentifiers::k_conversionPopupPresents, {"premium", "Shop"});
        RegisterChoices(PopupIdentifiers::k_skipTime, {"Ad", "premium"});
        // The meta-game's popups.
        PopupAnimalInfo::RegisterTemplate();
        PopupReleaseLevelUp::RegisterTemplate();
        PopupRewardView::RegisterTemplate();
        StatsPanelView::RegisterTemplates();
        PopupCustomQuestion::RegisterTemplate(PopupIdentifiers::k_bannerPurchase);
        // A message with a picture: a banner granted by a reward message.
        PopupCustomInfo::RegisterTemplate(PopupIdentifiers::k_gameInfoImage);
        // The tutorial's dialogue and step popups, the hint toasts, the park map's news.
        TutorialPopup::RegisterTemplate();
        RegisterInformation(TutorialIdentifiers::k_collection, "QuestCollectionHeader", "QuestCollectionBody");
        RegisterInformation(TutorialIdentifiers::k_dnaEnclosure, "QuestDNAEnclosureHeader", "QuestDNAEnclosureBody");
        RegisterInformation(TutorialIdentifiers::k_dnaIncubator, "QuestDNAIncubatorHeader", "QuestDNAIncubatorBody");
        RegisterInformation(TutorialIdentifiers::k_dnaDrilling, "QuestDNADrillingHeader", "QuestDNADrillingBody");
        // The track board's: the tries and the tracks found fill the bodies.
        RegisterInformation(TutorialIdentifiers::k_tracking, "TutorialTrackingHeader", "");
        RegisterInformation(TutorialIdentifiers::k_trackingEnd, "TutorialTrackingEndHeader", "TutorialTrackingEndBody");
        RegisterInformation(TutorialIdentifiers::k_trackingFail, "TutorialTrackingFailHeader", "TutorialTrackingFailBody");
        RegisterInformation(TutorialIdentifiers::k_tutorialEnd, "TutorialFinishingHeader", "TutorialFinishingBody");
        ToastHint::RegisterTemplates();
        RegisterInformation(k_whatsNew, "WhatsNewHeader", "WhatsNewBody");
        // The park map's buildings and people.
        RegisterQuestion(PopupIdentifiers::k_paradeStart, "ParadeStartHeader", "ParadeStartBody");
        RegisterInformation(PopupIdentifiers::k_paradeDone, "ParadeDoneHeader", "ParadeDoneBody");
        RegisterInformation(PopupIdentifiers::k_teaserHive, "TeaserHiveHeader", "TeaserHiveBody");
        // The teasers' questions (the park map's locked vehicles show two of them).
        TeaserPopups::RegisterTemplates();
        // The keeper's word: its body is set by whoever queues it.
        RegisterInformation(PopupIdentifiers::k_gameInfoKeeper, "GameInfoKeeperHeader", "");
        // The invitation: its progress towards five referrals, the share and the claim.
        PopupInvite::RegisterTemplate();
        PopupHiveStatus::RegisterTemplate();
        ShopPrefabs::RegisterPopups();
        // The challenges' popup and the toast of a reached objective; the daily reward's calendar.
        PopupChallengeView::RegisterTemplate();
        ToastHint::RegisterTemplate(ChallengeService::k_toastChallenge);
        DailyRewardView::RegisterTemplate();
        // The park moments' requests and finds; the bodies with names and rewards come from their services.
        RegisterInformation(PopupIdentifiers::k_touristRequest, "TouristRequestHeader", "TouristRequestBody");
        RegisterInformation(PopupIdentifiers::k_escapedRequest, "EscapedRequestHeader", "");
        RegisterInformation(PopupIdentifiers::k_babiesRequest, "", "");
        RegisterInformation(PopupIdentifiers::k_touristFound, "TouristFoundHeader", "");
        RegisterInformation(PopupIdentifiers::k_escapedFound, "EscapedFoundHeader", "");
        RegisterInformation(PopupIdentifiers::k_babiesFound, "BabiesFoundHeader", "");
        PopupAnimalQuestion::RegisterTemplate(PopupIdentifiers::k_sellRequest);
    }
}
