/*
 * Makes and checks the signed receipts of approved purchases. Sign writes the purchase as JSON
 * text, computes an HMAC-SHA256 over that text and wraps both in an outer JSON object; Verify goes
 * the other way and gives the content back only if the signature matches. Both take the key as an
 * argument, and Key reads it from the data folder or makes it there. Signing and checking must use
 * the same key file, or receipts are refused.
 */
#include "platform/store/StoreReceipt.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Platform
{
    namespace
    {
        // Counts random bytes. The key file holds them as hex, so 64 characters, and that text
        // itself is the HMAC key: it is not turned back into bytes.
        constexpr size_t k_keyBytes = 32;

        // Two lowercase digits a byte, high half first: 0xAF gives 10 and 15, so "af". Verify
        // compares signatures as text, so the case of the digits matters.
        std::string Hex(const unsigned char* data, size_t size)
        {
            static const char k_hex[] = "0123456789abcdef";
            std::string text;
            text.reserve(size * 2);
            for (size_t i = 0; i < size; ++i)
            {
                text += k_hex[data[i] >> 4];
                text += k_hex[data[i] & 15];
            }
            return text;
        }

        // A SHA-256 digest of 32 bytes becomes 64 hex digits. Empty means that OpenSSL failed,
        // which Verify treats as a mismatch.
        std::string Hmac(const std::string& payload, const std::string& key)
        {
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(payload.data()),
                      payload.size(), digest, &length))
                return {};
            return Hex(digest, length);
        }

        // Tells a missing or wrongly typed member (nullopt) from an empty string, so a receipt
        // with an empty account can still be valid.
        template <class Value>
        std::optional<std::string> Text(const Value& object, const char* key)
        {
            if (!object.IsObject() || !object.HasMember(key) || !object[key].IsString()) return std::nullopt;
            return std::string(object[key].GetString(), object[key].GetStringLength());
        }

        std::string Write(const rapidjson::Document& document)
        {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            document.Accept(writer);
            return std::string(buffer.GetString(), buffer.GetSize());
        }
    }

    // The payload is stored as a string inside the receipt, not as a nested object. The signature
    // covers its exact characters, and writing an object out again could change spacing or order
    // and break the match.
    std::string StoreReceipt::Sign(const StoreReceiptContent& content, const std::string& key)
    {
        rapidjson::Document payload;
        payload.SetObject();
        auto& allocator = payload.GetAllocator();
        payload.AddMember("transactionId", rapidjson::Value(content.transactionId.c_str(), allocator), allocator);
        payload.AddMember("productId", rapidjson::Value(content.productId.c_str(), allocator), allocator);
        payload.AddMember("account", rapidjson::Value(content.account.c_str(), allocator), allocator);
        payload.AddMember("purchaseTime", static_cast<int64_t>(content.purchaseTicks), allocator);
        const std::string payloadText = Write(payload);

        rapidjson::Document receipt;
        receipt.SetObject();
        auto& receiptAllocator = receipt.GetAllocator();
        receipt.AddMember("payload", rapidjson::Value(payloadText.c_str(), receiptAllocator), receiptAllocator);
        const std::string signature = Hmac(payloadText, key);
        receipt.AddMember("signature", rapidjson::Value(signature.c_str(), receiptAllocator), receiptAllocator);
        return Write(receipt);
    }

    // Returns nothing for any failure, without saying which. The size limit is applied before
    // parsing, so an oversized text costs no work, and an empty key, which is what Key gives when
    // it has none, is refused.
    std::optional<StoreReceiptContent> StoreReceipt::Verify(const std::string& receipt, const std::string& key)
    {
        if (key.empty() || receipt.empty() || receipt.size() > k_maxReceiptBytes) return std::nullopt;
        rapidjson::Document document;
        document.Parse<rapidjson::kParseIterativeFlag>(receipt.data(), receipt.size());
        if (document.HasParseError()) return std::nullopt;
        std::optional<std::string> payloadText = Text(document, "payload");
        std::optional<std::string> signature = Text(document, "signature");
        if (!payloadText || !signature) return std::nullopt;
        const std::string expected = Hmac(*payloadText, key);
        // The sizes must be equal first, because CRYPTO_memcmp reads that many bytes from both. It
        // takes the same time wherever the texts differ, unlike an ordinary comparison.
        if (expected.empty() || expected.size() != signature->size() ||
            CRYPTO_memcmp(expected.data(), signature->data(), expected.size()) != 0)
            return std::nullopt;

        rapidjson::Document payload;
        // The payload is parsed only after its signature has matched. Its shape is still checked,
        // because a signature says nothing about which members the text has.
        payload.Parse<rapidjson::kParseIterativeFlag>(payloadText->data(), payloadText->size());
        if (payload.HasParseError() || !payload.IsObject()) return std::nullopt;
        StoreReceiptContent content;
        std::optional<std::string> transactionId = Text(payload, "transactionId");
        std::optional<std::string> productId = Text(payload, "productId");
        std::optional<std::string> account = Text(payload, "account");
        if (!transactionId || !productId || !account || !payload.HasMember("purchaseTime") || !payload["purchaseTime"].IsInt64())
            return std::nullopt;
        content.transactionId = *transactionId;
        content.productId = *productId;
        content.account = *account;
        content.purchaseTicks = payload["purchaseTime"].GetInt64();
        return content;
    }

    // Returns the stored key, or makes one if `create` is set. Empty means no key: no data folder,
    // none stored with `create` off, or a failure while making one.
    std::string StoreReceipt::Key(bool create)
    {
        const std::string& folder = Application::DataFolder();
        if (folder.empty()) return {};
        const std::filesystem::path path = std::filesystem::path(folder) / k_keyFileName;
        {
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::string key = text.str();
            while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
            // A missing file reads as empty and fails this length test. A file of any other length
            // counts as no key too, and with `create` it is replaced, after which receipts signed
            // with the former key no longer verify.
            if (key.size() == k_keyBytes * 2) return key;
        }
        if (!create) return {};
        unsigned char random[k_keyBytes];
        if (RAND_bytes(random, static_cast<int>(k_keyBytes)) != 1)
        {
            Log::Error("Store: no random bytes for the receipt key");
            return {};
        }
        const std::string key = Hex(random, k_keyBytes);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        // Written beside the final name and renamed at the end, so a half-written key is not read
        // as the real one.
        const std::filesystem::path temporary = path.string() + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << key << '\n';
            if (!out)
            {
                Log::Error("Store: the receipt key could not be written");
                return {};
            }
        }
        // Done before the rename, so that access is narrowed to the owner before the key takes its
        // final name.
        std::filesystem::permissions(temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, error);
        std::filesystem::rename(temporary, path, error);
        if (error)
        {
            Log::Error("Store: the receipt key could not be stored: " + error.message());
            // The new key is dropped when it could not be stored: the next call would not find it,
            // and receipts signed with it could not be checked.
            return {};
        }
        return key;
    }
}
