/*
 * Answers named server functions from the backend's own database: a cross-game bank, friends
 * lists, message inboxes, push messages and store receipts. Execute looks the name up in the table
 * of Functions, parses the JSON argument, and passes both to a handler in a Context together with
 * the caller and the time. A handler checks its arguments first, then reads and writes its tables,
 * and returns an Outcome built by Success or Refuse. When the argument carries a call id, Execute
 * stores the outcome under it and answers a repeat from that record instead of running the handler
 * again.
 */
#include "platform/backend/LocalBackendFunctions.h"

#include "platform/backend/BackendStore.h"
#include "platform/backend/ConversionGrants.h"
#include "platform/backend/LocalBackend.h"
#include "platform/store/StoreReceipt.h"

#include <openssl/rand.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string_view>

namespace Platform
{
    namespace
    {
        using Value = rapidjson::Value;

        // Checked against the raw argument text before it is parsed, so an oversized argument
        // costs no parsing.
        constexpr size_t k_maxArgumentBytes = 64 * 1024;
        // Counted in bytes, not characters. It is also the default limit of Text, so ids, currency
        // names, message types and call ids share it.
        constexpr size_t k_maxIdLength = 64;
        // Counts rows of the friends table, so open requests in either direction take up room
        // beside confirmed friends.
        constexpr int k_maxFriends = 200;
        constexpr int k_maxInboxMessages = 100;
        // Compared with the message as written out again by ToJson, so the caller's own spacing
        // does not count towards it.
        constexpr size_t k_maxMessageBytes = 4096;
        // Applies to the title and the text of a push separately, not to the two together.
        constexpr size_t k_maxPushTextBytes = 256;
        constexpr size_t k_maxPushTokenLength = 512;
        // Reaching this limit refuses nothing: the tokens registered longest ago are dropped to
        // make room.
        constexpr int k_maxPushTokens = 10;
        // Message types a player may send to another: none of them grants
        // anything when shown, unlike the operators' "Admin" and "Reward".
        const char* const k_playerMessageTypes[] = {"Invite"};

        // Members are found by index: the library's iterator comparisons are
        // ambiguous under C++20.
        const Value* Member(const Value& object, std::string_view key)
        {
            // A value that is not an object answers like an object without the member, so callers
            // can look things up in parsed JSON without checking its kind first.
            if (!object.IsObject()) return nullptr;
            // A linear search that stops at the first match: if a key occurs twice, the first one
            // counts. The pointer returned refers into the object and holds only while that object
            // lives unchanged.
            for (rapidjson::SizeType i = 0; i < object.MemberCount(); ++i)
            {
                const auto& member = *(object.MemberBegin() + i);
                // The length is passed explicitly so that a name containing a zero byte is
                // compared whole instead of being cut short there.
                if (std::string_view(member.name.GetString(), member.name.GetStringLength()) == key) return &member.value;
            }
            return nullptr;
        }

        // Requires a string value; callers check IsString first. Taking the length along keeps
        // zero bytes inside the text.
        std::string TextOf(const Value& value) { return std::string(value.GetString(), value.GetStringLength()); }

        // A text member of 1 to maxLength bytes.
        std::optional<std::string> Text(const Value& object, std::string_view key, size_t maxLength = k_maxIdLength)
        {
            const Value* value = Member(object, key);
            // Missing, of the wrong type, empty and too long all come back as none, so a caller
            // that must tell "absent" from "bad" has to ask Member first, as Execute does for the
            // call id.
            if (!value || !value->IsString() || value->GetStringLength() == 0 || value->GetStringLength() > maxLength) return std::nullopt;
            return TextOf(*value);
        }

        // IsInt64 goes by how the number was parsed: 5 passes, while 5.0 and 5e0 are doubles and
        // give none, as does a whole number beyond 64 signed bits. Range checks are left to the
        // caller.
        std::optional<int64_t> Integer(const Value& object, std::string_view key)
        {
            const Value* value = Member(object, key);
            if (!value || !value->IsInt64()) return std::nullopt;
            return value->GetInt64();
        }

        // Writes compact JSON without extra spaces. Text that was parsed and written again is
        // therefore normalized and may be shorter than what came in.
        std::string ToJson(const Value& value)
        {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            value.Accept(writer);
            return std::string(buffer.GetString(), buffer.GetSize());
        }

        // What one function answers.
        struct Outcome
        {
            // What the client receives as the function's result. It may be empty, as in the
            // refusals of GetGlobalBank.
            std::string resultJson;
            // Set exactly when the function refused; Execute copies it to the answer and stores it
            // beside the result for repeated calls.
            std::optional<BackendFunctionError> error;
        };

        // A successful answer {"success": true, ...}.
        class Success
        {
        public:
            // Starts the object with "success", so handlers add only their own members, in the
            // order in which they should appear.
            Success() { m_document.SetObject(); Add("success", true); }
            // A string literal passed as the value would choose this overload, because a pointer
            // converts to bool before it converts to std::string. Pass texts as std::string.
            Success& Add(const char* key, bool value) { return Put(key, Value(value)); }
            Success& Add(const char* key, int64_t value) { return Put(key, Value(value)); }
            Success& Add(const char* key, const std::string& value)
            {
                // Giving the allocator makes the value copy the text, so a temporary string may be
                // passed. The explicit size keeps zero bytes inside it.
                return Put(key, Value(value.data(), static_cast<rapidjson::SizeType>(value.size()), m_document.GetAllocator()));
            }
            // The conversion is implicit so that a handler can end with "return
            // Success().Add(...)". It serializes the document at that moment; members added later
            // are not in the Outcome.
            operator Outcome() const { return {ToJson(m_document), std::nullopt}; }

