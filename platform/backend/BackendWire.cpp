/*
 * Turns the back-end's requests, results and errors into JSON text and back, and maps error codes
 * to HTTP statuses. A Writer holds one open root object: its constructor opens it, the Add calls
 * put named members in, and Text closes it and returns the string. A Reader parses the whole text
 * at once, then finds members by name and converts them. A member that lacks a required field or
 * has one of the wrong kind is answered as an empty optional, not half filled. Both halves spell
 * the field names themselves, so a renamed field must change in both.
 */
#include "platform/backend/BackendWire.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <limits>

namespace Platform::BackendWire
{
    namespace
    {
        using Json = rapidjson::Writer<rapidjson::StringBuffer>;
        using Value = rapidjson::Value;

        // The length is passed along, so the view need not end in a null character. The JSON
        // writer expects a key before each value inside an object, so this is called just before
        // the Put or Start call it belongs to.
        void Key(Json& json, std::string_view key) { json.Key(key.data(), static_cast<rapidjson::SizeType>(key.size())); }
        // Quotes and escapes the text as a JSON string. It should be UTF-8: the encoding is not
        // checked here, while Reader's parse checks it and refuses the whole text when it is
        // wrong.
        void Put(Json& json, std::string_view text) { json.String(text.data(), static_cast<rapidjson::SizeType>(text.size())); }

        // Writes the value only. The caller writes the key first, which lets the same form serve
        // as a root member and inside login results and file lists. EntityOf reads it back.
        void Put(Json& json, const BackendEntityKey& entity)
        {
            json.StartObject();
            Key(json, "id");
            Put(json, entity.id);
            Key(json, "type");
            Put(json, entity.type);
            json.EndObject();
        }

        // Uses the numeric code rather than the HTTP status, because StatusOf folds several codes
        // into one status and the exact code could not be recovered from it.
        void Put(Json& json, const BackendError& error)
        {
            json.StartObject();
            Key(json, "code");
            json.Int(error.code);
            Key(json, "message");
            Put(json, error.message);
            // Left out when empty. Reader::Error takes it as optional, so the empty string
            // survives the round trip.
            if (!error.playerId.empty())
            {
                Key(json, "playerId");
                Put(json, error.playerId);
            }
            json.EndObject();
        }

        // --- reading ---

        const Value* Find(const Value& object, std::string_view key)
        {
            // Asking a JSON value that is not an object for its members breaks the library's
            // preconditions, so this check has to come first. A list or a number simply has no
            // members here.
            if (!object.IsObject()) return nullptr;
            // Members are found by index: the library's iterator comparisons are ambiguous under C++20.
            for (rapidjson::SizeType i = 0; i < object.MemberCount(); ++i)
            {
                const auto& member = *(object.MemberBegin() + i);
                // The lengths take part, so a name holding a null character is compared whole.
                // With duplicate names the first one wins, unlike in DataOf.
                if (std::string_view(member.name.GetString(), member.name.GetStringLength()) == key) return &member.value;
            }
            return nullptr;
        }

        // Accepts a null pointer, so the result of Find can be passed straight in. An absent
        // member and one of the wrong kind both come out as none; callers that must tell them
        // apart check the pointer first.
        std::optional<std::string> TextOf(const Value* value)
        {
            if (!value || !value->IsString()) return std::nullopt;
            return std::string(value->GetString(), value->GetStringLength());
        }

        // Takes only whole numbers that fit 64 signed bits. A number written with a fraction, such
        // as 5.0, is parsed as a double and refused, and so is "5" in quotes.
        std::optional<int64_t> IntegerOf(const Value* value)
        {
            if (!value || !value->IsInt64()) return std::nullopt;
            return value->GetInt64();
        }

        // Only a JSON true or false counts; 0, 1 and "true" are refused.
        std::optional<bool> BooleanOf(const Value* value)
        {
            if (!value || !value->IsBool()) return std::nullopt;
            return value->GetBool();
        }

        // A member read into `out`; false when present and of the wrong kind, or absent and `required`.
        bool Read(const Value& object, std::string_view key, std::string& out, bool required = true)
        {
            const Value* value = Find(object, key);
            // An absent optional member succeeds and leaves `out` as it was, so the default set in
            // the caller's structure stands. A JSON null is not absent: it is found, has the wrong
            // kind and fails.
            if (!value) return !required;
            std::optional<std::string> text = TextOf(value);
            if (text) out = std::move(*text);
            return text.has_value();
        }

