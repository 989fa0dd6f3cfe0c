/*
 * Tests the display tree by its pixels and by its logic. The rendering tests build nodes on a
 * headless app, read pixels back, and count frames or draw calls; the others check transforms, hit
 * tests, child order and event dispatch, some on a bare Stage or EventDispatcher with no renderer
 * at all. Sample points are picked from the geometry set up just before them, so moving or
 * resizing a node means working its points out again. Nodes are owned by their parent, and the
 * pointers that make() returns are borrowed.
 */
#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>

#include "Headless.hpp"
#include "platform/display/Image.hpp"

using namespace pv;
using pv::test::headlessApp;
using pv::test::pixelAt;

namespace {

// Channels within a small tolerance (blending rounds).
::testing::AssertionResult near(uint32_t got, uint32_t want, int tol = 3) {
    // Compares red, green and blue in turn and leaves the top byte out, so alpha never decides.
    // Half of 255 is 127.5, which may come back as 127 or 128; either is near enough to 0x80.
    for (int s : {16, 8, 0}) {
        int a = (got >> s) & 0xFF, b = (want >> s) & 0xFF;
        if (std::abs(a - b) > tol)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << got << " want 0x" << want;
    }
    return ::testing::AssertionSuccess();
}

Texture checker(SDL_Renderer* r, uint32_t a, uint32_t b, int w, int h) {
    // Left half colour a, right half colour b (ARGB).
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // The right half takes what the division leaves, so an odd width has no uncovered column: 15
    // splits into 7 and 8.
    SDL_Rect left{0, 0, w / 2, h}, right{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s, &left, a);
    SDL_FillRect(s, &right, b);
    // The surface can be freed once the texture is made from it. The result is dereferenced
    // without a test, so a texture that fails to load is not reported as a normal test failure.
    auto t = *Texture::fromSurface(r, s, false, "checker");
    SDL_FreeSurface(s);
    return t;
}

}  // namespace

TEST(DisplayRender, QuadsImagesAndAlphaLandOnTheirPixels) {
    auto app = headlessApp(800, 480);
    Stage& st = app->stage();
    st.setBackgroundColor(0x000000);
    auto* red = st.make<Quad>(100, 100, 0xFF0000);
    red->setPosition(10, 10);
    auto* half = st.make<Quad>(100, 100, 0x0000FF);
    half->setPosition(60, 60);
    half->setAlpha(0.5);
    auto* img = st.make<Image>(checker(app->renderer(), 0xFF00FF00, 0xFFFFFF00, 40, 20));
    img->setPosition(300, 300);
    // Covers x 300 to 380 and y 300 to 340, with the colours meeting at x 340: 310 samples green,
    // 370 yellow, and 390, 350 lies outside.
    img->setScale(2);  // 80 x 40

    EXPECT_TRUE(near(pixelAt(*app, 20, 20), 0xFF0000));
    EXPECT_TRUE(near(pixelAt(*app, 150, 150), 0x000080, 2));  // blue at 0.5 over black
    // The red quad covers 10 to 110 and the blue one 60 to 160 both ways, so 90 lies in both and
    // 150 in blue alone. Half of each colour adds up to 0x800080.
    EXPECT_TRUE(near(pixelAt(*app, 90, 90), 0x800080, 2));    // blue at 0.5 over red
    EXPECT_TRUE(near(pixelAt(*app, 310, 320), 0x00FF00));
    EXPECT_TRUE(near(pixelAt(*app, 370, 320), 0xFFFF00));
    EXPECT_TRUE(near(pixelAt(*app, 390, 350), 0x000000));  // past the scaled image

    red->setVisible(false);
    EXPECT_TRUE(near(pixelAt(*app, 20, 20), 0x000000));
}

TEST(DisplayRender, StageUnitsMapOverTheWholeWindow) {
    auto app = headlessApp(960, 540);
    app->stage().setStageSize(480, 270);  // one unit = two pixels
    auto* q = app->stage().make<Quad>(10, 10, 0x00FF00);
    q->setPosition(100, 100);
    // 100 to 110 units become pixels 200 to 219. Pixel 195 is just before the quad, and 219 is its
    // last one, which shows that the size is scaled as well as the position.
    EXPECT_TRUE(near(pixelAt(*app, 205, 205), 0x00FF00));
    EXPECT_TRUE(near(pixelAt(*app, 195, 195), 0x000000));
    EXPECT_TRUE(near(pixelAt(*app, 219, 219), 0x00FF00));
}

