#pragma once

#include "framework/remote/ImageDownloadComponent.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupYesNoView.h"
#include "platform/engine/Object.h"

#include <string>

namespace DazudodarUvevoro
{
    // The yes/no popup of an invitation to another of the maker's games,
    // showing that game's downloadable icon.
    class PopupGameInviteView : public CoreFramework::PopupYesNoView
    {
    public:
        PLATFORM_TYPE(PopupGameInviteView, "DazudodarUvevoro.PopupGameInviteView")

        // Downloads and shows the picture (the default one for an empty id).
        void SetGameIcon(const std::string& pictureID);

        CoreFramework::ImageDownloadComponent* IconDownloader() const { return m_iconDownloader.Get(); }
        // What the template sets.
        void SetIconDownloader(CoreFramework::ImageDownloadComponent* downloader) { m_iconDownloader = downloader; }

        // The invitation popup ("Prefabs/Popups/PopupGameInvite", or the
        // id given: the news of a game, "PopupGameNews", has the same
        // layout): the question's frame with the icon above its body.
        static void RegisterTemplate(const std::string& popupID = CoreFramework::PopupIdentifiers::k_popupGameInvite);

    private:
        Platform::Handle<CoreFramework::ImageDownloadComponent> m_iconDownloader;
    };
}
