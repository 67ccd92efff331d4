#include "auth/Authentication.hpp"

#include <gmock/gmock.h>

#include <chrono>

#include "PublishedRequests.hpp"
#include "Refusal.hpp"

namespace s3server::test {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using testing::HasSubstr;

Signer authenticateAt(const Request& request, TimePoint now = publishedTime,
                      const std::vector<Credentials>& credentials = {publishedKeys}) {
    return authenticate(request, credentials, now);
}

std::string refusalAt(const Request& request, TimePoint now = publishedTime,
                      const std::vector<Credentials>& credentials = {publishedKeys}) {
    return codeOf([&] { authenticateAt(request, now, credentials); });
}

std::string& headerOf(Request& request, std::string_view name) {
    for (auto& [header, value] : request.headers)
        if (header == name) return value;
    throw std::logic_error("no such header");
}

Request withAuthorization(const std::string& text) {
    Request request = publishedGet();
    headerOf(request, "authorization") = text;
    return request;
}

TEST(Authentication, AcceptsThePublishedExamples) {
    for (const Request& request : {publishedGet(), publishedPut(), publishedLifecycleGet(), publishedList(),
                                   publishedPresignedGet(), publishedChunkedPut()})
        EXPECT_EQ(authenticateAt(request).region, "us-east-1") << request.target;
}

TEST(Authentication, AcceptsBlanksBetweenThePartsOfTheHeader) {
    Request request = publishedGet();
    std::string& text = headerOf(request, "authorization");
    text.replace(text.find(",SignedHeaders"), 1, ", ");
    text.replace(text.find(",Signature"), 1, ", ");
    EXPECT_EQ(refusalAt(request), "");
}

TEST(Authentication, RefusesARequestThatWasChangedAfterSigning) {
    Request method = publishedGet();
    method.method = "DELETE";
    Request path = publishedGet();
    path.path = "/other.txt";
    Request header = publishedGet();
    headerOf(header, "range") = "bytes=0-8";
    Request query = publishedList();
    query.query.front().second = "3";
    for (const Request& request : {method, path, header, query})
        EXPECT_EQ(refusalAt(request), "SignatureDoesNotMatch");
}

TEST(Authentication, RefusesAnotherSecretWithoutShowingTheRightOne) {
    Credentials other = publishedKeys;
    other.secretKey = "not-the-secret";
    const auto refusal = refusalOf([&] { authenticateAt(publishedGet(), publishedTime, {other}); });
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->code(), "SignatureDoesNotMatch");
    EXPECT_EQ(refusal->status(), 403);
    const std::string document = errorDocument(*refusal, "id", "host");
    EXPECT_THAT(document, HasSubstr("<StringToSign>AWS4-HMAC-SHA256&#10;20130524T000000Z&#10;"));
    EXPECT_THAT(document, testing::Not(HasSubstr("not-the-secret")));
}

TEST(Authentication, RefusesAnUnknownAccessKey) {
    EXPECT_EQ(refusalAt(publishedGet(), publishedTime, {{"OTHER", publishedKeys.secretKey, ""}}),
              "InvalidAccessKeyId");
}

TEST(Authentication, RefusesAnUnsignedRequest) {
    Request request = publishedGet();
    request.headers = {{"host", "examplebucket.s3.amazonaws.com"}};
    EXPECT_EQ(refusalAt(request), "AccessDenied");
}

TEST(Authentication, AcceptsFifteenMinutesOfSkewAndNotASecondMore) {
    EXPECT_EQ(refusalAt(publishedGet(), publishedTime + minutes(15)), "");
    EXPECT_EQ(refusalAt(publishedGet(), publishedTime - minutes(15)), "");
    EXPECT_EQ(refusalAt(publishedGet(), publishedTime + minutes(15) + seconds(1)), "RequestTimeTooSkewed");
    EXPECT_EQ(refusalAt(publishedGet(), publishedTime - minutes(15) - seconds(1)), "RequestTimeTooSkewed");
}

TEST(Authentication, AcceptsAPresignedUrlUntilItExpires) {
    EXPECT_EQ(refusalAt(publishedPresignedGet(), publishedTime + hours(24)), "");
    const auto late =
        refusalOf([] { authenticateAt(publishedPresignedGet(), publishedTime + hours(24) + seconds(1)); });
    ASSERT_TRUE(late);
    EXPECT_EQ(late->code(), "AccessDenied");
    EXPECT_EQ(late->message(), "Request has expired");
}

