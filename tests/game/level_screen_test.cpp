// The fixtures pages of the two league seasons and the cup on a headless game,
// in a container that records what they send, on records played by the season
// simulation with the game's random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

#include "OverlayHost.hpp"
#include "ServiceDoubles.hpp"
#include "ShellFixture.hpp"
#include "game/kro18screen/LevelScreen.hpp"
#include "game/kro19screen/LevelScreen.hpp"
#include "game/qv19screen/LevelScreen.hpp"
#include "game/services/GAtrack.hpp"
#include "platform/ui/Button.hpp"
#include "tournament_support.hpp"

using namespace pv;
using namespace pv::game;
namespace gt = pv::game::test;
namespace tt = pv::game::tournament_testing;

namespace {

// Compile-time description of one season for the typed tests: the record and rules under Mode, the
// screen under Page, and the texture names that differ. A further season needs a struct with these
// same four names and an entry in Pages.
struct Kro19Page {
    using Mode = tt::Kro19;
    using Page = kro19screen::LevelScreen;
    // Put before the overs to name the cup texture, so a 5 over run expects "kro19_5over". The
    // screenshot file names begin with it too.
    static constexpr const char* prefix = "kro19";
    // The logo expected wherever a side is undecided or an id belongs to no team.
    static constexpr const char* placeholder = "kro_teams/team_logo_9";
};
struct Kro18Page {
    using Mode = tt::Kro18;
    using Page = kro18screen::LevelScreen;
    static constexpr const char* prefix = "kro18";
    static constexpr const char* placeholder = "kro_teams/team_logo_9";
};
struct Qv19Page {
    using Mode = tt::Qv19;
    using Page = qv19screen::LevelScreen;
    static constexpr const char* prefix = "qv19";
    static constexpr const char* placeholder = "national_teams/team_logo_15";
};

// Chooses between the two shapes of season at compile time: four pages and four knock-out cards
// for a league, three of each for the cup.
template <class P>
constexpr bool kLeague = tt::kIsLeague<typename P::Mode>;

// Every page's caption in order, as the player pages through them.
template <class P>
std::vector<std::string> captions() {
    // The place in this list is the stage number less one, so stage 4 of a league reads index 3,
    // "Final". Stages 2 and 3 of a league share a caption, so tests that must tell them apart also
    // look at the page number or the dark boxes.
    if constexpr (kLeague<P>) return {"League stage", "Preliminary", "Preliminary", "Final"};
    else return {"Group stage", "Knock-out stage", "Final"};
}

// Runs one season's page inside a recording host. Tests write to the season's static record or
// play it forward with Driver, call show() to make the page read it, then compare the page with
// the record.
template <class P>
class LevelPage : public gt::Shell {
protected:
    using Data = typename P::Mode::Data;
    using Driver = tt::RunDriver<typename P::Mode>;

    // The records are static and outlive a test, so they are cleared before and after each one.
    // Otherwise a run left by one test would decide the opponent and stage in the next.
    void SetUp() override { tt::resetAllRecords(); }
    void start(int w = 480, int h = 270) {
        Shell::start(w, h);
        frames(121);  // the splash, which takes the touches, is gone 2 s after loading
        // The node tree owns both the host and the page; the fixture keeps plain pointers to them.
        // The page is a child of the host so that the events it sends arrive there.
        host = root()->addChild(std::make_unique<gt::OverlayHost>());
        page = host->addChild(std::make_unique<typename P::Page>());
        services::GAtrack::track.setService(std::make_unique<pv::test::RecordingAnalytics>(analytics), "UA-TEST");
        services::GAtrack::track.init();
        // Clearing after init drops whatever the setup itself recorded, so tests can compare the
        // whole list with their own presses.
        analytics.clear();
    }
    void TearDown() override {
        // The recording service writes into the analytics member of this fixture, so it is let go
        // while that vector still exists.
        services::GAtrack::track.release();
        Shell::TearDown();
        tt::resetAllRecords();
    }
    static Data& record() { return Data::key; }

