// Our JSON reader and writer side by side with RapidJSON's DOM and Writer on
// three generated documents:
// - "SaveLike": a 1 MB save-like object of nested records with texts,
//   integers, doubles and integer arrays;
// - "Doubles": a 1 MB array of doubles with full round-trip digits;
// - "Chains": a 200 KB array of chains of objects and arrays nested 100 deep.
//
// The machine this runs on is shared and noisy, so each iteration runs every
// contender once, in a rotating order, and the counters compare the sums:
// vs_default and vs_full are RapidJSON's time (default flags, and
// kParseFullPrecisionFlag, which rounds every double correctly as ours does)
// divided by ours, so a figure of 1 or more means ours is as fast or faster.
// Parsing counts freeing the tree. Writing compares our writer on our tree
// with RapidJSON's Writer on its own (full-precision) document, each into a
// fresh buffer.
//
//     build/bench/murro_bench --benchmark_filter=Json --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "framework/data/JsonReader.h"
#include "framework/data/JsonWriter.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

namespace
{
    using CoreFramework::Json::JsonReader;
    using CoreFramework::Json::JsonValue;
    using CoreFramework::Json::JsonWriter;
    using Clock = std::chrono::steady_clock;

    // to_chars ignores the locale and writes the shortest text that reads back as the same double.
    // The 32 characters hold any 64-bit integer or such a double, so the error code is not looked
    // at. It adds no terminator, hence the append by range.
    void AppendNumber(std::string& out, auto number)
    {
        char buffer[32];
        out.append(buffer, std::to_chars(buffer, buffer + sizeof(buffer), number).ptr);
    }

    // to_chars writes 5.0 as "5", which a parser would take for an integer, so ".0" is added. Text
    // with a point or an exponent stays as it is. The search begins at the number's own start, or
    // an "e" in earlier text would count.
    void AppendDouble(std::string& out, double number)
    {
        size_t start = out.size();
        AppendNumber(out, number);
        if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
    }

    const char* const k_species[] = {"RedPanda", "Koala", "Capybara", "Meerkat", "Flamingo", "Tortoise", "Lemur", "Otter"};

    std::string SaveLikeDocument()
    {
        // The fixed seed gives the same document on every run with the same standard library.
        // Adding or reordering a draw changes all the values after it.
        std::mt19937_64 random(17);
        std::uniform_int_distribution<int> small(0, 99);
        // The range passes 32 bits, so the document also holds integers that need 64.
        std::uniform_int_distribution<int64_t> large(0, 5'000'000'000);
        std::uniform_real_distribution<double> fraction(0, 1);
        std::string text = R"({"Version":7,"Player":{"Name":"Player One","Coins":)";
        AppendNumber(text, large(random));
        text += R"(,"Level":42,"Created":"2024/03/01-18:05:09","Flags":[1,0,1,1,0,0,1]},"Animals":{)";
        // The size is tested before each record, so the last one runs past 1 MB and the income
        // list comes on top.
        for (int i = 0; text.size() < 1'000'000; ++i)
        {
            if (i) text += ',';
            text += "\"A";
            // Counting from 100000 keeps the keys unique and of equal length.
            AppendNumber(text, 100000 + i);
            text += R"(":{"Species":")";
            text += k_species[i % 8];
            text += R"(","Name":"Animal number )";
            AppendNumber(text, i);
            text += R"( of the park","Age":)";
            AppendNumber(text, small(random));
            text += R"(,"Weight":)";
            AppendDouble(text, fraction(random) * 300);
            text += R"(,"Happiness":)";
            AppendNumber(text, small(random) * 100);
            text += R"(,"Born":"2023/11/)";
            // The day falls between 10 and 27, so it needs no padding and exists in November: a
            // draw of 53 gives 10 + 53 % 18 = 27.
            AppendNumber(text, 10 + small(random) % 18);
            // The text contains a closing bracket followed by a quote, which would end a plain raw
            // string early, hence the delimiter j.
            text += R"j(-08:30:00","Position":"(12.5,-3.25)","Traits":[)j";
            for (int k = 0; k < 4; ++k)
            {
                if (k) text += ',';
                AppendNumber(text, small(random));
            }
            text += R"(],"Enclosure":{"Id":)";
            AppendNumber(text, i % 40);
            text += R"(,"Rate":)";
            AppendDouble(text, fraction(random));
            text += R"(,"Open":)";
            text += i % 3 ? "true" : "false";
            text += R"(,"Keeper":null}})";
        }
        text += R"(},"Income":[)";
        for (int i = 0; i < 200; ++i)
        {
            if (i) text += ',';
            AppendNumber(text, large(random));
        }
        text += "]}";
        return text;
    }

    // A factor between -1 and 1 times a power of ten from -8 to 8 gives both signs and magnitudes
    // up to 1e8, so the parsers meet many different exponents.
    std::string DoublesDocument()
    {
        std::mt19937_64 random(23);
        std::uniform_real_distribution<double> mantissa(-1, 1);
        std::uniform_int_distribution<int> exponent(-8, 8);
        std::string text = "[";
        while (text.size() < 1'000'000)
        {
            if (text.size() > 1) text += ',';
            AppendDouble(text, mantissa(random) * std::pow(10.0, exponent(random)));
        }
        text += ']';
        return text;
    }

