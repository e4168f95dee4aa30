#include "framework/data/FileSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using CoreFramework::FileSystem;
using Location = CoreFramework::FileSystem::Location;
namespace fs = std::filesystem;

namespace
{
    constexpr const char* k_childVariable = "MURRO_SAVE_LOOP_FOLDER";
    constexpr const char* k_saveFile = "save.json";
    constexpr const char* k_backupFile = "save_Backup.json";
    constexpr size_t k_padding = 256 * 1024; // a write long enough to be killed in the middle of

    std::string Record(long writer, long save)
    {
        return "{\"writer\":" + std::to_string(writer) + ",\"save\":" + std::to_string(save) + ",\"pad\":\"" +
               std::string(k_padding, static_cast<char>('a' + save % 26)) + "\"}";
    }

    // The save a text holds when it is one whole record, and nothing else.
    std::optional<std::pair<long, long>> ParseRecord(const std::string& text)
    {
        long writer = 0;
        long save = 0;
        if (std::sscanf(text.c_str(), "{\"writer\":%ld,\"save\":%ld,", &writer, &save) != 2) return std::nullopt;
        if (text != Record(writer, save)) return std::nullopt;
        return std::make_pair(writer, save);
    }

    // The saving child: this same binary, started with the variable set, saves
    // as the save service does (backup copy, then the write) until it is
    // killed, and tells its parent each save it completed. It never reaches
    // the tests.
    [[maybe_unused]] const bool s_isSavingChild = [] {
        const char* folder = std::getenv(k_childVariable);
        if (!folder) return false;
        Platform::Log::SetConsole(false);
        Platform::Application::SetDataFolder(folder);
        for (long save = 1;; ++save)
        {
            FileSystem::CopyFile(k_saveFile, k_backupFile, Location::Persistent);
            if (!FileSystem::WriteTextFile(Record(::getpid(), save), k_saveFile, Location::Persistent)) std::_Exit(3);
            std::string line = std::to_string(save) + "\n";
            if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(4);
        }
    }();

    struct Child
    {
        pid_t pid = -1;
        int reports = -1;
    };

    Child StartSavingChild(const std::string& folder)
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return {};
        std::vector<std::string> variables;
        for (char** entry = environ; *entry; ++entry) variables.emplace_back(*entry);
        variables.push_back(std::string(k_childVariable) + "=" + folder);
        std::vector<char*> envp;
        for (auto& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        char name[] = "saving-child";
        char* argv[] = {name, nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
        Child child;
        if (posix_spawn(&child.pid, "/proc/self/exe", &actions, nullptr, argv, envp.data()) != 0) child.pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        child.reports = pipeFds[0];
        return child;
    }

    // Reads reports until `count` saves are told (or the child is gone);
    // answers the last one told.
    long ReadReports(int fd, std::string& pending, long last, long count)
    {
        char buffer[256];
        long seen = 0;
        while (count < 0 || seen < count)
        {
            ssize_t got = ::read(fd, buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            pending.append(buffer, static_cast<size_t>(got));
            size_t newline;
            while ((newline = pending.find('\n')) != std::string::npos)
            {
                last = std::stol(pending.substr(0, newline));
                pending.erase(0, newline + 1);
                ++seen;
            }
        }
        return last;
    }

    // Writers of the temporary files under the folder.
    std::vector<long> TemporaryFileWriters(const std::string& folder)
    {
        std::vector<long> writers;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        {
            std::string name = it->path().filename().string();
            if (name.size() < 4 || name.substr(name.size() - 4) != ".tmp") continue;
            size_t dot = name.find_last_of('.', name.size() - 5);
            writers.push_back(dot == std::string::npos ? -1 : std::atol(name.c_str() + dot + 1));
        }
        return writers;
    }

    std::string ReadRaw(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    class InterruptedWriteTest : public Testing::EngineFixture
    {
    };

    TEST_F(InterruptedWriteTest, KilledSavesLeaveNoTemporaryFileAndTheLastCompletedSaveLoads)
    {
        const unsigned seed = std::random_device{}();
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> moment(0, 20'000); // microseconds after the child's first completed save

        const std::string saveFolder = Platform::Application::PersistentDataPath() + "/SaveData/";
        long writer = 0;
        long last = 0;
        int leftovers = 0;
        for (int round = 0; round < 20; ++round)
        {
            SCOPED_TRACE("round " + std::to_string(round));
            Child child = StartSavingChild(DataFolder());
            ASSERT_GT(child.pid, 0);
            std::string pending;
            // One completed save first: from then on, the child has started its
            // file system, which removed what the previous child left.
            last = ReadReports(child.reports, pending, 0, 1);
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            ::kill(child.pid, SIGKILL);
            int status = 0;
            ::waitpid(child.pid, &status, 0);
            last = ReadReports(child.reports, pending, last, -1);
            ::close(child.reports);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself, status " << status;
            ASSERT_GE(last, 1);
            writer = child.pid;

            // The save that completed last is there whole: the last one told,
            // or the next one when the kill came between its rename and its report.
            auto saved = ParseRecord(ReadRaw(saveFolder + k_saveFile));
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->first, writer);
            EXPECT_TRUE(saved->second == last || saved->second == last + 1) << saved->second << " after " << last;
            if (fs::exists(saveFolder + k_backupFile))
            {
                EXPECT_TRUE(ParseRecord(ReadRaw(saveFolder + k_backupFile)));
            }
            int stale = 0;
            for (long left : TemporaryFileWriters(DataFolder()))
            {
                if (left == writer) ++leftovers;
                else ++stale;
            }
            EXPECT_EQ(stale, 0) << "temporary files of earlier children are still there";
        }
        RecordProperty("leftovers", leftovers); // how many kills came in the middle of a write

        // This process starts its file system on the same folder.
        auto text = FileSystem::ReadTextFile(k_saveFile, Location::Persistent);
        EXPECT_TRUE(TemporaryFileWriters(DataFolder()).empty());
        ASSERT_TRUE(text);
        auto saved = ParseRecord(*text);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->first, writer);
        EXPECT_TRUE(saved->second == last || saved->second == last + 1);
    }
}
