// Social sign-in on a headless game with a scripted network: the paths of a
// sign-in, their events in order, sign-out and stale or unusable answers.
#include <gtest/gtest.h>

#include "../support/CaseNames.hpp"

#include "ServiceDoubles.hpp"
#include "ShellFixture.hpp"
#include "SocialDoubles.hpp"
#include "game/services/GGames.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/ToastLumo.hpp"
#include "platform/net/MiniHttpServer.hpp"
#include "platform/net/amf/Remoting.hpp"

using namespace pv;
using namespace pv::game;
using pv::game::services::GGames;
using pv::game::test::Shell;

namespace {

class Social : public Shell {
protected:
    // The network and push doubles must be in place before start(), because start-up already
    // initialises the network. The listeners come after it, so `log` holds just what the test
    // itself causes.
    void startWith(bool supported = true) {
        calls.supported = supported;
        GGames::ins.setNetwork(std::make_unique<pv::test::ScriptedSocial>(calls), "APP-ID");
        CommonMethods::fun.setPush(std::make_unique<pv::test::ScriptedPush>(push), "push", "sender");
        start();
        // An entry such as "FB_SIGNED_IN registering tags 0" records the moment of the event: a
        // registration was pending and no tags had been sent since start-up. That makes the order
        // of the steps testable, not merely their outcome.
        for (const char* type : {GGames::FB_SIGNED_IN, GGames::FB_SIGNED_OUT})
            GGames::ins.addEventListener(type, [this](Event& e) {
                // What had happened when the event went out.
                log.push_back(e.type + (GGames::ins.registrationPending() ? " registering" : "") + " tags " +
                              std::to_string(push.tagSets.size() - tagsAtStart));
            });
        // Start-up may send tags of its own, so later counts are taken relative to this one.
        tagsAtStart = push.tagSets.size();
        quietToast = ToastLumo::instance.text();
    }
    // Both singletons outlive the test, while their doubles record into members of this fixture.
    // They have to let go of them before the members are destroyed.
    void TearDown() override {
        Shell::TearDown();
        GGames::ins.release();  // also when start() never ran
        CommonMethods::fun.release();
    }
    static std::string pushTag(const services::PushTags& tags, const std::string& name) {
        for (auto& [k, v] : tags)
            if (k == name) return v;
        return "<none>";
    }

