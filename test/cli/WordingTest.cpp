#include "explain/Wording.hpp"

#include <gmock/gmock.h>

using namespace s3vfs::explain;
using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(AddressShown, IsSchemeHostAndPort) {
    for (const auto& [text, shown] :
         {std::pair{"https://s3.example", "https://s3.example"},
          std::pair{"s3.example:9000", "s3.example:9000"},
          std::pair{"HTTP://s3.example/", "HTTP://s3.example"},
          std::pair{"http://127.0.0.1:1/path", "http://127.0.0.1:1/..."},
          std::pair{"http://[::1]:9000?query", "http://[::1]:9000/..."}, std::pair{"::1", "::1"},
          std::pair{"b\u00FCcher.example", "b\u00FCcher.example"}, std::pair{"me@host", "...@host"},
          std::pair{"Http://me:pl4nted@host:80/", "Http://...@host:80"}})
        EXPECT_EQ(addressShown(text), shown) << text;
}

TEST(AddressShown, IsNothingOfWhatIsNoAddress) {
    for (const char* const text : {"", "http://", "not an address", "host:port", "host:", "host:123456",
                                   "me:pl4nted", "http://me:pl4nted/host", "[::1", "http://host\x1b[31m"})
        EXPECT_EQ(addressShown(text), "no address") << text;
}

TEST(AddressShown, HoldsNothingOfAPassword) {
    for (const char* const text :
         {"https://me:pl4nted@not an address/", "https://me:pl4nted@host/?query",
          "https://me:pl4nted@host:port", "me:pl4nted@host/?query", "https://me:pl4nted/@host/?query",
          "https://me:pl4@nted@host/?query", "https://me:pl4/nted@host", "https://me:pl4?nted@host",
          "https://me:pl4#nted@host", "HTTPS://me:pl4/nted@host", "me:pl4/nted@proxy",
          "ftp://me:pl4nted@host", "https://host/?user=me@pl4nted"})
        EXPECT_THAT(addressShown(text), Not(AnyOf(HasSubstr("pl4"), HasSubstr("nted")))) << text;
}

TEST(AccessKeyShown, IsTheEndOfAmazonsKeysAlone) {
    EXPECT_EQ(accessKeyShown("AKIAIOSFODNN7EXAMPLE"), "access key ...MPLE");
    EXPECT_EQ(accessKeyShown("ASIAIOSFODNN7EXAMPLE"), "access key ...MPLE");
    for (const char* const key :
         {"", "AKIA", "AKIAIOSFODNN7EXAMPL", "AKIAIOSFODNN7EXAMPLEE", "AKIAIOSFODNN7exAMPLE", "minio-secret",
          "12345678901234567890", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"})
        EXPECT_EQ(accessKeyShown(key), "access key") << key;
}
