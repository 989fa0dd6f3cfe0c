// Frames and transport messages of the multiplayer connection, and the signed
// tokens its logins carry.
#include <gtest/gtest.h>

#include "platform/net/SignedToken.hpp"
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/mp/FramedSocket.hpp"
#include "platform/net/mp/MultiplayerClient.hpp"
#include "platform/net/mp/Frame.hpp"
#include "platform/net/mp/Wire.hpp"

namespace pv::mp {
namespace {

using nlohmann::json;

// Builds a frame's length prefix by hand, four bytes with the highest first: 5000 is 0x1388 and
// becomes 00 00 13 88. Writing it out here checks the encoder against something other than itself.
std::string header(uint32_t n) {
    return {char(n >> 24), char((n >> 16) & 0xFF), char((n >> 8) & 0xFF), char(n & 0xFF)};
}

// The bytes hold the whole bad frame with its length prefix, and the name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct FrameCase {
    const char* name;
    std::string bytes;
    FrameError error;
};

class Frames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(Frames, ABadFrameIsReportedAndTheNextFrameStillReads) {
    // The cap of 1024 is what makes the 5000-byte case too large.
    FrameReader r(1024);
    const std::string good = encodeFrame({{"t", "logout"}});
    const std::string bytes = GetParam().bytes + good;
    // Byte by byte: a frame may arrive in any number of pieces.
    std::vector<FrameResult> out;
    for (char c : bytes) {
        r.feed(&c, 1);
        while (auto f = r.next()) out.push_back(*f);
    }
    // Exactly two results: one error and one message. The reader must skip just as many bytes as
    // the bad frame declared, or the next length would be read from the wrong place and the good
    // frame lost.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].error, GetParam().error);
    EXPECT_FALSE(out[0].message);
    ASSERT_TRUE(out[1].message);
    EXPECT_EQ((*out[1].message)["t"], "logout");
}

// Each prefix states the true size of what follows it, for example 201 for one brace, 100 opening
// and 100 closing brackets. That last payload is not valid JSON either, yet it is reported as too
// deep, so the depth is judged before the parser sees the text.
INSTANTIATE_TEST_SUITE_P(
    , Frames,
    ::testing::Values(FrameCase{"oversized", header(5000) + std::string(5000, 'x'), FrameError::TooLarge},
                      FrameCase{"empty", header(0), FrameError::Empty},
                      FrameCase{"notJson", header(3) + "{no", FrameError::NotJson},
                      FrameCase{"array", header(2) + "[]", FrameError::NotObject},
                      FrameCase{"number", header(1) + "7", FrameError::NotObject},
                      FrameCase{"nestedTooDeep", header(201) + "{" + std::string(100, '[') + std::string(100, ']'),
                                FrameError::TooDeep}),
    [](const auto& p) { return std::string(p.param.name); });

// Puts the given number of arrays inside two objects, so the whole payload is `depth` + 2 levels
// deep.
std::string nested(size_t depth) {
    return R"({"t":"ext","params":{"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}}";
}

TEST(FrameDepth, AFrameNestedDeeperThanTheBoundIsRefusedBeforeItIsParsed) {
    // Two levels are the frame and its params.
    EXPECT_TRUE(decodePayload(nested(kMaxFrameDepth - 2)).message);
    // With the two outer objects this is one level over the bound, while the payload above sits
    // right on it.
    EXPECT_EQ(decodePayload(nested(kMaxFrameDepth - 1)).error, FrameError::TooDeep);
    const FrameResult deep = decodePayload(nested(100'000));
    EXPECT_EQ(deep.error, FrameError::TooDeep);
    EXPECT_FALSE(deep.message);
    // A refused payload still reports its full size.
    EXPECT_EQ(deep.declaredBytes, nested(100'000).size());
}

TEST(FrameDepth, BracketsInsideTextsDoNotCount) {
    // The C++ literal in the middle is a backslash and a quote, an escaped quote in JSON. A scan
    // that took it for the end of the text would count the 500 braces after it as levels.
    const std::string brackets = std::string(500, '[') + "\\\"" + std::string(500, '{');
    const FrameResult r = decodePayload(R"({"t":")" + brackets + R"(","u":"\\"})");
    ASSERT_TRUE(r.message) << describe(r.error);
    // 500 brackets, one quote and 500 braces: the escape's two characters become one. The second
    // text, "u", holds an escaped backslash, so the quote after it does close the text.
    EXPECT_EQ((*r.message)["t"].get<std::string>().size(), 1001u);
    EXPECT_TRUE(withinDepth(R"(["]]]]\"[[[["])", 1));
    // Two arrays and an object make three levels, one more than allowed.
    EXPECT_FALSE(withinDepth(R"([[{"a":"x"}]])", 2));
}