        // Follows the text version: `out` changes only when a true or false was found, so an
        // optional flag that is missing keeps its default.
        bool Read(const Value& object, std::string_view key, bool& out, bool required = true)
        {
            const Value* value = Find(object, key);
            if (!value) return !required;
            std::optional<bool> flag = BooleanOf(value);
            if (flag) out = *flag;
            return flag.has_value();
        }

        // The integer type is deduced from the field being filled, so the range check follows the
        // field if its type is changed.
        template <class Int>
        bool ReadInteger(const Value& object, std::string_view key, Int& out, bool required = true)
        {
            const Value* value = Find(object, key);
            if (!value) return !required;
            std::optional<int64_t> number = IntegerOf(value);
            // The range is checked before the cast, which would otherwise change the number
            // silently. For a 32-bit field, 3000000000 passes IntegerOf but exceeds the maximum of
            // 2147483647, so the read fails and `out` keeps its value.
            if (!number || *number < std::numeric_limits<Int>::min() || *number > std::numeric_limits<Int>::max()) return false;
            out = static_cast<Int>(*number);
            return true;
        }

        // Times travel as their tick count, a plain integer, which is what the Writer puts in from
        // Ticks().
        bool Read(const Value& object, std::string_view key, DateTime& out, bool required = true)
        {
            int64_t ticks = 0;
            if (!ReadInteger(object, key, ticks, required)) return false;
            // ReadInteger also succeeds when an optional member is absent, leaving `ticks` at 0.
            // This second look keeps that zero from replacing the time already in `out`.
            if (Find(object, key)) out = DateTime(ticks);
            return true;
        }

        // Both fields are required, and members beyond them are ignored. The checks run left to
        // right, so the pointer is tested before it is followed.
        std::optional<BackendEntityKey> EntityOf(const Value* value)
        {
            BackendEntityKey entity;
            if (!value || !value->IsObject() || !Read(*value, "id", entity.id) || !Read(*value, "type", entity.type)) return std::nullopt;
            return entity;
        }

        // One item that is not a string refuses the whole list. An empty JSON list is valid and
        // gives an empty vector, which differs from none.
        std::optional<std::vector<std::string>> TextsOf(const Value* value)
        {
            if (!value || !value->IsArray()) return std::nullopt;
            std::vector<std::string> texts;
            for (rapidjson::SizeType i = 0; i < value->Size(); ++i)
            {
                std::optional<std::string> text = TextOf(&(*value)[i]);
                if (!text) return std::nullopt;
                texts.push_back(std::move(*text));
            }
            return texts;
        }

        // Every item of a list read by `item`; none when it is no list or an item is wrong.
        template <class T, class ReadItem>
        std::optional<std::vector<T>> ListOf(const Value* value, ReadItem readItem)
        {
            if (!value || !value->IsArray()) return std::nullopt;
            std::vector<T> items;
            items.reserve(value->Size());
            for (rapidjson::SizeType i = 0; i < value->Size(); ++i)
            {
                const Value& element = (*value)[i];
                // Refused here, so `readItem` can count on an object and needs to check only the
                // fields.
                if (!element.IsObject()) return std::nullopt;
                // Made afresh for each element, so an optional field that one element leaves out
                // gets its default and not the value of the element before.
                T item{};
                if (!readItem(element, item)) return std::nullopt;
                items.push_back(std::move(item));
            }
            return items;
        }

        // Reads an object whose member names are the data's own keys, so no name is fixed and none
        // can be unexpected. A single value that is not a string refuses the whole set.
        std::optional<BackendData> DataOf(const Value* value)
        {
            if (!value || !value->IsObject()) return std::nullopt;
            BackendData data;
            for (rapidjson::SizeType i = 0; i < value->MemberCount(); ++i)
            {
                const auto& member = *(value->MemberBegin() + i);
                std::optional<std::string> text = TextOf(&member.value);
                if (!text) return std::nullopt;
                // Assignment lets the last of several equal names win, while Find answers the
                // first.
                data[std::string(member.name.GetString(), member.name.GetStringLength())] = std::move(*text);
            }
            return data;
        }
    }