    pv::test::SocialCalls calls;
    pv::test::PushCalls push;
    std::vector<std::string> log;
    size_t tagsAtStart = 0;
    std::string quietToast;  // what the toast holds before any is shown
};

const services::SocialProfile kRavi{"1234567890", "Ravi", "ravi@mail.example", "Pune, India"};

TEST_F(Social, InitListensAndStartsTheNetworkWithTheAppId) {
    startWith();
    EXPECT_EQ(calls.inits, std::vector<std::string>{"APP-ID"});
    EXPECT_TRUE(calls.listener);
}

// Signing in without support must still end in an event, or whoever waits for the outcome would
// wait for ever.
TEST_F(Social, WithoutTheExtensionNothingIsStartedAndSignInSaysSignedOut) {
    startWith(false);
    EXPECT_TRUE(calls.inits.empty());
    GGames::ins.signIn();
    EXPECT_EQ(log, std::vector<std::string>{"FB_SIGNED_OUT tags 0"});
    EXPECT_TRUE(calls.logins.empty());
    EXPECT_EQ(ToastLumo::instance.text(), quietToast);  // no toast
    // A stored id is not enough to count as signed in when the network is unsupported. Signing out
    // then leaves the id alone but still announces the state, which makes the second log entry.
    UserData::key.FB_ID = "77";
    EXPECT_FALSE(GGames::ins.checkSignedIn());
    GGames::ins.signOut();
    EXPECT_EQ(UserData::key.FB_ID, "77");
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(log.back(), "FB_SIGNED_OUT tags 0");
}

// Runs the same test for a cancelled and a failed login, which the player cannot tell apart.
class SocialLoginFailure : public Social, public ::testing::WithParamInterface<services::SocialEvent> {};

TEST_P(SocialLoginFailure, ToastsAndSignsOut) {
    startWith();
    GGames::ins.signIn();
    EXPECT_EQ(calls.logins, std::vector<std::string>{"public_profile,user_friends,email"});
    // signIn() has merely opened the login here; nothing is announced until the network answers.
    EXPECT_TRUE(log.empty());
    calls.emit(GetParam());
    EXPECT_EQ(ToastLumo::instance.text(), "Facebook Login Failed!");
    EXPECT_EQ(log, std::vector<std::string>{"FB_SIGNED_OUT tags 0"});
    // A login that did not succeed must not go on to ask for a profile.
    EXPECT_TRUE(calls.profileAnswers.empty());
    EXPECT_TRUE(UserData::key.FB_ID.empty());
}

INSTANTIATE_TEST_SUITE_P(CancelledOrFailed, SocialLoginFailure,
                         ::testing::Values(services::SocialEvent::LoginCancelled, services::SocialEvent::LoginFailed),
                         [](const auto& p) {
                             // GoogleTest builds the test's name from this text, so it has to be
                             // unique and made of letters, digits or underscores.
                             return std::string(p.param == services::SocialEvent::LoginCancelled ? "cancelled"
                                                                                                 : "failed");
                         });

TEST_F(Social, ALoginReadsTheProfileRegistersThenAnnouncesThenTags) {
    startWith();
    GGames::ins.signIn();
    calls.emit(services::SocialEvent::LoggedIn);
    ASSERT_EQ(calls.profileAnswers.size(), 1u);
    EXPECT_EQ(calls.profileFields[0], std::vector<std::string>{"email"});
    EXPECT_TRUE(log.empty());  // nothing before the answer

    // Two records are given to show that the first one is used and the other ignored.
    calls.answerProfile(std::vector{kRavi, services::SocialProfile{"999", "Other", "", ""}});
    const auto& u = UserData::key;
    EXPECT_EQ(u.FB_ID, "1234567890");
    EXPECT_EQ(u.FB_NAME, "Ravi");
    EXPECT_EQ(u.EMAIL_ID, "ravi@mail.example");
    EXPECT_EQ(u.COUNTRY, "Pune, India");
    // Registration under way, the event, and only then the tags.
    EXPECT_EQ(log, std::vector<std::string>{"FB_SIGNED_IN registering tags 0"});
    // The event was logged with "tags 0", and now exactly one set has gone out, so the tags follow
    // the event. By then they carry the new id and address.
    ASSERT_EQ(push.tagSets.size(), tagsAtStart + 1);
    EXPECT_EQ(pushTag(push.tagSets.back(), "fbID"), "1234567890");
    EXPECT_EQ(pushTag(push.tagSets.back(), "emailID"), "ravi@mail.example");
    EXPECT_TRUE(GGames::ins.checkSignedIn());
}

TEST_F(Social, AnAuthenticatedNetworkIsReadAgainWithoutALogin) {
    startWith();
    // Set after start-up, so signIn() finds a session that is already open and goes straight to
    // the profile without a login.
    calls.authenticated = true;
    EXPECT_TRUE(GGames::ins.checkSignedIn());  // FB_ID is empty, the network still knows the player
    GGames::ins.signIn();
    EXPECT_TRUE(calls.logins.empty());
    ASSERT_EQ(calls.profileAnswers.size(), 1u);
    calls.answerProfile(std::vector{kRavi});
    EXPECT_EQ(log, std::vector<std::string>{"FB_SIGNED_IN registering tags 0"});
}

TEST_F(Social, SignOutEmptiesOnlyTheIdAndTheNetworkSaysSignedOut) {
    startWith();
    calls.authenticated = true;
    GGames::ins.signIn();
    calls.answerProfile(std::vector{kRavi});
    // Drops the sign-in entry, so that what follows belongs to the sign-out alone.
    log.clear();

    GGames::ins.signOut();
    const auto& u = UserData::key;
    EXPECT_EQ(u.FB_ID, "");
    EXPECT_EQ(u.FB_NAME, "Ravi");
    EXPECT_EQ(u.EMAIL_ID, "ravi@mail.example");
    EXPECT_EQ(u.COUNTRY, "Pune, India");
    EXPECT_EQ(calls.logouts, 1);
    EXPECT_TRUE(log.empty());  // the network's report carries the event
    // checkSignedIn() also believes the network when the id is empty, so the double has to report
    // the end of the session too.
    calls.authenticated = false;
    calls.emit(services::SocialEvent::LoggedOut);
    ASSERT_EQ(log.size(), 1u);
    // Compares the beginning of the entry alone; how many tags had been sent by then is not the
    // point here.
    EXPECT_EQ(log[0].rfind("FB_SIGNED_OUT", 0), 0u);
    EXPECT_FALSE(GGames::ins.checkSignedIn());
}

TEST_F(Social, AnswersThatAreNoUsableProfileChangeNothing) {
    startWith();
    // A name set beforehand shows that the record without an id is rejected as a whole, not copied
    // in part.
    UserData::key.FB_NAME = "Kept";
    calls.authenticated = true;
    const std::vector<services::ProfileAnswer> answers{
        std::nullopt,                                                      // not profile data
        std::vector<services::SocialProfile>{},                            // no record
        std::vector{services::SocialProfile{"", "No Id", "x@y", "Here"}},  // no identity
    };
    // Each signIn() adds one more profile request, and the index picks the request that belongs to
    // this round, so no answer goes to an older one.
    for (size_t i = 0; i < answers.size(); ++i) {
        GGames::ins.signIn();
        calls.answerProfile(answers[i], i);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(UserData::key.FB_ID, "");
    EXPECT_EQ(UserData::key.FB_NAME, "Kept");
    EXPECT_FALSE(GGames::ins.registrationPending());
    EXPECT_EQ(push.tagSets.size(), tagsAtStart);
}

TEST_F(Social, AProfileAskedForBeforeASignOutDoesNotSignInAgain) {
    startWith();
    calls.authenticated = true;
    GGames::ins.signIn();
    GGames::ins.signOut();
    // The network still counts as authenticated, so nothing but the sign-out in between can make
    // this answer stale. Were it accepted, the id would come back and a sign-in would be logged.
    calls.answerProfile(std::vector{kRavi});
    EXPECT_EQ(UserData::key.FB_ID, "");
    EXPECT_TRUE(log.empty());
}

TEST_F(Social, PicturesComeFromTheNetwork) {
    startWith();
    EXPECT_EQ(GGames::ins.profilePictureUrl("42", "large", 80, 45), "pic:42:large:80x45");
    // TearDown() releases again, so release() has to bear being called twice. Without a network
    // the picture address is empty.
    GGames::ins.release();
    EXPECT_EQ(GGames::ins.profilePictureUrl("42", "large", 80, 45), "");
}

// A gateway on loopback that records each call's method and arguments and
// answers as `answer` says (true: a result, false: a fault of the method).
class RecordingGateway {
public:
    // Arguments are kept as text, in the order in which they were sent.
    struct Call {
        std::string method;
        std::vector<std::string> args;
    };
    // The handler holds `this`, so a gateway must stay where it was built and must not be copied
    // or moved.
    RecordingGateway() : server_([this](const HttpRequest& r) { return onRequest(r); }) {
        // Port 0 lets the system choose a free port, so test runs do not collide. url() is
        // meaningful only after this has succeeded.
        listening_ = server_.listen(0);
    }
    bool listening() const { return listening_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.port()) + "/qv_amfphp/Amfphp/"; }
    // Requests are answered during this call, so a test that waits for a reply has to keep calling
    // it.
    void poll() { server_.poll(1); }

    std::vector<Call> calls;
    std::function<bool(const Call&)> answer = [](const Call&) { return true; };

private:
    HttpReply onRequest(const HttpRequest& r) {
        auto messages = amf::decodeRequest(r.body);
        if (!messages) return HttpReply::text(400, "bad packet");
        std::vector<amf::Message> replies;
        // One packet can carry several calls. Each gets its own reply, addressed by the response
        // name it came with, so that the client can match them.
        for (const amf::Message& m : *messages) {
            Call c{m.target, {}};
            // The menu's ranking board reads on its own; only the registration is watched.
            if (m.target == "pitchvale.getRank") {
                // An empty ranking satisfies the board. The call is neither recorded nor shown to
                // `answer`, so it cannot disturb a test's counts.
                replies.push_back({amf::resultTarget(m.response), "null", amf::Value::array()});
                continue;
            }
            // An argument that is not a string becomes "<not text>", so a wrong type shows up in
            // the comparison instead of being converted. A body that is no array leaves the list
            // empty.
            if (const amf::Array* a = m.body.arrayPtr())
                for (const amf::Value& v : a->dense) c.args.push_back(v.isString() ? v.asString() : "<not text>");
            // Recorded before the answer is chosen, so refused calls are counted as well.
            calls.push_back(c);
            if (answer(c)) replies.push_back({amf::resultTarget(m.response), "null", amf::Value(true)});
            else replies.push_back({amf::statusTarget(m.response), "null", amf::Value::object({{"code", "refused"}})});
        }
        HttpReply reply;
        reply.contentType = amf::kAmfContentType;
        reply.body = amf::encodeResponse(replies);
        return reply;
    }

    // Declared after `calls` and `answer`, and so destroyed before them: its handler uses both.
    MiniHttpServer server_;
    bool listening_ = false;
};

class SocialRegistration : public Social {
protected:
    // The address has to be in the settings before the game starts. The session is marked open
    // afterwards, so signIn() asks for the profile at once.
    void startServed() {
        ASSERT_TRUE(gateway.listening());
        settings["game-server"] = gateway.url();
        startWith();
        calls.authenticated = true;
    }
    // Frames until `done`, with the server answering in between.
    bool runUntil(const std::function<bool()>& done) {
        // The limit of 600 frames turns a reply that never comes into a failed test instead of an
        // endless one. The condition is tested before each frame and once more after the last.
        for (int i = 0; i < 600; ++i) {
            if (done()) return true;
            gateway.poll();
            app->frame();
        }
        return done();
    }
    // The registrations the server got (the career board's reads aside).
    std::vector<RecordingGateway::Call> registrations() const {
        // Builds a fresh copy on each call, so a reference into the result must not be kept beyond
        // the statement that made it.
        std::vector<RecordingGateway::Call> out;
        for (const auto& c : gateway.calls)
            if (c.method == "pitchvale.updateNewUser") out.push_back(c);
        return out;
    }
    RecordingGateway gateway;
};

TEST_F(SocialRegistration, TheProfileIsRegisteredWithItsFourTexts) {
    startServed();
    GGames::ins.signIn();
    calls.answerProfile(std::vector{kRavi});
    // Still pending, because the server has not been polled yet; the reply can arrive only inside
    // runUntil().
    ASSERT_TRUE(GGames::ins.registrationPending());
    ASSERT_TRUE(runUntil([&] { return !GGames::ins.registrationPending(); }));
    const auto registered = registrations();
    ASSERT_EQ(registered.size(), 1u);
    // The order is part of the call: id, name, mail address, place.
    EXPECT_EQ(registered[0].args, (std::vector<std::string>{"1234567890", "Ravi", "ravi@mail.example", "Pune, India"}));
}

TEST_F(SocialRegistration, ASecondProfileReadReplacesThePendingRegistration) {
    startServed();
    // The first registration is answered; the second is refused, so it stays
    // open: had the first answer been handled, it would have cleared it.
    gateway.answer = [](const RecordingGateway::Call& c) { return c.args.empty() || c.args[0] != "555"; };
    GGames::ins.signIn();
    // Two requests are now open, and the indexes 0 and 1 below answer them in turn.
    GGames::ins.signIn();
    calls.answerProfile(std::vector{kRavi}, 0);
    calls.answerProfile(std::vector{services::SocialProfile{"555", "Ravi K", "ravi@mail.example", "Pune"}}, 1);
    // Both profiles are announced. The second entry says "tags 1" because the first profile's tags
    // went out between the two events.
    EXPECT_EQ(log, (std::vector<std::string>{"FB_SIGNED_IN registering tags 0", "FB_SIGNED_IN registering tags 1"}));
    // Replacing a registration does not call back the one already under way: the server still
    // receives both.
    ASSERT_TRUE(runUntil([&] { return registrations().size() == 2; }));
    // Gives both replies time to arrive. The check that a registration is still pending would mean
    // little if the first reply were simply not there yet.
    for (int i = 0; i < 30; ++i) {
        gateway.poll();
        app->frame();
    }
    EXPECT_EQ(registrations()[0].args[0], "1234567890");
    EXPECT_EQ(registrations()[1].args[0], "555");
    // A refusal does not end the registration, whereas the id was taken from the profile without
    // waiting for the server.
    EXPECT_TRUE(GGames::ins.registrationPending());
    EXPECT_EQ(UserData::key.FB_ID, "555");

    // Signing in again replaces the refused one; its answer ends it.
    gateway.answer = [](const RecordingGateway::Call&) { return true; };
    GGames::ins.signIn();
    // Index 2 is the third profile request of this test; the first two have been answered.
    calls.answerProfile(std::vector{kRavi}, 2);
    ASSERT_TRUE(runUntil([&] { return !GGames::ins.registrationPending(); }));
    EXPECT_EQ(registrations().size(), 3u);
}

}  // namespace
