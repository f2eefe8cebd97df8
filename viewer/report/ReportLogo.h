#pragma once

#include "Dib.h"

// The picture in the top right corner of every report page: our own 256-colour bitmap, kept
// in the program as a packed bitmap and drawn with CDib.
const CDib& ReportLogo();
