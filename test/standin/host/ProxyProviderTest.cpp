#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fl/i18n.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <webproxy/webproxy.hpp>

#include "support/process/Environment.hpp"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using webproxy::ProxyInfo;
using webproxy::ProxyProvider;
using webproxy::ProxyTypeIntf;
using webproxy::SystemProxiesIntf;

const std::wstring url = L"https://s3.amazonaws.com/";
const std::wstring noCodePoint(1, wchar_t(0xD800));

class OneProxy : public ProxyTypeIntf {
public:
    /// No host: not configured.
    explicit OneProxy(std::wstring host) : host_(std::move(host)) {}

    ProxyInfo getProxyInfo() const override {
        if (host_ == L"broken") throw std::runtime_error("boom");
        return {host_, 1, L"", L""};
    }
    bool isConfigured() const override { return !host_.empty(); }

private:
    std::wstring host_;
};

class FakeSystem : public SystemProxiesIntf {
public:
    explicit FakeSystem(const std::vector<std::wstring>& hosts) {
        for (const auto& host : hosts)
            proxies_.emplace_back(host, 2, L"", L"");
    }

    std::vector<ProxyInfo> getProxies(const std::wstring& asked) override {
        urls.push_back(asked);
        return proxies_;
    }

    std::vector<std::wstring> urls;

private:
    std::vector<ProxyInfo> proxies_;
};

class ProxyChoice : public testing::Test {
protected:
    ProxyProvider provider(const std::vector<std::wstring>& hosts) {
        std::vector<std::shared_ptr<ProxyTypeIntf>> sources;
        for (const auto& host : hosts)
            sources.push_back(std::make_shared<OneProxy>(host));
        return {system, sources};
    }

    static std::vector<std::wstring> hostsOf(const std::vector<ProxyInfo>& proxies) {
        std::vector<std::wstring> hosts;
        for (const auto& proxy : proxies)
            hosts.push_back(proxy.getHost());
        return hosts;
    }

    testsupport::Environment environment{{"no_proxy", std::nullopt}, {"NO_PROXY", std::nullopt}};
    std::shared_ptr<FakeSystem> system =
        std::make_shared<FakeSystem>(std::vector<std::wstring>{L"s1", L"s2"});
};

TEST_F(ProxyChoice, TakesTheSourcesInTheirOrderAndThenTheSystem) {
    EXPECT_THAT(hostsOf(provider({L"env", L"prefs"}).getProxyListForUrl(url)),
                ElementsAre(L"env", L"prefs", L"s1", L"s2"));
}

TEST_F(ProxyChoice, SkipsSourcesThatAreNotConfigured) {
    EXPECT_THAT(hostsOf(provider({L"", L"prefs"}).getProxyListForUrl(url)),
                ElementsAre(L"prefs", L"s1", L"s2"));
    EXPECT_THAT(hostsOf(provider({L"", L""}).getProxyListForUrl(url)), ElementsAre(L"s1", L"s2"));
}

TEST_F(ProxyChoice, IsADirectConnectionWhereNobodyKnowsAProxy) {
    system = std::make_shared<FakeSystem>(std::vector<std::wstring>{});
    EXPECT_THAT(provider({L""}).getProxyListForUrl(url), IsEmpty());
}

TEST_F(ProxyChoice, AsksTheSystemForTheUrl) {
    provider({}).getProxyListForUrl(url);
    EXPECT_THAT(system->urls, ElementsAre(url));
}

TEST_F(ProxyChoice, IsADirectConnectionToWhatNoProxyNames) {
    environment.set("no_proxy", "localhost,.amazonaws.com");
    auto explicitOnes = provider({L"env", L"prefs"});
    EXPECT_THAT(explicitOnes.getProxyListForUrl(url), IsEmpty());
    EXPECT_THAT(system->urls, IsEmpty());
    EXPECT_THAT(hostsOf(explicitOnes.getProxyListForUrl(L"https://example.com/")),
                ElementsAre(L"env", L"prefs", L"s1", L"s2"));
}

TEST_F(ProxyChoice, ReadsNoProxyInCapitalsAfterThatInSmallLetters) {
    environment.set("NO_PROXY", "*");
    EXPECT_THAT(provider({L"env"}).getProxyListForUrl(url), IsEmpty());
    environment.set("no_proxy", "");
    EXPECT_THAT(provider({L"env"}).getProxyListForUrl(url), IsEmpty());
    environment.set("no_proxy", "localhost");
    EXPECT_THAT(hostsOf(provider({L"env"}).getProxyListForUrl(url)), ElementsAre(L"env", L"s1", L"s2"));
}