    // The container's showing of the page between two matches.
    void show() {
        // Hiding first makes the next line a real change from hidden to shown even when the page
        // is already up. The page takes its opponent, stage and texts from the record on that
        // change, so edits to the record are not seen until this runs.
        page->setVisible(false);
        page->setVisible(true);
        frames(1);
    }
    void press(Button* b) {
        // A failed assertion here returns from press() only; the calling test carries on with the
        // failure noted.
        ASSERT_NE(b, nullptr);
        gt::tap(*app, *b);
        frames(1);
    }
    // The match against the opponent the page chose, as the match screen plays
    // it: the interrupt kept at the start, the stage rule at the end.
    std::string play(Driver& d, bool won) {
        auto& r = record();
        // The opponent must have been chosen by a showing before this, because it is copied from
        // currentOppId as the side being played.
        r.interruptTargetScore = 40;
        r.interruptOppId = r.currentOppId;
        // endMatch applies the result and returns the state text that closeMatch needs, so the two
        // calls cannot change places.
        const std::string state = d.endMatch(won, won ? 0.6 : 0.4);
        d.closeMatch(state, 25);
        return state;
    }
    // Plays runs until `wanted` holds on a showing of the page; false if no seed gets there.
    bool reach(const std::function<bool()>& wanted, int seeds = 200) {
        // Each seed gives a different but repeatable run from an empty record, so a stage found
        // once is found again on the next test run. The search starts from seed 1 on every call
        // and discards the run that was in the record.
        for (int seed = 1; seed <= seeds; ++seed) {
            app->random().reseed(uint64_t(seed) * 7919);
            record().resetAllData();
            Driver d(app->random());
            // Walks through the teams as the seed grows: with eight teams, seed 1 plays team 2,
            // seed 7 team 8 and seed 8 team 1.
            d.startRun(1 + seed % int(record().teamPoolA.size()), 5, 1);
            // A team id of 0 marks a run that is over. The limit of 40 matches keeps a run that
            // never ends from hanging the test.
            for (int m = 0; m < 40 && record().currentTeamId != 0; ++m) {
                show();
                // The condition is asked after the showing and before the match, so on success the
                // page and the record agree and the wanted match is still to be played.
                if (wanted()) return true;
                // Winning about three matches in five gives both good and middling seasons, which
                // is how the different knock-out ties come to be reached.
                play(d, app->random().next() < 0.6);
            }
        }
        return false;
    }
    std::string logoOf(int id) {
        // Team ids count from one and the flag list from zero, so team 2 reads entry 1. An id of 0
        // or one past the list throws instead of giving a wrong logo.
        return teamLogoName(record().mode().logoFolder, record().teamFlagIds.at(size_t(id) - 1));
    }
    Node* card(const std::string& n) { return page->card(n); }
    std::vector<std::string> cardNames() {
        // Only a league has the Eliminator card, eTeam_mc. The cup uses the two q cards for its
        // semi-finals.
        if constexpr (kLeague<P>) return {"q1Team_mc", "q2Team_mc", "eTeam_mc", "fTeam_mc"};
        else return {"q1Team_mc", "q2Team_mc", "fTeam_mc"};
    }
    // The visible dark box names.
    std::vector<std::string> marked() {
        // Name and size go into one string, such as "leftDark 400x360", so a single comparison
        // checks which boxes show, how many and how large. Sizes are cut to whole numbers.
        std::vector<std::string> out;
        for (Node* b : page->boxes())
            if (b->visible())
                out.push_back(b->name + " " + std::to_string(int(b->width())) + "x" + std::to_string(int(b->height())));
        return out;
    }
    static std::string textOf(const Node* n, const char* part) { return BaseLevelScreen::textOf(n, part); }
    static std::string textureOf(const Node* n, const char* part) { return BaseLevelScreen::textureOf(n, part); }

