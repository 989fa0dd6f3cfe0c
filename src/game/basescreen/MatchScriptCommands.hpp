#pragma once
// Headless script commands for whichever screen that bats is showing (a
// mode's match, the development match, the training):
//   match-ball X     runs frames until the next ball comes in to x <= X
//                    (then `tap` swings at it), or until the result screen
//                    (the training's verdict);
//   match-state S    runs frames until the match is in state S (Waiting,
//                    Countdown, Batting, ReviewOffered, Result, ...), or the
//                    training in its phase (Help, Ready, Countdown, Batting,
//                    Verdict, Left).
// Each gives up, failing the script, after 30 s of game time.
namespace pv::game {

class EngineRoot;

void installMatchScriptCommands(EngineRoot& root);

}  // namespace pv::game
