// The desktop social network: the local profile file, the device credentials,
// the drawn sign-in and share sheets, and sign-in through them on a headless
// game against the stand-in game server's sign-in on loopback.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "ServerProcess.hpp"
#include "ShellFixture.hpp"
#include "game/services/GGames.hpp"
#include "game/services/social/DesktopShareSheets.hpp"
#include "game/services/social/DesktopSocial.hpp"
#include "game/services/social/DeviceCredentials.hpp"
#include "game/services/social/LocalProfile.hpp"
#include "game/services/social/LocalSocialNetwork.hpp"
#include "game/services/social/SocialSheet.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/ToastLumo.hpp"
#include "platform/display/TextField.hpp"
#include "platform/net/SignedToken.hpp"
#include "platform/ui/Dialogs.hpp"
#include "../support/TempDir.hpp"

using namespace pv;
using namespace pv::game;
using namespace pv::game::services;
using pv::game::test::Shell;
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- the file

TEST(LocalProfile, MadeOnFirstUseThenReadBack) {
    // TempDir gives the test a folder of its own. The profile path goes through "sub", which does
    // not exist yet, so making the profile has to make its folder too.
    pv::test::TempDir tmp;
    const auto file = tmp.path() / "sub" / "social-profile.json";
    // A missing file is not an error: there is no profile and the error text is empty. Callers
    // tell "none yet" from "cannot be used" by that text.
    EXPECT_FALSE(readLocalProfile(file).profile);
    EXPECT_EQ(readLocalProfile(file).error, "");

    auto made = loadOrCreateLocalProfile(file);
    ASSERT_TRUE(made.profile) << made.error;
    EXPECT_EQ(made.profile->id.size(), 15u);
    EXPECT_TRUE(isUsableSocialId(made.profile->id));
    EXPECT_EQ(made.profile->name, "Player");

    auto again = loadOrCreateLocalProfile(file);
    ASSERT_TRUE(again.profile);
    // The second call must read the file and not draw a new id, or the player would become
    // somebody else at each start.
    EXPECT_EQ(again.profile->id, made.profile->id);
    // The exact listing also shows that writing the file leaves no temporary file beside it.
    EXPECT_EQ(pv::test::listing(file.parent_path()), std::set<std::string>{"social-profile.json"});
}

TEST(LocalProfile, TheFileTheyEditedIsTaken) {
    pv::test::TempDir tmp;
    const auto file = tmp.path() / "p.json";
    // The id is far shorter than the 15 characters of a made one and is still taken. The member
    // "x" is unknown and does not make the file unusable.
    pv::test::writeBytes(file, R"({"id":"42","name":"Asha","email":"asha@mail.example","location":"Chennai","x":1})");
    auto r = loadOrCreateLocalProfile(file);
    ASSERT_TRUE(r.profile);
    EXPECT_EQ(r.profile->id, "42");
    EXPECT_EQ(r.profile->name, "Asha");
    EXPECT_EQ(r.profile->email, "asha@mail.example");
    EXPECT_EQ(r.profile->location, "Chennai");
}

TEST(LocalProfile, AnUnusableFileIsAnErrorAndIsLeftAlone) {
    // The cases cover text that is no JSON, JSON that is no object, and an id that is missing,
    // empty, written with path characters, a number, or 65 characters long. The last one has a
    // good id and is refused for its 70000 bytes of padding.
    const std::string bad[] = {
        "not json",
        "[1,2]",
        R"({"name":"No id"})",
        R"({"id":""})",
        R"({"id":"12/../34"})",
        R"({"id":12})",
        R"({"id":")" + std::string(65, '1') + R"("})",
        R"({"id":"1","pad":")" + std::string(70000, 'x') + R"("})",
    };
    for (const std::string& text : bad) {
        // Only the start of the text goes into the trace, so a failing long case does not flood
        // the output.
        SCOPED_TRACE(text.substr(0, 40));
        pv::test::TempDir tmp;
        const auto file = tmp.path() / "p.json";
        pv::test::writeBytes(file, text);
        auto r = loadOrCreateLocalProfile(file);
        EXPECT_FALSE(r.profile);
        EXPECT_FALSE(r.error.empty());
        // Nothing is written over the player's file: a new profile in its place would lose an id
        // that a small correction could bring back.
        EXPECT_EQ(pv::test::readBytes(file), text);
    }
}

