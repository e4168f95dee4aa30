/*
 * Picks a store by the scheme of its address, opens it, and turns the back-end's shared SQL into
 * one database's spelling. The address check and the connection use the same tests, so an address
 * that passes the check can still fail when it is opened. The translation is one pass over the
 * text, driven wholly by the dialect passed in, and keeps nothing between calls.
 */
#include "platform/backend/BackendStore.h"

#include "platform/backend/PostgresBackendStore.h"
#include "platform/backend/SqliteBackendStore.h"

#include <cctype>
#include <cstring>

namespace Platform
{
    namespace
    {
        constexpr std::string_view k_sqliteScheme = "sqlite:";

        bool IsPostgresUrl(std::string_view url) { return url.starts_with("postgresql://") || url.starts_with("postgres://"); }
    }

    bool BackendStore::IsStoreUrl(const std::string& url)
    {
        // A bare "sqlite:" with no path is refused. Connect repeats this test, so the two must
        // change together.
        return (url.starts_with(k_sqliteScheme) && url.size() > k_sqliteScheme.size()) || IsPostgresUrl(url);
    }

    std::unique_ptr<BackendStore> BackendStore::Connect(const std::string& url, std::string& error)
    {
        if (url.starts_with(k_sqliteScheme) && url.size() > k_sqliteScheme.size())
        {
            const std::string path = url.substr(k_sqliteScheme.size());
            auto store = std::make_unique<SqliteBackendStore>();
            if (store->Open(path, true)) return store;
            error = "cannot open the SQLite file " + path;
            return nullptr;
        }
        if (IsPostgresUrl(url))
        {
            auto store = std::make_unique<PostgresBackendStore>();
            if (store->Open(url)) return store;
            error = "cannot connect to the PostgreSQL database (the log says why)";
            return nullptr;
        }
        error = "not a store address: sqlite:PATH or postgresql://...";
        return nullptr;
    }

    std::string BackendStore::Translate(const char* sql, const Dialect& dialect)
    {
        // A new token needs a row here and a member in Dialect. A brace that matches no row is
        // copied through unchanged.
        static constexpr std::pair<const char*, const char* Dialect::*> k_tokens[] = {
            {"{blob}", &Dialect::blob},
            {"{serial}", &Dialect::serial},
            {"{rowOrderColumn}", &Dialect::rowOrderColumn},
            {"{rowOrder}", &Dialect::rowOrder},
        };
        std::string out;
        out.reserve(std::strlen(sql) + 16);
        // A doubled quote inside a literal flips this twice, so the text after it still counts as
        // quoted.
        bool quoted = false;
        for (const char* at = sql; *at;)
        {
            // Nothing inside a string literal is a token or a parameter.
            if (*at == '\'') quoted = !quoted;
            if (!quoted && *at == '{')
            {
                bool replaced = false;
                for (const auto& [token, member] : k_tokens)
                {
                    const size_t length = std::strlen(token);
                    // The closing brace is part of the comparison, so "{rowOrder}" cannot match
                    // the start of "{rowOrderColumn}", whatever the order of the rows.
                    if (std::strncmp(at, token, length) != 0) continue;
                    out += dialect.*member;
                    at += length;
                    replaced = true;
                    break;
                }
                if (replaced) continue;
            }
            if (!quoted && *at == '?' && dialect.dollarParameters && std::isdigit(static_cast<unsigned char>(at[1])))
            {
                // Only the mark is replaced; the digits follow through the plain copy below, so
                // "?12" becomes "$12".
                out += '$';
                ++at;
                continue;
            }
            out += *at++;
        }
        return out;
    }
}