TEST(DisplayRender, TintMultipliesAndOpaqueDrawIgnoresAlpha) {
    auto app = headlessApp(200, 100);
    auto* white = app->stage().make<Image>(*Texture::solid(app->renderer(), 10, 10, 0xFFFFFFFF));
    white->setScale(5);
    // Tint multiplies channel by channel, so white times 0x00FF00 leaves pure green.
    white->setColor(0x00FF00);
    EXPECT_TRUE(near(pixelAt(*app, 20, 20), 0x00FF00));

    // Red with an alpha of 0. Blending makes it add nothing, while copying writes its red channel
    // over the background, so the same pixel tells the two modes apart.
    auto* clear = app->stage().make<Image>(*Texture::solid(app->renderer(), 10, 10, 0x00FF0000));
    clear->setPosition(100, 0);
    clear->setScale(5);
    EXPECT_TRUE(near(pixelAt(*app, 120, 20), 0x000000));  // transparent red, blended
    clear->setBlendEnabled(false);
    EXPECT_TRUE(near(pixelAt(*app, 120, 20), 0xFF0000));  // copied as is
}

TEST(DisplayRender, ClipRectHidesChildrenOutside) {
    auto app = headlessApp(200, 200);
    auto* box = app->stage().make<Node>();
    box->setPosition(50, 50);
    // The rectangle is in the box's own coordinates, so it shows 50 to 100 on the stage. The child
    // reaches to 150, which puts the sample at 120 inside the child but outside the clip.
    box->setClipRect(Rect{0, 0, 50, 50});
    box->make<Quad>(100, 100, 0xFFFFFF);
    EXPECT_TRUE(near(pixelAt(*app, 60, 60), 0xFFFFFF));
    EXPECT_TRUE(near(pixelAt(*app, 120, 120), 0x000000));
}

TEST(DisplayRender, UnchangedFramesAreNotRedrawn) {
    auto app = headlessApp(200, 200);
    auto* q = app->stage().make<Quad>(10, 10);
    // The first frame draws the freshly built scene, so the count is taken after it and later
    // numbers are relative to that.
    app->frame();
    int drawn = app->framesRendered();
    for (int i = 0; i < 10; ++i) app->frame();
    EXPECT_EQ(app->framesRendered(), drawn);
    q->setX(5);
    app->frame();
    EXPECT_EQ(app->framesRendered(), drawn + 1);
    // Setting the value a node already has must not mark anything changed, or code that sets
    // positions every frame would never let the screen rest.
    q->setX(5);  // same value: nothing changed
    app->frame();
    EXPECT_EQ(app->framesRendered(), drawn + 1);

    // Something waiting on the clock is no change on screen; a tween is.
    app->stage().clock().delayedCall(10, [] {});
    for (int i = 0; i < 10; ++i) app->frame();
    EXPECT_EQ(app->framesRendered(), drawn + 1);
    q->tween(0.1).to(TweenProp::X, 50);
    for (int i = 0; i < 10; ++i) app->frame();
    // A tween of 0.1 s spans 6 frames at 60 a second; the other 4 of the 10 have nothing left to
    // move and draw nothing.
    EXPECT_EQ(app->framesRendered(), drawn + 1 + 6);
}

// What changes under a hidden node shows nowhere: a picture arriving late for a
// page the player has left must not draw a frame. Showing or hiding does.
TEST(DisplayRender, ChangesUnderAHiddenNodeDrawNoFrame) {
    auto app = headlessApp(200, 200);
    Stage& st = app->stage();
    auto* page = st.make<Node>();
    auto* box = page->make<Node>();
    auto* q = box->make<Quad>(10, 10);
    app->frame();
    const int drawn = app->framesRendered();
    // Runs one frame, then compares with the count taken at the start and not with the last call.
    // The argument is thus a running total, and it stays at 1 for as long as the page is hidden.
    auto expectFrames = [&](int more, const char* what) {
        app->frame();
        EXPECT_EQ(app->framesRendered(), drawn + more) << what;
    };
    page->setVisible(false);
    expectFrames(1, "hiding a shown node");
    q->setX(7);
    expectFrames(1, "a move under a hidden ancestor");
    q->setColor(0x00FF00);
    box->make<Quad>(5, 5);
    box->setAlpha(0.5);
    expectFrames(1, "a tint, a new child and a fade under a hidden ancestor");
    // Goes off and on again, so the node ends as it began; neither step may ask for a frame.
    q->setVisible(false);
    q->setVisible(true);
    expectFrames(1, "showing and hiding under a hidden ancestor");
    // The tween still runs to its end while hidden, leaving q at x 50.
    q->tween(0.1).to(TweenProp::X, 50);
    for (int i = 0; i < 10; ++i) app->frame();
    EXPECT_EQ(app->framesRendered(), drawn + 1) << "a tween under a hidden ancestor";
    page->setVisible(true);
    // A single frame brings up all that changed while the page was hidden, taking the total from 1
    // to 2.
    expectFrames(2, "showing the page again");
    // Differs from the 50 the tween left behind, so it counts as a real change.
    q->setX(9);
    expectFrames(3, "a move once shown");
}

