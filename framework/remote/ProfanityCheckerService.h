#pragma once

#include "framework/core/Service.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CoreFramework
{
    class ResourceDownloaderService;

    // Whether a text the player typed (a display name) is decent: the text is
    // flattened (lower case, punctuation dropped, look-alike digits and signs
    // turned back into letters) and searched for any word of the downloaded
    // blacklist. The list is fetched on every master manifest; until it
    // arrives every text is decent. Main thread only.
    class ProfanityCheckerService : public Service
    {
    public:
        PLATFORM_TYPE(ProfanityCheckerService, "CoreFramework.ProfanityCheckerService")

        static constexpr const char* k_blacklist = "Profanity/Blacklist.json";
        static constexpr const char* k_keyBlacklist = "Blacklist";
        // The characters removed before matching.
        static constexpr std::string_view k_trimableCharacters = " -_,.<>#;:+=\\?/~[]{}()%^&\"'`*";

        ProfanityCheckerService();
        ~ProfanityCheckerService() override;

        bool IsDecent(std::string_view text) const { return !ContainsProfanity(text); }
        // Whether the flattened text holds any blacklisted word; false with an empty list.
        bool ContainsProfanity(std::string_view text) const;
        std::string FlattenString(std::string_view text) const;

        const std::vector<std::string>& GetBlacklist() const { return m_blacklist; }

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

    private:
        void OnMasterManifestUpdated();

        // Letter and the look-alikes turned back into it, in the order they are tried.
        std::vector<std::pair<char, std::vector<std::string>>> k_substitutions;
        ResourceDownloaderService* m_resourceDownloaderService = nullptr;
        std::vector<std::string> m_blacklist;
        std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    };
}