    // Both pointers stay valid from start() until the shell is torn down; before start() they are
    // null.
    gt::OverlayHost* host = nullptr;
    typename P::Page* page = nullptr;
    // Filled by the recording service, one line of text for each event.
    std::vector<std::string> analytics;
};

using Pages = ::testing::Types<Kro19Page, Kro18Page, Qv19Page>;
// Gives googletest a readable suffix for each season in the test names, in place of the bare index
// of the type.
class PageNames {
public:
    template <class T>
    static std::string GetName(int) {
        if constexpr (std::is_same_v<T, Kro19Page>) return "Kro19";
        else if constexpr (std::is_same_v<T, Kro18Page>) return "Kro18";
        else return "Qv19";
    }
};
TYPED_TEST_SUITE(LevelPage, Pages, PageNames);

TEST(LevelPageRunRate, SumPerMatchWithTwoDecimalsAndZeroAsZero) {
    struct Case {
        double sum;
        int played;
        const char* shown;
    };
    // The sum is divided by the matches played: 1.4 over 3 is 0.4667, shown as "0.47". A sum of
    // zero is a plain "0", also with no match played, where a division would have no result. A
    // tiny negative, -0.001 over 2, rounds to "0.00" and must not keep its minus sign.
    const Case cases[] = {{1.4, 3, "0.47"},   {0, 3, "0"},    {0, 0, "0"},        {0, 14, "0"},
                          {-3.6, 3, "-1.20"}, {2, 1, "2.00"}, {-0.001, 2, "0.00"}};
    for (const Case& c : cases)
        EXPECT_EQ(BaseLevelScreen::runRateText(c.sum, c.played), c.shown) << c.sum << " over " << c.played;
}

TYPED_TEST(LevelPage, ANewRunShowsUndecidedCardsZerosAndTheFirstPage) {
    this->start();
    auto& r = this->record();
    // Sets up a new run by hand: a team and the overs on an otherwise empty record, without the
    // driver.
    r.currentTeamId = 2;
    r.selectedOver = 5;
    this->show();

    for (const std::string& n : this->cardNames()) {
        Node* c = this->card(n);
        ASSERT_NE(c, nullptr) << n;
        for (const char* part : {"name1", "name2"}) EXPECT_EQ(this->textOf(c, part), "TBD") << n;
        for (const char* part : {"img1", "img2"}) EXPECT_EQ(this->textureOf(c, part), TypeParam::placeholder) << n;
    }
    ASSERT_EQ(this->page->rows().size(), r.teamPoolA.size());
    for (Node* row : this->page->rows()) {
        for (const char* part : {"match", "won", "loss", "runrate", "points"}) EXPECT_EQ(this->textOf(row, part), "0");
        // Team 2 is entry 1 of the names. Comparing both ways checks that the player's row is
        // green and that no other row is.
        const bool mine = this->textOf(row, "tName") == r.teamNames[1];
        EXPECT_EQ(this->textureOf(row, "bg") == "level/bg_green", mine);
    }
    EXPECT_EQ(this->page->pagePlace(), 1);
    EXPECT_EQ(this->page->caption(), captions<TypeParam>().front());
    EXPECT_FALSE(this->page->leftArrow()->enabled());
    EXPECT_DOUBLE_EQ(this->page->leftArrow()->alpha(), 0.5);
    EXPECT_TRUE(this->page->rightArrow()->enabled());
    EXPECT_DOUBLE_EQ(this->page->rightArrow()->alpha(), 1);

    // The opponent on the panel is the one written for the match.
    const int opp = r.currentOppId;
    EXPECT_NE(opp, 2);
    EXPECT_TRUE(r.mode().hasTeam(opp));
    EXPECT_TRUE(this->page->playButton()->visible());
    EXPECT_EQ(this->page->playerLogo()->texture().name(), this->logoOf(2));
    EXPECT_EQ(this->page->opponentLogo()->texture().name(), this->logoOf(opp));
    EXPECT_EQ(this->page->finalCup()->texture().name(), std::string(TypeParam::prefix) + "_5over");
}

TYPED_TEST(LevelPage, OpponentsFollowTheStageOverManySeasons) {
    this->start();
    auto& r = this->record();
    const int meetings = r.mode().meetings;
    int playoffShowings = 0;
    for (int seed = 1; seed <= 30; ++seed) {
        this->app->random().reseed(uint64_t(seed));
        typename TestFixture::Driver d(this->app->random());
        // The thirty seeds go round the teams, and the last argument of startRun alternates
        // between 1 and 2.
        const int me = 1 + seed % int(r.teamPoolA.size());
        d.startRun(me, 2, 1 + seed % 2);
        // The same page object serves all the seasons, so the first showing of each run is where
        // texts left from the season before would appear.
        bool newRun = true;
        for (int m = 0; m < 40 && r.currentTeamId != 0; ++m) {
            this->show();
            const int opp = r.currentOppId;
            SCOPED_TRACE("seed " + std::to_string(seed) + " match " + std::to_string(m));
            ASSERT_NE(opp, me);
            ASSERT_TRUE(r.mode().hasTeam(opp));
            if (newRun) {
                // Nothing of the last run's cards shows in a new one.
                for (const std::string& n : this->cardNames()) ASSERT_EQ(this->textOf(this->card(n), "name1"), "TBD");
                newRun = false;
            }
            if (r.currentState == 1) {
                // The coming match is not in the completed list yet, so the opponent must still
                // have a meeting left. With two meetings allowed, it may be listed once at most.
                ASSERT_LT(std::count(r.completedPoolGameId.begin(), r.completedPoolGameId.end(), opp), meetings);
            } else {
                // Past the first stage nothing is drawn: the tie in the record fixes the opponent.
                ASSERT_EQ(opp, r.playoffOpponent());
                ++playoffShowings;
            }
            EXPECT_EQ(this->page->pagePlace(), r.currentState);
            EXPECT_EQ(this->page->caption(), captions<TypeParam>().at(size_t(r.currentState) - 1));

            // A match started and broken off comes back against the same side.
            if (m % 5 == 2) {
                // Done at matches 2, 7, 12 and so on. A second showing would normally draw again
                // and could pick another side; the interrupt fields hold it to the same one.
                r.interruptOppId = opp;
                r.interruptTargetScore = 33;
                this->show();
                ASSERT_EQ(r.currentOppId, opp);
                r.interruptOppId = 0;
                r.interruptTargetScore = 0;
            }
            this->play(d, this->app->random().next() < 0.7);
        }
    }
    // Guards the test itself: if hardly any run got past the first stage, the knock-out checks
    // above would pass without having looked at much.
    EXPECT_GT(playoffShowings, 10);
}

TYPED_TEST(LevelPage, TheOpponentIsDrawnFromTheGamesRandomSource) {
    this->start();
    auto& r = this->record();
    r.currentTeamId = 1;
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        // Seeding alike before two showings must give the same opponent twice. A draw from any
        // other random source would break this for some seed.
        this->app->random().reseed(seed);
        this->show();
        const int first = r.currentOppId;
        this->app->random().reseed(seed);
        this->show();
        EXPECT_EQ(r.currentOppId, first) << "seed " << seed;
        seen.insert(first);
    }
    // Every other team comes up.
    EXPECT_EQ(seen.size(), r.teamPoolA.size() - 1);
    EXPECT_FALSE(seen.count(1));
}

