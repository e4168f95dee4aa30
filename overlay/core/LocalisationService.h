#pragma once

#include "framework/core/Service.h"
#include "framework/util/ILocalisedTexts.h"
#include "framework/util/OrderedDictionary.h"
#include "overlay/core/SystemLanguage.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace CoreFramework
{
    class ResourceDownloaderService;
}

namespace DazudodarUvevoro
{
    class LocalisedTextLoader;

    // Every text the player reads, by category and key, in the current
    // language. The texts are downloadable content, one file per language
    // and category; a category the manifests list in no file of the language
    // comes from the English file, and until a category has arrived, or for a
    // key it lacks, a lookup answers the key itself.
    //
    // All categories are (re)loaded on every master manifest, whenever a
    // localisation manifest is read again, and on a change of language; each
    // completed full load remembers the language in the device key "Language"
    // and raises OnLanguageChanged. Full loads may overlap: each is numbered,
    // and a file that arrives for a load that a later one has superseded still
    // counts for its own load but is put into the texts only where its
    // category has none yet, so the newest load decides what the player
    // reads and no completed load leaves a category empty. Once a load has
    // completed, a reload keeps each category's texts until its new file
    // has come.
    //
    // Main thread only.
    class LocalisationService : public CoreFramework::Service, public CoreFramework::ILocalisedTexts
    {
    public:
        PLATFORM_TYPE(LocalisationService, "DazudodarUvevoro.LocalisationService")

        using LanguageCallback = std::function<void(bool)>;

        static constexpr SystemLanguage k_defaultLanguage = SystemLanguage::English;
        static constexpr const char* k_localisationManifest = "LocalisationManifest.json";
        static constexpr const char* k_gameLocalisationManifest = "GameLocalisationManifest.json";

        LocalisationService();
        ~LocalisationService() override;

        // Raised each time every category of a full load has reported.
        Platform::Event<> OnLanguageChanged;

        // The text of the key in a loaded category; a key the category lacks
        // logs "Missing master text key: '<key>'" and answers the key; a
        // category not loaded answers the key without a word.
        std::string GetText(const std::string& category, const std::string& key) override;
        // The text from the first loaded category that holds the key, in the
        // order the categories arrived; the key itself when none does.
        std::string GetText(const std::string& key) override;
        std::string GetFrameworkText(const std::string& key);
        std::string GetGameText(const std::string& key);
        std::string GetGamesText(const std::string& key);
        bool HasText(const std::string& category, const std::string& key);
        // A key looked up in a loaded category that lacked it, or in all of
        // them once a load has completed, that no loaded category holds now.
        bool IsMissingKey(const std::string& text) override;

        // One of the numbered variants "<baseKey>0", "<baseKey>1", ... up to
        // the first missing one; GetText of the base key when there is none.
        std::string GetRandomText(const std::string& category, const std::string& baseKey);
        std::string GetRandomFrameworkText(const std::string& baseKey);
        std::string GetRandomGameText(const std::string& baseKey);

        // Chinese becomes ChineseSimplified. The current language again: the
        // callback gets false. Otherwise the language changes, the callback
        // gets true at once and, when texts were loaded before, every category
        // is loaded again (its end is told by OnLanguageChanged).
        void SetLanguage(SystemLanguage language, LanguageCallback callback);
        // Adds the category to those loaded by every full load. When texts are
        // loaded, loads it now and calls back when it has reported; otherwise
        // calls back at once.
        void AddCategoryToLoad(const std::string& category, Platform::Action callback);
        // Whether the cache holds every file that a load in that language would use.
        bool HasLocalLanguage(SystemLanguage language) const;

        SystemLanguage GetLanguage() const { return m_language; }
        // A full load has completed at least once.
        bool IsLoaded() const { return m_loaded; }
        const std::vector<std::string>& GetCategoriesToLoad() const { return m_categoriesToLoad; }

        // The file of the category in the language, or the English one when
        // the manifests do not list it.
        std::string GetResourceIDForCategory(const std::string& category, SystemLanguage language) const;
        // Resource id -> category for every category to load.
        CoreFramework::OrderedDictionary<std::string, std::string> GetResourcesForLanguage(SystemLanguage language) const;

        // The full load: every category is requested anew. Before the first
        // load completes the categories are unloaded at once; afterwards each
        // keeps its texts until its new file arrives.
        void LoadCategories();
        // When no master manifest has been read and no load has started,
        // loads the texts the cache holds: the packaged copies on a first
        // start. The connection flow asks once it has stopped waiting for
        // the manifests; a later master manifest replaces them.
        void LoadWithoutMasterManifest();

        void OnCompleteInitialisation() override;
        void OnUnregister() override;

    private:
        void RegisterChanges();
        void CompleteLoad();
        void StopListening();
        bool IsCurrentLoad(uint64_t number) const { return number == m_loadNumber; }

        SystemLanguage m_language = SystemLanguage::Unknown;
        bool m_loaded = false;
        CoreFramework::ResourceDownloaderService* m_resourceDownloaderService = nullptr;
        LocalisedTextLoader* m_loader = nullptr;
        std::vector<std::string> m_categoriesToLoad;
        // The keys looked up and not found (IsMissingKey).
        std::unordered_set<std::string> m_missingKeys;
        // The number of the latest full load; files of earlier ones are not kept.
        uint64_t m_loadNumber = 0;
        std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    };
}