    // Several codes share a status: an account already linked and a pending file are both 409, for
    // example. A client that must know which one it was needs the code in the body.
    int StatusOf(const BackendError& error)
    {
        switch (error.code)
        {
        case BackendErrorCode::k_invalidParams:
        case BackendErrorCode::k_invalidTitleId:
        case BackendErrorCode::k_invalidPlatformCode: return 400;
        case BackendErrorCode::k_notAuthenticated: return 401;
        case BackendErrorCode::k_notAuthorized: return 403;
        case BackendErrorCode::k_accountNotFound:
        case BackendErrorCode::k_functionNotFound: return 404;
        case BackendErrorCode::k_accountAlreadyLinked:
        case BackendErrorCode::k_linkedAccountAlreadyClaimed:
        case BackendErrorCode::k_accountNotLinked:
        case BackendErrorCode::k_filePending:
        case BackendErrorCode::k_noFileOperationPending: return 409;
        case BackendErrorCode::k_serviceUnavailable:
        case BackendErrorCode::k_connectionError: return 503;
        // A code without a case above is answered as a server error, so a new code that is the
        // request's fault needs its own case.
        default: return 500;
        }
    }

    // Goes the other way from BackendCredentialName by trying each credential's name, so the
    // spelling lives in that one function. The match is exact, and an unknown name gives none.
    std::optional<BackendCredential> CredentialNamed(std::string_view name)
    {
        // A new credential must be added to this list as well; until then its name is written by
        // the Writer but refused by Reader::LoginRequest.
        for (BackendCredential credential :
             {BackendCredential::CustomId, BackendCredential::AndroidDeviceId, BackendCredential::IOSDeviceId, BackendCredential::PlatformAccount})
            if (name == BackendCredentialName(credential)) return credential;
        return std::nullopt;
    }

    // --- Writer ---

    struct Writer::Impl
    {
        // Must stay above `json`. Members are built in the order of their declaration, and the
        // JSON writer is built on this buffer and keeps pointing to it.
        rapidjson::StringBuffer buffer;
        Json json{buffer};
    };

    // The root object stays open from here until Text closes it, which is why an Add call writes
    // just a key and a value.
    Writer::Writer() : m_impl(new Impl) { m_impl->json.StartObject(); }
    // The destructor has to be defined after Impl, since deleting a type that is only declared
    // would not run the destructors of its buffer and writer.
    Writer::~Writer() { delete m_impl; }

    // Each Add returns the writer, so calls can be chained. Members appear in the order of the
    // calls, and a repeated key is written twice, of which Reader finds the first.
    Writer& Writer::Add(std::string_view key, std::string_view text)
    {
        Key(m_impl->json, key);
        Put(m_impl->json, text);
        return *this;
    }

    // Written as a JSON integer over the full 64-bit range. A tick count added this way can be
    // read back with Reader::Time.
    Writer& Writer::Add(std::string_view key, int64_t value)
    {
        Key(m_impl->json, key);
        m_impl->json.Int64(value);
        return *this;
    }

    // Written as true or false and not as a number, since BooleanOf accepts nothing else.
    Writer& Writer::Add(std::string_view key, bool value)
    {
        Key(m_impl->json, key);
        m_impl->json.Bool(value);
        return *this;
    }

    // Nests the pair as an object with "id" and "type", the form Reader::Entity asks for.
    Writer& Writer::Add(std::string_view key, const BackendEntityKey& entity)
    {
        Key(m_impl->json, key);
        Put(m_impl->json, entity);
        return *this;
    }

    // An empty vector is written as an empty list, so the reader gets an empty vector and not
    // none.
    Writer& Writer::Add(std::string_view key, const std::vector<std::string>& texts)
    {
        Json& json = m_impl->json;
        Key(json, key);
        json.StartArray();
        for (const std::string& text : texts) Put(json, text);
        json.EndArray();
        return *this;
    }

    // The data's own keys become member names inside a nested object. They cannot collide with the
    // root's members, whatever a key is called.
    Writer& Writer::Add(std::string_view key, const BackendData& data)
    {
        Json& json = m_impl->json;
        Key(json, key);
        json.StartObject();
        for (const auto& [name, value] : data)
        {
            Key(json, name);
            Put(json, value);
        }
        json.EndObject();
        return *this;
    }

    // Every field is written, also the flags that are false, although Reader::LoginRequest would
    // fall back on defaults for missing flags. The result therefore does not depend on the
    // defaults at the receiving end.
    Writer& Writer::Add(std::string_view key, const BackendLoginRequest& request)
    {
        Json& json = m_impl->json;
        Key(json, key);
        json.StartObject();
        Key(json, "credential");
        // Sent by name rather than by enum value, so reordering the enum does not change the
        // meaning of a message. CredentialNamed turns it back.
        Put(json, BackendCredentialName(request.credential));
        Key(json, "id");
        Put(json, request.id);
        Key(json, "titleId");
        Put(json, request.titleId);
        Key(json, "createAccount");
        json.Bool(request.createAccount);
        Key(json, "withProfile");
        json.Bool(request.withProfile);
        Key(json, "withAccountInfo");
        json.Bool(request.withAccountInfo);
        json.EndObject();
        return *this;
    }