TYPED_TEST(LevelPage, TheStagesOpenOnTheirPages) {
    this->start();
    auto& r = this->record();
    if constexpr (kLeague<TypeParam>) {
        // A function and not a stored id, because each reach() starts new runs and may end with
        // the player on another team.
        const auto p = [&] { return r.currentTeamId; };
        // Seeded 1st or 2nd: Qualifier 1.
        ASSERT_TRUE(this->reach([&] { return r.currentState == 2 && r.inQualifier1(p()); }));
        EXPECT_EQ(r.currentOppId, otherSide(r.q1TeamA, r.q1TeamB, p()));
        EXPECT_EQ(this->page->caption(), "Preliminary");
        // Qualifier 1 and the Eliminator are both played at stage 2 and darken the same box; the
        // box moves to the right only for Qualifier 2.
        EXPECT_EQ(this->marked(), std::vector<std::string>{"leftDark 400x360"});
        EXPECT_EQ(this->textOf(this->card("q1Team_mc"), "name1"), r.teamNames.at(size_t(r.q1TeamA) - 1));
        EXPECT_EQ(this->textOf(this->card("q2Team_mc"), "name1"), "TBD");
        // Seeded 3rd or 4th: the Eliminator.
        ASSERT_TRUE(this->reach([&] { return r.currentState == 2 && r.inEliminator(p()); }));
        EXPECT_EQ(r.currentOppId, otherSide(r.eTeamA, r.eTeamB, p()));
        EXPECT_EQ(this->page->pagePlace(), 2);
        EXPECT_EQ(this->marked(), std::vector<std::string>{"leftDark 400x360"});
        // Qualifier 2.
        ASSERT_TRUE(this->reach([&] { return r.currentState == 3; }));
        EXPECT_EQ(r.currentOppId, otherSide(r.q2TeamA, r.q2TeamB, p()));
        EXPECT_EQ(this->page->caption(), "Preliminary");
        EXPECT_EQ(this->marked(), std::vector<std::string>{"rightDark 400x180"});
        // Stage 3 comes after the stage 2 ties are settled, so the card that read "TBD" above has
        // a team by now.
        EXPECT_NE(this->textOf(this->card("q2Team_mc"), "name1"), "TBD");
        // The Final.
        ASSERT_TRUE(this->reach([&] { return r.currentState == 4; }));
        EXPECT_EQ(this->page->caption(), "Final");
        EXPECT_EQ(this->marked(), std::vector<std::string>{"leftDark 400x360"});
        EXPECT_EQ(r.currentOppId, r.finalTeamA == p() ? r.finalTeamB : r.finalTeamA);
        EXPECT_TRUE(this->page->rightArrow()->alpha() == 0.5 && !this->page->rightArrow()->enabled());
    } else {
        ASSERT_TRUE(this->reach([&] { return r.currentState == 2; }));
        EXPECT_EQ(this->page->caption(), "Knock-out stage");
        EXPECT_EQ(this->marked(), std::vector<std::string>{"leftDark 800x270"});
        // Read after reach(), which decides the team, and used up before the next reach() replaces
        // the run.
        const int p = r.currentTeamId;
        EXPECT_EQ(r.currentOppId,
                  r.inSemiFinal1(p) ? otherSide(r.s1TeamA, r.s1TeamB, p) : otherSide(r.s2TeamA, r.s2TeamB, p));
        // In the cup the card named q1Team_mc shows the first semi-final, with side A in name1 and
        // side B in name2.
        EXPECT_EQ(this->textOf(this->card("q1Team_mc"), "name2"), r.teamNames.at(size_t(r.s1TeamB) - 1));
        EXPECT_EQ(this->textOf(this->card("fTeam_mc"), "name1"), "TBD");
        ASSERT_TRUE(this->reach([&] { return r.currentState == 3; }));
        EXPECT_EQ(this->page->caption(), "Final");
        EXPECT_EQ(r.currentOppId, otherSide(r.finalTeamA, r.finalTeamB, r.currentTeamId));
        EXPECT_NE(this->textOf(this->card("fTeam_mc"), "name1"), "TBD");
    }
}