    // A chain alternates objects {"Depth":d,"Next":...} and arrays [d,...].
    void AppendChain(std::string& text, int depth)
    {
        // Depths 0 to 99 each open one level, 50 objects and 50 arrays, and depth 100 puts a
        // string in the innermost. The text begins {"Depth":0,"Next":[1,{"Depth":2. Each level
        // closes its bracket after the call returns, so they close from the inside out.
        if (depth == 100)
        {
            text += "\"end\"";
            return;
        }
        if (depth % 2 == 0)
        {
            text += R"({"Depth":)";
            AppendNumber(text, depth);
            text += R"(,"Next":)";
            AppendChain(text, depth + 1);
            text += '}';
        }
        else
        {
            text += '[';
            AppendNumber(text, depth);
            text += ',';
            AppendChain(text, depth + 1);
            text += ']';
        }
    }

    std::string ChainsDocument()
    {
        std::string text = "[";
        while (text.size() < 200'000)
        {
            if (text.size() > 1) text += ',';
            AppendChain(text, 0);
        }
        text += ']';
        return text;
    }

    // All three documents are generated at the first call and kept until the program ends. Both
    // benchmarks call this before their loops, so generation is not timed and the reference stays
    // valid. The index must be 0 to 2, in the order of k_documentNames.
    const std::string& Document(int which)
    {
        static const std::array<std::string, 3> s_documents = {SaveLikeDocument(), DoublesDocument(), ChainsDocument()};
        return s_documents[static_cast<size_t>(which)];
    }

    const char* const k_documentNames[] = {"SaveLike", "Doubles", "Chains"};

    // RapidJSON takes its parse flags as template arguments, so they are fixed at compile time
    // here too. A refusal throws, since a parse that stopped early would otherwise pass for a fast
    // one.
    template <unsigned Flags>
    void ParseRapid(const std::string& text, rapidjson::Document& document)
    {
        document.Parse<Flags>(text.data(), text.size());
        if (document.HasParseError()) throw std::runtime_error("RapidJSON refused a generated document");
    }
}

// Time per iteration is ours; the counters give every contender's
// microseconds and the ratios.
static void BM_JsonParse(benchmark::State& state)
{
    const std::string& text = Document(static_cast<int>(state.range(0)));
    state.SetLabel(k_documentNames[state.range(0)]);
    // Indexed by contender: 0 is ours, 1 RapidJSON with default flags, 2 with full precision.
    std::array<double, 3> totals{};
    size_t first = 0;
    for (auto _ : state)
    {
        for (size_t k = 0; k < 3; ++k)
        {
            // With first at 1 the order is 1, 2, 0. Over three iterations each contender runs once
            // in each place, so none always meets the caches as another left them.
            size_t which = (first + k) % 3;
            Clock::time_point start = Clock::now();
            if (which == 0)
            {
                // The value lives only in this block, so its tree is freed before the clock is
                // read below. The RapidJSON document is scoped the same way.
                std::optional<JsonValue> value = JsonReader::Read(text);
                if (!value) throw std::runtime_error("our reader refused a generated document");
                benchmark::DoNotOptimize(*value);
            }
            else
            {
                rapidjson::Document document;
                if (which == 1) ParseRapid<rapidjson::kParseDefaultFlags>(text, document);
                else ParseRapid<rapidjson::kParseFullPrecisionFlag>(text, document);
                benchmark::DoNotOptimize(document);
            }
            double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            totals[which] += seconds;
            // Only our time goes to the library, once per iteration as manual timing requires. It
            // therefore also decides how many iterations are run.
            if (which == 0) state.SetIterationTime(seconds);
        }
        first = (first + 1) % 3;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = totals[0] / n * 1e6;
    state.counters["default_us"] = totals[1] / n * 1e6;
    state.counters["full_us"] = totals[2] / n * 1e6;
    // The ratio is taken from the sums, so a long iteration weighs by its length: 3 s against our
    // 2 s gives 1.5.
    state.counters["vs_default"] = totals[1] / totals[0];
    state.counters["vs_full"] = totals[2] / totals[0];
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
// The range includes both ends, one run for each of the three documents.
BENCHMARK(BM_JsonParse)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMicrosecond);

static void BM_JsonWrite(benchmark::State& state)
{
    const std::string& text = Document(static_cast<int>(state.range(0)));
    state.SetLabel(k_documentNames[state.range(0)]);
    // Both trees are built once before the loop, so no parsing is timed. RapidJSON reads with full
    // precision so that both writers start from correctly rounded doubles.
    JsonValue ours = *JsonReader::Read(text);
    rapidjson::Document theirs;
    ParseRapid<rapidjson::kParseFullPrecisionFlag>(text, theirs);
    std::array<double, 2> totals{};
    size_t written = 0;
    bool oursFirst = true;
    for (auto _ : state)
    {
        for (int k = 0; k < 2; ++k)
        {
            // While oursFirst is true our writer takes k = 0, and while it is false k = 1. Both
            // run once per iteration either way.
            bool runOurs = (k == 0) == oursFirst;
            Clock::time_point start = Clock::now();
            if (runOurs)
            {
                // The string is created and freed inside the timed block, as is the buffer below,
                // so both sides pay for growing and releasing their output.
                std::string out = JsonWriter::Write(ours);
                written = out.size();
                benchmark::DoNotOptimize(out.data());
            }
            else
            {
                rapidjson::StringBuffer buffer;
                rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                theirs.Accept(writer);
                benchmark::DoNotOptimize(buffer.GetString());
            }
            double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            totals[runOurs ? 0 : 1] += seconds;
            if (runOurs) state.SetIterationTime(seconds);
        }
        oursFirst = !oursFirst;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = totals[0] / n * 1e6;
    state.counters["writer_us"] = totals[1] / n * 1e6;
    state.counters["vs_writer"] = totals[1] / totals[0];
    // Throughput counts the bytes our writer produced, which need not equal the length of the
    // source text.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(written));
}
BENCHMARK(BM_JsonWrite)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMicrosecond);
