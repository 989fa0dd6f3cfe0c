#pragma once
// Headless script commands for whichever match screen is showing (a mode's
// match, the development match):
//   match-ball X     runs frames until the next ball comes in to x <= X
//                    (then `tap` swings at it), or until the result screen;
//   match-state S    runs frames until the match is in state S (Waiting,
//                    Countdown, Batting, ReviewOffered, Result, ...).
// Each gives up, failing the script, after 30 s of game time.
namespace pv::game {

class EngineRoot;

void installMatchScriptCommands(EngineRoot& root);

}  // namespace pv::game