// The kept matrix (and the rotation's sine and cosine kept with it) follows
// every change, and a picture drawn under a moving parent goes with it.
TEST(DisplayGeometry, KeptTransformsFollowEveryChange) {
    auto app = headlessApp(200, 200);
    Stage& st = app->stage();
    st.setBackgroundColor(0x000000);
    auto* parent = st.make<Node>();
    auto* q = parent->make<Quad>(20, 20, 0xFFFFFF);
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another, so their order matters. Moving and scaling after the turn to
    // 30 degrees reuse the kept sine and cosine, and the turns to 75 and back to 0 have to replace
    // them.
    const std::vector<Step> steps = {
        {"turned", [&] { q->setRotation(30); }},
        {"moved while turned", [&] { q->setPosition(40, 50); }},
        {"scaled while turned", [&] { q->setScale(1.5); }},
        {"turned further", [&] { q->setRotation(75); }},
        {"upright again", [&] { q->setRotation(0); }},
        {"pivoted", [&] { q->setPivot(10, 10); }},
    };
    for (const auto& step : steps) {
        step.change();
        // One matrix is worked out afresh from the properties, the other is the kept one. They
        // must agree to within rounding after each step, so a setter that forgets to refresh the
        // kept matrix is named by its step.
        const Matrix want = q->transform().matrix(), got = q->localMatrix();
        for (auto [g, w] : {std::pair{got.a, want.a},
                            {got.b, want.b},
                            {got.c, want.c},
                            {got.d, want.d},
                            {got.tx, want.tx},
                            {got.ty, want.ty}})
            EXPECT_NEAR(g, w, 1e-12) << step.what;
    }
    // Back to a plain 20 x 20 square at 10, 10, so that the next samples depend on position alone.
    q->setScale(1);
    q->setPivot(0, 0);
    q->setPosition(10, 10);
    EXPECT_TRUE(near(pixelAt(*app, 20, 20), 0xFFFFFF));
    // Just the parent changes here; the child's own matrix stays as it was. The square moves from
    // 10..30 to 110..130, so what is drawn has to be worked out again from the parent down.
    parent->setPosition(100, 100);
    EXPECT_TRUE(near(pixelAt(*app, 20, 20), 0x000000)) << "left with its parent";
    EXPECT_TRUE(near(pixelAt(*app, 120, 120), 0xFFFFFF)) << "drawn where its parent went";
}

