/*
 * Owns the program's store in a function-local static, so initialisation order between files does
 * not matter. Install destroys the former store, and references taken from Instance die with it.
 */
#include "platform/store/Store.h"

#include "platform/store/LocalStore.h"

namespace Platform
{
    namespace
    {
        std::unique_ptr<Store>& Installed()
        {
            static std::unique_ptr<Store> s_store;
            return s_store;
        }
    }

    Store& Store::Instance()
    {
        if (!Installed()) Installed() = std::make_unique<LocalStore>();
        return *Installed();
    }

    void Store::Install(std::unique_ptr<Store> store) { Installed() = std::move(store); }

    bool Store::IsInstalled() { return Installed() != nullptr; }
}
