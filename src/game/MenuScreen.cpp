/*
 * Builds the main menu and runs its tabs, sub-tabs, sign-in and play buttons. Presses bubble to
 * one handler, which sorts them by node name: tab names go to _currentTab or _currentSubTab and
 * the view is redrawn from those two strings, while other names run an action. Showing the menu
 * listens to the sign-in service, applies a waiting push redirect, draws the tab and may invite
 * the player to sign in. Tab contents are panels that the menu shows, hides and asks to update.
 * Screen changes and storage go to the host above it.
 */
#include "game/MenuScreen.hpp"

#include <algorithm>
#include <cmath>

#include "game/EngineRoot.hpp"
#include "game/TrainingGameScreen.hpp"
#include "game/custom/Controls.hpp"
#include "game/custom/Texts.hpp"
#include "game/data/EventName.hpp"
#include "game/data/GameEvents.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/kro18screen/data/KRO18Data.hpp"
#include "game/kro19screen/data/KRO19Data.hpp"
#include "game/menu/MenuLayout.hpp"
#include "game/qv19screen/data/QV19Data.hpp"
#include "game/services/GAtrack.hpp"
#include "game/services/GGames.hpp"
#include "game/testscreen/data/TestMatchData.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/display/EventType.hpp"
#include "platform/display/Stage.hpp"