TYPED_TEST(LevelPage, PagingShowsEachStageAndKeepsTheOpponent) {
    this->start();
    auto& r = this->record();
    r.currentTeamId = 3;
    this->show();
    const int opp = r.currentOppId;
    const auto all = captions<TypeParam>();
    // Starts with the caption of the opening page, so one press fewer than there are pages
    // completes the list: three presses in a league, two in the cup.
    std::vector<std::string> seen{this->page->caption()};
    for (size_t i = 1; i < all.size(); ++i) {
        EXPECT_TRUE(this->page->rightArrow()->enabled());
        this->press(this->page->rightArrow());
        seen.push_back(this->page->caption());
        EXPECT_TRUE(this->page->leftArrow()->enabled());
        EXPECT_DOUBLE_EQ(this->page->leftArrow()->alpha(), 1);
    }
    EXPECT_EQ(seen, all);
    EXPECT_EQ(this->page->pagePlace(), this->page->lastPage());
    EXPECT_FALSE(this->page->rightArrow()->enabled());
    EXPECT_DOUBLE_EQ(this->page->rightArrow()->alpha(), 0.5);
    this->press(this->page->rightArrow());  // disabled: nothing happens
    EXPECT_EQ(this->page->pagePlace(), this->page->lastPage());
    // In the league or group stage every knock-out card is still undecided.
    for (const std::string& n : this->cardNames()) EXPECT_EQ(this->textOf(this->card(n), "name2"), "TBD");
    this->press(this->page->leftArrow());
    EXPECT_EQ(this->page->caption(), all[all.size() - 2]);
    // Paging only changes the view. The opponent chosen at the showing is the one the match will
    // use, so it must not be drawn again here.
    EXPECT_EQ(r.currentOppId, opp);
    EXPECT_TRUE(this->page->playButton()->visible());

    // One view at a time.
    int shown = 0;
    for (Node* v : this->page->views()) shown += v->visible();
    EXPECT_EQ(shown, 1);

    const size_t pagings = this->analytics.size();
    // The presses to the right number one less than the pages, the press on the dead arrow records
    // nothing, and one press to the left follows: 3 + 1 = 4 in a league, 2 + 1 = 3 in the cup.
    EXPECT_EQ(pagings, all.size());
    // rfind with position 0 can match at the start only, so this is a test for the prefix.
    for (const std::string& a : this->analytics) EXPECT_TRUE(a.rfind("event LevelPage.", 0) == 0) << a;
    EXPECT_EQ(this->analytics.back(), "event LevelPage.leftBtn|Button");
}

