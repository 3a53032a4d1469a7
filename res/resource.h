// Resource identifiers, shared by the code and the resource script.
#pragma once

#define IDI_APP 101
#define IDC_POINTING_HAND 102

#define IDB_BALL 103
#define IDB_BACKBOARD 105
#define IDB_NET 106
#define IDB_SPLASH 107
#define IDB_SCOREBOARD 117

#define IDD_SPLASH 108

#define IDW_FLOOR 109
#define IDW_WALL 110
#define IDW_BASKET_A 112
#define IDW_BASKET_B 113
#define IDW_RIM 114

#define IDR_POPUP_MENU 115

#define ID_SOUND 40002
#define ID_RESET_SCORE 40003
#define ID_EXIT 40004
#define ID_ALWAYS_ON_TOP 40005