TEST(LocalProfile, NamesAndOtherFieldsOfTheWrongKindAreEmpty) {
    pv::test::TempDir tmp;
    const auto file = tmp.path() / "p.json";
    // Letters, an underscore and a hyphen are fine in an id. The name is a number and the email is
    // null, and both read as empty instead of making the profile fail.
    pv::test::writeBytes(file, R"({"id":"a_b-9","name":5,"email":null})");
    auto r = readLocalProfile(file);
    ASSERT_TRUE(r.profile);
    // "Player" is given to a profile that is newly made, not to one that was read without a usable
    // name.
    EXPECT_EQ(r.profile->name, "");
    EXPECT_EQ(r.profile->email, "");
}

TEST(DesktopSheets, WebAddressesCarryTheTextEncoded) {
    // Each reserved character becomes a percent code: the space %20, the ampersand %26, the line
    // break %0A and the colon %3A. A bare ampersand would end the text parameter early.
    EXPECT_EQ(DesktopShareSheets::tweetUrl("A & B\n4s: 61"),
              "https://twitter.com/intent/tweet?text=A%20%26%20B%0A4s%3A%2061");
    EXPECT_EQ(DesktopShareSheets::mailUrl("x=y?"), "mailto:?body=x%3Dy%3F");
}

// Gives the permission bits, or 0 when the file cannot be looked up, so a missing file cannot pass
// for 0600.
unsigned modeOf(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(DeviceCredentials, OnePerIdKeptForTheUserOnly) {
    pv::test::TempDir tmp;
    DeviceCredentials creds(tmp.path() / DeviceCredentials::FILE_NAME);
    // held only looks: for an id without a credential it gives an empty text. forId makes the
    // credential when there is none.
    EXPECT_EQ(creds.held("42"), "");
    std::string error;
    const std::string first = creds.forId("42", error);
    ASSERT_EQ(first.size(), 64u) << error;
    // The same id gets the same credential again. The server ties an id to the credential it first
    // saw, so a changed one would lock the player out.
    EXPECT_EQ(creds.forId("42", error), first);
    EXPECT_EQ(creds.held("42"), first);
    const std::string other = creds.forId("43", error);
    EXPECT_NE(other, first);
    EXPECT_EQ(modeOf(creds.file()), 0600u);
    // The one file holds the credentials of both ids, and no temporary copy stays in the folder.
    EXPECT_EQ(pv::test::listing(tmp.path()), std::set<std::string>{DeviceCredentials::FILE_NAME});
}

TEST(DeviceCredentials, AFileThatCannotBeReadIsKeptAsideAndNotOverwritten) {
    // Besides broken JSON there are values of the wrong kind: an object or a number where the
    // credential text belongs. The last text is 70000 opening brackets, both very long and very
    // deeply nested.
    const std::string bad[] = {"not json", "[1]", R"({"42":{"deep":1}})", R"({"42":7})", std::string(70000, '[')};
    for (const std::string& text : bad) {
        SCOPED_TRACE(text.substr(0, 20));
        pv::test::TempDir tmp;
        DeviceCredentials creds(tmp.path() / DeviceCredentials::FILE_NAME);
        pv::test::writeBytes(creds.file(), text);
        std::string error;
        EXPECT_EQ(creds.forId("42", error).size(), 64u) << error;
        const auto names = pv::test::listing(tmp.path());
        // Two files are left: the new credentials file and the old one under another name. The
        // loop does not need to know that name; it compares whichever file is not FILE_NAME.
        ASSERT_EQ(names.size(), 2u);
        for (const auto& name : names) {
            if (name != DeviceCredentials::FILE_NAME) { EXPECT_EQ(pv::test::readBytes(tmp.path() / name), text); }
        }
    }
}

// ---------------------------------------------------------------- on a game

class LocalSocial : public Shell {
protected:
    // Keeps a server that the test has already made, so a test can put records on it before the
    // game starts. The address must be in the settings before start. A failed assertion returns
    // from this function only, so callers that must stop wrap it in ASSERT_NO_FATAL_FAILURE.
    void startGame() {
        if (!server) server = std::make_unique<pv::test::ServerProcess>(PV_BINARY_DIR "/pitchvale-gameserver");
        ASSERT_TRUE(server->running());
        settings["game-server"] = server->gateway();
        start();
        hookUp();
    }
    // To be called after each start or restart, as it fetches net anew and empties the log. Events
    // sent before this call are not in the log.
    void hookUp() {
        log.clear();
        net = dynamic_cast<LocalSocialNetwork*>(GGames::ins.network());
        ASSERT_NE(net, nullptr);
        for (const char* type : {GGames::FB_SIGNED_IN, GGames::FB_SIGNED_OUT})
            GGames::ins.addEventListener(type, [this](Event& e) { log.push_back(e.type); });
    }
    fs::path profileFile() const { return dir / "social-profile.json"; }
    // The listeners from hookUp hold this fixture, while GGames::ins is static and outlives it.
    // The game is taken down first, then the services are released.
    void TearDown() override {
        Shell::TearDown();
        GGames::ins.release();
    }
    // The sign-in waits for the server, so this runs the game until the id is set and gives false
    // if that does not happen. It watches the id and not the events, so tests that check the log
    // run a few more frames.
    bool signedIn() {
        return until([] { return !UserData::key.FB_ID.empty(); });
    }
    // The game started and the player signed in through the sheet.
    void startSignedIn() {
        // Without this wrapper a failed start would go on to use a null net.
        ASSERT_NO_FATAL_FAILURE(startGame());
        GGames::ins.signIn();
        ASSERT_TRUE(net->answerSignIn(SignInOutcome::Ok));
        ASSERT_TRUE(signedIn());
    }
    // An empty text means that no dialog is open, so comparing with "" checks that nothing was
    // shown.
    std::string openDialogText() {
        DialogLayer* dialogs = CommonMethods::fun.dialogs();
        return dialogs && dialogs->isOpen() ? dialogs->currentText() : std::string();
    }
    // The centre of a node in stage units.
    static Vec2 centre(Node* n) {
        // For a node at x 100 with a width of 40 the centre is at x 120.
        Rect b = n->boundsIn(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    void tap(Node* n) {
        // A name that find did not meet arrives here as null and fails the test instead of
        // crashing it.
        ASSERT_NE(n, nullptr);
        app->touch(1, TouchPhase::Began, centre(n));
        app->touch(1, TouchPhase::Ended, centre(n));
    }
    // Searches depth first, the root included, and gives the first match in child order. A null
    // root is allowed, so a sheet that is not open simply finds nothing.
    static Node* find(Node* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->name == name) return root;
        for (auto& c : root->children())
            if (Node* f = find(c.get(), name)) return f;
        return nullptr;
    }

    // Owned by the fixture and not by the game, so the server and its records stay while the game
    // restarts.
    std::unique_ptr<pv::test::ServerProcess> server;
    // Borrowed from GGames and not owned. It is stale once the game that made the network is gone,
    // until hookUp runs again.
    LocalSocialNetwork* net = nullptr;
    // The types of the sign-in events in the order they came, since the last hookUp.
    std::vector<std::string> log;
};

TEST_F(LocalSocial, FirstSignInRegistersADeviceCredentialAndGetsTheServersToken) {
    startGame();
    EXPECT_EQ(net->appId(), app->options().setting("social-app-id"));
    EXPECT_FALSE(GGames::ins.checkSignedIn());
    GGames::ins.signIn();
    ASSERT_NE(net->signInSheet(), nullptr);
    EXPECT_EQ(net->lastPermissions(), "public_profile,user_friends,email");
    // The last child of the stage is drawn on top, so nothing covers the sheet.
    EXPECT_EQ(app->stage().childAt(app->stage().numChildren() - 1), net->signInSheet());
    EXPECT_FALSE(fs::exists(profileFile()));  // not before the player goes on

    // This test goes through the drawn button; others use answerSignIn, which needs no touch.
    tap(find(net->signInSheet(), "okBtn"));
    frames(1);
    EXPECT_EQ(net->signInSheet(), nullptr);
    ASSERT_TRUE(signedIn());
    frames(2);
    EXPECT_EQ(log, std::vector<std::string>{"FB_SIGNED_IN"});
    ASSERT_TRUE(fs::exists(profileFile()));
    auto stored = nlohmann::json::parse(pv::test::readBytes(profileFile()));
    // The id in use must be the one written to the file, or the next run would sign in as somebody
    // else.
    EXPECT_EQ(UserData::key.FB_ID, stored["id"]);
    EXPECT_EQ(UserData::key.FB_NAME, "Player");
    EXPECT_TRUE(GGames::ins.checkSignedIn());

    // The credential of this device, for the user's eyes only.
    const fs::path credentials = dir / DeviceCredentials::FILE_NAME;
    EXPECT_EQ(modeOf(credentials), 0600u);
    EXPECT_EQ(net->credentials().held(UserData::key.FB_ID).size(), 64u);

    // The token is the server's: signed with the servers' secret for the id
    // signed in. It lives in memory only: no file of the data folder holds it.
    const std::string token = net->accessToken();
    ASSERT_FALSE(token.empty());
    const auto now = static_cast<int64_t>(std::time(nullptr));
    // The test knows the servers' secret and can check the token as a server would, for the id and
    // the present time.
    EXPECT_EQ(pv::checkSignedToken(pv::test::testSecret(), UserData::key.FB_ID, token, now), pv::TokenCheck::Valid);
    // The id is part of what is signed: the same token checked for another id fails on its
    // signature.
    EXPECT_EQ(pv::checkSignedToken(pv::test::testSecret(), "someone-else", token, now), pv::TokenCheck::BadSignature);
    // More than 3000 seconds must be left. A token lasts 3600, which leaves room for a slow run.
    EXPECT_GT(net->tokenExpiresAt(), now + 3000);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(pv::test::readBytes(entry.path()).find(token), std::string::npos) << entry.path();
    }

    // Signing out drops the token from memory as well, not just the signed-in state.
    GGames::ins.signOut();
    frames(2);
    EXPECT_EQ(net->accessToken(), "");
    EXPECT_EQ(log, (std::vector<std::string>{"FB_SIGNED_IN", "FB_SIGNED_OUT"}));
    EXPECT_FALSE(GGames::ins.checkSignedIn());
}

TEST_F(LocalSocial, AnEditedProfileNamingARegisteredPlayerIsRefusedAndStaysSignedOut) {
    // The server is made before the game so that another device can register the id 1001 first.
    // startGame then keeps this server.
    server = std::make_unique<pv::test::ServerProcess>(PV_BINARY_DIR "/pitchvale-gameserver");
    auto elsewhere = server->signInElsewhere("1001");
    ASSERT_TRUE(elsewhere && elsewhere->ok);
    startGame();
    pv::test::writeBytes(profileFile(), R"({"id":"1001","name":"Not Him","email":"","location":""})");
    GGames::ins.signIn();
    ASSERT_TRUE(net->answerSignIn(SignInOutcome::Ok));
    // A refusal never sets the id, so signedIn would wait in vain; the event is what tells that
    // the answer has come.
    ASSERT_TRUE(until([&] { return !log.empty(); }));
    EXPECT_EQ(log, std::vector<std::string>{"FB_SIGNED_OUT"});
    EXPECT_EQ(UserData::key.FB_ID, "");
    EXPECT_FALSE(GGames::ins.checkSignedIn());
    EXPECT_EQ(net->accessToken(), "");
    // The player is told why, in the server's words.
    EXPECT_EQ(openDialogText(), "This account is already signed in on another device.");
    EXPECT_EQ(net->lastError(), "This account is already signed in on another device.");
    EXPECT_NE(ToastLumo::instance.text(), "Facebook Login Failed!");  // it would cover the message
    // Asking again changes nothing: the server still holds the other device's credential.
    CommonMethods::fun.dialogs()->dismiss();
    GGames::ins.signIn();
    ASSERT_TRUE(net->answerSignIn(SignInOutcome::Ok));
    // The second refusal sends its own event, which makes two in the log.
    ASSERT_TRUE(until([&] { return log.size() == 2; }));
    EXPECT_EQ(UserData::key.FB_ID, "");
}

TEST_F(LocalSocial, TheSignInNeedsTheServerAndSaysSoWhenItCannotBeReached) {
    // No server is made here, so the test calls start and hookUp itself instead of startGame.
    settings["game-server"] = "http://127.0.0.1:9";  // nothing listens there
    start();
    hookUp();
    GGames::ins.signIn();
    ASSERT_TRUE(net->answerSignIn(SignInOutcome::Ok));
    ASSERT_TRUE(until([&] { return !log.empty(); }));
    EXPECT_EQ(log, std::vector<std::string>{"FB_SIGNED_OUT"});
    EXPECT_EQ(UserData::key.FB_ID, "");
    // No server answered, so the text is the network's own and not a server's message.
    EXPECT_EQ(openDialogText(), LocalSocialNetwork::kUnreachable);
}

TEST_F(LocalSocial, ASignInLastsAcrossARestartWithAFreshToken) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    const std::string id = UserData::key.FB_ID;
    // The user record is stored by hand here, because the next run learns the signed-in id from
    // it.
    root()->storeToSO("userData", UserData::key.getDynamicData());

    UserData::resetForTests();  // what the next run knows comes from its store
    restart();
    hookUp();
    // The id and the signed-in state are there right after the restart, before any token. The
    // token follows once the server has answered, hence the wait below.
    EXPECT_EQ(UserData::key.FB_ID, id);
    EXPECT_TRUE(net->authenticated());
    EXPECT_TRUE(GGames::ins.checkSignedIn());
    ASSERT_TRUE(until([&] { return !net->accessToken().empty(); }));
    EXPECT_EQ(
        pv::checkSignedToken(pv::test::testSecret(), id, net->accessToken(), static_cast<int64_t>(std::time(nullptr))),
        pv::TokenCheck::Valid);
    EXPECT_TRUE(log.empty());  // taken up quietly: no sign-in events, no dialog
    EXPECT_EQ(openDialogText(), "");
}