namespace pv::game {

using menu::MenuLayout;
using services::GGames;

namespace {

// The name serves as the button's node name, the value of _currentTab and part of the tracking
// event, so renaming one means changing the string in updateTab and kRedirects too.
struct TabInfo {
    const char* name;
    const char* label;
};
// Left to right. A row's position is also its slot in tabs_, which updateTab uses to find the
// button to disable.
constexpr TabInfo kTabs[] = {{"tournamentBtn", "Tournament"},
                             {"multiplayerBtn", "Multiplayer"},
                             {"liveBtn", "Live Match"},
                             {"careerBtn", "Career"}};

// The sub-tabs top to bottom: the mode each plays and resets.
struct SubTabInfo {
    // Node name of the button and the value _currentSubTab holds while it is open.
    const char* name;
    const char* label;
    const char* mode;      // the navigation string of Play
    const char* storeKey;  // where the mode's record is stored
    MenuPanelKind board;
    bool notifiesOnPlay;  // a pending push message shows on Play
    std::string (*modeText)();
};
// A row's position is its slot in subTabs_, but not in panels_, which goes by MenuPanelKind:
// "qv19Btn" is row 1 here, while its board sits in panels_[2].
const SubTabInfo kSubTabs[] = {
    {"kro19Btn", "KRO 2019", EventName::GO_KRO19, "kro19Data", MenuPanelKind::KRO19Board, true,
     [] { return kro19screen::KRO19Data::key.getDynamicData(); }},
    {"qv19Btn", "QV 2019", EventName::GO_QV_19, "qv19Data", MenuPanelKind::QV19Board, false,
     [] { return qv19screen::QV19Data::key.getDynamicData(); }},
    {"kro18Btn", "KRO 2018", EventName::GO_KRO18, "kro18Data", MenuPanelKind::KRO18Board, true,
     [] { return kro18screen::KRO18Data::key.getDynamicData(); }},
    {"testMatchBtn", "Test Match", EventName::GO_TEST_MATCH, "testMatchData", MenuPanelKind::TestMatchBoard, false,
     [] { return testscreen::TestMatchData::key.getDynamicData(); }},
};

// The result points into kSubTabs, so subtracting the table's start gives the row number. An
// unknown name gives null, which callers must test.
const SubTabInfo* subTabInfo(const std::string& name) {
    for (const auto& s : kSubTabs)
        if (name == s.name) return &s;
    return nullptr;
}

// The keys a push notification (or the top alert's JOIN) carries, and the tab each opens.
struct Redirect {
    // Matched whole and case-sensitively against the pending key.
    const char* key;
    const char* tab;
    const char* subTab;     // null: unchanged
    const char* childList;  // of the live list; null: none
};
// The keys do not follow the button names: "kro17Tab" opens kro19Btn and "dv17Tab" opens qv19Btn.
// Senders use the left-hand strings, so these cannot be renamed to fit the menu alone.
constexpr Redirect kRedirects[] = {
    {"kro17Tab", "tournamentBtn", "kro19Btn", nullptr},     {"kro18Tab", "tournamentBtn", "kro18Btn", nullptr},
    {"dv17Tab", "tournamentBtn", "qv19Btn", nullptr},       {"testTab", "tournamentBtn", "testMatchBtn", nullptr},
    {"liveTab_today", "liveBtn", nullptr, "today"},         {"liveTab_upcoming", "liveBtn", nullptr, "upcoming"},
    {"liveTab_result", "liveBtn", nullptr, "result"},       {"careerTab", "careerBtn", nullptr, nullptr},
    {"multiplayerTab", "multiplayerBtn", nullptr, nullptr},
};

constexpr const char* kResetTitle = "Confirm Reset?";
constexpr const char* kResetText =
    "Are you sure that you want reset this game data? Note: You can't revert this changes after approve";
constexpr const char* kOldUserTitle = "Are you ready for Pitchvale Live ?";
constexpr const char* kOldUserText =
    "Thank you for playing PVL\n"
    "We reset the leaderboard data and introduced more new feature so join with Facebook and keep playing!\n"
    "Thanks,\n"
    "MORVANE";
// The share, rate and more-games buttons stand this much higher on the Career tab.
constexpr double kCareerRaise = 7;

// Gives nothing both for a missing picture and when no asset store is set; the builders below test
// for that and leave the control out or draw a plain size.
std::optional<Texture> texture(const char* name) {
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    return assets ? assets->getTexture(name) : std::nullopt;
}

// Accepts null, so the tab code can list controls whose picture or panel was not there at build
// time.
void show(Node* n, bool v) {
    if (n) n->setVisible(v);
}

// A missing entry counts as not held. Looking it up with find keeps the question from adding an
// entry to the player's trophies.
bool trainingTrophyHeld() {
    const auto& t = UserData::key.TROPHY_DATA;
    auto it = t.find("training");
    return it != t.end() && it->second;
}

void sendButtonEvent(const std::string& button) { services::GAtrack::track.setEvent("MenuScreen." + button, "Button"); }

}  // namespace

// Brings the labels of tabs and sub-tabs to one size, the smallest that any of them was rendered
// at, rounded down so that it still fits: 30, 26.7 and 28 all become 26. Zero stands for "nothing
// measured yet", so an empty list changes nothing.
void MenuScreen::matchTabLabelSizes() {
    double size = 0;
    for (TextField* f : tabLabels_) size = size > 0 ? std::min(size, f->renderedFontSize()) : f->renderedFontSize();
    if (size > 0)
        for (TextField* f : tabLabels_) f->setFontSize(std::floor(size));
}

// Files a control under a name for control() and returns it, so the call can wrap an assignment.
// The list holds plain pointers and owns nothing; a null is not filed.
Node* MenuScreen::keep(Node* n, const std::string& controlName) {
    if (n) controls_.emplace_back(controlName, n);
    return n;
}

CustomButton* MenuScreen::tabButton(Node& parent, const char* buttonName, const char* label, const Texture& normal,
                                    const std::optional<Texture>& selected) {
    auto* b = parent.make<CustomButton>(normal);
    b->name = buttonName;
    // The tab shown is the disabled one, in its selected picture.
    if (selected) b->setDisabledSkin(std::make_unique<Image>(*selected));
    // The open tab is disabled, so it cannot be pressed again; full alpha keeps it from looking
    // greyed out.
    b->setDisabledAlpha(1);
    // Centred a little below the middle, on the body of the tab under its gloss.
    TextField* field = nullptr;
    b->setLabel(raisedLabel(label, StaticKeyEngine::BluefishBMF, 30, normal.width(), normal.height(), -2, &field));
    // Collected for matchTabLabelSizes, which runs after both rows of tabs exist.
    if (field) tabLabels_.push_back(field);
    // onTriggered answers only to buttons in this list. A button made without being added here is
    // drawn but does nothing in the menu.
    buttons_.push_back(b);
    keep(b, buttonName);
    return b;
}

// Finds a control by the name given to keep; null when it was not built, for instance because its
// picture is missing.
Node* MenuScreen::control(const std::string& controlName) const {
    for (const auto& [n, node] : controls_)
        if (n == controlName) return node;
    return nullptr;
}

// Labels are evened out after both tab rows are made, and the panels are hidden last because the
// career board is created as late as buildBottom.
void MenuScreen::build() {
    buildTop();
    buildTabs();
    buildTournamentPanel();
    buildBottom();
    matchTabLabelSizes();
    // Panels hide until their tab shows them.
    for (MenuPanel* p : panels_) show(p, false);
}

void MenuScreen::buildTop() {
    // The top edge of the tab contents: where a panel of this height sits when centred, moved by
    // the layout's offset. The band is stretched down to it plus a small overlap, so no gap shows
    // between them.
    const double panelTop =
        MultiAlign::getMultiPos(MultiAlign::CENTER_LEFT, 0, MenuLayout::panelHeight).y + MenuLayout::panelDy;
    // The band darkens the sky across the whole screen, not only over the canvas.
    const Rect screen = screenArea();
    auto* band = make<CustomQuad>(screen.width, panelTop + MenuLayout::bandOverlap, 0x000000);
    // The screen area can begin left of the canvas, so the band starts at its x and not at 0.
    band->setX(screen.x);
    band->setAlpha(0.7);
    band->setTouchable(false);
    keep(band, "topBand");

    if (auto tex = texture("logo")) {
        auto* logo = make<CustomImage>(*tex);
        logo->setTouchable(false);
        logo->position(MultiAlign::TOP_LEFT, 10, 3);
        keep(logo, "logo");
    }

    auto up = texture("facebooksignin"), selected = texture("facebook_logout");
    // The toggle needs both pictures. Without them fSignBtn_ stays null, which showSignedIn allows
    // for.
    if (up && selected) {
        fSignBtn_ = make<CustomToggleButton>(*up, *selected);
        fSignBtn_->name = "fSignBtn";
        fSignBtn_->position(MultiAlign::TOP_RIGHT, -88, 5);
        buttons_.push_back(fSignBtn_);
        keep(fSignBtn_, "fSignBtn");
    }

    // The player's photo, 80 by 45 in the corner; the sign-in button's offset of -88 keeps it
    // clear of those 80 units. It stays hidden until showSignedIn finds a signed-in player.
    picture_ = make<CustomImageLoader>();
    picture_->setSize(80, 45);
    Vec2 corner = MultiAlign::getMultiPos(MultiAlign::TOP_RIGHT, 80, 45);
    picture_->setPosition(corner.x, corner.y);
    picture_->setTouchable(false);
    picture_->setVisible(false);
    keep(picture_, "picture");
}

void MenuScreen::buildTabs() {
    auto backTex = texture("menu/glass_curve");
    auto* back = make<CustomImage>(backTex);
    back->setWidth(MenuLayout::tabBackWidth);
    // The plain height is a substitute for the missing picture; with the picture present its own
    // height stands.
    if (!backTex) back->setHeight(58);
    back->position(MultiAlign::CENTER_RIGHT, MenuLayout::tabBackDx, MenuLayout::tabBackDy);
    keep(back, "tabBack");

    auto normal = texture("menu/btn1_normal"), selected = texture("menu/btn1_selected");
    // Without the tab picture the slots in tabs_ stay null, and updateTab skips them.
    if (!normal) return;
    // Centres the row on its background. With a background at 200 that is 600 wide and tabs of
    // 140, four tabs take 560, so the first starts at 220 and the next at 360. The 4 must match
    // the number of rows in kTabs.
    double x = back->x() + (back->width() - 4 * normal->width()) / 2;
    const double y = back->y() + (back->height() - normal->height()) / 2;
    for (size_t i = 0; i < std::size(kTabs); ++i) {
        tabs_[i] = tabButton(*this, kTabs[i].name, kTabs[i].label, *normal, selected);
        tabs_[i]->setPosition(x, y);
        x += normal->width();
    }
}

// The sub-tabs and ranking boards are children of this one sprite, so hiding it takes the whole
// Tournament tab off the screen.
void MenuScreen::buildTournamentPanel() {
    tournamentPanel_ = make<CustomSprite>();
    keep(tournamentPanel_, "tournamentPanel");

    auto* subBack = tournamentPanel_->make<CustomImage>(texture("menu/glass_squre"));
    subBack->setWidth(MenuLayout::subTabBackWidth);
    subBack->setHeight(MenuLayout::panelHeight);
    subBack->position(MultiAlign::CENTER_LEFT, 0, MenuLayout::panelDy);
    keep(subBack, "subTabBack");

    auto* boardBack = tournamentPanel_->make<CustomImage>(texture("menu/strip_01"));
    boardBack->setWidth(MenuLayout::boardWidth);
    boardBack->setHeight(MenuLayout::panelHeight);
    boardBack->position(MultiAlign::CENTER_RIGHT, 0, MenuLayout::panelDy);
    keep(boardBack, "boardBack");

    auto normal = texture("menu/btn2_normal"), selected = texture("menu/btn2_select");
    if (normal) {
        // The column is centred in the panel's height: a height of 300 and buttons of 60 leave 60
        // over, so the first starts 30 below the top. The 4 stands for the rows of kSubTabs.
        double y = subBack->y() + (MenuLayout::panelHeight - 4 * normal->height()) / 2;
        const double x = subBack->x() + (MenuLayout::subTabBackWidth - normal->width()) / 2;
        for (size_t i = 0; i < std::size(kSubTabs); ++i) {
            subTabs_[i] = tabButton(*tournamentPanel_, kSubTabs[i].name, kSubTabs[i].label, *normal, selected);
            subTabs_[i]->setPosition(x, y);
            y += normal->height();
        }
    }

    // The slot comes from the kind and not from the order of this list. A maker that returns
    // nothing leaves the slot null, and the code that uses panels tests for it.
    for (MenuPanelKind kind : {MenuPanelKind::KRO18Board, MenuPanelKind::KRO19Board, MenuPanelKind::QV19Board,
                               MenuPanelKind::TestMatchBoard})
        if (auto p = makeMenuPanel(kind)) panels_[static_cast<size_t>(kind)] = tournamentPanel_->addChild(std::move(p));
}

// The order here is the stacking: bottom bar, live list and lobby, the play controls, the career
// board over those, and the share, rate and more-games buttons on top.
void MenuScreen::buildBottom() {
    auto* bar = make<CustomImage>(texture("buttom_hud"));
    bar->setWidth(800);
    if (!texture("buttom_hud")) bar->setHeight(60);
    bar->position(MultiAlign::BOTTOM_LEFT);
    bottomBar_ = keep(bar, "bottomBar");

    for (MenuPanelKind kind : {MenuPanelKind::LiveList, MenuPanelKind::Lobby})
        if (auto p = makeMenuPanel(kind)) panels_[static_cast<size_t>(kind)] = addChild(std::move(p));

    // Width 0 keeps the picture's own width. A labelled button has to give a width, because the
    // label is laid out in that number. A missing picture gives null, and the caller leaves the
    // control out.
    auto button = [this](const char* tex, const char* buttonName, double width, const char* label) -> CustomButton* {
        auto t = texture(tex);
        if (!t) return nullptr;
        auto* b = make<CustomButton>(*t);
        b->name = buttonName;
        if (width > 0) b->setWidth(width);
        if (label) b->setLabel(raisedLabel(label, StaticKeyEngine::BluefishBMF, 24, width, t->height(), 1));
        buttons_.push_back(b);
        keep(b, buttonName);
        return b;
    };

    if (auto* play = button("play_btn", "playBtn", 0, nullptr)) {
        play->position(MultiAlign::BOTTOM_RIGHT, -8, -2);
        playBtn_ = play;
    }
    // Reset and training stand 115 either side of the middle. Both are 207 wide, so 230 - 207
    // leaves a gap of 23 between them.
    if (auto* reset = button("btn", "resetBtn", 207, "RESET TOURNAMENT")) {
        reset->position(MultiAlign::BOTTOM_MIDDLE, 115, -8);
        resetBtn_ = reset;
    }
    if (auto tex = texture("menu/get100")) {
        // Sits on the training button's top right corner, under its edge.
        auto* badge = make<CustomImage>(*tex);
        badge->setTouchable(false);
        badge->position(MultiAlign::BOTTOM_MIDDLE, -41, -44);
        trainBadge_ = keep(badge, "trainBadge");
    }
    if (auto* train = button("btn", "trainBtn", 207, "TRAINING")) {
        train->position(MultiAlign::BOTTOM_MIDDLE, -115, -8);
        trainBtn_ = train;
    }

    // Made after the play controls and before the social buttons, so the board covers the former
    // while the latter stay reachable above it.
    if (auto p = makeMenuPanel(MenuPanelKind::CareerBoard))
        panels_[static_cast<size_t>(MenuPanelKind::CareerBoard)] = addChild(std::move(p));

    shareBtn_ = button("share_btn", "shareBtn", 0, nullptr);
    moreBtn_ = button("more_games", "moreBtn", 0, nullptr);
    rateUsBtn_ = button("rate_us", "rateUsBtn", 0, nullptr);
    placeSocialButtons(0);
}

// With raise 0 the buttons stand at -10, -65 and -120 from the right and 5 above the bottom; on
// the Career tab the raise of 7 makes that 12. The step is taken for a missing button too, so the
// others keep their places.
void MenuScreen::placeSocialButtons(double raise) {
    // Right to left along the bottom bar: more games, rate, share.
    double dx = -10;
    for (Node* n : {moreBtn_, rateUsBtn_, shareBtn_}) {
        if (auto* b = dynamic_cast<CustomButton*>(n)) b->position(MultiAlign::BOTTOM_RIGHT, dx, -5 - raise);
        dx -= 55;
    }
}

// ---- showing ----

void MenuScreen::onShow() {
    if (Stage* st = stage()) st->broadcast(GameEvent::UPDATE_STARS, {{"alignType", "right"}});
    setTrainBadge();

    // Registered anew at each showing, as the listeners end with it.
    listen(this, EventType::TRIGGERED, [this](Event& e) { onTriggered(e); });
    listen(&GGames::ins, GGames::FB_SIGNED_IN, [this](Event&) { onSignedIn(); });
    listen(&GGames::ins, GGames::FB_SIGNED_OUT, [this](Event&) { onSignedOut(); });

    showSignedIn();
    if (!UserData::key.FB_ID.empty()) {
        loadPicture();
        // The first showing fetches the career record even if another tab is open; later ones
        // leave that to updateTab and to a new sign-in.
        if (isFirstTime)
            if (MenuPanel* career = panel(MenuPanelKind::CareerBoard)) career->updateLeader();
    }
    // Comes before updateTab, so the redirect's tab is the one drawn and not the tab last used.
    applyPushRedirect();
    updateTab();
    promptSignIn();
    // Cleared last, because the career request and promptSignIn above both read it.
    isFirstTime = false;
}

void MenuScreen::onHide() {
    for (MenuPanel* p : panels_) show(p, false);
}

// The sign-in service outlives the menu: its listeners here go with the showing.
MenuScreen::~MenuScreen() = default;

void MenuScreen::onSignedIn() {
    // The record keeps who signed in, so the sign-in lasts across restarts.
    storeToSO("userData", UserData::key.getDynamicData());
    // The toggle and the photo are refreshed after the record is stored; the career board is then
    // asked to update, whichever tab is open.
    showSignedIn();
    loadPicture();
    if (MenuPanel* career = panel(MenuPanelKind::CareerBoard)) career->updateLeader();
    if (MenuPanel* lobby = panel(MenuPanelKind::Lobby)) {
        lobby->connectHub();
        // A hidden lobby needs no redraw now: updateTab calls updateLobby when its tab is opened.
        // The connection is made either way.
        if (lobby->visible()) lobby->updateLobby();
    }
}

// Refreshes just the toggle and the photo. Boards and the stored record are dealt with in
// toggleSignIn.
void MenuScreen::onSignedOut() { showSignedIn(); }

// Draws from the service's answer at this moment, so it can be called as often as needed and
// corrects a toggle that a press has flipped.
void MenuScreen::showSignedIn() {
    const bool signedIn = GGames::ins.checkSignedIn();
    if (fSignBtn_) fSignBtn_->setSelected(signedIn);
    show(picture_, signedIn);
}

void MenuScreen::loadPicture() {
    if (!picture_) return;
    std::string url = GGames::ins.profilePictureUrl(UserData::key.FB_ID, "large", 80, 45);
    // Both a showing and a sign-in come here; an unchanged address keeps the photo that is already
    // set instead of requesting it again.
    if (picture_->source() == url) return;
    picture_->setSource("");
    picture_->setSource(url);
}

void MenuScreen::applyPushRedirect() {
    // A reference, so the clear below empties the shared key itself and a redirect is applied
    // once. "liveTab_upcoming" sets the tab to liveBtn, leaves the sub-tab alone and tells the
    // live list to open "upcoming".
    std::string& key = StaticKeyEngine::key.ONESINAL_SCREENKEY;
    for (const Redirect& r : kRedirects) {
        if (key != r.key) continue;
        _currentTab = r.tab;
        if (r.subTab) _currentSubTab = r.subTab;
        if (r.childList)
            if (MenuPanel* live = panel(MenuPanelKind::LiveList)) live->_redirectChildTab = r.childList;
        key.clear();
        return;
    }
    // A key of no row stays where it is and changes nothing.
}

void MenuScreen::promptSignIn() {
    // A stored player id is enough to stay quiet, even while the service does not report a
    // sign-in.
    if (!UserData::key.FB_ID.empty() || GGames::ins.checkSignedIn()) return;
    auto& k = StaticKeyEngine::key;
    if (k.IS_OLD_USER) {
        // Cleared before the dialog test, so the message gets one chance per flag. A player shown
        // this message does not get the promotion picture in the same showing.
        k.IS_OLD_USER = false;
        if (!CommonMethods::fun.dialogs()) return;
        CommonMethods::fun.displayNotification(kOldUserTitle, kOldUserText, [this, life = lifeToken()] {
            // Continue means "sign me in": a player signed in meanwhile stays so.
            if (!life.expired() && !GGames::ins.checkSignedIn()) pressSignIn();
        });
    } else if (isFirstTime) {
        showSignInPromotion();
    }
}

// Lays the picture over the menu as a child of the menu's parent, which therefore owns it. It is
// made once and shown again later; without a parent or picture nothing happens and a later call
// can try again.
void MenuScreen::showSignInPromotion() {
    Node* host = parent();
    if (!host) return;
    if (!promotion_) {
        auto tex = texture("fb_popup");
        if (!tex) return;
        auto promo = std::make_unique<CustomButton>(*tex);
        promo->name = "signInPromotion";
        promo->setPressedScale(1);
        promotion_ = host->addChild(std::move(promo));
        promotion_->position(MultiAlign::CENTER_MIDDLE);
        promotion_->addEventListener(
            EventType::TRIGGERED,
            [this](Event&) {
                // Hidden before signing in, so the picture is out of the way whatever the service
                // does next. Someone signed in meanwhile is not signed out by the toggle.
                promotion_->setVisible(false);
                if (!GGames::ins.checkSignedIn()) pressSignIn();
            },
            lifeToken());
    }
    promotion_->setVisible(true);
    // Other children may have been added to the parent since the picture was made, so it is raised
    // each time it is shown.
    promotion_->raiseToTop();
}

// ---- tabs ----

void MenuScreen::updateTab() {
    show(tournamentPanel_, false);
    for (MenuPanel* p : panels_) show(p, false);
    for (CustomButton* t : tabs_)
        if (t) t->setEnabled(true);
    for (Node* n : {playBtn_, resetBtn_, bottomBar_, trainBtn_}) show(n, true);
    setTrainBadge();
    for (Node* n : {shareBtn_, moreBtn_, rateUsBtn_}) show(n, false);
    placeSocialButtons(0);

    auto tab =
        std::find_if(std::begin(kTabs), std::end(kTabs), [this](const TabInfo& t) { return _currentTab == t.name; });
    if (tab != std::end(kTabs)) {
        if (CustomButton* b = tabs_[tab - std::begin(kTabs)]) b->setEnabled(false);
    }
    // The badge is listed too: setTrainBadge ran while the training button was still visible, so
    // hiding the button alone would leave it standing.
    const auto playControls = {playBtn_, resetBtn_, trainBtn_, trainBadge_};
    if (_currentTab == "tournamentBtn") {
        show(tournamentPanel_, true);
        // Runs after the panel is shown and settles the reset button, which depends on the open
        // board.
        updateSubTab();
    } else if (_currentTab == "multiplayerBtn") {
        if (MenuPanel* lobby = panel(MenuPanelKind::Lobby)) {
            lobby->setVisible(true);
            lobby->updateLobby();
        }
        for (Node* n : {shareBtn_, moreBtn_, rateUsBtn_}) show(n, true);
        for (Node* n : playControls) show(n, false);
    } else if (_currentTab == "careerBtn") {
        if (MenuPanel* career = panel(MenuPanelKind::CareerBoard)) {
            career->setVisible(true);
            career->updateLeader();
        }
        // The bottom bar is hidden on this tab and the buttons stand a little higher.
        placeSocialButtons(kCareerRaise);
        for (Node* n : {shareBtn_, moreBtn_, rateUsBtn_}) show(n, true);
        for (Node* n : playControls) show(n, false);
        show(bottomBar_, false);
    } else if (_currentTab == "liveBtn") {
        MenuPanel* live = panel(MenuPanelKind::LiveList);
        show(live, true);
        show(bottomBar_, false);
        // Asked to update after it is shown, when a child list left by applyPushRedirect is
        // already in place.
        if (live) live->updateLeader();
        for (Node* n : playControls) show(n, false);
    }
    CommonMethods::fun.showOneSignalNotify();
}

// Called by updateTab and also directly by a sub-tab press, so it puts the play controls back by
// itself.
void MenuScreen::updateSubTab() {
    for (MenuPanelKind kind : {MenuPanelKind::KRO18Board, MenuPanelKind::KRO19Board, MenuPanelKind::QV19Board,
                               MenuPanelKind::TestMatchBoard})
        show(panel(kind), false);
    for (CustomButton* s : subTabs_)
        if (s) s->setEnabled(true);
    for (Node* n : {playBtn_, resetBtn_, bottomBar_, trainBtn_}) show(n, true);
    setTrainBadge();

    if (const SubTabInfo* sub = subTabInfo(_currentSubTab)) {
        // The row number is also the button's slot: "kro18Btn" is row 2 and disables subTabs_[2].
        if (CustomButton* b = subTabs_[sub - kSubTabs]) b->setEnabled(false);
        MenuPanel* board = panel(sub->board);
        if (board) {
            board->setVisible(true);
            // Must come before the question below, since getCurrentTeamId answers as of the last
            // updateLeader; the other way round, the reset button would follow the previous state.
            board->updateLeader();
        }
        // Only a tournament under way can be reset.
        show(resetBtn_, board && board->getCurrentTeamId() != 0);
    }
    CommonMethods::fun.showOneSignalNotify();
}

// Reads the training button's visibility, so call it after that button was shown or hidden. A
// missing button counts as visible.
void MenuScreen::setTrainBadge() {
    // Goes with the training button, until the training's reward is taken.
    show(trainBadge_, (!trainBtn_ || trainBtn_->visible()) && !trainingTrophyHeld());
}

// ---- presses ----

void MenuScreen::onTriggered(Event& e) {
    // Panels' own buttons bubble up here too; only the menu's are its business.
    if (std::find(buttons_.begin(), buttons_.end(), e.target) == buttons_.end()) return;
    // The name was given by this menu when the button was made, so it can be compared with the
    // tables.
    onButton(e.target->name);
}

// Tabs first, then sub-tabs, then the single actions. The first two report the press before
// redrawing, the actions after they ran; an unknown name is not reported.
void MenuScreen::onButton(const std::string& button) {
    for (const auto& t : kTabs) {
        if (button != t.name) continue;
        _currentTab = button;
        sendButtonEvent(button);
        updateTab();
        return;
    }
    if (subTabInfo(button)) {
        _currentSubTab = button;
        sendButtonEvent(button);
        updateSubTab();
        return;
    }
    if (button == "playBtn") {
        playGame();
    } else if (button == "trainBtn") {
        // Leaves GO_DIRECT_SKIP_PAGE as the last Play set it, unlike the way into training through
        // playGame.
        communicatorEvent(EventName::GO_TRAINING_SCREEN);
    } else if (button == "resetBtn") {
        showReset();
    } else if (button == "shareBtn") {
        // The same button does another job on the Multiplayer tab.
        if (_currentTab == "multiplayerBtn") CommonMethods::fun.onCallIt();
        else CommonMethods::fun.onShareIt();
    } else if (button == "moreBtn") {
        CommonMethods::fun.onMoreGames();
    } else if (button == "rateUsBtn") {
        CommonMethods::fun.onRateUs();
    } else if (button == "fSignBtn") {
        toggleSignIn();
    } else {
        return;
    }
    sendButtonEvent(button);
}

// For the dialogs that stand in for the sign-in button: the same action and the same tracking
// event as a real press.
void MenuScreen::pressSignIn() {
    toggleSignIn();
    sendButtonEvent("fSignBtn");
}

void MenuScreen::toggleSignIn() {
    if (GGames::ins.checkSignedIn()) {
        GGames::ins.signOut();
        // An id that is still there means the sign-out did not clear the player, and then nothing
        // is reset or stored. Otherwise the career board is redrawn, the lobby logs out before its
        // tables are redrawn, and the record is saved without the player.
        if (UserData::key.FB_ID.empty()) {
            if (MenuPanel* career = panel(MenuPanelKind::CareerBoard)) career->updateLeader();
            if (MenuPanel* lobby = panel(MenuPanelKind::Lobby)) {
                lobby->closeSocket();
                lobby->updateLobby();
            }
            storeToSO("userData", UserData::key.getDynamicData());
        }
    } else {
        // The result arrives through the service's events; onSignedIn does the rest.
        GGames::ins.signIn();
    }
    // The toggle shows the state, not the press: a sign-in still under way
    // leaves it on "sign in" until the service reports.
    if (visible()) showSignedIn();
}

void MenuScreen::playGame() {
    const SubTabInfo* sub = subTabInfo(_currentSubTab);
    if (!sub) return;
    // Runs before the screen changes, while the menu is still up.
    if (sub->notifiesOnPlay) CommonMethods::fun.showOneSignalNotify();
    // The mode a skipped training leads to; only Play changes it, also while
    // no training screen exists.
    TrainingGameScreen::GO_DIRECT_SKIP_PAGE.clear();
    // With SKIP_TRAIN at 0, Play on "kro18Btn" notes GO_KRO18 as the page to go on to and opens
    // training. With another value it goes straight to GO_KRO18 and the note stays empty.
    if (UserData::key.SKIP_TRAIN == 0) {
        TrainingGameScreen::GO_DIRECT_SKIP_PAGE = sub->mode;
        communicatorEvent(EventName::GO_TRAINING_SCREEN);
    } else {
        communicatorEvent(sub->mode);
    }
}

void MenuScreen::showReset() {
    // Without the question nothing is reset: a reset cannot be taken back.
    CommonMethods::fun.showYesNo(kResetTitle, kResetText, "Yes", "No", [this, life = lifeToken()](bool yes) {
        // The answer may come after the menu is destroyed, so the token is tested before a member
        // is used.
        if (!yes || life.expired()) return;
        resetTournament();
        CommonMethods::fun.onShowToast("Game data reset successfully completed!");
    });
}

void MenuScreen::resetTournament() {
    // The sub-tab shown when the answer comes, which may differ from the one asked on.
    const SubTabInfo* sub = subTabInfo(_currentSubTab);
    if (!sub) return;
    // Hidden at once, as a mode that was just reset has no tournament left to reset.
    show(resetBtn_, false);
    // The board clears the mode's data in memory first, and the next line then reads that data as
    // text and stores it. In the other order the old tournament would be saved and come back at
    // the next start.
    if (MenuPanel* board = panel(sub->board)) board->resetAllData();
    storeToSO(sub->storeKey, sub->modeText());
}

// Also reached from EngineRoot::backScreen when back is pressed on the menu. It uses no member, so
// it needs no life token.
void MenuScreen::showExit() {
    CommonMethods::fun.showYesNo("Confirm Exit", "Are you sure that you want exit from this app?", "Yes", "No",
                                 [](bool yes) {
                                     if (yes) CommonMethods::fun.exitApp();
                                 });
}

// The menu knows its host only by looking it up. Outside one, the request is dropped.
void MenuScreen::communicatorEvent(Navigation to) {
    if (auto* host = hostOf(*this)) host->communicatorEvent(to);
}

// Like the navigation above, this does nothing without a host, so the record is then not stored.
void MenuScreen::storeToSO(const std::string& dName, const nlohmann::json& dObj) {
    if (auto* host = hostOf(*this)) host->storeToSO(dName, dObj);
}

}  // namespace pv::game
