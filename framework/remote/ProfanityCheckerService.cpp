/*
 * Tests typed text against a list of words that comes from the downloader. The list is requested
 * each time the master manifest is updated, and the words of a readable answer replace the ones
 * held. A test brings the text into a plain form (lower case, then trimming, then look-alikes) and
 * looks for each word as a substring, so a word inside a longer one counts too.
 * OnCompleteInitialisation subscribes to the manifest event and OnUnregister takes the
 * subscription back.
 */
#include "framework/remote/ProfanityCheckerService.h"

#include "framework/core/Director.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonWrapper.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "framework/util/StringExtension.h"
#include "framework/util/Utf8.h"
#include "platform/core/Log.h"

namespace CoreFramework
{
    namespace
    {
        // The length of the UTF-8 sequence that starts at `at`; a byte that starts none counts alone.
        size_t SequenceLength(std::string_view text, size_t at)
        {
            const auto lead = static_cast<unsigned char>(text[at]);
            // The high bits of the first byte give the length: 0xE2 is 1110 0010, so lead >> 4 is
            // 0xE and the sequence has three bytes.
            size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
            // A sequence cut off by the end of the text, like one with a wrong continuation byte,
            // is stepped over byte by byte. The answer is at least 1 and stays inside the text,
            // which the loops that advance by it depend on.
            if (at + length > text.size()) return 1;
            for (size_t k = 1; k < length; ++k)
                if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 1;
            return length;
        }

        // Lower case for ASCII and the Latin-1 letters, the alphabets display names are mostly typed in.
        std::string ToLower(std::string_view text)
        {
            std::string lower;
            lower.reserve(text.size());
            for (size_t i = 0; i < text.size();)
            {
                const size_t length = SequenceLength(text, i);
                const auto lead = static_cast<unsigned char>(text[i]);
                if (length == 1)
                {
                    lower += (lead >= 'A' && lead <= 'Z') ? static_cast<char>(lead + ('a' - 'A')) : static_cast<char>(lead);
                }
                else if (length == 2 && lead == 0xC3)
                {
                    // U+00C0 to U+00DE, without the multiplication sign U+00D7.
                    const auto next = static_cast<unsigned char>(text[i + 1]);
                    // U+00C9 is stored as C3 89: 0x89 & 0x3F is 9, which gives 0xC9, and adding
                    // 0x20 makes it U+00E9.
                    char32_t point = 0xC0 + (next & 0x3F);
                    if (point <= 0xDE && point != 0xD7) point += 0x20;
                    AppendUtf8(lower, point);
                }
                else
                {
                    lower.append(text.substr(i, length));
                }
                i += length;
            }
            return lower;
        }
    }

    ProfanityCheckerService::ProfanityCheckerService()
        : k_substitutions{{'a', {"4", "@"}}, {'e', {"3", "\u20AC"}}, {'i', {"1", "!"}}, {'o', {"0"}},
                          {'l', {"\u00A3"}},   {'s', {"$", "5"}},      {'t', {"7"}}}
    {
    }

    ProfanityCheckerService::~ProfanityCheckerService() { *m_alive = false; }

    std::string ProfanityCheckerService::FlattenString(std::string_view text) const
    {
        // "H3LL0" becomes "h3ll0" here and "hello" in the loop below.
        const std::string trimmed = StringExtension::TrimChars(ToLower(text), k_trimableCharacters);
        std::string flat;
        flat.reserve(trimmed.size());
        for (size_t i = 0; i < trimmed.size();)
        {
            const size_t length = SequenceLength(trimmed, i);
            const std::string_view character = std::string_view(trimmed).substr(i, length);
            bool replaced = false;
            // Whole characters are compared, so a look-alike of several bytes, such as the euro
            // sign, matches as one.
            for (const auto& [letter, lookAlikes] : k_substitutions)
            {
                for (const std::string& lookAlike : lookAlikes)
                    replaced = replaced || character == lookAlike;
                if (!replaced) continue;
                flat += letter;
                break;
            }
            if (!replaced) flat.append(character);
            i += length;
        }
        return flat;
    }

    bool ProfanityCheckerService::ContainsProfanity(std::string_view text) const
    {
        if (m_blacklist.empty()) return false;
        const std::string flat = FlattenString(text);
        // The words are compared as they were delivered, without flattening them: a listed word
        // with an ASCII capital in it can never match.
        for (const std::string& word : m_blacklist)
            if (flat.find(word) != std::string::npos) return true;
        return false;
    }

    void ProfanityCheckerService::OnCompleteInitialisation()
    {
        m_resourceDownloaderService = m_ownerDirector ? m_ownerDirector->GetService<ResourceDownloaderService>() : nullptr;
        if (m_resourceDownloaderService)
            m_resourceDownloaderService->OnMasterManifestUpdated.Add(this, &ProfanityCheckerService::OnMasterManifestUpdated);
    }

    // The flag is cleared here already because the service still exists after this call; a list
    // that arrives before the destructor runs must find it false.
    void ProfanityCheckerService::OnUnregister()
    {
        *m_alive = false;
        if (m_resourceDownloaderService)
            m_resourceDownloaderService->OnMasterManifestUpdated.Remove(this, &ProfanityCheckerService::OnMasterManifestUpdated);
        m_resourceDownloaderService = nullptr;
    }

    void ProfanityCheckerService::OnMasterManifestUpdated()
    {
        if (!m_resourceDownloaderService) return;
        std::weak_ptr<bool> alive = m_alive;
        m_resourceDownloaderService->RequestJsonDictionary(k_blacklist, [this, alive](const Json::JsonDictionary* file) {
            auto living = alive.lock();
            if (!living || !*living || !file) return;
            const Json::JsonValue* list = file->Find(k_keyBlacklist);
            if (!list) return;
            try
            {
                // Read into a local list first, so that an exception leaves the list in use
                // untouched.
                std::vector<std::string> words = Json::JsonWrapper::AsList<std::string>(*list);
                // An empty word would be found in every text.
                std::erase(words, std::string());
                m_blacklist = std::move(words);
            }
            catch (const Json::JsonException& e)
            {
                // A downloaded list that is not a list of texts keeps the one in use.
                Platform::Log::Error(std::string("Could not read the word blacklist: ") + e.what());
            }
        });
    }
}
