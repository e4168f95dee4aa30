#pragma once

#include "platform/backend/Backend.h"
#include "platform/backend/LocalBackend.h"
#include "platform/net/HttpRequest.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Testing
{
    // Local back-ends on a database in the test's data folder, without seed
    // files, and helpers that wait for their replies.
    class BackendFixture : public EngineFixture
    {
    protected:
        struct Player
        {
            std::string id;
            Platform::BackendEntityKey master;
            Platform::BackendEntityKey title;
        };

        static constexpr const char* k_titleId = "TestGame";

        // A back-end opened on the database file (the test's own by default):
        // two made with the same file are two devices of one back-end.
        std::unique_ptr<Platform::LocalBackend> MakeBackend(const std::string& databaseFile = "")
        {
            Platform::LocalBackend::Options options;
            options.folder = DataFolder() + "/LocalBackend";
            options.databaseFile = databaseFile;
            options.contentFolder = DataFolder();
            options.titleDataResource = "";
            options.publisherDataResource = "";
            auto backend = std::make_unique<Platform::LocalBackend>(options);
            EXPECT_TRUE(backend->Open());
            return backend;
        }

        // Steps frames until the call is done (a few seconds of game time at most).
        template <class Reply>
        const Reply& Await(const Reply& reply, int maxFrames = 600)
        {
            for (int i = 0; i < maxFrames && !reply->IsDone(); ++i) Step();
            EXPECT_TRUE(reply->IsDone()) << reply->Name() << " never finished";
            return reply;
        }

        // The code of the call's error, 0 on success.
        template <class Reply>
        int ErrorOf(const Reply& reply)
        {
            Await(reply);
            return reply->Error().code;
        }

        // Logs in with the custom id, creating the account when needed.
        Player LogIn(Platform::LocalBackend& backend, const std::string& customId, const std::string& titleId = k_titleId)
        {
            Platform::BackendLoginRequest request;
            request.credential = Platform::BackendCredential::CustomId;
            request.id = customId;
            request.titleId = titleId;
            request.createAccount = true;
            auto reply = Await(backend.Login(request));
            EXPECT_FALSE(reply->IsError()) << reply->Error().message;
            const auto& result = reply->Result();
            return {result.playerId, {result.playerId, Platform::BackendEntityType::k_masterPlayerAccount}, result.entity};
        }

        // Runs a server function as the logged-in player; the call itself must reach it.
        Platform::BackendFunctionResult Run(Platform::LocalBackend& backend, const std::string& name, const std::string& argumentJson = "")
        {
            auto reply = Await(backend.ExecuteFunction(name, argumentJson));
            EXPECT_FALSE(reply->IsError()) << name << ": " << reply->Error().message;
            return reply->Result();
        }

        // The function's refusal name, "" when it succeeded.
        std::string RefusalOf(Platform::LocalBackend& backend, const std::string& name, const std::string& argumentJson)
        {
            Platform::BackendFunctionResult result = Run(backend, name, argumentJson);
            return result.error ? result.error->error : "";
        }

        // Blocking transfers over the loopback endpoint (the HTTP worker runs on its own thread).
        static std::shared_ptr<Platform::HttpRequest> HttpPut(const std::string& url, const std::string& body)
        {
            auto request = Platform::HttpRequest::Put(url, Platform::HttpRequest::Bytes(body.begin(), body.end()));
            request->Send();
            EXPECT_TRUE(request->Wait(10));
            return request;
        }

        static std::shared_ptr<Platform::HttpRequest> HttpGet(const std::string& url)
        {
            auto request = Platform::HttpRequest::Get(url);
            request->Send();
            EXPECT_TRUE(request->Wait(10));
            return request;
        }
    };
}
