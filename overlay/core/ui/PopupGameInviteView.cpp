/*
 * Lays out a yes/no popup with a picture above its body and passes picture requests to a download
 * component. RegisterTemplate stores a builder under the given popup id, so several ids can share
 * the layout. The builder connects the downloader to its image and then to the view, and
 * SetGameIcon works through that connection.
 */
#include "overlay/core/ui/PopupGameInviteView.h"

#include "framework/remote/ImageDownloadComponent.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace DazudodarUvevoro
{
    // Does nothing when the view has no downloader, as in a template that never set one.
    void PopupGameInviteView::SetGameIcon(const std::string& pictureID)
    {
        if (CoreFramework::ImageDownloadComponent* downloader = m_iconDownloader.Get()) downloader->Initialise(pictureID);
    }

    void PopupGameInviteView::RegisterTemplate(const std::string& popupID)
    {
        Platform::Resources::RegisterTemplate(
            std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popupID,
            [](Platform::GameObject& root) {
                constexpr Platform::Vector2 size{900, 960};
                Frame frame = BuildFrame(root, size);
                // The body moves down under the icon.
                frame.body->GetRectTransform()->SetAnchoredPosition({0, -110});
                // The body is 900 - 100 = 800 wide and covers heights -240 to 20, just under the
                // icon's lower edge at 30.
                frame.body->GetRectTransform()->SetSizeDelta({size.x - 100, 260});
                Platform::GameObject* icon = frame.panel->CreateChild("Icon");
                auto* iconRect = icon->AddComponent<Platform::UI::RectTransform>();
                iconRect->SetSizeDelta({240, 240});
                // Centred at 150 with a height of 240, the icon covers 30 to 270.
                iconRect->SetAnchoredPosition({0, 150});
                auto* picture = icon->AddComponent<Platform::UI::Image>();
                picture->SetPreserveAspect(true);
                auto* downloader = icon->AddComponent<CoreFramework::ImageDownloadComponent>();
                // Named here, not when the component starts: callers set the icon as soon as they queue the popup.
                downloader->SetImage(picture);
                // Gives -960 / 2 + 120 = -360, the shared height of both buttons, below the body's
                // lower edge at -240.
                const float row = -size.y / 2 + 120;
                Platform::UI::Label* cancelCaption = nullptr;
                Platform::UI::Button* cancel = BuildButton(*frame.panel, "CancelButton", {-210, row}, {0.8f, 0.36f, 0.27f, 1}, &cancelCaption);
                Platform::UI::Label* confirmCaption = nullptr;
                Platform::UI::Button* confirm = BuildButton(*frame.panel, "ConfirmButton", {210, row}, {0.27f, 0.63f, 0.31f, 1}, &confirmCaption);
                auto* view = root.AddComponent<PopupGameInviteView>();
                view->SetPanel(frame.panel);
                view->SetHeaderLabel(frame.header);
                view->SetBodyLabel(frame.body);
                view->SetConfirmButton(confirm);
                view->SetConfirmButtonLabel(confirmCaption);
                view->SetCancelButton(cancel);
                view->SetCancelButtonLabel(cancelCaption);
                // SetGameIcon reaches the downloader only through this handle; without it the call
                // would be silently ignored.
                view->SetIconDownloader(downloader);
            });
    }
}