        private:
            // The value is taken by value and moved into the document, since the library's values
            // cannot be copied implicitly. Returning *this is what lets calls to Add be chained.
            Success& Put(const char* key, Value value)
            {
                m_document.AddMember(Value(key, m_document.GetAllocator()), value, m_document.GetAllocator());
                return *this;
            }
            rapidjson::Document m_document;
        };

        // Puts the same code and message in two places: in the result JSON, for callers that read
        // only the result, and in the error, for those that look at the call's status. Keeping
        // both in one function keeps them equal.
        Outcome Refuse(const std::string& error, const std::string& message)
        {
            rapidjson::Document result;
            result.SetObject();
            auto& allocator = result.GetAllocator();
            result.AddMember("success", false, allocator);
            result.AddMember("error", Value(error.c_str(), allocator), allocator);
            result.AddMember("message", Value(message.c_str(), allocator), allocator);
            return {ToJson(result), BackendFunctionError{error, message}};
        }

        Outcome InvalidArguments(const std::string& message) { return Refuse("InvalidArguments", message); }

        // Lives for one call of a handler. The database, the caller and the arguments are
        // references to objects of Execute or its caller, so a Context must not be kept after the
        // handler returns.
        struct Context
        {
            BackendStore& db;
            const LocalBackendFunctions::Caller& caller;
            const Value& args;
            // The single time of the whole call. Handlers use it instead of reading a clock, so
            // the rows written by one call carry the same time and the limits are measured from
            // it.
            DateTime now;
        };

        // Selects a constant, since only the presence of a row matters.
        bool PlayerExists(BackendStore& db, const std::string& playerId)
        {
            BackendStore::Statement query(db, "SELECT 1 FROM players WHERE player_id = ?1;");
            return query.Text(1, playerId).Next();
        }

        // The tags of `friendId` in the friends list of `playerId`: "" for a
        // confirmed friend, "pending" or "request"; none when not listed.
        std::optional<std::string> FriendTags(BackendStore& db, const std::string& playerId, const std::string& friendId)
        {
            BackendStore::Statement query(db, "SELECT tags FROM friends WHERE player_id = ?1 AND friend_id = ?2;");
            // "Not listed" is none and "confirmed friend" is an empty text. Testing the optional
            // alone therefore says whether the player is listed, not whether they are friends.
            if (!query.Text(1, playerId).Text(2, friendId).Next()) return std::nullopt;
            return query.TextAt(0);
        }

        // Reads only the row of a. That is enough because the functions here write or delete the
        // rows of both players together; code that changed one side alone would make AreFriends(a,
        // b) and AreFriends(b, a) differ.
        bool AreFriends(BackendStore& db, const std::string& a, const std::string& b)
        {
            std::optional<std::string> tags = FriendTags(db, a, b);
            return tags && tags->empty();
        }

        // The statement must take the id as ?1 and give the number in its first column.
        int64_t Count(BackendStore& db, const char* sql, const std::string& id)
        {
            BackendStore::Statement query(db, sql);
            return query.Text(1, id).Next() ? query.IntAt(0) : 0;
        }

        // Writes one direction only; callers make a second call with the ids swapped. On an
        // existing row just the tags change, so "created" keeps the time of the first request even
        // after it is confirmed.
        void SetFriendTags(BackendStore& db, const std::string& playerId, const std::string& friendId, const std::string& tags, DateTime now)
        {
            BackendStore::Statement(db, "INSERT INTO friends (player_id, friend_id, tags, created) VALUES (?1, ?2, ?3, ?4) "
                                           "ON CONFLICT (player_id, friend_id) DO UPDATE SET tags = excluded.tags;")
                .Text(1, playerId)
                .Text(2, friendId)
                .Text(3, tags)
                .Int(4, now.Ticks())
                .Run();
        }

        // Deletes both directions in one statement, whatever their tags, so neither list keeps an
        // entry the other lacks. The order of a and b does not matter.
        void DropFriendship(BackendStore& db, const std::string& a, const std::string& b)
        {
            BackendStore::Statement(db, "DELETE FROM friends WHERE (player_id = ?1 AND friend_id = ?2) OR (player_id = ?2 AND friend_id = ?1);")
                .Text(1, a)
                .Text(2, b)
                .Run();
        }

        // A player without a row for the currency has a balance of 0, so accounts need no rows
        // prepared in advance.
        int64_t Balance(BackendStore& db, const std::string& playerId, const std::string& currency)
        {
            BackendStore::Statement query(db, "SELECT amount FROM global_bank WHERE player_id = ?1 AND currency = ?2;");
            return query.Text(1, playerId).Text(2, currency).Next() ? query.IntAt(0) : 0;
        }

        // Stores the new total, not a change. The caller reads the balance, computes and checks
        // the result, and passes it here; nothing is checked at this point.
        void SetBalance(BackendStore& db, const std::string& playerId, const std::string& currency, int64_t amount)
        {
            BackendStore::Statement(db, "INSERT INTO global_bank (player_id, currency, amount) VALUES (?1, ?2, ?3) "
                                           "ON CONFLICT (player_id, currency) DO UPDATE SET amount = excluded.amount;")
                .Text(1, playerId)
                .Text(2, currency)
                .Int(3, amount)
                .Run();
        }

        // Currency names come from the caller's argument. This check keeps an unlisted name from
        // creating rows in the bank and gains tables.
        bool IsGlobalCurrency(const std::string& currency)
        {
            const auto& known = LocalBackend::GlobalCurrencies();
            return std::find(known.begin(), known.end(), currency) != known.end();
        }

