#pragma once

#include "framework/data/FileSystem.h"
#include "framework/data/ISerializable.h"
#include "framework/data/JsonEnum.h"
#include "framework/data/JsonException.h"
#include "framework/data/JsonValue.h"
#include "platform/core/DateTime.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace CoreFramework::Json
{
    // The JSON layer's single entry point: JSON text to values and back,
    // member lookup, and the typed readers and writers with the conventions
    // every stored record follows.
    //
    // Two kinds of failure, on purpose:
    // - Text and lookups never fail loudly: unreadable text, a missing member,
    //   a member stored as null, or a lookup in something that is not an
    //   object all answer null (the shared JsonValue::Null()).
    // - The typed readers (AsInt, AsList, GetValueOrAssert<T>, ...) throw a
    //   JsonTypeError, JsonFormatError or JsonRangeError on a value of the
    //   wrong kind, a bad number text or a number out of range. Whoever reads
    //   a whole record (a save file, a game-data item) catches JsonException
    //   around it; the exception never leaves that record's reading.
    //
    // Every operation is stateless and may run on any thread, as long as no
    // thread changes a value tree while another reads or writes it.
    //
    // Lookups answer references into the value they are given; keep that
    // value alive while using the answer (rvalue arguments are refused for
    // that reason).
    //
    // A record, typically:
    //
    //     JsonValue Serialize() const override
    //     {
    //         JsonDictionary data = JsonWrapper::CreateJsonDictionary();
    //         data.Set("Name", m_name);
    //         data.Set("Rate", JsonWrapper::FloatJson(m_rate, 4));
    //         data.Set("Until", JsonWrapper::DateToString(m_until));
    //         data.Set("Tags", JsonWrapper::SerializeListOfTypes(m_tags));
    //         return data;
    //     }
    //
    //     void Deserialize(const JsonValue& data) override
    //     {
    //         m_name = JsonWrapper::AsString(JsonWrapper::GetValue(data, "Name")).value_or("");
    //         m_rate = JsonWrapper::AsFloatJson(JsonWrapper::GetValueOrDefault(data, "Rate", int64_t{0}), 4);
    //         m_until = JsonWrapper::AsDateTime(JsonWrapper::GetValue(data, "Until"));
    //         m_tags = JsonWrapper::AsList<std::string>(JsonWrapper::GetValue(data, "Tags"));
    //     }
    class JsonWrapper
    {
    public:
        JsonWrapper() = delete;

        // Stored dates: culture-independent, Gregorian, no time-zone conversion.
        static constexpr std::string_view k_dateFormat = "yyyy/MM/dd-HH:mm:ss";
        // The texts of the smallest and the largest date.
        static constexpr std::string_view k_dateMin = "Min";
        static constexpr std::string_view k_dateMax = "Max";

        // ---------------------------------------------------------------
        // Values and text

        static JsonDictionary CreateJsonDictionary();
        // An array of `size` null elements (none for a negative size).
        static JsonArray CreateJsonArray(int size);

        // The value read from the text: null when the text is missing, empty,
        // not JSON, or nested deeper than JsonReader::k_maxDepth. Logs nothing.
        // Numbers without a fraction or exponent are 64-bit integers, others doubles.
        static JsonValue Deserialize(std::string_view jsonData);
        static JsonValue Deserialize(const std::string& jsonData);
        static JsonValue Deserialize(const char* jsonData);
        static JsonValue Deserialize(const std::optional<std::string>& jsonData);

        // Compact JSON text of the value (see JsonWriter for the exact form).
        static std::string Serialize(const JsonValue& obj);

        // The object stored in a JSON file under a storage root: null, without
        // a message, when the file does not exist; null when its text cannot
        // be read or holds anything but an object (a bare array, number or text).
        static JsonValue ParseJsonFile(std::string_view path, FileSystem::Location location);
        // The same for a text already read: null when it is missing,
        // unreadable or not an object.
        static JsonValue ParseJsonObjectText(const std::optional<std::string>& text);

        // The value of a packaged text resource's text (any kind of value);
        // null when the resource is missing (nullopt) or unreadable.
        static JsonValue ParseJsonFromTextResource(const std::optional<std::string>& textResource);

        // ---------------------------------------------------------------
        // Member lookup

        // The member's value; null when `dictionary` is not an object (or is
        // null), the key is absent, or the member is null.
        static const JsonValue& GetValue(const JsonValue& dictionary, std::string_view key);
        static const JsonValue& GetValue(const JsonDictionary& dictionary, std::string_view key);
        static const JsonValue& GetValue(const JsonDictionary* dictionary, std::string_view key);
        static const JsonValue& GetValue(JsonValue&&, std::string_view) = delete;
        static const JsonValue& GetValue(JsonDictionary&&, std::string_view) = delete;

        // GetValue, or `defaultValue` when that is null (a member stored as
        // null counts as absent). Answers a copy, so prefer GetValue for large
        // members.
        static JsonValue GetValueOrDefault(const JsonValue& data, std::string_view key, JsonValue defaultValue);
        static JsonValue GetValueOrDefault(const JsonDictionary& data, std::string_view key, JsonValue defaultValue);

        // Exactly GetValue: no check is made and nothing is logged.
        static const JsonValue& GetValueOrAssert(const JsonValue& data, std::string_view key);
        static const JsonValue& GetValueOrAssert(const JsonDictionary& data, std::string_view key);
        static const JsonValue& GetValueOrAssert(JsonValue&&, std::string_view) = delete;

        // GetValue converted to T by general conversion (T: int32_t, int64_t,
        // float, double, bool, std::string or JsonValue). Throws for a null or
        // absent member, except that a text target gives the empty text.
        template <class T>
        static T GetValueOrAssert(const JsonValue& data, std::string_view key);
        template <class T>
        static T GetValueOrAssert(const JsonDictionary& data, std::string_view key);

        // The value as an object, or null when it is not one. `assert` has no effect.
        static const JsonDictionary* AsDictionary(const JsonValue& obj, bool assert = false);
        static JsonDictionary* AsDictionary(JsonValue& obj, bool assert = false);
        static const JsonDictionary* AsDictionary(JsonValue&&, bool = false) = delete;

        // ---------------------------------------------------------------
        // Scalar readers. Each throws for a kind it does not accept (null
        // included unless said otherwise). The 32-bit kinds only come from
        // code: AsInt takes an Int, AsFloat a Float and AsFloatJson both,
        // but AsLong and AsDouble refuse an Int, so give defaults for those
        // as int64_t or double (GetValueOrDefault(data, "Count", int64_t{0})).

        // A text as it is; nullopt for null; any other kind is a type error.
        static std::optional<std::string> AsString(const JsonValue& obj);
        // A boolean only.
        static bool AsBool(const JsonValue& obj);
        // A 64-bit integer only (not a 32-bit integer, not a double).
        static int64_t AsLong(const JsonValue& obj);
        // A 32-bit integer as it is; a text as a decimal 32-bit integer;
        // otherwise AsLong cut to its low 32 bits (so 2^32 + 1 gives 1, and a
        // double such as 3.0 is a type error).
        static int32_t AsInt(const JsonValue& obj);
        // A double as it is; a text as a decimal number; otherwise AsLong converted.
        static double AsDouble(const JsonValue& obj);
        // A float as it is; a text as a decimal number; otherwise AsDouble converted.
        static float AsFloat(const JsonValue& obj);

        // Fixed point: a fraction stored as the 32-bit integer
        // round(value * 10^precision), halves to even (saturating at the ends
        // of the 32-bit range; NaN gives 0).
        static int32_t FloatJson(float value, double precision);
        // The reverse: a float or a double is answered as it is (not scaled);
        // a 32-bit integer (what FloatJson answers) and anything else, through
        // AsDouble, is divided by 10^precision (a text is scaled even when it
        // holds a decimal point).
        static float AsFloatJson(const JsonValue& obj, double precision);

        // Dates: "Min", "Max" or k_dateFormat. Never fails: null, a value that
        // is not a text, or an unreadable text gives the smallest date; a text
        // that only the general date parser reads is accepted too; any date of
        // the year 9999 gives the largest date.
        static Platform::DateTime AsDateTime(const JsonValue& obj);
        // "Max", "Min", or the date in k_dateFormat (fractions of a second dropped).
        static std::string DateToString(Platform::DateTime date);
        // "Max", "Min", or the date as display text ("MM/dd/yyyy HH:mm:ss");
        // never stored.
        static std::string DateToStringLocal(Platform::DateTime date);

        // Parenthesised, comma-separated texts: "(x,y)", "(x,y,z)",
        // "(r,g,b,a)", "(x,y,z,w)"; white space around a number is accepted.
        // A text with the wrong number of components logs
        // "Cannot deserialize to <Type> : <text>" and answers the zero vector,
        // opaque magenta or the identity rotation. A value that is not a text
        // is a type error; a component that is not a number is a format error.
        static Platform::Vector2 AsVector2(const JsonValue& obj);
        static Platform::Vector3 AsVector3(const JsonValue& obj);
        // Channels as integers 0 to 255 (others are a range or format error).
        static Platform::Color32 AsColor32(const JsonValue& obj);
        // An HTML colour text ("#RRGGBB", "#RRGGBBAA", a colour name), or
        // "(r,g,b,a)" with decimals 0 to 1; when any channel is above 1 all
        // four are read as 0 to 255 (with a warning).
        static Platform::Color AsColor(const JsonValue& obj);
        // Taken as given, not normalised.
        static Platform::Quaternion AsQuaternion(const JsonValue& obj);

        // The member of E whose name is the text (exact letter case, white
        // space around it ignored), or the value of a decimal number text.
        // An unknown name, a number, null or any other kind is an error.
        // E declares its names with CF_JSON_ENUM.
        template <NamedEnum E>
        static E AsEnum(const JsonValue& obj);
        // The member's name, or its decimal value when it has no declared name.
        template <NamedEnum E>
        static std::string EnumToString(E value);

        // ---------------------------------------------------------------
        // Collection and record readers

        // A new list from a JSON array; empty for null. int32_t and float
        // elements convert by general conversion (null gives 0, 2.5 gives 2);
        // Platform::Vector2 elements are read with AsVector2; every other T
        // (int64_t, double, bool, std::string, JsonValue) needs elements of
        // exactly its kind (a list of doubles needs numbers with a decimal
        // point), except that a null text element gives the empty text.
        template <class T>
        static std::vector<T> AsList(const JsonValue& obj);

        // A new array from a JSON array (null is an error). std::string,
        // int32_t, float, double and bool elements convert by general
        // conversion (null gives the empty text, 0 or false); JsonValue
        // elements are taken as they are.
        template <class T>
        static std::vector<T> AsArray(const JsonValue& obj);

        // Each element through AsEnum; empty for null.
        template <NamedEnum E>
        static std::vector<E> AsEnumList(const JsonValue& data);

        // Every member of a JSON object, in order, the key converted to K and
        // the value to V by general conversion (a null value is an error,
        // except for a text V, which gives the empty text). A value that is
        // not an object, or two keys that convert to the same K, is an error.
        template <class K, class V>
        static std::vector<std::pair<K, V>> AsDictionary(const JsonValue& obj);

        // A new T (default-constructible ISerializable) after Deserialize(obj).
        template <class T>
        static T AsSerializable(const JsonValue& obj);
        // One AsSerializable per element, in order; null is an error.
        template <class T>
        static std::vector<T> AsListOfSerializables(const JsonValue& obj);
        template <class T>
        static std::vector<T> AsArrayOfSerializables(const JsonValue& obj) { return AsListOfSerializables<T>(obj); }

        // ---------------------------------------------------------------
        // Writers: a new JSON array of the items in order. Plain values keep
        // their kind (a 32-bit integer stays a 32-bit integer). Records are
        // written through Serialize(); a collection of pointers to records
        // (raw, unique or shared) writes a null pointer as null.

        template <std::ranges::input_range R>
        static JsonArray SerializeIListOfTypes(const R& iList);
        template <std::ranges::input_range R>
        static JsonArray SerializeListOfTypes(const R& list) { return SerializeIListOfTypes(list); }
        template <std::ranges::input_range R>
        static JsonArray SerializeArrayOfTypes(const R& array) { return SerializeIListOfTypes(array); }

        template <std::ranges::input_range R>
        static JsonArray SerializeIListOfSerializables(const R& iList);
        template <std::ranges::input_range R>
        static JsonArray SerializeListOfSerializables(const R& list) { return SerializeIListOfSerializables(list); }
        template <std::ranges::input_range R>
        static JsonArray SerializeArrayOfSerializables(const R& array) { return SerializeIListOfSerializables(array); }

        // ---------------------------------------------------------------
        // Number texts as the readers parse them: culture-independent decimal
        // text, white space around it allowed; nullopt when it is not one.
        // Doubles and floats also accept "NaN", "Infinity" and "-Infinity"
        // (any letter case), which the writer uses for those values.
        static std::optional<int32_t> ParseInt32(std::string_view text);
        static std::optional<int64_t> ParseInt64(std::string_view text);
        static std::optional<double> ParseDouble(std::string_view text);
        static std::optional<float> ParseFloat(std::string_view text);

    private:
        // Where a general conversion happens decides what null turns into.
        enum class NullRule
        {
            Default, // list and array elements: 0, false, the empty text
            Error,   // keyed and dictionary readers: an error (text: the empty text)
        };

        template <class T>
        static T Convert(const JsonValue& value, NullRule nullRule);
        template <class T>
        static T ConvertKey(const std::string& key);

        static int32_t ToInt32(const JsonValue& value, NullRule nullRule);
        static int64_t ToInt64(const JsonValue& value, NullRule nullRule);
        static double ToDouble(const JsonValue& value, NullRule nullRule);
        static float ToFloat(const JsonValue& value, NullRule nullRule);
        static bool ToBool(const JsonValue& value, NullRule nullRule);
        static std::string ToText(const JsonValue& value, NullRule nullRule);

        static const JsonArray& RequireArray(const JsonValue& value, std::string_view reader);
        static std::string_view Trim(std::string_view text);
        [[noreturn]] static void ThrowTypeError(const JsonValue& value, std::string_view expected);
        [[noreturn]] static void ThrowFormatError(std::string_view text, std::string_view expected);
        [[noreturn]] static void RethrowWithKey(std::string_view key);
    };

    // ---------------------------------------------------------------
    // Template definitions

    namespace JsonWrapperDetail
    {
        template <class T>
        inline constexpr bool k_isConvertible = std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
                                                std::is_same_v<T, float> || std::is_same_v<T, double> ||
                                                std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
                                                std::is_same_v<T, JsonValue>;

        template <class T>
        concept PointerLike = requires(const T& item) {
            { static_cast<bool>(item) };
            { *item };
        } && !std::is_same_v<T, JsonValue> && !std::is_arithmetic_v<T>;
    }

    template <class T>
    T JsonWrapper::Convert(const JsonValue& value, NullRule nullRule)
    {
        static_assert(JsonWrapperDetail::k_isConvertible<T>,
                      "General conversion targets int32_t, int64_t, float, double, bool, std::string or JsonValue");
        if constexpr (std::is_same_v<T, int32_t>) return ToInt32(value, nullRule);
        else if constexpr (std::is_same_v<T, int64_t>) return ToInt64(value, nullRule);
        else if constexpr (std::is_same_v<T, float>) return ToFloat(value, nullRule);
        else if constexpr (std::is_same_v<T, double>) return ToDouble(value, nullRule);
        else if constexpr (std::is_same_v<T, bool>) return ToBool(value, nullRule);
        else if constexpr (std::is_same_v<T, std::string>) return ToText(value, nullRule);
        else return value;
    }

    template <class T>
    T JsonWrapper::ConvertKey(const std::string& key)
    {
        if constexpr (std::is_same_v<T, std::string>) return key;
        else return Convert<T>(JsonValue(key), NullRule::Error);
    }

    template <class T>
    T JsonWrapper::GetValueOrAssert(const JsonValue& data, std::string_view key)
    {
        try
        {
            return Convert<T>(GetValue(data, key), NullRule::Error);
        }
        catch (const JsonException&)
        {
            RethrowWithKey(key);
        }
    }

    template <class T>
    T JsonWrapper::GetValueOrAssert(const JsonDictionary& data, std::string_view key)
    {
        try
        {
            return Convert<T>(GetValue(data, key), NullRule::Error);
        }
        catch (const JsonException&)
        {
            RethrowWithKey(key);
        }
    }

    template <NamedEnum E>
    E JsonWrapper::AsEnum(const JsonValue& obj)
    {
        const std::string* text = obj.TryString();
        if (!text) ThrowTypeError(obj, "an enumeration member name");
        std::string_view name = Trim(*text);
        if (auto member = JsonEnumNames(E{}).Find(name)) return *member;
        if (auto number = ParseInt64(name))
        {
            if (!std::in_range<std::underlying_type_t<E>>(*number))
                throw JsonRangeError("The number " + *text + " is outside the range of the enumeration");
            return static_cast<E>(*number);
        }
        ThrowFormatError(*text, "an enumeration member name");
    }

    template <NamedEnum E>
    std::string JsonWrapper::EnumToString(E value)
    {
        if (auto name = JsonEnumNames(E{}).NameOf(value)) return std::string(*name);
        return std::to_string(static_cast<std::underlying_type_t<E>>(value));
    }

    template <class T>
    std::vector<T> JsonWrapper::AsList(const JsonValue& obj)
    {
        static_assert(JsonWrapperDetail::k_isConvertible<T> || std::is_same_v<T, Platform::Vector2>,
                      "This function is meant to be used with primitive types only. Consider using \"AsListOfSerializables\"");
        std::vector<T> list;
        if (obj.IsNull()) return list;
        const JsonArray& array = RequireArray(obj, "AsList");
        list.reserve(array.size());
        for (const JsonValue& element : array)
        {
            if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, float>)
                list.push_back(Convert<T>(element, NullRule::Default));
            else if constexpr (std::is_same_v<T, Platform::Vector2>)
                list.push_back(AsVector2(element));
            else if constexpr (std::is_same_v<T, JsonValue>)
                list.push_back(element);
            else if constexpr (std::is_same_v<T, std::string>)
            {
                if (element.IsNull()) list.emplace_back();
                else if (const std::string* text = element.TryString()) list.push_back(*text);
                else ThrowTypeError(element, "a text");
            }
            else if constexpr (std::is_same_v<T, int64_t>)
            {
                if (const int64_t* value = element.TryLong()) list.push_back(*value);
                else ThrowTypeError(element, "a 64-bit integer");
            }
            else if constexpr (std::is_same_v<T, double>)
            {
                if (const double* value = element.TryDouble()) list.push_back(*value);
                else ThrowTypeError(element, "a double");
            }
            else
            {
                if (const bool* value = element.TryBool()) list.push_back(*value);
                else ThrowTypeError(element, "a boolean");
            }
        }
        return list;
    }

    template <class T>
    std::vector<T> JsonWrapper::AsArray(const JsonValue& obj)
    {
        static_assert(std::is_same_v<T, std::string> || std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                          std::is_same_v<T, double> || std::is_same_v<T, bool> || std::is_same_v<T, JsonValue>,
                      "Type not handled");
        const JsonArray& array = RequireArray(obj, "AsArray");
        std::vector<T> result;
        result.reserve(array.size());
        for (const JsonValue& element : array) result.push_back(Convert<T>(element, NullRule::Default));
        return result;
    }

    template <NamedEnum E>
    std::vector<E> JsonWrapper::AsEnumList(const JsonValue& data)
    {
        std::vector<E> list;
        if (data.IsNull()) return list;
        const JsonArray& array = RequireArray(data, "AsEnumList");
        list.reserve(array.size());
        for (const JsonValue& element : array) list.push_back(AsEnum<E>(element));
        return list;
    }

    template <class K, class V>
    std::vector<std::pair<K, V>> JsonWrapper::AsDictionary(const JsonValue& obj)
    {
        static_assert(JsonWrapperDetail::k_isConvertible<K> && !std::is_same_v<K, JsonValue>,
                      "Dictionary keys convert to int32_t, int64_t, float, double, bool or std::string");
        static_assert(JsonWrapperDetail::k_isConvertible<V>,
                      "Dictionary values convert to int32_t, int64_t, float, double, bool, std::string or JsonValue");
        const JsonDictionary* object = obj.TryObject();
        if (!object) ThrowTypeError(obj, "an object");
        std::vector<std::pair<K, V>> result;
        result.reserve(object->Count());
        for (const auto& [key, value] : *object)
        {
            K convertedKey = ConvertKey<K>(key);
            for (const auto& existing : result)
                if (existing.first == convertedKey) ThrowFormatError(key, "a key that differs from the other keys");
            try
            {
                result.emplace_back(std::move(convertedKey), Convert<V>(value, NullRule::Error));
            }
            catch (const JsonException&)
            {
                RethrowWithKey(key);
            }
        }
        return result;
    }

    template <class T>
    T JsonWrapper::AsSerializable(const JsonValue& obj)
    {
        static_assert(std::is_base_of_v<ISerializable, T> && std::is_default_constructible_v<T>,
                      "AsSerializable needs an ISerializable with a constructor without arguments");
        T record;
        record.Deserialize(obj);
        return record;
    }

    template <class T>
    std::vector<T> JsonWrapper::AsListOfSerializables(const JsonValue& obj)
    {
        const JsonArray& array = RequireArray(obj, "AsListOfSerializables");
        std::vector<T> list;
        list.reserve(array.size());
        for (const JsonValue& element : array) list.push_back(AsSerializable<T>(element));
        return list;
    }

    template <std::ranges::input_range R>
    JsonArray JsonWrapper::SerializeIListOfTypes(const R& iList)
    {
        JsonArray array;
        if constexpr (std::ranges::sized_range<R>) array.reserve(std::ranges::size(iList));
        for (const auto& item : iList) array.emplace_back(item);
        return array;
    }

    template <std::ranges::input_range R>
    JsonArray JsonWrapper::SerializeIListOfSerializables(const R& iList)
    {
        JsonArray array;
        if constexpr (std::ranges::sized_range<R>) array.reserve(std::ranges::size(iList));
        for (const auto& item : iList)
        {
            using Item = std::remove_cvref_t<decltype(item)>;
            if constexpr (JsonWrapperDetail::PointerLike<Item>)
                array.push_back(item ? (*item).Serialize() : JsonValue());
            else
                array.push_back(item.Serialize());
        }
        return array;
    }
}
