#include "HostileEnvironment.hpp"

using namespace testsupport;
using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

/// What goes through the AWS SDK, and not through its stand-in.
class StricterThanTheSdk : public HostileEnvironment {};

TEST_F(StricterThanTheSdk, LetsNoVariableMakeHeadersOfItsOwn) {
    for (const char* const variable :
         {"AWS_ACCESS_KEY_ID", "AWS_SESSION_TOKEN", "AWS_SDK_UA_APP_ID", "AWS_EXECUTION_ENV"}) {
        for (const char* const lineBreak : {"\r\n", "\n", "\r"}) {
            SCOPED_TRACE(variable);
            const Environment hostile{{variable, "text" + std::string(lineBreak) + "x-injected: yes"}};
            EXPECT_THAT(failureOfReading(), AnyOf("", HasSubstr("control character")));
        }
    }
    expectNoInjectedHeader();
}

TEST_F(StricterThanTheSdk, AsksNobodyForAnEndpointThatIsNone) {
    const auto before = proxy.tunnels().size();
    for (const char* const endpoint : {"../", "%2e%2e%2f", "not an address", "@evil.example#"}) {
        environment.set("ZR_AWS_ENDPOINT_OVERRIDE", endpoint);
        EXPECT_NE(failureOfReading(), "");
    }
    EXPECT_EQ(proxy.tunnels().size(), before);
}

TEST_F(StricterThanTheSdk, TellsNoPasswordOfAnEndpointThatIsNone) {
    for (const char* const endpoint :
         {"https://me:pl4nted@not an address/", "https://me:pl4nted@host/?query",
          "https://me:pl4nted@host:port", "me:pl4nted@host/?query", "https://me:pl4nted/@host/?query",
          "https://me:pl4@nted@host/?query"}) {
        SCOPED_TRACE(endpoint);
        environment.set("ZR_AWS_ENDPOINT_OVERRIDE", endpoint);
        EXPECT_THAT(failureOfReading(), Not(AnyOf("", HasSubstr("pl4"), HasSubstr("nted"))));
    }
}

}  // namespace