TEST_F(ProxyChoice, ComparesThePortOfTheUrlOrItsScheme) {
    environment.set("no_proxy", "example.com:8443,example.org:443,example.net:80");
    auto choice = provider({L"env"});
    EXPECT_THAT(choice.getProxyListForUrl(L"https://example.com:8443/"), IsEmpty());
    EXPECT_FALSE(choice.getProxyListForUrl(L"https://example.com/").empty());
    EXPECT_THAT(choice.getProxyListForUrl(L"https://example.org/"), IsEmpty());
    EXPECT_THAT(choice.getProxyListForUrl(L"http://example.net/"), IsEmpty());
}

TEST_F(ProxyChoice, IsMadeOnceForAUrl) {
    auto choice = provider({L"env"});
    const auto& first = choice.getProxyListForUrl(url);
    for (int port = 1; port < 100; ++port)
        choice.getProxyListForUrl(L"https://example.com:" + std::to_wstring(port) + L"/");
    EXPECT_EQ(&choice.getProxyListForUrl(url), &first);
    EXPECT_EQ(system->urls.size(), 100U);
}

TEST_F(ProxyChoice, MayBeAskedForByManyThreads) {
    auto choice = provider({L"env"});
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&choice, i] {
            for (int port = 1; port < 50; ++port)
                EXPECT_EQ(choice.getProxyListForUrl(L"http://a:" + std::to_wstring(port + i) + L"/").size(),
                          3U);
        });
    for (auto& thread : threads)
        thread.join();
}

TEST_F(ProxyChoice, LetsAFailingSourceBeSeen) {
    auto choice = provider({L"broken"});
    EXPECT_THAT([&] { choice.getProxyListForUrl(url); }, testing::ThrowsMessage<std::runtime_error>("boom"));
}

TEST_F(ProxyChoice, RefusesWhatIsNoUrlWithAHost) {
    auto choice = provider({});
    for (const wchar_t* text : {L"", L"s3.amazonaws.com", L"https:///x", L"https://a b/", L"https://\u00FC/"})
        EXPECT_THROW(choice.getProxyListForUrl(text), std::invalid_argument);
}

TEST_F(ProxyChoice, RefusesTextThatIsNone) {
    EXPECT_THROW(provider({}).getProxyListForUrl(L"https://" + noCodePoint), fl::i18n::conversion_error);
}

class SystemProxies : public testing::Test {
protected:
    std::vector<ProxyInfo> proxies() { return webproxy::DefaultSystemProxies().getProxies(url); }

    testsupport::Environment environment{{"https_proxy", std::nullopt}, {"HTTPS_PROXY", std::nullopt},
                                         {"http_proxy", std::nullopt},  {"HTTP_PROXY", std::nullopt},
                                         {"no_proxy", std::nullopt},    {"NO_PROXY", std::nullopt}};
};

TEST_F(SystemProxies, AreThoseOfTheUsualVariables) {
    environment.set("https_proxy", "http://me:p%40ss@proxy.example:3128");
    const auto found = proxies();
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].getHost(), L"proxy.example");
    EXPECT_EQ(found[0].getPort(), 3128);
    EXPECT_EQ(found[0].getUserName(), L"me");
    EXPECT_EQ(found[0].getPassword(), L"p@ss");
}

TEST_F(SystemProxies, HonourNoProxy) {
    environment.set("https_proxy", "http://proxy.example:3128");
    environment.set("no_proxy", ".amazonaws.com");
    EXPECT_THAT(proxies(), IsEmpty());
}

TEST_F(SystemProxies, LeaveOutSocks) {
    environment.set("https_proxy", "socks5://proxy.example:1080");
    EXPECT_THAT(proxies(), IsEmpty());
}

TEST_F(SystemProxies, ArentThoseOfTextThatIsNone) {
    EXPECT_THROW(webproxy::DefaultSystemProxies().getProxies(noCodePoint), fl::i18n::conversion_error);
}

TEST_F(SystemProxies, MayBeAskedForByManyThreads) {
    environment.set("https_proxy", "http://proxy.example:3128");
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([this] { EXPECT_EQ(proxies().size(), 1U); });
    for (auto& thread : threads)
        thread.join();
}

}  // namespace
