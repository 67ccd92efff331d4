#include <aws/s3/model/CompleteMultipartUploadRequest.h>
#include <aws/s3/model/CreateMultipartUploadRequest.h>
#include <aws/s3/model/DeleteObjectRequest.h>
#include <aws/s3/model/GetObjectRequest.h>
#include <aws/s3/model/HeadObjectRequest.h>
#include <aws/s3/model/PutObjectRequest.h>
#include <aws/s3/model/UploadPartCopyRequest.h>
#include <aws/s3/model/UploadPartRequest.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <s3server/Server.hpp>
#include <sstream>

#include "AllOperations.hpp"
#include "standin/aws/Streams.hpp"
#include "support/servers/ScriptedServer.hpp"

using namespace Aws::S3::Model;
using Aws::S3::S3Errors;
using ::testing::ElementsAre;
using ::testing::Eq;
using ::testing::Optional;
using ::testing::UnorderedElementsAreArray;
using testsupport::httpReply;
using testsupport::ScriptedServer;
using testsupport::Step;

namespace {

// Where requests are sent otherwise than the SDK sends them: docs/sdk-differences.md.

template <typename Request>
Request about(const std::string& key) {
    Request request;
    request.SetBucket("demo");
    request.SetKey(key);
    return request;
}

const std::vector<std::string> keysWithSlashes = {"a/b",     "a//b",  "/lead", "//lead", "lead",
                                                  "trail//", "trail", "/",     "//",     "http://x/y"};
const std::vector<std::string> keysWithDots = {"a/b", "a/./b", "a/../b", "b",     "./here", "here",
                                               ".",   "..",    "../up",  "up/..", "x/../.."};

/// Keys that mean one object each, on a server that checks signatures, by path and by host name.
class OddKeys : public ::testing::TestWithParam<const char*> {
protected:
    OddKeys() { server.createBucket("demo"); }

    std::string endpoint() const {
        return "http://" + std::string(GetParam()) + ":" + std::to_string(server.port());
    }

    void put(const std::string& key) {
        auto request = about<PutObjectRequest>(key);
        request.SetBody(std::make_shared<std::stringstream>("content of " + key));
        const auto outcome = client.PutObject(request);
        EXPECT_TRUE(outcome.IsSuccess()) << key << ": " << outcome.GetError();
    }

    std::string get(const std::string& key) {
        const auto outcome = client.GetObject(about<GetObjectRequest>(key));
        if (!outcome.IsSuccess()) return outcome.GetError().GetExceptionName();
        std::ostringstream content;
        content << outcome.GetResult().GetBody().rdbuf();
        return content.str();
    }

    void expectOneObjectEach(const std::vector<std::string>& keys) {
        for (const auto& key : keys)
            put(key);
        EXPECT_THAT(server.keys("demo"), UnorderedElementsAreArray(keys));
        for (const auto& key : keys) {
            EXPECT_EQ(get(key), "content of " + key);
            EXPECT_TRUE(client.HeadObject(about<HeadObjectRequest>(key)).IsSuccess()) << key;
            EXPECT_TRUE(client.DeleteObject(about<DeleteObjectRequest>(key)).IsSuccess()) << key;
            EXPECT_FALSE(server.object("demo", key)) << key;
        }
    }

    s3server::Server server;
    const Aws::S3::S3Client client = clientOf(endpoint());
};

class ObjectOperation : public ::testing::TestWithParam<Operation> {};

/// Bodies for a server that must not hear of them.
class UnsendableBodies : public ::testing::Test {
protected:
    void expectRefusal(const std::shared_ptr<std::iostream>& body) {
        auto object = about<PutObjectRequest>("k");
        object.SetBody(body);
        expectRefused(client.PutObject(object));
        object.SetContentLength(10);
        expectRefused(client.PutObject(object));
        auto part = about<UploadPartRequest>("k");
        part.SetUploadId("id");
        part.SetPartNumber(1);
        part.SetBody(body);
        expectRefused(client.UploadPart(part));
        EXPECT_EQ(server.connections(), 0U);
    }

    template <typename Outcome>
    static void expectRefused(const Outcome& outcome) {
        ASSERT_FALSE(outcome.IsSuccess());
        EXPECT_EQ(outcome.GetError().GetErrorType(), S3Errors::VALIDATION);
        EXPECT_FALSE(outcome.GetError().ShouldRetry());
    }

    ScriptedServer server;
    const Aws::S3::S3Client client = clientOf("http://" + server.endpoint());
};

}  // namespace

TEST_P(OddKeys, KeepTheirSlashes) {
    expectOneObjectEach(keysWithSlashes);
}

TEST_P(OddKeys, KeepTheirDotSegmentsUnderASignatureThatHolds) {
    expectOneObjectEach(keysWithDots);
}

