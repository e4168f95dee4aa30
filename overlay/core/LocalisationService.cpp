/*
 * Answers texts by key from category files held by a LocalisedTextLoader, and loads those files
 * again when the language or a manifest changes. Initialisation finds the loader and picks the
 * language; the first load then starts from a manifest or from LoadWithoutMasterManifest.
 * LoadCategories gives each load a number, requests one file per resource and counts the reports,
 * and the last report leads to CompleteLoad, which stores the language and tells the listeners.
 * The load number and the m_alive flag decide whether a file that arrives late may still be used.
 * A key without a text is answered as itself.
 */
#include "overlay/core/LocalisationService.h"

#include "framework/core/Director.h"
#include "framework/data/MetadataService.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/LocalisedTextLoader.h"
#include "platform/core/Application.h"
#include "platform/core/Culture.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/DeviceStore.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework;

    namespace
    {
        // Makes Chinese and ChineseSimplified one language, so that switching between them counts
        // as no change in SetLanguage.
        SystemLanguage Normalised(SystemLanguage language)
        {
            return language == SystemLanguage::Chinese ? SystemLanguage::ChineseSimplified : language;
        }
    }

    LocalisationService::LocalisationService() = default;

    LocalisationService::~LocalisationService() { *m_alive = false; }

    // ------------------------------------------------------------------
    // Lookups

    std::string LocalisationService::GetText(const std::string& category, const std::string& key)
    {
        // A category that is not loaded answers the key without recording it as missing, since its
        // texts may still arrive.
        if (!m_loader || !m_loader->IsLoaded(category)) return key;
        auto texts = m_loader->GetItem(category);
        if (!texts) return key;
        if (!texts->HasText(key)) m_missingKeys.insert(key);
        return texts->GetText(key);
    }

    std::string LocalisationService::GetText(const std::string& key)
    {
        if (!m_loader) return key;
        // When several categories hold the same key, the first one in the loader's order wins.
        for (const auto& texts : m_loader->GetAllItems())
            if (texts->HasText(key)) return texts->GetText(key);
        // Before the first load completes nearly every key would be absent, so misses are recorded
        // only afterwards.
        if (m_loaded) m_missingKeys.insert(key);
        return key;
    }

    // Takes a text as it was answered: a failed lookup gives back its key, so a text equal to a
    // recorded key marks a miss. The loaded texts are searched again because recorded keys are not
    // removed when a later load brings their text.
    bool LocalisationService::IsMissingKey(const std::string& text)
    {
        if (!m_missingKeys.count(text)) return false;
        if (m_loader)
            for (const auto& texts : m_loader->GetAllItems())
                if (texts->HasText(text)) return false;
        return true;
    }

    std::string LocalisationService::GetFrameworkText(const std::string& key) { return GetText(LocalisedTextIdentifiers::k_categoryFramework, key); }
    std::string LocalisationService::GetGameText(const std::string& key) { return GetText(LocalisedTextIdentifiers::k_categoryGame, key); }
    std::string LocalisationService::GetGamesText(const std::string& key) { return GetText(LocalisedTextIdentifiers::k_categoryGames, key); }

    bool LocalisationService::HasText(const std::string& category, const std::string& key)
    {
        // Unlike GetText, this records no missing key, which lets GetRandomText probe past the
        // last variant without leaving a trace.
        if (!m_loader || !m_loader->IsLoaded(category)) return false;
        auto texts = m_loader->GetItem(category);
        return texts && texts->HasText(key);
    }

    std::string LocalisationService::GetRandomText(const std::string& category, const std::string& baseKey)
    {
        // Variants are numbered from 0 without gaps. With Tip0, Tip1 and Tip2 the probe stops at
        // Tip3 and counts 3; with only Tip0 and Tip2 it stops at Tip1 and counts 1, so Tip2 is
        // left out.
        int variants = 0;
        while (HasText(category, baseKey + std::to_string(variants))) ++variants;
        if (variants == 0) return GetText(category, baseKey);
        return GetText(category, baseKey + std::to_string(Platform::Random::Range(0, variants)));
    }

    std::string LocalisationService::GetRandomFrameworkText(const std::string& baseKey)
    {
        return GetRandomText(LocalisedTextIdentifiers::k_categoryFramework, baseKey);
    }

    std::string LocalisationService::GetRandomGameText(const std::string& baseKey)
    {
        return GetRandomText(LocalisedTextIdentifiers::k_categoryGame, baseKey);
    }

    // ------------------------------------------------------------------
    // Language and categories

    void LocalisationService::SetLanguage(SystemLanguage language, LanguageCallback callback)
    {
        language = Normalised(language);
        if (language == m_language)
        {
            if (callback) callback(false);
            return;
        }
        m_language = language;
        // True says only that the language was taken. The callback runs before the reload below,
        // and OnLanguageChanged tells when a load has completed.
        if (callback) callback(true);
        if (m_loaded) LoadCategories();
    }

    void LocalisationService::AddCategoryToLoad(const std::string& category, Platform::Action callback)
    {
        bool known = false;
        for (const std::string& name : m_categoriesToLoad) known = known || name == category;
        if (!known) m_categoriesToLoad.push_back(category);
        // Until a first load has completed the category is only listed for LoadCategories, and the
        // callback runs without waiting for its texts.
        if (!m_loaded || !m_loader)
        {
            if (callback) callback();
            return;
        }
        // Joins the current load instead of raising the number, so files still under way stay
        // valid. A later LoadCategories supersedes this request and covers the category itself, as
        // it is now listed.
        const uint64_t number = m_loadNumber;
        std::weak_ptr<bool> alive = m_alive;
        m_loader->LoadResource(GetResourceIDForCategory(category, m_language), category, callback, [this, alive, number] {
            auto living = alive.lock();
            return living && *living && IsCurrentLoad(number);
        });
    }

    bool LocalisationService::HasLocalLanguage(SystemLanguage language) const
    {
        // Asks for the files that would really be loaded, so a category that falls back to the
        // default language needs only that file. With no categories listed the answer is true.
        if (!m_resourceDownloaderService) return false;
        for (const auto& [resourceID, category] : GetResourcesForLanguage(Normalised(language)))
            if (!m_resourceDownloaderService->IsResourceAvailable(resourceID)) return false;
        return true;
    }

    std::string LocalisationService::GetResourceIDForCategory(const std::string& category, SystemLanguage language) const
    {
        std::string resourceID = LocalisedTextLoader::GetResourceID(category, ToString(language));
        // The language's own file is used only if the downloader knows its id; without a
        // downloader the default language is always taken.
        if (m_resourceDownloaderService && m_resourceDownloaderService->HasResourceID(resourceID)) return resourceID;
        return LocalisedTextLoader::GetResourceID(category, ToString(k_defaultLanguage));
    }

    OrderedDictionary<std::string, std::string> LocalisationService::GetResourcesForLanguage(SystemLanguage language) const
    {
        OrderedDictionary<std::string, std::string> resources;
        // Keyed by resource id, so the size is the number of distinct files, which LoadCategories
        // uses as the number of reports to wait for.
        for (const std::string& category : m_categoriesToLoad) resources.insert_or_assign(GetResourceIDForCategory(category, language), category);
        return resources;
    }

    // ------------------------------------------------------------------
    // Loading

    void LocalisationService::LoadCategories()
    {
        // Raised before anything else, even when there is nothing to load: it supersedes earlier
        // loads and tells LoadWithoutMasterManifest that a load has been started.
        const uint64_t number = ++m_loadNumber;
        if (!m_loader)
        {
            CompleteLoad();
            return;
        }
        // Texts already shown stay until their new file replaces them: a
        // label set meanwhile (a popup opened as a late master manifest
        // arrives) would otherwise keep the bare key for good.
        if (!m_loaded) m_loader->Clear();
        OrderedDictionary<std::string, std::string> resources = GetResourcesForLanguage(m_language);
        if (resources.empty())
        {
            // With no files there will be no report, so the load is completed here and the
            // listeners still hear of it.
            CompleteLoad();
            return;
        }
        const size_t expected = resources.size();
        // Shared because the reports can come after this method has returned, and separate for
        // each load so that overlapping loads do not mix their counts. With 3 files the third
        // report completes the load; a file that never reported would keep it open.
        auto reported = std::make_shared<size_t>(0);
        std::weak_ptr<bool> alive = m_alive;
        // A file of a superseded load is still put in where its category has
        // no texts yet: the superseded load completes too, and what it
        // announces must be readable (a packaged load overtaken by a late
        // master manifest, say).
        auto accept = [this, alive, number](const std::string& category) {
            // The flag's value is tested as well as the lock, because after OnUnregister the
            // object can still exist with the flag set to false.
            auto living = alive.lock();
            return living && *living && (IsCurrentLoad(number) || !m_loader->IsLoaded(category));
        };
        auto report = [this, alive, reported, expected] {
            auto living = alive.lock();
            if (!living || !*living) return;
            if (++*reported == expected) CompleteLoad();
        };
        for (const auto& [resourceID, category] : resources)
            m_loader->LoadResource(resourceID, category, report, [accept, name = category] { return accept(name); });
    }

    void LocalisationService::LoadWithoutMasterManifest()
    {
        // Does nothing once a load has been started, so a late call cannot supersede a load begun
        // by a manifest.
        if (m_loaded || m_loadNumber > 0) return;
        if (m_resourceDownloaderService && m_resourceDownloaderService->IsManifestDownloaded()) return;
        Platform::Log::Info("No master manifest downloaded yet: the texts come from the copies on the device");
        LoadCategories();
    }

    void LocalisationService::CompleteLoad()
    {
        // Set before the listeners run, and from here on LoadCategories no longer clears the old
        // texts first.
        m_loaded = true;
        const std::string name = ToString(m_language);
        Platform::DeviceStore::SetString(LocalisedTextIdentifiers::k_languageSettings, name);
        Platform::DeviceStore::Save();
        // Numbers are written the way the player's language writes them.
        if (!Platform::Culture::SetCurrent(name)) Platform::Culture::SetCurrent(Platform::Culture::English());
        // Comes last, so listeners find the culture already set. It also fires when a manifest
        // caused the load and the language stayed the same.
        OnLanguageChanged.Invoke();
    }

    void LocalisationService::RegisterChanges()
    {
        if (m_resourceDownloaderService)
        {
            // Every master manifest comes here again; one listener per manifest is enough.
            for (const char* manifest : {k_localisationManifest, k_gameLocalisationManifest})
            {
                Platform::Action load = Platform::Action::Bind(this, &LocalisationService::LoadCategories);
                // Removal relies on two actions bound to the same object and method being equal;
                // StopListening builds its own action in the same way.
                m_resourceDownloaderService->RemoveManifestListener(manifest, load);
                m_resourceDownloaderService->AddManifestListener(manifest, load);
            }
        }
        LoadCategories();
    }

    // ------------------------------------------------------------------
    // Service

    void LocalisationService::OnCompleteInitialisation()
    {
        // With m_loaded false, the SetLanguage call below only notes the language and starts no
        // load.
        m_loaded = false;
        m_language = SystemLanguage::Unknown;
        if (auto* metadata = m_ownerDirector ? m_ownerDirector->GetService<MetadataService>() : nullptr)
        {
            m_loader = dynamic_cast<LocalisedTextLoader*>(metadata->GetLoader<LocalisedTextData>());
            // Without the loader each lookup answers its key, and LoadCategories completes at
            // once.
            if (!m_loader) Platform::Log::Error("The texts need a LocalisedTextLoader as the loader of LocalisedTextData");
        }
        m_resourceDownloaderService = m_ownerDirector ? m_ownerDirector->GetService<ResourceDownloaderService>() : nullptr;

        // The device's language is the starting point; a stored one replaces it only if its name
        // can be parsed.
        SystemLanguage candidate = ParseSystemLanguage(Platform::Application::SystemLanguage()).value_or(SystemLanguage::Unknown);
        if (Platform::DeviceStore::HasKey(LocalisedTextIdentifiers::k_languageSettings))
        {
            std::string stored = Platform::DeviceStore::GetString(LocalisedTextIdentifiers::k_languageSettings);
            if (auto language = ParseSystemLanguage(stored)) candidate = *language;
        }
        SetLanguage(candidate, nullptr);

        if (!m_resourceDownloaderService) return;
        m_resourceDownloaderService->OnMasterManifestUpdated.Add(this, &LocalisationService::RegisterChanges);
        // Covers a manifest that was already there before the listener above was added.
        if (m_resourceDownloaderService->IsManifestDownloaded()) LoadCategories();
    }

    void LocalisationService::StopListening()
    {
        if (!m_resourceDownloaderService) return;
        m_resourceDownloaderService->OnMasterManifestUpdated.Remove(this, &LocalisationService::RegisterChanges);
        for (const char* manifest : {k_localisationManifest, k_gameLocalisationManifest})
            m_resourceDownloaderService->RemoveManifestListener(manifest, Platform::Action::Bind(this, &LocalisationService::LoadCategories));
        // Cleared so that a second call returns at the top.
        m_resourceDownloaderService = nullptr;
    }

    void LocalisationService::OnUnregister()
    {
        *m_alive = false;
        StopListening();
        // From here on lookups answer the bare key.
        m_loader = nullptr;
    }
}