    // The profile and the account information are written only when the result holds them. A
    // missing member is how Reader::LoginResult knows that there is none, so neither may be
    // written as an empty object.
    Writer& Writer::Add(std::string_view key, const BackendLoginResult& result)
    {
        Json& json = m_impl->json;
        Key(json, key);
        json.StartObject();
        Key(json, "playerId");
        Put(json, result.playerId);
        Key(json, "entity");
        Put(json, result.entity);
        Key(json, "newlyCreated");
        json.Bool(result.newlyCreated);
        Key(json, "lastLoginTime");
        // Ticks keep the time exact, with no date text to format or parse.
        json.Int64(result.lastLoginTime.Ticks());
        if (result.profile)
        {
            const BackendPlayerProfile& profile = *result.profile;
            Key(json, "profile");
            json.StartObject();
            Key(json, "playerId");
            Put(json, profile.playerId);
            Key(json, "displayName");
            Put(json, profile.displayName);
            Key(json, "avatarUrl");
            Put(json, profile.avatarUrl);
            Key(json, "created");
            json.Int64(profile.created.Ticks());
            json.EndObject();
        }
        if (result.accountInfo)
        {
            const BackendAccountInfo& info = *result.accountInfo;
            Key(json, "accountInfo");
            json.StartObject();
            // The pairs hold pointers, so the texts are not copied into the list. Each pair has
            // the same type, a name and a pointer to a string, which the braced list needs in
            // order to be looped over.
            for (const auto& [name, text] : {std::pair{"playerId", &info.playerId}, std::pair{"customId", &info.customId},
                                             std::pair{"androidDeviceId", &info.androidDeviceId}, std::pair{"iosDeviceId", &info.iosDeviceId},
                                             std::pair{"platformAccountId", &info.platformAccountId}, std::pair{"titleDisplayName", &info.titleDisplayName}})
            {
                Key(json, name);
                Put(json, *text);
            }
            Key(json, "created");
            json.Int64(info.created.Ticks());
            json.EndObject();
        }
        json.EndObject();
        return *this;
    }