TEST_F(LocalSocial, AStaleTokenIsRenewedBeforeItIsHandedOut) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    // The expiry of the first token is the base for the times worked out further down.
    const int64_t expires = net->tokenExpiresAt();
    std::vector<std::string> got;
    GGames::ins.accessTokenFor(UserData::key.FB_ID, [&](const std::string& t) { got.push_back(t); });
    // The callback has run before accessTokenFor returns, so no frames are needed between the call
    // and this check.
    ASSERT_EQ(got.size(), 1u);  // still good: at once
    EXPECT_EQ(got[0], net->accessToken());
    GGames::ins.accessTokenFor("someone-else", [&](const std::string& t) { got.push_back(t); });
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], "");  // only the player's own

    // An hour later the token is about to end: the callers wait for the renewal.
    const int64_t later = expires - 30;
    // The clock is set to 30 seconds before the end. With an expiry of 10000 it shows 9970: the
    // token has not ended, but it is too near its end to hand out.
    net->setClock([later] { return later; });
    got.clear();
    for (int i = 0; i < 2; ++i)
        GGames::ins.accessTokenFor(UserData::key.FB_ID, [&](const std::string& t) { got.push_back(t); });
    // Neither caller gets the old token or an empty text at once; both are kept until the renewal
    // is done.
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(net->signingIn());  // one renewal for both
    ASSERT_TRUE(until([&] { return got.size() == 2; }));
    EXPECT_FALSE(got[0].empty());
    // Both callers get the same token, as they waited for the same answer.
    EXPECT_EQ(got[0], got[1]);
    // The new expiry counts from the network's own clock: 9970 plus 3600 gives 13570 in the
    // example. The server's real time plays no part in it.
    EXPECT_EQ(net->tokenExpiresAt(), later + 3600);
    EXPECT_TRUE(log == std::vector<std::string>{"FB_SIGNED_IN"});  // a renewal is no new sign-in
}

