// Sharing the statistics and the store links, with scripted share sheets and
// network on a headless game.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <stdexcept>

#include "ShellFixture.hpp"
#include "SocialDoubles.hpp"
#include "game/services/GGames.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/ToastLumo.hpp"

using namespace pv;
using namespace pv::game;
using pv::game::services::GGames;
using pv::game::test::Shell;

namespace {

// Writes straight into the global UserData::key. Hundreds, fifties, sixes and fours are fixed at
// 1, 4, 23 and 61, so the expected text can spell them out. The score is passed signed: -57 stands
// for 57 not out and is printed as "57*".
void career(double runs, double balls, double matches, double average, double strikeRate, double high) {
    auto& u = UserData::key;
    u.TOTAL_RUNS = runs;
    u.TOTAL_BALL = balls;
    u.TOTAL_MATCH = matches;
    u.AVERAGE = average;
    u.STRIKE_RATE = strikeRate;
    u.HIGH_SCORE = high;
    u.TOTAL_HUNDRED = 1;
    u.TOTAL_FIFTIES = 4;
    u.TOTAL_SIXES = 23;
    u.TOTAL_FOURS = 61;
}

// Pins the complete text, so the wording, the order of the lines and the line break after the last
// one are all fixed. The share and invitation tests build on the same text through
// statisticsText().
TEST(ShareText, StatisticsAreElevenLinesInTheShortestForm) {
    UserData::resetForTests();
    career(1250, 1000, 100, 12.5, 125, -57);
    EXPECT_EQ(CommonMethods::fun.statisticsText(),
              "Look at My Cricket Statistics\n"
              "Total Runs: 1250\n"
              "Balls Faced: 1000\n"
              "Match: 100\n"
              "Average: 12.5\n"
              "Strike Rate: 125\n"
              "Highest Score: 57*\n"
              "100s: 1\n"
              "50s: 4\n"
              "6s: 23\n"
              "4s: 61\n");
}

// The expected lines carry their closing line break, so a number must end exactly there: "Average:
// 30.0" would not match "Average: 30\n".
TEST(ShareText, NumbersAndTheNotOutMark) {
    struct Case {
        double average, high;
        const char* averageLine;
        const char* highLine;
    };
    // One third needs sixteen digits to read back as the same double, while 0.1 stays short. A
    // large whole number is written without an exponent. -0.0 is not below zero, so it gives a
    // plain "0" with no minus sign and no star.
    const Case cases[] = {
        {12.5, -57, "Average: 12.5\n", "Highest Score: 57*\n"},
        {30, 57, "Average: 30\n", "Highest Score: 57\n"},
        {0.1, 0, "Average: 0.1\n", "Highest Score: 0\n"},
        {1.0 / 3, -0.0, "Average: 0.3333333333333333\n", "Highest Score: 0\n"},
        {123456789, -150, "Average: 123456789\n", "Highest Score: 150*\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.averageLine);
        // The record is global, so each row starts from a reset one and takes nothing over from
        // the row before.
        UserData::resetForTests();
        career(0, 0, 0, c.average, 0, c.high);
        const std::string s = CommonMethods::fun.statisticsText();
        EXPECT_NE(s.find(c.averageLine), std::string::npos) << s;
        EXPECT_NE(s.find(c.highLine), std::string::npos) << s;
        // One heading and ten figures make eleven lines whatever the numbers are. The closing line
        // break matters because the share text is appended directly and has to begin on a line of
        // its own.
        size_t lines = 0;
        for (char ch : s) lines += ch == '\n';
        EXPECT_EQ(lines, 11u);
        EXPECT_EQ(s.back(), '\n');
    }
}

class Share : public Shell {
protected:
    // The doubles and the settings go in before start(), so the game starts with them in place.
    // The career is written after it, so that start-up cannot replace the figures, and the toast's
    // resting text is read last.
    void startShell(bool networkSupported = true) {
        calls.supported = networkSupported;
        GGames::ins.setNetwork(std::make_unique<pv::test::ScriptedSocial>(calls), "APP-ID");
        GGames::ins.setSheets(std::make_unique<pv::test::ScriptedSheets>(sheets));
        // insert() leaves a key that is already present alone, so a test may put its own value
        // into `settings` before calling this.
        settings.insert({{"store-link", "https://dl.example/pv"},
                         {"rate-link", "https://dl.example/pv/rate"},
                         {"more-games-link", "https://dl.example/maker"},
                         {"social-page", "https://social.example/maker-page"},
                         {"app-id", "com.example.pv"},
                         {"store-picture", "https://dl.example/pv.png"}});
        start();
        career(1250, 1000, 100, 12.5, 125, -57);
        quietToast = ToastLumo::instance.text();
    }
    // GGames::ins is global and outlives the test, while its doubles record into `calls` and
    // `sheets` of this fixture. They are released here, before those members are destroyed.
    void TearDown() override {
        Shell::TearDown();
        GGames::ins.release();
    }
    // Gives an empty text when nothing was opened, since back() on an empty list is undefined.
    std::string lastUrl() const { return app->openedURLs().empty() ? "" : app->openedURLs().back(); }

    pv::test::SocialCalls calls;
    pv::test::SheetCalls sheets;
    std::string quietToast;  // what the toast holds before any is shown
    // The address in the middle line is the "store-link" given in startShell(); the two have to
    // change together.
    const std::string shareTail =
        "Dude, Look what I have found! An awesome Live Cricket Game! Play with your favorite team.\n"
        "click to download this game: https://dl.example/pv\n"
        "Play & Beat Global Record";
};

TEST_F(Share, TheSystemSheetGetsStatisticsAndShareText) {
    startShell();
    CommonMethods::fun.onShareIt();
    ASSERT_EQ(sheets.shares.size(), 1u);
    EXPECT_EQ(sheets.shares[0].title, "Share via:");
    EXPECT_EQ(sheets.shares[0].text, CommonMethods::fun.statisticsText() + shareTail);
    EXPECT_EQ(sheets.shares[0].width, 800);
    EXPECT_EQ(sheets.shares[0].height, 800);
    // A type that is not known goes to the system sheet, just as no type does.
    CommonMethods::fun.onShareIt("whatever");
    EXPECT_EQ(sheets.shares.size(), 2u);
}

TEST_F(Share, TheInvitationGoesThroughTheSystemSheet) {
    startShell();
    CommonMethods::fun.onCallIt("fb");  // the type has no effect
    ASSERT_EQ(sheets.shares.size(), 1u);
    EXPECT_EQ(sheets.shares[0].title, "Invite via:");
    // Unlike the share text, the invitation ends with the link and has no line about the global
    // record.
    EXPECT_EQ(sheets.shares[0].text,
              CommonMethods::fun.statisticsText() +
                  "Dude, Look what I have found! An awesome Live Cricket Game! Come & Play with me. let see! who is "
                  "best cricketer?\nclick to download this game: https://dl.example/pv");
    // Even with "fb" as the type, the network's own dialog is not used for an invitation.
    EXPECT_TRUE(calls.shares.empty());
}

TEST_F(Share, TheNetworksDialogAndItsResults) {
    startShell();
    struct Case {
        services::ShareResult result;
        const char* toast;
    };
    // Finished comes first, so the failure toast of the next pass has to replace a success text.
    // Cancelling and failing are told to the player in the same words.
    for (Case c : {Case{services::ShareResult::Finished, "Shared to your FACEBOOK WALL"},
                   Case{services::ShareResult::Cancelled, "Facebook Sharing Failed"},
                   Case{services::ShareResult::Failed, "Facebook Sharing Failed"}}) {
        CommonMethods::fun.onShareIt("fb");
        // Stops the test before back() would be called on an empty list.
        ASSERT_FALSE(calls.shares.empty());
        const auto& content = calls.shares.back();
        EXPECT_EQ(content.title, "Pitchvale Live");
        EXPECT_EQ(content.description, CommonMethods::fun.statisticsText() + shareTail);
        EXPECT_EQ(content.link, "https://dl.example/pv");
        EXPECT_EQ(content.imageUrl, "https://dl.example/pv.png");
        // Plays the network's part: the toast depends on the result reported here, not on the
        // dialog having been opened.
        calls.shareResult(c.result);
        EXPECT_EQ(ToastLumo::instance.text(), c.toast);
    }
    EXPECT_TRUE(sheets.shares.empty());
}

TEST_F(Share, TweetsWhenTheSheetIsThere) {
    startShell();
    CommonMethods::fun.onShareIt("twitter");
    EXPECT_EQ(sheets.tweets, std::vector<std::string>{CommonMethods::fun.statisticsText() + shareTail});
    EXPECT_EQ(ToastLumo::instance.text(), quietToast);

    // The double is still installed, so changing the flag now affects the next call. The tweet
    // count stays at 1, and the player gets a toast instead of the system sheet.
    sheets.tweetAvailable = false;
    CommonMethods::fun.onShareIt("twitter");
    EXPECT_EQ(sheets.tweets.size(), 1u);
    EXPECT_EQ(ToastLumo::instance.text(), "Twitter not available");
    EXPECT_TRUE(sheets.shares.empty());
}

TEST_F(Share, WithoutTheNetworkTheDialogAndThePageAreSilent) {
    // The network object exists but reports itself unsupported, which is a different case from
    // having none at all.
    startShell(false);
    CommonMethods::fun.onShareIt("fb");
    CommonMethods::fun.showFBPage();
    EXPECT_TRUE(calls.shares.empty());
    EXPECT_TRUE(calls.pages.empty());
    EXPECT_EQ(ToastLumo::instance.text(), quietToast);
}

// Even the question whether tweeting is possible throws, so the "twitter" path has to cope with a
// failure before it gets as far as tweet().
class ThrowingSheets : public services::ShareSheets {
public:
    bool tweetAvailable() const override { throw std::runtime_error("no sheet"); }
    void tweet(const std::string&) override { throw std::runtime_error("no sheet"); }
    void shareText(const std::string&, const std::string&, int, int) override { throw std::runtime_error("no"); }
};

TEST_F(Share, ASheetThatFailsShowsNothing) {
    startShell();
    GGames::ins.setSheets(std::make_unique<ThrowingSheets>());
    CommonMethods::fun.onShareIt();
    CommonMethods::fun.onShareIt("twitter");
    CommonMethods::fun.onCallIt();
    EXPECT_EQ(ToastLumo::instance.text(), quietToast);
    // With no sheets at all, both calls must simply return; an exception or a crash here fails the
    // test.
    GGames::ins.setSheets(nullptr);
    CommonMethods::fun.onShareIt();
    CommonMethods::fun.onCallIt();
}

TEST_F(Share, ThePageOpensThroughTheNetwork) {
    startShell();
    CommonMethods::fun.showFBPage();
    EXPECT_EQ(calls.pages, std::vector<std::string>{"https://social.example/maker-page"});
}

TEST_F(Share, StoreLinksOffAndroidAreTheConfiguredOnes) {
    startShell();
    // Set after start(), so it overrides whatever system start-up recorded. The links are chosen
    // from this text when the button is pressed.
    StaticKeyEngine::key.DEVICE_OS = "ios";
    CommonMethods::fun.onRateUs();
    EXPECT_EQ(lastUrl(), "https://dl.example/pv/rate");  // its own link, not the download page
    CommonMethods::fun.onMoreGames();
    EXPECT_EQ(lastUrl(), "https://dl.example/maker");
}

TEST_F(Share, StoreLinksOnAndroidAreTheStoresOwn) {
    startShell();
    StaticKeyEngine::key.DEVICE_OS = "android";
    // Taken in milliseconds just before and after the call to bracket the time stamp in the link.
    // The comparisons allow equality because all three readings can fall in the same millisecond.
    const auto before =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    CommonMethods::fun.onRateUs();
    const auto after =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string prefix = "market://details?id=com.example.pv&qzntime=";
    const std::string url = lastUrl();
    // rfind() with position 0 matches at the very start or not at all, so the link has to begin
    // with the prefix.
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    const std::string stamp = url.substr(prefix.size());
    ASSERT_FALSE(stamp.empty());
    // isdigit() is undefined for negative values, hence the cast. With nothing but digits left,
    // stoll() below cannot stumble over a sign or a stray letter.
    for (char c : stamp) ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << url;
    EXPECT_GE(std::stoll(stamp), before);
    EXPECT_LE(std::stoll(stamp), after);

    CommonMethods::fun.onMoreGames();
    // "%3A" is the escaped colon of the search term. The configured "more-games-link" is not used
    // on this path.
    EXPECT_EQ(lastUrl(), "market://search?q=pub%3AMORVANE");
}

}  // namespace
