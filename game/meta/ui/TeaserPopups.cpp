/*
 * Registers one yes/no popup template per teaser, so that the popup can later be built by its id.
 * Registration hands over only a builder, which creates the view and looks up its texts when it
 * runs. RegisterTemplates therefore has to run before the first of these popups is asked for.
 */
#include "game/meta/ui/TeaserPopups.h"

#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "game/meta/ui/PopupParts.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

#include <string>

namespace Murro
{
    using CoreFramework::PopupIdentifiers;

    namespace
    {
        // A yes/no question with its own "Game" texts; an empty body key leaves the body to the caller.
        void RegisterTeaser(const std::string& popupID, const std::string& headerKey, const std::string& bodyKey)
        {
            // The path is the popup service's template folder plus the id, so the id given here
            // has to be the one the popup is queued under. Both keys are captured by copy because
            // the builder can run after this function has returned.
            Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popupID,
                                                  [headerKey, bodyKey](Platform::GameObject& root) {
                                                      CoreFramework::PopupView::Frame frame;
                                                      // Question takes a frame argument, which nothing
                                                      // here reads afterwards.
                                                      auto* view = PopupParts::Question<CoreFramework::PopupYesNoView>(root, {900, 800}, frame);
                                                      view->SetHeaderText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(headerKey));
                                                      if (!bodyKey.empty())
                                                          view->SetBodyText(DazudodarUvevoro::LocalisationExtension::LocaliseGame(bodyKey));
                                                  });
        }
    }

    void TeaserPopups::RegisterTemplates()
    {
        RegisterTeaser(PopupIdentifiers::k_teaserMythical, "TeaserMythicalHeader", "TeaserMythicalBody");
        RegisterTeaser(PopupIdentifiers::k_teaserTiny, "TeaserTinyHeader", "TeaserTinyBody");
        RegisterTeaser(PopupIdentifiers::k_teaserBooster, "TeaserBoosterHeader", "TeaserBoosterBody");
        RegisterTeaser(PopupIdentifiers::k_teaserSea, "TeaserSeaHeader", "TeaserSeaBody");
        RegisterTeaser(PopupIdentifiers::k_teaserShards, "TeaserShardsHeader", "");
    }
}
