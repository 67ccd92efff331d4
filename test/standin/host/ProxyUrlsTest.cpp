#include "webproxy/ProxyUrls.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fl/i18n.hpp>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using webproxy::httpProxiesAmong;

/// Each proxy as `user/password/host/port`.
std::vector<std::wstring> proxiesOf(const std::vector<std::string>& urls) {
    std::vector<std::wstring> texts;
    for (const auto& proxy : httpProxiesAmong(urls))
        texts.push_back(proxy.getUserName() + L"/" + proxy.getPassword() + L"/" + proxy.getHost() + L"/" +
                        std::to_wstring(proxy.getPort()));
    return texts;
}

TEST(ProxyUrls, GiveHostAndPort) {
    EXPECT_THAT(proxiesOf({"http://proxy:3128"}), ElementsAre(L"//proxy/3128"));
    EXPECT_THAT(proxiesOf({"HTTP://proxy:3128/"}), ElementsAre(L"//proxy/3128"));
    EXPECT_THAT(proxiesOf({"http://[::1]:3128"}), ElementsAre(L"//::1/3128"));
}

TEST(ProxyUrls, WithoutPortMeanEighty) {
    EXPECT_THAT(proxiesOf({"http://proxy"}), ElementsAre(L"//proxy/80"));
    EXPECT_THAT(proxiesOf({"http://proxy:"}), ElementsAre(L"//proxy/80"));
}

TEST(ProxyUrls, WithoutSchemeMeanHttp) {
    EXPECT_THAT(proxiesOf({"proxy:3128"}), ElementsAre(L"//proxy/3128"));
    EXPECT_THAT(proxiesOf({"127.0.0.1"}), ElementsAre(L"//127.0.0.1/80"));
}

TEST(ProxyUrls, HaveUserAndPasswordPercentEncoded) {
    EXPECT_THAT(proxiesOf({"http://me:pass@proxy:1"}), ElementsAre(L"me/pass/proxy/1"));
    EXPECT_THAT(proxiesOf({"http://a%40b%3A:p%2Fq:r%C3%BC@proxy:1"}),
                ElementsAre(L"a@b:/p/q:r\u00FC/proxy/1"));
    EXPECT_THAT(proxiesOf({"http://me@proxy:1"}), ElementsAre(L"me//proxy/1"));
    EXPECT_THAT(proxiesOf({"http://:pass@proxy:1"}), ElementsAre(L"/pass/proxy/1"));
}

TEST(ProxyUrls, ThatAreNotUtf8AreRefused) {
    EXPECT_THROW(httpProxiesAmong({"http://me:%FF@proxy:1"}), fl::i18n::conversion_error);
}

TEST(ProxyUrls, KeepTheirOrder) {
    EXPECT_THAT(proxiesOf({"http://one:1", "http://two:2"}), ElementsAre(L"//one/1", L"//two/2"));
}

TEST(ProxyUrls, EndAtADirectConnection) {
    EXPECT_THAT(proxiesOf({"direct://"}), IsEmpty());
    EXPECT_THAT(proxiesOf({"direct://", "http://one:1"}), IsEmpty());
    EXPECT_THAT(proxiesOf({"http://one:1", "direct://", "http://two:2"}), ElementsAre(L"//one/1"));
}

TEST(ProxyUrls, OfOtherKindsAreLeftOut) {
    EXPECT_THAT(proxiesOf({"socks://a:1", "socks5://b:2", "https://c:3", "http://d:4"}),
                ElementsAre(L"//d/4"));
}

TEST(ProxyUrls, ThatMeanNothingAreLeftOut) {
    EXPECT_THAT(proxiesOf({"", "http://", "http://:80", "http://a b:1", "http://a:99999", "http://a:x"}),
                IsEmpty());
}

}  // namespace
