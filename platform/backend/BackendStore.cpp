#include "platform/backend/BackendStore.h"

#include <cctype>
#include <cstring>

namespace Platform
{
    std::string BackendStore::Translate(const char* sql, const Dialect& dialect)
    {
        static constexpr std::pair<const char*, const char* Dialect::*> k_tokens[] = {
            {"{blob}", &Dialect::blob},
            {"{serial}", &Dialect::serial},
            {"{rowOrderColumn}", &Dialect::rowOrderColumn},
            {"{rowOrder}", &Dialect::rowOrder},
        };
        std::string out;
        out.reserve(std::strlen(sql) + 16);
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
                out += '$';
                ++at;
                continue;
            }
            out += *at++;
        }
        return out;
    }
}