TEST(Authentication, RefusesAPresignedUrlWithAPartMissing) {
    for (const char* const name :
         {"X-Amz-Credential", "X-Amz-Date", "X-Amz-Expires", "X-Amz-SignedHeaders", "X-Amz-Signature"}) {
        Request request = publishedPresignedGet();
        auto& query = request.query;
        query.erase(std::remove_if(query.begin(), query.end(),
                                   [name](const auto& each) { return each.first == name; }),
                    query.end());
        EXPECT_EQ(refusalAt(request), "AuthorizationQueryParametersError") << name;
    }
}

TEST(Authentication, RefusesAPresignedUrlForMoreThanAWeek) {
    Request request = publishedPresignedGet();
    for (auto& [name, value] : request.query)
        if (name == "X-Amz-Expires") value = "604801";
    EXPECT_EQ(refusalAt(request), "AuthorizationQueryParametersError");
}

TEST(Authentication, RefusesTwoSignaturesAtOnce) {
    Request request = publishedPresignedGet();
    request.headers.emplace_back("authorization",
                                 headerOf(*std::make_unique<Request>(publishedGet()), "authorization"));
    EXPECT_EQ(refusalAt(request), "InvalidArgument");
}

TEST(Authentication, WantsEveryAmzHeaderSigned) {
    Request request = publishedGet();
    request.headers.emplace_back("x-amz-meta-note", "added on the way");
    const auto refusal = refusalOf([&] { authenticateAt(request); });
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->code(), "AccessDenied");
    EXPECT_THAT(errorDocument(*refusal, "", ""),
                HasSubstr("<HeadersNotSigned>x-amz-meta-note</HeadersNotSigned>"));
}

TEST(Authentication, WantsTheHostSigned) {
    Request request =
        withAuthorization(publishedAuthorization("range;x-amz-content-sha256;x-amz-date", "00"));
    const auto refusal = refusalOf([&] { authenticateAt(request); });
    ASSERT_TRUE(refusal);
    EXPECT_THAT(errorDocument(*refusal, "", ""), HasSubstr("<HeadersNotSigned>host</HeadersNotSigned>"));
}

TEST(Authentication, WantsTheContentHash) {
    Request request = publishedGet();
    headerOf(request, "x-amz-content-sha256").clear();
    EXPECT_EQ(refusalAt(request), "InvalidRequest");
}

TEST(Authentication, WantsADate) {
    Request request = publishedGet();
    headerOf(request, "x-amz-date") = "yesterday";
    EXPECT_EQ(refusalAt(request), "AccessDenied");
}

TEST(Authentication, WantsTheDateOfTheScope) {
    Request request = publishedGet();
    headerOf(request, "x-amz-date") = "20130523T235959Z";
    EXPECT_EQ(refusalAt(request), "AuthorizationHeaderMalformed");
}

TEST(Authentication, WantsTheTokenOfTemporaryKeysAndNoOther) {
    Credentials temporary = publishedKeys;
    temporary.sessionToken = "the-token";
    Request wrong = publishedGet();
    wrong.headers.emplace_back("x-amz-security-token", "another");
    EXPECT_EQ(refusalAt(publishedGet(), publishedTime, {temporary}), "InvalidAccessKeyId");
    EXPECT_EQ(refusalAt(wrong, publishedTime, {temporary}), "InvalidToken");
    EXPECT_EQ(refusalAt(wrong), "InvalidToken");
}

struct MalformedCase {
    std::string authorization;
    std::string code;
};

TEST(Authentication, NamesWhatIsWrongWithAHeader) {
    const MalformedCase cases[] = {
        {"AWS AKIAIOSFODNN7EXAMPLE:frJIUN8DYpKDtOLCwo//yllqDzg=", "InvalidRequest"},
        {"Basic dXNlcjpwYXNz", "InvalidArgument"},
        {"AWS4-HMAC-SHA256 SignedHeaders=host,Signature=00", "AuthorizationHeaderMalformed"},
        {"AWS4-HMAC-SHA256 Credential=A/20130524/us-east-1/s3/aws4_request,Signature=00",
         "AuthorizationHeaderMalformed"},
        {"AWS4-HMAC-SHA256 Credential=A/20130524/us-east-1/s3/aws4_request,SignedHeaders=host",
         "AuthorizationHeaderMalformed"},
        {"AWS4-HMAC-SHA256 Credential=A/20130524/us-east-1/s3,SignedHeaders=host,Signature=00",
         "AuthorizationHeaderMalformed"},
        {"AWS4-HMAC-SHA256 Credential=A/20130524/us-east-1/ec2/aws4_request,SignedHeaders=host,Signature=00",
         "AuthorizationHeaderMalformed"},
    };
    for (const auto& [authorization, code] : cases)
        EXPECT_EQ(refusalAt(withAuthorization(authorization)), code) << authorization;
}

}  // namespace
}  // namespace s3server::test
