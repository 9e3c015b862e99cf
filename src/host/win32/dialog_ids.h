// The numbers of the dialog templates and their controls; macros, for the resource compiler's sake.
#pragma once

#define IDD_OPEN_IMAGE 100
#define IDD_INFO_PANEL 101
#define IDD_SAVE_IMAGE 102
#define IDD_FORMAT_OPTIONS 103

#define IDC_PREVIEW 2000
#define IDC_INFO_PANEL 2001
#define IDC_FORMAT 2002
#define IDC_DIMENSIONS 2003
#define IDC_RESOLUTION 2004
#define IDC_GALLERY 2005
#define IDC_OPTIONS 2006

// Each of these is the first of a range, with a number for every option of a page.
#define IDC_OPTION 2100
#define IDC_OPTION_LABEL 2200
#define IDC_OPTION_ARROWS 2300
