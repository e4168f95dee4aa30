// The platform's costs under the content downloads: one GET round trip to the
// loopback server, a hundred GETs in flight at once, decoding a downloaded
// picture, and one committed write of the device key-value store.
#include "platform/device/KeyValueStore.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/Texture.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpServer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Platform;

namespace
{
    // A server with one 16 KB file, shared by the HTTP benchmarks.
    HttpServer& Server()
    {
        // Both statics are set up on the first call only, so the route is added and the server
        // started once, however often the benchmarks run.
        static HttpServer server;
        static bool started = [] {
            std::string body(16 * 1024, 'x');
            // The handler keeps its own copy of the body, because the local string is gone by the
            // time a request arrives.
            server.Get("/file", [body](const HttpServer::Request&) {
                HttpServer::Response response;
                response.body = body;
                return response;
            });
            return server.Start();
        }();
        (void)started;
        return server;
    }

    void BM_LoopbackGet(benchmark::State& state)
    {
        // Asking for the address here also starts the server, which keeps the start out of the
        // timed loop.
        const std::string url = Server().BaseUrl() + "/file";
        for (auto _ : state)
        {
            auto request = HttpRequest::Get(url);
            request->Send();
            request->Wait(10);
            benchmark::DoNotOptimize(request->Body().size());
        }
    }
    // Wall time is used because the thread mostly waits for the reply, and its CPU time would
    // leave that wait out.
    BENCHMARK(BM_LoopbackGet)->UseRealTime()->Unit(benchmark::kMicrosecond);

    void BM_LoopbackGetHundredInFlight(benchmark::State& state)
    {
        const std::string url = Server().BaseUrl() + "/file";
        for (auto _ : state)
        {
            std::vector<std::shared_ptr<HttpRequest>> requests;
            for (int i = 0; i < 100; ++i)
            {
                // Every request is sent before the first wait; waiting inside this loop would turn
                // it into a hundred single round trips. The time reported is for the whole
                // hundred, not for one GET.
                requests.push_back(HttpRequest::Get(url));
                requests.back()->Send();
            }
            for (auto& request : requests) request->Wait(10);
        }
    }
    BENCHMARK(BM_LoopbackGetHundredInFlight)->UseRealTime()->Unit(benchmark::kMillisecond);

    void BM_DecodePng256(benchmark::State& state)
    {
        Texture picture(256, 256);
        // Red follows x and green follows y, so 0 to 255 fits a byte exactly and no two pixels are
        // alike.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) picture.SetPixel(x, y, Color32(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90));
        // Encoded once outside the loop, so that only the decoding is timed.
        std::vector<uint8_t> png = ImageCodec::EncodePng(picture);
        for (auto _ : state) benchmark::DoNotOptimize(Texture::Decode(png));
    }
    BENCHMARK(BM_DecodePng256)->Unit(benchmark::kMicrosecond);

    void BM_DeviceStoreCommittedWrite(benchmark::State& state)
    {
        std::string file = (std::filesystem::temp_directory_path() / "murro-bench-store.sqlite").string();
        KeyValueStore store;
        store.Open(file);
        int value = 0;
        // The value alternates 1, 0, 1, so each write differs from the one before it.
        for (auto _ : state) store.SetInt("MusicMuted", ++value % 2);
        store.Close();
        std::error_code ec;
        // The store is closed first, then the database goes together with the side files SQLite
        // may leave. The error code overload keeps a failed removal from throwing.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix, ec);
    }
    BENCHMARK(BM_DeviceStoreCommittedWrite)->UseRealTime()->Unit(benchmark::kMicrosecond);
}
