#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Platform
{
    // A store receipt: what was bought, by whom and when, signed with
    // HMAC-SHA256. The text is a JSON object {"payload": the JSON text of the
    // content, "signature": lower-case hexadecimal of the payload's HMAC}.
    // The key lives in the data folder (k_keyFileName), never in the code;
    // it is made at random the first time the store needs it.
    struct StoreReceiptContent
    {
        std::string transactionId;
        std::string productId;
        std::string account;
        // UTC ticks of the purchase.
        int64_t purchaseTicks = 0;
    };

    class StoreReceipt
    {
    public:
        static constexpr const char* k_keyFileName = "store-receipt.key";
        static constexpr size_t k_maxReceiptBytes = 4096;

        static std::string Sign(const StoreReceiptContent& content, const std::string& key);
        // The content when the receipt is well formed and its signature is the key's.
        static std::optional<StoreReceiptContent> Verify(const std::string& receipt, const std::string& key);

        // The key of the data folder; `create` makes one when there is none.
        // Empty when there is no data folder or it cannot be read or written.
        static std::string Key(bool create);
    };
}