TEST(DisplayScale9, CornersKeepTheirSizeWhileTheCentreStretches) {
    auto app = headlessApp(400, 200);
    // 30x30 texture: red 10-px border ring, green centre.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFFFF0000);
    SDL_Rect c{10, 10, 10, 10};
    SDL_FillRect(s, &c, 0xFF00FF00);
    auto tex = *Texture::fromSurface(app->renderer(), s, false, "ring");
    SDL_FreeSurface(s);
    // Position and size of the stretching middle: from 10 for 10 of the texture's 30 pixels, which
    // leaves borders of 10 on each side.
    tex.setScale9Grid(Rect{10, 10, 10, 10});

    auto* img = app->stage().make<Image>(tex);
    img->setWidth(300);
    img->setHeight(90);
    EXPECT_DOUBLE_EQ(img->width(), 300);
    EXPECT_DOUBLE_EQ(img->height(), 90);
    EXPECT_TRUE(near(pixelAt(*app, 5, 5), 0xFF0000));     // corner
    // Ten times the width would stretch the border to 100 pixels, so green at x 12 proves that the
    // band kept its 10.
    EXPECT_TRUE(near(pixelAt(*app, 12, 45), 0x00FF00));   // just inside the 10-px band: centre
    EXPECT_TRUE(near(pixelAt(*app, 150, 45), 0x00FF00));  // stretched centre
    EXPECT_TRUE(near(pixelAt(*app, 295, 45), 0xFF0000));  // right band stays 10 px
    EXPECT_TRUE(near(pixelAt(*app, 150, 85), 0xFF0000));  // bottom band stays 10 px

    // Without a grid the same stretch scales the border too.
    tex.setScale9Grid(std::nullopt);
    // The image was given its texture by value, yet it follows a grid changed through tex, so the
    // two share it. No property of a node was set, so the stage is marked dirty by hand.
    app->stage().setDirty();
    // At ten times the width, x 12 falls on texture column 1, well inside the red border.
    EXPECT_TRUE(near(pixelAt(*app, 12, 45), 0xFF0000));
}

TEST(DisplayGeometry, HitTestingThroughScaledAndRotatedContainers) {
    auto app = headlessApp(800, 480);
    auto* outer = app->stage().make<Node>();
    outer->setPosition(400, 240);
    outer->setRotation(90);  // clockwise: local +x points down
    auto* inner = outer->make<Node>();
    inner->setScale(2);
    auto* q = inner->make<Quad>(50, 10, 0xFFFFFF);
    q->name = "target";
    // The quad spans local x 0..100 (after scale) along +x of `outer`: screen y 240..340, x 380..400.
    EXPECT_EQ(app->stage().hitTest({395, 300}), q);
    // With nothing under the point, the hit test answers with the stage itself and not null.
    EXPECT_EQ(app->stage().hitTest({405, 300}), &app->stage());  // just right of it
    EXPECT_EQ(app->stage().hitTest({395, 345}), &app->stage());

    Rect b = q->boundsIn(nullptr);
    EXPECT_NEAR(b.x, 380, 1e-9);
    EXPECT_NEAR(b.y, 240, 1e-9);
    EXPECT_NEAR(b.width, 20, 1e-9);
    EXPECT_NEAR(b.height, 100, 1e-9);
    // The way back undoes the turn and then the scale. The point is 60 below the pivot and 5 to
    // its left, which is 60 along x and 5 along y before the scale, so 30 and 2.5 in the quad's
    // units.
    Vec2 local = q->globalToLocal({395, 300});
    EXPECT_NEAR(local.x, 30, 1e-9);
    EXPECT_NEAR(local.y, 2.5, 1e-9);

    // Mirrored (negative scale) and pivoted.
    auto* m = app->stage().make<Quad>(100, 20, 0xFF0000);
    m->setPosition(700, 50);
    // Flips the quad about its origin at x 700, so it covers 600 to 700 instead of 700 to 800. Its
    // bounds have to keep a positive width and start at 600.
    m->setScaleX(-1);
    EXPECT_EQ(app->stage().hitTest({650, 60}), m);
    EXPECT_NEAR(m->bounds().x, 600, 1e-9);

    // Invisible or untouchable nodes are skipped.
    q->setTouchable(false);
    EXPECT_EQ(app->stage().hitTest({395, 300}), &app->stage());
}

TEST(DisplayTree, ChildOrderRaiseAndRemoval) {
    Stage st(100, 100);
    auto* a = st.make<Node>();
    auto* b = st.make<Node>();
    auto* c = st.make<Node>();
    EXPECT_EQ(st.childIndex(a), 0);
    // Turns a, b, c into b, c, a. Moving c to index 0 below then gives c, b, a.
    a->raiseToTop();
    EXPECT_EQ(st.childIndex(a), 2);
    EXPECT_EQ(st.childIndex(b), 0);
    st.setChildIndex(c, 0);
    EXPECT_EQ(st.childAt(0), c);

    // Counts the calls of both hooks, so that one called twice, or for a node that did not change
    // stage, shows as a wrong number.
    struct Hooked : Node {
        int added = 0, removed = 0;
        void onAddedToStage() override { ++added; }
        void onRemovedFromStage() override { ++removed; }
    };
    auto* h = b->make<Hooked>();
    EXPECT_EQ(h->added, 1);
    // Removal hands over ownership. Keeping the result in owned is what lets h be read below and
    // put back, which runs the added hook a second time.
    auto owned = b->removeFromParent();
    EXPECT_EQ(h->removed, 1);
    EXPECT_EQ(h->stage(), nullptr);
    st.addChild(std::move(owned));
    EXPECT_EQ(h->added, 2);
}