        // The rate of the title data "Conversion" for the currency; none when
        // it is missing, not a positive finite number, or the data unreadable.
        std::optional<float> ConversionRate(BackendStore& db, const std::string& currency)
        {
            BackendStore::Statement query(db, "SELECT value FROM title_data WHERE key = ?1;");
            if (!query.Text(1, LocalBackend::k_conversionKey).Next()) return std::nullopt;
            std::string text = query.TextAt(0);
            rapidjson::Document rates;
            // The iterative parser keeps its state on the heap, so deeply nested text does not use
            // up the call stack while it is parsed.
            rates.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
            if (rates.HasParseError()) return std::nullopt;
            // If the data is valid JSON but not an object, Member gives null and the rate counts
            // as missing.
            const Value* rate = Member(rates, currency);
            if (!rate || !rate->IsNumber()) return std::nullopt;
            // The check below runs on the narrowed value, not on the double: a positive rate too
            // small for a float becomes 0 here and is refused, although the stored number was
            // above 0.
            float value = static_cast<float>(rate->GetDouble());
            if (!std::isfinite(value) || value <= 0) return std::nullopt;
            return value;
        }

        // --- the cross-game bank ---

        Outcome GetGlobalBank(Context& context)
        {
            std::optional<std::string> playerId = Text(context.args, "playerID");
            // Refusals answer no result: every member of a result would be read as a balance.
            if (!playerId) return {"", BackendFunctionError{"InvalidArguments", "\"playerID\" must be a player id"}};
            // Without this check an unknown id would answer an empty object, the same as a player
            // who has no balances yet.
            if (!PlayerExists(context.db, *playerId)) return {"", BackendFunctionError{"UnknownPlayer", "No player " + *playerId}};
            rapidjson::Document bank;
            bank.SetObject();
            BackendStore::Statement query(context.db, "SELECT currency, amount FROM global_bank WHERE player_id = ?1 ORDER BY currency;");
            query.Text(1, *playerId);
            // The members are currency names with their amounts and nothing else, not even
            // "success". A player without rows gets {}.
            while (query.Next())
                bank.AddMember(Value(query.TextAt(0).c_str(), bank.GetAllocator()), Value(query.IntAt(1)), bank.GetAllocator());
            return {ToJson(bank), std::nullopt};
        }

        Outcome AlterGlobalCurrency(Context& context)
        {
            std::optional<std::string> currency = Text(context.args, "currencyID");
            std::optional<int64_t> amount = Integer(context.args, "amount");
            // The arguments are judged here and not where they are read, so a missing value and
            // one out of range give the same message.
            if (!currency || !IsGlobalCurrency(*currency)) return InvalidArguments("\"currencyID\" must be a cross-game currency");
            // A negative amount spends and a positive one earns. Bounding the amount first also
            // keeps the sum below far from the limits of 64 bits, as the stored balances stay
            // within 32.
            if (!amount || *amount < -LocalBackend::k_maxCurrencyChange || *amount > LocalBackend::k_maxCurrencyChange)
                return InvalidArguments("\"amount\" must be a whole number from -" + std::to_string(LocalBackend::k_maxCurrencyChange) + " to " +
                                        std::to_string(LocalBackend::k_maxCurrencyChange));
            // Computes the new total before anything is written. With a balance of 100, an amount
            // of -150 gives -50 and is refused, and the 100 stay as they are.
            int64_t balance = Balance(context.db, context.caller.playerId, *currency) + *amount;
            if (balance < 0) return Refuse("InsufficientFunds", "The balance of " + *currency + " cannot go below 0");
            // The total is kept in 64 bits but must fit 32: a balance of 2147483600 plus 100 would
            // be 2147483700, above 2147483647, and is refused whole instead of being cut to the
            // limit.
            if (balance > std::numeric_limits<int32_t>::max()) return Refuse("BalanceLimit", "The balance of " + *currency + " is at its limit");
            // Spending neither uses up nor gives back any of the day's allowance: someone who
            // earned 300 and spent 300 has still gained 300 today. An amount of 0 also skips this
            // part.
            if (*amount > 0)
            {
                // A client says what it earned: more than a day's worth is refused.
                const int64_t day = context.now.Ticks() / TimeSpan::k_ticksPerDay;
                BackendStore::Statement gained(context.db, "SELECT amount FROM global_gains WHERE player_id = ?1 AND currency = ?2 AND day = ?3;");
                const int64_t today = gained.Text(1, context.caller.playerId).Text(2, *currency).Int(3, day).Next() ? gained.IntAt(0) : 0;
                // An amount that would pass the limit is refused entirely. With a limit of 500 and
                // 450 already added, 60 makes 510 and is refused, while 50 makes exactly 500 and
                // is accepted.
                if (today + *amount > context.caller.maxDailyCurrencyGain)
                    return Refuse("DailyLimit", "At most " + std::to_string(context.caller.maxDailyCurrencyGain) + " " + *currency +
                                                    " a day; " + std::to_string(today) + " were added today");
                // Adds to the day's sum, unlike SetBalance, which replaces the total. It runs
                // after the last check that can refuse, so a refused amount does not count as
                // gained.
                BackendStore::Statement(context.db, "INSERT INTO global_gains (player_id, currency, day, amount) VALUES (?1, ?2, ?3, ?4) "
                                                       "ON CONFLICT (player_id, currency, day) DO UPDATE SET amount = global_gains.amount + excluded.amount;")
                    .Text(1, context.caller.playerId)
                    .Text(2, *currency)
                    .Int(3, day)
                    .Int(4, *amount)
                    .Run();
            }
            SetBalance(context.db, context.caller.playerId, *currency, balance);
            return Success().Add("currencyID", *currency).Add("balance", balance);
        }