TEST_P(OddKeys, KeepTheirNulCharactersUnderASignatureThatHolds) {
    using namespace std::string_literals;
    expectOneObjectEach({"a", "a\0b"s, "\0"s, "a\0/b"s, "a/b"});
}

TEST_P(OddKeys, KeepTheirSlashesAsSourcesOfCopies) {
    for (const std::string key : {"double", "/double"})
        server.putObject("demo", key, "content of " + key);
    const auto started = client.CreateMultipartUpload(about<CreateMultipartUploadRequest>("copy"));
    auto copy = about<UploadPartCopyRequest>("copy");
    copy.SetUploadId(started.GetResult().GetUploadId());
    copy.SetPartNumber(1);
    copy.SetCopySource("demo//double");
    CompletedPart part;
    part.SetPartNumber(1);
    part.SetETag(client.UploadPartCopy(copy).GetResult().GetCopyPartResult().GetETag());
    CompletedMultipartUpload parts;
    parts.AddParts(part);
    auto completion = about<CompleteMultipartUploadRequest>("copy");
    completion.SetUploadId(started.GetResult().GetUploadId());
    completion.SetMultipartUpload(parts);
    EXPECT_TRUE(client.CompleteMultipartUpload(completion).IsSuccess());
    EXPECT_THAT(server.object("demo", "copy"), Optional(Eq("content of /double")));
}

TEST(OddKeysInAnEndpoint, KeepTheirPlace) {
    Aws::Endpoint::AWSEndpoint endpoint;
    endpoint.SetURL("http://host/bucket/");
    endpoint.AddPathSegments("/a//../b \xC3\xBC=/");
    EXPECT_EQ(endpoint.GetURL(), "http://host/bucket//a//../b%20%C3%BC=/");
}

TEST(OddKeysInTheSourceOfACopy, KeepTheirPlace) {
    UploadPartCopyRequest copy;
    EXPECT_TRUE(copy.GetRequestSpecificHeaders().empty());
    copy.SetCopySource("bucket//a/../b =");
    copy.SetCopySourceRange("bytes=0-9");
    const Aws::Http::HeaderValueCollection expected = {{"x-amz-copy-source", "bucket//a/../b%20%3D"},
                                                       {"x-amz-copy-source-range", "bytes=0-9"}};
    EXPECT_EQ(copy.GetRequestSpecificHeaders(), expected);
}

INSTANTIATE_TEST_SUITE_P(Differences, OddKeys, ::testing::Values("127.0.0.1", "localhost"),
                         [](const auto& test) {
                             return std::string(test.index == 0 ? "ByPath" : "ByHostName");
                         });

TEST(OddCopySources, KeepTheirNulCharacters) {
    ScriptedServer server({{Step::send(httpReply(500))}});
    auto copy = about<UploadPartCopyRequest>("k");
    copy.SetUploadId(std::string("i\0d", 3));
    copy.SetPartNumber(1);
    copy.SetCopySource(std::string("demo/a\0b", 8));
    clientOf("http://" + server.endpoint()).UploadPartCopy(copy);
    EXPECT_EQ(server.requests().at(0).header("x-amz-copy-source"), "demo/a%00b");
    EXPECT_EQ(server.requests().at(0).target, "/demo/k?partNumber=1&uploadId=i%00d");
}

TEST(OddBuckets, KeepTheirCharacters) {
    ScriptedServer server;
    const auto client = clientOf("http://" + server.endpoint());
    const std::pair<std::string, std::string> targets[] = {{"..", "/../k"},
                                                           {"../x", "/../x/k"},
                                                           {".", "/./k"},
                                                           {"a//b", "/a//b/k"},
                                                           {"a?b", "/a%3Fb/k"},
                                                           {"a#b", "/a%23b/k"},
                                                           {std::string("a\0b", 3), "/a%00b/k"}};
    for (const auto& [bucket, target] : targets) {
        server.expect({Step::send(httpReply(200))});
        auto request = about<DeleteObjectRequest>("k");
        request.SetBucket(bucket);
        EXPECT_TRUE(client.DeleteObject(request).IsSuccess());
        EXPECT_EQ(server.requests().back().target, target);
    }
}

TEST(OddBuckets, AreSignedAsTheyAreSent) {
    const s3server::Server server;
    const auto client = clientOf("http://127.0.0.1:" + std::to_string(server.port()));
    for (const char* const bucket : {"..", "../x", ".", "a//b", "a?b"}) {
        GetObjectRequest request;
        request.SetBucket(bucket);
        request.SetKey("k");
        const auto outcome = client.GetObject(request);
        ASSERT_FALSE(outcome.IsSuccess()) << bucket;
        EXPECT_EQ(outcome.GetError().GetErrorType(), S3Errors::NO_SUCH_BUCKET) << bucket;
    }
}