TEST_F(LocalSocial, ARenewalTheServerRefusesSignsThePlayerOut) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    // The server lost its records meanwhile and another device took the id.
    const std::string id = UserData::key.FB_ID;
    // The old process is ended before the new one is made. The new one starts without the player's
    // credential, so the sign-in from elsewhere can claim the id.
    server.reset();
    server = std::make_unique<pv::test::ServerProcess>(PV_BINARY_DIR "/pitchvale-gameserver");
    auto elsewhere = server->signInElsewhere(id);
    ASSERT_TRUE(elsewhere && elsewhere->ok);
    // The new process may have another address, so the setting has to change before the restart.
    settings["game-server"] = server->gateway();
    root()->storeToSO("userData", UserData::key.getDynamicData());
    restart();
    hookUp();
    // The restart first takes the id from the store. It is cleared when the server refuses the
    // renewal, which is what this waits for.
    ASSERT_TRUE(until([&] { return UserData::key.FB_ID.empty(); }));
    EXPECT_FALSE(net->authenticated());
    EXPECT_FALSE(GGames::ins.checkSignedIn());
    EXPECT_EQ(openDialogText(), "This account is already signed in on another device.");
}

TEST_F(LocalSocial, TheSheetShowsTheProfileAndCancelIsReachable) {
    startGame();
    // Read when the sheet opens: the player may have edited it meanwhile.
    pv::test::writeBytes(profileFile(),
                         R"({"id":"42","name":"Asha","email":"asha@mail.example","location":"Chennai"})");
    GGames::ins.signIn();
    GGames::ins.signIn();  // one sheet at a time
    ASSERT_NE(net->signInSheet(), nullptr);
    EXPECT_EQ(net->signInSheet()->content().okLabel, "Continue as Asha");
    EXPECT_NE(net->signInSheet()->content().text.find("asha@mail.example"), std::string::npos);
    size_t sheets = 0;
    // Each sheet found adds one, as the comparison counts as 1 or 0.
    for (auto& c : app->stage().children()) sheets += dynamic_cast<SocialSheet*>(c.get()) != nullptr;
    EXPECT_EQ(sheets, 1u);

    tap(find(net->signInSheet(), "cancelBtn"));
    frames(2);
    // Cancelling sends the signed-out event although nobody was signed in; listeners learn from it
    // that the attempt is over.
    EXPECT_EQ(log, std::vector<std::string>{"FB_SIGNED_OUT"});
    EXPECT_EQ(ToastLumo::instance.text(), "Facebook Login Failed!");
    EXPECT_EQ(UserData::key.FB_ID, "");

    // A cancelled sheet must leave the way free for a new one.
    GGames::ins.signIn();
    ASSERT_TRUE(net->answerSignIn(SignInOutcome::Ok));
    ASSERT_TRUE(signedIn());
    EXPECT_EQ(UserData::key.FB_ID, "42");
    EXPECT_EQ(UserData::key.FB_NAME, "Asha");
    EXPECT_EQ(UserData::key.EMAIL_ID, "asha@mail.example");
    // The profile's location ends up in the COUNTRY field of the user record.
    EXPECT_EQ(UserData::key.COUNTRY, "Chennai");
}

