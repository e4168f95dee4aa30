#pragma once

#include "framework/core/Service.h"

#include <cstdint>
#include <string>
#include <unordered_set>

namespace Murro
{
    class GameProgressService;
    class UnlockableData;

    // The unlock ids the player owns (enclosures, buildings, upgrade levels),
    // kept in the progress record's unlock list, each once, and the plain
    // condition rule. The game's kind counts its own condition types and is
    // found under this class. Every change is followed by a save request;
    // the service keeps nothing of its own.
    //
    // Main thread only.
    class UnlockableService : public CoreFramework::Service
    {
    public:
        PLATFORM_TYPE(UnlockableService, "Murro.UnlockableService")

        void OnCompleteInitialisation() override;
        void OnUnregister() override;
        Platform::TypeId GetBaseType() const override { return Platform::TypeOf<UnlockableService>(); }

        bool IsUnlocked(const std::string& unlockableID) const;
        // Nothing when already owned.
        void SetUnlocked(const std::string& unlockableID);
        // Nothing when not owned.
        void RemoveUnlock(const std::string& unlockableID);

        // --- overridable, in slot order ---
        // The plain rule: only an unlock without a condition type.
        virtual bool CanUnlock(const UnlockableData& unlockableData) const;
        // With a target, the amount once the target unlock is owned; without
        // one, the amount when there is no condition type or the unlock
        // itself is owned; else 0.
        virtual int32_t GetCurrentAmount(const UnlockableData& unlockableData) const;

    protected:
        GameProgressService* m_gameProgressService = nullptr;

    private:
        // The owned ids as a set, made again whenever the record's list may
        // have changed (its revision, size or storage moved): the park map
        // asks for many ids each frame.
        const std::unordered_set<std::string>& Index() const;

        mutable std::unordered_set<std::string> m_index;
        mutable uint64_t m_indexRevision = 0;
        mutable size_t m_indexSize = 0;
        mutable const void* m_indexStorage = nullptr;
        mutable bool m_indexBuilt = false;
    };
}
