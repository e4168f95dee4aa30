/*
 * Adds credits granted to a player into the JSON bank record of that player's data file, and keeps
 * each grant until an upload shows that it arrived. Record stores the grant as a table row first
 * and then writes it into the stored file; Settle goes over uploaded content and adds the grants
 * it lacks. Both go through AddGrant, which puts the call's id beside the credits, and that id is
 * how Settle tells a grant already included from one still missing.
 */
#include "platform/backend/ConversionGrants.h"

#include "platform/backend/BackendStore.h"
#include "platform/backend/LocalBackendFunctions.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform
{
    namespace
    {
        using Value = rapidjson::Value;

        // By index: the library's iterator comparisons are ambiguous under C++20.
        Value* Member(Value& object, std::string_view key)
        {
            // Null for a value that is not an object, so callers can look inside unchecked JSON.
            // With duplicate names the first one wins.
            if (!object.IsObject()) return nullptr;
            for (rapidjson::SizeType i = 0; i < object.MemberCount(); ++i)
            {
                auto& member = *(object.MemberBegin() + i);
                if (std::string_view(member.name.GetString(), member.name.GetStringLength()) == key) return &member.value;
            }
            return nullptr;
        }

        Value Text(std::string_view text, rapidjson::Document::AllocatorType& allocator)
        {
            // Passing the allocator makes the value copy the characters, so it does not depend on
            // the caller's string staying alive.
            return Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
        }

        // A member of the object, created with the value when missing.
        Value& MemberOrAdd(Value& object, std::string_view key, Value value, rapidjson::Document::AllocatorType& allocator)
        {
            // The object must really be a JSON object here, since AddMember requires one. The
            // returned reference points into the object's own storage, and adding another member
            // to the same object can move it.
            if (Value* found = Member(object, key)) return *found;
            object.AddMember(Text(key, allocator), std::move(value), allocator);
            // AddMember appends, so the new member is the last one.
            return object.MemberBegin()[object.MemberCount() - 1].value;
        }

        // Balances stay within what the game's bank holds.
        void AddTo(Value& balance, int64_t credits)
        {
            // A balance that is no whole number counts as 0. The sum is made in 64 bits before the
            // cap: 2147483600 plus 100 is stored as 2147483647.
            const int64_t current = balance.IsInt64() ? balance.GetInt64() : 0;
            balance.SetInt64(std::min<int64_t>(current + credits, std::numeric_limits<int32_t>::max()));
        }

        bool HoldsCall(Value& bank, const std::string& callId)
        {
            Value* applied = Member(bank, ConversionGrants::k_appliedKey);
            if (!applied || !applied->IsArray()) return false;
            for (const Value& id : applied->GetArray())
                if (id.IsString() && std::string_view(id.GetString(), id.GetStringLength()) == callId) return true;
            return false;
        }

        // The credits and the call's id into the bank record of the file.
        void AddGrant(rapidjson::Document& file, const std::string& callId, int64_t credits)
        {
            auto& allocator = file.GetAllocator();
            Value& bank = MemberOrAdd(file, ConversionGrants::k_bankKey, Value(rapidjson::kObjectType), allocator);
            // A bank of another kind is replaced by an empty object, and its old value is dropped.
            if (!bank.IsObject()) bank.SetObject();
            Value* balances = Member(bank, ConversionGrants::k_balancesKey);
            if (balances && balances->IsArray())
            {
                // Credits are the first entry of the list; an empty list needs that entry before
                // it can be indexed.
                if (balances->Empty()) balances->PushBack(Value(int64_t{0}), allocator);
                AddTo((*balances)[0], credits);
            }
            else
            {
                // The older record, or none yet: a member per currency id.
                AddTo(MemberOrAdd(bank, ConversionGrants::k_creditsID, Value(int64_t{0}), allocator), credits);
            }
            // This may add a member to the bank, so the balances pointer above must not be used
            // after it.
            Value& applied = MemberOrAdd(bank, ConversionGrants::k_appliedKey, Value(rapidjson::kArrayType), allocator);
            if (!applied.IsArray()) applied.SetArray();
            applied.PushBack(Text(callId, allocator), allocator);
        }

        bool ParseObject(rapidjson::Document& document, const std::string& text)
        {
            // The iterative parse keeps deeply nested text from using up the call stack while
            // parsing. Text after the closing brace is a parse error.
            document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
            return !document.HasParseError() && document.IsObject();
        }

        std::string ToJson(const Value& value)
        {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            value.Accept(writer);
            return std::string(buffer.GetString(), buffer.GetSize());
        }
    }

    bool ConversionGrants::Record(BackendStore& database, const std::string& playerId, const std::string& titleId, const std::string& callId,
                                  int64_t credits, DateTime now)
    {
        // An empty call id records nothing and still answers true.
        BackendStore::Statement account(database, "SELECT entity_id FROM title_players WHERE player_id = ?1 AND title_id = ?2;");
        // A player without a game account has no per-game file to keep them in.
        if (callId.empty() || !account.Text(1, playerId).Text(2, titleId).Next()) return true;
        const std::string entityId = account.TextAt(0);
        // The row goes in before the file is touched, so the early return below loses nothing:
        // Settle finds the row at a later upload.
        if (!BackendStore::Statement(database, "INSERT INTO conversion_grants (entity_id, call_id, credits, created) VALUES (?1, ?2, ?3, ?4) "
                                                  "ON CONFLICT (entity_id, call_id) DO NOTHING;")
                 .Text(1, entityId)
                 .Text(2, callId)
                 .Int(3, credits)
                 .Int(4, now.Ticks())
                 .Run())
            return false;

        BackendStore::Statement stored(database, "SELECT file_name, content FROM files WHERE entity_type = ?1 AND entity_id = ?2;");
        const bool exists = stored.Text(1, k_entityType).Text(2, entityId).Next();
        rapidjson::Document file;
        if (exists)
        {
            // Another file, or one that is no record: the next upload of the player's data gets the grant.
            if (stored.TextAt(0) != k_userFileName || !ParseObject(file, stored.TextAt(1))) return true;
        }
        else
        {
            file.SetObject();
        }
        AddGrant(file, callId, credits);
        const std::string content = ToJson(file);
        // The update needs no file name, as the check above let only k_userFileName through.
        // Either write gives the file a new token and time.
        if (exists)
            return BackendStore::Statement(database, "UPDATE files SET content = ?1, token = ?2, modified = ?3 WHERE entity_type = ?4 AND entity_id = ?5;")
                .Blob(1, content)
                .Text(2, LocalBackendFunctions::NewId(16))
                .Int(3, now.Ticks())
                .Text(4, k_entityType)
                .Text(5, entityId)
                .Run();
        return BackendStore::Statement(database, "INSERT INTO files (entity_type, entity_id, file_name, content, token, modified) "
                                                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6);")
            .Text(1, k_entityType)
            .Text(2, entityId)
            .Text(3, k_userFileName)
            .Blob(4, content)
            .Text(5, LocalBackendFunctions::NewId(16))
            .Int(6, now.Ticks())
            .Run();
    }

    // Returns the content to store for an upload. Say 50 credits were granted while the game still
    // held a copy with 100: its upload lacks the id, so it is stored with 150 and the id, and the
    // row stays. Once an upload carries the id, its balance is taken as it is and the row is
    // deleted.
    std::string ConversionGrants::Settle(BackendStore& database, const std::string& entityType, const std::string& entityId,
                                         const std::string& fileName, const std::string& content)
    {
        if (entityType != k_entityType || fileName != k_userFileName) return content;
        std::vector<std::pair<std::string, int64_t>> open;
        {
            // The rows are collected before the loop below deletes from the same table. Ordering
            // by time, then id, applies them in a fixed order.
            BackendStore::Statement grants(database, "SELECT call_id, credits FROM conversion_grants WHERE entity_id = ?1 ORDER BY created, call_id;");
            grants.Text(1, entityId);
            while (grants.Next()) open.emplace_back(grants.TextAt(0), grants.IntAt(1));
        }
        rapidjson::Document file;
        // Content that is no JSON object is passed on as it came, and its grants stay open.
        if (open.empty() || !ParseObject(file, content)) return content;
        bool changed = false;
        for (const auto& [callId, credits] : open)
        {
            Value* bank = Member(file, k_bankKey);
            if (bank && HoldsCall(*bank, callId))
            {
                // The result is not checked: if the row remains, the next upload with the id comes
                // here again and adds no credits.
                BackendStore::Statement(database, "DELETE FROM conversion_grants WHERE entity_id = ?1 AND call_id = ?2;")
                    .Text(1, entityId)
                    .Text(2, callId)
                    .Run();
                continue;
            }
            // The row is kept on purpose, because the game may upload another copy without this
            // grant before it has read the merged one.
            AddGrant(file, callId, credits);
            changed = true;
        }
        // Without an added grant the upload is returned byte for byte, not written anew from the
        // parsed form.
        return changed ? ToJson(file) : content;
    }
}
