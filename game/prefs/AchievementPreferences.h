#pragma once

// The side of the preferences store that the achievements see; it adds nothing of its own.
class AchievementPreferences {};
