/*
 * Builds the invite payload from the logged-in player's id and this game's id, and yields nothing
 * when there is no login to name the sender.
 */
#include "overlay/social/UserMessageFactory.h"

#include "framework/core/Director.h"
#include "framework/core/GlobalDirector.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/LoginService.h"
#include "overlay/social/UserMessageIdentifiers.h"

namespace DazudodarUvevoro
{
    std::optional<CoreFramework::Json::JsonDictionary> UserMessageFactory::CreateGameInvite() const
    {
        // A factory without an owner falls back to the global director, so it can also be used on
        // its own.
        CoreFramework::Director* director = m_ownerDirector ? m_ownerDirector : CoreFramework::GlobalDirector::GetInstance();
        CoreFramework::ServiceSupplier* services = director ? director->GetServiceSupplier() : nullptr;
        LoginService* login = services && services->HasService<LoginService>() ? services->GetService<LoginService>() : nullptr;
        if (!login || login->GetPlayFabID().empty()) return std::nullopt;
        const GameSettings* settings = GameSettings::Instance();
        CoreFramework::Json::JsonDictionary invite;
        // Missing settings do not stop the invite; its game id is then empty, so a reader must
        // allow for that.
        invite.Set(UserMessageIdentifiers::k_inviteGame, settings ? settings->m_gameID : std::string());
        invite.Set(UserMessageIdentifiers::k_inviteFriend, login->GetPlayFabID());
        return invite;
    }
}
