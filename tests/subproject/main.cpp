// Links the framework from outside its own project: a JSON round trip and
// the packaged resources found where the framework was built from.

#include "framework/data/JsonWrapper.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace CoreFramework::Json;

int main()
{
    JsonDictionary record = JsonWrapper::CreateJsonDictionary();
    record.Set("Name", "host");
    record.Set("Count", int64_t{3});
    const std::string text = JsonWrapper::Serialize(record);
    if (JsonWrapper::Deserialize(text) != JsonValue(record))
    {
        std::fprintf(stderr, "murro_host: %s did not read back\n", text.c_str());
        return 1;
    }
    if (!std::filesystem::is_directory(MURRO_RESOURCES_DIR))
    {
        std::fprintf(stderr, "murro_host: no resources at %s\n", MURRO_RESOURCES_DIR);
        return 1;
    }
    std::printf("murro_host: %s\n", text.c_str());
    return 0;
}