TEST(FrameReading, SaysWhenAWholeFrameIsHeld) {
    FrameReader r(1024);
    const std::string frame = encodeFrame({{"t", "logout"}});
    // All but the last byte: a frame is held only when it is complete.
    r.feed(frame.data(), frame.size() - 1);
    EXPECT_FALSE(r.hasFrame());
    r.feed(frame.data() + frame.size() - 1, 1);
    EXPECT_TRUE(r.hasFrame());
    ASSERT_TRUE(r.next());
    EXPECT_FALSE(r.hasFrame());
    // Only the prefix is fed. Its 5000 is over the cap of 1024, so the reader need not wait for a
    // payload it will refuse.
    const std::string big = header(5000);
    r.feed(big.data(), big.size());
    EXPECT_TRUE(r.hasFrame());  // its refusal is ready at once
}

TEST(FrameDepth, TheClientDropsADeepFrameFromTheServerAndReadsTheNextOne) {
    uint16_t port = 0;
    std::string error;
    // Asks for port 0, so the system picks a free one, which comes back through `port`.
    const int listener = listenLoopback(0, port, error);
    ASSERT_GE(listener, 0) << error;
    std::vector<MPEvent> events;
    std::vector<std::string> logged;
    MultiplayerClient client([&](const MPEvent& e) { events.push_back(e); });
    client.setLog([&](const std::string& line) { logged.push_back(line); });
    client.connect({"127.0.0.1", port, "cricket"});
    int served = -1;
    // Both ends must be ready before the test goes on: the socket accepted here and the client's
    // own view of the connection.
    for (int i = 0; i < 400 && (served < 0 || !client.isConnected()); ++i) {
        client.pump(5);
        if (served < 0) served = ::accept(listener, nullptr, nullptr);
    }
    ASSERT_GE(served, 0);
    ASSERT_TRUE(client.isConnected());
    // Drops what connecting reported, so that the count below covers only the frames sent from
    // here on.
    events.clear();
    // The deepest a frame under the size cap can be, then a good answer.
    const std::string deep =
        R"({"t":"login","ok":true,"x":)" + std::string(32'000, '[') + std::string(32'000, ']') + "}";
    const std::string bytes = header(static_cast<uint32_t>(deep.size())) + deep +
                              encodeFrame({{"t", "ext"}, {"cmd", "AckAction"}, {"params", {{"action", "AckAction"}}}});
    ASSERT_EQ(::send(served, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    for (int i = 0; i < 400 && events.empty(); ++i) client.pump(5);
    // The deep frame looks like a successful login, so reading it would give an event of its own.
    // The single event has to be the one from the frame behind it, and the log has to name the
    // reason for the refusal.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, MPEventType::ExtensionResponse);
    EXPECT_EQ(events[0].command, "AckAction");
    EXPECT_TRUE(client.isConnected());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(describe(FrameError::TooDeep)), std::string::npos) << logged[0];
    ::close(served);
    ::close(listener);
}

TEST(FrameEncoding, AnObjectOverTheCapIsNotEncoded) {
    EXPECT_TRUE(encodeFrame({{"t", std::string(2000, 'a')}}, 1024).empty());
    // The prefix counts the payload without itself: {"t":"x"} is 9 characters.
    EXPECT_EQ(encodeFrame({{"t", "x"}}).substr(0, 4), header(9));
}

struct WireCase {
    const char* name;
    json frame;
    // The same kind of message has a different shape in each direction: a client's login names
    // user, password and zone, a server's says whether it was ok.
    WireSide side;
    bool ok;
};

class Wire : public ::testing::TestWithParam<WireCase> {};

TEST_P(Wire, TakesWellFormedMessagesAndRefusesWrongTypes) {
    std::string why;
    auto m = parseWire(GetParam().frame, GetParam().side, why);
    EXPECT_EQ(m.has_value(), GetParam().ok) << why;
    if (m) {
        std::string again;
        // What was parsed is written out and parsed again, so the writer has to produce something
        // the parser takes for the same side.
        EXPECT_TRUE(parseWire(toWire(*m, GetParam().side), GetParam().side, again)) << again;
    } else {
        EXPECT_FALSE(why.empty());
    }
}

const WireSide C = WireSide::FromClient, S = WireSide::FromServer;
// Most refusals change one thing in a message that is otherwise good: the user as the number 1
// instead of the text "1", a missing zone, an array in place of the params object, or a room name
// of 300 characters.
INSTANTIATE_TEST_SUITE_P(
    , Wire,
    ::testing::Values(
        WireCase{"login", {{"t", "login"}, {"user", "1"}, {"password", "p"}, {"zone", "z"}}, C, true},
        WireCase{"loginUserNumber", {{"t", "login"}, {"user", 1}, {"password", "p"}, {"zone", "z"}}, C, false},
        WireCase{"loginNoZone", {{"t", "login"}, {"user", "1"}, {"password", "p"}}, C, false},
        WireCase{"loginAnswer", {{"t", "login"}, {"ok", true}}, S, true},
        WireCase{"loginAnswerOkText", {{"t", "login"}, {"ok", "yes"}}, S, false},
        WireCase{"joinAnswer", {{"t", "join"}, {"ok", false}, {"room", "r"}, {"error", "no"}}, S, true},
        WireCase{"ext", {{"t", "ext"}, {"cmd", "A"}, {"params", {{"action", "A"}}}}, C, true},
        WireCase{"extToRoom", {{"t", "ext"}, {"cmd", "A"}, {"params", json::object()}, {"room", "r"}}, S, true},
        WireCase{"extParamsArray", {{"t", "ext"}, {"cmd", "A"}, {"params", json::array()}}, C, false},
        WireCase{"extRoomNumber", {{"t", "ext"}, {"cmd", "A"}, {"params", json::object()}, {"room", 3}}, C, false},
        WireCase{"longText", {{"t", "join"}, {"room", std::string(300, 'r')}}, C, false},
        WireCase{"unknownKind", {{"t", "boom"}}, C, false}, WireCase{"noKind", {{"cmd", "A"}}, S, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(HostPort, SplitsTheSetting) {
    std::string host;
    uint16_t port = 0;
    EXPECT_TRUE(splitHostPort("127.0.0.1:8080", host, port));
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(port, 8080);
    // Both parts must be there, and the port must be a plain number from 1 to 65535; 65536 is the
    // first one too high.
    for (const char* bad : {"", "host", ":80", "host:", "host:0", "host:65536", "host:8o80"})
        EXPECT_FALSE(splitHostPort(bad, host, port)) << bad;
}

TEST(SignedTokens, HoldOnlyForTheirIdSecretAndTime) {
    const std::string t = issueSignedToken("s3cret", "42", 2000);
    EXPECT_EQ(checkSignedToken("s3cret", "42", t, 1999), TokenCheck::Valid);
    // The expiry itself is already too late: the token holds up to 1999 and no longer at 2000.
    EXPECT_EQ(checkSignedToken("s3cret", "42", t, 2000), TokenCheck::Expired);
    EXPECT_EQ(checkSignedToken("s3cret", "43", t, 1000), TokenCheck::BadSignature);
    EXPECT_EQ(checkSignedToken("other", "42", t, 1000), TokenCheck::BadSignature);
    // The token starts with its expiry and a dot, "2000.", five characters that are replaced here
    // by a later time. The signature covers the expiry, so it no longer fits.
    EXPECT_EQ(checkSignedToken("s3cret", "42", "3000." + t.substr(5), 1000), TokenCheck::BadSignature);
    // These fail by their form, before any signature could match; the last is a good token with
    // one character too many.
    for (const std::string& bad : {std::string(), std::string("42"), std::string("x.") + std::string(64, 'a'), t + "0"})
        EXPECT_EQ(checkSignedToken("s3cret", "42", bad, 1000), TokenCheck::Malformed) << bad;
    EXPECT_EQ(checkSignedToken("", "42", t, 1000), TokenCheck::Malformed);
}

}  // namespace
}  // namespace pv::mp
