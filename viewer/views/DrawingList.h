#pragma once

#include <string>

class CRecordingDC;

// What a recording device context was asked to draw, as JSON text that compares without
// pixels: a "device" object (printing, bits per pixel, colours) and an "ops" array with one
// operation per line, so a difference names the line it is on.
//
// Operations: "mapping" (window and viewport origin and extent, written when they change
// before something is drawn), "polyline" (pen and logical points), "pixels" (colour and
// logical points of consecutive pixels of one colour), "text" (logical position, UTF-8 text,
// font, text and background colour, background mode), "fill" and "frame" (rectangle and
// colour), "invert" (rectangle) and "image" (rectangle and source size). Colours read
// "#RRGGBB"; rectangles [left, top, right, bottom]. Pen, font and colour changes are folded
// into the operations they affect, so redundant state changes do not show.
std::string DrawingListJson(const CRecordingDC& dc);