TYPED_TEST(LevelPage, PlayAndBackTellTheContainerAndOnlyWhileShown) {
    this->start();
    this->record().currentTeamId = 1;
    this->show();
    this->press(this->page->playButton());
    this->press(this->page->backButton());
    EXPECT_EQ(this->host->events, (std::vector<std::string>{"start_game", "menu_page"}));
    EXPECT_EQ(this->analytics,
              (std::vector<std::string>{"event LevelPage.playBtn|Button", "event LevelPage.backBtn|Button"}));

    // A hidden page hears nothing, even a press that reaches its button.
    this->page->setVisible(false);
    // Sends the event from the button directly, past the touch handling, so it is the page's own
    // listening that is tested. The host must still hold just the two events from before.
    this->page->playButton()->dispatchEventWith("triggered", true);
    EXPECT_EQ(this->host->events.size(), 2u);
}

TYPED_TEST(LevelPage, AShowingSwapsPicturesAndTextsOnly) {
    this->start();
    auto& r = this->record();
    r.currentTeamId = 1;
    // Counts a node and everything below it. It is a std::function because a lambda held in auto
    // could not call itself by name.
    std::function<size_t(const Node&)> count = [&](const Node& n) {
        size_t c = 1;
        for (auto& ch : n.children()) c += count(*ch);
        return c;
    };
    this->show();
    const size_t nodes = count(*this->page);
    typename TestFixture::Driver d(this->app->random());
    // Each round changes the table, and a long enough run of wins changes the cards. If a showing
    // added nodes instead of refilling the old ones, the count would grow with every round.
    for (int m = 0; m < 6 && r.currentTeamId != 0; ++m) {
        this->play(d, true);
        this->show();
    }
    EXPECT_EQ(count(*this->page), nodes);
}

TYPED_TEST(LevelPage, TheTableTitleSitsInsideItsFramedHeader) {
    if constexpr (kLeague<TypeParam>) GTEST_SKIP() << "the league table has no title";
    this->start();
    this->record().currentTeamId = 1;
    this->show();
    // Searches depth first and returns the first node of that name. The column text is later
    // looked up from the header node, not from the page, so that a node called "header" elsewhere
    // cannot be picked.
    std::function<Node*(Node&, const std::string&)> find = [&](Node& n, const std::string& name) -> Node* {
        if (n.name == name) return &n;
        for (auto& c : n.children())
            if (Node* f = find(*c, name)) return f;
        return nullptr;
    };
    Node* title = find(*this->page, "gATxt");
    Node* header = find(*this->page, "matchHeader");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(header, nullptr);
    // The nodes have different parents, so their bounds are all taken in the page's coordinates
    // before they are compared.
    const Rect t = title->boundsIn(this->page), h = header->boundsIn(this->page);
    // Clear of the frame's rounded end, and short of the first column.
    EXPECT_GE(t.x, h.x + 8);
    EXPECT_GE(t.y, h.y);
    EXPECT_LE(t.y + t.height, h.y + h.height + 0.5);
    Node* headerText = find(*header, "header");
    ASSERT_NE(headerText, nullptr);
    const Rect m = headerText->boundsIn(this->page);
    EXPECT_LE(t.x + t.width, m.x);
}

