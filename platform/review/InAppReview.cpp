/*
 * Keeps the one review object in a function-local static, which Instance fills when it finds it
 * empty.
 */
#include "platform/review/InAppReview.h"

#include "platform/review/LocalInAppReview.h"

namespace Platform
{
    namespace
    {
        std::unique_ptr<InAppReview>& Installed()
        {
            static std::unique_ptr<InAppReview> review;
            return review;
        }
    }

    InAppReview& InAppReview::Instance()
    {
        std::unique_ptr<InAppReview>& installed = Installed();
        if (!installed) installed = std::make_unique<LocalInAppReview>();
        return *installed;
    }

    // The object installed before is destroyed here, so references taken from Instance earlier no
    // longer hold.
    void InAppReview::Install(std::unique_ptr<InAppReview> review) { Installed() = std::move(review); }
}
