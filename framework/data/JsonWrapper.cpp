/*
 * Turns JSON values into typed values and back, and loads them from text and files. The As...
 * readers accept few kinds and throw for most others, while the To... conversions accept any plain
 * value and let a NullRule decide about null. Both rest on the local parsing helpers, whose status
 * becomes a typed exception here, or nullopt in the Parse... functions. Vectors, quaternions and
 * colours are split at their punctuation: a wrong number of pieces is logged and gives a fallback,
 * a piece that does not parse throws. The functions keep no state between calls.
 */
#include "framework/data/JsonWrapper.h"

#include "framework/data/JsonReader.h"
#include "framework/data/JsonWriter.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace CoreFramework::Json
{
    namespace
    {
        // Range is kept apart from Format so that callers can throw JsonRangeError for a
        // well-formed number that is too large and JsonFormatError for a text that is no number.
        enum class ParseStatus { Ok, Format, Range };

        bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

        std::string_view TrimText(std::string_view text)
        {
            while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
            while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
            // The result is a view into the caller's characters and is valid only as long as they
            // are.
            return text;
        }

        // from_chars refuses a leading plus sign; decimal texts may carry one.
        std::string_view DropPlus(std::string_view text)
        {
            // "+5" becomes "5". A lone "+" and a double sign such as "+-5" keep their plus, so
            // that from_chars refuses them instead of reading -5.
            if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
            return text;
        }

        // Accepts surrounding white space and one leading sign, but the digits must fill the rest:
        // " +7 " gives 7, while "7.0" and "12a" are Format.
        template <class Integer>
        ParseStatus ParseInteger(std::string_view text, Integer& out)
        {
            text = DropPlus(TrimText(text));
            if (text.empty()) return ParseStatus::Format;
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, 10);
            // On overflow from_chars still moves its end past all the digits. For 32 bits
            // "99999999999" is therefore Range, but "99999999999x" is Format because the end stops
            // before the x.
            if (error == std::errc::result_out_of_range && end == text.data() + text.size()) return ParseStatus::Range;
            if (error != std::errc() || end != text.data() + text.size()) return ParseStatus::Format;
            return ParseStatus::Ok;
        }

        // The general format takes both plain and exponent notation, so "1e3" gives 1000. It also
        // takes "nan" and "inf", so an Ok result need not be finite.
        template <class Floating>
        ParseStatus ParseFloating(std::string_view text, Floating& out)
        {
            text = DropPlus(TrimText(text));
            if (text.empty()) return ParseStatus::Format;
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
            if (error == std::errc::result_out_of_range && end == text.data() + text.size()) return ParseStatus::Range;
            if (error != std::errc() || end != text.data() + text.size()) return ParseStatus::Format;
            return ParseStatus::Ok;
        }

        // Rounds to the nearest integer, a value exactly halfway to the even
        // neighbour, whatever the floating-point rounding mode is.
        double RoundHalfEven(double value)
        {
            double floor = std::floor(value);
            double fraction = value - floor;
            if (fraction > 0.5) return floor + 1;
            if (fraction < 0.5) return floor;
            // Only an exact half gets here, or a NaN or infinity, which comes out unchanged. 2.5
            // has the even floor 2 and stays 2; 3.5 goes up to 4; -2.5 has the odd floor -3 and
            // goes up to -2.
            return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
        }

        // Pieces of a vector text split at every "(", "," and ")", empty pieces kept.
        std::vector<std::string_view> SplitVector(std::string_view text)
        {
            // "(1,2)" gives four pieces: an empty one before the bracket, "1", "2" and an empty
            // one after it. A text with n components thus has n + 2 pieces, with the components
            // from index 1 on. The pieces are views into the text, which must outlive them.
            std::vector<std::string_view> pieces;
            size_t start = 0;
            for (size_t i = 0; i < text.size(); ++i)
            {
                if (text[i] == '(' || text[i] == ',' || text[i] == ')')
                {
                    pieces.push_back(text.substr(start, i - start));
                    start = i + 1;
                }
            }
            // What follows the last separator is a piece too, even when empty; the callers' piece
            // counts include it.
            pieces.push_back(text.substr(start));
            return pieces;
        }

        float PieceAsFloat(std::string_view piece)
        {
            float value = 0;
            switch (ParseFloating(piece, value))
            {
            case ParseStatus::Ok: return value;
            case ParseStatus::Range: throw JsonRangeError("The number '" + std::string(piece) + "' is outside the range of a float");
            case ParseStatus::Format: break;
            }
            // An empty piece ends here as well: "(,2)" has the right count for a Vector2, but its
            // first component is not a number.
            throw JsonFormatError("'" + std::string(piece) + "' is not a number");
        }

        uint8_t PieceAsByte(std::string_view piece)
        {
            // Parsed as 32 bits rather than as a byte so that "-1" and "300" come through as
            // numbers and are reported as out of range, not as malformed.
            int32_t value = 0;
            ParseStatus status = ParseInteger(piece, value);
            if (status == ParseStatus::Format) throw JsonFormatError("'" + std::string(piece) + "' is not an integer");
            if (status == ParseStatus::Range || value < 0 || value > 255)
                throw JsonRangeError("The channel '" + std::string(piece) + "' is outside the range 0 to 255");
            return static_cast<uint8_t>(value);
        }

        // Answers a copy, which the readers keep in a local variable while they use the pieces
        // that point into it. A null value throws like any other kind that is not a text.
        std::string VectorText(const JsonValue& obj, std::string_view target)
        {
            const std::string* text = obj.TryString();
            if (!text)
                throw JsonTypeError("Expected a " + std::string(target) + " text but found " + std::string(obj.TypeName()));
            return *text;
        }

        constexpr Platform::Color k_magenta(1, 0, 1, 1);
    }

    // ------------------------------------------------------------------
    // Values and text

    JsonDictionary JsonWrapper::CreateJsonDictionary() { return JsonDictionary(); }

    // The elements start as null values, and a negative size gives an empty array. The parentheses
    // matter: braces would make a one-element array that holds the number.
    JsonArray JsonWrapper::CreateJsonArray(int size) { return JsonArray(size > 0 ? static_cast<size_t>(size) : 0); }

    JsonValue JsonWrapper::Deserialize(std::string_view jsonData)
    {
        std::optional<JsonValue> value = JsonReader::Read(jsonData);
        // The reader's nullopt becomes the null value, so callers cannot tell it from a null that
        // was read. The move avoids copying the tree.
        return value ? std::move(*value) : JsonValue();
    }

    // A std::string converts equally well to a string_view and to an optional text, so without
    // this overload such a call would be ambiguous.
    JsonValue JsonWrapper::Deserialize(const std::string& jsonData) { return Deserialize(std::string_view(jsonData)); }

    JsonValue JsonWrapper::Deserialize(const char* jsonData)
    {
        // A string_view must not be built from a null pointer, hence the test.
        return jsonData ? Deserialize(std::string_view(jsonData)) : JsonValue();
    }

    JsonValue JsonWrapper::Deserialize(const std::optional<std::string>& jsonData)
    {
        return jsonData ? Deserialize(std::string_view(*jsonData)) : JsonValue();
    }

    std::string JsonWrapper::Serialize(const JsonValue& obj) { return JsonWriter::Write(obj); }

    JsonValue JsonWrapper::ParseJsonFile(std::string_view path, FileSystem::Location location)
    {
        if (!FileSystem::DoesFileExist(path, location)) return JsonValue();
        return ParseJsonObjectText(FileSystem::ReadTextFile(path, location));
    }

    JsonValue JsonWrapper::ParseJsonObjectText(const std::optional<std::string>& text)
    {
        JsonValue value = Deserialize(text);
        // Callers get either an object or null: a text such as "[1]" is dropped although it is
        // valid JSON.
        return value.IsObject() ? std::move(value) : JsonValue();
    }

    JsonValue JsonWrapper::ParseJsonFromTextResource(const std::optional<std::string>& textResource)
    {
        // Unlike ParseJsonObjectText, this keeps a root of any kind.
        return Deserialize(textResource);
    }

    // ------------------------------------------------------------------
    // Member lookup

    const JsonValue& JsonWrapper::GetValue(const JsonValue& dictionary, std::string_view key)
    {
        // The reference points into dictionary or to the shared null value, so it must not be used
        // after dictionary has been changed or destroyed.
        return dictionary[key];
    }

    const JsonValue& JsonWrapper::GetValue(const JsonDictionary& dictionary, std::string_view key)
    {
        return dictionary.Get(key);
    }

    const JsonValue& JsonWrapper::GetValue(const JsonDictionary* dictionary, std::string_view key)
    {
        // Accepting a null pointer lets the result of AsDictionary be passed on without a test,
        // since that is null for a value that is not an object.
        return dictionary ? dictionary->Get(key) : JsonValue::Null();
    }

    JsonValue JsonWrapper::GetValueOrDefault(const JsonValue& data, std::string_view key, JsonValue defaultValue)
    {
        const JsonValue& value = GetValue(data, key);
        // A member that is present but null counts as missing: with {"a":null} the key "a" gives
        // the default. A member that is found is copied with its whole tree.
        return value.IsNull() ? std::move(defaultValue) : value;
    }

    JsonValue JsonWrapper::GetValueOrDefault(const JsonDictionary& data, std::string_view key, JsonValue defaultValue)
    {
        const JsonValue& value = GetValue(data, key);
        return value.IsNull() ? std::move(defaultValue) : value;
    }

    const JsonValue& JsonWrapper::GetValueOrAssert(const JsonValue& data, std::string_view key) { return GetValue(data, key); }

    const JsonValue& JsonWrapper::GetValueOrAssert(const JsonDictionary& data, std::string_view key)
    {
        return GetValue(data, key);
    }

    // The unnamed flag has no effect. The pointer leads into obj and is null when obj is not an
    // object.
    const JsonDictionary* JsonWrapper::AsDictionary(const JsonValue& obj, bool) { return obj.TryObject(); }

    JsonDictionary* JsonWrapper::AsDictionary(JsonValue& obj, bool) { return obj.TryObject(); }

    // ------------------------------------------------------------------
    // Scalar readers

    std::optional<std::string> JsonWrapper::AsString(const JsonValue& obj)
    {
        // Null is a valid answer here and stays distinct from an empty text; a number or a boolean
        // throws.
        if (obj.IsNull()) return std::nullopt;
        if (const std::string* text = obj.TryString()) return *text;
        ThrowTypeError(obj, "a text");
    }

    bool JsonWrapper::AsBool(const JsonValue& obj)
    {
        if (const bool* value = obj.TryBool()) return *value;
        ThrowTypeError(obj, "a boolean");
    }

    int64_t JsonWrapper::AsLong(const JsonValue& obj)
    {
        // Only the Long kind passes. A whole number read from text is a Long, but one that code
        // set from an int is an Int and throws here.
        if (const int64_t* value = obj.TryLong()) return *value;
        ThrowTypeError(obj, "a 64-bit integer");
    }

    int32_t JsonWrapper::AsInt(const JsonValue& obj)
    {
        if (const int32_t* value = obj.TryInt()) return *value;
        // A text goes through the checked conversion, so "4294967297" throws a JsonRangeError.
        if (obj.IsString()) return ToInt32(obj, NullRule::Error);
        // A Long keeps only its low 32 bits: 4294967297 gives 1. The unsigned steps spell out that
        // wrap. Kinds other than Long throw in AsLong.
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(AsLong(obj))));
    }

    double JsonWrapper::AsDouble(const JsonValue& obj)
    {
        if (const double* value = obj.TryDouble()) return *value;
        if (obj.IsString()) return ToDouble(obj, NullRule::Error);
        // A number written without a decimal point is read as a Long, so 5 must be accepted where
        // 5.0 is. An Int or a Float throws in AsLong.
        return static_cast<double>(AsLong(obj));
    }

    float JsonWrapper::AsFloat(const JsonValue& obj)
    {
        if (const float* value = obj.TryFloat()) return *value;
        // The text is parsed directly as a float; going through a double would round twice.
        if (obj.IsString()) return ToFloat(obj, NullRule::Error);
        if (const double* value = obj.TryDouble()) return static_cast<float>(*value);
        // Of the kinds left, only a Long gets through AsDouble; an Int, a boolean or null throws
        // there.
        return static_cast<float>(AsDouble(obj));
    }

    // Stores a fraction as a whole number scaled by a power of ten, which AsFloatJson undoes: 1.5
    // with precision 3 gives 1500. Halves go to the even neighbour, so 0.125 with precision 2 is
    // 12.5 and gives 12.
    int32_t JsonWrapper::FloatJson(float value, double precision)
    {
        float scale = static_cast<float>(std::pow(10.0, precision));
        float scaled = scale * value;
        // Converting a NaN or an out-of-range double to an integer is undefined, so a NaN gives 0
        // and the tests below hold larger values, infinities included, at the nearest limit.
        if (std::isnan(scaled)) return 0;
        double rounded = RoundHalfEven(static_cast<double>(scaled));
        if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
        if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(rounded);
    }

    float JsonWrapper::AsFloatJson(const JsonValue& obj, double precision)
    {
        // A Float or Double is taken as the finished value and is not divided; only the other
        // kinds are treated as scaled.
        if (const float* value = obj.TryFloat()) return *value;
        if (const double* value = obj.TryDouble()) return static_cast<float>(*value);
        // FloatJson answers a 32-bit integer, and a record may read another
        // record's Serialize() result without a trip through text.
        const int32_t* fixed = obj.TryInt();
        // The Int has to be taken out here because AsDouble refuses that kind.
        float raw = fixed ? static_cast<float>(*fixed) : static_cast<float>(AsDouble(obj));
        // Undoes the scale of FloatJson, so both sides must use the same precision: 1500 with
        // precision 3 gives 1.5.
        return raw / static_cast<float>(std::pow(10.0, precision));
    }

    // Does not throw for a value of the wrong kind or a text that neither parse can read: both
    // give the smallest date, which callers therefore cannot tell from a stored smallest date.
    Platform::DateTime JsonWrapper::AsDateTime(const JsonValue& obj)
    {
        const std::string* text = obj.TryString();
        if (!text) return Platform::DateTime::MinValue();
        if (*text == k_dateMax) return Platform::DateTime::MaxValue();
        if (*text == k_dateMin) return Platform::DateTime::MinValue();
        // The exact format that DateToString writes is tried first; the general parse is only the
        // fallback for other spellings.
        std::optional<Platform::DateTime> date = Platform::DateTime::ParseExact(*text, k_dateFormat);
        if (!date) date = Platform::DateTime::Parse(*text);
        if (!date) return Platform::DateTime::MinValue();
        // A stored date in the last year stands for "never": the largest date
        // itself is written as "Max", but older writers wrote it as a plain date.
        if (date->Year() == 9999) return Platform::DateTime::MaxValue();
        return *date;
    }

    std::string JsonWrapper::DateToString(Platform::DateTime date)
    {
        // The two limits are written as marker texts, which AsDateTime compares before it tries to
        // parse a date.
        if (date == Platform::DateTime::MaxValue()) return std::string(k_dateMax);
        if (date == Platform::DateTime::MinValue()) return std::string(k_dateMin);
        // k_dateFormat written out by hand: records write many dates (a
        // friends file one per friend), and the general formatter parses its
        // pattern every time.
        std::string text = "0000/00/00-00:00:00";
        // Writes digits from right to left, where end is the index of the last one: put(3, 2024,
        // 4) fills indexes 3 down to 0 with 4, 2, 0, 2. The width is fixed, so month 7 becomes
        // "07". Parts of a second are not written, so they are lost in a round trip.
        auto put = [&text](size_t end, int value, size_t digits) {
            for (size_t i = 0; i < digits; ++i, value /= 10) text[end - i] = static_cast<char>('0' + value % 10);
        };
        put(3, date.Year(), 4);
        put(6, date.Month(), 2);
        put(9, date.Day(), 2);
        put(12, date.Hour(), 2);
        put(15, date.Minute(), 2);
        put(18, date.Second(), 2);
        return text;
    }

    std::string JsonWrapper::DateToStringLocal(Platform::DateTime date)
    {
        if (date == Platform::DateTime::MaxValue()) return std::string(k_dateMax);
        if (date == Platform::DateTime::MinValue()) return std::string(k_dateMin);
        // The date is formatted as passed in, with no time zone step here. The order is month
        // first, unlike the text of DateToString.
        return date.ToString("MM/dd/yyyy HH:mm:ss");
    }

    Platform::Vector2 JsonWrapper::AsVector2(const JsonValue& obj)
    {
        std::string text = VectorText(obj, "Vector2");
        std::vector<std::string_view> pieces = SplitVector(text);
        // Two components and the two outer pieces make four. A different count is logged and gives
        // zero instead of an exception.
        if (pieces.size() != 4)
        {
            Platform::Log::Error("Cannot deserialize to Vector2 : " + text);
            return Platform::Vector2::Zero();
        }
        // Braces evaluate from left to right, so when several pieces are bad the exception names
        // the first.
        return {PieceAsFloat(pieces[1]), PieceAsFloat(pieces[2])};
    }

    Platform::Vector3 JsonWrapper::AsVector3(const JsonValue& obj)
    {
        std::string text = VectorText(obj, "Vector3");
        std::vector<std::string_view> pieces = SplitVector(text);
        // Three components plus the two outer pieces.
        if (pieces.size() != 5)
        {
            Platform::Log::Error("Cannot deserialize to Vector3 : " + text);
            return Platform::Vector3::Zero();
        }
        return {PieceAsFloat(pieces[1]), PieceAsFloat(pieces[2]), PieceAsFloat(pieces[3])};
    }

    Platform::Color32 JsonWrapper::AsColor32(const JsonValue& obj)
    {
        std::string text = VectorText(obj, "Color32");
        std::vector<std::string_view> pieces = SplitVector(text);
        // All four channels are required: "(1,2,3)" has only five pieces and gives the opaque
        // magenta fallback.
        if (pieces.size() != 6)
        {
            Platform::Log::Error("Cannot deserialize to Color32 : " + text);
            return Platform::Color32(255, 0, 255, 255);
        }
        return {PieceAsByte(pieces[1]), PieceAsByte(pieces[2]), PieceAsByte(pieces[3]), PieceAsByte(pieces[4])};
    }

    Platform::Color JsonWrapper::AsColor(const JsonValue& obj)
    {
        std::string text = VectorText(obj, "Color");
        // Colour codes are tried before the split, because a text without brackets and commas
        // would be a single piece and end in the fallback.
        if (std::optional<Platform::Color> html = Platform::ColorUtility::TryParseHtmlString(text)) return *html;
        std::vector<std::string_view> pieces = SplitVector(text);
        if (pieces.size() != 6)
        {
            Platform::Log::Error("Cannot deserialize to Color : " + text);
            return k_magenta;
        }
        float channels[4];
        for (int i = 0; i < 4; ++i) channels[i] = PieceAsFloat(pieces[static_cast<size_t>(i) + 1]);
        // One channel above 1 switches all four to the 0 to 255 scale: (255,0,51,255) becomes
        // (1,0,0.2,1). It also means that a 1 beside a 2 becomes 1/255. Without such a channel the
        // values pass unchanged, negative ones included.
        if (std::any_of(std::begin(channels), std::end(channels), [](float c) { return c > 1; }))
        {
            Platform::Log::Warning("Colour passed with value(s) outside of range [0-1]. Assuming range [0-255].");
            for (float& channel : channels)
            {
                // Fractions are cut off as in a byte channel, so 127.9 counts as 127. NaN is
                // replaced first because std::clamp would let it through.
                float whole = std::isnan(channel) ? 0.0f : std::trunc(channel);
                channel = std::clamp(whole, 0.0f, 255.0f) / 255.0f;
            }
        }
        return {channels[0], channels[1], channels[2], channels[3]};
    }

    Platform::Quaternion JsonWrapper::AsQuaternion(const JsonValue& obj)
    {
        std::string text = VectorText(obj, "Quaternion");
        std::vector<std::string_view> pieces = SplitVector(text);
        // Four components plus the two outer pieces; otherwise the answer is the identity, which
        // stands for no rotation. The components are passed on in text order without being
        // normalised here.
        if (pieces.size() != 6)
        {
            Platform::Log::Error("Cannot deserialize to Quaternion : " + text);
            return Platform::Quaternion::Identity();
        }
        return {PieceAsFloat(pieces[1]), PieceAsFloat(pieces[2]), PieceAsFloat(pieces[3]), PieceAsFloat(pieces[4])};
    }

    // ------------------------------------------------------------------
    // Number texts

    std::optional<int32_t> JsonWrapper::ParseInt32(std::string_view text)
    {
        int32_t value = 0;
        // Malformed and out-of-range texts both give nullopt, so callers that must tell them apart
        // use ToInt32, which throws a different type for each.
        return ParseInteger(text, value) == ParseStatus::Ok ? std::optional<int32_t>(value) : std::nullopt;
    }

    std::optional<int64_t> JsonWrapper::ParseInt64(std::string_view text)
    {
        int64_t value = 0;
        return ParseInteger(text, value) == ParseStatus::Ok ? std::optional<int64_t>(value) : std::nullopt;
    }

    std::optional<double> JsonWrapper::ParseDouble(std::string_view text)
    {
        double value = 0;
        return ParseFloating(text, value) == ParseStatus::Ok ? std::optional<double>(value) : std::nullopt;
    }

    std::optional<float> JsonWrapper::ParseFloat(std::string_view text)
    {
        float value = 0;
        return ParseFloating(text, value) == ParseStatus::Ok ? std::optional<float>(value) : std::nullopt;
    }

    // ------------------------------------------------------------------
    // General conversion

    int32_t JsonWrapper::ToInt32(const JsonValue& value, NullRule nullRule)
    {
        // Converting to 64 bits first gives every kind the same range check. Unlike AsInt, a Long
        // that does not fit throws here instead of being cut to its low bits.
        int64_t wide = ToInt64(value, nullRule);
        if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
            throw JsonRangeError("The number " + std::to_string(wide) + " is outside the range of a 32-bit integer");
        return static_cast<int32_t>(wide);
    }

    int64_t JsonWrapper::ToInt64(const JsonValue& value, NullRule nullRule)
    {
        switch (value.Type())
        {
        case JsonType::Null:
            // Only NullRule::Default turns null into 0. Otherwise ThrowTypeError leaves the
            // function, so control does not run on into the Bool case.
            if (nullRule == NullRule::Default) return 0;
            ThrowTypeError(value, "a number");
        case JsonType::Bool: return *value.TryBool() ? 1 : 0;
        case JsonType::Int: return *value.TryInt();
        case JsonType::Long: return *value.TryLong();
        case JsonType::Double:
        case JsonType::Float:
        {
            double number = value.IsDouble() ? *value.TryDouble() : static_cast<double>(*value.TryFloat());
            // Rounds rather than cuts off: 2.5 gives 2 and 3.5 gives 4.
            double rounded = RoundHalfEven(number);
            // 2^63 is exactly representable; every double below it converts.
            if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
                throw JsonRangeError("The number " + JsonWriter::ShortestText(number) + " is outside the range of an integer");
            // A NaN fails both comparisons above, so the negated test has already thrown for it,
            // and the cast sees only whole numbers in range.
            return static_cast<int64_t>(rounded);
        }
        case JsonType::String:
        {
            // A text must be a whole number: the text "5.5" is a format error, although the Double
            // 5.5 converts to 6.
            int64_t number = 0;
            switch (ParseInteger(*value.TryString(), number))
            {
            case ParseStatus::Ok: return number;
            case ParseStatus::Range: throw JsonRangeError("The number '" + *value.TryString() + "' is outside the range of an integer");
            case ParseStatus::Format: ThrowFormatError(*value.TryString(), "a decimal integer");
            }
            break;
        }
        case JsonType::Array:
        case JsonType::Object: break;
        }
        ThrowTypeError(value, "a number");
    }

    double JsonWrapper::ToDouble(const JsonValue& value, NullRule nullRule)
    {
        switch (value.Type())
        {
        case JsonType::Null:
            if (nullRule == NullRule::Default) return 0;
            ThrowTypeError(value, "a number");
        case JsonType::Bool: return *value.TryBool() ? 1 : 0;
        case JsonType::Int: return *value.TryInt();
        // A double holds whole numbers exactly only up to 2^53, so larger ones may be rounded.
        case JsonType::Long: return static_cast<double>(*value.TryLong());
        case JsonType::Double: return *value.TryDouble();
        case JsonType::Float: return *value.TryFloat();
        case JsonType::String:
        {
            double number = 0;
            switch (ParseFloating(*value.TryString(), number))
            {
            case ParseStatus::Ok: return number;
            case ParseStatus::Range: throw JsonRangeError("The number '" + *value.TryString() + "' is outside the range of a double");
            case ParseStatus::Format: ThrowFormatError(*value.TryString(), "a decimal number");
            }
            break;
        }
        case JsonType::Array:
        case JsonType::Object: break;
        }
        ThrowTypeError(value, "a number");
    }

    float JsonWrapper::ToFloat(const JsonValue& value, NullRule nullRule)
    {
        if (const std::string* text = value.TryString())
        {
            float number = 0;
            switch (ParseFloating(*text, number))
            {
            case ParseStatus::Ok: return number;
            case ParseStatus::Range: throw JsonRangeError("The number '" + *text + "' is outside the range of a float");
            case ParseStatus::Format: ThrowFormatError(*text, "a decimal number");
            }
        }
        if (const float* number = value.TryFloat()) return *number;
        return static_cast<float>(ToDouble(value, nullRule));
    }

    bool JsonWrapper::ToBool(const JsonValue& value, NullRule nullRule)
    {
        switch (value.Type())
        {
        case JsonType::Null:
            if (nullRule == NullRule::Default) return false;
            ThrowTypeError(value, "a boolean");
        case JsonType::Bool: return *value.TryBool();
        case JsonType::Int: return *value.TryInt() != 0;
        case JsonType::Long: return *value.TryLong() != 0;
        // A NaN is unequal to 0 and so counts as true.
        case JsonType::Double: return *value.TryDouble() != 0;
        case JsonType::Float: return *value.TryFloat() != 0;
        case JsonType::String:
        {
            std::string_view text = TrimText(*value.TryString());
            // Only the characters of the text are lowered, so word must be given in lower case.
            auto equalsIgnoringCase = [&](std::string_view word) {
                return text.size() == word.size() &&
                       std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
                           return std::tolower(static_cast<unsigned char>(a)) == b;
                       });
            };
            if (equalsIgnoringCase("true")) return true;
            if (equalsIgnoringCase("false")) return false;
            // Texts other than the two words are refused, numbers included: the text "1" throws
            // although the number 1 is true.
            ThrowFormatError(*value.TryString(), "True or False");
        }
        case JsonType::Array:
        case JsonType::Object: break;
        }
        ThrowTypeError(value, "a boolean");
    }

    std::string JsonWrapper::ToText(const JsonValue& value, NullRule)
    {
        switch (value.Type())
        {
        // Null gives an empty text under every rule, which is why the NullRule parameter has no
        // name.
        case JsonType::Null: return std::string();
        // The capitalised words read back through ToBool, which ignores case.
        case JsonType::Bool: return *value.TryBool() ? "True" : "False";
        case JsonType::Int: return std::to_string(*value.TryInt());
        case JsonType::Long: return std::to_string(*value.TryLong());
        case JsonType::Double: return JsonWriter::ShortestText(*value.TryDouble());
        case JsonType::Float: return JsonWriter::ShortestText(*value.TryFloat());
        case JsonType::String: return *value.TryString();
        case JsonType::Array:
        case JsonType::Object: break;
        }
        ThrowTypeError(value, "a plain value");
    }

    // ------------------------------------------------------------------
    // Helpers

    std::string_view JsonWrapper::Trim(std::string_view text) { return TrimText(text); }

    const JsonArray& JsonWrapper::RequireArray(const JsonValue& value, std::string_view reader)
    {
        // The reference points into value, which must outlive it. The reader's name serves only
        // the message.
        if (const JsonArray* array = value.TryArray()) return *array;
        throw JsonTypeError(std::string(reader) + " expected an array but found " + std::string(value.TypeName()));
    }

    // Must not return: readers such as AsBool end with this call and have no value to answer after
    // it.
    void JsonWrapper::ThrowTypeError(const JsonValue& value, std::string_view expected)
    {
        throw JsonTypeError("Expected " + std::string(expected) + " but found " + std::string(value.TypeName()));
    }

    void JsonWrapper::ThrowFormatError(std::string_view text, std::string_view expected)
    {
        throw JsonFormatError("'" + std::string(text) + "' is not " + std::string(expected));
    }

    // To be called only from inside a catch block. Each level of nesting adds its key in front, so
    // an error in member "b" of member "a" starts with Member "a": Member "b": and ends with the
    // first message.
    void JsonWrapper::RethrowWithKey(std::string_view key)
    {
        std::string prefix = "Member \"" + std::string(key) + "\": ";
        try
        {
            // Throws the exception being handled once more so that the handlers below can sort it
            // by type; with none being handled this would end the program. An exception that
            // matches no handler passes on without the prefix.
            throw;
        }
        catch (const JsonTypeError& error)
        {
            throw JsonTypeError(prefix + error.what());
        }
        catch (const JsonFormatError& error)
        {
            throw JsonFormatError(prefix + error.what());
        }
        catch (const JsonRangeError& error)
        {
            throw JsonRangeError(prefix + error.what());
        }
        catch (const JsonException& error)
        {
            // The general type is caught last so that the three specific ones keep their type for
            // callers further out.
            throw JsonException(prefix + error.what());
        }
    }
}
