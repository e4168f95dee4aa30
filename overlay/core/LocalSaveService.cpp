#include "overlay/core/LocalSaveService.h"

#include "framework/data/JsonWrapper.h"
#include "framework/data/SavableExtension.h"

namespace DazudodarUvevoro
{
    using CoreFramework::Json::JsonDictionary;
    using CoreFramework::Json::JsonValue;
    using CoreFramework::Json::JsonWrapper;

    void LocalSaveService::OnCompleteInitialisation() { CoreFramework::SavableExtension::RegisterCaching(this); }

    void LocalSaveService::ServiceUpdate()
    {
        // A change made before the file was read stays requested: the save
        // service would refuse the write now, and the record would otherwise
        // wait for some later change to reach the file.
        if (!m_requestSave || !m_loaded) return;
        m_requestSave = false;
        CoreFramework::SavableExtension::Save(this);
    }

    void LocalSaveService::Clear()
    {
        m_saves.Clear();
        m_requestSave = true;
    }

    JsonValue LocalSaveService::Serialize() const
    {
        // A new object holding every key with its value. JsonValue copies the
        // whole tree, so the writer thread gets records of its own, untouched
        // by whatever the store holds after this call.
        JsonDictionary data = JsonWrapper::CreateJsonDictionary();
        data.Reserve(m_saves.Count());
        for (const auto& [key, value] : m_saves) data.Set(key, value);
        return data;
    }

    void LocalSaveService::Deserialize(const JsonValue& data)
    {
        if (const JsonDictionary* records = JsonWrapper::AsDictionary(data))
            for (const auto& [key, value] : *records) m_saves.Set(key, value);
        m_loaded = true;
    }

    JsonValue LocalSaveService::LoadData(std::string_view key) const
    {
        const JsonValue* record = m_saves.Find(key);
        return record ? *record : JsonValue();
    }

    void LocalSaveService::SaveData(std::string key, JsonValue value)
    {
        m_saves.Set(std::move(key), std::move(value));
        m_requestSave = true;
    }

    void LocalSaveService::DeleteData(std::string_view key)
    {
        m_saves.Remove(key);
        m_requestSave = true;
    }
}