        Outcome ConvertGlobalToLocalCurrency(Context& context)
        {
            std::optional<std::string> currency = Text(context.args, "globalCurrency");
            std::optional<int64_t> amount = Integer(context.args, "amount");
            std::optional<int64_t> converted = Integer(context.args, "amountConverted");
            if (!currency || !IsGlobalCurrency(*currency)) return InvalidArguments("\"globalCurrency\" must be a cross-game currency");
            // Unlike AlterGlobalCurrency, this takes no negative amount: the sign is fixed, and
            // the amount is what leaves the global balance.
            if (!amount || *amount < 1 || *amount > LocalBackend::k_maxCurrencyChange)
                return InvalidArguments("\"amount\" must be a whole number from 1 to " + std::to_string(LocalBackend::k_maxCurrencyChange));
            if (!converted) return InvalidArguments("\"amountConverted\" must be a whole number");
            std::optional<float> rate = ConversionRate(context.db, *currency);
            if (!rate) return Refuse("NoConversionRate", "No conversion rate for " + *currency);
            // The game computes the converted amount in 32-bit floating point; so does the check.
            float product = static_cast<float>(*amount) * *rate;
            // Written as a negated "less than" so that a NaN would be refused as well. It has to
            // come before the cast below, because converting a float that does not fit into
            // int64_t is undefined.
            if (!(product < 1.0e15f)) return Refuse("NoConversionRate", "The conversion rate of " + *currency + " is out of range");
            // Fractions are lost to the player: 3 at a rate of 2.5 make 7.5 and give 7, and the
            // full 3 are still taken from the balance.
            int64_t expected = static_cast<int64_t>(std::floor(product));
            // With a rate of 0.25, an amount of 3 makes 0.75 and gives 0. Refusing it keeps the
            // player from paying for nothing.
            if (expected < 1) return Refuse("NothingToConvert", "The amount converts to nothing");
            // The caller's figure is used only for this comparison; what is recorded and answered
            // is the amount computed here. A client with an outdated rate is refused and pays
            // nothing.
            if (*converted != expected)
                return Refuse("WrongConversion", std::to_string(*amount) + " " + *currency + " convert to " + std::to_string(expected) + ", not " +
                                                     std::to_string(*converted));
            int64_t balance = Balance(context.db, context.caller.playerId, *currency);
            // A balance equal to the amount is enough and leaves 0.
            if (balance < *amount) return Refuse("InsufficientFunds", "The balance of " + *currency + " is below " + std::to_string(*amount));
            SetBalance(context.db, context.caller.playerId, *currency, balance - *amount);
            // The credits are the player's from here on, also on a device wiped
            // before it saved them; a statement that fails undoes the whole call.
            const std::optional<std::string> callId = Text(context.args, LocalBackend::k_callIdKey);
            // The grant is recorded under the same call id by which Execute recognizes a repeat; a
            // call without one is recorded with an empty id. A repeated id is answered before this
            // function runs, so it records no second grant.
            ConversionGrants::Record(context.db, context.caller.playerId, context.caller.titleId, callId.value_or(""), expected, context.now);
            return Success().Add("globalCurrency", *currency).Add("amount", *amount).Add("amountConverted", expected).Add("balance", balance - *amount);
        }

        // --- friends ---

        // The "friendID" argument: another player who exists.
        std::optional<Outcome> CheckFriendArgument(Context& context, std::string& friendId)
        {
            std::optional<std::string> id = Text(context.args, "friendID");
            if (!id) return InvalidArguments("\"friendID\" must be a player id");
            // Without this check the two mirrored rows of a friendship would be one and the same
            // row, and the second write would overwrite the first.
            if (*id == context.caller.playerId) return InvalidArguments("\"friendID\" must be another player");
            if (!PlayerExists(context.db, *id)) return Refuse("UnknownPlayer", "No player " + *id);
            friendId = *id;
            return std::nullopt;
        }

        Outcome MakeFriendRequest(Context& context)
        {
            std::string friendId;
            // The condition is true when there is something to refuse.
            if (auto refused = CheckFriendArgument(context, friendId)) return *refused;
            const std::string& me = context.caller.playerId;
            // An entry is already there, so this is either an answer to the other's request or a
            // repeat. With "pending" or an empty tag there is nothing to do and the call is
            // refused.
            if (std::optional<std::string> tags = FriendTags(context.db, me, friendId))
            {
                if (*tags != "request") return Refuse("AlreadyListed", friendId + " is already in the friends list");
                // Both asked: they are friends.
                SetFriendTags(context.db, me, friendId, "", context.now);
                SetFriendTags(context.db, friendId, me, "", context.now);
                return Success().Add("confirmed", true);
            }
            const char* count = "SELECT count(*) FROM friends WHERE player_id = ?1;";
            // Both lists are checked because the request adds a row to each of them.
            if (Count(context.db, count, me) >= k_maxFriends || Count(context.db, count, friendId) >= k_maxFriends)
                return Refuse("FriendsListFull", "A friends list is full");
            // The caller's row says "pending" and the other's row says "request". The later
            // functions tell who may accept by this difference, so the two tags must not be
            // swapped.
            SetFriendTags(context.db, me, friendId, "pending", context.now);
            SetFriendTags(context.db, friendId, me, "request", context.now);
            return Success().Add("confirmed", false);
        }

