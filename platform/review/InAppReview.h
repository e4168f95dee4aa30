#pragma once

#include "platform/backend/Backend.h"

#include <memory>
#include <string>

namespace Platform
{
    // What a review flow request yields: the platform's handle of the flow.
    struct ReviewInfo
    {
        std::string id;
    };

    // The phone's in-app review, as the game reaches it: ask for a review
    // flow, then launch it. Whether the platform shows anything is its own
    // decision; the game only learns whether a step failed. Answers are
    // replies polled on the main thread (done from the next frame on); a
    // failure carries the name of the platform's error code as its message.
    class InAppReview
    {
    public:
        virtual ~InAppReview() = default;

        virtual std::shared_ptr<BackendReply<ReviewInfo>> RequestReviewFlow() = 0;
        virtual std::shared_ptr<BackendReply<BackendEmpty>> LaunchReviewFlow(const ReviewInfo& info) = 0;

        // The platform the program talks to; made on first use (LocalInAppReview).
        static InAppReview& Instance();
        // Installs one (tests); null removes it.
        static void Install(std::unique_ptr<InAppReview> review);
    };
}