TEST(DisplayEvents, BubblingStopsAndSurvivesRemovalInAListener) {
    Stage st(100, 100);
    auto* parent = st.make<Node>();
    auto* child = parent->make<Node>();
    std::vector<std::string> seen;
    child->addEventListener("ping", [&](Event& e) { seen.push_back("child:" + e.data.get<std::string>()); });
    parent->addEventListener("ping", [&](Event&) { seen.push_back("parent"); });
    st.addEventListener("ping", [&](Event&) { seen.push_back("stage"); });
    // The second argument turns bubbling on. The event visits the child, then its parent, then the
    // stage; with false, below, it stays with the child.
    child->dispatchEventWith("ping", true, "x");
    EXPECT_EQ(seen, (std::vector<std::string>{"child:x", "parent", "stage"}));

    seen.clear();
    child->dispatchEventWith("ping", false, "y");
    EXPECT_EQ(seen, (std::vector<std::string>{"child:y"}));

    // A listener that destroys its own node: no later listener of that node runs.
    seen.clear();
    // The node is marked for removal while its own listeners are running and goes at the
    // collection, which is called by hand because no frame runs here. The child pointer is dead
    // after that.
    child->addEventListener("ping", [&](Event&) { child->destroyLater(); });
    child->dispatchEventWith("ping", true, "z");
    st.collectGarbage();
    EXPECT_EQ(parent->numChildren(), 0u);

    // Listener ids remove one; type removal removes all of a type.
    int n = 0;
    // Broadcasts go through a dispatcher of their own, so listeners are added and removed there.
    // Once the id is removed the second broadcast finds nobody, and n stays at 1.
    auto id = st.broadcasts().addEventListener("UPDATE_STARS", [&](Event&) { ++n; });
    st.broadcast("UPDATE_STARS");
    st.broadcasts().removeEventListener(id);
    st.broadcast("UPDATE_STARS");
    EXPECT_EQ(n, 1);
}

TEST(DisplayEvents, HigherPriorityListenersRunFirstAndAdditionsWaitForTheNextDispatch) {
    EventDispatcher d;
    std::vector<std::string> seen;
    d.addEventListener("key", [&](Event&) { seen.push_back("screen"); });
    d.addEventListener("key", [&](Event&) {
        seen.push_back("root");
        // Its priority of 1 would put this listener ahead of the one adding it, but a dispatch in
        // progress does not see additions. It first runs in the second dispatch, which adds
        // another that waits in the same way.
        d.addEventListener(
            "key", [&](Event&) { seen.push_back("late modal"); }, 1);
    });
    const ListenerId modal = d.addEventListener(
        "key", [&](Event&) { seen.push_back("modal"); }, 1);
    d.dispatchEventWith("key");
    // Higher priority goes first; listeners of equal priority keep the order in which they were
    // added.
    EXPECT_EQ(seen, (std::vector<std::string>{"modal", "screen", "root"}));
    seen.clear();
    d.removeEventListener(modal);
    d.dispatchEventWith("key");
    EXPECT_EQ(seen, (std::vector<std::string>{"late modal", "screen", "root"}));
}