        Outcome AcceptFriendRequest(Context& context)
        {
            std::string friendId;
            if (auto refused = CheckFriendArgument(context, friendId)) return *refused;
            const std::string& me = context.caller.playerId;
            // An optional without a value differs from one holding "request", so this single
            // comparison refuses a player who is not listed, one whom the caller asked, and one
            // who is already a friend.
            if (FriendTags(context.db, me, friendId) != std::optional<std::string>("request"))
                return Refuse("NoFriendRequest", friendId + " sent no friend request");
            SetFriendTags(context.db, me, friendId, "", context.now);
            SetFriendTags(context.db, friendId, me, "", context.now);
            return Success();
        }

        Outcome RefuseFriendRequest(Context& context)
        {
            std::string friendId;
            if (auto refused = CheckFriendArgument(context, friendId)) return *refused;
            if (FriendTags(context.db, context.caller.playerId, friendId) != std::optional<std::string>("request"))
                return Refuse("NoFriendRequest", friendId + " sent no friend request");
            // Removes the sender's "pending" row too. No trace of the refusal remains, so the same
            // player can ask again.
            DropFriendship(context.db, context.caller.playerId, friendId);
            return Success();
        }

        Outcome RemoveFriend(Context& context)
        {
            std::string friendId;
            if (auto refused = CheckFriendArgument(context, friendId)) return *refused;
            // Accepts whatever tag the entry has, so this also withdraws a request the caller made
            // or discards one received.
            if (!FriendTags(context.db, context.caller.playerId, friendId)) return Refuse("NotAFriend", friendId + " is not in the friends list");
            DropFriendship(context.db, context.caller.playerId, friendId);
            return Success();
        }

        // --- messages ---

        Outcome GetMessages(Context& context)
        {
            // The answer is the inbox itself: every member is read as a message.
            rapidjson::Document inbox;
            inbox.SetObject();
            BackendStore::Statement query(context.db, "SELECT message_id, body FROM messages WHERE player_id = ?1 ORDER BY {rowOrder};");
            query.Text(1, context.caller.playerId);
            while (query.Next())
            {
                // Shares the allocator of the inbox, so the parsed message takes its memory from
                // the same pool and is released with the inbox.
                rapidjson::Document message(&inbox.GetAllocator());
                std::string body = query.TextAt(1);
                message.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
                // A body that cannot be read is left out instead of failing the call, so one bad
                // row does not hide the rest of the inbox. The row itself stays in the table.
                if (message.HasParseError() || !message.IsObject()) continue;
                // The message id becomes the member's name and the body its value; RemoveMessage
                // expects this same id as "messageID".
                inbox.AddMember(Value(query.TextAt(0).c_str(), inbox.GetAllocator()), Value(message, inbox.GetAllocator()), inbox.GetAllocator());
            }
            return {ToJson(inbox), std::nullopt};
        }

        Outcome SendMessage(Context& context)
        {
            std::string friendId;
            if (auto refused = CheckFriendArgument(context, friendId)) return *refused;
            const Value* message = Member(context.args, "message");
            if (!message || !message->IsObject()) return InvalidArguments("\"message\" must be a JSON object");
            // Requires a confirmed friendship: an open request does not yet allow messages in
            // either direction.
            if (!AreFriends(context.db, context.caller.playerId, friendId)) return Refuse("NotAFriend", friendId + " is not a friend");
            std::optional<std::string> type = Text(*message, "Type");
            // A missing, empty or overlong type is refused in the same way as one that is not
            // listed. The comparison is exact, including upper and lower case.
            if (!type || std::find(std::begin(k_playerMessageTypes), std::end(k_playerMessageTypes), *type) == std::end(k_playerMessageTypes))
                return Refuse("MessageTypeNotAllowed", "Players may not send messages of type " + type.value_or("(none)"));
            // An invite names its sender, whom the receiver's game shows.
            if (Text(*message, "Friend") != std::optional<std::string>(context.caller.playerId) || !Text(*message, "Game"))
                return InvalidArguments("An invite needs \"Game\" and the sender as \"Friend\"");
            std::string json = ToJson(*message);
            if (json.size() > k_maxMessageBytes) return InvalidArguments("The message is too long");
            // The limit belongs to the receiver and counts messages from all senders, operators'
            // messages included.
            if (Count(context.db, "SELECT count(*) FROM messages WHERE player_id = ?1;", friendId) >= k_maxInboxMessages)
                return Refuse("InboxFull", "The inbox of " + friendId + " is full");
            std::string id = LocalBackendFunctions::InsertMessage(context.db, friendId, context.caller.playerId, json, context.now);
            // The receiver was found to exist above, so an empty id here points to the insert
            // itself having failed.
            if (id.empty()) return Refuse("NotStored", "The message could not be stored");
            return Success().Add("messageID", id);
        }

        Outcome RemoveMessage(Context& context)
        {
            std::optional<std::string> id = Text(context.args, "messageID");
            if (!id) return InvalidArguments("\"messageID\" must be a message id");
            // The player id in the condition limits the deletion to the caller's own inbox. The id
            // of a message to someone else deletes nothing and gets the same answer as an unknown
            // one.
            BackendStore::Statement remove(context.db, "DELETE FROM messages WHERE message_id = ?1 AND player_id = ?2;");
            remove.Text(1, *id).Text(2, context.caller.playerId).Run();
            // Has to be read before another statement changes rows, as it tells what the deletion
            // just above did.
            if (context.db.Changes() == 0) return Refuse("UnknownMessage", "No message " + *id + " in the inbox");
            return Success();
        }