// The header is one text; the rows follow it at the table's pitch (league 42
// from 33 below the view's top, cup 45 from 30), each number under its word.
TYPED_TEST(LevelPage, TheHeaderIsOneTextAndTheRowsFollowAtTheTablesPitch) {
    this->start();
    this->show();
    const auto& rows = this->page->rows();
    // Ten places mean the cup, which lays them out in two columns of five. The expected header
    // text, offsets and pitch below all hang on this.
    const bool cup = rows.size() == 10;
    const std::string expected = cup ? " M   W   L   R.R  Pts" : " M   W   L    R.R   Pts";
    Node* header = rows.front()->parent()->getChildByName("matchHeader");
    ASSERT_NE(header, nullptr);
    auto* text = dynamic_cast<TextField*>(header->getChildByName("header"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), expected);
    const double top = header->y() - 4;  // the header sits 4 below the view's top
    const double first = cup ? 30 : 33, pitch = cup ? 45 : 42;
    const size_t perColumn = cup ? 5 : 8;
    // The remainder starts a new column at the top again. In the cup, place 6 has index 5 and sits
    // at 30 like place 1, and place 10 at 30 + 4 * 45 = 210; place 8 of a league sits at 33 + 7 *
    // 42 = 327.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_DOUBLE_EQ(rows[i]->y(), top + first + pitch * double(i % perColumn)) << "place " << i + 1;
    // "M" and "Pts" stand over the played and points numbers.
    const Rect h = text->boundsIn(nullptr);
    // The centre of each number must fall within the drawn width of the header. The width of the
    // text is used, as the field around it can be wider than its words.
    for (const char* part : {"match", "points"}) {
        const Rect c = rows.front()->getChildByName(part)->boundsIn(nullptr);
        EXPECT_GE(c.x + c.width / 2, h.x) << part;
        EXPECT_LE(c.x + c.width / 2, h.x + text->textWidth()) << part;
    }
    // Black on every orange place.
    for (size_t i = 4; i < rows.size(); ++i)
        EXPECT_EQ(dynamic_cast<TextField*>(rows[i]->getChildByName("points"))->format().color, 0x000000u) << i;
}

TYPED_TEST(LevelPage, TheTableInTableOrderWithRunRates) {
    this->start();
    auto& r = this->record();
    r.currentTeamId = 4;
    typename TestFixture::Driver d(this->app->random());
    for (int m = 0; m < 3; ++m) {
        this->show();
        // Win, loss, win: the own team has three matches behind it, which the run rate check below
        // divides by.
        this->play(d, m != 1);
    }
    // A sum of 1.4 after 3 matches.
    auto& mine = r.teamPoolA_data.at(4);
    // Changes the record through a reference, after the last match so that no result is added on
    // top. The page shows the new value only after the showing that follows.
    mine.runrate = 1.4;
    this->show();
    // Sorted with the game's own rule, so the test checks that the page keeps that order, not what
    // the order should be.
    const auto order = setSorting(r.teamPoolA_data);
    const auto& rows = this->page->rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const TeamPoolRow& t = order[i];
        EXPECT_EQ(this->textOf(rows[i], "tName"), r.teamNames.at(size_t(t.id) - 1)) << "place " << i + 1;
        EXPECT_EQ(this->textOf(rows[i], "won"), std::to_string(t.win));
        EXPECT_EQ(this->textOf(rows[i], "points"), std::to_string(t.points));
        EXPECT_EQ(this->textureOf(rows[i], "img"), this->logoOf(t.id));
        // The player's own green wins over the colour of the place. Otherwise the first four
        // places are blue and the rest orange.
        const std::string strip = t.id == 4 ? "level/bg_green" : i < 4 ? "level/bg_blue" : "level/bg_orange";
        EXPECT_EQ(this->textureOf(rows[i], "bg"), strip) << "place " << i + 1;
        if (t.id == 4) {
            EXPECT_EQ(t.played, 3);
            EXPECT_EQ(this->textOf(rows[i], "runrate"), "0.47");
        }
        // The text colour is the place's: white on the places that go through.
        auto* name = dynamic_cast<TextField*>(rows[i]->getChildByName("tName"));
        EXPECT_EQ(name->format().color, i < 4 ? 0xFFFFFFu : 0x000000u);
    }
}