TEST(OddEndpoints, KeepTheirPaths) {
    for (const std::string path : {"/a//b", "/../x"}) {
        ScriptedServer server({{Step::send(httpReply(200))}});
        const auto client = clientOf("http://" + server.endpoint() + path);
        EXPECT_TRUE(client.DeleteObject(about<DeleteObjectRequest>("k")).IsSuccess());
        EXPECT_EQ(server.requests().at(0).target, path + "/demo/k");
    }
}

TEST(OddEndpoints, AreAskedNothingUnlessTheyNameAHostAndAPort) {
    ScriptedServer server;
    const std::string port = std::to_string(server.port());
    for (const std::string& endpoint : {"http://user:password@127.0.0.1:" + port, "HTTP://127.0.0.1:" + port,
                                        std::string("http://127.0.0.1:"), std::string("http://127.0.0.1:0"),
                                        "http://127.0.0.1:" + std::to_string(server.port() + 65536)}) {
        const auto outcome = clientOf(endpoint).DeleteObject(about<DeleteObjectRequest>("k"));
        ASSERT_FALSE(outcome.IsSuccess()) << endpoint;
        EXPECT_EQ(static_cast<int>(outcome.GetError().GetResponseCode()), -1) << endpoint;
        EXPECT_FALSE(outcome.GetError().ShouldRetry()) << endpoint;
    }
    EXPECT_EQ(server.connections(), 0U);
}

TEST_P(ObjectOperation, NeedsAKeyAndABucket) {
    const ScriptedServer server;
    const auto client = clientOf("http://" + server.endpoint());
    const auto withoutKey = GetParam().failureOf(client, "b", "");
    const auto withoutBucket = GetParam().failureOf(client, "", "k");
    ASSERT_TRUE(withoutKey && withoutBucket);
    EXPECT_EQ(withoutKey->GetErrorType(), S3Errors::MISSING_PARAMETER);
    EXPECT_EQ(withoutKey->GetExceptionName(), "MISSING_PARAMETER");
    EXPECT_EQ(withoutKey->GetMessage(), "Missing required field [Key]");
    EXPECT_EQ(withoutBucket->GetMessage(), "Missing required field [Bucket]");
    EXPECT_EQ(server.connections(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Differences, ObjectOperation, ::testing::ValuesIn(objectOperations()),
                         [](const auto& test) { return test.param.name; });

TEST_F(UnsendableBodies, CantBeRepositioned) {
    expectRefusal(std::make_shared<StreamOver<UnseekableBuffer>>("0123456789"));
    expectRefusal(std::make_shared<StreamOver<UnseekableBuffer>>(""));
}

TEST_F(UnsendableBodies, HaveFailedBefore) {
    for (const auto state : {std::ios_base::badbit, std::ios_base::failbit}) {
        const auto body = std::make_shared<std::stringstream>("0123456789");
        body->setstate(state);
        expectRefusal(body);
    }
}

TEST_F(UnsendableBodies, CantBeRead) {
    expectRefusal(std::make_shared<StreamOver<ThrowingBuffer>>("0123456789"));
}

TEST_F(UnsendableBodies, AreShorterThanTheySay) {
    auto object = about<PutObjectRequest>("k");
    object.SetBody(std::make_shared<std::stringstream>("0123456789"));
    object.SetContentLength(20);
    expectRefused(client.PutObject(object));
    EXPECT_EQ(server.connections(), 0U);
}

TEST_F(UnsendableBodies, HoldLessThanTheirStreamsSay) {
    expectRefusal(std::make_shared<StreamOver<OverstatingBuffer>>("01234"));
}

TEST_F(UnsendableBodies, AreMissingThoughTheyHaveALength) {
    auto object = about<PutObjectRequest>("k");
    object.SetBody(nullptr);
    object.SetContentLength(5);
    expectRefused(client.PutObject(object));
    EXPECT_EQ(server.connections(), 0U);
}

TEST(DigestsOfABody, CoverWhatIsSentOfIt) {
    ScriptedServer server({{Step::send(httpReply(200))}});
    auto request = about<PutObjectRequest>("k");
    const auto body = std::make_shared<std::stringstream>("0123456789");
    request.SetBody(body);
    request.SetContentLength(6);
    EXPECT_TRUE(clientOf("http://" + server.endpoint()).PutObject(request).IsSuccess());
    const auto sent = server.requests().at(0);
    EXPECT_EQ(sent.body, "012345");
    EXPECT_EQ(sent.header("content-md5"), "1qmpM8iq/FHlWsBmK25NSg==");
    EXPECT_EQ(sent.header("x-amz-content-sha256"),
              "2224512ef44a62e580bb1c0dcb33aff688f4e7da8a488aeb4e7ca402c5cacf45");
    EXPECT_EQ(body->tellg(), 6);
}
