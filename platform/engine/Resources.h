#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
    class GameObject;

    // Builds the content of a template under a fresh root object.
    using TemplateBuilder = std::function<void(GameObject& root)>;

    // Packaged resources: object templates registered by their resource path
    // ("Prefabs/GlobalDirector") and data files read from the resources folder
    // by path without extension ("GameSettings").
    class Resources
    {
    public:
        static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
        static bool HasTemplate(const std::string& path);
        static void RemoveTemplate(const std::string& path);
        // Template paths under a folder ("Prefabs/Popups/"), sorted.
        static std::vector<std::string> TemplatesUnder(const std::string& folder);

        // Instantiates a template: a new root object named after the last part
        // of the path, in the active scene or under the parent. Null when the
        // template is not registered.
        static GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr);

        // A packaged data file by path without extension (".json", ".txt" or
        // ".bytes" is tried, then the bare path). Nullopt when missing; paths
        // that climb out of the resources folder are refused.
        static std::optional<std::string> LoadText(const std::string& path);
        // Paths (without extension) of the data files under a folder, sorted.
        static std::vector<std::string> ListFolder(const std::string& folder);
        // The file a resource path resolves to, or nullopt.
        static std::optional<std::string> ResolveFile(const std::string& path);
    };
}
