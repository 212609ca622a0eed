#pragma once

class BaseElement;
class Krel2Popup;

// The hats explanation, shown once on the Blitz screen after the tutorial: the two hats a match
// can bring, a word on them and a button that closes it.
namespace BlitzHatsExplanation {

// Half-dark cover of the screen that keeps every touch from the screen below while the popup
// shows; named "hats_popup_blackout".
BaseElement* createBlackout();
// The popup "hats_popup"; its one button (id 0) closes it.
Krel2Popup* createPopup();

}  // namespace BlitzHatsExplanation
