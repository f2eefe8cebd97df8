#pragma once

#include "Cylinder.h"

#include <string>

class CUserInterface;

// Default colour of cylinder index i (repeats every 8 cylinders); shifts are done in 8 bits.
COLORREF DefaultCylinderColor(int i);

// Process-wide state a document consults: the settings held in memory, the start directory and
// the user interface. The application's settings object implements it; tests override what
// they need. The defaults are those of an empty settings file.
class CDocEnvironment {
public:
    virtual ~CDocEnvironment() = default;

    // "Color Table" entry of cylinder index i, read whenever records are created or loaded.
    virtual COLORREF CylinderColor(int i) const { return DefaultCylinderColor(i); }
    // Default data folder and place of "set1.udv".
    virtual std::string StartDirectory() const { return "."; }
    // Where messages and questions go; nullptr means nobody is asked (answers are "OK"/"No").
    virtual CUserInterface* UI() const { return nullptr; }

    // The one environment documents use unless told otherwise.
    static CDocEnvironment& Default();
};
