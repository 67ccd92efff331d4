#include "Conversation.hpp"
#include "FuzzTarget.hpp"
#include "TestBucket.hpp"

namespace {

// The key pair and the time of the examples in the S3 API reference, so that these are requests to begin
// with.
const s3server::Credentials keys{"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", ""};

}  // namespace

// All that a client sends on one connection, to a server that checks signatures.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    s3server::Options options = fuzz::frozenInTime();
    options.credentials = {keys};
    const auto sent = fuzz::textOf(data, size);
    const std::string answers = fuzz::converse(sent, options);
    // libFuzzer sees what the code compares, and knows the secret, too.
    const bool alreadyKnown = sent.find(keys.secretKey) != std::string_view::npos;
    fuzz::require(alreadyKnown || answers.find(keys.secretKey) == std::string::npos,
                  "no answer tells the secret");
    return 0;
}
