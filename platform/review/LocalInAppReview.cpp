/*
 * Answers both steps of the review flow from scripted errors: each call builds its reply, records
 * the request with its outcome, and fails or succeeds the reply before handing it back.
 */
#include "platform/review/LocalInAppReview.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <fstream>

namespace Platform
{
    void LocalInAppReview::Record(const std::string& request)
    {
        m_requests.push_back(request);
        Log::Info("InAppReview: " + request);
        if (Application::DataFolder().empty()) return;
        std::ofstream(Application::DataFolder() + "/" + k_recordFileName, std::ios::app) << request << '\n';
    }

    std::shared_ptr<BackendReply<ReviewInfo>> LocalInAppReview::RequestReviewFlow()
    {
        auto reply = std::make_shared<BackendReply<ReviewInfo>>("InAppReviewRequest");
        if (m_requestError)
        {
            Record("RequestReviewFlow -> " + *m_requestError);
            reply->Fail({BackendErrorCode::k_unknown, *m_requestError});
            return reply;
        }
        // Only a successful request takes a number, the first giving "review-1"; a failed one has
        // returned above.
        ReviewInfo info{"review-" + std::to_string(++m_flows)};
        Record("RequestReviewFlow -> " + info.id);
        reply->Succeed(info);
        return reply;
    }

    std::shared_ptr<BackendReply<BackendEmpty>> LocalInAppReview::LaunchReviewFlow(const ReviewInfo& info)
    {
        auto reply = std::make_shared<BackendReply<BackendEmpty>>("InAppReviewLaunch");
        // An error follows the id, as in "LaunchReviewFlow review-1 -> NetworkError"; a success
        // adds nothing. The id is recorded as given, not compared with those handed out.
        Record("LaunchReviewFlow " + info.id + (m_launchError ? " -> " + *m_launchError : std::string()));
        if (m_launchError) reply->Fail({BackendErrorCode::k_unknown, *m_launchError});
        else reply->Succeed({});
        return reply;
    }
}
