#pragma once

#include "http/Request.hpp"
#include "s3server/Options.hpp"
#include "text/Dates.hpp"

/// The worked examples of the S3 API reference ("Authenticating Requests: Using the Authorization Header",
/// "Using Query Parameters", "Transferring Payload in Multiple Chunks").
namespace s3server::test {

inline const Credentials publishedKeys{"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY",
                                       ""};
inline const TimePoint publishedTime = *parseSigningDate("20130524T000000Z");
inline const std::vector<std::string> publishedHosts{"s3.amazonaws.com"};
inline const std::string emptyHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

inline std::string publishedAuthorization(const std::string& signedHeaders, const std::string& signature) {
    return "AWS4-HMAC-SHA256 "
           "Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request,SignedHeaders=" +
           signedHeaders + ",Signature=" + signature;
}

inline Request located(Request request) {
    locate(request, publishedHosts);
    return request;
}

inline Request publishedBucketRequest(const std::string& target, const std::string& signature) {
    return located(
        {"GET",
         target,
         {{"host", "examplebucket.s3.amazonaws.com"},
          {"x-amz-content-sha256", emptyHash},
          {"x-amz-date", "20130524T000000Z"},
          {"authorization", publishedAuthorization("host;x-amz-content-sha256;x-amz-date", signature)}},
         {},
         {},
         {},
         {}});
}

inline Request publishedGet() {
    return located(
        {"GET",
         "/test.txt",
         {{"host", "examplebucket.s3.amazonaws.com"},
          {"range", "bytes=0-9"},
          {"x-amz-content-sha256", emptyHash},
          {"x-amz-date", "20130524T000000Z"},
          {"authorization",
           publishedAuthorization("host;range;x-amz-content-sha256;x-amz-date",
                                  "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41")}},
         {},
         {},
         {},
         {}});
}

inline Request publishedPut() {
    return located(
        {"PUT",
         "/test$file.text",
         {{"host", "examplebucket.s3.amazonaws.com"},
          {"date", "Fri, 24 May 2013 00:00:00 GMT"},
          {"x-amz-date", "20130524T000000Z"},
          {"x-amz-storage-class", "REDUCED_REDUNDANCY"},
          {"x-amz-content-sha256", "44ce7dd67c959e0d3524ffac1771dfbba87d2b6b4b4e99e42034a8b803f8b072"},
          {"authorization",
           publishedAuthorization("date;host;x-amz-content-sha256;x-amz-date;x-amz-storage-class",
                                  "98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd")}},
         {},
         {},
         {},
         {}});
}

inline Request publishedLifecycleGet() {
    return publishedBucketRequest("/?lifecycle",
                                  "fea454ca298b7da1c68078a5d1bdbfbbe0d65c699e0f91ac7a200a0136783543");
}

inline Request publishedList() {
    return publishedBucketRequest("/?max-keys=2&prefix=J",
                                  "34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7");
}

inline Request publishedPresignedGet() {
    return located(
        {"GET",
         "/test.txt?X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Credential=AKIAIOSFODNN7EXAMPLE%2F20130524"
         "%2Fus-east-1%2Fs3%2Faws4_request&X-Amz-Date=20130524T000000Z&X-Amz-Expires=86400"
         "&X-Amz-SignedHeaders=host&X-Amz-Signature="
         "aeeed9bbccd4d02ee5c0109b86d86835f995330da4c265957d157751f604d404",
         {{"host", "examplebucket.s3.amazonaws.com"}},
         {},
         {},
         {},
         {}});
}

inline Request publishedChunkedPut() {
    return located(
        {"PUT",
         "/examplebucket/chunkObject.txt",
         {{"host", "s3.amazonaws.com"},
          {"x-amz-date", "20130524T000000Z"},
          {"x-amz-storage-class", "REDUCED_REDUNDANCY"},
          {"x-amz-content-sha256", "STREAMING-AWS4-HMAC-SHA256-PAYLOAD"},
          {"content-encoding", "aws-chunked"},
          {"x-amz-decoded-content-length", "66560"},
          {"content-length", "66824"},
          {"authorization",
           publishedAuthorization("content-encoding;content-length;host;x-amz-content-sha256;x-amz-date;"
                                  "x-amz-decoded-content-length;x-amz-storage-class",
                                  "4f232c4386841ef735655705268965c44a0e4690baa4adea153f7db9fa80a0a9")}},
         {},
         {},
         {},
         {}});
}

inline std::string publishedChunk(const std::string& size, const std::string& signature, std::size_t length) {
    return size + ";chunk-signature=" + signature + "\r\n" + std::string(length, 'a') + "\r\n";
}

inline std::string publishedChunkedBody() {
    return publishedChunk("10000", "ad80c730a21e5b8d04586a2213dd63b9a0e99e0e2307b0ade35a65485a288648",
                          65536) +
           publishedChunk("400", "0055627c9e194cb4542bae2aa5492e3c1575bbb81b612b7d234b86a503ef5497", 1024) +
           publishedChunk("0", "b6c6ea8a5354eaf15b3cb7646744f4275b71ea724fed81ceb9323e279d449df9", 0);
}

}  // namespace s3server::test
