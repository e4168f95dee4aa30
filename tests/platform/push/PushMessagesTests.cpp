/*
 * Checks how pushes reach an app: they come in directly through Receive or wait at a relay under
 * the device's token, and DispatchEvents raises them as events. Registration opens the way, and a
 * token is needed before the relay is asked. The fixture joins the push service to a counting
 * relay and collects the tokens and message types raised, so tests can compare order and number.
 */
#include "platform/core/Application.h"
#include "platform/push/LocalPushMessages.h"
#include "platform/push/PushRelay.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Platform;

namespace Testing
{
    namespace
    {
        // A back-end's side of the pushes: what waits per token, and how often it was asked.
        class TestRelay : public PushRelay
        {
        public:
            // Hands over each waiting push once. An unknown token gives an empty list, and the
            // erase removes the entry that the lookup has just created.
            std::vector<PushMessage> TakePushes(const std::string& token) override
            {
                ++m_asked;
                std::vector<PushMessage> taken = std::move(m_waiting[token]);
                m_waiting.erase(token);
                return taken;
            }

            std::map<std::string, std::vector<PushMessage>> m_waiting;
            int m_asked = 0;
        };
    }

    class PushMessagesTest : public EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            m_push.SetRelay(&m_relay);
            m_push.OnTokenReceived.Add([this](const std::string& token) { m_tokens.push_back(token); });
            // Every push used in these tests needs a Type, as at() throws when the key is missing.
            m_push.OnMessageReceived.Add([this](const PushMessage& message) { m_received.push_back(message.data.at("Type")); });
        }

        LocalPushMessages m_push;
        TestRelay m_relay;
        std::vector<std::string> m_tokens;
        std::vector<std::string> m_received;
    };

    TEST_F(PushMessagesTest, ARegisteredDeviceGetsItsTokenAndThePushesWaitingForIt)
    {
        const std::string token = LocalPushMessages::DeviceToken();
        EXPECT_EQ(token, "local-push-" + Application::DeviceUniqueIdentifier());
        m_relay.m_waiting[token].push_back({{{"Type", "Early"}}, "", ""});
        // Given before registration, it is held back and not lost: it arrives after Register,
        // ahead of the one from the relay.
        m_push.Receive({{{"Type", "Scripted"}}, "", ""});
        m_push.DispatchEvents();
        EXPECT_TRUE(m_tokens.empty());
        EXPECT_TRUE(m_received.empty()) << "nothing reaches an app that has not registered";
        EXPECT_EQ(m_relay.m_asked, 0);

        m_push.Register();
        m_push.DispatchEvents();
        EXPECT_EQ(m_tokens, (std::vector<std::string>{token}));
        EXPECT_EQ(m_received, (std::vector<std::string>{"Scripted", "Early"})) << "what waited comes at the start";

        // The relay is asked once a second of real time, not every frame.
        m_relay.m_waiting[token].push_back({{{"Type", "Later"}}, "", ""});
        // Half a second of frames is too soon for another request; the 31 that follow bring the
        // total just past one second.
        Step(30);
        m_push.DispatchEvents();
        EXPECT_EQ(m_relay.m_asked, 1);
        Step(31);
        m_push.DispatchEvents();
        EXPECT_EQ(m_relay.m_asked, 2);
        EXPECT_EQ(m_received.back(), "Later");
        EXPECT_EQ(m_tokens.size(), 1u) << "the token once";

        std::ifstream log(Application::DataFolder() + "/" + LocalPushMessages::k_recordFileName);
        std::stringstream text;
        text << log.rdbuf();
        // Scripted stands after the token although it came in before Register, so a push is
        // recorded when it is delivered.
        EXPECT_EQ(text.str(), "Register\nToken " + token + "\nPush Type=Scripted\nPush Type=Early\nPush Type=Later\n");
    }

    TEST_F(PushMessagesTest, WithoutATokenNothingIsAskedAndANewTokenIsRaisedAgain)
    {
        m_push.SetToken(std::nullopt);
        m_push.Register();
        // Two seconds would be time enough for the relay to be asked if there were a token.
        Step(120);
        m_push.DispatchEvents();
        EXPECT_TRUE(m_tokens.empty());
        EXPECT_EQ(m_relay.m_asked, 0);
        // A token that turns up later is raised without registering again, and the relay is asked
        // in the same dispatch.
        m_push.SetToken("other");
        m_push.DispatchEvents();
        EXPECT_EQ(m_tokens, (std::vector<std::string>{"other"}));
        EXPECT_EQ(m_relay.m_asked, 1);
    }
}