// Every text the sheet draws, in drawing order.
void drawnTexts(const Node& n, std::vector<std::string>& out) {
    // A node's own text comes before those of its children, and children come in child order, so
    // the expected lists below depend on how the sheet is built.
    if (auto* t = dynamic_cast<const TextField*>(&n)) out.push_back(t->text());
    for (auto& c : n.children()) drawnTexts(*c, out);
}

// The player reads who signs in and the two buttons; where the profile lives
// and what the network asks for are not his business.
TEST_F(LocalSocial, TheSignInSheetSaysOnlyWhoSignsInWithSignInAndCancel) {
    startGame();
    // A null file stands for no profile at all. The first "Sign in" in the lists is the heading
    // and the last is the button.
    struct Case {
        const char* file;
        std::vector<std::string> drawn;
    };
    for (const Case& c :
         {Case{R"({"id":"42","name":"Asha","email":"asha@mail.example"})", {"Sign in", "Asha", "Cancel", "Sign in"}},
          Case{nullptr, {"Sign in", "New profile", "Cancel", "Sign in"}},
          Case{"{broken", {"Sign in", "Your profile cannot be read", "Cancel", "Sign in"}}}) {
        // The cases share one game and one folder, so the file of the case before is overwritten
        // or removed.
        if (c.file) pv::test::writeBytes(profileFile(), c.file);
        else fs::remove(profileFile());
        GGames::ins.signIn();
        ASSERT_NE(net->signInSheet(), nullptr);
        std::vector<std::string> drawn;
        drawnTexts(*net->signInSheet(), drawn);
        EXPECT_EQ(drawn, c.drawn) << (c.file ? c.file : "no file");
        for (const std::string& t : drawn) {
            EXPECT_EQ(t.find(profileFile().filename().string()), std::string::npos) << t;
            EXPECT_EQ(t.find("public_profile"), std::string::npos) << t;
        }
        // The sheet has to be closed before the next case, as a second signIn does not open
        // another one.
        net->answerSignIn(SignInOutcome::Cancel);
        frames(2);
    }
}

