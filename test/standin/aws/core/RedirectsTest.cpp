#include "core/Redirects.hpp"

#include <gmock/gmock.h>

#include <sstream>

using namespace standin::aws;
using Aws::Http::HttpMethod;
using ::testing::ElementsAre;
using ::testing::Key;

namespace {

WireRequest request(HttpMethod method, RequestBody* body = nullptr) {
    return {method,
            "http://127.0.0.1:8080/b/k",
            {{"authorization", "A"}, {"x-amz-date", "D"}, {"x-amz-security-token", "T"}},
            body};
}

TEST(Redirects, KeepCredentialsWithinSchemeHostAndPort) {
    const auto next = redirected(request(HttpMethod::HTTP_GET), 307, "http://127.0.0.1:8080/other");
    EXPECT_THAT(next.headers,
                ElementsAre(Key("authorization"), Key("x-amz-date"), Key("x-amz-security-token")));
    EXPECT_EQ(next.url, "http://127.0.0.1:8080/other");
}

TEST(Redirects, DropCredentialsForAnotherSchemeHostOrPort) {
    for (const char* const url :
         {"https://127.0.0.1:8080/b/k", "http://127.0.0.2:8080/b/k", "http://127.0.0.1/b/k",
          "http://127.0.0.1:8080@evil.example/b/k", "http://127.0.0.1.evil.example:8080/"}) {
        EXPECT_THAT(redirected(request(HttpMethod::HTTP_GET), 307, url).headers,
                    ElementsAre(Key("x-amz-date")))
            << url;
    }
}

TEST(Redirects, KnowTheSchemesOwnPortAndHostsInAnyCase) {
    WireRequest secure = request(HttpMethod::HTTP_GET);
    secure.url = "https://bucket.example/k";
    EXPECT_EQ(redirected(secure, 307, "https://BUCKET.example:443/k").headers.size(), 3U);
}

struct MethodCase {
    HttpMethod before;
    int status;
    HttpMethod after;
};

class RedirectedMethod : public ::testing::TestWithParam<MethodCase> {};

TEST_P(RedirectedMethod, StaysWithoutABody) {
    RequestBody empty(nullptr);
    for (RequestBody* const body : {static_cast<RequestBody*>(nullptr), &empty}) {
        const auto next =
            redirected(request(GetParam().before, body), GetParam().status, "http://127.0.0.1:8080/o");
        EXPECT_EQ(next.method, GetParam().before);
    }
}

TEST_P(RedirectedMethod, IsGetOnlyWhereBrowsersHaveItSo) {
    RequestBody body(std::make_shared<std::stringstream>("body"));
    const auto next =
        redirected(request(GetParam().before, &body), GetParam().status, "http://127.0.0.1:8080/o");
    EXPECT_EQ(next.method, GetParam().after);
    const bool changed = GetParam().before != GetParam().after;
    EXPECT_EQ(next.body, changed ? nullptr : &body);
}

constexpr MethodCase methodCases[] = {
    {HttpMethod::HTTP_POST, 301, HttpMethod::HTTP_GET},
    {HttpMethod::HTTP_POST, 302, HttpMethod::HTTP_GET},
    {HttpMethod::HTTP_POST, 303, HttpMethod::HTTP_GET},
    {HttpMethod::HTTP_POST, 307, HttpMethod::HTTP_POST},
    {HttpMethod::HTTP_POST, 308, HttpMethod::HTTP_POST},
    {HttpMethod::HTTP_PUT, 301, HttpMethod::HTTP_PUT},
    {HttpMethod::HTTP_PUT, 302, HttpMethod::HTTP_PUT},
    {HttpMethod::HTTP_PUT, 303, HttpMethod::HTTP_GET},
    {HttpMethod::HTTP_DELETE, 303, HttpMethod::HTTP_DELETE},
    {HttpMethod::HTTP_HEAD, 303, HttpMethod::HTTP_HEAD},
};

INSTANTIATE_TEST_SUITE_P(Redirects, RedirectedMethod, ::testing::ValuesIn(methodCases));

TEST(Redirects, TakeTheHostHeaderToTheSameHostOnly) {
    WireRequest first = request(HttpMethod::HTTP_GET);
    first.headers["host"] = "127.0.0.1:8080";
    EXPECT_EQ(redirected(first, 307, "https://127.0.0.1:8443/k").headers.count("host"), 1U);
    EXPECT_EQ(redirected(first, 307, "http://127.0.0.2:8080/k").headers.count("host"), 0U);
}

TEST(Hosts, AreReadOutOfUrlsWhateverFollows) {
    for (const char* const url :
         {"http://s3.example.com", "https://s3.example.com:9000/a/b", "http://s3.example.com:99999/",
          "http://s3.example.com:x", "ftp://s3.example.com?x=y@z", "http://s3.example.com#f"})
        EXPECT_EQ(hostOf(url), "s3.example.com") << url;
    EXPECT_EQ(hostOf("http://[::1]:9000/a"), "[::1]");
}

TEST(Hosts, ArentInOtherTexts) {
    for (const char* const url : {"", "s3.example.com", "/a/path", "//s3.example.com/", "http://",
                                  "http:///x", "/x?y=http://evil.example/", "http://[::1:9000/a",
                                  "http://user:password@s3.example.com/", "http://s3.example.com:x@evil/"})
        EXPECT_EQ(hostOf(url), "") << url;
}

TEST(Hosts, TakeThePortOfTheOnesTheyReplace) {
    EXPECT_EQ(withHost("a.example:9000", "b.example"), "b.example:9000");
    EXPECT_EQ(withHost("a.example", "b.example"), "b.example");
    EXPECT_EQ(withHost("[::1]:9000", "b.example"), "b.example:9000");
    EXPECT_EQ(withHost("[::1]", "[::2]"), "[::2]");
}

}  // namespace
