#pragma once

// The script's "social ..." commands: the social network's next login and dialog answers, what
// the Connect buttons and the logout do.
void installSocialCommands();