        // --- push ---

        Outcome RegisterDevicePushToken(Context& context)
        {
            std::optional<std::string> token = Text(context.args, "token", k_maxPushTokenLength);
            if (!token) return InvalidArguments("\"token\" must be a push token");
            // A token is one device: it reaches the player who registered it last.
            BackendStore::Statement(context.db, "DELETE FROM push_tokens WHERE token = ?1 AND player_id <> ?2;")
                .Text(1, *token)
                .Text(2, context.caller.playerId)
                .Run();
            // A token registered again gets a new time, which makes it count as recent when the
            // excess is dropped below.
            BackendStore::Statement(context.db, "INSERT INTO push_tokens (player_id, token, registered) VALUES (?1, ?2, ?3) "
                                                   "ON CONFLICT (player_id, token) DO UPDATE SET registered = excluded.registered;")
                .Text(1, context.caller.playerId)
                .Text(2, *token)
                .Int(3, context.now.Ticks())
                .Run();
            // Runs after the insert so that the new token takes part in the count: an eleventh
            // token leaves eleven rows for a moment, and the one registered longest ago goes.
            BackendStore::Statement(context.db, "DELETE FROM push_tokens WHERE player_id = ?1 AND token NOT IN "
                                                   "(SELECT token FROM push_tokens WHERE player_id = ?1 ORDER BY registered DESC, {rowOrder} DESC LIMIT ?2);")
                .Text(1, context.caller.playerId)
                .Int(2, k_maxPushTokens)
                .Run();
            return Success();
        }

        // A text member that may be empty or absent (then empty); none when it is too long or no text.
        std::optional<std::string> ShortText(const Value& object, std::string_view key)
        {
            const Value* value = Member(object, key);
            if (!value || value->IsNull()) return std::string();
            if (!value->IsString() || value->GetStringLength() > k_maxPushTextBytes) return std::nullopt;
            return TextOf(*value);
        }

        // The name other players see: the caller's display name in the
        // caller's game, without the player id the client appends to it.
        std::string ShownName(BackendStore& db, const LocalBackendFunctions::Caller& caller)
        {
            BackendStore::Statement query(db, "SELECT display_name FROM title_players WHERE player_id = ?1 AND title_id = ?2;");
            // Without a row for this game the name is empty, and so is the "Sender" that the
            // receiver gets.
            std::string name = query.Text(1, caller.playerId).Text(2, caller.titleId).Next() ? query.TextAt(0) : std::string();
            // Removes each occurrence and searches again from the start, so an id formed by
            // joining what was around a removed one goes too: with id "AB", "AABB" becomes "AB"
            // and then empty. The test for an empty id is needed, because an empty text is found
            // at 0 each time and the loop would not end.
            for (size_t at = name.find(caller.playerId); !caller.playerId.empty() && at != std::string::npos; at = name.find(caller.playerId))
                name.erase(at, caller.playerId.size());
            return name;
        }

        Outcome MessagePlayer(Context& context)
        {
            std::optional<std::string> target = Text(context.args, "targetId");
            if (!target) return InvalidArguments("\"targetId\" must be a player id");
            // Stands in for a check that the target exists, as an unknown player has no confirmed
            // entry in the caller's list.
            if (!AreFriends(context.db, context.caller.playerId, *target)) return Refuse("NotAFriend", *target + " is not a friend");
            std::optional<std::string> title = ShortText(context.args, "messageTitle");
            std::optional<std::string> text = ShortText(context.args, "messageText");
            if (!title || !text) return InvalidArguments("\"messageTitle\" and \"messageText\" must be texts of at most 256 bytes");
            // Of the data only the kind goes on; the sender is the caller, whatever the caller wrote.
            std::optional<std::string> type;
            if (const Value* given = Member(context.args, "messageData"); given && !given->IsNull())
            {
                if (!given->IsObject()) return InvalidArguments("\"messageData\" must be an object of texts");
                type = ShortText(*given, "Type");
                // ShortText lets through up to 256 bytes; a type is held to the shorter limit of
                // ids.
                if (!type || type->size() > k_maxIdLength) return InvalidArguments("\"messageData\" \"Type\" must be a short text");
            }
            const int64_t minuteAgo = (context.now - TimeSpan::FromMinutes(1)).Ticks();
            // Deletes expired sends of all players, so the table holds little more than the last
            // minute. It must come before the count below, which looks at the sender but not at
            // the time.
            BackendStore::Statement(context.db, "DELETE FROM push_sends WHERE sent < ?1;").Int(1, minuteAgo).Run();
            if (Count(context.db, "SELECT count(*) FROM push_sends WHERE sender_id = ?1;", context.caller.playerId) >= LocalBackend::k_maxPushesPerMinute)
                return Refuse("TooManyPushes", "At most " + std::to_string(LocalBackend::k_maxPushesPerMinute) + " pushes a minute");
            // Counted once per call, however many devices the target has and even if there are
            // none. Refused calls do not reach this line and use up nothing.
            BackendStore::Statement(context.db, "INSERT INTO push_sends (sender_id, sent) VALUES (?1, ?2);")
                .Text(1, context.caller.playerId)
                .Int(2, context.now.Ticks())
                .Run();

            rapidjson::Document data;
            data.SetObject();
            auto& allocator = data.GetAllocator();
            // A type that was not given and one that is empty both leave the member out, so a
            // receiver does not have to handle an empty "Type".
            if (type && !type->empty()) data.AddMember("Type", Value(type->c_str(), allocator), allocator);
            const std::string sender = ShownName(context.db, context.caller);
            data.AddMember("Sender", Value(sender.c_str(), allocator), allocator);
            // One delivery per device of the target; a device without a token gets none.
            BackendStore::Statement(context.db, "INSERT INTO push_deliveries (token, sender_id, title, text, data, sent) "
                                                   "SELECT token, ?2, ?3, ?4, ?5, ?6 FROM push_tokens WHERE player_id = ?1;")
                .Text(1, *target)
                .Text(2, context.caller.playerId)
                .Text(3, *title)
                .Text(4, *text)
                .Text(5, ToJson(data))
                .Int(6, context.now.Ticks())
                .Run();
            return Success();
        }