TEST(DisplayEvents, AListenerTiedToATokenGoesWhenTheTokenExpires) {
    EventDispatcher d;
    std::vector<std::string> seen;
    CallGroup showing;
    auto node = std::make_unique<Node>();
    d.addEventListener(
        "key", [&](Event&) { seen.push_back("showing"); }, showing.token());
    d.addEventListener(
        "key", [&](Event&) { seen.push_back("node"); }, node->lifeToken());
    // Tied to the node and given a priority too, so it runs first although it was added third, and
    // goes with the node.
    d.addEventListener(
        "key", [&](Event&) { seen.push_back("modal"); }, node->lifeToken(), 1);
    d.addEventListener("key", [&](Event&) { seen.push_back("untied"); });
    d.dispatchEventWith("key");
    EXPECT_EQ(seen, (std::vector<std::string>{"modal", "showing", "node", "untied"}));

    seen.clear();
    // Expires the tokens the group has handed out. The listener goes without being removed by id,
    // while those tied to the node stay.
    showing.cancelAll();
    d.dispatchEventWith("key");
    EXPECT_EQ(seen, (std::vector<std::string>{"modal", "node", "untied"}));

    seen.clear();
    node.reset();
    // Two of the listeners have lost their node, but the untied one still counts.
    EXPECT_TRUE(d.hasEventListener("key"));
    d.dispatchEventWith("key");
    EXPECT_EQ(seen, (std::vector<std::string>{"untied"}));

    // Once every owner has gone, nothing listens any more.
    EventDispatcher alone;
    CallGroup group;
    alone.addEventListener(
        "key", [](Event&) {}, group.token());
    EXPECT_TRUE(alone.hasEventListener("key"));
    group.cancelAll();
    // No dispatch has run since the token expired, so the question itself has to leave out expired
    // listeners and not wait for a later clean-up.
    EXPECT_FALSE(alone.hasEventListener("key"));
}

TEST(DisplayEvents, ATokenExpiredDuringADispatchStopsItsListenersAtOnce) {
    EventDispatcher d;
    std::vector<std::string> seen;
    CallGroup showing;
    // The first listener hides the screen: its later listeners do not run,
    // and a listener tied during the dispatch waits for the next one.
    d.addEventListener(
        "tap",
        [&](Event&) {
            seen.push_back("hide");
            // Expires the token this very listener is tied to. A token asked of the group
            // afterwards is a live one, so the listener added next belongs to the new showing.
            showing.cancelAll();
            d.addEventListener(
                "tap", [&](Event&) { seen.push_back("shown again"); }, showing.token());
        },
        showing.token());
    d.addEventListener(
        "tap", [&](Event&) { seen.push_back("after hide"); }, showing.token());
    d.addEventListener("tap", [&](Event&) { seen.push_back("untied"); });
    d.dispatchEventWith("tap");
    EXPECT_EQ(seen, (std::vector<std::string>{"hide", "untied"}));

    seen.clear();
    d.dispatchEventWith("tap");
    // The old listeners are gone for good, and the one tied during the first dispatch was added
    // last, so it runs after "untied".
    EXPECT_EQ(seen, (std::vector<std::string>{"untied", "shown again"}));
}

TEST(DisplayScale9, StretchedSlicesLeaveNoGapAtFractionalPositions) {
    auto app = headlessApp(400, 100);
    auto tex = *Texture::solid(app->renderer(), 65, 44, 0xFFFFFFFF);
    // Slices the width alone: 30 fixed, 5 that stretch, 30 fixed, over the full height. At a width
    // of 231.7 the middle becomes 171.7 wide, so the seams lie at about x 40.3 and 212, one of
    // them between pixels.
    tex.setScale9Grid(Rect{30, 0, 5, 44});
    auto* img = app->stage().make<Image>(tex);
    img->setPosition(10.3, 10);
    img->setWidth(231.7);
    pixelAt(*app, 0, 0);  // renders
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(app->renderer(), &w, &h);
    std::vector<uint8_t> row(w * 4);
    SDL_Rect r{0, 30, w, 1};
    SDL_RenderReadPixels(app->renderer(), &r, SDL_PIXELFORMAT_RGBA32, row.data(), w * 4);
    // Covers both seams but stops short of the image's ends near 10.3 and 242, where a partly
    // covered pixel may be dim. A gap would let the dark background through; the first byte of
    // each pixel is its red.
    for (int x = 12; x < 238; ++x) EXPECT_GT(row[x * 4], 200) << "a dark column at x " << x;
}