TYPED_TEST(LevelPage, TheTrophyOfEveryOversSettingAtBothSkills) {
    this->start();
    auto& r = this->record();
    for (int overs : {2, 5, 10}) {
        for (uint32_t level : {1u, 2u}) {
            // Clears the record for each pair, so that nothing from the last setting can influence
            // the picture. The skill is not part of the expected name: both skills at 10 overs
            // give the same cup.
            r.resetAllData();
            r.currentTeamId = 2;
            r.selectedOver = overs;
            r.selectedLevel = level;
            this->show();
            EXPECT_EQ(this->page->finalCup()->texture().name(),
                      std::string(TypeParam::prefix) + "_" + std::to_string(overs) + "over")
                << overs << " overs, skill " << level;
        }
    }
}

TYPED_TEST(LevelPage, ADamagedRecordWithoutOpponentHidesPlay) {
    this->start();
    auto& r = this->record();
    r.currentTeamId = 2;
    // Every team met as often as the stage allows, yet still in the stage.
    for (int id : r.teamPoolA)
        for (int k = 0; k < r.mode().meetings; ++k) r.completedPoolGameId.push_back(id);
    // With each team used up there is nobody left to draw, and the page must answer with opponent
    // 0 and no Play button instead of drawing for ever or repeating a team.
    this->show();
    EXPECT_EQ(r.currentOppId, 0);
    EXPECT_FALSE(this->page->playButton()->visible());
    EXPECT_EQ(this->page->opponentLogo()->texture().name(), TypeParam::placeholder);

    // A knock-out stage whose ties hold ids of no team, and a player of none.
    r.completedPoolGameId.assign(size_t(r.mode().matchesEach), 1);
    // The completed list now has the full number of matches, so the record looks like a finished
    // first stage, while the player, 99, is in none of the ties.
    r.currentState = 2;
    r.currentTeamId = 99;
    this->show();
    EXPECT_EQ(r.currentOppId, 0);
    EXPECT_FALSE(this->page->playButton()->visible());
    EXPECT_EQ(this->page->playerLogo()->texture().name(), TypeParam::placeholder);
    // A stage beyond the last page is brought back to the last page, so no view is looked up out
    // of range.
    r.currentState = 42;
    this->show();
    EXPECT_EQ(this->page->pagePlace(), this->page->lastPage());

    // A sound record brings Play back.
    r.resetAllData();
    // The same page object recovers: hiding Play for a bad record must not outlast that record.
    r.currentTeamId = 2;
    this->show();
    EXPECT_NE(r.currentOppId, 0);
    EXPECT_TRUE(this->page->playButton()->visible());
}

// Pictures of the pages for looking at: set PV_SHOT_DIR to get them.
TYPED_TEST(LevelPage, Screenshots) {
    const char* shotDir = std::getenv("PV_SHOT_DIR");
    if (!shotDir) GTEST_SKIP() << "PV_SHOT_DIR not set";
    for (auto [w, h] : {std::pair{960, 540}, std::pair{1280, 960}, std::pair{2340, 1080}}) {
        // Every window size needs a new app. The qualified call runs only the shell's part of the
        // teardown, so the records are cleared separately before the next start.
        this->Shell::TearDown();
        tt::resetAllRecords();
        this->start(w, h);
        auto& r = this->record();
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        const std::string base = std::string(shotDir) + "/" + TypeParam::prefix + "_";
        r.currentTeamId = 2;
        r.selectedOver = 10;
        this->show();
        this->frames(2);
        this->app->screenshot(base + "new_" + size + ".png");
        // Six completed matches with the stage still at 1 give a table that is partly filled.
        ASSERT_TRUE(this->reach([&] { return r.currentState == 1 && r.completedPoolGameId.size() == 6; }));
        this->frames(2);
        this->app->screenshot(base + "mid_" + size + ".png");
        ASSERT_TRUE(this->reach([&] { return r.currentState == 2; }));
        this->frames(2);
        this->app->screenshot(base + "knockout_" + size + ".png");
        // For the cup stage 3 is already the Final, which the last picture covers.
        if (kLeague<TypeParam>) {
            ASSERT_TRUE(this->reach([&] { return r.currentState == 3; }));
            this->frames(2);
            this->app->screenshot(base + "q2_" + size + ".png");
        }
        // The last page number is also the last stage number, 4 in a league and 3 in the cup, so
        // one condition finds the Final of either.
        ASSERT_TRUE(this->reach([&] { return r.currentState == this->page->lastPage(); }));
        this->frames(2);
        this->app->screenshot(base + "final_" + size + ".png");
    }
}

}  // namespace