        // A store receipt, checked before the game grants what it bought:
        // signed with the store's key, of the product named, bought by the
        // caller, and of a transaction no receipt was accepted for before.
        Outcome ValidateReceipt(Context& context)
        {
            // A receipt is longer than an id, so it gets a limit of its own in place of the
            // default.
            std::optional<std::string> receipt = Text(context.args, "receipt", StoreReceipt::k_maxReceiptBytes);
            std::optional<std::string> productId = Text(context.args, "productId");
            if (!receipt || !productId) return InvalidArguments("\"receipt\" and \"productId\" must be texts");
            // Comes before the comparisons below because the content is available only from a
            // receipt whose signature holds.
            std::optional<StoreReceiptContent> content = StoreReceipt::Verify(*receipt, StoreReceipt::Key(false));
            if (!content) return Refuse("InvalidReceipt", "The receipt's signature does not hold");
            // Product and account are compared with the signed content, so a receipt for one
            // product cannot be presented for another, nor by a player other than the buyer.
            if (content->productId != *productId) return Refuse("WrongProduct", "The receipt is of another product");
            if (content->account != context.caller.playerId) return Refuse("WrongPlayer", "The receipt is another player's");
            // The transaction id is the key under which a purchase counts as used. With an empty
            // one, unrelated receipts would share a single entry.
            if (content->transactionId.empty() || content->transactionId.size() > k_maxIdLength)
                return Refuse("InvalidReceipt", "The receipt has no transaction id");
            BackendStore::Statement used(context.db, "SELECT player_id FROM receipts WHERE transaction_id = ?1;");
            if (used.Text(1, content->transactionId).Next())
            {
                // Whoever presented the transaction first owns it in this table; a different
                // player is refused.
                if (used.TextAt(0) != context.caller.playerId) return Refuse("ReceiptUsed", "The transaction was granted before");
                // Its buyer asking again (a game closed before the grant was
                // written): accepted again, marked so; the game grants it
                // only when the player's record lacks it.
                return Success().Add("transactionId", content->transactionId).Add("productId", *productId).Add("replayed", true);
            }
            // Marks the transaction as used before the answer goes out, so a later call finds it
            // above and gets "replayed" instead of a second plain success.
            BackendStore::Statement(context.db, "INSERT INTO receipts (transaction_id, player_id, product_id, created) VALUES (?1, ?2, ?3, ?4);")
                .Text(1, content->transactionId)
                .Text(2, context.caller.playerId)
                .Text(3, *productId)
                .Int(4, context.now.Ticks())
                .Run();
            // Differs from the answer to a repeat only in lacking "replayed"; a game tells a first
            // acceptance by that member being absent.
            return Success().Add("transactionId", content->transactionId).Add("productId", *productId);
        }

        using Function = Outcome (*)(Context&);

        // The list of what clients can call: a handler becomes reachable by an entry here, under
        // the exact spelling of its key. The map is built on first use and not changed afterwards.
        const std::map<std::string, Function, std::less<>>& Functions()
        {
            static const std::map<std::string, Function, std::less<>> functions = {
                {"getGlobalBank", GetGlobalBank},
                {"alterGlobalCurrency", AlterGlobalCurrency},
                {"convertGlobalToLocalCurrency", ConvertGlobalToLocalCurrency},
                {"makeFriendRequest", MakeFriendRequest},
                {"acceptFriendRequest", AcceptFriendRequest},
                {"refuseFriendRequest", RefuseFriendRequest},
                {"removeFriend", RemoveFriend},
                {"getMessages", GetMessages},
                {"sendMessage", SendMessage},
                {"removeMessage", RemoveMessage},
                {"registerDevicePushToken", RegisterDevicePushToken},
                {"messagePlayer", MessagePlayer},
                {"validateReceipt", ValidateReceipt},
            };
            return functions;
        }
    }

    bool LocalBackendFunctions::Exists(const std::string& name) { return Functions().count(name) > 0; }

