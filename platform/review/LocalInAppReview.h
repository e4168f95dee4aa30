#pragma once

#include "platform/review/InAppReview.h"

#include <optional>
#include <string>
#include <vector>

namespace Platform
{
    // The in-app review stand-in: each step answers nothing (success) or the
    // error code a test names ("PlayStoreNotFound", "NetworkError", ...).
    // Every step is logged and appended to k_recordFileName in the data folder.
    class LocalInAppReview : public InAppReview
    {
    public:
        static constexpr const char* k_recordFileName = "in-app-review.log";

        std::shared_ptr<BackendReply<ReviewInfo>> RequestReviewFlow() override;
        std::shared_ptr<BackendReply<BackendEmpty>> LaunchReviewFlow(const ReviewInfo& info) override;

        // --- script (tests) ---
        void SetRequestError(std::optional<std::string> errorCode) { m_requestError = std::move(errorCode); }
        void SetLaunchError(std::optional<std::string> errorCode) { m_launchError = std::move(errorCode); }

        // What was asked, in order ("RequestReviewFlow", "LaunchReviewFlow <id>").
        const std::vector<std::string>& Requests() const { return m_requests; }

    private:
        void Record(const std::string& request);

        std::optional<std::string> m_requestError;
        std::optional<std::string> m_launchError;
        int m_flows = 0;
        std::vector<std::string> m_requests;
    };
}