    // The entity stands beside the list and not in each file, so a list without files still says
    // whose it is.
    Writer& Writer::Add(std::string_view key, const BackendFileList& list)
    {
        Json& json = m_impl->json;
        Key(json, key);
        json.StartObject();
        Key(json, "entity");
        Put(json, list.entity);
        Key(json, "files");
        json.StartArray();
        for (const BackendFile& file : list.files)
        {
            json.StartObject();
            Key(json, "fileName");
            Put(json, file.fileName);
            Key(json, "downloadUrl");
            Put(json, file.downloadUrl);
            Key(json, "size");
            json.Int64(file.size);
            Key(json, "lastModified");
            json.Int64(file.lastModified.Ticks());
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
        return *this;
    }

    // Both fields are required by Reader::UploadTicket, so both are written even when empty.
    Writer& Writer::Add(std::string_view key, const BackendUploadTicket& ticket)
    {
        Json& json = m_impl->json;
        Key(json, key);
        json.StartObject();
        Key(json, "fileName");
        Put(json, ticket.fileName);
        Key(json, "uploadUrl");
        Put(json, ticket.uploadUrl);
        json.EndObject();
        return *this;
    }

    // The statements form a list of objects in the order given, and ListOf keeps that order when
    // reading.
    Writer& Writer::Add(std::string_view key, const std::vector<BackendPolicyStatement>& statements)
    {
        Json& json = m_impl->json;
        Key(json, key);
        json.StartArray();
        for (const BackendPolicyStatement& statement : statements)
        {
            json.StartObject();
            // All six fields are written, empty ones included, though Reader::PolicyStatements
            // accepts a statement that leaves some out.
            for (const auto& [name, text] : {std::pair{"action", &statement.action}, std::pair{"effect", &statement.effect},
                                             std::pair{"resource", &statement.resource}, std::pair{"principal", &statement.principal},
                                             std::pair{"comment", &statement.comment}, std::pair{"condition", &statement.condition}})
            {
                Key(json, name);
                Put(json, *text);
            }
            json.EndObject();
        }
        json.EndArray();
        return *this;
    }

    // The function's answer is nested as a quoted string and not as JSON of its own. An answer of
    // {"a":1} travels as "{\"a\":1}", so Reader can return the same text without parsing or
    // rebuilding it.
    Writer& Writer::Add(std::string_view key, const BackendFunctionResult& result)
    {
        Json& json = m_impl->json;
        Key(json, key);
        json.StartObject();
        Key(json, "functionName");
        Put(json, result.functionName);
        // The function's own JSON text, passed on exactly as it answered it.
        Key(json, "resultJson");
        Put(json, result.resultJson);
        if (result.error)
        {
            // The outer "error" marks by its presence that the function failed; the inner one is a
            // text field of that object. When there is no error the member is left out.
            Key(json, "error");
            json.StartObject();
            Key(json, "error");
            Put(json, result.error->error);
            Key(json, "message");
            Put(json, result.error->message);
            json.EndObject();
        }
        json.EndObject();
        return *this;
    }

    // A list of name and value pairs rather than one object keyed by name, so the order is kept
    // and Reader::Statistics can check each value's range through ReadInteger.
    Writer& Writer::Add(std::string_view key, const std::vector<BackendStatistic>& statistics)
    {
        Json& json = m_impl->json;
        Key(json, key);
        json.StartArray();
        for (const BackendStatistic& statistic : statistics)
        {
            json.StartObject();
            Key(json, "name");
            Put(json, statistic.name);
            Key(json, "value");
            json.Int(statistic.value);
            json.EndObject();
        }
        json.EndArray();
        return *this;
    }

    // Writes all the fields, although only the statistic's name is required when reading.
    // Positions and counts go out as they are, with no limit applied here.
    Writer& Writer::Add(std::string_view key, const BackendLeaderboardRequest& request)
    {
        Json& json = m_impl->json;
        Key(json, key);
        json.StartObject();
        Key(json, "statisticName");
        Put(json, request.statisticName);
        Key(json, "friendsOnly");
        json.Bool(request.friendsOnly);
        Key(json, "aroundPlayer");
        json.Bool(request.aroundPlayer);
        Key(json, "startPosition");
        json.Int(request.startPosition);
        Key(json, "maxResults");
        json.Int(request.maxResults);
        json.EndObject();
        return *this;
    }

    // The position is sent with each entry and not left to the index in the list, so a list that
    // begins further down the board still carries the right places.
    Writer& Writer::Add(std::string_view key, const std::vector<BackendLeaderboardEntry>& entries)
    {
        Json& json = m_impl->json;
        Key(json, key);
        json.StartArray();
        for (const BackendLeaderboardEntry& entry : entries)
        {
            json.StartObject();
            Key(json, "playerId");
            Put(json, entry.playerId);
            Key(json, "displayName");
            Put(json, entry.displayName);
            Key(json, "position");
            json.Int(entry.position);
            Key(json, "value");
            json.Int(entry.value);
            json.EndObject();
        }
        json.EndArray();
        return *this;
    }

    // The tags are written even when there are none, as an empty list, because Reader::Friends
    // refuses a friend without that member.
    Writer& Writer::Add(std::string_view key, const std::vector<BackendFriend>& friends)
    {
        Json& json = m_impl->json;
        Key(json, key);
        json.StartArray();
        for (const BackendFriend& entry : friends)
        {
            json.StartObject();
            Key(json, "playerId");
            Put(json, entry.playerId);
            Key(json, "titleDisplayName");
            Put(json, entry.titleDisplayName);
            Key(json, "tags");
            json.StartArray();
            for (const std::string& tag : entry.tags) Put(json, tag);
            json.EndArray();
            json.EndObject();
        }
        json.EndArray();
        return *this;
    }

    // The data is nested as an object of strings, the form DataOf reads. An empty set must still
    // be written as an empty object, since Reader::Pushes requires the member.
    Writer& Writer::Add(std::string_view key, const std::vector<PushMessage>& pushes)
    {
        Json& json = m_impl->json;
        Key(json, key);
        json.StartArray();
        for (const PushMessage& push : pushes)
        {
            json.StartObject();
            Key(json, "title");
            Put(json, push.title);
            Key(json, "body");
            Put(json, push.body);
            Key(json, "data");
            json.StartObject();
            for (const auto& [name, value] : push.data)
            {
                Key(json, name);
                Put(json, value);
            }
            json.EndObject();
            json.EndObject();
        }
        json.EndArray();
        return *this;
    }

    // Uses the shared Put for errors, so an empty player id is left out here too.
    Writer& Writer::Add(std::string_view key, const BackendError& error)
    {
        Key(m_impl->json, key);
        Put(m_impl->json, error);
        return *this;
    }

    // Writes the key with an empty object, so Reader::Has finds the member although it carries no
    // fields.
    Writer& Writer::AddEmpty(std::string_view key)
    {
        Key(m_impl->json, key);
        m_impl->json.StartObject();
        m_impl->json.EndObject();
        return *this;
    }

    // Closes the object the constructor opened, so this must be the last call and made only once.
    // An Add after it would write outside the root, and a second call would close an object that
    // is no longer open.
    std::string Writer::Text()
    {
        m_impl->json.EndObject();
        return std::string(m_impl->buffer.GetString(), m_impl->buffer.GetSize());
    }

    // --- Reader ---

    struct Reader::Impl
    {
        rapidjson::Document document;
        // The pointer leads into the document and is valid only while the Reader lives, so the
        // public methods convert it into values of their own before returning.
        const Value* Member(std::string_view key) const { return Find(document, key); }
    };

    // The parse copies strings into the document, so `text` need not outlive the constructor. Bad
    // input raises nothing here: the error stays in the document, and IsObject reports it. Text
    // after the closing brace also counts as an error.
    Reader::Reader(std::string_view text) : m_impl(new Impl)
    {
        // Iterative: a deeply nested text cannot exhaust the stack.
        m_impl->document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
    }

    Reader::~Reader() { delete m_impl; }

    // The one test for a usable message, made by each lookup before it touches a member. A valid
    // JSON text that is a list or a number fails it too.
    bool Reader::IsObject() const { return !m_impl->document.HasParseError() && m_impl->document.IsObject(); }
    // Tells an absent member from one of the wrong kind, which the typed lookups both answer with
    // none. A member holding a JSON null counts as present.
    bool Reader::Has(std::string_view key) const { return IsObject() && m_impl->Member(key) != nullptr; }
    std::optional<std::string> Reader::Text(std::string_view key) const { return IsObject() ? TextOf(m_impl->Member(key)) : std::nullopt; }
    // No narrowing takes place, so a caller that stores the number in a smaller type has to check
    // its range itself.
    std::optional<int64_t> Reader::Integer(std::string_view key) const { return IsObject() ? IntegerOf(m_impl->Member(key)) : std::nullopt; }
    std::optional<bool> Reader::Boolean(std::string_view key) const { return IsObject() ? BooleanOf(m_impl->Member(key)) : std::nullopt; }

    // Builds on Integer, so an absent member, a fraction or a quoted number gives none and not a
    // time of zero ticks.
    std::optional<DateTime> Reader::Time(std::string_view key) const
    {
        std::optional<int64_t> ticks = Integer(key);
        if (!ticks) return std::nullopt;
        return DateTime(*ticks);
    }

    std::optional<BackendEntityKey> Reader::Entity(std::string_view key) const { return IsObject() ? EntityOf(m_impl->Member(key)) : std::nullopt; }
    std::optional<std::vector<std::string>> Reader::Texts(std::string_view key) const { return IsObject() ? TextsOf(m_impl->Member(key)) : std::nullopt; }
    // An empty object gives an empty set, while none means that the member was missing, was not an
    // object or held a value that is no string.
    std::optional<BackendData> Reader::Data(std::string_view key) const { return IsObject() ? DataOf(m_impl->Member(key)) : std::nullopt; }

    // The credential, id and title id are required. The three flags may be missing and then keep
    // the request's defaults, but a flag of the wrong kind refuses the request.
    std::optional<BackendLoginRequest> Reader::LoginRequest(std::string_view key) const
    {
        const Value* value = IsObject() ? m_impl->Member(key) : nullptr;
        if (!value || !value->IsObject()) return std::nullopt;
        BackendLoginRequest request;
        std::string credential;
        if (!Read(*value, "credential", credential) || !Read(*value, "id", request.id) || !Read(*value, "titleId", request.titleId) ||
            !Read(*value, "createAccount", request.createAccount, false) || !Read(*value, "withProfile", request.withProfile, false) ||
            !Read(*value, "withAccountInfo", request.withAccountInfo, false))
            return std::nullopt;
        // Checked apart from the reads, since a credential can be a proper string and still name
        // no known kind.
        std::optional<BackendCredential> kind = CredentialNamed(credential);
        if (!kind) return std::nullopt;
        request.credential = *kind;
        return request;
    }

    // The outer fields are required, while the profile and account information are optional as
    // wholes: absent is fine, but present and incomplete refuses the entire result.
    std::optional<BackendLoginResult> Reader::LoginResult(std::string_view key) const
    {
        const Value* value = IsObject() ? m_impl->Member(key) : nullptr;
        if (!value || !value->IsObject()) return std::nullopt;
        BackendLoginResult result;
        // Find may answer null here, which EntityOf turns into none, so a missing entity is caught
        // by the check below.
        std::optional<BackendEntityKey> entity = EntityOf(Find(*value, "entity"));
        if (!entity || !Read(*value, "playerId", result.playerId) || !Read(*value, "newlyCreated", result.newlyCreated) ||
            !Read(*value, "lastLoginTime", result.lastLoginTime))
            return std::nullopt;
        result.entity = *entity;
        if (const Value* profile = Find(*value, "profile"))
        {
            // Filled apart and moved into the result only once every field was read, so the
            // optional is never set to a partly read profile.
            BackendPlayerProfile read;
            if (!profile->IsObject() || !Read(*profile, "playerId", read.playerId) || !Read(*profile, "displayName", read.displayName) ||
                !Read(*profile, "avatarUrl", read.avatarUrl) || !Read(*profile, "created", read.created))
                return std::nullopt;
            result.profile = std::move(read);
        }
        if (const Value* info = Find(*value, "accountInfo"))
        {
            BackendAccountInfo read;
            // All the ids are required even when empty. An account without an Android device, for
            // example, must carry "androidDeviceId" as an empty string.
            if (!info->IsObject() || !Read(*info, "playerId", read.playerId) || !Read(*info, "customId", read.customId) ||
                !Read(*info, "androidDeviceId", read.androidDeviceId) || !Read(*info, "iosDeviceId", read.iosDeviceId) ||
                !Read(*info, "platformAccountId", read.platformAccountId) || !Read(*info, "titleDisplayName", read.titleDisplayName) ||
                !Read(*info, "created", read.created))
                return std::nullopt;
            result.accountInfo = std::move(read);
        }
        return result;
    }

    // Needs both the entity and the list. A single file with a missing or wrong field refuses the
    // whole list, so a caller does not mistake a shortened list for a complete one.
    std::optional<BackendFileList> Reader::FileList(std::string_view key) const
    {
        const Value* value = IsObject() ? m_impl->Member(key) : nullptr;
        if (!value || !value->IsObject()) return std::nullopt;
        BackendFileList list;
        std::optional<BackendEntityKey> entity = EntityOf(Find(*value, "entity"));
        auto files = ListOf<BackendFile>(Find(*value, "files"), [](const Value& item, BackendFile& file) {
            // The fields are read until the first failure. Whatever was filled in by then is
            // dropped with the item, because ListOf gives up on a false.
            return Read(item, "fileName", file.fileName) && Read(item, "downloadUrl", file.downloadUrl) && ReadInteger(item, "size", file.size) &&
                   Read(item, "lastModified", file.lastModified);
        });
        if (!entity || !files) return std::nullopt;
        list.entity = *entity;
        list.files = std::move(*files);
        return list;
    }

    std::optional<BackendUploadTicket> Reader::UploadTicket(std::string_view key) const
    {
        const Value* value = IsObject() ? m_impl->Member(key) : nullptr;
        BackendUploadTicket ticket;
        // The order of these tests matters: the pointer is checked before it is followed, and the
        // value is known to be an object before its fields are read.
        if (!value || !value->IsObject() || !Read(*value, "fileName", ticket.fileName) || !Read(*value, "uploadUrl", ticket.uploadUrl)) return std::nullopt;
        return ticket;
    }

    // Each field is optional, so an empty object is accepted as a statement with default fields. A
    // field that is present must still be a string, or the whole list is refused.
    std::optional<std::vector<BackendPolicyStatement>> Reader::PolicyStatements(std::string_view key) const
    {
        if (!IsObject()) return std::nullopt;
        return ListOf<BackendPolicyStatement>(m_impl->Member(key), [](const Value& item, BackendPolicyStatement& statement) {
            return Read(item, "action", statement.action, false) && Read(item, "effect", statement.effect, false) &&
                   Read(item, "resource", statement.resource, false) && Read(item, "principal", statement.principal, false) &&
                   Read(item, "comment", statement.comment, false) && Read(item, "condition", statement.condition, false);
        });
    }

    // Checks the answer only for being a string. Whether its content is valid JSON is for the
    // caller to find out when parsing it.
    std::optional<BackendFunctionResult> Reader::FunctionResult(std::string_view key) const
    {
        const Value* value = IsObject() ? m_impl->Member(key) : nullptr;
        BackendFunctionResult result;
        if (!value || !value->IsObject() || !Read(*value, "functionName", result.functionName) || !Read(*value, "resultJson", result.resultJson))
            return std::nullopt;
        // Without this member the result's error stays unset, which is how success is told. When
        // present it needs both its name and its message.
        if (const Value* error = Find(*value, "error"))
        {
            BackendFunctionError read;
            if (!error->IsObject() || !Read(*error, "error", read.error) || !Read(*error, "message", read.message)) return std::nullopt;
            result.error = std::move(read);
        }
        return result;
    }

    // A value outside the range of the statistic's field refuses the whole list instead of being
    // cut to fit.
    std::optional<std::vector<BackendStatistic>> Reader::Statistics(std::string_view key) const
    {
        if (!IsObject()) return std::nullopt;
        return ListOf<BackendStatistic>(m_impl->Member(key), [](const Value& item, BackendStatistic& statistic) {
            return Read(item, "name", statistic.name) && ReadInteger(item, "value", statistic.value);
        });
    }

    // Only the statistic's name is required; the other fields keep the request's defaults when
    // missing. The numbers are checked for fitting their fields and nothing more, so a negative
    // start position passes through to the caller.
    std::optional<BackendLeaderboardRequest> Reader::LeaderboardRequest(std::string_view key) const
    {
        const Value* value = IsObject() ? m_impl->Member(key) : nullptr;
        BackendLeaderboardRequest request;
        if (!value || !value->IsObject() || !Read(*value, "statisticName", request.statisticName) || !Read(*value, "friendsOnly", request.friendsOnly, false) ||
            !Read(*value, "aroundPlayer", request.aroundPlayer, false) || !ReadInteger(*value, "startPosition", request.startPosition, false) ||
            !ReadInteger(*value, "maxResults", request.maxResults, false))
            return std::nullopt;
        return request;
    }

    // Entries keep the order of the JSON list. Their positions are taken as sent and not compared
    // with that order.
    std::optional<std::vector<BackendLeaderboardEntry>> Reader::LeaderboardEntries(std::string_view key) const
    {
        if (!IsObject()) return std::nullopt;
        return ListOf<BackendLeaderboardEntry>(m_impl->Member(key), [](const Value& item, BackendLeaderboardEntry& entry) {
            return Read(item, "playerId", entry.playerId) && Read(item, "displayName", entry.displayName) && ReadInteger(item, "position", entry.position) &&
                   ReadInteger(item, "value", entry.value);
        });
    }

    std::optional<std::vector<BackendFriend>> Reader::Friends(std::string_view key) const
    {
        if (!IsObject()) return std::nullopt;
        return ListOf<BackendFriend>(m_impl->Member(key), [](const Value& item, BackendFriend& entry) {
            // A missing list of tags refuses the friend and with it the whole answer, while an
            // empty list is accepted.
            std::optional<std::vector<std::string>> tags = TextsOf(Find(item, "tags"));
            if (!tags || !Read(item, "playerId", entry.playerId) || !Read(item, "titleDisplayName", entry.titleDisplayName)) return false;
            entry.tags = std::move(*tags);
            return true;
        });
    }

    std::optional<std::vector<PushMessage>> Reader::Pushes(std::string_view key) const
    {
        if (!IsObject()) return std::nullopt;
        return ListOf<PushMessage>(m_impl->Member(key), [](const Value& item, PushMessage& push) {
            // The data is read first and into its own optional, then moved into the message once
            // the title and body are known to be there.
            std::optional<BackendData> data = DataOf(Find(item, "data"));
            if (!data || !Read(item, "title", push.title) || !Read(item, "body", push.body)) return false;
            push.data = std::move(*data);
            return true;
        });
    }

    // The player id is optional, matching the Writer, which leaves it out when empty. None here
    // means that no well-formed error was found under the key, which does not prove that the call
    // succeeded.
    std::optional<BackendError> Reader::Error(std::string_view key) const
    {
        const Value* value = IsObject() ? m_impl->Member(key) : nullptr;
        BackendError error;
        if (!value || !value->IsObject() || !ReadInteger(*value, "code", error.code) || !Read(*value, "message", error.message) ||
            !Read(*value, "playerId", error.playerId, false))
            return std::nullopt;
        return error;
    }
}