namespace {
// Reads the whole frame as RGBA bytes.
std::vector<uint8_t> framePixels(Application& app) {
    // Renders and then reads at once, so the bytes belong to this render, and lastDrawCalls()
    // describes the same one if it is asked before the next.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(app.renderer(), &w, &h);
    app.stage().render(app.renderer(), w, h, true);
    std::vector<uint8_t> px(size_t(w) * h * 4);
    SDL_RenderReadPixels(app.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
    return px;
}

// A triangle of light added to what is below, as sparks draw.
class AddedLight : public Node {
public:
    explicit AddedLight(Texture t) : tex_(std::move(t)) {}

protected:
    void draw(RenderContext& ctx, const Matrix& m, double a) override {
        // Each vertex holds a position, a texture point and an ARGB colour. One corner is half
        // transparent, so the colour and the alpha both vary across the triangle.
        const MeshVertex v[3]{
            {{0, 0}, {0, 0}, 0xFF804020}, {{90, 10}, {1, 0}, 0x80FFFFFF}, {{40, 70}, {0.5, 1}, 0xFF2040FF}};
        const int idx[3]{0, 1, 2};
        // The mesh is in the node's own units; the matrix and alpha passed in place and fade it
        // along with its parents, as for a picture.
        ctx.drawMesh(&tex_, v, 3, idx, 3, m, color(), a, BlendMode::Add);
    }

private:
    Texture tex_;
};
}  // namespace

// Gathering draws into one call per run of texture and blend mode must not
// change a pixel: the same scene drawn one call per picture and batched.
TEST(DisplayBatching, SameFrameAsOneCallPerPictureWithOneCallPerChange) {
    auto app = headlessApp(320, 200);
    Stage& st = app->stage();
    // Some of these colours are partly transparent, so a change in the order of drawing would show
    // in the overlaps.
    Texture a = checker(app->renderer(), 0xFFE04030, 0x8030A0F0, 16, 16);
    Texture b = checker(app->renderer(), 0xFF20C060, 0xFFFFFFFF, 24, 12);
    Texture nine = checker(app->renderer(), 0xFF4060FF, 0xC0FFE020, 30, 30);
    nine.setScale9Grid(Rect{10, 10, 10, 10});

    st.make<Quad>(320, 200, 0x202830);  // 1: untextured
    // Place, turn, scale and fade differ from picture to picture, yet the six are to go out as one
    // call, so none of these may end a run.
    for (int i = 0; i < 6; ++i) {       // 2: a run of one texture, rotated, scaled, faded
        auto* img = st.make<Image>(a);
        img->setPosition(10 + i * 37.3, 12.6 + i * 3);
        img->setPivot(8, 8);
        img->setRotation(i * 17.0);
        img->setScale(1 + i * 0.35);
        img->setAlpha(1 - i * 0.12);
    }
    for (int i = 0; i < 4; ++i) {  // 3..6: textures alternating
        auto* img = st.make<Image>(i % 2 ? a : b);
        img->setPosition(20 + i * 60, 70);
        img->setColor(i % 2 ? 0xFFFFFF : 0x80FF80);
    }
    auto* opaque = st.make<Image>(b);  // 7: same texture, another blend mode
    opaque->setPosition(260, 70.4);
    opaque->setBlendEnabled(false);
    auto* stretched = st.make<Image>(nine);  // 8: scale-9 mesh
    stretched->setPosition(12, 110);
    stretched->setScaleX(4.3);
    stretched->setScaleY(2.1);
    auto* glow = st.make<AddedLight>(b);  // 9: additive mesh
    glow->setPosition(180, 110);
    auto* clipped = st.make<Node>();  // 10: a clip ends a run and starts one
    clipped->setClipRect(Rect{0, 0, 40, 30});
    clipped->setPosition(250, 150);
    // Two pictures of one texture inside the clip share a call when batched and take one each when
    // not.
    clipped->make<Image>(b)->setScale(3);
    clipped->make<Image>(b)->setPosition(10, 10);
    st.make<Image>(b)->setPosition(300, 180);  // 11: after the clip, a run of its own

    st.setBatching(false);
    auto single = framePixels(*app);
    // Read before the second render, which replaces the count.
    const int singleCalls = st.lastDrawCalls();
    st.setBatching(true);
    auto batched = framePixels(*app);
    // One call per picture or mesh, 17 in all. Batching folds the six into one and the clipped two
    // into one, which saves 5 and 1 and leaves 11.
    EXPECT_EQ(singleCalls, 1 + 6 + 4 + 1 + 1 + 1 + 2 + 1);
    EXPECT_EQ(st.lastDrawCalls(), 11);
    // Fatal, because the loop below indexes both buffers by the size of the first.
    ASSERT_EQ(single.size(), batched.size());
    size_t differing = 0;
    // Counts differing bytes with no tolerance, unlike near(): both frames come from the same
    // renderer, and batching is held to the exact same result.
    for (size_t i = 0; i < single.size(); ++i) differing += single[i] != batched[i];
    EXPECT_EQ(differing, 0u);
}