TEST_F(LocalSocial, BackClosesTheSignInSheetAsCancelDoesAndAsksNothingElse) {
    startGame();
    frames(150);  // past the splash: Back on the menu would ask to exit
    GGames::ins.signIn();
    ASSERT_NE(net->signInSheet(), nullptr);
    // The sheet takes the Back key before the menu sees it. If both acted on it, the exit question
    // would open as well.
    app->pressKey(keys::Back);
    frames(2);
    EXPECT_EQ(net->signInSheet(), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"FB_SIGNED_OUT"});
    DialogLayer* dialogs = CommonMethods::fun.dialogs();
    ASSERT_NE(dialogs, nullptr);
    EXPECT_FALSE(dialogs->isOpen());  // no "Confirm Exit" over the sheet
    EXPECT_FALSE(app->exiting());
    // With the sheet gone, Back is the menu's again.
    app->pressKey(keys::Back);
    ASSERT_TRUE(dialogs->isOpen());
    EXPECT_EQ(dialogs->currentTitle(), "Confirm Exit");
}

TEST_F(LocalSocial, AForcedFailureAndADamagedFileFailTheSignIn) {
    startGame();
    GGames::ins.signIn();
    ASSERT_TRUE(net->answerSignIn(SignInOutcome::Fail));
    frames(2);
    EXPECT_EQ(log, std::vector<std::string>{"FB_SIGNED_OUT"});
    // A failed attempt makes no profile file; one is made when the player goes on.
    EXPECT_FALSE(fs::exists(profileFile()));

    pv::test::writeBytes(profileFile(), "{broken");
    GGames::ins.signIn();
    ASSERT_NE(net->signInSheet(), nullptr);
    EXPECT_NE(net->signInSheet()->content().text.find("cannot be read"), std::string::npos);
    // Going on with a damaged file fails without waiting for a server, so two frames are enough.
    net->answerSignIn(SignInOutcome::Ok);
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"FB_SIGNED_OUT", "FB_SIGNED_OUT"}));
    EXPECT_FALSE(net->lastError().empty());
    // The damaged file stays as it was, so the player can still mend it.
    EXPECT_EQ(pv::test::readBytes(profileFile()), "{broken");
    EXPECT_FALSE(GGames::ins.checkSignedIn());
    EXPECT_FALSE(net->answerSignIn(SignInOutcome::Ok));  // no sheet open
}