    LocalBackendFunctions::Answer LocalBackendFunctions::Execute(BackendStore& database, const Caller& caller, const std::string& name,
                                                                 const std::string& argumentJson, DateTime now, bool recordEvent)
    {
        // Two kinds of failure leave this function. An unknown name or an unreadable argument
        // returns a BackendError and nothing runs; a refusal by a handler is an ordinary answer
        // with its error set.
        auto found = Functions().find(name);
        if (found == Functions().end()) return BackendError{BackendErrorCode::k_functionNotFound, "No server function named " + name};
        if (argumentJson.size() > k_maxArgumentBytes) return BackendError{BackendErrorCode::k_invalidParams, "The argument is too long"};
        rapidjson::Document args;
        // No argument at all counts as an empty object, so functions that need none, such as
        // getMessages, can be called without one.
        if (argumentJson.empty()) args.SetObject();
        else args.Parse<rapidjson::kParseIterativeFlag>(argumentJson.data(), argumentJson.size());
        if (args.HasParseError() || !args.IsObject())
            return BackendError{BackendErrorCode::k_invalidParams, "The argument of a server function must be a JSON object"};

        BackendFunctionResult answer;
        answer.functionName = name;

        std::optional<std::string> callId;
        // Asks for the member first because Text gives none both for a missing id and for a bad
        // one. A bad id is refused here; running the call without its protection against repeats
        // would surprise a client that relies on it.
        if (Member(args, LocalBackend::k_callIdKey))
        {
            callId = Text(args, LocalBackend::k_callIdKey);
            if (!callId)
            {
                Outcome refused = InvalidArguments("\"callID\" must be a text of 1 to 64 characters");
                answer.resultJson = refused.resultJson;
                answer.error = refused.error;
                return answer;
            }
            // Ids are kept per player, so two players may use the same one without seeing each
            // other's answers.
            BackendStore::Statement earlier(database, "SELECT function_name, result, error, error_message FROM function_calls "
                                                         "WHERE player_id = ?1 AND call_id = ?2;");
            if (earlier.Text(1, caller.playerId).Text(2, *callId).Next())
            {
                // A stored answer makes sense only for the function that gave it. The arguments
                // are not compared: the same id and name with another amount still get the first
                // answer.
                if (earlier.TextAt(0) != name)
                {
                    Outcome refused = InvalidArguments("The call id " + *callId + " belongs to another function");
                    answer.resultJson = refused.resultJson;
                    answer.error = refused.error;
                    return answer;
                }
                // The stored answer is returned and the handler does not run, so a client that
                // lost the reply can ask again without paying twice. No event is recorded for a
                // repeat either.
                answer.resultJson = earlier.TextAt(1);
                // A null in the error column marks a success. Refusals are stored as well, so a
                // call refused for lack of funds stays refused under its id, and a new attempt
                // needs a new one.
                if (!earlier.IsNullAt(2)) answer.error = BackendFunctionError{earlier.TextAt(2), earlier.TextAt(3)};
                return answer;
            }
        }

        Context context{database, caller, args, now};
        // The handler's writes come first and the record of the call after them. They are separate
        // statements and no transaction is opened here, so they stand or fall together only inside
        // one held by the caller.
        Outcome outcome = found->second(context);
        answer.resultJson = outcome.resultJson;
        answer.error = outcome.error;
        // Without a call id nothing is remembered, and sending the call again runs it again.
        if (callId)
        {
            BackendStore::Statement record(database, "INSERT INTO function_calls (player_id, call_id, function_name, result, error, error_message, created) "
                                                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7);");
            record.Text(1, caller.playerId).Text(2, *callId).Text(3, name).Text(4, answer.resultJson).Int(7, now.Ticks());
            // The error columns get both texts or two nulls; the replay above decides by the first
            // of them.
            if (answer.error) record.Text(5, answer.error->error).Text(6, answer.error->message);
            else record.Null(5).Null(6);
            record.Run();
        }
        // Reached by refused calls too, so the events tell what was called, not what succeeded.
        if (recordEvent)
            BackendStore::Statement(database, "INSERT INTO events (player_id, name, time) VALUES (?1, ?2, ?3);")
                .Text(1, caller.playerId)
                .Text(2, name)
                .Int(3, now.Ticks())
                .Run();
        return answer;
    }

    std::string LocalBackendFunctions::InsertMessage(BackendStore& database, const std::string& playerId, const std::string& senderId,
                                                     const std::string& messageJson, DateTime now)
    {
        rapidjson::Document message;
        message.Parse<rapidjson::kParseIterativeFlag>(messageJson.data(), messageJson.size());
        // Gives an empty id for text that is not a JSON object and for an unknown receiver. The
        // inbox limit, the message types and friendship are not checked here; SendMessage does
        // that before it calls.
        if (message.HasParseError() || !message.IsObject() || !PlayerExists(database, playerId)) return {};
        std::string id = NewId(8);
        // The body is written from the parsed message, so the table holds compact JSON whatever
        // spacing came in.
        bool stored = BackendStore::Statement(database, "INSERT INTO messages (message_id, player_id, sender_id, body, created) VALUES (?1, ?2, ?3, ?4, ?5);")
                          .Text(1, id)
                          .Text(2, playerId)
                          .Text(3, senderId)
                          .Text(4, ToJson(message))
                          .Int(5, now.Ticks())
                          .Run();
        // The caller gets the id only if the row was written; an empty text is the sign of
        // failure.
        return stored ? id : std::string();
    }

    // The result has two characters for each byte, so NewId(8) gives 16. Uniqueness rests on
    // chance alone, as nothing is looked up here.
    std::string LocalBackendFunctions::NewId(int bytes)
    {
        std::vector<unsigned char> random(static_cast<size_t>(bytes));
        // RAND_bytes reports success with exactly 1. On another result the whole buffer is filled
        // again from the system's random device, one draw per byte, of which the lowest 8 bits are
        // kept.
        if (RAND_bytes(random.data(), bytes) != 1)
        {
            std::random_device device;
            for (unsigned char& byte : random) byte = static_cast<unsigned char>(device());
        }
        static const char k_hex[] = "0123456789ABCDEF";
        std::string id;
        id.reserve(random.size() * 2);
        for (unsigned char byte : random)
        {
            // The upper four bits come first, then the lower four: the byte 175 gives 10 and 15,
            // written "AF". Small bytes keep their leading zero, so the length is fixed.
            id += k_hex[byte >> 4];
            id += k_hex[byte & 15];
        }
        return id;
    }
}
