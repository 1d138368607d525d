#pragma once
// Resource ids of the window and tray icons (icons.rc). The resource compiler reads this
// file too, so the ids are plain macros.

#define VANTREL_ICON_IDLE 101
#define VANTREL_ICON_WORKING 102
#define VANTREL_ICON_FAILED 103
