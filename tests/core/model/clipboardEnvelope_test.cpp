// Copied objects survive the envelope; anything changed, stale or foreign is
// refused.
#include "core/model/clipboardEnvelope.h"

#include "core/base/base64.h"
#include "support/core/testPaths.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// Records or plain text are sealed under a 32-byte key and a time in milliseconds, then opened
// again under the same or an altered key, time or text. The answer is a value, or an empty
// optional for a refusal. The text pair of calls works below the record pair, so a test can seal a
// body by hand and give it to the record decoder. Each call takes the time as an argument, so no
// result depends on the real clock.
const std::vector<std::uint8_t> KEY(32, 7);
constexpr double NOW = 1'800'000'000'000;
constexpr double MINUTE = 60'000;

ObjectRecord board(std::string id) {
    ObjectRecord r;
    r.id = std::move(id);
    r.position = {0.1, 0.2, 0.3};
    r.groupId = 4;
    return r;
}

TEST(ClipboardEnvelope, RecordsRoundTripWithinHalfAnHour) {
    const auto text = encodeClipboardObjects({board("a"), board("b")}, KEY, NOW);
    ASSERT_TRUE(text);
    EXPECT_TRUE(isClipboardPayloadText(*text));
    // 29 minutes lies inside the limit and the 31 minutes used in the next test lies outside; the
    // exact edge at 30 is not pinned.
    const auto back = decodeClipboardObjects(*text, KEY, NOW + 29 * MINUTE);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].id, "b");
    EXPECT_EQ((*back)[0].position, (Vec3{0.1, 0.2, 0.3}));
}

TEST(ClipboardEnvelope, RefusesChangedStaleFutureAndForeignText) {
    const std::string text = *encryptClipboardText("hello", KEY, NOW);
    EXPECT_EQ(decryptClipboardText(text, KEY, NOW), "hello");
    EXPECT_FALSE(decryptClipboardText(text, KEY, NOW + 31 * MINUTE));
    // A time even one millisecond before the sealing counts as the future and is refused.
    EXPECT_FALSE(decryptClipboardText(text, KEY, NOW - 1));
    EXPECT_FALSE(decryptClipboardText(text, std::vector<std::uint8_t>(32, 8), NOW));

    Json envelope = Json::parse(text);
    auto sealed = *decodeBase64(envelope["ciphertext"].get<std::string>());
    // The bit is flipped in the decoded bytes and encoded again, so the text stays valid base64
    // and JSON, and only the sealed content differs.
    sealed[2] ^= 1;
    Json changed = envelope;
    changed["ciphertext"] = encodeBase64(sealed);
    EXPECT_FALSE(decryptClipboardText(changed.dump(), KEY, NOW));

    // In turn: no JSON, a number where a string belongs, text that is not base64, an array instead
    // of an object, and nothing at all. Each must give an empty result; an exception would fail
    // the test.
    for (const char* foreign : {"just some text", "{\"ciphertext\": 5, \"iv\": \"AAAA\"}",
                                "{\"ciphertext\": \"***\", \"iv\": \"AAAA\"}", "[1,2]", ""}) {
        EXPECT_FALSE(decryptClipboardText(foreign, KEY, NOW)) << foreign;
        EXPECT_FALSE(decodeClipboardObjects(foreign, KEY, NOW)) << foreign;
    }
    EXPECT_FALSE(isClipboardPayloadText("{\"ciphertext\": 5, \"iv\": \"AAAA\"}"));
}

TEST(ClipboardEnvelope, PayloadMustBeOursAndNotNewer) {
    auto payload = [](Json version, Json app) {
        return Json{{"app", app}, {"version", version}, {"objects", Json::array()}}.dump();
    };
    // The body is sealed with the right key and time, so a refusal can only come from the checks
    // on the payload inside.
    auto decodes = [](const std::string& body) {
        return decodeClipboardObjects(*encryptClipboardText(body, KEY, NOW), KEY, NOW).has_value();
    };
    EXPECT_TRUE(decodes(payload(0, "tevrona-v4")));
    EXPECT_TRUE(decodes(payload(1, "tevrona-v4")));
    EXPECT_FALSE(decodes(payload(2, "tevrona-v4")));
    // The version must be a number: the string "1" is refused although 1 is accepted.
    EXPECT_FALSE(decodes(payload("1", "tevrona-v4")));
    EXPECT_FALSE(decodes(payload(1, "other")));
    EXPECT_FALSE(decodes("not json"));
}

TEST(ClipboardEnvelope, ANameThatIsNotUtf8StillCopies) {
    ObjectRecord broken = board("a");
    broken.name = "Leg\x85";
    const auto text = encodeClipboardObjects({broken}, KEY, NOW);
    ASSERT_TRUE(text);
    const auto back = decodeClipboardObjects(*text, KEY, NOW);
    ASSERT_TRUE(back);
    // The lone byte 0x85 is not valid UTF-8 and comes back as U+FFFD, three bytes long; the rest
    // of the name is kept.
    EXPECT_EQ((*back)[0].name, "Leg\xEF\xBF\xBD");
}

TEST(ClipboardEnvelope, KeyMustBe32Bytes) {
    EXPECT_TRUE(clipboardKeyFromBase64(encodeBase64(KEY)));
    // Four base64 characters give three bytes: valid base64, but the wrong length for a key.
    EXPECT_FALSE(clipboardKeyFromBase64("AAAA"));
    EXPECT_FALSE(encryptClipboardText("x", std::vector<std::uint8_t>(16), NOW));
}

}  // namespace
}  // namespace tevro

namespace tevro {
namespace {

TEST(ClipboardEnvelope, ACheckedInVectorDecryptsToItsRecords) {
    const Json vector =
        Json::parse(test::readFile(std::string(TEVRO_TEST_DIR) + "/data/clipboard/vector.json"));
    const auto key = clipboardKeyFromBase64(vector["key"].get<std::string>());
    ASSERT_TRUE(key);
    // Round trips would still pass if encoder and decoder changed together; a stored envelope
    // would not. Its time is stored with it, so it does not go stale.
    const auto records = decodeClipboardObjects(vector["envelope"].get<std::string>(), *key,
                                                vector["nowMs"].get<double>());
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ((*records)[0].id, "vec-1");
    EXPECT_EQ((*records)[0].groupId, 2);
    EXPECT_EQ((*records)[0].position, (Vec3{0.5, 0, -0.25}));
}

}  // namespace
}  // namespace tevro
