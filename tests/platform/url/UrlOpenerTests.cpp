// The URL opener's stand-in: mail links beside https addresses, and what
// it refuses, each request recorded.
#include "platform/url/LocalUrlOpener.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using Platform::LocalUrlOpener;
using Platform::UrlOpener;

namespace
{
    class UrlOpenerTest : public Testing::EngineFixture
    {
    protected:
        // Reads the opener's record back from this test's data folder, one string per line. If the
        // file cannot be opened the first read fails and the result is empty.
        std::vector<std::string> RecordedLines() const
        {
            std::ifstream in(DataFolder() + "/" + LocalUrlOpener::k_recordFileName);
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            return lines;
        }
    };

    // Sends every case through Open, asks the static checks for the same verdict, then compares
    // the record file, the list of opened links and the log.
    TEST_F(UrlOpenerTest, MailLinksToOneAddressAreOpenedAndEveryOtherSchemeIsRefused)
    {
        struct Case
        {
            const char* url;
            bool opened;
        };
        // A mail link needs exactly one address with text on both sides of a single "@". The
        // scheme may be in capitals. Percent-encoded characters pass, such as %0A in a body, while
        // a raw space or line break is refused. The order matters, as the record is checked by
        // index below.
        const Case cases[] = {
            {"mailto:support@murro.example", true},
            {"MAILTO:support@murro.example?subject=Murro%20Support&body=Hello%0A", true},
            {"mailto:support%2Bpark@murro.example?subject=a", true},
            {"mailto:", false},
            {"mailto:?subject=no%20address", false},
            {"mailto:support", false},
            {"mailto:@murro.example", false},
            {"mailto:support@", false},
            {"mailto:a@murro.example,b@evil.example", false},
            {"mailto:a@b@murro.example", false},
            {"mailto:support@murro.example?subject=two words", false},
            {"mailto:support@murro.example?body=line\r\nBcc: evil@evil.example", false},
            {"file:///etc/passwd", false},
            {"sms:+100", false},
            {"tel:+100", false},
            {"javascript:alert(1)", false},
            {"intent://scan/#Intent;end", false},
            {"https://murro.example/privacy", true},
        };
        LocalUrlOpener opener;
        for (const Case& c : cases) EXPECT_EQ(opener.Open(c.url), c.opened) << c.url;
        for (const Case& c : cases)
            EXPECT_EQ(UrlOpener::IsOpenable(c.url) || UrlOpener::IsMailLink(c.url), c.opened) << "the check a caller can make first: " << c.url;
        EXPECT_FALSE(UrlOpener::IsOpenable("mailto:support@murro.example")) << "a mail link is no web address (nor a store page)";

        // Refusals are recorded as well, so line n belongs to case n. In case 11 the carriage
        // return and the line feed each become "?", which keeps the request on one line and leaves
        // case 12 at index 12.
        const std::vector<std::string> recorded = RecordedLines();
        ASSERT_EQ(recorded.size(), std::size(cases)) << "one line per request";
        EXPECT_EQ(recorded[0], "Open mailto:support@murro.example");
        EXPECT_EQ(recorded[3], "Refused mailto:");
        EXPECT_EQ(recorded[11], "Refused mailto:support@murro.example?body=line??Bcc: evil@evil.example") << "no line of its own";
        EXPECT_EQ(recorded[12], "Refused file:///etc/passwd");
        // Holds just the four accepted links, in the order of the requests and spelled as they
        // were passed in.
        EXPECT_EQ(opener.Opened(), (std::vector<std::string>{"mailto:support@murro.example",
                                                             "MAILTO:support@murro.example?subject=Murro%20Support&body=Hello%0A",
                                                             "mailto:support%2Bpark@murro.example?subject=a", "https://murro.example/privacy"}));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "URL opener: Refused sms:+100 (only https addresses and mail links are opened)"));
    }
}
