#pragma once

#include <string>

class BaseElement;
class View;

// The banner that slides up over the current screen when a mission is completed: the header
// and the mission's text on the panels' blue.
namespace MissionNotice {

BaseElement* create(const std::string& description);
// Lets the missions announce completions over the root's current screen.
void install(View* root);

}  // namespace MissionNotice