TEST_F(LocalSocial, ASignInSheetStillOpenAtTheEndOfTheRunGoesWithIt) {
    startGame();
    GGames::ins.signIn();
    ASSERT_NE(net->signInSheet(), nullptr);
    // Only the game ends; the app and its stage live on. The sheet hangs on that stage, so it has
    // to be taken off when the network goes.
    game.reset();
    EXPECT_EQ(GGames::ins.network(), nullptr);
    for (auto& c : app->stage().children()) EXPECT_EQ(dynamic_cast<SocialSheet*>(c.get()), nullptr);
    // Frames after the end show that nothing on the stage still reaches for the network that is
    // gone.
    frames(2);
}

TEST_F(LocalSocial, SharingThroughItsSheetAndThePageInTheBrowser) {
    // Set before the start, so that the game has it from its first moment.
    settings["social-page"] = "https://social.example/maker-page";
    startGame();
    CommonMethods::fun.onShareIt("fb");
    ASSERT_NE(net->shareSheet(), nullptr);
    EXPECT_EQ(net->shareSheet()->content().title, "Pitchvale Live");
    tap(find(net->shareSheet(), "okBtn"));
    EXPECT_EQ(ToastLumo::instance.text(), "Shared to your FACEBOOK WALL");
    CommonMethods::fun.onShareIt("fb");
    // The answer false stands for a share that did not go through and leads to the other toast.
    ASSERT_TRUE(net->answerShare(false));
    EXPECT_EQ(ToastLumo::instance.text(), "Facebook Sharing Failed");

    CommonMethods::fun.showFBPage();
    EXPECT_EQ(app->openedURLs().back(), "https://social.example/maker-page");
    CommonMethods::fun.onShareIt("twitter");
    // rfind with position 0 looks at the start only, so this checks the beginning of the address
    // and leaves the rest of the message open.
    EXPECT_EQ(app->openedURLs().back().rfind("https://twitter.com/intent/tweet?text=Look%20at%20My", 0), 0u);
    CommonMethods::fun.onCallIt();
    EXPECT_EQ(app->openedURLs().back().rfind("mailto:?body=Look%20at%20My", 0), 0u);
}

}  // namespace
